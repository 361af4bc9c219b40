// Drawing a scene offscreen, checked pixel by pixel. The canvas is 100 x 100 pixels
// and the camera at (0, 0, -10) shows 10 world units in height: 10 pixels a unit,
// world (0, 0) at the centre, pixel rows counted from the top.
#include "platform/backend/sdl/offscreen_canvas.h"

#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include "platform/backend/sdl/quad_batch.h"
#include "platform/render/camera.h"
#include "platform/render/sprite_view.h"
#include "platform/render/text_label.h"
#include "support/case_name.h"
#include "support/damaged_fonts.h"
#include "support/engine_fixture.h"

namespace kc::sdl {
namespace {

namespace fs = std::filesystem;

constexpr int kCanvasSize = 100;
constexpr float kPixelsPerUnit = 10;
const Color kBackground{0.2f, 0.4f, 0.6f, 1};
// kBackground in bytes: 0.2 * 255 = 51, 0.4 * 255 = 102 and 0.6 * 255 = 153. The tests compare
// with it exactly, so the two constants must change together.
const Rgba8 kBackgroundPixel{51, 102, 153, 255};
const Rgba8 kRed{255, 0, 0, 255};
const Rgba8 kBlue{0, 0, 255, 255};
const Rgba8 kGreen{0, 255, 0, 255};
const Rgba8 kWhite{255, 255, 255, 255};
const char* const kSystemFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Solid 10 x 10 pictures (one unit at 10 pixels a unit), and one half red, half blue.
struct DrawingAssets {
  test::TempDir folder;
  DrawingAssets() {
    fs::create_directories(folder.Path() / "pictures");
    for (const auto& [name, colour] : std::map<std::string, Rgba8>{
             {"red", kRed}, {"blue", kBlue}, {"green", kGreen}, {"white", kWhite}})
      WriteSolid(name, colour);
    std::vector<Rgba8> halves(20 * 10);
    for (int i = 0; i < 200; ++i) halves[static_cast<std::size_t>(i)] = i % 20 < 10 ? kRed : kBlue;
    stbi_write_png((folder.Path() / "pictures/red_blue.png").c_str(), 20, 10, 4, halves.data(), 20 * 4);
    // 30 x 30 with a border of 10: the left corners red, the right ones white, the
    // edges green and the middle blue.
    std::vector<Rgba8> framed(30 * 30);
    for (int i = 0; i < 900; ++i) {
      const int x = i % 30 / 10, y = i / 30 / 10;
      const bool corner = x != 1 && y != 1, middle = x == 1 && y == 1;
      framed[static_cast<std::size_t>(i)] = corner ? (x == 0 ? kRed : kWhite) : middle ? kBlue : kGreen;
    }
    stbi_write_png((folder.Path() / "pictures/framed.png").c_str(), 30, 30, 4, framed.data(), 30 * 4);
  }
  void WriteSolid(const std::string& name, Rgba8 colour) const {
    const std::vector<Rgba8> pixels(100, colour);
    stbi_write_png((folder.Path() / ("pictures/" + name + ".png")).c_str(), 10, 10, 4, pixels.data(), 10 * 4);
  }
};

// DrawingAssets is named first among the bases because bases are constructed in that order:
// EngineTest is handed the folder's path, so the folder and its pictures must already be there.
// Destruction runs the other way, so the folder goes last.
class SceneDrawingTest : private DrawingAssets, public test::EngineTest {
 protected:
  SceneDrawingTest() : EngineTest(folder.Path().string()) {
    engine().GetScreen().Resize(kCanvasSize, kCanvasSize);
    SceneObject& eye = scene().CreateObject("Main Camera");
    eye.SetPosition({0, 0, -10});
    camera = eye.AddComponent<Camera>();
    // This is half the height of the view: 5 gives the 10 units that fill 100 pixels. The visible
    // world runs from -5 to 5 both ways, and the positions in the tests rely on it.
    camera->orthographicSize = 5;
    camera->background = kBackground;
  }

  const fs::path& AssetFolder() const { return folder.Path(); }

  // A sprite view of pictures/<picture>.png, 10 x 10 pixels.
  SpriteView& AddSprite(const std::string& picture, Vec3 position, float pixelsPerUnit = kPixelsPerUnit,
                        Vec2 pivot = {0.5f, 0.5f}) {
    SceneObject& object = scene().CreateObject(picture);
    object.SetPosition(position);
    auto* view = object.AddComponent<SpriteView>();
    // The size is stated here and not read from the file, so it has to match what DrawingAssets
    // wrote; red_blue is the one picture 20 pixels wide.
    const int width = picture == "red_blue" ? 20 : 10;
    // Each call makes a Sprite of its own, even for a picture already in use. A test that wants
    // views to share one assigns the pointer itself.
    view->sprite = std::make_shared<Sprite>(Sprite{"pictures/" + picture + ".png", width, 10, pixelsPerUnit, pivot});
    return *view;
  }

