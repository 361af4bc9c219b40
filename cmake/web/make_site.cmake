# cmake -DSOURCE=web -DGAME=build/wasm/web-game -DSITE=build/web -P make_site.cmake
# Writes the static site: the page files of SOURCE, and the game built into GAME
# (kidcards.js/.wasm/.data and its asset packages, packages/*.data with their
# file lists packages/*.json) in a folder named by the version, a hash of all
# their contents. index.html and the service worker are stamped with it, so a
# page only ever asks for files of its own version, and a deployed change
# replaces every cached file of the version while an unchanged build keeps the
# cache. The packages lie beside the version folders, each named by its own
# contents (packages/<name>-<hash>.data), so an unchanged one keeps its name, and
# its place in the offline copy, from one version to the next.
cmake_policy(SET CMP0057 NEW)  # if(IN_LIST), in this script run by itself
foreach(var SOURCE GAME SITE)
  if(NOT ${var})
    message(FATAL_ERROR "make_site: -D${var}=... is missing")
  endif()
endforeach()

set(game_files kidcards.js kidcards.wasm kidcards.data)
file(GLOB packages RELATIVE "${GAME}/packages" "${GAME}/packages/*.json")
list(SORT packages)
list(TRANSFORM packages REPLACE "\\.json$" "")
set(versioned page.js)
set(hashes "")
foreach(file IN LISTS game_files)
  list(APPEND versioned "${file}")
endforeach()
# The packages are named by their contents instead (packages/<name>-<hash>.data,
# beside the version folders): a new version whose deck is unchanged names the
# same file, which the offline copy keeps from one version to the next.
set(package_files "")
foreach(package IN LISTS packages)
  file(SHA256 "${GAME}/packages/${package}.data" hash)
  string(SUBSTRING "${hash}" 0 16 hash)
  set(package_file_${package} "${package}-${hash}.data")
  list(APPEND package_files "${package}-${hash}.data")
  string(APPEND hashes "packages/${package}.data ${hash}\n")
endforeach()
foreach(file IN LISTS versioned)
  if(file STREQUAL "page.js")
    set(from "${SOURCE}/page.js")
  else()
    set(from "${GAME}/${file}")
  endif()
  if(NOT EXISTS "${from}")
    message(FATAL_ERROR "make_site: ${from} is missing")
  endif()
  file(SHA256 "${from}" hash_${file})
  string(APPEND hashes "${file} ${hash_${file}}\n")
endforeach()
file(GLOB page_files RELATIVE "${SOURCE}" "${SOURCE}/*" "${SOURCE}/icons/*" "${SOURCE}/screenshots/*")
list(SORT page_files)
foreach(file IN LISTS page_files)
  if(NOT IS_DIRECTORY "${SOURCE}/${file}")
    file(SHA256 "${SOURCE}/${file}" hash)
    string(APPEND hashes "${file} ${hash}\n")
  endif()
endforeach()
string(SHA256 version "${hashes}")
string(SUBSTRING "${version}" 0 16 version)
set(folder "v${version}")

# A deployment replaces the site: the old version's folder goes.
file(GLOB old RELATIVE "${SITE}" "${SITE}/v*")
foreach(dir IN LISTS old)
  if(IS_DIRECTORY "${SITE}/${dir}" AND NOT dir STREQUAL folder)
    file(REMOVE_RECURSE "${SITE}/${dir}")
  endif()
endforeach()
foreach(file IN LISTS game_files)
  file(REMOVE "${SITE}/${file}")  # from builds that put the game at the top
endforeach()
# And the packages it does not name.
file(GLOB old RELATIVE "${SITE}/packages" "${SITE}/packages/*")
foreach(file IN LISTS old)
  if(NOT file IN_LIST package_files)
    file(REMOVE "${SITE}/packages/${file}")
  endif()
endforeach()

file(MAKE_DIRECTORY "${SITE}/${folder}" "${SITE}/packages")
foreach(file IN LISTS page_files)
  if(NOT IS_DIRECTORY "${SOURCE}/${file}" AND NOT file MATCHES "^(sw\\.js|index\\.html|page\\.js)$")
    get_filename_component(dir "${SITE}/${file}" DIRECTORY)
    file(COPY "${SOURCE}/${file}" DESTINATION "${dir}")
  endif()
endforeach()
file(COPY "${SOURCE}/page.js" DESTINATION "${SITE}/${folder}")
foreach(file IN LISTS game_files)
  file(COPY "${GAME}/${file}" DESTINATION "${SITE}/${folder}")
endforeach()

# The packages the page fetches after the start: each one's data file, its size
# and hash, and where each of its files lies in it.
set(package_entries "")
set(lazy_files "")
foreach(package IN LISTS packages)
  set(named "${SITE}/packages/${package_file_${package}}")
  if(NOT EXISTS "${named}")
    file(COPY_FILE "${GAME}/packages/${package}.data" "${named}")
  endif()
  file(READ "${GAME}/packages/${package}.json" metadata)
  string(JSON files GET "${metadata}" files)
  file(SIZE "${GAME}/packages/${package}.data" size)
  list(APPEND package_entries
    "{\"name\":\"${package}\",\"url\":\"../packages/${package_file_${package}}\",\"size\":${size},\"files\":${files}}")
endforeach()
list(JOIN package_entries ",\n" package_list)
file(SIZE "${GAME}/kidcards.wasm" wasm_size)
file(SIZE "${GAME}/kidcards.data" data_size)
file(WRITE "${SITE}/${folder}/assets.json"
  "{\"version\":\"${version}\",\"wasmSize\":${wasm_size},\"dataSize\":${data_size},\n\"packages\":[\n${package_list}\n]}\n")

# The service worker caches the game and the menus at once, and the other
# packages as the page fetches them.
set(precache ./ manifest.webmanifest)
foreach(file IN LISTS page_files)
  if(file MATCHES "^icons/.*\\.png$")
    list(APPEND precache "${file}")
  endif()
endforeach()
list(APPEND precache "${folder}/page.js" "${folder}/assets.json")
foreach(file IN LISTS game_files)
  list(APPEND precache "${folder}/${file}")
endforeach()
list(APPEND precache "packages/${package_file_menus}")
list(TRANSFORM precache PREPEND "'")
list(TRANSFORM precache APPEND "'")
list(JOIN precache ",\n  " file_list)
# The loading screen's picture is inside index.html: it is on the screen with the
# page's first paint, instead of sharing the link with the game's first files.
execute_process(
  COMMAND python3 -c "import base64, sys; sys.stdout.write(base64.b64encode(open(sys.argv[1], 'rb').read()).decode())"
          "${SOURCE}/icons/icon-192.png"
  OUTPUT_VARIABLE KC_LOADING_PICTURE RESULT_VARIABLE encoded)
if(NOT encoded EQUAL 0)
  message(FATAL_ERROR "make_site: the loading screen's picture could not be encoded")
endif()
set(KC_VERSION "${version}")
set(KC_FOLDER "${folder}")
set(KC_FILES "[\n  ${file_list}\n]")
# Every package this version names: the offline copy keeps these, and only these,
# from the versions before.
set(kept ${package_files})
list(TRANSFORM kept PREPEND "'packages/")
list(TRANSFORM kept APPEND "'")
list(JOIN kept ",\n  " kept_list)
set(KC_PACKAGES "[\n  ${kept_list}\n]")
configure_file("${SOURCE}/sw.js" "${SITE}/sw.js" @ONLY)
configure_file("${SOURCE}/index.html" "${SITE}/index.html" @ONLY)
