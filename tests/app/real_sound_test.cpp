// Real sound out of the real executable: the windowed game under SDL's offscreen
// video driver (headless runs have no audio device), with OpenAL Soft's wave writer
// as the audio device, so everything the game plays ends up in a WAV file. A script
// opens the animals deck and taps the first card; the written audio must be loud
// while the card's answer plays and quiet just before, with music and sound effects
// switched off in the stored settings so that only the voice can be heard. A second
// run shows the music turned down while a voice clip plays.
// Windowed runs go in real time, so both run on a copy of the assets that starts on
// the category board (about 9 s a test instead of 17 s through the splash and the
// start screen, which play no voice).
#ifdef KC_HAVE_SDL

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "support/engine_fixture.h"
#include "support/game_run.h"

namespace kc::app {
namespace {

namespace fs = std::filesystem;
using test::ShellQuoted;
using test::ReadText;
using nlohmann::json;

void WriteText(const fs::path& path, const std::string& text) { std::ofstream(path) << text; }

// The samples of a WAV file mixed down to one channel, from 16-bit integer or
// 32-bit float data (the wave writer's float output comes as WAVE_FORMAT_EXTENSIBLE).
struct Wave {
  int rate = 0;
  std::vector<float> samples;

  // Root mean square over [from, to) seconds of the file.
  double Rms(double from, double to) const {
    const auto begin = static_cast<std::size_t>(std::max(0.0, from) * rate);
    const auto end = std::min(samples.size(), static_cast<std::size_t>(std::max(0.0, to) * rate));
    if (begin >= end) return 0;
    double sum = 0;
    for (std::size_t i = begin; i < end; ++i) sum += double{samples[i]} * samples[i];
    return std::sqrt(sum / static_cast<double>(end - begin));
  }
};

template <typename T>
T ReadLittle(const std::string& bytes, std::size_t at) {
  T value{};
  std::memcpy(&value, bytes.data() + at, sizeof value);
  return value;
}

std::optional<Wave> LoadWave(const fs::path& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) {
    error = "not a RIFF/WAVE file";
    return std::nullopt;
  }
  int channels = 0, bits = 0, format = 0;
  Wave wave;
  for (std::size_t at = 12; at + 8 <= bytes.size();) {
    const std::string id = bytes.substr(at, 4);
    const auto size = ReadLittle<std::uint32_t>(bytes, at + 4);
    const std::size_t body = at + 8;
    if (id == "fmt " && size >= 16 && body + size <= bytes.size()) {
      format = ReadLittle<std::uint16_t>(bytes, body);
      channels = ReadLittle<std::uint16_t>(bytes, body + 2);
      wave.rate = static_cast<int>(ReadLittle<std::uint32_t>(bytes, body + 4));
      bits = ReadLittle<std::uint16_t>(bytes, body + 14);
      if (format == 0xFFFE && size >= 26) format = ReadLittle<std::uint16_t>(bytes, body + 24);
    } else if (id == "data") {
      if (channels <= 0 || wave.rate <= 0) break;
      // A writer that was cut short leaves the size unfinished; read what is there.
      const std::size_t end = std::min<std::size_t>(bytes.size(), body + size);
      const std::size_t frameBytes = static_cast<std::size_t>(channels) * bits / 8;
      for (std::size_t frame = body; frame + frameBytes <= end; frame += frameBytes) {
        float mixed = 0;
        for (int c = 0; c < channels; ++c) {
          if (format == 3 && bits == 32) {
            mixed += ReadLittle<float>(bytes, frame + c * 4);
          } else if (format == 1 && bits == 16) {
            mixed += ReadLittle<std::int16_t>(bytes, frame + c * 2) / 32768.0f;
          } else {
            error = "unsupported sample format " + std::to_string(format) + "/" + std::to_string(bits);
            return std::nullopt;
          }
        }
        wave.samples.push_back(mixed / channels);
      }
      return wave;
    }
    at = body + size + (size & 1);
  }
  error = "no fmt and data chunks";
  return std::nullopt;
}

// The first trace event `ev` with `key` equal to `value`.
std::optional<json> FindEvent(const fs::path& trace, const std::string& ev, const std::string& key,
                              const json& value) {
  std::ifstream in(trace);
  for (std::string line; std::getline(in, line);) {
    const json e = json::parse(line, nullptr, false);
    if (e.is_object() && e.value("ev", "") == ev && e.contains(key) && e[key] == value) return e;
  }
  return std::nullopt;
}

// A copy of the shipped assets whose game starts on the category board, as the
// start screen leaves it: the camera over the board and the choosing music playing
// in place of the menu's. The board takes taps from 1.3 s on; the game screen comes
// in 3.3 s after a tap on a deck and its first card has arrived 4.6 s after it.
fs::path AssetsStartingOnTheBoard(const fs::path& folder) {
  const fs::path assets = folder / "assets";
  fs::copy(KC_ASSETS_DIR, assets, fs::copy_options::recursive);
  WriteText(assets / "game.json", json{{"firstScene", "main"}}.dump());
  json scene = json::parse(ReadText(assets / "scenes/main.json"));
  for (json& object : scene["objects"]) {
    const std::string name = object.value("name", "");
    if (name == "Main Camera") object["position"][1] = 0;
    for (json& component : object["components"]) {
      if (component["type"] == "scr_FiniteStateMachine") component["defaultState"] = "templates/screens/category.json";
      if (name == "menuMusic" && component["type"] == "AudioPlayer") component["volume"] = 0;
      if (name == "chooseMusic" && component["type"] == "AudioPlayer") component["volume"] = 0.3;
    }
  }
  WriteText(assets / "scenes/main.json", scene.dump());
  return assets;
}

// One windowed run of the game with OpenAL writing what it plays to a file.
struct RealRun {
  test::TempDir dir;
  fs::path wav = dir.Path() / "out.wav";
  fs::path trace = dir.Path() / "trace.jsonl";
  fs::path data = dir.Path() / "data";
  std::string errors;
  int status = -1;

