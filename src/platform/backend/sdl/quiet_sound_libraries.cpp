#include "platform/backend/sdl/quiet_sound_libraries.h"

#include <cstdlib>

#ifdef KC_HAVE_ALSA
#include <alsa/asoundlib.h>
#endif

namespace kc::sdl {
namespace {

#ifdef KC_HAVE_ALSA
// ALSA's own error lines, which OpenAL Soft's ALSA backend sets off while it looks
// for a device; the failure itself reaches the game through OpenAL.
void IgnoreAlsaError(const char* /*file*/, int /*line*/, const char* /*function*/, int /*error*/,
                     const char* /*format*/, ...) {}
#endif

}  // namespace

void QuietSoundLibraryLogs() {
#ifndef __EMSCRIPTEN__
  // 0: OpenAL Soft logs nothing. Read when the library first initialises.
  setenv("ALSOFT_LOGLEVEL", "0", /*overwrite=*/0);
#endif
#ifdef KC_HAVE_ALSA
  snd_lib_error_set_handler(IgnoreAlsaError);
#endif
}

}  // namespace kc::sdl
