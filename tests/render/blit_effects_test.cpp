// The effect blitters checked pixel by pixel on small surfaces: where each composite effect
// puts the picture's parts, and the arithmetic of the pixel effects.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/log.h"
#include "render/blit_effects.h"
#include "render/dd.h"

namespace zentrel {
namespace {

constexpr uint32_t kBlack = 0xFF000000u;

class BlitEffectsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(DDInit(1, 96, 64, 32, 0, 1, 1, 60, 0, nullptr, nullptr, 0));
    DDSetTransmit(255, 0, 255);
    Clear();
  }
  void TearDown() override { DDEnd(); }

  static void Clear() { std::fill(g_BackBuffer.lpDT->texels.begin(), g_BackBuffer.lpDT->texels.end(), kBlack); }
  static uint32_t Px(int x, int y) { return g_BackBuffer.Row(y)[x]; }
  // Texel (x, y) = 0xFF400000 | x << 8 | y: every pixel tells where it came from.
  static DDSURFACEDATA Numbered(int w, int h) {
    DDSURFACEDATA sd;
    AllocatePicture(sd, w, h, 0, true);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) sd.Row(y)[x] = From(x, y);
    return sd;
  }
  static uint32_t From(int x, int y) { return kBlack | 0x00400000u | static_cast<uint32_t>(x) << 8 | static_cast<uint32_t>(y); }
  static int Drawn() {
    int n = 0;
    for (uint32_t c : g_BackBuffer.lpDT->texels) n += c != kBlack;
    return n;
  }
};

TEST_F(BlitEffectsTest, CompositeEffectsPlaceTheirParts) {
  DDSURFACEDATA src = Numbered(50, 20);
  // Burst: the four quarters move outward by the distance.
  DDBltBurst(&g_BackBuffer, 20, 20, 8, 8, &src, 0, 0, 3, 1);
  EXPECT_EQ(Px(17, 17), From(0, 0));
  EXPECT_EQ(Px(27, 17), From(4, 0));
  EXPECT_EQ(Px(17, 27), From(0, 4));
  EXPECT_EQ(Px(30, 30), From(7, 7));
  EXPECT_EQ(Drawn(), 64);

  // Split in columns, 50 wide in strips of 16: three strips (48 columns), odd ones up.
  Clear();
  DDBltSplit(&g_BackBuffer, 0, 10, 50, 20, 16, 2, &src, 0, 0, 1, 1);
  EXPECT_EQ(Px(0, 12), From(0, 0));    // strip 0 down by 2
  EXPECT_EQ(Px(16, 8), From(16, 0));   // strip 1 up by 2
  EXPECT_EQ(Px(47, 12), From(47, 0));
  EXPECT_EQ(Px(48, 12), kBlack);       // the last two columns are not drawn
  EXPECT_EQ(Drawn(), 48 * 20);
  // Rows: odd rows left, even rows right.
  Clear();
  DDBltSplit(&g_BackBuffer, 10, 0, 20, 20, 10, 3, &src, 0, 0, 1, 0);
  EXPECT_EQ(Px(13, 0), From(0, 0));
  EXPECT_EQ(Px(7, 10), From(0, 10));

  // A wave without amplitude is a plain blit.
  Clear();
  DDBltWave(&g_BackBuffer, 5, 5, 50, 20, 3, 0.0, 0, 1, &src, 0, 0, 1, 1);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 50; ++x) ASSERT_EQ(Px(5 + x, 5 + y), From(x, y));
  // With an amplitude each column is moved by trunc(A sin(k (p + sum))), the sum growing first.
  Clear();
  DDBltWave(&g_BackBuffer, 0, 20, 50, 20, 1, 10.0, 0, 1, &src, 0, 0, 1, 1);
  const int shift0 = static_cast<int>(std::trunc(10 * std::sin(3.14159265358979 / 180 * (360.0 / 50))));
  EXPECT_EQ(Px(0, 20 + shift0), From(0, 0));

  // Turning into depth: step 0 is the front at full width, step u − 1 the narrowest.
  DDSURFACEDATA back = Numbered(8, 8);
  for (uint32_t& t : back.lpDT->texels) t |= 0x00FF0000u;
  Clear();
  DDBltRotateDepth(&g_BackBuffer, 0, 0, 8, 8, &src, 0, 0, &back, 0, 0, 8, 8, 1, 0, 0);
  EXPECT_EQ(Px(0, 0), From(0, 0));
  Clear();
  DDBltRotateDepth(&g_BackBuffer, 0, 0, 8, 8, &src, 0, 0, &back, 0, 0, 8, 8, 1, 4, 0);  // (4 + 4) / 8 odd: back
  EXPECT_EQ(Px(4, 0) & 0x00FF0000u, 0x00FF0000u);
  Clear();
  DDBltRotateDepth(&g_BackBuffer, 0, 0, 8, 8, &src, 0, 0, &back, 0, 0, 8, 8, 1, 3, 0);  // v = 3: 2 columns
  EXPECT_EQ(Drawn(), 2 * 8);
}

