# How the test executable is compiled: nearly every test file includes GoogleTest,
# GoogleMock, nlohmann/json and the same standard headers, and the test files are
# most of what a build compiles, so two things keep a fresh build short.
#
# Those headers are precompiled once per build instead of parsed in every file:
# about a sixth of the tests' compile time. Not with a compiler cache
# (CMAKE_CXX_COMPILER_LAUNCHER, as ccache), which would run uncached on a
# precompiled header unless told to be sloppy, and which does better unaided.
#
# In the optimised build the test code carries line tables only (-g1): stack traces
# and sanitizer reports still name file and line, and the full debug info of the
# tests, for stepping through one, is in the Debug (asan) build. Full debug info is
# a third of an optimised test file's compile time. The game's own code keeps it.
if(NOT CMAKE_CXX_COMPILER_LAUNCHER)
  target_precompile_headers(kidcards_tests PRIVATE
    <algorithm> <cmath> <cstdint> <filesystem> <fstream> <functional> <map> <memory>
    <optional> <sstream> <string> <variant> <vector>
    <gmock/gmock.h> <gtest/gtest.h> <nlohmann/json.hpp>)
endif()
target_compile_options(kidcards_tests PRIVATE $<$<CONFIG:RelWithDebInfo>:-g1>)
