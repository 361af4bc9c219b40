# The windowed and device benchmarks: the floor (the busy workload on plain SDL2),
# kidcards on the same workload in the same kind of window (bench/run_window_bench.sh
# runs both), what SDL itself costs to queue quads by copies or by one geometry call,
# the real game's play-through timed frame by frame, and tap-to-sound latency
# through OpenAL Soft's wave writer.
if(KC_BUILD_BENCH AND KC_BUILD_SDL)
  add_executable(kidcards_floor_bench bench/window/floor_bench.cpp)
  target_link_libraries(kidcards_floor_bench PRIVATE PkgConfig::KC_SDL kc_third_party)
  add_executable(kidcards_window_bench bench/window/kidcards_window_bench.cpp bench/busy_scene.cpp)
  target_link_libraries(kidcards_window_bench PRIVATE kc_game kc_platform_sdl)
  add_executable(kidcards_sdl_queue_bench bench/window/sdl_queue_bench.cpp)
  target_link_libraries(kidcards_sdl_queue_bench PRIVATE PkgConfig::KC_SDL)
  add_executable(kidcards_play_bench bench/window/play_bench.cpp)
  target_link_libraries(kidcards_play_bench PRIVATE kc_app)
  add_executable(kidcards_latency_bench bench/window/latency_bench.cpp)
  target_link_libraries(kidcards_latency_bench PRIVATE kc_platform_sdl)
endif()
