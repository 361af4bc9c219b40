#pragma once
// Turns a recording (WAV, Ogg Vorbis or MP3) or spoken samples into a card clip the
// game plays like its own: mono Ogg Vorbis at 22050 Hz, leading and trailing
// silence trimmed (keeping a short margin, so no soft consonant is lost) and
// brought to the loudness of the built-in voices, as far as a true peak of -1 dBTP
// allows (a sharp sound, a click or a shout, is not pushed into clipping).
#include <string>
#include <string_view>
#include <vector>

#include "platform/store/atomic_file.h"

namespace kc::decks {

inline constexpr int kClipSampleRate = 22050;
// Integrated loudness (EBU R 128, LUFS) of the built-in voice clips, measured over
// every card and category clip that ships; a test keeps it true.
inline constexpr double kVoiceLoudness = -15.8;
// The highest true peak (EBU R 128's, between the samples too) a clip may reach, as
// the game decodes it: -1 dBTP.
inline constexpr double kTruePeakCeiling = 0.891250938;  // 10^(-1/20)

struct Samples {
  int sampleRate = 0;
  std::vector<float> mono;  // -1 to 1
};

// Reads a recording by its extension (.wav, .ogg, .mp3). On failure returns false
// with `error` saying what is wrong, without naming the file.
bool ReadRecording(const std::string& path, Samples& out, std::string& error);

// An MP3 recording's bytes decoded, mixed down to one channel.
bool DecodeMp3(std::string_view bytes, Samples& out, std::string& error);

// A recording larger than this is no card's clip (ten minutes of WAV are 100 MiB).
inline constexpr std::size_t kMaxRecordingBytes = 128u << 20;

// Resampled, trimmed and normalised, then encoded as Ogg Vorbis and written to
// `target` whole and synced through `writer` (a failed write leaves no file there).
bool WriteCardClip(const Samples& sound, const std::string& target, std::string& error,
                   const AtomicFileWriter& writer = AtomicFileWriter());

// The integrated loudness of `sound` in LUFS; -inf for silence.
double Loudness(const Samples& sound);
// The true peak of `sound`, linear (1 is full scale); 0 for silence.
double TruePeak(const Samples& sound);

}  // namespace kc::decks
