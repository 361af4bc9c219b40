# The busy workload (bench/busy_scene.h) on the engine built for the browser, as a
# page of its own for bench/web_pixi_bench.mjs: linked as the game is, but not part
# of the site and built only when asked for (bench/web/setup.sh):
#   cmake --build build/wasm --target kidcards_busy_web
add_executable(kidcards_busy_web EXCLUDE_FROM_ALL
  "${CMAKE_SOURCE_DIR}/bench/web/busy_page.cpp" "${CMAKE_SOURCE_DIR}/bench/busy_scene.cpp")
target_link_libraries(kidcards_busy_web PRIVATE kc_platform_sdl)
set_target_properties(kidcards_busy_web PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/web-bench")
target_link_options(kidcards_busy_web PRIVATE -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1 -lopenal -Oz
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets/pictures/count_marker.png@/assets/pictures/count_marker.png")
