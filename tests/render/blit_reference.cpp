// The compositor as it was written before the row kernels: every pixel computed on its own,
// left to right and top to bottom. Kept unchanged as the reference of the differential test.
#include "render/blit_reference.h"

#include <algorithm>
#include <vector>

namespace zentrel {
namespace {

// CombineColour has no case for kOpModulate: it and any unlisted value, such as 9, fall to its
// default, a plain modulate. In CombineAlpha unlisted values keep the texture alpha instead.
constexpr int kOpDisable = 1, kOpSelectArg1 = 2, kOpSelectArg2 = 3, kOpModulate = 4, kOpModulate2x = 5,
              kOpModulate4x = 6, kOpAdd = 7, kOpAddSigned = 8, kOpSubtract = 10;

// Exact at the ends: 255 × 255 gives 255, and x × 255 gives x back, so a white factor changes
// nothing.
inline uint32_t Mul255(uint32_t a, uint32_t b) {  // a × b / 255, rounded
  uint32_t x = a * b + 128;
  return (x + (x >> 8)) >> 8;
}

// Source-over blend of an opaque-alpha-less colour s with coverage a (0..255) onto d.
// Red and blue are blended together in one 32-bit lane pair, green in another.
inline uint32_t BlendRGB(uint32_t s, uint32_t d, uint32_t a) {
  // Adding the top bit stretches 255 to 256, so that full coverage leaves nothing of d, while 0
  // stays 0. Coverage 128 becomes 129 against 127.
  const uint32_t a256 = a + (a >> 7);  // 0..256
  const uint32_t ia = 256 - a256;
  // The two weights sum to 256, so blue's product stays below bit 16 and red's below bit 32.
  // Neither lane carries into the other, and the mask drops the fractions.
  const uint32_t rb = (((s & 0x00FF00FFu) * a256 + (d & 0x00FF00FFu) * ia) >> 8) & 0x00FF00FFu;
  const uint32_t g = (((s & 0x0000FF00u) * a256 + (d & 0x0000FF00u) * ia) >> 8) & 0x0000FF00u;
  return rb | g;
}

inline uint32_t BlendPixel(uint32_t s, uint32_t a, uint32_t d, bool back) {
  if (a == 255) return back ? (s | 0xFF000000u) : ((s & 0x00FFFFFFu) | 0xFF000000u);
  const uint32_t rgb = BlendRGB(s, d, a);
  if (back) return rgb | 0xFF000000u;
  // Off the back buffer, alpha goes through the same blend as colour, so a counts twice: a = 128
  // over an opaque texel gives 64 + 127 = 191.
  const uint32_t da = d >> 24;
  const uint32_t outA = Mul255(a, a) + Mul255(da, 255 - a);
  return rgb | (std::min<uint32_t>(outA, 255) << 24);
}

inline uint32_t Channel(uint32_t c, int shift) { return (c >> shift) & 0xFF; }

// Leaves the top byte 0; coverage travels separately, and BlendPixel sets the final alpha.
uint32_t CombineColour(uint32_t t, uint32_t d, int op) {
  uint32_t out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const uint32_t tc = Channel(t, shift), dc = Channel(d, shift);
    uint32_t v;
    switch (op) {
      case kOpSelectArg1: v = tc; break;
      case kOpSelectArg2: v = dc; break;
      case kOpModulate2x: v = std::min<uint32_t>(Mul255(tc, dc) * 2, 255); break;
      case kOpModulate4x: v = std::min<uint32_t>(Mul255(tc, dc) * 4, 255); break;
      case kOpAdd: v = std::min<uint32_t>(tc + dc, 255); break;
      // The sum is taken as signed before clamping, since it can fall below zero: 200 + 100 gives
      // 172, 50 + 50 gives 0.
      case kOpAddSigned: v = static_cast<uint32_t>(std::clamp<int>(static_cast<int>(tc + dc) - 128, 0, 255)); break;
      case kOpSubtract: v = tc > dc ? tc - dc : 0; break;
      case kOpDisable: v = tc; break;
      default: v = Mul255(tc, dc); break;  // modulate
    }
    out |= v << shift;
  }
  return out;
}

uint32_t CombineAlpha(uint32_t ta, uint32_t da, int op) {
  switch (op) {
    case kOpDisable: return 255;
    case kOpSelectArg2: return da;
    case kOpModulate: return Mul255(ta, da);
    case kOpAdd: return std::min<uint32_t>(ta + da, 255);
    case kOpSubtract: return ta > da ? ta - da : 0;
    default: return ta;  // texture alpha
  }
}

// Source texel index for destination offset i of a span of length n mapped onto source
// start s and signed length len (point sampling at pixel centres).
inline int MapTexel(int i, int n, int s, int len) {
  // Four texels over eight pixels: i = 1 gives 3 × 4 / 16 = 0, i = 2 gives 5 × 4 / 16 = 1. The
  // 64-bit product keeps long spans from overflowing.
  if (len > 0) return s + static_cast<int>((2LL * i + 1) * len / (2LL * n));
  // For a mirrored span s is one past the right end: s = 4, len = -4, n = 4 maps i = 0 to texel 3
  // and i = 3 to texel 0.
  return s - 1 - static_cast<int>((2LL * i + 1) * (-static_cast<long long>(len)) / (2LL * n));
}

}  // namespace

