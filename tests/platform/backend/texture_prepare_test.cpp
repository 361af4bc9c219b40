// Pictures decoded into textures ahead of their first draw: a prepared picture is
// drawn from what was decoded then (even once its file has gone), preparing it
// again decodes nothing, and one that could not be prepared is reported by its
// first draw, once.
#include "platform/backend/sdl/texture_cache.h"

#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <filesystem>
#include <vector>

#include "platform/assets/assets.h"
#include "platform/backend/sdl/sdl_handles.h"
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

 private:
  SurfacePtr surface_;
  RendererPtr renderer_;
};

TEST_F(TexturePrepareTest, APreparedPictureIsDrawnFromWhatWasDecodedThen) {
  WritePicture("card", 4);
  cache_->Prepare(FullPath("card"));
  fs::remove(FullPath("card"));

  SDL_Texture* texture = Draw("card");
  ASSERT_NE(texture, nullptr) << "the first draw read the file again";
  EXPECT_EQ(WidthOf(texture), 4);
  EXPECT_EQ(Warnings(), 0u);
}

TEST_F(TexturePrepareTest, PreparingAgainOrAfterTheFirstDrawDecodesNothing) {
  WritePicture("card", 4);
  cache_->Prepare(FullPath("card"));
  WritePicture("card", 8);  // a second decode would show this width
  cache_->Prepare(FullPath("card"));
  SDL_Texture* drawn = Draw("card");
  cache_->Prepare(FullPath("card"));

  ASSERT_NE(drawn, nullptr);
  EXPECT_EQ(WidthOf(drawn), 4);
  EXPECT_EQ(Draw("card"), drawn) << "the drawn texture was replaced";
}

TEST_F(TexturePrepareTest, APictureThatCannotBePreparedIsReportedByItsFirstDrawOnce) {
  cache_->Prepare(FullPath("late"));
  EXPECT_EQ(Warnings(), 0u) << "preparing says nothing";
  WritePicture("late", 4);  // arrived after the preparation: the draw decodes it

  EXPECT_NE(Draw("late"), nullptr);
  EXPECT_EQ(Warnings(), 0u);

  cache_->Prepare(FullPath("missing"));
  EXPECT_EQ(Draw("missing"), nullptr);
  EXPECT_EQ(Draw("missing"), nullptr);
  EXPECT_EQ(Warnings(), 1u);
}

}  // namespace
}  // namespace kc::sdl