TEST_F(BlitEffectsTest, CircleCutsTheSourceToADisc) {
  DDSURFACEDATA src = Numbered(32, 32);
  DDBltCircle(&g_BackBuffer, 40, 30, 32, 16, 8, 1, &src, 0, 0, 1);
  EXPECT_EQ(Px(40, 30), From(16, 16));  // the centre of the picture on the centre
  EXPECT_EQ(Px(40, 22), kBlack);        // row −8 has half width ⌈√0⌉ = 0
  EXPECT_EQ(Px(40, 23), From(16, 9));   // row −7: half width ⌈√15⌉ = 4
  EXPECT_EQ(Px(36, 23), From(12, 9));
  EXPECT_EQ(Px(35, 23), kBlack);
  EXPECT_EQ(Px(33, 30), From(9, 16));   // 7 left of the centre on the middle row
  EXPECT_EQ(Px(31, 30), kBlack);        // beyond the radius
  EXPECT_EQ(Px(40, 38), kBlack);        // row +8 is outside b − 1
  // Nothing for radius or coarseness 0.
  Clear();
  DDBltCircle(&g_BackBuffer, 40, 30, 32, 16, 0, 1, &src, 0, 0, 1);
  DDBltCircle(&g_BackBuffer, 40, 30, 32, 16, 8, 0, &src, 0, 0, 1);
  EXPECT_EQ(Drawn(), 0);
}

TEST_F(BlitEffectsTest, RotationTurnsAboutThePivot) {
  DDSURFACEDATA src = Numbered(16, 16);
  DDBltRotate(&g_BackBuffer, 40, 30, 16, 16, 8, 8, 0.0, &src, 0, 0, 1);
  EXPECT_EQ(Px(40, 30), From(8, 8));
  EXPECT_EQ(Px(32, 22), From(0, 0));
  Clear();
  DDBltRotate(&g_BackBuffer, 40, 30, 16, 16, 8, 8, 90.0, &src, 0, 0, 1);
  // A quarter turn: the picture's top row now runs down one side.
  EXPECT_EQ(Px(40, 30), From(8, 8));
  EXPECT_EQ(Drawn(), 256);
  EXPECT_EQ(Px(33, 22), From(0, 15));
  EXPECT_EQ(Px(48, 37), From(15, 0));
}

TEST_F(BlitEffectsTest, PixelEffectsArithmetic) {
  DDSURFACEDATA src = Numbered(32, 32);
  // Lens of depth 0: the disc is the source unchanged; a small depth magnifies the middle.
  DDBltLens(&g_BackBuffer, 40, 30, 0, 10, &src, 16, 16, 1, nullptr);
  EXPECT_EQ(Px(40, 30), From(16, 16));
  EXPECT_EQ(Px(45, 33), From(21, 19));
  EXPECT_EQ(Px(51, 30), kBlack);
  Clear();
  DDBltLens(&g_BackBuffer, 40, 30, 4, 10, &src, 16, 16, 1, nullptr);
  EXPECT_EQ(Px(43, 30), From(17, 16));  // 3 from the centre reads about 1.2 from it
  EXPECT_EQ(Px(50, 30), From(26, 16));  // the rim reads its own place

  // Mosaic of block size 1 copies; of 4 fills each block with its top-left texel.
  Clear();
  DDBltMosaic(&g_BackBuffer, 0, 0, 32, 32, 1, &src, 0, 0, 1, nullptr);
  EXPECT_EQ(Px(13, 7), From(13, 7));
  Clear();
  DDBltMosaic(&g_BackBuffer, 0, 0, 10, 10, 4, &src, 0, 0, 1, nullptr);
  EXPECT_EQ(Px(7, 6), From(4, 4));
  EXPECT_EQ(Px(9, 9), From(8, 8));  // the edge blocks are cut short
  EXPECT_EQ(Px(10, 9), kBlack);

  // Colour change toward palette colour 5 (pure red): degree 1 is the half-way mix, degree 4
  // keeps one sixteenth of the picture.
  PALETTEENTRY_ pal[256];
  pal[5] = PALETTEENTRY_{255, 0, 0, 0};
  DDSURFACEDATA grey;
  AllocatePicture(grey, 2, 1, 0xFF808080u, true);
  Clear();
  DDBltColorChange(&g_BackBuffer, 0, 0, 2, 1, &grey, 0, 0, 1, pal, 5, 1, nullptr);
  EXPECT_EQ(Px(0, 0), 0xFFBF4040u);
  DDBltColorChange(&g_BackBuffer, 0, 0, 2, 1, &grey, 0, 0, 1, pal, 5, 4, nullptr);
  EXPECT_EQ(Px(0, 0), 0xFF000000u | ((128 * 16 + 255 * 239) / 255) << 16 | (128 * 16 / 255) << 8 | (128 * 16 / 255));

  // The add tint of the draw parameters comes before the effect's own arithmetic.
  const DDDRAWPARAMS add{0xFF102030u, DDOP_ADD};
  DDBltMosaic(&g_BackBuffer, 0, 0, 1, 1, 1, &grey, 0, 0, 1, &add);
  EXPECT_EQ(Px(0, 0), 0xFF90A0B0u);
}

