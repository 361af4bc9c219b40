# The libraries' files are compiled eight to a unit (a unity build): each is short
# and most of its compile time is the engine's and nlohmann/json's headers, so
# batches take less than half the time on a fresh build. A file's own helpers sit
# in an anonymous namespace under names no other file of its library uses.
foreach(library kc_platform kc_platform_sdl kc_game kc_own_decks kc_app)
  if(TARGET ${library})
    set_target_properties(${library} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
  endif()
endforeach()
