# The card editor of the grown-ups' corner (src/corner/scr_CardEditor and its
# card_editor_* helpers): a game component that stores cards through the own-deck
# code, so it is built wherever that code is.
if(NOT TARGET kc_own_decks)
  kc_leave_out_sources(kidcards_tests "tests/corner/(card_editor|scr_CardEditor)")
  kc_leave_out_sources(kidcards_bench "bench/card_editor_bench\\.cpp$")
  return()
endif()

file(GLOB KC_CARD_EDITOR_SOURCES CONFIGURE_DEPENDS src/corner/scr_CardEditor.cpp src/corner/card_editor_*.cpp)
target_sources(kc_game PRIVATE ${KC_CARD_EDITOR_SOURCES})
# The own-deck code is built on the game's components and the editor on it: CMake
# links such a pair of static libraries in a cycle.
target_link_libraries(kc_game PUBLIC kc_own_decks)
target_compile_definitions(kc_game PUBLIC KC_HAVE_CARD_EDITOR)

if(TARGET kidcards_bench)
  target_compile_definitions(kidcards_bench PRIVATE KC_ASSETS_DIR="${CMAKE_SOURCE_DIR}/assets")
endif()
