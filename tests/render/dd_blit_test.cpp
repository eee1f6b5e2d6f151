// The blit, clip, mirror, transparency and batch rules of the software renderer,
// checked pixel by pixel on small surfaces.
#include <gtest/gtest.h>

#include "platform/null/virtual_clock.h"
#include "render/dd.h"
#include "render/fade.h"

namespace zentrel {
namespace {

constexpr uint32_t kKey = 0xFFFF00FFu;  // the transparent colour (magenta), as drawn on the back buffer

class DDBltTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(DDInit(1, 64, 32, 32, 0, 1, 1, 60, 0, nullptr, nullptr, 0));
    DDSetTransmit(255, 0, 255);
    Clear(0xFF000000u);
  }
  void TearDown() override { DDEnd(); }

  static void Clear(uint32_t c) { std::fill(g_BackBuffer.lpDT->texels.begin(), g_BackBuffer.lpDT->texels.end(), c); }
  static uint32_t Px(const DDSURFACEDATA& sd, int x, int y) { return sd.Row(y)[x]; }

  // A source whose texel (x, y) is 0xFF000000 | x << 8 | y: every pixel tells where it came from.
  static DDSURFACEDATA Numbered(int w, int h) {
    DDSURFACEDATA sd;
    AllocatePicture(sd, w, h, 0, true);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) sd.Row(y)[x] = 0xFF000000u | static_cast<uint32_t>(x) << 8 | static_cast<uint32_t>(y);
    return sd;
  }
  static uint32_t From(int x, int y) { return 0xFF000000u | static_cast<uint32_t>(x) << 8 | static_cast<uint32_t>(y); }

  VirtualClock clock_;
};

TEST_F(DDBltTest, UnscaledClipRules) {
  DDSURFACEDATA src = Numbered(16, 8);
  // A negative destination x moves the source start right by the same amount.
  DDBlt(&g_BackBuffer, -3, 0, 8, 4, &src, 2, 1, 0);
  EXPECT_EQ(Px(g_BackBuffer, 0, 0), From(5, 1));
  EXPECT_EQ(Px(g_BackBuffer, 4, 3), From(9, 4));
  EXPECT_EQ(Px(g_BackBuffer, 5, 0), 0xFF000000u);  // 8 - 3 columns drawn

  // A negative source x is raised to 0 without moving the destination: the left part is lost.
  Clear(0xFF000000u);
  DDBlt(&g_BackBuffer, 10, 10, 8, 2, &src, -3, 0, 0);
  EXPECT_EQ(Px(g_BackBuffer, 10, 10), From(0, 0));
  EXPECT_EQ(Px(g_BackBuffer, 14, 10), From(4, 0));
  EXPECT_EQ(Px(g_BackBuffer, 15, 10), 0xFF000000u);

  // The source is cut at its own size, the destination at the right and bottom edges.
  Clear(0xFF000000u);
  DDBlt(&g_BackBuffer, 60, 30, 16, 8, &src, 12, 0, 0);
  EXPECT_EQ(Px(g_BackBuffer, 60, 30), From(12, 0));
  EXPECT_EQ(Px(g_BackBuffer, 63, 31), From(15, 1));

  // Zero sizes draw nothing.
  Clear(0xFF000000u);
  DDBlt(&g_BackBuffer, 0, 0, 0, 4, &src, 0, 0, 0);
  DDBltStretch(&g_BackBuffer, 0, 0, 4, 4, &src, 0, 0, 0, 4, 0);
  EXPECT_EQ(Px(g_BackBuffer, 0, 0), 0xFF000000u);
}

