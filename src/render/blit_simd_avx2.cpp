// The compositor's row kernels with AVX2: eight pixels at a time, the last few through masked
// loads and stores. Only these functions are compiled for AVX2 (the build stays portable);
// render/blit.cpp calls them only when the processor reports AVX2. The rules are those of
// blit_kernels.h, bit for bit.
#include "render/blit_kernels.h"

#if defined(ZENTREL_BLIT_X86)
#include <immintrin.h>

#define ZENTREL_AVX2 __attribute__((target("avx2")))

namespace zentrel {
namespace {

ZENTREL_AVX2 inline __m256i Load(const uint32_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
ZENTREL_AVX2 inline void Store(uint32_t* p, __m256i v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }
ZENTREL_AVX2 inline __m256i AlphaBits() { return _mm256_set1_epi32(static_cast<int>(0xFF000000u)); }

// 2·a' (a' = a + a/128, 0..256) of every texel, in both 16-bit halves of its pixel.
ZENTREL_AVX2 inline __m256i Coverage2(__m256i s) {
  const __m256i alphaToHalves =
      _mm256_setr_epi8(3, -1, 3, -1, 7, -1, 7, -1, 11, -1, 11, -1, 15, -1, 15, -1, 3, -1, 3, -1, 7, -1, 7, -1, 11, -1,
                       11, -1, 15, -1, 15, -1);
  const __m256i a = _mm256_shuffle_epi8(s, alphaToHalves);
  return _mm256_slli_epi16(_mm256_add_epi16(a, _mm256_srli_epi16(a, 7)), 1);
}

// Every channel, alpha included: d + ((s − d)·a' >> 8) with an arithmetic shift, which is
// (s·a' + d·(256 − a')) >> 8 exactly. The product fits 16 bits as ((s − d)·128)·(2a') >> 16.
ZENTREL_AVX2 inline __m256i OverChannels(__m256i s, __m256i d, __m256i a2) {
  const __m256i low = _mm256_set1_epi32(0x00FF00FF);
  const __m256i srb = _mm256_and_si256(s, low), drb = _mm256_and_si256(d, low);
  const __m256i sag = _mm256_srli_epi16(s, 8), dag = _mm256_srli_epi16(d, 8);
  const __m256i rb =
      _mm256_add_epi16(drb, _mm256_mulhi_epi16(_mm256_slli_epi16(_mm256_sub_epi16(srb, drb), 7), a2));
  const __m256i ag =
      _mm256_add_epi16(dag, _mm256_mulhi_epi16(_mm256_slli_epi16(_mm256_sub_epi16(sag, dag), 7), a2));
  return _mm256_or_si256(rb, _mm256_slli_epi16(ag, 8));
}

// Over the back buffer, any alpha: the blended alpha channel is d's own where the texel is
// clear, and 255 is set wherever it is not.
ZENTREL_AVX2 inline __m256i OverBack8(__m256i s, __m256i d) {
  const __m256i alpha = AlphaBits();
  const __m256i clear = _mm256_cmpeq_epi32(_mm256_and_si256(s, alpha), _mm256_setzero_si256());
  return _mm256_or_si256(OverChannels(s, d, Coverage2(s)), _mm256_andnot_si256(clear, alpha));
}

// a·b/255 rounded, for 16-bit lanes whose products fit 16 bits.
ZENTREL_AVX2 inline __m256i Mul255Lanes(__m256i a, __m256i b) {
  const __m256i x = _mm256_add_epi16(_mm256_mullo_epi16(a, b), _mm256_set1_epi32(128));
  return _mm256_srli_epi16(_mm256_add_epi16(x, _mm256_srli_epi16(x, 8)), 8);
}

// Onto a texture, any alpha: the alpha a·a + da·(255 − a) also gives d's alpha for a clear
// texel and 255 for an opaque one, so no lane needs a case of its own.
ZENTREL_AVX2 inline __m256i OverTexture8(__m256i s, __m256i d) {
  const __m256i a = _mm256_srli_epi32(s, 24), da = _mm256_srli_epi32(d, 24);
  const __m256i k255 = _mm256_set1_epi32(255);
  const __m256i outA = _mm256_min_epi16(
      _mm256_add_epi16(Mul255Lanes(a, a), Mul255Lanes(da, _mm256_sub_epi16(k255, a))), k255);
  const __m256i rgb = _mm256_andnot_si256(AlphaBits(), OverChannels(s, d, Coverage2(s)));
  return _mm256_or_si256(rgb, _mm256_slli_epi32(outA, 24));
}

// Lanes 0..n-1 on (n < 8), for the masked loads and stores of a row's last texels.
ZENTREL_AVX2 inline __m256i FirstLanes(int n) {
  return _mm256_cmpgt_epi32(_mm256_set1_epi32(n), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
}

// Eight texels at a time: all opaque are copied, all clear skipped, a mix of only those two
// selected, anything else blended; the last n % 8 through masks with the general formula.
template <__m256i (*Over8)(__m256i, __m256i)>
ZENTREL_AVX2 inline void OverRow(uint32_t* d, const uint32_t* s, int n) {
  const __m256i alpha = AlphaBits();
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    const __m256i sv = Load(s + i);
    if (_mm256_testc_si256(sv, alpha)) {
      Store(d + i, sv);
      continue;
    }
    if (_mm256_testz_si256(sv, alpha)) continue;
    const __m256i dv = Load(d + i);
    const __m256i a = _mm256_and_si256(sv, alpha);
    const __m256i opaque = _mm256_cmpeq_epi32(a, alpha);
    const __m256i clear = _mm256_cmpeq_epi32(a, _mm256_setzero_si256());
    if (_mm256_movemask_epi8(_mm256_or_si256(opaque, clear)) == -1) {
      Store(d + i, _mm256_blendv_epi8(dv, sv, opaque));
      continue;
    }
    Store(d + i, Over8(sv, dv));
  }
  if (i < n) {
    const __m256i mask = FirstLanes(n - i);
    const __m256i sv = _mm256_maskload_epi32(reinterpret_cast<const int*>(s + i), mask);
    const __m256i dv = _mm256_maskload_epi32(reinterpret_cast<const int*>(d + i), mask);
    _mm256_maskstore_epi32(reinterpret_cast<int*>(d + i), mask, Over8(sv, dv));
  }
}

template <__m256i (*Over8)(__m256i, __m256i)>
ZENTREL_AVX2 void OverRect(uint32_t* d, ptrdiff_t dPitch, const uint32_t* s, ptrdiff_t sPitch, int n, int rows) {
  for (; rows > 0; --rows, d += dPitch, s += sPitch) OverRow<Over8>(d, s, n);
}

ZENTREL_AVX2 void CopyOpaqueRect(uint32_t* d, ptrdiff_t dPitch, const uint32_t* s, ptrdiff_t sPitch, int n, int rows) {
  const __m256i alpha = AlphaBits();
  const __m256i mask = FirstLanes(n % 8);
  for (; rows > 0; --rows, d += dPitch, s += sPitch) {
    int i = 0;
    for (; i + 8 <= n; i += 8) Store(d + i, _mm256_or_si256(Load(s + i), alpha));
    if (i < n) {
      const __m256i sv = _mm256_maskload_epi32(reinterpret_cast<const int*>(s + i), mask);
      _mm256_maskstore_epi32(reinterpret_cast<int*>(d + i), mask, _mm256_or_si256(sv, alpha));
    }
  }
}

ZENTREL_AVX2 void FillRect(uint32_t* d, ptrdiff_t dPitch, int n, int rows, uint32_t v) {
  const __m256i value = _mm256_set1_epi32(static_cast<int>(v));
  const __m256i mask = FirstLanes(n % 8);
  for (; rows > 0; --rows, d += dPitch) {
    int i = 0;
    for (; i + 8 <= n; i += 8) Store(d + i, value);
    if (i < n) _mm256_maskstore_epi32(reinterpret_cast<int*>(d + i), mask, value);
  }
}

constexpr BlitKernels kAvx2{OverRect<OverBack8>, OverRect<OverTexture8>, CopyOpaqueRect, FillRect};

}  // namespace

const BlitKernels& Avx2Kernels() { return kAvx2; }

}  // namespace zentrel
#endif
