# The busy workload (bench/busy_scene.h) on the engine built for the browser, as a
# page of its own for bench/web_pixi_bench.mjs: linked as the game is, but not part
# of the site and built only when asked for (bench/web/setup.sh):
#   cmake --build build/wasm --target kidcards_busy_web
# kidcards_busy_web_named is the same program keeping its functions' names, for
# profiles (bench/web/setup.sh --named).
# Linked -Oz as the game is, unless told otherwise (to try other levels).
set(KC_BUSY_WEB_LINK_OPTIMIZE -Oz CACHE STRING "The busy workload page's link optimisation")
foreach(variant IN ITEMS "" _named)
  set(target kidcards_busy_web${variant})
  add_executable(${target} EXCLUDE_FROM_ALL
    "${CMAKE_SOURCE_DIR}/bench/web/busy_page.cpp" "${CMAKE_SOURCE_DIR}/bench/busy_scene.cpp")
  target_link_libraries(${target} PRIVATE kc_platform_sdl)
  string(REPLACE _ / folder "web-bench${variant}")
  set_target_properties(${target} PROPERTIES OUTPUT_NAME kidcards_busy_web SUFFIX ".js"
    RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/${folder}")
  target_link_options(${target} PRIVATE -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1 -lopenal ${KC_BUSY_WEB_LINK_OPTIMIZE}
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets/pictures/count_marker.png@/assets/pictures/count_marker.png")
endforeach()
target_link_options(kidcards_busy_web_named PRIVATE --profiling-funcs)
