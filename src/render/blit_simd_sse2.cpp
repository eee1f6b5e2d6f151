// The compositor's row kernels with SSE2 (every x86-64 processor has it): four pixels at a
// time, the last few one by one. The rules are those of blit_kernels.h, bit for bit.
#include "render/blit_kernels.h"

#if defined(ZENTREL_BLIT_X86)
#include <emmintrin.h>

namespace zentrel {
namespace {

inline __m128i Load(const uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline void Store(uint32_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
inline __m128i AlphaBits() { return _mm_set1_epi32(static_cast<int>(0xFF000000u)); }

// 2·a' (a' = a + a/128, 0..256) of every texel, in both 16-bit halves of its pixel.
inline __m128i Coverage2(__m128i s) {
  __m128i a = _mm_srli_epi32(s, 24);
  a = _mm_slli_epi32(_mm_add_epi32(a, _mm_srli_epi32(a, 7)), 1);
  return _mm_or_si128(a, _mm_slli_epi32(a, 16));
}

// Every channel, alpha included: d + ((s − d)·a' >> 8) with an arithmetic shift, which is
// (s·a' + d·(256 − a')) >> 8 exactly. The product fits 16 bits as ((s − d)·128)·(2a') >> 16.
inline __m128i OverChannels(__m128i s, __m128i d, __m128i a2) {
  const __m128i low = _mm_set1_epi32(0x00FF00FF);
  const __m128i srb = _mm_and_si128(s, low), drb = _mm_and_si128(d, low);
  const __m128i sag = _mm_srli_epi16(s, 8), dag = _mm_srli_epi16(d, 8);
  const __m128i rb = _mm_add_epi16(drb, _mm_mulhi_epi16(_mm_slli_epi16(_mm_sub_epi16(srb, drb), 7), a2));
  const __m128i ag = _mm_add_epi16(dag, _mm_mulhi_epi16(_mm_slli_epi16(_mm_sub_epi16(sag, dag), 7), a2));
  return _mm_or_si128(rb, _mm_slli_epi16(ag, 8));
}

// Over the back buffer, any alpha: the blended alpha channel is d's own where the texel is
// clear, and 255 is set wherever it is not.
inline __m128i OverBack4(__m128i s, __m128i d) {
  const __m128i alpha = AlphaBits();
  const __m128i clear = _mm_cmpeq_epi32(_mm_and_si128(s, alpha), _mm_setzero_si128());
  return _mm_or_si128(OverChannels(s, d, Coverage2(s)), _mm_andnot_si128(clear, alpha));
}

// a·b/255 rounded, for 16-bit lanes whose products fit 16 bits.
inline __m128i Mul255Lanes(__m128i a, __m128i b) {
  const __m128i x = _mm_add_epi16(_mm_mullo_epi16(a, b), _mm_set1_epi32(128));
  return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
}

// Onto a texture, any alpha: the alpha a·a + da·(255 − a) also gives d's alpha for a clear
// texel and 255 for an opaque one, so no lane needs a case of its own.
inline __m128i OverTexture4(__m128i s, __m128i d) {
  const __m128i a = _mm_srli_epi32(s, 24), da = _mm_srli_epi32(d, 24);
  const __m128i k255 = _mm_set1_epi32(255);
  const __m128i outA = _mm_min_epi16(_mm_add_epi16(Mul255Lanes(a, a), Mul255Lanes(da, _mm_sub_epi16(k255, a))), k255);
  const __m128i rgb = _mm_andnot_si128(AlphaBits(), OverChannels(s, d, Coverage2(s)));
  return _mm_or_si128(rgb, _mm_slli_epi32(outA, 24));
}

// Four texels: all opaque are copied, all clear skipped, a mix of only those two selected,
// anything else blended.
template <__m128i (*Over4)(__m128i, __m128i)>
inline void Over4Pixels(uint32_t* d, __m128i s) {
  const __m128i alpha = AlphaBits();
  const __m128i a = _mm_and_si128(s, alpha);
  const __m128i opaque = _mm_cmpeq_epi32(a, alpha), clear = _mm_cmpeq_epi32(a, _mm_setzero_si128());
  const int opaqueBits = _mm_movemask_epi8(opaque);
  if (opaqueBits == 0xFFFF) {
    Store(d, s);
    return;
  }
  const int clearBits = _mm_movemask_epi8(clear);
  if (clearBits == 0xFFFF) return;
  const __m128i dv = Load(d);
  if ((opaqueBits | clearBits) == 0xFFFF) {
    Store(d, _mm_or_si128(_mm_and_si128(opaque, s), _mm_andnot_si128(opaque, dv)));
    return;
  }
  Store(d, Over4(s, dv));
}

template <__m128i (*Over4)(__m128i, __m128i), uint32_t (*Pixel)(uint32_t, uint32_t)>
inline void OverRow(uint32_t* d, const uint32_t* s, int n) {
  const __m128i alpha = AlphaBits();
  int i = 0;
  // Eight at a time first: colour-keyed sheets are mostly long runs of opaque or clear texels.
  for (; i + 8 <= n; i += 8) {
    const __m128i s0 = Load(s + i), s1 = Load(s + i + 4);
    const __m128i both = _mm_and_si128(_mm_and_si128(s0, s1), alpha);
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(both, alpha)) == 0xFFFF) {
      Store(d + i, s0);
      Store(d + i + 4, s1);
      continue;
    }
    const __m128i either = _mm_and_si128(_mm_or_si128(s0, s1), alpha);
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(either, _mm_setzero_si128())) == 0xFFFF) continue;
    Over4Pixels<Over4>(d + i, s0);
    Over4Pixels<Over4>(d + i + 4, s1);
  }
  if (i + 4 <= n) {
    Over4Pixels<Over4>(d + i, Load(s + i));
    i += 4;
  }
  for (; i < n; ++i) d[i] = Pixel(s[i], d[i]);
}

template <__m128i (*Over4)(__m128i, __m128i), uint32_t (*Pixel)(uint32_t, uint32_t)>
void OverRect(uint32_t* d, ptrdiff_t dPitch, const uint32_t* s, ptrdiff_t sPitch, int n, int rows) {
  for (; rows > 0; --rows, d += dPitch, s += sPitch) OverRow<Over4, Pixel>(d, s, n);
}

void CopyOpaqueRect(uint32_t* d, ptrdiff_t dPitch, const uint32_t* s, ptrdiff_t sPitch, int n, int rows) {
  const __m128i alpha = AlphaBits();
  for (; rows > 0; --rows, d += dPitch, s += sPitch) {
    int i = 0;
    for (; i + 4 <= n; i += 4) Store(d + i, _mm_or_si128(Load(s + i), alpha));
    for (; i < n; ++i) d[i] = s[i] | 0xFF000000u;
  }
}

void FillRect(uint32_t* d, ptrdiff_t dPitch, int n, int rows, uint32_t v) {
  const __m128i value = _mm_set1_epi32(static_cast<int>(v));
  for (; rows > 0; --rows, d += dPitch) {
    int i = 0;
    for (; i + 4 <= n; i += 4) Store(d + i, value);
    for (; i < n; ++i) d[i] = v;
  }
}

constexpr BlitKernels kSse2{OverRect<OverBack4, OverBackPixel>, OverRect<OverTexture4, OverTexturePixel>,
                            CopyOpaqueRect, FillRect};

}  // namespace

const BlitKernels& Sse2Kernels() { return kSse2; }

}  // namespace zentrel
#endif
