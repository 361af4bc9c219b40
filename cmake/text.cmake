# FreeType reads and rasterises every font the game draws; the engine layer measures
# text with it, so headless runs lay text out exactly as a screen draws it.
pkg_check_modules(KC_FREETYPE REQUIRED IMPORTED_TARGET freetype2)
target_link_libraries(kc_platform PUBLIC PkgConfig::KC_FREETYPE)