TEST_F(BlitEffectsTest, BlurAveragesItsWindowOfVisiblePixels) {
  DDSURFACEDATA src;
  AllocatePicture(src, 4, 4, 0, true);
  src.Row(1)[1] = 0xFF000000u | 40;  // blue 40
  src.Row(1)[2] = 0xFF000000u | 80;
  src.Row(2)[1] = 0xFF000000u | 120;
  src.Row(2)[2] = 0xFF000000u | 200;
  DDBltBlur(&g_BackBuffer, 0, 0, 4, 4, 1, 1, &src, 0, 0, 1, nullptr);
  // Radius 1: the pixel, its left, upper and upper-left neighbours, transparent ones left out.
  EXPECT_EQ(Px(1, 1), 0xFF000000u | 40);
  EXPECT_EQ(Px(2, 1), 0xFF000000u | 60);
  EXPECT_EQ(Px(1, 2), 0xFF000000u | 80);
  EXPECT_EQ(Px(2, 2), 0xFF000000u | 110);
  EXPECT_EQ(Px(0, 0), kBlack);  // its own pixel is transparent: left untouched
}

TEST_F(BlitEffectsTest, ZoomSamplesLikeTheStretchedBlit) {
  DDSURFACEDATA src = Numbered(20, 12);
  src.Row(3)[4] = 0;  // a transparent texel
  struct Case {
    int x, y, w, h, sx, sy, sw, sh, nTransmit;
  } cases[] = {
      {0, 0, 40, 24, 0, 0, 20, 12, 1},     // twice the size
      {-7, 5, 61, 37, 2, 1, 17, 10, 1},    // an odd scale, cut at the left
      {10, 10, 13, 7, 0, 0, 20, 12, 0},    // smaller, opaque
      {50, 40, 90, 90, 0, 0, 20, 12, 1},   // past the right and bottom edges
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.w);
    Clear();
    DDBltStretch(&g_BackBuffer, c.x, c.y, c.w, c.h, &src, c.sx, c.sy, c.sw, c.sh, c.nTransmit);
    const std::vector<uint32_t> stretched = g_BackBuffer.lpDT->texels;
    Clear();
    DDBltZoom(&g_BackBuffer, c.x, c.y, c.w, c.h, &src, c.sx, c.sy, c.sw, c.sh, c.nTransmit);
    EXPECT_EQ(g_BackBuffer.lpDT->texels, stretched);
  }
}

TEST_F(BlitEffectsTest, HalfTintCirclesAndRefusals) {
  DDSURFACEDATA white;
  AllocatePicture(white, 4, 4, 0xFFFFFFFFu, true);
  DDBltHalf(&g_BackBuffer, 0, 0, 4, 4, &white, 0, 0, 1, nullptr, 128);
  EXPECT_NEAR(static_cast<int>(Px(0, 0) & 0xFF), 127, 1);  // 127/255 of the source over black
  // The whole picture multiplied by a colour and faded.
  Clear();
  DDChangeColor(&g_BackBuffer, 10, 10, 8, 8, &white, 0, 0, 255, 0);
  EXPECT_EQ(Px(12, 12), 0xFF00FF00u);
  // A circle outline: the four extreme points are set, the centre is not.
  Clear();
  const PALETTEENTRY_ keep = g_CommonPalette[255];
  g_CommonPalette[255] = PALETTEENTRY_{255, 255, 255, 0};
  DDCircle(&g_BackBuffer, 30, 30, 10, 255);
  g_CommonPalette[255] = keep;
  EXPECT_NE(Px(40, 30), kBlack);
  EXPECT_NE(Px(30, 20), kBlack);
  EXPECT_NE(Px(20, 30), kBlack);
  EXPECT_EQ(Px(30, 30), kBlack);
  // Render targets: every picture can be drawn into; a surface without one cannot.
  EXPECT_TRUE(DDSetRenderTarget(&g_BackBuffer));
  DDSURFACEDATA empty;
  EXPECT_FALSE(DDSetRenderTarget(&empty));
}

}  // namespace
}  // namespace zentrel
