#include "platform/sdl/sdl_display.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/screen_rect_print.h"

namespace zentrel {
namespace {

constexpr int kPicW = 640, kPicH = 480, kBlock = 8;

// A picture of 8×8 blocks, each a different colour from its neighbours.
uint32_t BlockColour(int bx, int by) {
  return 0xFF000000u | static_cast<uint32_t>((bx * 37 + 20) & 0xFF) << 16 |
         static_cast<uint32_t>((by * 53 + 40) & 0xFF) << 8 | static_cast<uint32_t>(((bx + by) * 29 + 60) & 0xFF);
}

std::vector<uint32_t> BlockPicture() {
  std::vector<uint32_t> p(kPicW * kPicH);
  for (int y = 0; y < kPicH; ++y)
    for (int x = 0; x < kPicW; ++x) p[y * kPicW + x] = BlockColour(x / kBlock, y / kBlock);
  return p;
}

// The dummy video driver and SDL's software renderer: pixels can be read back exactly.
class SdlDisplayTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    ok_ = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  }
  static void TearDownTestSuite() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }

  void SetUp() override {
    ASSERT_TRUE(ok_) << SDL_GetError();
    std::string error;
    ASSERT_TRUE(display_.Create(kPicW, kPicH, error)) << error;
    SDL_ShowWindow(display_.window());
  }

  // Draws the picture into a drawable of w×h and reads back what was drawn.
  std::vector<uint32_t> Draw(int w, int h, int& ow, int& oh) {
    if (w > 0) SDL_SetWindowSize(display_.window(), w, h);
    SDL_PumpEvents();
    EXPECT_TRUE(display_.Compose(picture_.data(), kPicW, kPicH, kPicW));
    SDL_GetRendererOutputSize(display_.renderer(), &ow, &oh);
    std::vector<uint32_t> out(static_cast<size_t>(ow) * oh);
    EXPECT_EQ(SDL_RenderReadPixels(display_.renderer(), nullptr, SDL_PIXELFORMAT_ARGB8888, out.data(), ow * 4), 0)
        << SDL_GetError();
    return out;
  }

  static inline bool ok_ = false;
  std::vector<uint32_t> picture_ = BlockPicture();
  SdlDisplay display_;
};

TEST_F(SdlDisplayTest, PictureFillsTheLayoutSharplyAndNothingElse) {
  struct Case {
    int w, h;
    ScaleMode mode;
  };
  const Case cases[] = {
      {640, 480, ScaleMode::Fill},   {1280, 960, ScaleMode::Fill},    {1366, 768, ScaleMode::Fill},
      {1366, 768, ScaleMode::Integer}, {1920, 1080, ScaleMode::Fill}, {1920, 1080, ScaleMode::Integer},
      {1280, 800, ScaleMode::Fill},  {800, 600, ScaleMode::Fill},     {480, 360, ScaleMode::Fill},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " " << ScaleModeName(c.mode));
    display_.SetPresentation(c.mode, 0);
    int ow = 0, oh = 0;
    const std::vector<uint32_t> out = Draw(c.w, c.h, ow, oh);
    ASSERT_EQ(ow, c.w);
    ASSERT_EQ(oh, c.h);
    const ScreenRect d = display_.layout().dest;
    ASSERT_EQ(d, LayoutPicture(c.w, c.h, kPicW, kPicH, c.mode).dest);
    const bool enlarged = d.w >= kPicW;
    int blackOutside = 0, outside = 0;
    for (int y = 0; y < oh; ++y) {
      int mismatches = 0, edges = 0;
      int lastBlock = -1;
      for (int x = 0; x < ow; ++x) {
        const uint32_t got = out[static_cast<size_t>(y) * ow + x] | 0xFF000000u;
        if (x < d.x || y < d.y || x >= d.x + d.w || y >= d.y + d.h) {
          ++outside;
          blackOutside += got == 0xFF000000u;
          continue;
        }
        // The picture pixel under this pixel's centre, and how far that centre is from the
        // nearest block edge, in screen pixels.
        const double sx = (x - d.x + 0.5) * kPicW / d.w, sy = (y - d.y + 0.5) * kPicH / d.h;
        const int bx = static_cast<int>(sx) / kBlock, by = static_cast<int>(sy) / kBlock;
        const double edgeX = std::min(sx - bx * kBlock, (bx + 1) * kBlock - sx) * d.w / kPicW;
        const double edgeY = std::min(sy - by * kBlock, (by + 1) * kBlock - sy) * d.h / kPicH;
        if (bx != lastBlock) edges += lastBlock >= 0;
        lastBlock = bx;
        const bool exact = got == BlockColour(bx, by);
        if (!exact) ++mismatches;
        // Away from the block edges every pixel has the block's own colour.
        if (enlarged && edgeX >= 1.5 && edgeY >= 1.5) {
          ASSERT_TRUE(exact) << "at " << x << "," << y << std::hex << " " << got;
        }
      }
      if (!enlarged) continue;
      if (!display_.layout().linear) {
        ASSERT_EQ(mismatches, 0) << "row " << y;  // whole factors: nearest sampling only
      } else {
        const double sy = (y - d.y + 0.5) * kPicH / d.h;
        const double edgeY = std::min(sy - static_cast<int>(sy) / kBlock * kBlock,
                                      (static_cast<int>(sy) / kBlock + 1) * kBlock - sy) * d.h / kPicH;
        // Sharp: a row clear of horizontal edges blends at most one pixel per vertical edge.
        if (edgeY >= 1.5) {
          ASSERT_LE(mismatches, edges) << "row " << y;
        }
      }
    }
    EXPECT_EQ(blackOutside, outside);
  }
}

