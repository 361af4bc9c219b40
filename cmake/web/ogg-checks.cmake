# libogg's type sizes on wasm32, preloaded with `cmake -C`: its checks read the size
# out of the compiled check program, which emscripten's output hides.
foreach(check INT16:2 UINT16:2 U_INT16:2 INT32:4 UINT32:4 U_INT32:4 INT64:8 SHORT:2 INT:4 LONG:4 LONG_LONG:8)
  string(REPLACE ":" ";" pair "${check}")
  list(GET pair 0 name)
  list(GET pair 1 size)
  set(HAVE_${name}_SIZE TRUE CACHE INTERNAL "")
  set(${name}_SIZE ${size} CACHE INTERNAL "")
endforeach()
