// Any bytes as a content file, read the way the game reads one: the first byte
// chooses a template (a deck when it holds one, with the deck checks) or a scene;
// the rest is the file. Templates it names are the shipped ones (content_work.h).
// A fresh engine each time, so one input cannot hide behind another's state.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "cards/playable_cards.h"
#include "cards/scr_level.h"
#include "platform/assets/assets.h"
#include "platform/assets/content_loader.h"
#include "platform/assets/json_text.h"
#include "content_work.h"
#include "platform/core/engine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const bool asScene = data[0] & 1;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::string file = asScene ? "scenes/fuzz.json" : "decks/fuzz.json";

  ContentEngine content;
  kc::Engine& engine = content.engine;

  nlohmann::json j;
  std::string error;
  if (!kc::ParseJsonText(text, file, j, error)) {
    // One line naming the file (and, for a syntax fault, the line and column).
    if (error.rfind(file + ":", 0) != 0 || error.find('\n') != std::string::npos) std::abort();
    return 0;
  }
  kc::ContentLoader loader(engine, engine.GetAssets(), file, !asScene);
  if (asScene) {
    engine.GetScene().BeginBatch();
    loader.BuildScene(j);
    loader.Finish();
    engine.GetScene().EndBatch();
    for (int frame = 0; frame < 3; ++frame) engine.Step(1.0f / 60);
  } else {
    kc::SceneObject* root = loader.Build(j, nullptr);
    loader.Finish();
    if (root)
      if (const scr_level* deck = root->GetComponent<scr_level>()) (void)CheckDeck(*deck, file, 10);
  }
  return 0;
}
