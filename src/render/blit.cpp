#include "render/blit.h"

#include <algorithm>
#include <vector>

#include "render/blit_kernels.h"

namespace zentrel {
namespace {

constexpr int kOpDisable = 1, kOpSelectArg1 = 2, kOpSelectArg2 = 3, kOpModulate = 4, kOpModulate2x = 5,
              kOpModulate4x = 6, kOpAdd = 7, kOpAddSigned = 8, kOpSubtract = 10;

// Rows are drawn in pieces of at most this many texels when they are gathered (scaled blits)
// or combined with the draw state first, in a buffer on the stack.
constexpr int kPiece = 256;

template <int Op>
inline uint32_t CombineChannel(uint32_t tc, uint32_t dc) {
  if constexpr (Op == kOpSelectArg1 || Op == kOpDisable) {
    return tc;
  } else if constexpr (Op == kOpSelectArg2) {
    return dc;
  } else if constexpr (Op == kOpModulate2x) {
    return std::min<uint32_t>(Mul255(tc, dc) * 2, 255);
  } else if constexpr (Op == kOpModulate4x) {
    return std::min<uint32_t>(Mul255(tc, dc) * 4, 255);
  } else if constexpr (Op == kOpAdd) {
    return std::min<uint32_t>(tc + dc, 255);
  } else if constexpr (Op == kOpAddSigned) {
    return static_cast<uint32_t>(std::clamp<int>(static_cast<int>(tc + dc) - 128, 0, 255));
  } else if constexpr (Op == kOpSubtract) {
    return tc > dc ? tc - dc : 0;
  } else {
    return Mul255(tc, dc);  // modulate, and every op without a rule of its own
  }
}

// The texel's colour combined with the diffuse colour d, channel by channel (alpha bits zero).
template <int Op>
inline uint32_t CombineColour(uint32_t t, uint32_t d) {
  return CombineChannel<Op>(t & 0xFF, d & 0xFF) | CombineChannel<Op>((t >> 8) & 0xFF, (d >> 8) & 0xFF) << 8 |
         CombineChannel<Op>((t >> 16) & 0xFF, (d >> 16) & 0xFF) << 16;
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

// A row of texels turned into what the draw state makes of them: combined alpha << 24 |
// combined colour, ready for the over kernels. in and out may be the same buffer.
using CombineRow = void (*)(uint32_t* out, const uint32_t* in, int n, const DrawState& st);

template <int ColourOp>
void CombineRowWith(uint32_t* out, const uint32_t* in, int n, const DrawState& st) {
  const uint32_t drgb = st.diffuse & 0x00FFFFFFu, da = st.diffuse >> 24;
  const int alphaOp = st.alphaOp;
  for (int i = 0; i < n; ++i) {
    const uint32_t t = in[i];
    out[i] = CombineAlpha(t >> 24, da, alphaOp) << 24 | CombineColour<ColourOp>(t, drgb);
  }
}

CombineRow CombineRowFor(int colourOp) {
  switch (colourOp) {
    case kOpDisable: return CombineRowWith<kOpDisable>;
    case kOpSelectArg1: return CombineRowWith<kOpSelectArg1>;
    case kOpSelectArg2: return CombineRowWith<kOpSelectArg2>;
    case kOpModulate2x: return CombineRowWith<kOpModulate2x>;
    case kOpModulate4x: return CombineRowWith<kOpModulate4x>;
    case kOpAdd: return CombineRowWith<kOpAdd>;
    case kOpAddSigned: return CombineRowWith<kOpAddSigned>;
    case kOpSubtract: return CombineRowWith<kOpSubtract>;
    default: return CombineRowWith<kOpModulate>;
  }
}

// What the draw state does to a texel, decided once per quad.
enum class TexelRule {
  AsIs,      // texel colour and alpha unchanged (the default state, and states equal to it)
  Opaque,    // texel colour unchanged, alpha 255
  Combined,  // anything else: CombineRowFor
};

TexelRule RuleOf(const DrawState& st) {
  const uint32_t drgb = st.diffuse & 0x00FFFFFFu, da = st.diffuse >> 24;
  const int c = st.colourOp;
  const bool modulates = c != kOpDisable && c != kOpSelectArg1 && c != kOpSelectArg2 && c != kOpModulate2x &&
                         c != kOpModulate4x && c != kOpAdd && c != kOpAddSigned && c != kOpSubtract;
  // Modulating with white keeps every channel (x·255/255 rounds back to x).
  const bool colourAsIs = c == kOpSelectArg1 || c == kOpDisable || (modulates && drgb == 0x00FFFFFFu);
  if (!colourAsIs) return TexelRule::Combined;
  switch (st.alphaOp) {
    case kOpDisable: return TexelRule::Opaque;
    case kOpSelectArg2: return TexelRule::Combined;
    case kOpModulate: return da == 255 ? TexelRule::AsIs : TexelRule::Combined;
    case kOpAdd:
    case kOpSubtract: return da == 0 ? TexelRule::AsIs : TexelRule::Combined;
    default: return TexelRule::AsIs;
  }
}

// Source texel index for destination offset i of a span of length n mapped onto source
// start s and signed length len (point sampling at pixel centres).
inline int MapTexel(int i, int n, int s, int len) {
  if (len > 0) return s + static_cast<int>((2LL * i + 1) * len / (2LL * n));
  return s - 1 - static_cast<int>((2LL * i + 1) * (-static_cast<long long>(len)) / (2LL * n));
}

void ScalarOverBack(uint32_t* d, ptrdiff_t dPitch, const uint32_t* s, ptrdiff_t sPitch, int n, int rows) {
  for (; rows > 0; --rows, d += dPitch, s += sPitch)
    for (int i = 0; i < n; ++i) d[i] = OverBackPixel(s[i], d[i]);
}
void ScalarOverTexture(uint32_t* d, ptrdiff_t dPitch, const uint32_t* s, ptrdiff_t sPitch, int n, int rows) {
  for (; rows > 0; --rows, d += dPitch, s += sPitch)
    for (int i = 0; i < n; ++i) d[i] = OverTexturePixel(s[i], d[i]);
}
void ScalarCopyOpaque(uint32_t* d, ptrdiff_t dPitch, const uint32_t* s, ptrdiff_t sPitch, int n, int rows) {
  for (; rows > 0; --rows, d += dPitch, s += sPitch)
    for (int i = 0; i < n; ++i) d[i] = s[i] | 0xFF000000u;
}
void ScalarFill(uint32_t* d, ptrdiff_t dPitch, int n, int rows, uint32_t v) {
  for (; rows > 0; --rows, d += dPitch) std::fill(d, d + n, v);
}
constexpr BlitKernels kScalar{ScalarOverBack, ScalarOverTexture, ScalarCopyOpaque, ScalarFill};

BlitPath& ChosenPath() {
  static BlitPath path = BestBlitPath();
  return path;
}

const BlitKernels& KernelsOf(BlitPath path) {
  switch (path) {
#if defined(ZENTREL_BLIT_X86)
    case BlitPath::Sse2: return Sse2Kernels();
    case BlitPath::Avx2: return Avx2Kernels();
#endif
    default: return kScalar;
  }
}

bool Runs(BlitPath path) {
  switch (path) {
    case BlitPath::Scalar: return true;
#if defined(ZENTREL_BLIT_X86)
    case BlitPath::Sse2: return true;
    case BlitPath::Avx2: __builtin_cpu_init(); return __builtin_cpu_supports("avx2");
#endif
    default: return false;
  }
}

// A picture drawn onto itself: one pixel after the other in drawing order, so that texels
// already drawn over are read back exactly as a pixel-by-pixel draw would read them.
void DrawInOrder(DDSURFACEDATA& dst, bool back, const DDSURFACEDATA& src, const BlitRect& r, const DrawState& st,
                 const std::vector<int>& cols, int x0, int y0, int x1, int y1) {
  const bool identity = cols.empty();
  const TexelRule rule = RuleOf(st);
  const CombineRow combine = CombineRowFor(st.colourOp);
  for (int y = y0; y < y1; ++y) {
    const int sy = identity ? r.sy + (y - r.dy) : std::clamp(MapTexel(y - r.dy, r.dh, r.sy, r.sh), 0, src.height - 1);
    const uint32_t* srow = src.Row(sy);
    uint32_t* drow = dst.Row(y);
    for (int x = x0; x < x1; ++x) {
      uint32_t t = identity ? srow[r.sx + (x - r.dx)] : srow[cols[static_cast<size_t>(x - x0)]];
      if (rule == TexelRule::Opaque) t |= 0xFF000000u;
      if (rule == TexelRule::Combined) combine(&t, &t, 1, st);
      drow[x] = back ? OverBackPixel(t, drow[x]) : OverTexturePixel(t, drow[x]);
    }
  }
}

}  // namespace

BlitPath BestBlitPath() {
  if (Runs(BlitPath::Avx2)) return BlitPath::Avx2;
  if (Runs(BlitPath::Sse2)) return BlitPath::Sse2;
  return BlitPath::Scalar;
}

BlitPath CurrentBlitPath() { return ChosenPath(); }

bool UseBlitPath(BlitPath path) {
  if (!Runs(path)) return false;
  ChosenPath() = path;
  return true;
}

const char* BlitPathName(BlitPath path) {
  switch (path) {
    case BlitPath::Scalar: return "scalar";
    case BlitPath::Sse2: return "sse2";
    case BlitPath::Avx2: return "avx2";
  }
  return "?";
}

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
  // Column map (empty for identity blits).
  std::vector<int> cols;
  if (!identity) {
    cols.resize(static_cast<size_t>(x1 - x0));
    for (int x = x0; x < x1; ++x) {
      int t = MapTexel(x - r.dx, r.dw, r.sx, r.sw);
      cols[static_cast<size_t>(x - x0)] = std::clamp(t, 0, src.width - 1);
    }
  }
  if (dst.lpDT == src.lpDT) {
    DrawInOrder(dst, back, src, r, st, cols, x0, y0, x1, y1);
    return;
  }