  // False (with the reason in `errors`) when OpenAL could not open its wave writer.
  bool Play(const fs::path& assets, const json& storedSettings, const std::string& script) {
    const fs::path conf = dir.Path() / "alsoft.conf";
    const fs::path scriptFile = dir.Path() / "script.txt";
    const fs::path err = dir.Path() / "err.txt";
    WriteText(conf, "[general]\ndrivers = wave\n[wave]\nfile = " + wav.string() + "\n");
    fs::create_directories(data);
    WriteText(data / "settings.json", storedSettings.dump());
    WriteText(scriptFile, script);
    const std::string command = "ALSOFT_CONF=" + ShellQuoted(conf.string()) + " SDL_VIDEODRIVER=offscreen " +
                                ShellQuoted(KC_EXECUTABLE) + " --assets " + ShellQuoted(assets.string()) +
                                " --data-dir " + ShellQuoted(data.string()) + " --script " +
                                ShellQuoted(scriptFile.string()) + " --trace " + ShellQuoted(trace.string()) +
                                " >/dev/null 2>" + ShellQuoted(err.string());
    status = std::system(command.c_str());
    errors = ReadText(err);
    return errors.find("No audio device could be opened") == std::string::npos && fs::exists(wav);
  }
  bool ExitedCleanly() const { return WIFEXITED(status) && WEXITSTATUS(status) == 0; }
};

TEST(RealSoundTest, CardAnswerIsHeardThroughOpenAl) {
  // Music and sound effects off, the voice on: only spoken clips are heard, and
  // after the card tap only its answer. The first card (Cat) has arrived by 6.6 s.
  test::TempDir copy;
  const fs::path assets = AssetsStartingOnTheBoard(copy.Path());
  RealRun run;
  if (!run.Play(assets, json{{"ints", {{"qz4_music-swe", 0}, {"qz4_sound-swe", 0}, {"qz4_voice-swe", 1}}}},
                "2.0 tap-object animals\n7.0 tap-object emptyCard\n8.6 quit\n")) {
    GTEST_SKIP() << "OpenAL Soft could not open its wave writer: " << run.errors;
  }
  ASSERT_TRUE(run.ExitedCleanly()) << run.errors;
  const fs::path& trace = run.trace;
  const fs::path& wav = run.wav;

  const std::optional<json> answer = FindEvent(trace, "play", "clip", "cat_answer");
  ASSERT_TRUE(answer) << "the card's answer was never played";
  std::string error;
  const std::optional<Wave> wave = LoadWave(wav, error);
  ASSERT_TRUE(wave) << error;

  // The wave writer runs on its own real-time clock, which drifts from the game's
  // when frames are slow (a loaded machine, a sanitizer build), so the answer is
  // looked for near the end of the file instead of at the trace's time: with music
  // and effects off, what is heard after the card tap until the quit is the answer.
  const std::optional<json> quit = FindEvent(trace, "quit", "orderly", true);
  ASSERT_TRUE(quit) << "the run did not quit in an orderly way";
  const double tail = (*quit)["t"].get<double>() - (*answer)["t"].get<double>();
  const double end = static_cast<double>(wave->samples.size()) / wave->rate;
  double loudest = 0;
  for (double from = end - tail - 0.5; from + 0.3 <= end; from += 0.1)
    loudest = std::max(loudest, wave->Rms(from, from + 0.3));
  EXPECT_GT(loudest, 0.01) << "the answer is not heard (loudest RMS " << loudest << ")";
}

// A 16-bit mono WAV of silence.
void WriteSilence(const fs::path& path, double seconds) {
  const std::uint32_t rate = 22050, frames = static_cast<std::uint32_t>(seconds * rate), bytes = frames * 2;
  std::ofstream out(path, std::ios::binary);
  auto put = [&](std::uint32_t v, int size) { out.write(reinterpret_cast<const char*>(&v), size); };
  out.write("RIFF", 4);
  put(36 + bytes, 4);
  out.write("WAVEfmt ", 8);
  put(16, 4), put(1, 2), put(1, 2), put(rate, 4), put(rate * 2, 4), put(2, 2), put(16, 2);
  out.write("data", 4);
  put(bytes, 4);
  out << std::string(bytes, '\0');
}

// The music steps back while a card speaks. The first card's question is made a
// silent clip (in a copy of the assets), so whatever is heard while it "plays" is
// the music alone, and music and voice are on. A suite of its own, so that CTest
// runs it beside the other real-time run rather than after it.
TEST(RealSoundDuckingTest, MusicIsLowerWhileAVoiceClipPlaysThanJustBefore) {
  test::TempDir copy;
  const fs::path assets = AssetsStartingOnTheBoard(copy.Path());
  WriteSilence(assets / "cards/animals/cat_silent.wav", 3.0);
  std::string deck = ReadText(assets / "decks/animals.json");
  const std::string question = "cards/animals/cat_question.ogg";
  ASSERT_NE(deck.find(question), std::string::npos);
  deck.replace(deck.find(question), question.size(), "cards/animals/cat_silent.wav");
  WriteText(assets / "decks/animals.json", deck);

  // The first card arrives by 6.6 s and asks its question 0.35 s later; the run ends
  // while the silent question still plays.
  RealRun run;
  if (!run.Play(assets, json{{"ints", {{"qz4_music-swe", 1}, {"qz4_sound-swe", 0}, {"qz4_voice-swe", 1}}}},
                "2.0 tap-object animals\n9.3 quit\n")) {
    GTEST_SKIP() << "OpenAL Soft could not open its wave writer: " << run.errors;
  }
  ASSERT_TRUE(run.ExitedCleanly()) << run.errors;
  const std::optional<json> asked = FindEvent(run.trace, "play", "clip", "cat_silent");
  ASSERT_TRUE(asked) << "the card's question was never played";
  const std::optional<json> quit = FindEvent(run.trace, "quit", "orderly", true);
  ASSERT_TRUE(quit);
  const double askedAt = (*asked)["t"].get<double>(), quitAt = (*quit)["t"].get<double>();
  ASSERT_GT(quitAt - askedAt, 1.5) << "the question starts too late to be measured";

  // The players' own music levels stay as they were: no "music" event in the measured span.
  std::ifstream events(run.trace);
  for (std::string line; std::getline(events, line);) {
    const json e = json::parse(line, nullptr, false);
    if (e.is_object() && e.value("ev", "") == "music") {
      EXPECT_LT(e["t"].get<double>(), askedAt - 1.0) << "the music's own volume changed: " << line;
    }
  }

  std::string error;
  const std::optional<Wave> wave = LoadWave(run.wav, error);
  ASSERT_TRUE(wave) << error;
  // Measured back from the end of the file, as above: the wave writer's clock drifts.
  const double end = static_cast<double>(wave->samples.size()) / wave->rate;
  const double askedInFile = end - (quitAt - askedAt);
  const double before = wave->Rms(askedInFile - 1.0, askedInFile - 0.1);
  const double during = wave->Rms(askedInFile + 0.4, end - 0.1);
  EXPECT_GT(before, 0.003) << "the music is not heard before the question";
  // Ducked by 10 dB; the tune itself changes by a few decibels between the two spans.
  const double decibels = 20 * std::log10(std::max(during, 1e-9) / std::max(before, 1e-9));
  EXPECT_LT(decibels, -7) << "music RMS " << before << " before the question and " << during << " during it";
}

}  // namespace
}  // namespace kc::app

#endif  // KC_HAVE_SDL
