// Every text the game ships, laid out in the label that shows it at each screen
// size a child may have: the question of every card in the question label, every
// card name in the card (a reverse card's name on its lines), every deck's title on
// a category tile, and every label's own text. None may leave its label's box,
// neither as laid out nor as drawn in pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/game_registry.h"
#include "platform/assets/assets.h"
#include "platform/render/camera.h"
#include "platform/render/text_label.h"
#include "support/engine_fixture.h"
#ifdef KC_HAVE_SDL
#include "platform/backend/sdl/font_cache.h"
#include "platform/backend/sdl/text_layout.h"
#endif

namespace kc::app {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const fs::path kAssets = KC_ASSETS_DIR;

struct ScreenSize {
  int width, height;
};
const ScreenSize kScreens[] = {{320, 480},   {1080, 1920}, {1170, 2532}, {1536, 2048},
                               {2048, 1536}, {1920, 1080}, {2532, 1170}};

json ReadJson(const fs::path& path) {
  std::ifstream in(path);
  return json::parse(in);
}

void CollectComponents(const json& object, const std::string& type, std::vector<json>& found) {
  for (const json& c : object.value("components", json::array()))
    if (c.value("type", "") == type) found.push_back(c);
  for (const json& child : object.value("children", json::array())) CollectComponents(child, type, found);
}

// What the decks hold for each kind of label.
struct ShippedTexts {
  std::vector<std::string> questions, cardNames, titles;
};

ShippedTexts ReadDecks() {
  ShippedTexts texts;
  for (const auto& entry : fs::directory_iterator(kAssets / "decks")) {
    if (entry.path().extension() != ".json") continue;
    const json deck = ReadJson(entry.path());
    std::vector<json> levels, covers;
    CollectComponents(deck, "scr_level", levels);
    CollectComponents(deck, "scr_DeckCover", covers);
    for (const json& cover : covers) texts.titles.push_back(cover.value("title", ""));
    for (const json& level : levels)
      for (const json& card : level.value("entries", json::array())) {
        std::string name = card.value("cardName", "");
        if (card.value("reverseCard", false)) std::replace(name.begin(), name.end(), '/', '\n');
        texts.cardNames.push_back(name);
        for (const json& q : card.value("questions", json::array())) texts.questions.push_back(q.value("question", ""));
      }
  }
  return texts;
}

class ShippedTextFitsTest : public test::EngineTest, public ::testing::WithParamInterface<ScreenSize> {
 protected:
  ShippedTextFitsTest() : EngineTest(KC_ASSETS_DIR) {
    RegisterGameComponents(engine().Registry());
    engine().GetScreen().Resize(GetParam().width, GetParam().height);
    EXPECT_TRUE(engine().GetAssets().LoadScene("main"));
    Step();  // the camera fits the screen
  }

  TextLabel* LabelIn(const std::string& templatePath, const std::string& childName = "") {
    SceneObject* root = engine().GetAssets().LoadTemplate(templatePath);
    if (!root) return nullptr;
    if (!childName.empty()) root = root->FindChild(childName);
    return root ? root->GetComponentInChildren<TextLabel>() : nullptr;
  }

  float PixelsPerUnit() {
    const Camera* camera = engine().MainCamera();
    return camera ? static_cast<float>(GetParam().height) / (2 * camera->orthographicSize) : 0;
  }

  // Lays `text` out in `label` and checks it against the box, in world units and as
  // the glyphs land on the screen's pixels.
  void ExpectFits(TextLabel& label, const std::string& text, const std::string& where) {
    SCOPED_TRACE(where + ": \"" + text + "\"");
    ASSERT_GT(label.box.x, 0) << "the label has no box";
    label.text = text;
    const text::TextBlock* block = label.Layout();
    ASSERT_NE(block, nullptr) << "the font cannot be used";
    EXPECT_LE(block->Width(), label.box.x * 1.0001f);
    if (label.box.y > 0) {
      EXPECT_LE(block->Height(), label.box.y * 1.0001f);
    }
#ifdef KC_HAVE_SDL
    const Vec3 scale = label.GetObject().WorldScale();
    const float pixelsPerUnit = PixelsPerUnit() * std::abs(scale.y);
    const float lineHeight = block->size * pixelsPerUnit;
    sdl::FontAtlas atlas(nullptr, *block->font, sdl::BakedPixelHeight(lineHeight));
    // A glyph's bitmap is its outline rounded out to whole pixels of the atlas.
    const float halfWidth = label.box.x * pixelsPerUnit / 2 + 1, halfHeight = label.box.y * pixelsPerUnit / 2 + 1;
    for (const sdl::GlyphQuad& q : sdl::PlaceGlyphs(atlas, *block, lineHeight)) {
      EXPECT_GE(q.dest.x, -halfWidth);
      EXPECT_LE(q.dest.x + q.dest.w, halfWidth);
      if (label.box.y > 0) {
        EXPECT_GE(q.dest.y, -halfHeight);
        EXPECT_LE(q.dest.y + q.dest.h, halfHeight);
      }
    }
#endif
  }
};

TEST_P(ShippedTextFitsTest, EveryQuestionNameAndTitleStaysInItsBox) {
  const ShippedTexts texts = ReadDecks();
  ASSERT_FALSE(texts.questions.empty());
  ASSERT_FALSE(texts.cardNames.empty());
  ASSERT_FALSE(texts.titles.empty());
  TextLabel* question = LabelIn("templates/game/question_label.json");
  TextLabel* name = LabelIn("templates/game/card.json", "CardName");
  TextLabel* tile = LabelIn("templates/category/tile.json");
  ASSERT_TRUE(question && name && tile);
  for (const std::string& t : texts.questions) ExpectFits(*question, t, "question label");
  for (const std::string& t : texts.cardNames) ExpectFits(*name, t, "card name");
  for (const std::string& t : texts.titles) ExpectFits(*tile, t, "category tile");
}

TEST_P(ShippedTextFitsTest, EveryLabelOfTheTemplatesHasABoxAndItsTextFits) {
  int labels = 0;
  for (const auto& entry : fs::recursive_directory_iterator(kAssets / "templates")) {
    if (entry.path().extension() != ".json") continue;
    const std::string path = fs::relative(entry.path(), kAssets).generic_string();
    SceneObject* root = engine().GetAssets().LoadTemplate(path);
    ASSERT_NE(root, nullptr) << path;
    for (TextLabel* label : root->GetComponentsInChildren<TextLabel>()) {
      ++labels;
      const std::string text = label->text;
      ExpectFits(*label, text, path + " " + label->GetObject().Name());
    }
  }
  EXPECT_GT(labels, 0);
}

INSTANTIATE_TEST_SUITE_P(Screens, ShippedTextFitsTest, ::testing::ValuesIn(kScreens),
                         [](const auto& info) {
                           return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
}  // namespace kc::app
