#include "render/blit.h"

#include <algorithm>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zentrel {
namespace {

constexpr int kOpDisable = 1, kOpSelectArg1 = 2, kOpSelectArg2 = 3, kOpModulate = 4, kOpModulate2x = 5,
              kOpModulate4x = 6, kOpAdd = 7, kOpAddSigned = 8, kOpSubtract = 10;

inline uint32_t Mul255(uint32_t a, uint32_t b) {  // a × b / 255, rounded
  uint32_t x = a * b + 128;
  return (x + (x >> 8)) >> 8;
}

// Source-over blend of an opaque-alpha-less colour s with coverage a (0..255) onto d.
// Red and blue are blended together in one 32-bit lane pair, green in another.
inline uint32_t BlendRGB(uint32_t s, uint32_t d, uint32_t a) {
  const uint32_t a256 = a + (a >> 7);  // 0..256
  const uint32_t ia = 256 - a256;
  const uint32_t rb = (((s & 0x00FF00FFu) * a256 + (d & 0x00FF00FFu) * ia) >> 8) & 0x00FF00FFu;
  const uint32_t g = (((s & 0x0000FF00u) * a256 + (d & 0x0000FF00u) * ia) >> 8) & 0x0000FF00u;
  return rb | g;
}

inline uint32_t BlendPixel(uint32_t s, uint32_t a, uint32_t d, bool back) {
  if (a == 255) return back ? (s | 0xFF000000u) : ((s & 0x00FFFFFFu) | 0xFF000000u);
  const uint32_t rgb = BlendRGB(s, d, a);
  if (back) return rgb | 0xFF000000u;
  const uint32_t da = d >> 24;
  const uint32_t outA = Mul255(a, a) + Mul255(da, 255 - a);
  return rgb | (std::min<uint32_t>(outA, 255) << 24);
}

inline uint32_t Channel(uint32_t c, int shift) { return (c >> shift) & 0xFF; }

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
  if (len > 0) return s + static_cast<int>((2LL * i + 1) * len / (2LL * n));
  return s - 1 - static_cast<int>((2LL * i + 1) * (-static_cast<long long>(len)) / (2LL * n));
}

// Straight-alpha texels over an opaque row (the back buffer): a texel of alpha 255 replaces
// the pixel, alpha 0 leaves it, anything between blends; the result is opaque.
void BlendRowOntoOpaque(uint32_t* d, const uint32_t* s, int n) {
  int i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i alphaMask = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  const __m128i k256 = _mm_set1_epi16(256);
  for (; i + 4 <= n;) {
    // Runs of eight opaque or eight clear texels are the common case of colour-keyed sheets.
    if (i + 8 <= n) {
      const __m128i s0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
      const __m128i s1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i + 4));
      if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(_mm_and_si128(s0, s1), alphaMask), alphaMask)) == 0xFFFF) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), s0);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i + 4), s1);
        i += 8;
        continue;
      }
      if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(_mm_or_si128(s0, s1), alphaMask), zero)) == 0xFFFF) {
        i += 8;
        continue;
      }
    }
    const __m128i src = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    const __m128i a = _mm_and_si128(src, alphaMask);
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(a, alphaMask)) == 0xFFFF) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), src);
      i += 4;
      continue;
    }
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(a, zero)) == 0xFFFF) {
      i += 4;
      continue;
    }
    const __m128i dst = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
    __m128i alpha = _mm_srli_epi32(src, 24);
    alpha = _mm_add_epi32(alpha, _mm_srli_epi32(alpha, 7));  // 0..256
    alpha = _mm_or_si128(alpha, _mm_slli_epi32(alpha, 16));
    const __m128i alo = _mm_unpacklo_epi32(alpha, alpha), ahi = _mm_unpackhi_epi32(alpha, alpha);
    const __m128i slo = _mm_unpacklo_epi8(src, zero), shi = _mm_unpackhi_epi8(src, zero);
    const __m128i dlo = _mm_unpacklo_epi8(dst, zero), dhi = _mm_unpackhi_epi8(dst, zero);
    const __m128i olo = _mm_srli_epi16(
        _mm_add_epi16(_mm_mullo_epi16(slo, alo), _mm_mullo_epi16(dlo, _mm_sub_epi16(k256, alo))), 8);
    const __m128i ohi = _mm_srli_epi16(
        _mm_add_epi16(_mm_mullo_epi16(shi, ahi), _mm_mullo_epi16(dhi, _mm_sub_epi16(k256, ahi))), 8);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_or_si128(_mm_packus_epi16(olo, ohi), alphaMask));
    i += 4;
  }
