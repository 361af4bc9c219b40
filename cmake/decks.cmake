# The user's own decks: the shared code that makes, checks and packs them
# (src/own_decks/), the kidcards-deck tool, and the grown-ups' corner of the game
# (src/corner/), where they are made on the device. The game reads own decks without
# any of this; a build without it has no corner and shows no button for it.
# Takes out of `target`, where it exists, the sources matching `regex`: the tests
# and benchmarks of code a build leaves out.
function(kc_leave_out_sources target regex)
  if(TARGET ${target})
    get_target_property(sources ${target} SOURCES)
    list(FILTER sources EXCLUDE REGEX "${regex}")
    set_property(TARGET ${target} PROPERTY SOURCES ${sources})
  endif()
endfunction()

option(KC_BUILD_DECK_TOOL "Build kidcards-deck, the tool that makes own decks" ON)
if(EMSCRIPTEN)
  include(cmake/web/own_decks.cmake)
  include(cmake/web/tests.cmake)
  return()
endif()
if(NOT KC_BUILD_DECK_TOOL)
  kc_leave_out_sources(kidcards_tests "tests/(own_decks|deck_tool|corner)/")
  kc_leave_out_sources(kidcards_bench "bench/deck_import_bench\\.cpp$")
  return()
endif()

pkg_check_modules(KC_DECK_MEDIA REQUIRED IMPORTED_TARGET libzip zlib libexif libjpeg vorbisenc vorbis ogg libmpg123 samplerate libebur128)
find_library(KC_FLITE flite REQUIRED)
find_library(KC_FLITE_VOICE flite_cmu_us_slt REQUIRED)
find_library(KC_FLITE_LANG flite_usenglish REQUIRED)
find_library(KC_FLITE_LEX flite_cmulex REQUIRED)

# HEIC/HEIF photos, which iPhones save by default: libheif decodes them (and, in the
# tests, encodes a fixture with its HEVC encoder).
pkg_check_modules(KC_HEIF REQUIRED IMPORTED_TARGET libheif)

file(GLOB KC_OWN_DECKS_SOURCES CONFIGURE_DEPENDS src/own_decks/*.cpp)
add_library(kc_own_decks STATIC ${KC_OWN_DECKS_SOURCES})
target_link_libraries(kc_own_decks PUBLIC kc_game PkgConfig::KC_DECK_MEDIA PkgConfig::KC_HEIF
  ${KC_FLITE_VOICE} ${KC_FLITE_LANG} ${KC_FLITE_LEX} ${KC_FLITE} m)
# Photos are decoded at the size a card needs by libjpeg-turbo (src/own_decks/photo_decoder.h)
# and card pictures compressed by zlib's fastest level (src/own_decks/card_png.h).
target_compile_definitions(kc_own_decks PRIVATE KC_HAVE_LIBJPEG KC_HAVE_ZLIB)
target_compile_definitions(kc_own_decks PUBLIC KC_HAVE_HEIF)

# The corner's screens are game components built on the own-deck code (the card
# editor's files are added by cmake/card_editor.cmake); CMake links the pair of
# static libraries in a cycle.
file(GLOB KC_CORNER_SOURCES CONFIGURE_DEPENDS src/corner/*.cpp)
list(FILTER KC_CORNER_SOURCES EXCLUDE REGEX "src/corner/(scr_CardEditor|card_editor_)[^/]*$")
target_sources(kc_game PRIVATE ${KC_CORNER_SOURCES})
target_link_libraries(kc_game PUBLIC kc_own_decks)
target_compile_definitions(kc_game PUBLIC KC_HAVE_CORNER)

file(GLOB KC_DECK_TOOL_SOURCES CONFIGURE_DEPENDS src/deck_tool/*.cpp)
add_executable(kidcards-deck ${KC_DECK_TOOL_SOURCES})
target_link_libraries(kidcards-deck PRIVATE kc_own_decks kc_app)

if(TARGET kidcards_tests)
  target_link_libraries(kidcards_tests PRIVATE kc_own_decks)
  target_compile_definitions(kidcards_tests PRIVATE KC_DECK_TOOL="$<TARGET_FILE:kidcards-deck>")
  add_dependencies(kidcards_tests kidcards-deck)
endif()

if(TARGET kidcards_bench)
  target_link_libraries(kidcards_bench PRIVATE kc_own_decks)
endif()

# stb_image_write's JPEG writer shifts spent bits out of the top of an int, which
# the sanitizer stops at; the photo fixtures and the import benchmark write JPEGs.
if(KC_SANITIZE)
  set_source_files_properties(src/platform/third_party/stb_impl.c PROPERTIES COMPILE_OPTIONS -fno-sanitize=shift)
endif()