  // Labels are pure red, which stands apart from the background in both red (255 against 51) and
  // blue (0 against 153). The default font exists only after CopyFont, so tests that expect text
  // call that before drawing.
  TextLabel& AddLabel(const std::string& text, Vec3 position, float size, const std::string& font = "fonts/sans.ttf") {
    SceneObject& object = scene().CreateObject("label");
    object.SetPosition(position);
    auto* label = object.AddComponent<TextLabel>();
    label->text = text;
    label->size = size;
    label->color = {1, 0, 0, 1};
    label->font = std::make_shared<Font>(Font{font});
    return *label;
  }

  void CopyFont() {
    ASSERT_TRUE(fs::exists(kSystemFont)) << kSystemFont << " is missing: run scripts/setup.sh (fonts-dejavu-core)";
    fs::create_directories(AssetFolder() / "fonts");
    fs::copy_file(kSystemFont, AssetFolder() / "fonts/sans.ttf", fs::copy_options::overwrite_existing);
  }

  // Renders one frame and reads it back. canvas.LastFrame() then tells of this same frame, so
  // counts are checked after the last Draw they concern.
  FrameImage Draw() {
    canvas.Render(engine());
    return canvas.Pixels();
  }

  // The pixel that shows world point (x, y).
  static Rgba8 AtWorld(const FrameImage& image, float x, float y) {
    // World y points up and rows count down, hence the minus: world (1, 2) is column 50 + 10 = 60
    // and row 50 - 20 = 30. The centre is taken from kCanvasSize, so this does not hold for a
    // frame drawn after the screen was resized.
    return image.At(static_cast<int>(std::floor(kCanvasSize / 2 + x * kPixelsPerUnit)),
                    static_cast<int>(std::floor(kCanvasSize / 2 - y * kPixelsPerUnit)));
  }

  // Zero means the whole frame has exactly this colour, which is how tests show that nothing at
  // all was drawn.
  static int CountNot(const FrameImage& image, Rgba8 colour) {
    int n = 0;
    for (int y = 0; y < image.height; ++y)
      for (int x = 0; x < image.width; ++x) n += image.At(x, y) == colour ? 0 : 1;
    return n;
  }

  // Counts log lines of exactly this level that contain the text anywhere. An error is not counted
  // as a warning, so a test also fixes how serious a message is.
  int LinesAbout(LogLevel level, const std::string& part) const {
    int n = 0;
    for (const auto& l : logs) n += l.level == level && l.text.find(part) != std::string::npos;
    return n;
  }
  int WarningsAbout(const std::string& part) const { return LinesAbout(LogLevel::Warning, part); }
  int ErrorsAbout(const std::string& part) const { return LinesAbout(LogLevel::Error, part); }

