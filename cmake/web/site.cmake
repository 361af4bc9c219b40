# The web build's targets, once the top-level file has made the game's (deferred
# from cmake/web.cmake): the browser glue, the game as kidcards.js/.wasm/.data,
# and the static site around it.
set(KC_WEB_SITE_DIR "${CMAKE_BINARY_DIR}/site" CACHE PATH "Where the web build's static site is written")

file(GLOB KC_WEB_BACKEND_SOURCES CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/src/platform/backend/web/*.cpp")
target_sources(kc_platform_sdl PRIVATE ${KC_WEB_BACKEND_SOURCES})
target_sources(kc_app PRIVATE "${CMAKE_SOURCE_DIR}/src/app/web/browser_loop.cpp")

set(KC_WEB_GLUE "${CMAKE_SOURCE_DIR}/src/platform/backend/web")
file(GLOB_RECURSE KC_WEB_ASSETS CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/assets/*")
set_target_properties(kidcards PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY "${KC_WEB_SITE_DIR}"
  LINK_DEPENDS "${KC_WEB_GLUE}/browser_page.js;${KC_WEB_GLUE}/web_microphone.js;${KC_WEB_GLUE}/web_photo_picker.js;${KC_WEB_GLUE}/web_text_input.js;${KC_WEB_GLUE}/data_folder.pre.js;${KC_WEB_GLUE}/data_folder.js;${KC_WEB_GLUE}/web_pack_exchange.js;${KC_WEB_ASSETS}")
target_link_options(kidcards PRIVATE
  -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1 -sFORCE_FILESYSTEM=1 -lopenal
  "SHELL:--js-library ${KC_WEB_GLUE}/browser_page.js"
  "SHELL:--js-library ${KC_WEB_GLUE}/web_microphone.js"
  "SHELL:--js-library ${KC_WEB_GLUE}/web_photo_picker.js"
  "SHELL:--js-library ${KC_WEB_GLUE}/web_text_input.js"
  "SHELL:--js-library ${KC_WEB_GLUE}/data_folder.js"
  "SHELL:--js-library ${KC_WEB_GLUE}/web_pack_exchange.js"
  "SHELL:--pre-js ${KC_WEB_GLUE}/data_folder.pre.js"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets")

# The page, manifest and icons, and the service worker stamped with this build's
# version and files, next to the game.
file(GLOB KC_WEB_PAGE_FILES CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/web/*" "${CMAKE_SOURCE_DIR}/web/icons/*")
add_custom_target(kc_web_site ALL
  COMMAND "${CMAKE_COMMAND}" "-DSOURCE=${CMAKE_SOURCE_DIR}/web" "-DSITE=${KC_WEB_SITE_DIR}"
          -P "${CMAKE_SOURCE_DIR}/cmake/web/make_site.cmake"
  DEPENDS kidcards ${KC_WEB_PAGE_FILES}
  COMMENT "Writing the web site to ${KC_WEB_SITE_DIR}"
  VERBATIM)
