# Installing kidcards like any program: the executable, its content, a menu entry,
# icons, AppStream metainfo and a manual page where Debian expects them, and a
# Debian package made by CPack (`cpack -G DEB` in the build folder).
include(GNUInstallDirs)

set(KC_APP_ID "io.github.kidcards.KidCards")
set(KC_PACKAGING ${CMAKE_SOURCE_DIR}/packaging)
set(KC_PACKAGING_OUT ${CMAKE_BINARY_DIR}/packaging)
set(KC_CONTACT "The kidcards developers <kidcards@users.noreply.github.com>")

# A build tree finds its content next to the executable, as an installed game
# finds it in share/kidcards, so the game runs from any working folder.
file(CREATE_LINK ${CMAKE_SOURCE_DIR}/assets ${CMAKE_BINARY_DIR}/assets SYMBOLIC)

execute_process(COMMAND date -u -R -d "${KC_RELEASE_DATE}" OUTPUT_VARIABLE KC_CHANGELOG_DATE
                OUTPUT_STRIP_TRAILING_WHITESPACE)
configure_file(${KC_PACKAGING}/${KC_APP_ID}.metainfo.xml.in ${KC_PACKAGING_OUT}/${KC_APP_ID}.metainfo.xml @ONLY)
configure_file(${KC_PACKAGING}/kidcards.6.in ${KC_PACKAGING_OUT}/kidcards.6 @ONLY)
configure_file(${KC_PACKAGING}/kidcards-deck.6.in ${KC_PACKAGING_OUT}/kidcards-deck.6 @ONLY)
configure_file(${KC_PACKAGING}/changelog.in ${KC_PACKAGING_OUT}/changelog @ONLY)
# Debian keeps manual pages and changelogs compressed, without a name or time stamp
# in the gzip header so that the package is the same on every build.
foreach(page kidcards.6 kidcards-deck.6 changelog)
  execute_process(COMMAND gzip -9nc ${KC_PACKAGING_OUT}/${page} OUTPUT_FILE ${KC_PACKAGING_OUT}/${page}.gz
                  COMMAND_ERROR_IS_FATAL ANY)
endforeach()

# Debian keeps games in games/, beside bin/, so share/kidcards is found from either.
install(TARGETS kidcards RUNTIME DESTINATION games)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/kidcards)
install(FILES ${KC_PACKAGING}/${KC_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${KC_PACKAGING_OUT}/${KC_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size 16 32 48 64 128 256)
  install(FILES ${KC_PACKAGING}/icons/${size}x${size}/kidcards.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME ${KC_APP_ID}.png)
endforeach()
install(FILES ${KC_PACKAGING}/icons/kidcards.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME ${KC_APP_ID}.svg)
install(FILES ${KC_PACKAGING_OUT}/kidcards.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
# The deck tool goes beside the game, as Debian keeps a game's own tools.
if(TARGET kidcards-deck)
  install(TARGETS kidcards-deck RUNTIME DESTINATION games)
  install(FILES ${KC_PACKAGING_OUT}/kidcards-deck.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
endif()
install(FILES ${KC_PACKAGING}/copyright ${KC_PACKAGING_OUT}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kidcards)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${KC_CONTACT}")
set(CPACK_PACKAGE_VENDOR "The kidcards developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "picture flash cards that speak, for young children")
set(CPACK_PACKAGE_DESCRIPTION "A flash-card game for young children, played by touch or mouse.
A child picks a category on a board of picture buttons and pages through its
cards: each card's question is spoken, a tap reveals the name and speaks the
answer, and counting cards count aloud while a marker hops. Fifteen decks come
with it, from animals and colours to feelings and music, and kidcards-deck
makes decks of a family's own photos and voice.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://github.com/kidcards/kidcards")
# The libraries the executable links, found by dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR}/package)
include(CPack)
