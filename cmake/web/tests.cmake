# The own-deck editing tests built for wasm and run under node (scripts/test-web.sh):
# the same test files as the native suite, so the media libraries built for wasm
# are held to what the native ones do. The real file system is the test's
# (NODERAWFS), so fixtures and temporary folders are used as they are natively.
# Folder imports are not in the web build, and neither are their tests.
option(KC_WEB_TESTS "Build the own-deck tests for wasm (run under node)" OFF)
if(NOT KC_WEB_TESTS)
  return()
endif()

find_library(KC_WEB_GTEST gtest PATHS "${KC_WEB_DEPS}/lib" NO_DEFAULT_PATH REQUIRED)
find_library(KC_WEB_GTEST_MAIN gtest_main PATHS "${KC_WEB_DEPS}/lib" NO_DEFAULT_PATH REQUIRED)
add_executable(kidcards_web_tests
  tests/own_decks/card_picture_test.cpp tests/own_decks/card_sound_test.cpp tests/own_decks/deck_editor_test.cpp
  tests/own_decks/deck_pack_test.cpp tests/own_decks/pack_import_test.cpp tests/support/own_deck_packs.cpp
  tests/support/deck_media_fixture.cpp tests/support/engine_fixture.cpp tests/support/own_deck_folders.cpp
  tests/support/picture_file.cpp)
target_include_directories(kidcards_web_tests PRIVATE tests "${KC_WEB_DEPS}/include")
target_link_libraries(kidcards_web_tests PRIVATE kc_own_decks kc_offline_voice_builtin ${KC_WEB_GTEST_MAIN} ${KC_WEB_GTEST})
target_compile_definitions(kidcards_web_tests PRIVATE
  KC_TEST_FIXTURES="${CMAKE_SOURCE_DIR}/tests/fixtures"
  KC_ASSETS_DIR="${CMAKE_SOURCE_DIR}/assets")
set_target_properties(kidcards_web_tests PROPERTIES SUFFIX ".js")
target_link_options(kidcards_web_tests PRIVATE -sENVIRONMENT=node -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1
  -sEXIT_RUNTIME=1)