TEST_F(DDBltTest, TransparencyOnTheBackBufferAndOnTextures) {
  DDSURFACEDATA src = Numbered(4, 1);
  src.Row(0)[1] = 0;  // a transparent texel
  Clear(0xFF112233u);
  DDBlt(&g_BackBuffer, 0, 0, 4, 1, &src, 0, 0, 1);
  EXPECT_EQ(Px(g_BackBuffer, 1, 0), 0xFF112233u);  // keyed: the background shows
  EXPECT_EQ(Px(g_BackBuffer, 0, 0), From(0, 0));

  // An opaque copy of a transparent source leaves the transparent colour, not the background.
  DDBlt(&g_BackBuffer, 0, 1, 4, 1, &src, 0, 0, 0);
  EXPECT_EQ(Px(g_BackBuffer, 1, 1), kKey);

  // Onto a texture the same copy leaves a fully transparent texel.
  DDSURFACEDATA work;
  AllocatePicture(work, 4, 1, 0xFF445566u, true);
  DDBlt(&work, 0, 0, 4, 1, &src, 0, 0, 0);
  EXPECT_EQ(Px(work, 1, 0), 0u);
  EXPECT_EQ(Px(work, 2, 0), From(2, 0));
}

TEST_F(DDBltTest, DiffuseAndBlending) {
  DDSURFACEDATA src;
  AllocatePicture(src, 1, 1, 0x80FF0000u, false);  // half-transparent red
  Clear(0xFF0000FFu);
  DDBlt(&g_BackBuffer, 0, 0, 1, 1, &src, 0, 0, 1);
  const uint32_t p = Px(g_BackBuffer, 0, 0);
  EXPECT_NEAR(static_cast<int>((p >> 16) & 0xFF), 128, 2);
  EXPECT_NEAR(static_cast<int>(p & 0xFF), 127, 2);
  EXPECT_EQ(p >> 24, 0xFFu);

  // Modulate with a diffuse colour halves green of a white texel.
  DDSURFACEDATA white;
  AllocatePicture(white, 1, 1, 0xFFFFFFFFu, false);
  DDDRAWPARAMS params{0xFF80FF00u, DDOP_MODULATE};
  DDBltEx(&g_BackBuffer, 1, 0, 1, 1, &white, 0, 0, 1, &params);
  EXPECT_EQ(Px(g_BackBuffer, 1, 0), 0xFF80FF00u);
  EXPECT_EQ(lpDTCon->diffuse, 0xFFFFFFFFu);  // the draw state is reset afterwards
}

TEST_F(DDBltTest, StretchAndMirror) {
  DDSURFACEDATA src = Numbered(4, 2);
  DDBltStretch(&g_BackBuffer, 0, 0, 8, 2, &src, 0, 0, 4, 2, 0);  // doubled horizontally
  EXPECT_EQ(Px(g_BackBuffer, 0, 0), From(0, 0));
  EXPECT_EQ(Px(g_BackBuffer, 1, 0), From(0, 0));
  EXPECT_EQ(Px(g_BackBuffer, 2, 0), From(1, 0));
  EXPECT_EQ(Px(g_BackBuffer, 7, 1), From(3, 1));

  // A negative source width draws the rectangle mirrored.
  DDBltStretch(&g_BackBuffer, 0, 4, 4, 1, &src, 4, 0, -4, 1, 0);
  EXPECT_EQ(Px(g_BackBuffer, 0, 4), From(3, 0));
  EXPECT_EQ(Px(g_BackBuffer, 3, 4), From(0, 0));
}

TEST_F(DDBltTest, MirroredAliasFlipsEachCellInPlace) {
  DDSURFACEDATA sheet = Numbered(64, 1);  // two cells of 32
  DDSURFACEDATA alias;
  alias.lpAliasOf = &sheet;
  alias.mirrorCellWidth = 32;
  // A whole cell: cell 1 (x 32..63) drawn flipped.
  DDBlt(&g_BackBuffer, 0, 0, 32, 1, &alias, 32, 0, 0);
  EXPECT_EQ(Px(g_BackBuffer, 0, 0), From(63, 0));
  EXPECT_EQ(Px(g_BackBuffer, 31, 0), From(32, 0));
  // A part of a cell: x 4..11 of cell 0 is the mirror image's x 4..11, i.e. texels 27..20.
  DDBlt(&g_BackBuffer, 0, 1, 8, 1, &alias, 4, 0, 0);
  EXPECT_EQ(Px(g_BackBuffer, 0, 1), From(27, 0));
  EXPECT_EQ(Px(g_BackBuffer, 7, 1), From(20, 0));
}

