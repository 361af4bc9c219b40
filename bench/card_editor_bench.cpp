// The card editor's two heavy frames, with a phone-sized photo (a 4032 x 3024 JPEG):
// the frame in which a dropped photo becomes the preview, and the frame of Save,
// which makes the card's picture again and encodes two recordings of 1.5 s each.
//
//   build/release/kidcards_bench --benchmark_filter=CardEditor
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <stb_image_write.h>

#include "app/game_registry.h"
#include "corner/scr_CardEditor.h"
#include "own_decks/deck_editor.h"
#include "platform/assets/assets.h"
#include "platform/audio/microphone.h"
#include "platform/core/engine.h"
#include "platform/render/camera.h"
#include "corner/scr_Recorder.h"
#include "ui/CameraRatioAdjustor.h"
#include "ui/scr_TextField.h"

namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 4032, kHeight = 3024;
constexpr float kStep = 1.0f / 60;

// Writes smooth colour waves with a grain of up to 6 levels, so the JPEG has detail to encode. The
// fixed seed repeats the same grain on each run, which keeps timings comparable.
void WritePhoto(const fs::path& path) {
  std::vector<unsigned char> rgb(static_cast<std::size_t>(kWidth) * kHeight * 3);
  std::mt19937 random(7);
  std::uniform_int_distribution<int> grain(-6, 6);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      unsigned char* p = &rgb[(static_cast<std::size_t>(y) * kWidth + x) * 3];
      const double u = static_cast<double>(x) / kWidth, v = static_cast<double>(y) / kHeight;
      // The sum stays between 128 - 100 - 6 = 22 and 128 + 100 + 6 = 234, so the clamp is only a
      // guard should the amplitudes be raised.
      p[0] = static_cast<unsigned char>(std::clamp(128 + 100 * std::sin(6 * u) + grain(random), 0.0, 255.0));
      p[1] = static_cast<unsigned char>(std::clamp(128 + 100 * std::cos(5 * v) + grain(random), 0.0, 255.0));
      p[2] = static_cast<unsigned char>(std::clamp(128 + 100 * std::sin(4 * (u + v)) + grain(random), 0.0, 255.0));
    }
  stbi_write_jpg(path.c_str(), kWidth, kHeight, 3, rgb.data(), 90);
}

// A second and a half of a voice-like tone at 44.1 kHz, as a microphone hears it.
kc::ClipPtr Voice() {
  auto clip = std::make_shared<kc::SoundClip>();
  clip->name = "voice";
  clip->sampleRate = 44100;
  clip->channels = 1;
  // 44100 * 3 / 2 gives 66,150 mono samples of a 220 Hz sine, with a peak of 8000 out of 32767.
  for (int i = 0; i < 44100 * 3 / 2; ++i)
    clip->samples.push_back(static_cast<std::int16_t>(8000 * std::sin(2 * M_PI * 220 * i / 44100.0)));
  return clip;
}

// Holds what both benchmarks need: a temporary folder with the photo, an engine whose microphone
// plays Voice, and a deck to edit. The slow set-up sits in the constructor, which runs before the
// timed loop.
class Workbench {
 public:
  // The process id in the folder's name keeps runs at the same time from sharing or deleting each
  // other's files.
  Workbench() : root_(fs::temp_directory_path() / ("kidcards_editor_bench_" + std::to_string(::getpid()))) {
    fs::create_directories(root_);
    photo_ = root_ / "photo.jpg";
    WritePhoto(photo_);
    kc::EngineConfig config;
    config.assetsDir = KC_ASSETS_DIR;
    config.dataDir = (root_ / "data").string();
    config.echoLog = false;
    config.screen.Resize(1080, 1920);
    engine_ = std::make_unique<kc::Engine>(config);
    kc::RegisterGameComponents(engine_->Registry());
    kc::SceneObject& camera = engine_->GetScene().CreateObject("Main Camera");
    camera.SetPosition({0, 0, -100});
    camera.AddComponent<kc::Camera>();
    camera.AddComponent<CameraRatioAdjustor>();
    engine_->SetMicrophone(std::make_unique<kc::ClipMicrophone>(Voice()));
    decks_ = std::make_unique<kc::decks::DeckEditor>(config.dataDir, KC_ASSETS_DIR);
    std::string problem;
    decks_->NewDeck("Bench", deck_, problem);
  }
  ~Workbench() {
    // The engine goes first because its data folder lies inside root_. The error_code overload
    // then lets a failed removal pass instead of throwing out of a destructor.
    engine_.reset();
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

  // Loads the template, puts a copy of its editor into the scene and runs one frame before handing
  // it over. Returns null if the template did not load, which callers must check.
  scr_CardEditor* Open() {
    kc::SceneObject* original = engine_->GetAssets().LoadTemplate("templates/corner/card_editor.json");
    if (!original) return nullptr;
    auto* editor = engine_->GetScene().Instantiate(*original->GetComponent<scr_CardEditor>(), {0, 0, -50});
    editor->Open(*decks_, deck_, std::nullopt);
    engine_->Step(kStep);
    return editor;
  }
  // Steps 90 frames of 1/60 s between start and stop, which makes 1.5 s, the length of the clip
  // from Voice.
  void Record(scr_CardEditor& editor, const char* recorder) {
    auto* r = editor.GetObject().FindChild(recorder)->GetComponent<scr_Recorder>();
    r->StartRecording();
    for (int i = 0; i < 90; ++i) engine_->Step(kStep);
    r->StopRecording();
  }

  kc::Engine& engine() { return *engine_; }
  const fs::path& Photo() const { return photo_; }

 private:
  fs::path root_, photo_;
  std::unique_ptr<kc::Engine> engine_;
  std::unique_ptr<kc::decks::DeckEditor> decks_;
  std::string deck_;
};

// One editor serves the whole loop, and each iteration drops the same photo on it again. The step
// is timed together with the queueing, since the drop is handled in a frame.
void BM_CardEditorDropPhonePhoto(benchmark::State& state) {
  Workbench bench;
  if (!bench.Open()) {
    state.SkipWithError("the editor's template did not load");
    return;
  }
  for (auto _ : state) {
    bench.engine().QueueDroppedFile(bench.Photo().string());
    bench.engine().Step(kStep);
  }
}
BENCHMARK(BM_CardEditorDropPhonePhoto)->Unit(benchmark::kMillisecond);

// Needs a fresh editor in each iteration, because a saved one goes away. Opening it, loading the
// photo, typing the name and making both recordings happen with the clock paused, so that only
// Save is measured.
void BM_CardEditorSaveCard(benchmark::State& state) {
  Workbench bench;
  for (auto _ : state) {
    state.PauseTiming();
    scr_CardEditor* editor = bench.Open();
    if (!editor) {
      state.SkipWithError("the editor's template did not load");
      return;
    }
    editor->UsePicture(bench.Photo().string());
    editor->GetObject().FindChild("NameField")->GetComponent<scr_TextField>()->SetValue("Grandma");
    bench.Record(*editor, "QuestionRecorder");
    bench.Record(*editor, "AnswerRecorder");
    state.ResumeTiming();
    if (!editor->Save()) state.SkipWithError(editor->MessageText().c_str());
    // This frame is left out of the time but cannot be dropped, or the old editor would still be
    // in the scene when the next one opens.
    state.PauseTiming();
    bench.engine().Step(kStep);  // the editor goes
    state.ResumeTiming();
  }
}
// The fixed count bounds the whole run: an iteration also takes 182 untimed steps (one in Open, 90
// for each recording and one after Save), which the library would not count when choosing a number
// itself.
BENCHMARK(BM_CardEditorSaveCard)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
