# cmake -DSOURCE=web -DSITE=build/web -P make_site.cmake
# Copies the page files next to the built game and writes the service worker with
# this build's file list and a version made from their contents, so a deployed
# change replaces every cached file and an unchanged build keeps the cache.
file(COPY "${SOURCE}/" DESTINATION "${SITE}" PATTERN "sw.js" EXCLUDE)

set(files index.html page.js manifest.webmanifest kidcards.js kidcards.wasm kidcards.data)
file(GLOB icons RELATIVE "${SITE}" "${SITE}/icons/*.png")
list(APPEND files ${icons})
set(hashes "")
foreach(file IN LISTS files)
  if(NOT EXISTS "${SITE}/${file}")
    message(FATAL_ERROR "make_site: ${SITE}/${file} is missing")
  endif()
  file(SHA256 "${SITE}/${file}" hash)
  string(APPEND hashes "${file} ${hash}\n")
endforeach()
string(SHA256 version "${hashes}")
string(SUBSTRING "${version}" 0 16 version)

list(TRANSFORM files PREPEND "'./")
list(TRANSFORM files APPEND "'")
list(JOIN files ",\n  " file_list)
set(KC_VERSION "${version}")
set(KC_FILES "[\n  './',\n  ${file_list}\n]")
configure_file("${SOURCE}/sw.js" "${SITE}/sw.js" @ONLY)