// Clips to the destination only. An unscaled source rectangle is read without clamping, so the
// caller must keep it inside src.
void DrawQuadReference(DDSURFACEDATA& dst, bool back, const DDSURFACEDATA& src, const BlitRect& r, int nTransmit,
                       const DrawState& st, uint32_t transmitARGB) {
  if (!dst.HasPicture() || !src.HasPicture()) return;
  const int x0 = std::max(r.dx, 0), y0 = std::max(r.dy, 0);
  const int x1 = std::min(r.dx + r.dw, dst.width), y1 = std::min(r.dy + r.dh, dst.height);
  if (x1 <= x0 || y1 <= y0) return;

  // Must come before the pixel loop, which skips texels of alpha 0 and so lets this fill show
  // through; partly covered texels blend with it.
  if (nTransmit == 0 && src.lpDT->transparent) {
    const uint32_t clear = back ? transmitARGB : 0u;
    for (int y = y0; y < y1; ++y) std::fill(dst.Row(y) + x0, dst.Row(y) + x1, clear);
  }

  const bool identity = r.sw == r.dw && r.sh == r.dh;
  // With these states both combiners would return the texel unchanged, so they can be skipped.
  const bool plain = st.diffuse == 0xFFFFFFFFu && (st.colourOp == kOpModulate || st.colourOp == kOpSelectArg1) &&
                     st.alphaOp == kOpSelectArg1;
  const bool opaque = st.alphaOp == kOpDisable;

  // Column map (unused for identity blits).
  std::vector<int> cols;
  if (!identity) {
    cols.resize(static_cast<size_t>(x1 - x0));
    for (int x = x0; x < x1; ++x) {
      // The offset counts from r.dx, not from the clipped x0, so clipping doesn't shift the
      // picture.
      int t = MapTexel(x - r.dx, r.dw, r.sx, r.sw);
      cols[static_cast<size_t>(x - x0)] = std::clamp(t, 0, src.width - 1);
    }
  }
  const uint32_t da = st.diffuse >> 24;
  const uint32_t drgb = st.diffuse & 0x00FFFFFFu;

  for (int y = y0; y < y1; ++y) {
    const int sy = identity ? r.sy + (y - r.dy) : std::clamp(MapTexel(y - r.dy, r.dh, r.sy, r.sh), 0, src.height - 1);
    const uint32_t* srow = src.Row(sy);
    uint32_t* drow = dst.Row(y);
    if (identity && plain) {
      const uint32_t* s = srow + r.sx + (x0 - r.dx);
      for (int x = x0; x < x1; ++x, ++s) {
        const uint32_t t = *s;
        const uint32_t a = t >> 24;
        if (a == 0) continue;
        drow[x] = a == 255 ? (back ? t | 0xFF000000u : t) : BlendPixel(t, a, drow[x], back);
      }
      continue;
    }
    for (int x = x0; x < x1; ++x) {
      const uint32_t t = identity ? srow[r.sx + (x - r.dx)] : srow[cols[static_cast<size_t>(x - x0)]];
      uint32_t a, c;
      if (plain) {
        a = t >> 24;
        c = t;
      } else {
        // With alpha disabled even texels of alpha 0 are drawn, as a is then never 0.
        a = opaque ? 255 : CombineAlpha(t >> 24, da, st.alphaOp);
        c = CombineColour(t, drgb, st.colourOp);
      }
      if (a == 0) continue;
      drow[x] = BlendPixel(c, a, drow[x], back);
    }
  }
}

// Does no clipping: the rectangle must already lie inside dst. Alpha 0 leaves the pixels as they
// are rather than clearing them.
void FillQuadReference(DDSURFACEDATA& dst, bool back, int x, int y, int w, int h, uint32_t argb) {
  const uint32_t a = argb >> 24;
  if (a == 0) return;
  for (int yy = y; yy < y + h; ++yy) {
    uint32_t* row = dst.Row(yy);
    if (a == 255) {
      std::fill(row + x, row + x + w, back ? argb | 0xFF000000u : argb);
    } else {
      for (int xx = x; xx < x + w; ++xx) row[xx] = BlendPixel(argb, a, row[xx], back);
    }
  }
}

}  // namespace zentrel