  // One canvas serves all frames of a test. Whatever it keeps between frames is still there at the
  // second Draw, and the tests for reading or reporting something once depend on that.
  OffscreenCanvas canvas;
  Camera* camera = nullptr;
};

TEST_F(SceneDrawingTest, AnEmptySceneIsTheCameraBackgroundAtTheScreenSize) {
  const FrameImage image = Draw();
  ASSERT_EQ(image.width, kCanvasSize);
  ASSERT_EQ(image.height, kCanvasSize);
  EXPECT_EQ(CountNot(image, kBackgroundPixel), 0);

  // The frame follows the engine's screen: the same canvas gives the new size at its next render,
  // without being told.
  engine().GetScreen().Resize(30, 40);
  const FrameImage resized = Draw();
  EXPECT_EQ(resized.width, 30);
  EXPECT_EQ(resized.height, 40);
  EXPECT_EQ(CountNot(resized, kBackgroundPixel), 0);
}

TEST_F(SceneDrawingTest, WithoutAMainCameraTheFrameIsBlackAndEmpty) {
  AddSprite("red", {0, 0, 0});
  // Only the camera's object is switched off. The red sprite is still active at the centre, so a
  // black frame shows that sprites need a camera, not that there were none.
  camera->GetObject().SetActive(false);
  const FrameImage image = Draw();
  EXPECT_EQ(CountNot(image, Rgba8{0, 0, 0, 255}), 0);
  EXPECT_EQ(canvas.LastFrame().sprites, 0);
}

TEST_F(SceneDrawingTest, ANearerSpriteCoversAFartherOneWhereTheyOverlap) {
  // Made first and in front, so drawing in creation order would get it wrong.
  AddSprite("red", {1, 0, 0}).GetObject().SetLocalScale({3, 3, 1});
  // The camera looks from z = -10 towards larger z, so z = 5 is farther away than z = 0. At three
  // units a side blue covers x from -1.5 to 1.5 and red from -0.5 to 2.5, both y from -1.5 to 1.5.
  // The points below are one in both, one in each alone and one above both.
  AddSprite("blue", {0, 0, 5}).GetObject().SetLocalScale({3, 3, 1});
  const FrameImage image = Draw();

  EXPECT_EQ(AtWorld(image, 0.5f, 0), kRed) << "the overlap";
  EXPECT_EQ(AtWorld(image, -1.2f, 1.2f), kBlue);
  EXPECT_EQ(AtWorld(image, 2.2f, -1.2f), kRed);
  EXPECT_EQ(AtWorld(image, 0, 2), kBackgroundPixel);
  EXPECT_EQ(canvas.LastFrame().sprites, 2);
}

TEST_F(SceneDrawingTest, AtEqualDepthTheHigherSortingOrderIsInFront) {
  // Green covers x from -0.5 to 0.5 and red from 0 to 1, so 0.2 lies in both. Green is made first,
  // so drawing in creation order would leave red on top there.
  AddSprite("green", {0, 0, 0}).sortingOrder = 1;
  AddSprite("red", {0.5f, 0, 0}).sortingOrder = 0;
  const FrameImage image = Draw();
  EXPECT_EQ(AtWorld(image, 0.2f, 0), kGreen);
  EXPECT_EQ(AtWorld(image, 0.8f, 0), kRed);
}

// The drawing order is kept from frame to frame while nothing that decides it
// changes; each of these changes must still reorder the next frame.
struct ReorderCase {
  // One change made between two frames, and the colour expected in front after it.
  const char* name;
  std::function<void(SpriteView& red, SpriteView& blue)> change;
  Rgba8 inFront;
  // GoogleTest prints a parameter with this when a case fails; without it the output would be the
  // bytes of the struct.
  friend void PrintTo(const ReorderCase& c, std::ostream* os) { *os << c.name; }
};

class SceneReorderTest : public SceneDrawingTest, public ::testing::WithParamInterface<ReorderCase> {};

TEST_P(SceneReorderTest, TheNextFrameIsDrawnInTheNewOrder) {
  // Red covers x from -0.5 to 0.5 and blue from 0 to 1, so the point at 0.25 lies in both and
  // shows which was drawn last. Red is the nearer one at first.
  SpriteView& red = AddSprite("red", {0, 0, 1});
  SpriteView& blue = AddSprite("blue", {0.5f, 0, 2});
  ASSERT_EQ(AtWorld(Draw(), 0.25f, 0), kRed);
  // A second frame with nothing changed gives the canvas the chance to reuse its order, so that
  // the change below meets a kept order and not a first one.
  ASSERT_EQ(AtWorld(Draw(), 0.25f, 0), kRed) << "the same again";

  GetParam().change(red, blue);
  EXPECT_EQ(AtWorld(Draw(), 0.25f, 0), GetParam().inFront);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, SceneReorderTest,
    ::testing::Values(
        ReorderCase{"DepthsSwapped",
                    [](SpriteView& red, SpriteView& blue) {
                      red.GetObject().SetPosition({0, 0, 2});
                      blue.GetObject().SetPosition({0.5f, 0, 1});
                    },
                    kBlue},
        ReorderCase{"SortingOrderAtEqualDepth",
                    [](SpriteView&, SpriteView& blue) {
                      // Blue moves to red's own depth of 1, which leaves the sorting order alone
                      // to decide.
                      blue.GetObject().SetPosition({0.5f, 0, 1});
                      blue.sortingOrder = 1;
                    },
                    kBlue},
        ReorderCase{"TheNearOneHidden", [](SpriteView& red, SpriteView&) { red.SetEnabled(false); }, kBlue},
        ReorderCase{"AViewMadeInFront",
                    [](SpriteView& red, SpriteView&) {
                      // The new object is not moved; the case counts on its starting place being
                      // in front of red's depth of 1 and over the tested point.
                      auto* green = red.GetObject().GetScene().CreateObject("green").AddComponent<SpriteView>();
                      green->sprite = std::make_shared<Sprite>(Sprite{"pictures/green.png", 10, 10, kPixelsPerUnit});
                    },
                    kGreen}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SceneDrawingTest, PixelsPerUnitAndPivotPlaceTheSprite) {
  // 10 pixels at 5 a unit: two units a side, from its lower-left corner at the origin.
  AddSprite("red", {0, 0, 0}, 5, {0, 0});
  const FrameImage image = Draw();
  // The square runs from 0 to 2 both ways. The points lie 0.1 units, one pixel, inside or outside
  // its edges, so a pivot or size that is off by little more than a pixel fails.
  EXPECT_EQ(AtWorld(image, 0.1f, 0.1f), kRed);
  EXPECT_EQ(AtWorld(image, 1.9f, 1.9f), kRed);
  EXPECT_EQ(AtWorld(image, -0.1f, 1), kBackgroundPixel);
  EXPECT_EQ(AtWorld(image, 1, -0.1f), kBackgroundPixel);
  EXPECT_EQ(AtWorld(image, 2.1f, 1), kBackgroundPixel);
  EXPECT_EQ(AtWorld(image, 1, 2.1f), kBackgroundPixel);
}

TEST_F(SceneDrawingTest, AParentsScaleSizesTheSprite) {
  SceneObject& parent = scene().CreateObject("parent");
  parent.SetLocalScale({2, 2, 1});
  // The picture is one unit wide and the parent doubles it, so it reaches from -1 to 1: x = 0.9 is
  // inside and 1.1 is not. Unscaled it would end at 0.5.
  AddSprite("red", {0, 0, 0}).GetObject().SetParent(&parent, false);
  const FrameImage image = Draw();
  EXPECT_EQ(AtWorld(image, 0.9f, 0.9f), kRed);
  EXPECT_EQ(AtWorld(image, 1.1f, 0), kBackgroundPixel);
}

TEST_F(SceneDrawingTest, ANegativeScaleMirrorsThePicture) {
  // The picture is two units wide. Here it covers -4 to -2 with red on the left; the mirrored one
  // covers 2 to 4 with blue on the left, in the same place but turned about its own centre.
  AddSprite("red_blue", {-3, 0, 0});
  AddSprite("red_blue", {3, 0, 0}).GetObject().SetLocalScale({-1, 1, 1});
  const FrameImage image = Draw();
  EXPECT_EQ(AtWorld(image, -3.5f, 0), kRed);
  EXPECT_EQ(AtWorld(image, -2.5f, 0), kBlue);
  EXPECT_EQ(AtWorld(image, 2.5f, 0), kBlue);
  EXPECT_EQ(AtWorld(image, 3.5f, 0), kRed);
}

TEST_F(SceneDrawingTest, TintAndAlphaBlendOverWhatIsBehind) {
  AddSprite("white", {0, 0, 0}).color = {1, 0.5f, 0, 0.5f};
  // The tolerance of 3 leaves room for rounding in the blend. In red the sum is 127.5 + 25.5 =
  // 153, in green 64 + 51 = 115.
  const Rgba8 p = AtWorld(Draw(), 0, 0);
  // Half of (255, 128, 0) over half of the background (51, 102, 153).
  EXPECT_NEAR(p.r, 153, 3);
  EXPECT_NEAR(p.g, 115, 3);
  EXPECT_NEAR(p.b, 76, 3);
}

// What a view shows is read afresh each frame, and pictures are found by the
// sprite's identity: a view handed another picture or tint, between views that
// keep theirs, shows it in the next frame.
TEST_F(SceneDrawingTest, AViewsNewPictureAndTintShowInTheNextFrame) {
  SpriteView& left = AddSprite("red", {-3, 0, 0});
  SpriteView& middle = AddSprite("red", {0, 0, 0});
  SpriteView& right = AddSprite("blue", {3, 0, 0});
  ASSERT_EQ(AtWorld(Draw(), 0, 0), kRed);

  // Middle now holds the very Sprite that right holds, while left keeps its own.
  middle.sprite = right.sprite;
  left.color = {0, 1, 0, 1};  // red tinted green is black
  FrameImage image = Draw();
  EXPECT_EQ(AtWorld(image, -3, 0), (Rgba8{0, 0, 0, 255}));
  EXPECT_EQ(AtWorld(image, 0, 0), kBlue);
  EXPECT_EQ(AtWorld(image, 3, 0), kBlue);

  middle.sprite = std::make_shared<Sprite>(Sprite{"pictures/green.png", 10, 10, kPixelsPerUnit});
  // Back to white, the tint that leaves a picture as it is. Red must return in full, so the green
  // tint of the frame before may not stick to the picture.
  left.color = {1, 1, 1, 1};
  image = Draw();
  EXPECT_EQ(AtWorld(image, -3, 0), kRed);
  EXPECT_EQ(AtWorld(image, 0, 0), kGreen);
  EXPECT_EQ(AtWorld(image, 3, 0), kBlue);
  EXPECT_EQ(canvas.LastFrame().sprites, 3);
}

// Views that share one picture are drawn in turn with their tints; a tint set
// on the picture's texture holds until another is, so a run of equal tints sets
// it once, and each change (also back to one used before) shows.
TEST_F(SceneDrawingTest, ViewsSharingAPictureEachShowTheirOwnTint) {
  const Color red{1, 0, 0, 1}, blue{0, 0, 1, 1}, white{1, 1, 1, 1};
  const float xs[] = {-4, -2, 0, 2, 4};
  std::vector<SpriteView*> views;
  for (const float x : xs) views.push_back(&AddSprite("white", {x, 0, 0}));
  // AddSprite gave each view its own Sprite; all five now hold the first one's, and so share one
  // picture.
  for (SpriteView* view : views) view->sprite = views.front()->sprite;
  // The rows also test the step between frames. The first ends in red and the second begins with
  // it, so a tint may carry over; the second ends in red and the third begins with blue, so it
  // must be set anew.
  const std::vector<std::vector<Color>> frames = {
      {red, red, blue, red, red}, {red, blue, blue, white, red}, {blue, blue, blue, blue, red}};
  for (std::size_t f = 0; f < frames.size(); ++f) {
    for (std::size_t i = 0; i < views.size(); ++i) views[i]->color = frames[f][i];
    const FrameImage image = Draw();
    for (std::size_t i = 0; i < views.size(); ++i) {
      const Color& c = frames[f][i];
      // Each channel used here is 0 or 1, so the conversion gives exactly 0 or 255 and the pixels
      // can be compared without tolerance.
      const Rgba8 want{static_cast<std::uint8_t>(c.r * 255), static_cast<std::uint8_t>(c.g * 255),
                       static_cast<std::uint8_t>(c.b * 255), 255};
      EXPECT_EQ(AtWorld(image, xs[i], 0), want) << "frame " << f << ", view " << i;
    }
  }
}

// One way of hiding a sprite that would otherwise be seen. A plain function pointer is enough,
// since the lambdas below capture nothing.
struct HiddenCase {
  const char* name;
  void (*hide)(SpriteView&);
};

class HiddenSpriteTest : public SceneDrawingTest, public ::testing::WithParamInterface<HiddenCase> {};

TEST_P(HiddenSpriteTest, IsNotDrawn) {
  SpriteView& view = AddSprite("red", {0, 0, 0});
  GetParam().hide(view);
  EXPECT_EQ(CountNot(Draw(), kBackgroundPixel), 0);
  // The count shows that the view was left out of the frame. Pixels alone could not tell this from
  // drawing it with no visible effect, as with full transparency.
  EXPECT_EQ(canvas.LastFrame().sprites, 0);
}

// The sprite is one unit wide and the view ends at 5, so at 5.6 its nearest edge is at 5.1, just
// out of sight. The camera stands at z = -10, which puts -11 behind it.
INSTANTIATE_TEST_SUITE_P(
    SceneDrawing, HiddenSpriteTest,
    ::testing::Values(
        HiddenCase{"OutsideTheViewToTheSide", [](SpriteView& v) { v.GetObject().SetPosition({5.6f, 0, 0}); }},
        HiddenCase{"OutsideTheViewAbove", [](SpriteView& v) { v.GetObject().SetPosition({0, 5.6f, 0}); }},
        HiddenCase{"BehindTheCamera", [](SpriteView& v) { v.GetObject().SetPosition({0, 0, -11}); }},
        HiddenCase{"OnAnInactiveObject", [](SpriteView& v) { v.GetObject().SetActive(false); }},
        HiddenCase{"UnderAnInactiveParent",
                   [](SpriteView& v) {
                     // The parent is made in the sprite's own scene and switched off only after
                     // the sprite hangs under it, so the sprite's own active flag is never
                     // touched.
                     SceneObject& parent = v.GetObject().GetScene().CreateObject("parent");
                     v.GetObject().SetParent(&parent);
                     parent.SetActive(false);
                   }},
        HiddenCase{"Disabled", [](SpriteView& v) { v.SetEnabled(false); }},
        HiddenCase{"WithoutASprite", [](SpriteView& v) { v.sprite = nullptr; }},
        HiddenCase{"FullyTransparent", [](SpriteView& v) { v.color.a = 0; }},
        HiddenCase{"ScaledToNothing", [](SpriteView& v) { v.GetObject().SetLocalScale({0, 1, 1}); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SceneDrawingTest, ASpriteHalfInTheViewIsDrawn) {
  // It covers x from 4.5 to 5.5 and its centre lies right on the edge of the view. Leaving sprites
  // out by their centre would be wrong here.
  AddSprite("red", {5, 0, 0});
  const FrameImage image = Draw();
  EXPECT_EQ(AtWorld(image, 4.8f, 0), kRed);
  EXPECT_EQ(canvas.LastFrame().sprites, 1);
}

TEST_F(SceneDrawingTest, AMissingPictureDrawsNothingAndWarnsOnce) {
  // No file of this name is written by DrawingAssets. Two frames are drawn so that a warning
  // repeated for each frame would be counted twice.
  AddSprite("nowhere", {0, 0, 0});
  AddSprite("red", {3, 0, 0});
  Draw();
  const FrameImage image = Draw();
  EXPECT_EQ(AtWorld(image, 0, 0), kBackgroundPixel);
  EXPECT_EQ(AtWorld(image, 3, 0), kRed) << "the rest of the frame is drawn";
  EXPECT_EQ(canvas.LastFrame().sprites, 1);
  EXPECT_EQ(WarningsAbout("pictures/nowhere.png"), 1);
}

TEST_F(SceneDrawingTest, APictureIsReadOnceAndThenDrawnFromTheCache) {
  AddSprite("red", {0, 0, 0});
  Draw();
  // With the file gone, the second frame can get the picture only from what the canvas kept.
  // Reading it again would fail and leave a warning.
  fs::remove(AssetFolder() / "pictures/red.png");
  EXPECT_EQ(AtWorld(Draw(), 0, 0), kRed);
  EXPECT_EQ(WarningsAbout("red.png"), 0);
}

// The box around every pixel that is not the background.
struct InkBox {
  // The box starts inside out, so the first ink pixel sets all four edges. Without ink it stays
  // that way and Width() is -1 - 100 + 1 = -100, so check count before the measures. Right and
  // bottom are the last ink pixels themselves, hence the + 1: columns 20 to 39 have their centre
  // at (20 + 39 + 1) / 2 = 30.
  int count = 0, left = kCanvasSize, top = kCanvasSize, right = -1, bottom = -1;
  float CentreX() const { return (left + right + 1) / 2.0f; }
  float CentreY() const { return (top + bottom + 1) / 2.0f; }
  int Height() const { return bottom - top + 1; }
  int Width() const { return right - left + 1; }
};

InkBox FindInk(const FrameImage& image) {
  InkBox box;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      // Any difference counts as ink, also the faint pixels where a letter's edge is blended with
      // the background.
      if (image.At(x, y) == kBackgroundPixel) continue;
      ++box.count;
      box.left = std::min(box.left, x);
      box.right = std::max(box.right, x);
      box.top = std::min(box.top, y);
      box.bottom = std::max(box.bottom, y);
    }
  return box;
}

TEST_F(SceneDrawingTest, TextIsDrawnInItsColourCentredOnItsObject) {
  CopyFont();
  AddLabel("HH", {-2, 1, 0}, 2);  // lines two units (20 pixels) high
  const FrameImage image = Draw();
  const InkBox ink = FindInk(image);

  ASSERT_GT(ink.count, 20);
  // The object at (-2, 1) shows at column 50 - 20 = 30 and row 50 - 10 = 40. The margin of 1.5
  // pixels allows for the space around letters and for rounding.
  EXPECT_NEAR(ink.CentreX(), 30, 1.5);
  EXPECT_NEAR(ink.CentreY(), 40, 1.5);
  EXPECT_LT(ink.Height(), 20) << "capitals fill less than a line";
  EXPECT_GT(ink.Height(), 10);
  // The middle of the first H's stem is solid ink.
  int reddest = 0;
  // Red minus blue is 255 for full ink and 51 - 153 = -102 for the background, so above 150 the
  // pixel is mostly ink. The best of the first four columns is taken because the stem's outer
  // column may be only partly covered.
  for (int x = ink.left; x < ink.left + 4; ++x) reddest = std::max(reddest, int{image.At(x, 40).r} - image.At(x, 40).b);
  EXPECT_GT(reddest, 150);
  EXPECT_EQ(canvas.LastFrame().labels, 1);
}

// Views out of sight are left out of the frame's list before it is ordered, and a
// label's entry names it among the labels: neither may shift what is drawn when.
TEST_F(SceneDrawingTest, ALabelBetweenTwoSpritesInDepthIsDrawnBetweenThem) {
  CopyFont();
  AddSprite("green", {50, 0, 1});  // out of sight
  // Blue lies behind everything and covers -3 to 3. The white sprite, at depth 0 and in front of
  // the label at 3, covers x from 0 to 3, so it hides the right half of the text only.
  AddSprite("blue", {0, 0, 6}).GetObject().SetLocalScale({6, 6, 1});
  AddLabel("HH", {0, 0, 3}, 2);
  AddSprite("green", {-50, 0, 2});  // out of sight
  AddSprite("white", {1.5f, 0, 0}).GetObject().SetLocalScale({3, 3, 1});
  const FrameImage image = Draw();

  int inkOverBlue = 0;
  for (float x = -1.5f; x < 0; x += 0.1f) {
    // Blue has no red in it, so a strong red here can come only from the letters.
    const Rgba8 p = AtWorld(image, x, 0);
    inkOverBlue += p.r > 150 && p.g < 100 ? 1 : 0;
  }
  EXPECT_GT(inkOverBlue, 0) << "the left letter, over the far sprite";
  for (float x = 0.1f; x < 1.5f; x += 0.1f) EXPECT_EQ(AtWorld(image, x, 0), kWhite) << "the near sprite covers x " << x;
  EXPECT_EQ(AtWorld(image, -2.5f, 2), kBlue);
  // The two green sprites, 50 units to either side, are not counted.
  EXPECT_EQ(canvas.LastFrame().sprites, 2);
  EXPECT_EQ(canvas.LastFrame().labels, 1);
}

TEST_F(SceneDrawingTest, EachLineIsCentredAndTheLinesStackAsABlock) {
  CopyFont();
  AddLabel("H\nHHHH", {0, 0, 0}, 2);
  const FrameImage image = Draw();
  const InkBox all = FindInk(image);
  ASSERT_GT(all.count, 0);
  // Both lines are centred on the object at the origin, so the box round all the ink has its
  // middle at pixel (50, 50).
  EXPECT_NEAR(all.CentreX(), 50, 1.5);
  EXPECT_NEAR(all.CentreY(), 50, 1.5);
  EXPECT_GT(all.Height(), 20) << "two lines";

  // The upper line is one narrow H in the middle: nothing at the block's left edge above the centre.
  for (int y = all.top; y < 50; ++y) EXPECT_EQ(image.At(all.left, y), kBackgroundPixel) << "row " << y;
}

TEST_F(SceneDrawingTest, AMissingFontDrawsNoTextAndIsReportedOnce) {
  // No fonts folder is made here, so the file cannot be found. Unlike a missing picture this is
  // logged as an error, and a second frame must not repeat it.
  AddLabel("Hello", {0, 0, 0}, 2, "fonts/missing.ttf");
  Draw();
  EXPECT_EQ(CountNot(Draw(), kBackgroundPixel), 0);
  EXPECT_EQ(canvas.LastFrame().labels, 0);
  EXPECT_EQ(ErrorsAbout("fonts/missing.ttf"), 1);
}

TEST_F(SceneDrawingTest, AFileThatIsNotAFontDrawsNoTextAndIsReportedOnce) {
  fs::create_directories(AssetFolder() / "fonts");
  // The unnamed stream is closed at the end of this statement, so the text is on disk before the
  // first frame asks for it.
  std::ofstream(AssetFolder() / "fonts/fake.ttf") << "not a font, only some text that is long enough to be read";
  AddLabel("Hello", {0, 0, 0}, 2, "fonts/fake.ttf");
  Draw();
  EXPECT_EQ(CountNot(Draw(), kBackgroundPixel), 0);
  EXPECT_EQ(ErrorsAbout("fonts/fake.ttf"), 1);
}

TEST_F(SceneDrawingTest, TextInABoxWrapsAndShrinksToStayInsideIt) {
  CopyFont();
  // Lines two units high; the box is 6 x 4 units (60 x 40 pixels) round (0, 0).
  TextLabel& label = AddLabel("Hippopotamus swims", {0, 0, 0}, 2);
  // Sixty by forty pixels round (50, 50) are columns 20 to 79 and rows 30 to 69, the limits
  // checked below.
  label.box = {6, 4};
  // Lets the text shrink from 2 units down to 1 if wrapping alone does not make it fit.
  label.minSize = 1;
  const FrameImage image = Draw();
  const InkBox ink = FindInk(image);
  ASSERT_GT(ink.count, 0);
  EXPECT_GE(ink.left, 20);
  EXPECT_LE(ink.right, 79);
  EXPECT_GE(ink.top, 30);
  EXPECT_LE(ink.bottom, 69);
  EXPECT_GT(ink.Height(), 15) << "two lines";

  label.box = {0, 0};  // without its box the text runs past the canvas's edges
  // A width of the full 100 pixels means ink in the first and in the last column: the text is back
  // on one line and cut off by the canvas.
  EXPECT_EQ(FindInk(Draw()).Width(), kCanvasSize);
}

TEST_F(SceneDrawingTest, AFontPathThatIsAFolderDrawsNoTextAndIsReportedOnce) {
  fs::create_directories(AssetFolder() / "fonts/folder.ttf");
  AddLabel("Hello", {0, 0, 0}, 2, "fonts/folder.ttf");
  Draw();
  EXPECT_EQ(CountNot(Draw(), kBackgroundPixel), 0);
  // The reason is part of the expected text, so a folder must be recognised as such and not
  // reported like a missing file.
  EXPECT_EQ(ErrorsAbout("fonts/folder.ttf: not a regular file"), 1);
}

TEST_F(SceneDrawingTest, ADamagedFontDrawsNoTextAndIsReportedOnce) {
  ASSERT_TRUE(fs::exists(KC_ASSETS_DIR "/fonts/Quicksand-Bold.ttf"));
  fs::create_directories(AssetFolder() / "fonts");
  // Made from a real font with only its glyph index broken, unlike the plain text above, so the
  // file still looks like a font from the outside.
  test::WriteBytes((AssetFolder() / "fonts/damaged.ttf").string(),
                   test::WithBrokenGlyphIndex(test::ReadBytes(KC_ASSETS_DIR "/fonts/Quicksand-Bold.ttf")));
  AddLabel("Hello", {0, 0, 0}, 2, "fonts/damaged.ttf");
  Draw();
  EXPECT_EQ(CountNot(Draw(), kBackgroundPixel), 0);
  EXPECT_EQ(canvas.LastFrame().labels, 0);
  EXPECT_EQ(ErrorsAbout("fonts/damaged.ttf"), 1);
}

// A picture with a border stretched unevenly: its corners keep their proportions
// at the scale of the axis stretched more, or as large as fits, and the edges and
// the middle stretch. Pixels are named on the canvas, rows from the top.
struct SlicedCase {
  const char* name;
  Vec3 scale;
  struct Pixel {
    int x, y;
    Rgba8 colour;
  };
  std::vector<Pixel> expected;
  bool middleShows = true;
  friend void PrintTo(const SlicedCase& c, std::ostream* os) { *os << c.name; }
};

class SlicedDrawingTest : public SceneDrawingTest, public ::testing::WithParamInterface<SlicedCase> {};

TEST_P(SlicedDrawingTest, KeepsItsCornersAndStretchesTheRest) {
  // 3 units at 10 pixels a unit; lifted half a pixel so its edges fall on whole pixels.
  SceneObject& object = scene().CreateObject("framed");
  object.SetPosition({0, 0.05f, 0});
  object.SetLocalScale(GetParam().scale);
  object.AddComponent<SpriteView>()->sprite =
      std::make_shared<Sprite>(Sprite{"pictures/framed.png", 30, 30, kPixelsPerUnit, {0.5f, 0.5f}, 10});
  const FrameImage image = Draw();
  for (const auto& [x, y, colour] : GetParam().expected)
    EXPECT_EQ(image.At(x, y), colour) << "at " << x << ", " << y;
  EXPECT_EQ(CountNot(image, kBlue) < image.width * image.height, GetParam().middleShows);
  EXPECT_EQ(canvas.LastFrame().sprites, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Stretches, SlicedDrawingTest,
    ::testing::Values(
        // 60 x 45 pixels over x 20..80, y 27..72: corners of 20 (a plain stretch
        // would make the top ones 15 high), the middle row 5 high.
        SlicedCase{"Wide", {2, 1.5f, 1},
                   {{30, 44, kRed}, {50, 44, kGreen}, {70, 44, kWhite}, {30, 49, kGreen}, {50, 49, kBlue},
                    {30, 62, kRed}, {70, 62, kWhite}, {50, 70, kGreen}}},
        // 30 x 75 over x 35..65, y 12..87: the corners as large as fit side by side
        // (15), so the middle column is gone and the ends are round.
        SlicedCase{"NarrowAndTall", {1, 2.5f, 1},
                   {{40, 24, kRed}, {60, 24, kWhite}, {40, 30, kGreen}, {60, 60, kGreen}, {40, 80, kRed}},
                   false},
        // Mirrored, its right corners come to the left.
        SlicedCase{"WideMirrored", {-2, 1.5f, 1}, {{30, 44, kWhite}, {70, 44, kRed}, {50, 49, kBlue}}},
        // Scaled evenly it is drawn as a plain picture is: 60 x 60 over 20..80, y 17..77.
        SlicedCase{"EvenlyScaled", {2, 2, 1},
                   {{30, 27, kRed}, {50, 27, kGreen}, {70, 27, kWhite}, {50, 47, kBlue}, {30, 67, kRed}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Views go to SDL in runs of one texture in drawing order: as many calls as the
// order changes texture, however many views each run holds, and each view still
// drawn where the order puts it.
struct RunCase {
  const char* name;
  // Adds views (through the test's AddSprite and AddLabel) and gives the calls expected.
  std::function<int(class SceneRunTest&)> build;
};

class SceneRunTest : public SceneDrawingTest, public ::testing::WithParamInterface<RunCase> {
 public:
  using SceneDrawingTest::AddLabel;
  using SceneDrawingTest::AddSprite;
  using SceneDrawingTest::CopyFont;
};

TEST_P(SceneRunTest, EachRunOfOneTextureIsOneCall) {
  const int calls = GetParam().build(*this);
  Draw();
  EXPECT_EQ(canvas.LastFrame().drawCalls, calls);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, SceneRunTest,
    ::testing::Values(
        RunCase{"TwoThousandViewsOfOnePictureAtManyDepths",
                [](SceneRunTest& t) {
                  for (int i = 0; i < 2000; ++i)
                    t.AddSprite("red", {static_cast<float>(i % 9) - 4, static_cast<float>(i % 5) - 2,
                                        static_cast<float>(i % 7)});
                  return 1;
                }},
        RunCase{"ALongRunIsDrawnInCallsOfAtMostItsMostQuads",
                [](SceneRunTest& t) {
                  for (int i = 0; i < 2 * static_cast<int>(QuadBatch::kMostQuads) + 1; ++i)
                    t.AddSprite("red", {static_cast<float>(i % 9) - 4, 0, static_cast<float>(i % 3)});
                  return 3;
                }},
        RunCase{"TwoPicturesEachAtADepthOfItsOwnMadeInTurn",
                [](SceneRunTest& t) {
                  for (int i = 0; i < 1000; ++i) t.AddSprite(i % 2 ? "red" : "blue", {0, 0, i % 2 ? 1.0f : 2.0f});
                  return 2;
                }},
        RunCase{"TwoPicturesAlternatingInDepth",
                [](SceneRunTest& t) {
                  for (int i = 0; i < 6; ++i) t.AddSprite(i % 2 ? "red" : "blue", {0, 0, static_cast<float>(i)});
                  return 6;
                }},
        RunCase{"ANineSliceIsOneRunOfItsPieces",
                [](SceneRunTest& t) {
                  SpriteView& view = t.AddSprite("framed", {0, 0, 0});
                  view.sprite = std::make_shared<Sprite>(Sprite{"pictures/framed.png", 30, 30, kPixelsPerUnit, {0.5f, 0.5f}, 10});
                  view.GetObject().SetLocalScale({2, 1, 1});
                  return 1;
                }},
        RunCase{"ALabelBetweenTwoViewsOfOnePictureParts",
                [](SceneRunTest& t) {
                  t.CopyFont();
                  t.AddSprite("red", {-2, 0, 3});
                  t.AddLabel("Hi", {0, 0, 2}, 1);
                  t.AddSprite("red", {2, 0, 1});
                  return 3;
                }}),
    test::CaseName{});

}  // namespace
}  // namespace kc::sdl