#endif
  for (; i < n; ++i) {
    const uint32_t t = s[i];
    const uint32_t a = t >> 24;
    if (a == 0) continue;
    d[i] = a == 255 ? t : BlendRGB(t, d[i], a) | 0xFF000000u;
  }
}

}  // namespace

bool ClipUnscaled(int srcW, int srcH, int dstW, int dstH, int x, int y, int w, int h, int sx, int sy, BlitRect& out) {
  if (w <= 0 || h <= 0) return false;
  int left = std::max(sx, 0), top = std::max(sy, 0);
  int right = std::min(sx + w, srcW), bottom = std::min(sy + h, srcH);
  w = right - left;
  h = bottom - top;
  sx = left;
  sy = top;
  if (x < 0) {
    sx -= x;
    w += x;
    x = 0;
  }
  if (y < 0) {
    sy -= y;
    h += y;
    y = 0;
  }
  if (x + w > dstW) w = dstW - x;
  if (y + h > dstH) h = dstH - y;
  if (w <= 0 || h <= 0) return false;
  out = BlitRect{x, y, w, h, sx, sy, w, h};
  return true;
}

bool ClipScaled(int srcW, int srcH, int x, int y, int w, int h, int sx, int sy, int sw, int sh, BlitRect& out) {
  if (w <= 0 || h <= 0 || sw == 0 || sh == 0) return false;
  auto clamp = [](int s, int len, int limit, int& outS, int& outLen) {
    int lo = std::min(s, s + len), hi = std::max(s, s + len);
    lo = std::max(lo, 0);
    hi = std::min(hi, limit);
    if (hi <= lo) return false;
    outS = len > 0 ? lo : hi;
    outLen = len > 0 ? hi - lo : lo - hi;
    return true;
  };
  int csx, csw, csy, csh;
  if (!clamp(sx, sw, srcW, csx, csw) || !clamp(sy, sh, srcH, csy, csh)) return false;
  out = BlitRect{x, y, w, h, csx, csy, csw, csh};
  return true;
}

void DrawQuad(DDSURFACEDATA& dst, bool back, const DDSURFACEDATA& src, const BlitRect& r, int nTransmit,
              const DrawState& st, uint32_t transmitARGB) {
  if (!dst.HasPicture() || !src.HasPicture()) return;
  const int x0 = std::max(r.dx, 0), y0 = std::max(r.dy, 0);
  const int x1 = std::min(r.dx + r.dw, dst.width), y1 = std::min(r.dy + r.dh, dst.height);
  if (x1 <= x0 || y1 <= y0) return;

  if (nTransmit == 0 && src.lpDT->transparent) {
    const uint32_t clear = back ? transmitARGB : 0u;
    for (int y = y0; y < y1; ++y) std::fill(dst.Row(y) + x0, dst.Row(y) + x1, clear);
  }

  const bool identity = r.sw == r.dw && r.sh == r.dh;
  const bool plain = st.diffuse == 0xFFFFFFFFu && (st.colourOp == kOpModulate || st.colourOp == kOpSelectArg1) &&
                     st.alphaOp == kOpSelectArg1;
  const bool opaque = st.alphaOp == kOpDisable;

  // Column map (unused for identity blits).
  std::vector<int> cols;
  if (!identity) {
    cols.resize(static_cast<size_t>(x1 - x0));
    for (int x = x0; x < x1; ++x) {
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
    if (identity && plain && back) {
      BlendRowOntoOpaque(drow + x0, srow + r.sx + (x0 - r.dx), x1 - x0);
      continue;
    }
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
        a = opaque ? 255 : CombineAlpha(t >> 24, da, st.alphaOp);
        c = CombineColour(t, drgb, st.colourOp);
      }
      if (a == 0) continue;
      drow[x] = BlendPixel(c, a, drow[x], back);
    }
  }
}

void FillQuad(DDSURFACEDATA& dst, bool back, int x, int y, int w, int h, uint32_t argb) {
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
