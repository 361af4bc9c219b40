# The web build's targets, once the top-level file has made the game's (deferred
# from cmake/web.cmake): the browser glue, the game as kidcards.js/.wasm/.data,
# the asset packages fetched after the start, and the static site around them.
set(KC_WEB_SITE_DIR "${CMAKE_BINARY_DIR}/site" CACHE PATH "Where the web build's static site is written")
# The built game and its packages, before cmake/web/make_site.cmake puts them in the site.
set(KC_WEB_GAME_DIR "${CMAKE_BINARY_DIR}/web-game")

file(GLOB KC_WEB_BACKEND_SOURCES CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/src/platform/backend/web/*.cpp")
target_sources(kc_platform_sdl PRIVATE ${KC_WEB_BACKEND_SOURCES})
target_sources(kc_app PRIVATE "${CMAKE_SOURCE_DIR}/src/app/web/browser_loop.cpp")
target_link_libraries(kidcards PRIVATE kc_offline_voice_file)

# The asset folder in packages (cmake/web/asset_packages.cmake): what the first
# frame needs goes into kidcards.data, the rest into packages the page fetches.
include("${CMAKE_SOURCE_DIR}/cmake/web/asset_packages.cmake")

set(KC_WEB_GLUE "${CMAKE_SOURCE_DIR}/src/platform/backend/web")
set(KC_WEB_JS_LIBRARIES browser_page web_microphone web_photo_picker web_text_input web_asset_arrivals screen_news data_folder web_pack_exchange)
set(KC_WEB_LINK_DEPENDS "${KC_WEB_GLUE}/data_folder.pre.js;${KC_WEB_FIRST_FILES}")
foreach(library IN LISTS KC_WEB_JS_LIBRARIES)
  target_link_options(kidcards PRIVATE "SHELL:--js-library ${KC_WEB_GLUE}/${library}.js")
  list(APPEND KC_WEB_LINK_DEPENDS "${KC_WEB_GLUE}/${library}.js")
endforeach()
set_target_properties(kidcards PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY "${KC_WEB_GAME_DIR}"
  LINK_DEPENDS "${KC_WEB_LINK_DEPENDS}")
target_link_options(kidcards PRIVATE
  -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1 -sFORCE_FILESYSTEM=1 -lopenal -Oz
  "SHELL:--pre-js ${KC_WEB_GLUE}/data_folder.pre.js"
  "SHELL:--preload-file ${KC_WEB_FIRST_STAGE}@/assets")

# The offline voice as a file: flite's compiled slt voice written out by a small
# wasm program under node, so the game's wasm need not carry its tables.
add_executable(kc_dump_offline_voice "${CMAKE_SOURCE_DIR}/src/app/web/dump_offline_voice.cpp")
target_include_directories(kc_dump_offline_voice PRIVATE "${KC_WEB_DEPS}/include")
target_link_libraries(kc_dump_offline_voice PRIVATE "${KC_WEB_flite_cmu_us_slt}" ${KC_WEB_FLITE} m)
set_target_properties(kc_dump_offline_voice PROPERTIES SUFFIX ".js")
target_link_options(kc_dump_offline_voice PRIVATE -sENVIRONMENT=node -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1)
set(KC_WEB_VOICE_STAGE "${CMAKE_BINARY_DIR}/web-stage/voice")
add_custom_command(OUTPUT "${KC_WEB_VOICE_STAGE}/voice/cmu_us_slt.flitevox"
  COMMAND "${CMAKE_COMMAND}" -E make_directory "${KC_WEB_VOICE_STAGE}/voice"
  COMMAND node --no-experimental-fetch "$<TARGET_FILE:kc_dump_offline_voice>" "${KC_WEB_VOICE_STAGE}/voice/cmu_us_slt.flitevox"
  DEPENDS kc_dump_offline_voice
  COMMENT "Writing the offline voice's file"
  VERBATIM)
kc_web_package(voice "${KC_WEB_VOICE_STAGE}" "${KC_WEB_VOICE_STAGE}/voice/cmu_us_slt.flitevox")

# The page, manifest and icons, the versioned game files and the service worker
# stamped with this build's version and files.
file(GLOB KC_WEB_PAGE_FILES CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/web/*" "${CMAKE_SOURCE_DIR}/web/icons/*")
add_custom_target(kc_web_site ALL
  COMMAND "${CMAKE_COMMAND}" "-DSOURCE=${CMAKE_SOURCE_DIR}/web" "-DGAME=${KC_WEB_GAME_DIR}" "-DSITE=${KC_WEB_SITE_DIR}"
          -P "${CMAKE_SOURCE_DIR}/cmake/web/make_site.cmake"
  DEPENDS kidcards ${KC_WEB_PACKAGE_OUTPUTS} ${KC_WEB_PAGE_FILES} "${CMAKE_SOURCE_DIR}/cmake/web/make_site.cmake"
  COMMENT "Writing the web site to ${KC_WEB_SITE_DIR}"
  VERBATIM)
include("${CMAKE_SOURCE_DIR}/cmake/web/bench.cmake")

# Every file small (-Os) but the frame's hot loops (cmake/web.cmake).
get_property(KC_WEB_TARGETS DIRECTORY "${CMAKE_SOURCE_DIR}" PROPERTY BUILDSYSTEM_TARGETS)
foreach(target IN LISTS KC_WEB_TARGETS)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY" OR type STREQUAL "UTILITY")
    continue()
  endif()
  get_target_property(sources ${target} SOURCES)
  foreach(source IN LISTS sources)
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${CMAKE_SOURCE_DIR}" NORMALIZE OUTPUT_VARIABLE full)
    if(full MATCHES "\\.(c|cc|cpp)$" AND NOT full IN_LIST KC_WEB_FAST_SOURCES)
      set_property(SOURCE "${source}" DIRECTORY "${CMAKE_SOURCE_DIR}" APPEND PROPERTY COMPILE_OPTIONS -Os)
    endif()
  endforeach()
endforeach()
