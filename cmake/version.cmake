# The game's version, from project(), as a generated header: the executable, the
# package, the metainfo and the web page all read this one number.
set(KC_VERSION "${PROJECT_VERSION}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/version.h.in ${CMAKE_BINARY_DIR}/generated/app/version.h @ONLY)
add_library(kc_version INTERFACE)
target_include_directories(kc_version INTERFACE ${CMAKE_BINARY_DIR}/generated)
# The day this version was released, for the package's changelog, the metainfo
# and the manual page; set together with the version above.
set(KC_RELEASE_DATE "2026-12-25")
