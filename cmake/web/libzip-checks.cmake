# libzip's type sizes on wasm32, preloaded with `cmake -C`: its checks read the size
# out of the compiled check program, which emscripten's output hides. The MSVC-only
# __intN types are absent.
foreach(check INT8_T_LIBZIP:1 UINT8_T_LIBZIP:1 INT16_T_LIBZIP:2 UINT16_T_LIBZIP:2 INT32_T_LIBZIP:4
    UINT32_T_LIBZIP:4 INT64_T_LIBZIP:8 UINT64_T_LIBZIP:8 SHORT_LIBZIP:2 INT_LIBZIP:4 LONG_LIBZIP:4
    LONG_LONG_LIBZIP:8 SIZEOF_OFF_T:8 SIZEOF_SIZE_T:4)
  string(REPLACE ":" ";" pair "${check}")
  list(GET pair 0 name)
  list(GET pair 1 size)
  set(HAVE_${name} TRUE CACHE INTERNAL "")
  set(${name} ${size} CACHE INTERNAL "")
endforeach()
foreach(name __INT8_LIBZIP __INT16_LIBZIP __INT32_LIBZIP __INT64_LIBZIP)
  set(HAVE_${name} FALSE CACHE INTERNAL "")
  set(${name} "" CACHE INTERNAL "")
endforeach()