  const TexelRule rule = RuleOf(st);
  const BlitKernels& kernels = KernelsOf(ChosenPath());
  const RectKernel draw = rule == TexelRule::Opaque ? kernels.copyOpaque
                          : back                    ? kernels.overBack
                                                    : kernels.overTexture;
  const ptrdiff_t dPitch = dst.texWidth, sPitch = src.texWidth;
  const int n = x1 - x0;
  uint32_t* drow = dst.Row(y0) + x0;
  if (identity && rule != TexelRule::Combined) {
    // The common case: one call for the whole rectangle.
    draw(drow, dPitch, src.Row(r.sy + (y0 - r.dy)) + r.sx + (x0 - r.dx), sPitch, n, y1 - y0);
    return;
  }
  const CombineRow combine = rule == TexelRule::Combined ? CombineRowFor(st.colourOp) : nullptr;
  uint32_t piece[kPiece];
  for (int y = y0; y < y1; ++y, drow += dPitch) {
    const int sy = identity ? r.sy + (y - r.dy) : std::clamp(MapTexel(y - r.dy, r.dh, r.sy, r.sh), 0, src.height - 1);
    const uint32_t* srow = src.Row(sy) + (identity ? r.sx + (x0 - r.dx) : 0);
    for (int i = 0; i < n; i += kPiece) {
      const int m = std::min(kPiece, n - i);
      const uint32_t* s = srow + i;
      if (!identity) {
        const int* c = cols.data() + i;
        for (int j = 0; j < m; ++j) piece[j] = srow[c[j]];
        s = piece;
      }
      if (combine) {
        combine(piece, s, m, st);
        s = piece;
      }
      draw(drow + i, dPitch, s, 0, m, 1);
    }
  }
}

void FillQuad(DDSURFACEDATA& dst, bool back, int x, int y, int w, int h, uint32_t argb) {
  const uint32_t a = argb >> 24;
  if (a == 0 || w <= 0 || h <= 0) return;
  const BlitKernels& kernels = KernelsOf(ChosenPath());
  if (a == 255) {
    kernels.fill(dst.Row(y) + x, dst.texWidth, w, h, back ? argb | 0xFF000000u : argb);
    return;
  }
  // A translucent colour is drawn as texels of that colour, one row of them for every row.
  uint32_t piece[kPiece];
  std::fill(piece, piece + std::min(w, kPiece), argb);
  const RectKernel draw = back ? kernels.overBack : kernels.overTexture;
  for (int i = 0; i < w; i += kPiece) draw(dst.Row(y) + x + i, dst.texWidth, piece, 0, std::min(kPiece, w - i), h);
}

}  // namespace zentrel
