# The asset folder in packages for the web build (included from cmake/web/site.cmake).
# kidcards.data, preloaded before main(), holds only what the first scene shows (the
# splash): game.json, the scene and the files it names. The page fetches the rest
# after the first frame, as packages made by emscripten's file_packager (its data
# file and its list of files and where they lie in it):
#   menus          everything else the menus need, while the splash shows;
#   deck-<name>    a built-in deck's pictures and sounds (assets/cards/<name>/, but
#                  its cover, which the category board shows), when the deck is
#                  chosen or in idle time;
#   voice          the offline voice (cmake/web/site.cmake), when the gate opens.
set(KC_WEB_PACKAGER "${EMSCRIPTEN_ROOT_PATH}/tools/file_packager.py")
set(KC_WEB_ASSETS_DIR "${CMAKE_SOURCE_DIR}/assets")
set(KC_WEB_PACKAGE_OUTPUTS "")

# kc_web_package(name root files...): the files, relative to `root` in the
# package as under /assets, as packages/<name>.data and packages/<name>.json.
function(kc_web_package name root)
  set(out "${KC_WEB_GAME_DIR}/packages/${name}")
  set(preload "")
  foreach(file IN LISTS ARGN)
    file(RELATIVE_PATH relative "${root}" "${file}")
    list(APPEND preload "${file}@/assets/${relative}")
  endforeach()
  add_custom_command(OUTPUT "${out}.data" "${out}.json"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${KC_WEB_GAME_DIR}/packages"
    COMMAND python3 "${KC_WEB_PACKAGER}" "${out}.data" --preload ${preload} --separate-metadata
            "--js-output=${out}.loader.js"
    COMMAND "${CMAKE_COMMAND}" -E rename "${out}.loader.js.metadata" "${out}.json"
    COMMAND "${CMAKE_COMMAND}" -E remove "${out}.loader.js"
    DEPENDS ${ARGN}
    COMMENT "Packing ${name} for the web"
    VERBATIM)
  set(KC_WEB_PACKAGE_OUTPUTS ${KC_WEB_PACKAGE_OUTPUTS} "${out}.data" "${out}.json" PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE assets RELATIVE "${KC_WEB_ASSETS_DIR}" CONFIGURE_DEPENDS "${KC_WEB_ASSETS_DIR}/*")
list(SORT assets)

# The first scene and what it names.
file(READ "${KC_WEB_ASSETS_DIR}/game.json" game)
string(JSON first_scene GET "${game}" firstScene)
file(READ "${KC_WEB_ASSETS_DIR}/scenes/${first_scene}.json" first_scene_text)
string(REGEX MATCHALL "\"[^\"]+\\.(png|ogg|wav)\"" first_named "${first_scene_text}")
list(TRANSFORM first_named REPLACE "\"" "")
set(first game.json "scenes/${first_scene}.json" ${first_named})

set(KC_WEB_FIRST_FILES "")
set(menus "")
set(decks "")
foreach(file IN LISTS assets)
  if(file IN_LIST first)
    list(APPEND KC_WEB_FIRST_FILES "${KC_WEB_ASSETS_DIR}/${file}")
  elseif(file MATCHES "/category\\.[a-z]+$" OR NOT file MATCHES "^cards/([^/]+)/[^/]+\\.(png|ogg)$")
    list(APPEND menus "${KC_WEB_ASSETS_DIR}/${file}")
  else()
    set(deck "${CMAKE_MATCH_1}")
    if(NOT deck IN_LIST decks)
      list(APPEND decks "${deck}")
      set(deck_${deck} "")
    endif()
    list(APPEND deck_${deck} "${KC_WEB_ASSETS_DIR}/${file}")
  endif()
endforeach()

# emcc's own packager takes the first scene's files one by one, at their places.
set(KC_WEB_FIRST_STAGE "${CMAKE_BINARY_DIR}/web-stage/first")
file(REMOVE_RECURSE "${KC_WEB_FIRST_STAGE}")
foreach(file IN LISTS KC_WEB_FIRST_FILES)
  file(RELATIVE_PATH relative "${KC_WEB_ASSETS_DIR}" "${file}")
  get_filename_component(dir "${KC_WEB_FIRST_STAGE}/${relative}" DIRECTORY)
  file(MAKE_DIRECTORY "${dir}")
  file(CREATE_LINK "${file}" "${KC_WEB_FIRST_STAGE}/${relative}" SYMBOLIC)
endforeach()

kc_web_package(menus "${KC_WEB_ASSETS_DIR}" ${menus})
foreach(deck IN LISTS decks)
  kc_web_package("deck-${deck}" "${KC_WEB_ASSETS_DIR}" ${deck_${deck}})
endforeach()
