// Pictures decoded into textures ahead of their first draw: a prepared picture is
// drawn from what was decoded then (even once its file has gone), preparing it
// again decodes nothing, and one that could not be prepared is reported by its
// first draw, once. A sprite in the scene but not yet seen (no size yet, outside
// the view) is decoded ahead in the frames before it shows.
#include "platform/backend/sdl/texture_cache.h"

#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <filesystem>
#include <vector>

#include "platform/assets/assets.h"
#include "platform/backend/sdl/scene_renderer.h"
#include "platform/backend/sdl/sdl_handles.h"
#include "platform/render/camera.h"
#include "platform/render/sprite_view.h"
#include "support/engine_fixture.h"

namespace kc::sdl {
namespace {

namespace fs = std::filesystem;

// Made before the engine, which takes it as its asset folder.
struct PictureFolder {
  test::TempDir folder_;
};

class TexturePrepareTest : private PictureFolder, public test::EngineTest {
 protected:
  TexturePrepareTest() : EngineTest(folder_.Path().string()) {
    fs::create_directories(folder_.Path() / "pictures");
    surface_.reset(SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_RGBA32));
    renderer_.reset(SDL_CreateSoftwareRenderer(surface_.get()));
    cache_ = std::make_unique<TextureCache>(renderer_.get());
  }

  // A solid picture of `width` x 2 pixels at pictures/<name>.png.
  void WritePicture(const std::string& name, int width) const {
    const std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * 2, 0xff0000ffu);
    stbi_write_png(FullPath(name).c_str(), width, 2, 4, pixels.data(), width * 4);
  }
  std::string FullPath(const std::string& name) const {
    return (folder_.Path() / "pictures" / (name + ".png")).string();
  }
  SDL_Texture* Draw(const std::string& name) {
    return cache_->Get(std::make_shared<Sprite>(Sprite{"pictures/" + name + ".png", 4, 2}), engine().GetAssets(),
                       engine().GetLog());
  }
  static int WidthOf(SDL_Texture* texture) {
    int w = 0, h = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
    return w;
  }
  std::size_t Warnings() const {
    std::size_t n = 0;
    for (const auto& line : logs) n += line.level == LogLevel::Warning;
    return n;
  }

  std::unique_ptr<TextureCache> cache_;

 protected:
  SurfacePtr surface_;
  RendererPtr renderer_;
};

class DecodeAheadTest : public TexturePrepareTest {
 protected:
  DecodeAheadTest() : drawing_(renderer_.get()) {
    engine().GetScreen().Resize(16, 16);
    SceneObject& eye = scene().CreateObject("Main Camera");
    eye.SetPosition({0, 0, -10});
    eye.AddComponent<Camera>()->orthographicSize = 8;
    engine().SetRenderer(&drawing_);
  }
  ~DecodeAheadTest() override { engine().SetRenderer(nullptr); }

  // A view of pictures/<name>.png at the origin, at `scale`.
  SceneObject& AddView(const std::string& name, float scale) {
    SceneObject& object = scene().CreateObject(name);
    object.SetLocalScale({scale, scale, 1});
    object.AddComponent<SpriteView>()->SetSprite(std::make_shared<Sprite>(Sprite{"pictures/" + name + ".png", 4, 2, 1}));
    return object;
  }

  SceneRenderer drawing_;
};

TEST_F(DecodeAheadTest, ASpriteNotYetSeenIsDecodedBeforeItShows) {
  WritePicture("cover", 4);
  SceneObject& cover = AddView("cover", 0);  // grows in from nothing, as a board's tiles do
  Step();
  fs::remove(FullPath("cover"));  // only what was decoded ahead can be drawn now
  cover.SetLocalScale({1, 1, 1});
  Step();

  EXPECT_EQ(drawing_.LastFrame().sprites, 1);
  EXPECT_EQ(Warnings(), 0u);
}

TEST_F(DecodeAheadTest, AMissingPictureIsReportedInTheFrameItsSpriteEntersOnce) {
  SceneObject& lost = AddView("lost", 0);
  SceneObject& away = AddView("away", 1);
  away.SetPosition({100, 0, 0});  // far outside the view
  Step();
  EXPECT_EQ(Warnings(), 2u) << "both, though neither shows yet";

  lost.SetLocalScale({1, 1, 1});
  away.SetPosition({0, 0, 0});
  Step(3);
  EXPECT_EQ(drawing_.LastFrame().sprites, 0);
  EXPECT_EQ(Warnings(), 2u);
}

// Views out of sight often share a picture, and one may be handed another while
// it waits: every picture among them is decoded ahead, whatever the order they
// are met in.
TEST_F(DecodeAheadTest, EveryPictureOfViewsOutOfSightIsDecodedAheadHoweverTheyShareThem) {
  for (const char* name : {"bee", "cat", "dog"}) WritePicture(name, 4);
  std::vector<SceneObject*> views;
  for (const char* name : {"bee", "bee", "cat", "bee"}) views.push_back(&AddView(name, 0));
  auto dog = std::make_shared<Sprite>(Sprite{"pictures/dog.png", 4, 2, 1});
  Step(3);
  views[1]->GetComponent<SpriteView>()->SetSprite(dog);  // between two views of the bee
  Step(3);
  for (const char* name : {"bee", "cat", "dog"}) fs::remove(FullPath(name));

  for (SceneObject* view : views) view->SetLocalScale({1, 1, 1});
  Step();
  EXPECT_EQ(drawing_.LastFrame().sprites, 4);
  EXPECT_EQ(Warnings(), 0u);
}

}  // namespace
}  // namespace kc::sdl
