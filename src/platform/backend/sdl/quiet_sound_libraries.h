#pragma once
// Without a sound device OpenAL Soft and ALSA each write their own lines to stderr
// (nine of them, about cards and PCMs a parent cannot act on) before the game's one
// warning. This turns their own logging off, unless the user has asked OpenAL Soft
// for it (ALSOFT_LOGLEVEL set); the game's log still says when there is no sound.
// Called before the first OpenAL call.

namespace kc::sdl {

void QuietSoundLibraryLogs();

}  // namespace kc::sdl