TEST_F(SdlDisplayTest, FollowsTheDrawableThroughFullScreenAndBack) {
  int ow = 0, oh = 0;
  Draw(0, 0, ow, oh);
  EXPECT_EQ(display_.layout().dest, (ScreenRect{0, 0, 640, 480}));
  display_.ToggleFullscreen();
  ASSERT_TRUE(display_.IsFullscreen());
  SDL_DisplayMode mode;
  ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &mode), 0);
  Draw(0, 0, ow, oh);
  EXPECT_EQ(ow, mode.w);
  EXPECT_EQ(oh, mode.h);
  EXPECT_EQ(display_.layout().dest, LayoutPicture(mode.w, mode.h, kPicW, kPicH, ScaleMode::Fill).dest);
  display_.ToggleFullscreen();
  EXPECT_FALSE(display_.IsFullscreen());
  Draw(0, 0, ow, oh);
  EXPECT_EQ(ow, 640);
  EXPECT_EQ(oh, 480);
  EXPECT_EQ(display_.layout().dest, (ScreenRect{0, 0, 640, 480}));
  // The place to store is the windowed one throughout.
  EXPECT_EQ(display_.normalPlace().w, 640);
}

TEST_F(SdlDisplayTest, ClicksMapThroughTheScaling) {
  int ow = 0, oh = 0;
  Draw(1366, 768, ow, oh);
  int px = -1, py = -1;
  ASSERT_TRUE(display_.ToPicture(683, 384, px, py));
  EXPECT_EQ(px, 320);
  EXPECT_EQ(py, 240);
  EXPECT_FALSE(display_.ToPicture(100, 384, px, py));  // on the black border
  // F9's mode switch changes where the picture is.
  display_.ToggleScaleMode();
  EXPECT_EQ(display_.scaleMode(), ScaleMode::Integer);
  Draw(0, 0, ow, oh);
  ASSERT_TRUE(display_.ToPicture(363, 144, px, py));
  EXPECT_EQ(px, 0);
  EXPECT_EQ(py, 0);
}

TEST_F(SdlDisplayTest, NoVSyncOnTheSoftwareRenderer) {
  // The software renderer's present never waits for the screen: the timer must pace.
  display_.SetPresentation(ScaleMode::Fill, 1);
  EXPECT_FALSE(display_.PacesFrames(60));
}

}  // namespace
}  // namespace zentrel
