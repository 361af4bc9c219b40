# The web build (emscripten): included from the top-level CMakeLists.txt before
# the packages are looked for. Does nothing in a native build.
#
# scripts/web.sh configures it with KC_WEB_DEPS, the prefix where SDL2 and FreeType
# for wasm were installed. The header-only libraries come from Debian's /usr/include,
# which must not be on a wasm include path (its C library headers would shadow
# emscripten's), so only their own folders are staged into the build tree.
if(NOT EMSCRIPTEN)
  return()
endif()

set(KC_WEB_DEPS "" CACHE PATH "Prefix holding SDL2 and FreeType built for wasm")
if(NOT KC_WEB_DEPS OR NOT EXISTS "${KC_WEB_DEPS}/lib/libSDL2.a")
  message(FATAL_ERROR "The web build needs KC_WEB_DEPS: the prefix with SDL2 for wasm (scripts/web.sh builds it)")
endif()

set(KC_WEB_STAGE "${CMAKE_BINARY_DIR}/web-stage")
file(MAKE_DIRECTORY "${KC_WEB_STAGE}/include")
foreach(dir nlohmann CLI tweeny)
  file(CREATE_LINK "/usr/include/${dir}" "${KC_WEB_STAGE}/include/${dir}" SYMBOLIC)
endforeach()
include_directories(SYSTEM "${KC_WEB_STAGE}/include")

# Config packages for the header-only libraries, pointing at the staged headers.
function(kc_web_header_package name target version)
  set(dir "${KC_WEB_STAGE}/cmake/${name}")
  file(WRITE "${dir}/${name}Config.cmake"
    "if(NOT TARGET ${target})\n"
    "  add_library(${target} INTERFACE IMPORTED)\n"
    "  set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES \"${KC_WEB_STAGE}/include\")\n"
    "endif()\n")
  file(WRITE "${dir}/${name}ConfigVersion.cmake"
    "set(PACKAGE_VERSION ${version})\n"
    "if(PACKAGE_FIND_VERSION VERSION_GREATER PACKAGE_VERSION)\n"
    "  set(PACKAGE_VERSION_COMPATIBLE FALSE)\n"
    "else()\n"
    "  set(PACKAGE_VERSION_COMPATIBLE TRUE)\n"
    "endif()\n")
  set(${name}_DIR "${dir}" CACHE PATH "" FORCE)
endfunction()
kc_web_header_package(nlohmann_json nlohmann_json::nlohmann_json 3.11.2)
kc_web_header_package(CLI11 CLI11::CLI11 2.3.2)

# SDL2 and FreeType from the prefix (pkg-config and find_package both look there);
# OpenAL is emscripten's own, over WebAudio.
list(APPEND CMAKE_FIND_ROOT_PATH "${KC_WEB_DEPS}")
file(WRITE "${KC_WEB_STAGE}/pkgconfig/openal.pc"
  "Name: openal\nDescription: emscripten's OpenAL over WebAudio\nVersion: 1.1\nLibs: -lopenal\nCflags:\n")
set(ENV{PKG_CONFIG_PATH} "${KC_WEB_STAGE}/pkgconfig:${KC_WEB_DEPS}/lib/pkgconfig")

# emscripten's linker runs node scripts that need Debian's node modules, also when
# the build is run without scripts/web.sh.
set_property(GLOBAL PROPERTY RULE_LAUNCH_LINK "${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs")

# Small before fast: every byte of the wasm is on a first visit's way to the first
# frame, so files are built -Os (after the build type's -O3; the link is -Oz).
# But not the loops every frame runs over every object (drawing, tweens, hit tests,
# the scene's table of places): at -Os their small functions stay calls, and a busy
# frame of 2,000 sprites costs 1.2x what it does with them at -O3
# (bench/web_pixi_bench.mjs), which adds 10 KB to the game's compressed wasm. emcc
# lets an -Os anywhere on a command line win, so these files must not get it at
# all: the -Os goes on every other file once all targets are made
# (cmake/web/site.cmake).
set(KC_WEB_FAST_SOURCES
  src/platform/backend/sdl/scene_renderer.cpp src/platform/backend/sdl/quad_batch.cpp
  src/platform/backend/sdl/draw_order.cpp src/platform/tween/tweens.cpp src/platform/tween/ease.cpp
  src/platform/physics/hit_area.cpp src/platform/core/object_table.cpp src/platform/core/scene.cpp)
list(TRANSFORM KC_WEB_FAST_SOURCES PREPEND "${CMAKE_SOURCE_DIR}/")
# The engine reports a throwing component and goes on, so exceptions must be caught.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
# libc++ 13 has coroutines only in std::experimental, which clang 14 calls deprecated;
# platform/core/coroutine.h picks it on purpose.
add_compile_options(-Wno-deprecated-experimental-coroutine)

# The rest needs the game's targets, so it runs once the top-level file is done.
cmake_language(DEFER DIRECTORY "${CMAKE_SOURCE_DIR}" CALL include "${CMAKE_SOURCE_DIR}/cmake/web/site.cmake")
