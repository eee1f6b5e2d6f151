// Every compositor path (plain C++, SSE2, AVX2: each one this processor runs) draws exactly the
// pixels of the pixel-by-pixel reference, for every draw state, transparency mode, clip,
// scale and mirror, on seeded random pictures.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "render/blit.h"
#include "render/blit_reference.h"
#include "render/dd.h"

namespace zentrel {
namespace {

constexpr uint32_t kKeyOnBack = 0xFFFF00FFu;

std::vector<BlitPath> PathsThisProcessorRuns() {
  std::vector<BlitPath> paths;
  for (BlitPath p : {BlitPath::Scalar, BlitPath::Sse2, BlitPath::Avx2}) {
    if (UseBlitPath(p)) paths.push_back(p);
  }
  UseBlitPath(BestBlitPath());
  return paths;
}

// Texels in runs of one kind, as pictures have them: clear, opaque, the edges of the alpha
// range, or any alpha; colours and destination alphas are random.
uint32_t RandomTexel(std::mt19937& rng, int kind) {
  const uint32_t rgb = rng() & 0x00FFFFFFu;
  switch (kind) {
    case 0: return 0;  // a keyed texel as the loader stores it
    case 1: return rgb;  // alpha 0 with colour bits left in it
    case 2: return 0xFF000000u | rgb;
    case 3: return (rng() % 2 ? 0x01000000u : 0xFE000000u) | rgb;
    case 4: return (rng() % 2 ? 0x7F000000u : 0x80000000u) | rgb;
    default: return rng();
  }
}

void FillRandom(DDSURFACEDATA& sd, std::mt19937& rng) {
  std::vector<uint32_t>& t = sd.lpDT->texels;
  for (size_t i = 0; i < t.size();) {
    const int kind = static_cast<int>(rng() % 6);
    const size_t run = 1 + rng() % 12;
    for (size_t j = 0; j < run && i < t.size(); ++j, ++i) t[i] = RandomTexel(rng, kind);
  }
}

// A picture of w × h in a texture whose rows are `pitch` texels apart, so that texels past
// the picture's right edge exist and must stay untouched.
DDSURFACEDATA Picture(int w, int h, int pitch, bool transparent, std::mt19937& rng) {
  DDSURFACEDATA sd;
  AllocatePicture(sd, pitch, h, 0, transparent);
  sd.width = w;
  FillRandom(sd, rng);
  return sd;
}

DDSURFACEDATA Copy(const DDSURFACEDATA& sd) {
  DDSURFACEDATA c;
  AllocatePicture(c, sd.texWidth, sd.texHeight, 0, sd.lpDT->transparent != 0);
  c.width = sd.width;
  c.height = sd.height;
  c.lpDT->texels = sd.lpDT->texels;
  return c;
}

std::string Hex(uint32_t v) {
  char text[16];
  std::snprintf(text, sizeof text, "%08X", v);
  return text;
}

std::string Describe(BlitPath path, bool back, const BlitRect& r, int nTransmit, const DrawState& st) {
  std::ostringstream o;
  o << BlitPathName(path) << (back ? " back buffer" : " texture") << " dst (" << r.dx << "," << r.dy << " " << r.dw
    << "x" << r.dh << ") src (" << r.sx << "," << r.sy << " " << r.sw << "x" << r.sh << ") nTransmit " << nTransmit
    << " diffuse " << Hex(st.diffuse) << " colourOp " << st.colourOp << " alphaOp " << st.alphaOp;
  return o.str();
}

// Draws r from src onto a copy of dst with the reference and with the current path; true
// when every texel of the two results is the same.
::testing::AssertionResult SameAsReference(BlitPath path, const DDSURFACEDATA& dst, bool back,
                                           const DDSURFACEDATA& src, const BlitRect& r, int nTransmit,
                                           const DrawState& st) {
  DDSURFACEDATA expected = Copy(dst), actual = Copy(dst);
  DrawQuadReference(expected, back, src, r, nTransmit, st, kKeyOnBack);
  DrawQuad(actual, back, src, r, nTransmit, st, kKeyOnBack);
  const std::vector<uint32_t>& e = expected.lpDT->texels;
  const std::vector<uint32_t>& a = actual.lpDT->texels;
  for (size_t i = 0; i < e.size(); ++i) {
    if (e[i] != a[i]) {
      return ::testing::AssertionFailure()
             << Describe(path, back, r, nTransmit, st) << ": texel (" << i % static_cast<size_t>(dst.texWidth) << ","
             << i / static_cast<size_t>(dst.texWidth) << ") is " << Hex(a[i]) << ", the reference draws "
             << Hex(e[i]);
    }
  }
  return ::testing::AssertionSuccess();
}

class BlitPathsTest : public ::testing::Test {
 protected:
  void TearDown() override { UseBlitPath(BestBlitPath()); }
  std::vector<BlitPath> paths_ = PathsThisProcessorRuns();
};

TEST_F(BlitPathsTest, ThePathsThisProcessorRunsIncludePlainCode) {
  ASSERT_FALSE(paths_.empty());
  EXPECT_EQ(paths_.front(), BlitPath::Scalar);
  for (BlitPath p : paths_) std::printf("blit path tested: %s\n", BlitPathName(p));
#if defined(__x86_64__) && !defined(ZENTREL_BLIT_SCALAR_ONLY)
  EXPECT_GE(paths_.size(), 2u);  // SSE2 is part of every x86-64 processor
#endif
}

// Every pair of texel alpha and destination alpha, with varied colours, unscaled and in the
// default state: the kernels' arithmetic against the reference's, value by value.
TEST_F(BlitPathsTest, EveryAlphaOverEveryDestinationAlpha) {
  std::mt19937 rng(7);
  DDSURFACEDATA src, dst;
  AllocatePicture(src, 256, 256, 0, true);
  AllocatePicture(dst, 256, 256, 0, false);
  for (uint32_t y = 0; y < 256; ++y) {
    for (uint32_t x = 0; x < 256; ++x) {
      src.Row(static_cast<int>(y))[x] = x << 24 | (rng() & 0x00FFFFFFu);
      dst.Row(static_cast<int>(y))[x] = y << 24 | (rng() & 0x00FFFFFFu);
    }
  }
  const BlitRect all{0, 0, 256, 256, 0, 0, 256, 256};
  for (BlitPath p : paths_) {
    ASSERT_TRUE(UseBlitPath(p));
    for (bool back : {true, false}) {
      for (const DrawState& st : {DrawState{}, DrawState{0xFFFFFFFFu, 4, 1}, DrawState{0x80C0A0FFu, 5, 4}}) {
        EXPECT_TRUE(SameAsReference(p, dst, back, src, all, 1, st));
      }
    }
  }
}

// The table of draw states: every colour op and alpha op (including numbers without a rule
// of their own) with diffuse colours that keep or change the texel, on random clipped,
// scaled and mirrored rectangles.
TEST_F(BlitPathsTest, EveryDrawStateOnRandomRectangles) {
  const uint32_t diffuses[] = {0xFFFFFFFFu, 0x00FFFFFFu, 0x80FFFFFFu, 0xFF808080u, 0x7F402010u, 0x00000000u, 0xFFFF0000u};
  std::mt19937 rng(2024);
  for (BlitPath p : paths_) {
    ASSERT_TRUE(UseBlitPath(p));
    for (uint32_t diffuse : diffuses) {
      for (int colourOp = 0; colourOp <= 11; ++colourOp) {
        for (int alphaOp = 0; alphaOp <= 11; ++alphaOp) {
          const DrawState st{diffuse, colourOp, alphaOp};
          const bool transparent = rng() % 2 != 0;
          DDSURFACEDATA src = Picture(21 + static_cast<int>(rng() % 20), 18, 44, transparent, rng);
          DDSURFACEDATA dst = Picture(37, 20, 40, true, rng);
          for (bool back : {true, false}) {
            const int nTransmit = static_cast<int>(rng() % 2);
            BlitRect r;
            const int w = 1 + static_cast<int>(rng() % 30), h = 1 + static_cast<int>(rng() % 8);
            if (ClipUnscaled(src.width, src.height, dst.width, dst.height, static_cast<int>(rng() % 50) - 12,
                             static_cast<int>(rng() % 26) - 4, w, h, static_cast<int>(rng() % 40) - 6,
                             static_cast<int>(rng() % 20) - 2, r)) {
              ASSERT_TRUE(SameAsReference(p, dst, back, src, r, nTransmit, st));
            }
            const int sw = static_cast<int>(rng() % 61) - 30, sh = static_cast<int>(rng() % 21) - 10;
            if (ClipScaled(src.width, src.height, static_cast<int>(rng() % 50) - 12, static_cast<int>(rng() % 26) - 4,
                           1 + static_cast<int>(rng() % 50), 1 + static_cast<int>(rng() % 12),
                           static_cast<int>(rng() % 40) - 5, static_cast<int>(rng() % 20) - 2, sw, sh, r)) {
              ASSERT_TRUE(SameAsReference(p, dst, back, src, r, nTransmit, st));
            }
          }
        }
      }
    }
  }
}

// Widths 1 to 17 at every start column (the vector loops' remainders), and rows longer than
// the pieces gathered on the stack, scaled and mirrored.
TEST_F(BlitPathsTest, NarrowAndWideRows) {
  std::mt19937 rng(99);
  DDSURFACEDATA src = Picture(40, 6, 40, true, rng);
  DDSURFACEDATA dst = Picture(40, 6, 41, false, rng);
  DDSURFACEDATA wideSrc = Picture(300, 3, 300, true, rng);
  DDSURFACEDATA wideDst = Picture(700, 3, 700, false, rng);
  const DrawState states[] = {DrawState{}, DrawState{0xFFFFFFFFu, 4, 1}, DrawState{0xC0FF8040u, 4, 4}};
  for (BlitPath p : paths_) {
    ASSERT_TRUE(UseBlitPath(p));
    for (const DrawState& st : states) {
      for (bool back : {true, false}) {
        for (int w = 1; w <= 17; ++w) {
          for (int x = 0; x + w <= 40; x += 3) {
            const BlitRect r{x, 1, w, 4, (x * 7) % (40 - w + 1), 1, w, 4};
            ASSERT_TRUE(SameAsReference(p, dst, back, src, r, 1, st));
          }
        }
        for (const BlitRect& r : {BlitRect{-5, 0, 690, 3, 0, 0, 300, 3}, BlitRect{3, 0, 650, 3, 300, 0, -300, 3},
                                  BlitRect{0, 0, 300, 3, 0, 0, 300, 3}}) {
          ASSERT_TRUE(SameAsReference(p, wideDst, back, wideSrc, r, 1, st));
        }
      }
    }
  }
}

// A picture drawn onto itself, overlapping: texels already drawn over are read back, as in a
// pixel-by-pixel draw.
TEST_F(BlitPathsTest, PictureDrawnOntoItself) {
  std::mt19937 rng(5);
  for (BlitPath p : paths_) {
    ASSERT_TRUE(UseBlitPath(p));
    for (const BlitRect& r : {BlitRect{3, 0, 20, 5, 0, 0, 20, 5}, BlitRect{0, 0, 20, 5, 2, 1, 20, 5},
                              BlitRect{1, 0, 30, 6, 0, 0, -15, 3}}) {
      for (const DrawState& st : {DrawState{}, DrawState{0x80FF00FFu, 7, 4}}) {
        DDSURFACEDATA expected = Picture(32, 8, 32, true, rng);
        DDSURFACEDATA actual = Copy(expected);
        DrawQuadReference(expected, false, expected, r, 1, st, kKeyOnBack);
        DrawQuad(actual, false, actual, r, 1, st, kKeyOnBack);
        EXPECT_EQ(expected.lpDT->texels, actual.lpDT->texels) << Describe(p, false, r, 1, st);
      }
    }
  }
}

TEST_F(BlitPathsTest, FillsOfEveryKindOfAlpha) {
  std::mt19937 rng(11);
  DDSURFACEDATA dst = Picture(50, 12, 52, true, rng);
  for (BlitPath p : paths_) {
    ASSERT_TRUE(UseBlitPath(p));
    for (int i = 0; i < 300; ++i) {
      const uint32_t colour = RandomTexel(rng, static_cast<int>(rng() % 6));
      const bool back = i % 2 == 0;
      const int x = static_cast<int>(rng() % 50), y = static_cast<int>(rng() % 12);
      const int w = 1 + static_cast<int>(rng() % static_cast<uint32_t>(50 - x));
      const int h = 1 + static_cast<int>(rng() % static_cast<uint32_t>(12 - y));
      DDSURFACEDATA expected = Copy(dst), actual = Copy(dst);
      FillQuadReference(expected, back, x, y, w, h, colour);
      FillQuad(actual, back, x, y, w, h, colour);
      ASSERT_EQ(expected.lpDT->texels, actual.lpDT->texels)
          << BlitPathName(p) << " fill " << Hex(colour) << " at " << x << "," << y << " " << w << "x"
          << h << (back ? " on the back buffer" : " on a texture");
    }
  }
}

// A whole frame through the drawing operations (fills, keyed cells clipped at the edges,
// translucent sprites, a mirrored stretch with draw parameters, the virtual back buffer and
// its copy onto the back buffer) ends in the same picture on every path.
TEST_F(BlitPathsTest, AFrameThroughTheDrawingOperationsIsTheSameOnEveryPath) {
  std::vector<std::vector<uint32_t>> frames;
  for (BlitPath p : paths_) {
    ASSERT_TRUE(UseBlitPath(p));
    ASSERT_TRUE(DDInit(1, 160, 120, 32, 0, 1, 1, 60, 0, nullptr, nullptr, 0));
    DDSetTransmit(255, 0, 255);
    std::mt19937 rng(31);
    DDSURFACEDATA cells = Picture(64, 64, 64, true, rng);
    DDSURFACEDATA sprites = Picture(64, 64, 64, false, rng);
    for (int pass = 0; pass < 2; ++pass) {
      DDSetVirBackBuffer(pass);
      DDFillRectRGB(&g_BackBuffer, 0, 0, 160, 120, 0xFF204060u);
      for (int i = 0; i < 40; ++i)
        DDBlt(&g_BackBuffer, (i % 8) * 23 - 9, (i / 8) * 27 - 5, 24, 24, &cells, (i % 3) * 20, (i % 5) * 9, i % 2);
      for (int i = 0; i < 30; ++i)
        DDBlt(&g_BackBuffer, static_cast<int>(rng() % 180) - 20, static_cast<int>(rng() % 140) - 20, 17, 13, &sprites,
              static_cast<int>(rng() % 50), static_cast<int>(rng() % 50), 1);
      DDFillRectRGB(&g_BackBuffer, 10, 20, 77, 31, 0x80FF8000u);
      const DDDRAWPARAMS tint{0xA0C08040u, DDOP_MODULATE};
      DDBltStretchEx(&g_BackBuffer, 30, 10, 90, 70, &sprites, 40, 0, -33, 50, 1, &tint);
      DDFinishFrame();
      DDSetVirBackBuffer(0);
    }
    frames.push_back(g_BackBuffer.lpDT->texels);
    DDEnd();
  }
  for (size_t i = 1; i < frames.size(); ++i) EXPECT_EQ(frames[i], frames[0]) << BlitPathName(paths_[i]);
}

}  // namespace
}  // namespace zentrel