TEST_F(DDBltTest, BatchDrawsInKeyOrder) {
  DDSURFACEDATA a, b;
  AllocatePicture(a, 1, 1, 0xFFAA0000u, false);
  AllocatePicture(b, 1, 1, 0xFF00BB00u, false);
  // With grouping on, the second blit from a joins the first one's key and is drawn before b.
  DDBeginBatch(1);
  DDBltStretch(&g_BackBuffer, 0, 0, 2, 1, &a, 0, 0, 1, 1, 1);
  DDBltStretch(&g_BackBuffer, 0, 0, 2, 1, &b, 0, 0, 1, 1, 1);
  DDBltStretch(&g_BackBuffer, 1, 0, 1, 1, &a, 0, 0, 1, 1, 1);
  EXPECT_EQ(Px(g_BackBuffer, 0, 0), 0xFF000000u);  // nothing drawn before the batch ends
  DDEndBatch();
  EXPECT_EQ(Px(g_BackBuffer, 0, 0), 0xFF00BB00u);
  EXPECT_EQ(Px(g_BackBuffer, 1, 0), 0xFF00BB00u);  // b covers the grouped a

  // With grouping off the order of the calls holds.
  Clear(0xFF000000u);
  DDBeginBatch(0);
  DDBltStretch(&g_BackBuffer, 0, 0, 2, 1, &a, 0, 0, 1, 1, 1);
  DDBltStretch(&g_BackBuffer, 0, 0, 2, 1, &b, 0, 0, 1, 1, 1);
  DDBltStretch(&g_BackBuffer, 1, 0, 1, 1, &a, 0, 0, 1, 1, 1);
  DDEndBatch();
  EXPECT_EQ(Px(g_BackBuffer, 1, 0), 0xFFAA0000u);

  // A late source is drawn after all others, even when queued first.
  Clear(0xFF000000u);
  DDBeginBatch(1);
  DDBatchLate(&a, 0, 0, 0);
  DDBltStretch(&g_BackBuffer, 0, 0, 2, 1, &a, 0, 0, 1, 1, 1);
  DDBltStretch(&g_BackBuffer, 0, 0, 2, 1, &b, 0, 0, 1, 1, 1);
  DDEndBatch();
  EXPECT_EQ(Px(g_BackBuffer, 0, 0), 0xFFAA0000u);
}

TEST_F(DDBltTest, VirtualBackBufferKeepsTheFrameWhenSwitchedOff) {
  DDSetVirBackBuffer(1);
  DDFillRectRGB(&g_BackBuffer, 0, 0, 4, 4, 0xFF123456u);
  EXPECT_EQ(Px(g_BackBuffer, 0, 0), 0xFF000000u);  // drawn into the virtual back buffer
  EXPECT_EQ(Px(g_VirBackBuffer, 0, 0), 0xFF123456u);
  DDSetVirBackBuffer(0);
  EXPECT_EQ(Px(g_BackBuffer, 0, 0), 0xFF123456u);
}

TEST_F(DDBltTest, FadesAtTheirFirstAndLastStep) {
  PaletteFade fade;
  Clear(0xFFC8C8C8u);
  EXPECT_FALSE(fade.StepIn(&g_BackBuffer, 10));  // first step: 1/10 of the picture
  EXPECT_EQ(Px(g_BackBuffer, 0, 0) & 0xFF, 0xC8u * 25 / 256);
  for (int i = 2; i < 10; ++i) {
    Clear(0xFFC8C8C8u);
    EXPECT_FALSE(fade.StepIn(&g_BackBuffer, 10));
  }
  Clear(0xFFC8C8C8u);
  EXPECT_TRUE(fade.StepIn(&g_BackBuffer, 10));  // last step: the full picture, and done
  EXPECT_EQ(Px(g_BackBuffer, 0, 0), 0xFFC8C8C8u);

  for (int i = 1; i < 10; ++i) {
    Clear(0xFFC8C8C8u);
    EXPECT_FALSE(fade.StepOut(&g_BackBuffer, 10));
  }
  Clear(0xFFC8C8C8u);
  EXPECT_TRUE(fade.StepOut(&g_BackBuffer, 10));  // last step: black
  EXPECT_EQ(Px(g_BackBuffer, 0, 0), 0xFF000000u);
}

}  // namespace
}  // namespace zentrel
