#include "own_decks/card_sound.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <memory>

#include <ebur128.h>
#include <mpg123.h>
#include <samplerate.h>

#include "own_decks/vorbis_encoder.h"
#include "platform/audio/clip_decoder.h"
#include "platform/core/file_io.h"

namespace kc::decks {

namespace {

// Quieter than this (about -40 dBFS) is silence for trimming.
constexpr float kSilence = 0.01f;
// Kept before the first and after the last sound: an "s" or "f" starts and ends
// softer than the vowel around it.
constexpr double kLeadMargin = 0.08, kTrailMargin = 0.15;
// Ten minutes is no card's answer.
constexpr double kMaxSeconds = 600;

// The cast to unsigned char matters: std::tolower is undefined for negative values, which the
// bytes of non-ASCII file names can be where char is signed.
std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

bool DecodeMp3(std::string_view bytes, Samples& out, std::string& error) {
  int status = MPG123_OK;
  std::unique_ptr<mpg123_handle, decltype(&mpg123_delete)> mh(mpg123_new(nullptr, &status), &mpg123_delete);
  if (!mh) {
    error = "cannot start the MP3 decoder";
    return false;
  }
  mpg123_param(mh.get(), MPG123_ADD_FLAGS, MPG123_QUIET, 0);
  // 16-bit samples at the file's own rate: the output format is settled before opening.
  mpg123_format_none(mh.get());
  const long* rates = nullptr;
  std::size_t rateCount = 0;
  mpg123_rates(&rates, &rateCount);
  for (std::size_t i = 0; i < rateCount; ++i)
    mpg123_format(mh.get(), rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
  // The whole recording is fed at once: decoding from memory reads nothing else.
  if (mpg123_open_feed(mh.get()) != MPG123_OK ||
      mpg123_feed(mh.get(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()) != MPG123_OK) {
    error = "is not an MP3 recording";
    return false;
  }
  std::vector<std::int16_t> buffer(8192);
  out.sampleRate = 0;
  out.mono.clear();
  int channels = 0;
  for (;;) {
    std::size_t done = 0;
    const int r = mpg123_read(mh.get(), reinterpret_cast<unsigned char*>(buffer.data()),
                              buffer.size() * sizeof(std::int16_t), &done);
    if (r == MPG123_NEW_FORMAT) {
      long rate = 0;
      int encoding = 0;
      if (mpg123_getformat(mh.get(), &rate, &channels, &encoding) != MPG123_OK || rate <= 0 || channels < 1 ||
          encoding != MPG123_ENC_SIGNED_16 || (out.sampleRate != 0 && rate != out.sampleRate)) {
        error = "is not an MP3 recording";
        return false;
      }
      out.sampleRate = static_cast<int>(rate);
      continue;
    }
    const std::size_t n = done / sizeof(std::int16_t);
    for (std::size_t i = 0; channels > 0 && i + channels <= n; i += static_cast<std::size_t>(channels)) {
      float sum = 0;
      for (int c = 0; c < channels; ++c) sum += buffer[i + static_cast<std::size_t>(c)] / 32768.0f;
      out.mono.push_back(sum / static_cast<float>(channels));
    }
    if (out.sampleRate > 0 && out.mono.size() > kMaxSeconds * out.sampleRate) {
      error = "is longer than ten minutes; cut it to the word or sentence";
      return false;
    }
    // Fed whole, the stream ends where the decoder wants more.
    if (r == MPG123_DONE || r == MPG123_NEED_MORE) break;
    if (r != MPG123_OK) {
      error = std::string("is a damaged MP3 recording (") + mpg123_strerror(mh.get()) + ")";
      return false;
    }
  }
  if (out.mono.empty() || out.sampleRate <= 0) {
    error = "is not an MP3 recording";
    return false;
  }
  return true;
}

namespace {

// False with `error` set when the path names no plain file or one too large to be a recording.
bool ReadRecordingBytes(const std::string& path, std::string& bytes, std::string& error) {
  FileRead read = ReadRegularFile(path, kMaxRecordingBytes);
  if (!read.Ok()) {
    error = read.status == FileRead::Status::Missing ? "cannot be read: no such file" : "cannot be read: " + read.error;
    return false;
  }
  bytes = std::move(read.bytes);
  return true;
}

bool ReadMp3(const std::string& path, Samples& out, std::string& error) {
  std::string bytes;
  return ReadRecordingBytes(path, bytes, error) && DecodeMp3(bytes, out, error);
}

bool ReadWithGameDecoder(const std::string& path, ClipFormat format, Samples& out, std::string& error) {
  std::string bytes;
  if (!ReadRecordingBytes(path, bytes, error)) return false;
  const DecodeResult decoded =
      DecodeClipMemory(path, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), format);
  if (!decoded.Ok()) {
    // The decoder's message starts with the path; the caller names the file itself.
    const std::size_t colon = decoded.error.find(": ", path.size());
    error = "is not a sound this tool can read (" +
            (colon == std::string::npos ? decoded.error : decoded.error.substr(colon + 2)) + ")";
    return false;
  }
  const SoundClip& clip = *decoded.clip;
  out.sampleRate = clip.sampleRate;
  out.mono.resize(static_cast<std::size_t>(clip.Frames()));
  for (std::size_t f = 0; f < out.mono.size(); ++f) {
    float sum = 0;
    for (int c = 0; c < clip.channels; ++c) sum += clip.samples[f * clip.channels + c] / 32768.0f;
    out.mono[f] = sum / clip.channels;
  }
  return true;
}

// Sound already at the clip rate, or empty, is returned as it is. Otherwise the output needs its
// room before the call: one second at 44100 Hz has the ratio 0.5 and gets 22050 samples plus 16 to
// spare for rounding. Afterwards it is cut to the number of frames the converter reports.
Samples Resampled(const Samples& in) {
  if (in.sampleRate == kClipSampleRate || in.mono.empty()) return in;
  Samples out;
  out.sampleRate = kClipSampleRate;
  const double ratio = static_cast<double>(kClipSampleRate) / in.sampleRate;
  out.mono.resize(static_cast<std::size_t>(in.mono.size() * ratio) + 16);
  SRC_DATA data{};
  data.data_in = in.mono.data();
  data.input_frames = static_cast<long>(in.mono.size());
  data.data_out = out.mono.data();
  data.output_frames = static_cast<long>(out.mono.size());
  data.src_ratio = ratio;
  src_simple(&data, SRC_SINC_MEDIUM_QUALITY, 1);
  out.mono.resize(static_cast<std::size_t>(data.output_frames_gen));
  return out;
}

// From a little before the first sound to a little after the last.
Samples Trimmed(const Samples& in) {
  const auto loud = [](float s) { return std::fabs(s) > kSilence; };
  const auto first = std::find_if(in.mono.begin(), in.mono.end(), loud);
  if (first == in.mono.end()) return in;  // all silence: nothing to keep it apart from
  // base() of a reverse iterator points one past the element found, so `last` is the end of the
  // loud part and not its last sample.
  const auto last = std::find_if(in.mono.rbegin(), in.mono.rend(), loud).base();
  const std::ptrdiff_t lead = static_cast<std::ptrdiff_t>(kLeadMargin * in.sampleRate);
  const std::ptrdiff_t trail = static_cast<std::ptrdiff_t>(kTrailMargin * in.sampleRate);
  // Each margin is limited to the samples there are, or the iterators would leave the vector. At
  // 22050 Hz the lead is about 1764 samples, so a sound that begins at sample 1000 is kept from
  // sample 0.
  const auto from = first - std::min(lead, first - in.mono.begin());
  const auto to = last + std::min(trail, in.mono.end() - last);
  Samples out;
  out.sampleRate = in.sampleRate;
  out.mono.assign(from, to);
  return out;
}

// Encodings tried past the first before a clip is kept as it is; each lowers the
// gain by at least 2 %, so the last is well under the ceiling.
constexpr int kPeakTries = 4;

// The gain that brings `sound` to the voices' loudness with its true peak at most
// `ceiling`; 0 for silence.
double NormalisingGain(const Samples& sound, double ceiling) {
  const double peak = TruePeak(sound);
  if (peak <= 0) return 0;
  const double loudness = Loudness(sound);
  // A clip too short for a loudness reading is brought to a speaking peak instead.
  const double gain = std::isfinite(loudness) ? std::pow(10.0, (kVoiceLoudness - loudness) / 20.0) : 0.7 / peak;
  return std::min(gain, ceiling / peak);
}

Samples Scaled(const Samples& sound, double gain) {
  Samples out = sound;
  for (float& s : out.mono) s = static_cast<float>(s * gain);
  return out;
}

// The true peak of the encoded clip `ogg` (to be written to `target`) as the game
// will decode it.
double EncodedTruePeak(const std::string& target, const std::string& ogg) {
  const DecodeResult decoded =
      DecodeClipMemory(target, reinterpret_cast<const std::uint8_t*>(ogg.data()), ogg.size(), ClipFormat::OggVorbis);
  if (!decoded.Ok()) return 0;
  Samples heard{decoded.clip->sampleRate, {}};
  heard.mono.reserve(decoded.clip->samples.size());
  for (std::int16_t s : decoded.clip->samples) heard.mono.push_back(s / 32768.0f);
  return TruePeak(heard);
}

}  // namespace

// The ending is compared in lower case but the file is opened by its path as given, so "DOG.MP3"
// works. The choice rests on the name alone.
bool ReadRecording(const std::string& path, Samples& out, std::string& error) {
  const std::string lower = Lower(path);
  const auto endsWith = [&](const char* ext) {
    const std::string e(ext);
    return lower.size() >= e.size() && lower.compare(lower.size() - e.size(), e.size(), e) == 0;
  };
  bool ok = false;
  if (endsWith(".mp3")) {
    ok = ReadMp3(path, out, error);
  } else if (endsWith(".wav")) {
    ok = ReadWithGameDecoder(path, ClipFormat::Wav, out, error);
  } else if (endsWith(".ogg")) {
    ok = ReadWithGameDecoder(path, ClipFormat::OggVorbis, out, error);
  } else {
    error = "is not a recording this tool can read; use a WAV, Ogg Vorbis or MP3 file";
    return false;
  }
  // WAV and Ogg files reach this test decoded in full; ReadMp3 has already stopped on its own.
  if (ok && out.mono.size() > kMaxSeconds * out.sampleRate) {
    error = "is longer than ten minutes; cut it to the word or sentence";
    return false;
  }
  return ok;
}

double Loudness(const Samples& sound) {
  if (sound.mono.empty() || sound.sampleRate <= 0) return -HUGE_VAL;
  // ebur128_destroy takes the address of the pointer, so a small lambda adapts it to what
  // unique_ptr calls.
  std::unique_ptr<ebur128_state, void (*)(ebur128_state*)> state(
      ebur128_init(1, static_cast<unsigned long>(sound.sampleRate), EBUR128_MODE_I),
      [](ebur128_state* s) { ebur128_destroy(&s); });
  ebur128_add_frames_float(state.get(), sound.mono.data(), sound.mono.size());
  double loudness = -HUGE_VAL;
  // Integrated loudness is measured over blocks of 400 ms, so a shorter clip gives -inf just as
  // silence does. Normalise tests for that and goes by the peak.
  if (ebur128_loudness_global(state.get(), &loudness) != EBUR128_SUCCESS) return -HUGE_VAL;
  return loudness;
}

double TruePeak(const Samples& sound) {
  if (sound.mono.empty() || sound.sampleRate <= 0) return 0;
  std::unique_ptr<ebur128_state, void (*)(ebur128_state*)> state(
      ebur128_init(1, static_cast<unsigned long>(sound.sampleRate), EBUR128_MODE_TRUE_PEAK),
      [](ebur128_state* s) { ebur128_destroy(&s); });
  ebur128_add_frames_float(state.get(), sound.mono.data(), sound.mono.size());
  double peak = 0;
  if (ebur128_true_peak(state.get(), 0, &peak) != EBUR128_SUCCESS) return 0;
  return peak;
}

bool WriteCardClip(const Samples& sound, const std::string& target, std::string& error,
                   const AtomicFileWriter& writer) {
  const Samples clip = Trimmed(Resampled(sound));
  double gain = NormalisingGain(clip, kTruePeakCeiling);
  std::string encoded, why;
  if (!EncodeVorbis(Scaled(clip, gain).mono, kClipSampleRate, encoded, error)) return false;
  // The encoder's rounding can lift a peak that sat at the ceiling a little past it:
  // again, lowered by as much as it went over (and a little more), until it holds.
  for (int again = 0; again < kPeakTries; ++again) {
    const double heard = EncodedTruePeak(target, encoded);
    if (heard <= kTruePeakCeiling) break;
    gain *= kTruePeakCeiling / heard * 0.98;
    encoded.clear();  // the encoder appends
    if (!EncodeVorbis(Scaled(clip, gain).mono, kClipSampleRate, encoded, error)) return false;
  }
  if (!writer.Write(target, encoded, why)) {
    error = "cannot write " + target + ": " + why;
    return false;
  }
  return true;
}

}  // namespace kc::decks
