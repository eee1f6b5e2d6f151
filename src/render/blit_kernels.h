// The row kernels of the compositor: the inner loops of DrawQuad and FillQuad, written
// once in plain C++ and again with SSE2 and AVX2. Every set computes the same bits; the one
// the processor runs best is chosen once (render/blit.cpp) and tests force each in turn.
#pragma once

#include <cstddef>
#include <cstdint>

// The SSE2 and AVX2 kernels exist on x86-64. Defining ZENTREL_BLIT_SCALAR_ONLY builds the
// plain C++ path alone, as on every other processor.
#if defined(__x86_64__) && !defined(ZENTREL_BLIT_SCALAR_ONLY)
#define ZENTREL_BLIT_X86 1
#endif

namespace zentrel {

// A rectangle operation: `rows` rows of n texels from s (rows sPitch texels apart; 0 repeats
// one row) drawn onto n pixels of as many rows at d (dPitch apart). s and d never overlap
// (blits of a picture onto itself take the in-order path of render/blit.cpp).
using RectKernel = void (*)(uint32_t* d, ptrdiff_t dPitch, const uint32_t* s, ptrdiff_t sPitch, int n, int rows);

struct BlitKernels {
  // Straight-alpha texels over the back buffer: alpha 0 leaves the pixel as it is, alpha 255
  // replaces it, anything between blends the colour (OverRGB) and makes the pixel opaque.
  RectKernel overBack;
  // The same onto a texture: the colour as above, the alpha becomes a·a + da·(255 − a), each
  // product divided by 255 and rounded (OverTexturePixel).
  RectKernel overTexture;
  // Opaque copy: the texel with its alpha set to 255.
  RectKernel copyOpaque;
  // Every pixel of the rectangle set to v.
  void (*fill)(uint32_t* d, ptrdiff_t dPitch, int n, int rows, uint32_t v);
};

const BlitKernels& ScalarKernels();
#if defined(ZENTREL_BLIT_X86)
const BlitKernels& Sse2Kernels();
const BlitKernels& Avx2Kernels();
#endif

// a × b / 255, rounded.
inline uint32_t Mul255(uint32_t a, uint32_t b) {
  const uint32_t x = a * b + 128;
  return (x + (x >> 8)) >> 8;
}

// The colour of s over d with coverage a (0..255), alpha bits zero. Each channel is
// (s·a' + d·(256 − a')) >> 8 with a' = a + a/128 (0..256), so 0 gives d and 255 gives s.
// Red and blue are blended together in one 32-bit word, green in another.
inline uint32_t OverRGB(uint32_t s, uint32_t d, uint32_t a) {
  const uint32_t a256 = a + (a >> 7);
  const uint32_t ia = 256 - a256;
  const uint32_t rb = (((s & 0x00FF00FFu) * a256 + (d & 0x00FF00FFu) * ia) >> 8) & 0x00FF00FFu;
  const uint32_t g = (((s & 0x0000FF00u) * a256 + (d & 0x0000FF00u) * ia) >> 8) & 0x0000FF00u;
  return rb | g;
}

inline uint32_t OverBackPixel(uint32_t t, uint32_t d) {
  const uint32_t a = t >> 24;
  if (a == 0) return d;
  if (a == 255) return t;
  return OverRGB(t, d, a) | 0xFF000000u;
}

inline uint32_t OverTexturePixel(uint32_t t, uint32_t d) {
  const uint32_t a = t >> 24;
  if (a == 0) return d;
  if (a == 255) return t;
  const uint32_t outA = Mul255(a, a) + Mul255(d >> 24, 255 - a);
  return OverRGB(t, d, a) | (outA < 255 ? outA : 255) << 24;
}

}  // namespace zentrel
