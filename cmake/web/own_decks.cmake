# The own-deck editing code for the web build (included from cmake/decks.cmake): the
# same sources as the native kc_own_decks, with the media libraries that
# scripts/web-deps.sh built for wasm (libzip and zlib for the corner's packs). Left
# out, because the browser's corner never takes that path: importing a folder with a
# cards.csv, which makes cards on worker threads (the web build is single-threaded);
# it is the deck tool's.
pkg_check_modules(KC_DECK_MEDIA REQUIRED IMPORTED_TARGET libzip zlib libexif vorbisenc vorbis ogg libmpg123 samplerate
  libebur128)
foreach(lib flite_cmu_us_slt flite_usenglish flite_cmulex flite)
  find_library(KC_WEB_${lib} ${lib} PATHS "${KC_WEB_DEPS}/lib" NO_DEFAULT_PATH REQUIRED)
endforeach()
set(KC_WEB_FLITE "${KC_WEB_flite_usenglish}" "${KC_WEB_flite_cmulex}" "${KC_WEB_flite}")

file(GLOB KC_OWN_DECKS_SOURCES CONFIGURE_DEPENDS src/own_decks/*.cpp)
list(FILTER KC_OWN_DECKS_SOURCES EXCLUDE REGEX "src/own_decks/(folder_import|cards_csv|offline_voice)\\.cpp$")
add_library(kc_own_decks STATIC ${KC_OWN_DECKS_SOURCES})
target_include_directories(kc_own_decks PRIVATE "${KC_WEB_DEPS}/include")
target_link_libraries(kc_own_decks PUBLIC kc_game PkgConfig::KC_DECK_MEDIA ${KC_WEB_FLITE} m)

# The offline voice: the game reads it from the voice file the page fetches when
# the corner opens (cmake/web/site.cmake makes it); the tests have it compiled in.
add_library(kc_offline_voice_file OBJECT src/own_decks/offline_voice.cpp)
target_compile_definitions(kc_offline_voice_file PRIVATE KC_OFFLINE_VOICE_FILE="/assets/voice/cmu_us_slt.flitevox")
add_library(kc_offline_voice_builtin OBJECT src/own_decks/offline_voice.cpp)
foreach(voice kc_offline_voice_file kc_offline_voice_builtin)
  target_include_directories(${voice} PRIVATE src "${KC_WEB_DEPS}/include")
endforeach()
target_link_libraries(kc_offline_voice_builtin PUBLIC "${KC_WEB_flite_cmu_us_slt}" ${KC_WEB_FLITE})

# The grown-ups' corner, as in the native game: game components built on the
# own-deck code (the card editor's files are added by cmake/card_editor.cmake).
file(GLOB KC_CORNER_SOURCES CONFIGURE_DEPENDS src/corner/*.cpp)
list(FILTER KC_CORNER_SOURCES EXCLUDE REGEX "src/corner/(scr_CardEditor|card_editor_)[^/]*$")
target_sources(kc_game PRIVATE ${KC_CORNER_SOURCES})
target_link_libraries(kc_game PUBLIC kc_own_decks)
target_compile_definitions(kc_game PUBLIC KC_HAVE_CORNER)
