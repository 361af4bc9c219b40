// Tap to sound: how long after the start of the frame that reads a press the
// first sample of the sound it plays leaves OpenAL. OpenAL Soft's wave writer
// stands in for the sound card: it mixes one period once the device's clock has
// passed its end, looking at the clock every half period, so the period holding
// file sample n leaves OpenAL between (n rounded down to a period + one period) /
// rate after the device opened and half a period later. Each tap's figure is
// printed as that range.
// Twenty taps, each playing a click from the frame that reads it; prints what the
// device granted and the latencies. PERIOD_FRAMES, when given, is written to the
// wave writer's configuration as its period_size, as a user would choose one
// (OpenAL Soft 1.19 takes the period from there and ignores the context's
// ALC_REFRESH); without it the output's own short period applies.
//
//   build/release/kidcards_latency_bench [ASSETS_DIR [PERIOD_FRAMES]]   (default: assets)
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/assets/assets.h"
#include "platform/audio/audio_player.h"
#include "platform/backend/sdl/openal_output.h"
#include "platform/backend/sdl/openal_period.h"
#include "platform/core/component_type.h"
#include "platform/core/engine.h"

namespace {

using namespace kc;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kRate = 44100;
constexpr int kTaps = 20;
constexpr int kFramesBetweenTaps = 18;  // 0.3 s: each click has ended before the next
constexpr const char* kClick = "sounds/sfx/click.ogg";

// Plays its object's sound in the frame that reads a press, as a button does.
class PlayOnPress : public Component {
  KC_COMPONENT(PlayOnPress)
 public:
  static void Describe(TypeBuilder<PlayOnPress>&) {}
  void Update() override {
    if (GetEngine().GetPointer().WentDown()) GetObject().GetComponent<AudioPlayer>()->Play();
  }
};
KC_DEFINE_COMPONENT(PlayOnPress)

// The 16-bit mono samples of the wave writer's file.
std::vector<std::int16_t> ReadWave(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::vector<std::int16_t> samples;
  for (std::size_t at = 12; at + 8 <= bytes.size();) {
    const std::string id(bytes.data() + at, 4);
    std::uint32_t size = 0;
    for (int i = 3; i >= 0; --i) size = size << 8 | static_cast<unsigned char>(bytes[at + 4 + i]);
    size = std::min<std::uint32_t>(size, static_cast<std::uint32_t>(bytes.size() - at - 8));
    if (id == "data") {
      for (std::size_t i = 0; i + 1 < size; i += 2)
        samples.push_back(static_cast<std::int16_t>(static_cast<unsigned char>(bytes[at + 8 + i]) |
                                                    static_cast<unsigned char>(bytes[at + 9 + i]) << 8));
      break;
    }
    at += 8 + size + (size & 1);
  }
  return samples;
}

}  // namespace

int main(int argc, char** argv) {
  const fs::path folder = fs::temp_directory_path() / "kidcards-latency-bench";
  fs::create_directories(folder);
  const fs::path wave = folder / "out.wav", conf = folder / "alsoft.conf";
  // The wave writer is set up as the user's own configuration, so the output
  // decides about the period exactly as it does in the game.
  std::ofstream(conf) << "[general]\ndrivers = wave\nfrequency = " << kRate
                      << "\nchannels = mono\nsample-type = int16\ndither = false\n"
                      << (argc > 2 ? std::string("period_size = ") + argv[2] + "\n" : std::string())
                      << "[wave]\nfile = " << wave.string() << "\n";
  unsetenv("ALSOFT_CONF");
  setenv("HOME", folder.c_str(), 1);
  setenv("XDG_CONFIG_HOME", folder.c_str(), 1);

  EngineConfig config;
  config.assetsDir = argc > 1 ? argv[1] : "assets";
  config.dataDir = (folder / "data").string();
  config.echoLog = false;
  std::vector<double> presses;  // when each frame that read a press began
  sdl::OpenAlOutput::Mixing granted;
  {
    Engine engine(config);
    std::string error;
    const ClipPtr click = engine.GetAssets().LoadClip(kClick, error);
    if (!click) {
      std::fprintf(stderr, "kidcards_latency_bench: %s (pass the assets folder as the argument)\n", error.c_str());
      return 2;
    }
    SceneObject& button = engine.GetScene().CreateObject("button");
    button.AddComponent<AudioPlayer>()->SetClip(click);
    button.AddComponent<PlayOnPress>();

    // The device's clock starts while it opens; a sample's place in the file counts
    // from there. Reading our clock before the opening makes the figures upper bounds.
    const Clock::time_point opened = Clock::now();
    sdl::OpenAlOutput output(engine.GetLog());
    if (!output.HasDevice()) {
      std::fprintf(stderr, "kidcards_latency_bench: OpenAL's wave writer could not be opened\n");
      return 2;
    }
    granted = output.Granted();
    engine.Audio().SetOutput(&output);
    std::vector<double> pressFrames;  // seconds after the device opened
    const auto frame = std::chrono::microseconds(16667);
    Clock::time_point next = Clock::now();
    for (int f = 0; f < kTaps * kFramesBetweenTaps + 30; ++f) {
      std::this_thread::sleep_until(next);
      next += frame;
      const bool tap = f % kFramesBetweenTaps == 10 && f / kFramesBetweenTaps < kTaps;
      engine.QueuePointerEvent({tap ? PointerEvent::Kind::Down : PointerEvent::Kind::Up, {540, 960}});
      if (tap) pressFrames.push_back(std::chrono::duration<double>(Clock::now() - opened).count());
      engine.Step(1.0f / 60);
    }
    engine.Audio().SetOutput(nullptr);
    presses = pressFrames;
  }  // closing the device completes the file
  const std::vector<std::int16_t> samples = ReadWave(wave);
  std::vector<double> measured;  // the range's early end; the late end is half a period on
  // The period in frames, as OpenAL Soft 1.19 sets it: the configured one rounded up
  // to a multiple of 4. (frequency / refresh is rounded and would drift over a run.)
  const int asked = argc > 2 ? std::max(1, std::atoi(argv[2])) : sdl::kShortPeriodFrames;
  const auto period = static_cast<std::size_t>((asked + 3) / 4 * 4);
  for (double press : presses) {
    // The click's first sample after the press (without dither, silence is 0).
    std::size_t at = static_cast<std::size_t>(std::max(0.0, press - 0.005) * kRate);
    while (at < samples.size() && samples[at] == 0) ++at;
    if (at >= samples.size()) continue;
    const std::size_t leaves = (at / period + 1) * period;
    measured.push_back(static_cast<double>(leaves) / kRate - press);
  }
  std::sort(measured.begin(), measured.end());
  std::printf("OpenAL granted: %d Hz, %d mixes a second (a period of %zu frames, %.1f ms)\n", granted.frequency,
              granted.refresh, period, 1000.0 * static_cast<double>(period) / kRate);
  if (measured.empty()) {
    std::printf("no click was found in the wave writer's file\n");
    return 1;
  }
  const double late = 1000.0 * static_cast<double>(period / 2) / kRate;
  const auto range = [&](double early) {
    char text[48];
    std::snprintf(text, sizeof text, "%.1f to %.1f ms", early * 1000, early * 1000 + late);
    return std::string(text);
  };
  std::printf("tap to first sample leaving OpenAL over %zu taps: median %s, max %s, min %s\n", measured.size(),
              range(measured[measured.size() / 2]).c_str(), range(measured.back()).c_str(),
              range(measured.front()).c_str());
  return 0;
}
