# libFuzzer targets, one per parser of outside input: fuzz/<name>_fuzz.cpp becomes
# the program <name>_fuzz. Needs clang; every library is built with coverage
# feedback and AddressSanitizer + UndefinedBehaviorSanitizer, so this is its own
# build (the "fuzz" preset), never mixed with the test build. The preset builds only
# kc_fuzz_targets: no parser needs the window or sound backend, nor the game's and
# the deck tool's programs, so none of them is compiled for it.
option(KC_BUILD_FUZZ "Build the libFuzzer targets (clang only)" OFF)

if(KC_BUILD_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "KC_BUILD_FUZZ needs clang (cmake --preset fuzz)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)

  file(GLOB KC_FUZZ_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/fuzz/*_fuzz.cpp)
  add_custom_target(kc_fuzz_targets)
  foreach(source ${KC_FUZZ_SOURCES})
    get_filename_component(name ${source} NAME_WE)
    add_executable(${name} ${source})
    add_dependencies(kc_fuzz_targets ${name})
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/fuzz)
    # Linked by name: the libraries are defined further down CMakeLists.txt.
    target_link_libraries(${name} PRIVATE kc_app)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    target_compile_definitions(${name} PRIVATE KC_ASSETS_DIR="${CMAKE_SOURCE_DIR}/assets")
  endforeach()
endif()
