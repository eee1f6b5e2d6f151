/*
 * Draws picture effects such as bursts, waves, turns, lenses, mosaics and blurs onto a surface.
 * One group cuts the picture into pieces, moves them and hands them to the ordinary blits, usually
 * inside one batch. The other finds the real surfaces first, then reads and writes pixels itself,
 * so it does its own clipping and turns partly transparent texels opaque. Effects that need the
 * global draw state set it, draw, and reset it afterwards. A few scratch buffers are static and
 * reused from call to call, so two effects must not run at the same time.
 */
#include "render/blit_effects.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/log.h"

namespace zentrel {
namespace {

constexpr double kPi = 3.14159265358979323846;

inline uint32_t R(uint32_t c) { return (c >> 16) & 0xFF; }
inline uint32_t G(uint32_t c) { return (c >> 8) & 0xFF; }
inline uint32_t B(uint32_t c) { return c & 0xFF; }
// The channels are not masked here, so each must already be at most 255 or it spills into its
// neighbour.
inline uint32_t Opaque(uint32_t r, uint32_t g, uint32_t b) { return 0xFF000000u | (r << 16) | (g << 8) | b; }

// The draw parameters' add tint: the diffuse colour added to each channel, clamped.
struct AddTint {
  bool on = false;
  uint32_t r = 0, g = 0, b = 0;
  // Null parameters, or an op other than DDOP_ADD, leave the tint off, and the colour then passes
  // through unchanged.
  explicit AddTint(const DDDRAWPARAMS* p) {
    if (p != nullptr && p->colourOp == DDOP_ADD) {
      on = true;
      r = R(p->diffuse);
      g = G(p->diffuse);
      b = B(p->diffuse);
    }
  }
  // Alpha is kept as it was. A red of 200 with a tint of 100 gives 300 and is held at 255.
  uint32_t operator()(uint32_t c) const {
    if (!on) return c;
    return (c & 0xFF000000u) | (std::min<uint32_t>(R(c) + r, 255) << 16) | (std::min<uint32_t>(G(c) + g, 255) << 8) |
           std::min<uint32_t>(B(c) + b, 255);
  }
};

// A source the pixel effects can read: the surface drawing into `src` reaches, or for a
// mirrored alias a copy of the rectangle drawn the right way round.
const DDSURFACEDATA* Readable(DDSURFACEDATA* src, int& sx, int& sy, int w, int h) {
  if (src == nullptr) return nullptr;
  if (src->lpAliasOf == nullptr) return DDDrawTarget(src);
  // A mirrored alias cannot be read while a batch is open. The null result makes the calling
  // effect draw nothing.
  if (w <= 0 || h <= 0 || DDBatchOpen()) return nullptr;
  // One copy serves every caller, so the returned pointer holds good only until the next alias is
  // read. It is allocated again only when the size changes.
  static DDSURFACEDATA copy;
  if (copy.width != w || copy.height != h || !copy.HasPicture()) AllocatePicture(copy, w, h, 0, true);
  DDBlt(&copy, 0, 0, w, h, src, sx, sy, 0);
  // The copy holds the rectangle at its origin, so the caller's source position is rewritten
  // through the references. Callers must take sx and sy only after this call.
  sx = 0;
  sy = 0;
  return &copy;
}

// With nTransmit 0 every texel counts. Otherwise only alpha 0 is left out, so a texel of alpha 1
// is as visible as one of alpha 255.
inline bool Visible(uint32_t texel, int nTransmit) { return nTransmit == 0 || (texel >> 24) != 0; }

}  // namespace

// Draws the four quarters, each moved d pixels outwards in x and y, which opens a gap 2·d wide
// between them. With d = 0 they join into the plain picture.
void DDBltBurst(DDSURFACEDATA* dst, int x, int y, int w, int h, DDSURFACEDATA* src, int sx, int sy, int d,
                int nTransmit) {
  // For odd sizes the right and bottom quarters take the extra pixel: w = 5 splits into 2 and 3.
  const int hw = w / 2, hh = h / 2;
  DDBeginBatch(0);
  DDBlt(dst, x - d, y - d, hw, hh, src, sx, sy, nTransmit);
  DDBlt(dst, x + hw + d, y - d, w - hw, hh, src, sx + hw, sy, nTransmit);
  DDBlt(dst, x - d, y + hh + d, hw, h - hh, src, sx, sy + hh, nTransmit);
  DDBlt(dst, x + hw + d, y + hh + d, w - hw, h - hh, src, sx + hw, sy + hh, nTransmit);
  DDEndBatch();
}

// Cuts the picture into strips s pixels thick and moves even strips by +f and odd ones by −f,
// across the direction in which they are stacked.
void DDBltSplit(DDSURFACEDATA* dst, int x, int y, int w, int h, int s, int f, DDSURFACEDATA* src, int sx, int sy,
                int nTransmit, int columns) {
  // A strip thickness of zero or less would break the division below, so the picture is drawn
  // whole.
  if (s <= 0) {
    DDBlt(dst, x, y, w, h, src, sx, sy, nTransmit);
    return;
  }
  DDBeginBatch(0);
  if (columns) {
    // Only whole strips are drawn: w = 100 with s = 30 gives three strips covering 90 columns.
    const int n = w / s;
    for (int i = 0; i < n; ++i) DDBlt(dst, x + i * s, (i % 2) ? y - f : y + f, s, h, src, sx + i * s, sy, nTransmit);
  } else {
    const int n = h / s;
    for (int i = 0; i < n; ++i) DDBlt(dst, (i % 2) ? x - f : x + f, y + i * s, w, s, src, sx, sy + i * s, nTransmit);
  }
  DDEndBatch();
}

// Draws strips e pixels thick, each shifted along a sine. The strips' angles run through 360
// degrees over the picture, and waves multiplies that into the number of full periods.
void DDBltWave(DDSURFACEDATA* dst, int x, int y, int w, int h, int waves, double amplitude, int phase, int e,
               DDSURFACEDATA* src, int sx, int sy, int nTransmit, int columns) {
  // The loop advances by e, so zero would never end.
  if (e <= 0) return;
  // Converts degrees to radians and applies the wave count in one factor, which means phase is
  // multiplied by waves too.
  const double k = waves * kPi / 180.0;
  const int n = columns ? w : h;
  const double per = 360.0 / std::max(n, 1) * e;
  double sum = 0;
  DDBeginBatch(0);
  for (int i = 0; i < n; i += e) {
    // The angle advances before the strip is drawn. With n = 100, e = 10, one wave, amplitude 8
    // and phase 0, the first strip sits at 36 degrees and moves by 8·0.588 = 4.7, cut to 4.
    sum += per;
    // The last strip is shortened when e does not divide the size.
    const int len = std::min(e, n - i);
    const int shift = static_cast<int>(std::trunc(amplitude * std::sin(k * (phase + sum))));
    if (columns) DDBlt(dst, x + i, y + shift, len, h, src, sx + i, sy, nTransmit);
    else DDBlt(dst, x + shift, y + i, w, len, src, sx, sy + i, nTransmit);
  }
  DDEndBatch();
}

// Turns the source rectangle about its point (px, py), which lands on (cx, cy). It walks over
// destination pixels and looks up the source of each, so the turned picture has no holes.
void DDBltRotate(DDSURFACEDATA* dst, int cx, int cy, int w, int h, int px, int py, double angle, DDSURFACEDATA* src,
                 int sx, int sy, int nTransmit) {
  // A NaN or infinite angle has no usable sine, and converting the result to an integer would be
  // undefined.
  if (w <= 0 || h <= 0 || !std::isfinite(angle)) return;
  DDSURFACEDATA* d = DDDrawTarget(dst);
  const DDSURFACEDATA* s = Readable(src, sx, sy, w, h);
  if (d == nullptr || s == nullptr || !s->HasPicture()) return;
  const double rad = std::fmod(angle, 360.0) * kPi / 180.0;
  // Sine and cosine are held in 1024ths so that the rest is exact integer work: 60 degrees gives
  // 886 and 512.
  const long long sn = static_cast<long long>(std::trunc(std::sin(rad) * 1024));
  const long long cs = static_cast<long long>(std::trunc(std::cos(rad) * 1024));
  // The rotated corners give the box of destination pixels to visit.
  long long minX = 0, maxX = 0, minY = 0, maxY = 0;
  bool first = true;
  for (const long long a : {static_cast<long long>(-px), static_cast<long long>(w - px)})
    for (const long long b : {static_cast<long long>(-py), static_cast<long long>(h - py)}) {
      const long long rx = (a * cs - b * sn) >> 10, ry = (a * sn + b * cs) >> 10;
      if (first || rx < minX) minX = rx;
      if (first || rx > maxX) maxX = rx;
      if (first || ry < minY) minY = ry;
      if (first || ry > maxY) maxY = ry;
      first = false;
    }
  // Two spare pixels on each side cover what the truncated sine and the shifts lose. The exact
  // limits come from the span below. Both ends are inclusive, hence width − 1.
  const long long x0 = std::max<long long>(cx + minX - 2, 0), x1 = std::min<long long>(cx + maxX + 2, d->width - 1);
  const long long y0 = std::max<long long>(cy + minY - 2, 0), y1 = std::min<long long>(cy + maxY + 2, d->height - 1);
  // The source rectangle, cut to the source surface.
  const int left = std::max(sx, 0), top = std::max(sy, 0);
  const int right = std::min(sx + w, s->width), bottom = std::min(sy + h, s->height);
  if (right <= left || bottom <= top) return;
  // This effect takes no parameters of its own, so the tint comes from the current draw state.
  const DDDRAWPARAMS params{lpDTCon->diffuse, lpDTCon->colourOp};
  const AddTint tint(&params);
  // The source column and row of a pixel are linear in x along a destination row, so the
  // pixels whose source lies inside the rectangle form one span per row.
  const long long bx = sx + px, by = sy + py;
  for (long long yy = y0; yy <= y1; ++yy) {
    uint32_t* row = d->Row(static_cast<int>(yy));
    const long long dy = yy - cy;
    const long long dx0 = x0 - cx;
    // Rotating back by the angle: u = (dx·c + dy·s) >> 10, v = (−dx·s + dy·c) >> 10.
    const long long u0 = dx0 * cs + dy * sn, v0 = -dx0 * sn + dy * cs;
    // t counts pixels from x0. The two clip calls can only shrink the span, and t1 < t0 means it
    // is empty.
    long long t0 = 0, t1 = x1 - x0;  // the span, inclusive
    // lo·1024 <= a + b·t < hi·1024 for t in [t0, t1].
    auto clip = [&](long long a, long long b, long long lo, long long hi) {
      // The shift by 10 rounds down, so the last value still inside is hi·1024 − 1: for lo = 0 and
      // hi = 32 the range is 0 to 32767.
      const long long loV = lo * 1024, hiV = hi * 1024 - 1;
      // At a right angle one coordinate may not change along the row, so the whole row is either
      // in or out, and dividing by b is impossible.
      if (b == 0) {
        if (a < loV || a > hiV) t1 = t0 - 1;
        return;
      }
      // C++ division rounds towards zero, but the span needs true floor and ceiling for negative
      // values: −7 / 2 gives −3 and is corrected to −4.
      auto floorDiv = [](long long n, long long m) { return n / m - ((n % m != 0) && ((n < 0) != (m < 0))); };
      auto ceilDiv = [&](long long n, long long m) { return -floorDiv(-n, m); };
      long long first, last;
      if (b > 0) {
        first = ceilDiv(loV - a, b);
        last = floorDiv(hiV - a, b);
      } else {
        // With a negative step the value falls as t grows, so the upper limit gives the first
        // pixel and the lower one the last.
        first = ceilDiv(hiV - a, b);
        last = floorDiv(loV - a, b);
      }
      t0 = std::max(t0, first);
      t1 = std::min(t1, last);
    };
    clip(u0, cs, left - bx, right - bx);
    clip(v0, -sn, top - by, bottom - by);
    if (t1 < t0) continue;
    long long u = u0 + cs * t0, v = v0 - sn * t0;
    for (long long t = t0; t <= t1; ++t, u += cs, v -= sn) {
      // No bounds test is needed here, because the span admits only pixels whose source lies
      // inside the cut rectangle.
      const uint32_t c = s->Row(static_cast<int>(by + (v >> 10)))[bx + (u >> 10)];
      if (!Visible(c, nTransmit)) continue;
      row[x0 + t] = tint(c) | 0xFF000000u;
    }
  }
}

// Shows a card turning about its middle by squeezing the picture and changing sides when it is
// edge-on. r is the position in the turn, and a full turn takes about twice the span.
void DDBltRotateDepth(DDSURFACEDATA* dst, int x, int y, int w, int h, DDSURFACEDATA* front, int fx, int fy,
                      DDSURFACEDATA* back, int bx, int by, int sw, int sh, int nTransmit, int r, int vertical) {
  if (vertical != 0 && vertical != 1) return;
  const int span = vertical ? h : w;
  const int u = std::max(span >> 1, 1);
  r = std::max(r, 0);
  // The inset grows from 0 to u − 1 and then runs back. For a span of 100, u is 50: r = 20 gives
  // 20, r = 50 gives 49 and r = 70 gives 29.
  const int v = ((r / u) % 2) ? u - (r % u) - 1 : r % u;
  // The side changes where the picture is narrowest: for a span of 100 the back shows from r = 50
  // to 149, then the front again.
  const bool showBack = ((r + u) / std::max(span, 1)) % 2 == 1;
  DDSURFACEDATA* face = showBack ? back : front;
  const int ox = showBack ? bx : fx, oy = showBack ? by : fy;
  // Moving by v and shrinking by 2·v keeps the picture centred while it narrows.
  if (vertical == 0) DDBltStretch(dst, x + v, y, w - 2 * v, h, face, ox, oy, sw, sh, nTransmit);
  else DDBltStretch(dst, x, y + v, w, h - 2 * v, face, ox, oy, sw, sh, nTransmit);
}

// Draws a round cut-out of the source, centred on (x, y), one row at a time. b is the radius, and
// the rows of each band of q share one width, so a larger q gives a stepped edge.
void DDBltCircle(DDSURFACEDATA* dst, int x, int y, int sw, int halfHeight, int b, int q, DDSURFACEDATA* src, int sx,
                 int sy, int nTransmit) {
  if (b <= 0 || q <= 0 || src == nullptr) return;
  const DDSURFACEDATA* s = DDDrawTarget(src);
  const int srcW = s ? s->width : 0;
  const int midX = sx + sw / 2, midY = sy + halfHeight;
  // Half the circle's width at row i, rounded up: for b = 10, row 9 gives √19 = 4.36, so 5. At or
  // beyond the radius it is 0 and the row is skipped.
  auto halfWidth = [b](int i) {
    const long long rest = static_cast<long long>(b) * b - static_cast<long long>(i) * i;
    return rest <= 0 ? 0 : static_cast<int>(std::ceil(std::sqrt(static_cast<double>(rest))));
  };
  // Rows run from b − 1 down to −b, or less when halfHeight is smaller.
  const int top = std::min(b - 1, halfHeight - 1), bottom = std::max(-b, -halfHeight);
  DDBeginBatch(0);
  for (int band = top; band >= bottom; band -= q) {
    const int last = std::max(band - q + 1, bottom);
    const int hw = halfWidth(q == 1 ? band : (band + last) / 2);
    if (hw <= 0) continue;
    // The source columns stay inside the source surface.
    int left = midX - hw, width = 2 * hw;
    // The unscaled clip rules raise a negative source x without moving the destination, which
    // would shift the row sideways, so the cut is made here.
    if (left < 0) {
      width += left;
      left = 0;
    }
    if (left + width > srcW) width = srcW - left;
    if (width <= 0) continue;
    // Measured from the cut left edge, so the remaining pixels keep their place: with midX = 5 and
    // hw = 10, left becomes 0 and drawing starts at x − 5 instead of x − 10.
    const int dx = x - (midX - left);
    for (int i = band; i >= last; --i) DDBlt(dst, dx, y + i, width, 1, src, left, midY + i, nTransmit);
  }
  DDEndBatch();
}

// Magnifies the source around (scx, scy) as if through a sphere of radius K. Source offsets are
// scaled by depth / distance, which is smallest in the middle and close to 1 at the rim, where the
// lens meets its surroundings.
void DDBltLens(DDSURFACEDATA* dst, int cx, int cy, int depth, int radius, DDSURFACEDATA* src, int scx, int scy,
               int nTransmit, const DDDRAWPARAMS* params) {
  if (depth < 0 || radius < 0) return;
  DDSURFACEDATA* d = DDDrawTarget(dst);
  const DDSURFACEDATA* s = DDDrawTarget(src);
  if (d == nullptr || s == nullptr) return;
  const long long B2 = static_cast<long long>(depth) * depth, R2 = static_cast<long long>(radius) * radius;
  const long long K = static_cast<long long>(std::trunc(std::sqrt(static_cast<double>(B2 + R2))));
  // Without at least one whole unit between depth and K nothing is drawn, as with radius 0. Depth
  // 0 passes and gives a plain round copy.
  if (depth != 0 && depth >= K) return;
  const double K2 = static_cast<double>(K * K);
  const AddTint tint(params);
  // Clips target and source separately. A source position outside the surface leaves the
  // destination pixel as it was.
  auto put = [&](int i, int j, int ox, int oy) {
    const int ty = cy + i, tx = cx + j;
    if (ty < 0 || ty >= d->height || tx < 0 || tx >= d->width) return;
    const int px = scx + ox, py = scy + oy;
    if (px < 0 || py < 0 || px >= s->width || py >= s->height) return;
    const uint32_t t = s->Row(py)[px];
    if (!Visible(t, nTransmit)) return;
    d->Row(ty)[tx] = tint(t) | 0xFF000000u;
  };
  // The four pixels (±i, ±j) share their distance d = √(K² − i² − j²); the source offset
  // is (trunc(j·B/d + 0.5), trunc(i·B/d + 0.5)), or the pixel's own offset where d = 0 and
  // for the flat lens of depth 0.
  for (int ai = 0; ai <= radius; ++ai) {
    for (int aj = 0; aj <= radius; ++aj) {
      const long long r2 = static_cast<long long>(ai) * ai + static_cast<long long>(aj) * aj;
      // The distance only grows with aj, so the rest of this row is outside as well.
      if (r2 > R2) break;
      // K is never less than radius, so the root's argument cannot be negative. It can be zero,
      // which is why the division below is guarded.
      const double dd = std::sqrt(K2 - static_cast<double>(r2));
      const bool own = depth == 0 || dd == 0;
      const double q = own ? 0.0 : depth / dd;
      // Zero has no second sign, so pixels on the axes are not written twice.
      for (int si = 0; si < (ai == 0 ? 1 : 2); ++si) {
        const int i = si ? -ai : ai;
        // Computed for each sign because truncation is not symmetric: with depth 30 and radius 40,
        // i = 20 on the axis gives 13.09 and reads offset 13, while i = −20 reads −12.
        const int oy = own ? i : static_cast<int>(std::trunc(i * q + 0.5));
        for (int sj = 0; sj < (aj == 0 ? 1 : 2); ++sj) {
          const int j = sj ? -aj : aj;
          put(i, j, own ? j : static_cast<int>(std::trunc(j * q + 0.5)), oy);
        }
      }
    }
  }
}

// Mixes each visible texel with one palette colour, after any tint. A higher degree leaves less of
// the picture.
void DDBltColorChange(DDSURFACEDATA* dst, int x, int y, int w, int h, DDSURFACEDATA* src, int sx, int sy,
                      int nTransmit, const PALETTEENTRY_* palette, int colour, int degree,
                      const DDDRAWPARAMS* params) {
  DDSURFACEDATA* d = DDDrawTarget(dst);
  const DDSURFACEDATA* s = Readable(src, sx, sy, w, h);
  if (d == nullptr || s == nullptr || palette == nullptr || colour < 0 || colour > 255) return;
  const PALETTEENTRY_& pe = palette[colour];
  const uint32_t tr = pe.peRed, tg = pe.peGreen, tb = pe.peBlue;
  // Keeps the index within the table's used entries, 1 to 4.
  degree = std::clamp(degree, 1, 4);
  // How much of the picture stays, in 255ths (degree 1 is the plain half-way mix).
  static constexpr uint32_t kKeep[5] = {0, 128, 64, 32, 16};
  const uint32_t f = kKeep[degree];
  const AddTint tint(params);
  for (int yy = 0; yy < h; ++yy) {
    const int ty = y + yy, py = sy + yy;
    if (ty < 0 || ty >= d->height || py < 0 || py >= s->height) continue;
    uint32_t* row = d->Row(ty);
    const uint32_t* srow = s->Row(py);
    for (int xx = 0; xx < w; ++xx) {
      const int tx = x + xx, px = sx + xx;
      if (tx < 0 || tx >= d->width || px < 0 || px >= s->width) continue;
      const uint32_t t = srow[px];
      if (!Visible(t, nTransmit)) continue;
      const uint32_t c = tint(t);
      // For a channel of 200 and a palette value of 0, degree 1 gives 100, while degree 2 gives
      // 200·64 / 255 = 50.
      if (degree == 1)
        row[tx] = Opaque((R(c) + tr) >> 1, (G(c) + tg) >> 1, (B(c) + tb) >> 1);
      else
        row[tx] = Opaque((R(c) * f + tr * (255 - f)) / 255, (G(c) * f + tg * (255 - f)) / 255,
                         (B(c) * f + tb * (255 - f)) / 255);
    }
  }
}

// alpha is how much the picture fades: 0 draws it in full, 255 makes it vanish, and 100 leaves
// 155. The white diffuse colour carries that value to the alpha op, and blendTable is ignored.
void DDBltHalf(DDSURFACEDATA* dst, int x, int y, int w, int h, DDSURFACEDATA* src, int sx, int sy, int nTransmit,
               const uint8_t* /*blendTable*/, int alpha) {
  const uint32_t a = static_cast<uint32_t>(255 - std::clamp(alpha, 0, 255));
  DDSetDiffuse((a << 24) | 0x00FFFFFFu);
  DDSetAlphaOp(DDOP_MODULATE);
  DDBlt(dst, x, y, w, h, src, sx, sy, nTransmit);
  DDResetAlphaOp();
  DDResetDiffuse();
}

// Fills blocks of n by n pixels with the colour of their top left texel. If that texel is
// transparent and nTransmit is not 0, the whole block is left out.
void DDBltMosaic(DDSURFACEDATA* dst, int x, int y, int w, int h, int n, DDSURFACEDATA* src, int sx, int sy,
                 int nTransmit, const DDDRAWPARAMS* params) {
  DDSURFACEDATA* d = DDDrawTarget(dst);
  const DDSURFACEDATA* s = Readable(src, sx, sy, w, h);
  if (d == nullptr || s == nullptr) return;
  n = std::max(n, 1);
  const AddTint tint(params);
  for (int by = 0; by < h; by += n) {
    const int py = sy + by;
    if (py < 0 || py >= s->height) continue;
    // The last block is cut at the rectangle and the surface: h = 10 with n = 4 gives heights 4, 4
    // and 2.
    const int y0 = std::max(y + by, 0), y1 = std::min({y + by + n, y + h, d->height});
    if (y1 <= y0) continue;
    for (int bx = 0; bx < w; bx += n) {
      const int px = sx + bx;
      if (px < 0 || px >= s->width) continue;
      const uint32_t t = s->Row(py)[px];
      if (!Visible(t, nTransmit)) continue;
      const uint32_t c = tint(t) | 0xFF000000u;
      const int x0 = std::max(x + bx, 0), x1 = std::min({x + bx + n, x + w, d->width});
      if (x1 <= x0) continue;
      for (int yy = y0; yy < y1; ++yy) std::fill(d->Row(yy) + x0, d->Row(yy) + x1, c);
    }
  }
}

// Replaces each visible pixel by the average of a window 2·rx by 2·ry around it. Transparent
// neighbours are not counted when nTransmit is not 0, and a zero radius in either direction draws
// nothing.
void DDBltBlur(DDSURFACEDATA* dst, int x, int y, int w, int h, int rx, int ry, DDSURFACEDATA* src, int sx, int sy,
               int nTransmit, const DDDRAWPARAMS* params) {
  DDSURFACEDATA* d = DDDrawTarget(dst);
  const DDSURFACEDATA* s = Readable(src, sx, sy, w, h);
  if (d == nullptr || s == nullptr || w <= 0 || h <= 0) return;
  rx = std::max(rx, 0);
  ry = std::max(ry, 0);
  // Summed tables of the region the windows reach (inside the source surface): per channel
  // and the count of pixels that take part. One pass builds them, one reads each window.
  const int ax = std::max(sx - rx, 0), ay = std::max(sy - ry, 0);
  const int bx = std::min(sx + w + rx, s->width), by = std::min(sy + h + ry, s->height);
  if (bx <= ax || by <= ay) return;
  // The extra row and column stay zero, so windows touching the region's edge need no special
  // case.
  const int tw = bx - ax + 1, th = by - ay + 1;
  static std::vector<uint32_t> sums;  // 4 values per entry: red, green, blue, count
  sums.assign(static_cast<size_t>(tw) * th * 4, 0);
  auto at = [&](int i, int j) { return &sums[(static_cast<size_t>(j) * tw + i) * 4]; };
  // Each entry is the sum of everything above and to the left of it. The tables are complete
  // before any pixel is written, so the averages use original colours even when drawing onto the
  // source.
  for (int j = 1; j < th; ++j) {
    const uint32_t* srow = s->Row(ay + j - 1) + ax;
    uint32_t run[4] = {0, 0, 0, 0};
    for (int i = 1; i < tw; ++i) {
      const uint32_t t = srow[i - 1];
      if (Visible(t, nTransmit)) {
        run[0] += R(t);
        run[1] += G(t);
        run[2] += B(t);
        run[3] += 1;
      }
      uint32_t* cur = at(i, j);
      const uint32_t* up = at(i, j - 1);
      for (int k = 0; k < 4; ++k) cur[k] = up[k] + run[k];
    }
  }
  const AddTint tint(params);
  for (int yy = 0; yy < h; ++yy) {
    const int ty = y + yy, py = sy + yy;
    if (ty < 0 || ty >= d->height || py < 0 || py >= s->height) continue;
    uint32_t* row = d->Row(ty);
    const uint32_t* srow = s->Row(py);
    const int j0 = std::max(py - ry, ay) - ay, j1 = std::min(py + ry, by) - ay;  // rows py−ry … py+ry−1
    for (int xx = 0; xx < w; ++xx) {
      const int tx = x + xx, px = sx + xx;
      if (tx < 0 || tx >= d->width || px < 0 || px >= s->width) continue;
      if (!Visible(srow[px], nTransmit)) continue;
      const int i0 = std::max(px - rx, ax) - ax, i1 = std::min(px + rx, bx) - ax;
      if (i1 <= i0 || j1 <= j0) continue;
      const uint32_t *p11 = at(i1, j1), *p01 = at(i0, j1), *p10 = at(i1, j0), *p00 = at(i0, j0);
      // Two strips are taken away and their shared corner is added back. Unsigned wrap-around in
      // the tables cancels out here as long as the window's own sum fits 32 bits.
      const uint32_t count = p11[3] - p01[3] - p10[3] + p00[3];
      if (count == 0) continue;
      const uint32_t r = (p11[0] - p01[0] - p10[0] + p00[0]) / count;
      const uint32_t g = (p11[1] - p01[1] - p10[1] + p00[1]) / count;
      const uint32_t b = (p11[2] - p01[2] - p10[2] + p00[2]) / count;
      row[tx] = tint(Opaque(r, g, b)) | 0xFF000000u;
    }
  }
}

// Stretches the source rectangle without smoothing, with the column lookup worked out once for all
// rows.
void DDBltZoom(DDSURFACEDATA* dst, int x, int y, int w, int h, DDSURFACEDATA* src, int sx, int sy, int sw, int sh,
               int nTransmit) {
  if (w <= 0 || h <= 0 || sw <= 0 || sh <= 0) return;
  DDSURFACEDATA* d = DDDrawTarget(dst);
  const DDSURFACEDATA* s = Readable(src, sx, sy, sw, sh);
  if (d == nullptr || s == nullptr) return;
  const int x0 = std::max(x, 0), x1 = std::min(x + w, d->width);
  const int y0 = std::max(y, 0), y1 = std::min(y + h, d->height);
  if (x1 <= x0 || y1 <= y0) return;
  // Point sampling at pixel centres; texels outside the source are not drawn.
  auto map = [](int i, int n, int start, int len) {
    // Takes the source texel under each pixel's centre: three pixels over ten texels read 1, 5 and
    // 8.
    return start + static_cast<int>((2LL * i + 1) * len / (2LL * n));
  };
  static std::vector<int> cols;
  cols.resize(static_cast<size_t>(x1 - x0));
  for (int xx = x0; xx < x1; ++xx) cols[static_cast<size_t>(xx - x0)] = map(xx - x, w, sx, sw);
  // What an opaque copy leaves where the source is transparent (as the stretched blit).
  const bool toScreen = dst == &g_BackBuffer && d == &g_BackBuffer;
  const uint32_t clear = toScreen ? lpDTCon->transmitARGB : 0u;
  int lastRow = -1;
  const uint32_t* lastOut = nullptr;
  for (int yy = y0; yy < y1; ++yy) {
    const int py = map(yy - y, h, sy, sh);
    if (py < 0 || py >= s->height) continue;
    uint32_t* out = d->Row(yy);
    // When enlarging, neighbouring rows often share a source row and can be copied. With nTransmit
    // not 0 this would be wrong, since the old destination shows through and differs from row to
    // row.
    if (nTransmit == 0 && py == lastRow && lastOut != nullptr) {
      // The row above came from the same source row.
      std::memcpy(out + x0, lastOut + x0, sizeof(uint32_t) * static_cast<size_t>(x1 - x0));
      lastOut = out;
      continue;
    }
    const uint32_t* in = s->Row(py);
    bool whole = true;
    for (int xx = x0; xx < x1; ++xx) {
      const int px = cols[static_cast<size_t>(xx - x0)];
      if (px < 0 || px >= s->width) {
        whole = false;
        continue;
      }
      const uint32_t t = in[px];
      // A transparent texel overwrites the destination only when nTransmit is 0; otherwise what
      // was there stays.
      if ((t >> 24) != 0) out[xx] = t | 0xFF000000u;
      else if (nTransmit == 0) out[xx] = clear;  // copied as transparency
    }
    // A row with columns outside the source still holds old destination pixels, so it must not be
    // copied to the next one.
    lastRow = whole ? py : -1;
    lastOut = whole ? out : nullptr;
  }
}

// Draws the whole source stretched, with its colours multiplied by the given one, so white keeps
// them and black leaves a silhouette. nAlpha 0 draws in full and 255 fades it out completely.
void DDChangeColor(DDSURFACEDATA* dst, int x, int y, int nWidth, int nHeight, DDSURFACEDATA* src, int nAlpha,
                   uint8_t red, uint8_t green, uint8_t blue) {
  if (src == nullptr) return;
  const uint32_t a = static_cast<uint32_t>(255 - std::clamp(nAlpha, 0, 255));
  DDSetDiffuse((a << 24) | (static_cast<uint32_t>(red) << 16) | (static_cast<uint32_t>(green) << 8) | blue);
  DDSetColorOp(DDOP_MODULATE);
  DDSetAlphaOp(DDOP_MODULATE);
  DDBltStretch(dst, x, y, nWidth, nHeight, src, 0, 0, src->width, src->height, 1);
  // The draw state is global, so leaving it set would colour later draws.
  DDResetAlphaOp();
  DDResetColorOp();
  DDResetDiffuse();
}

// Only writes a trace message; no surface is touched.
void DDFade_UnPal(DDSURFACEDATA*, int, uint8_t, uint8_t, uint8_t, DDSURFACEDATA*) {
  TracePrintf("D3DではDDFade_UnPalは未対応");
}

// Draws a circle outline with integer steps: one eighth is walked and mirrored into the other
// seven. Radius 5 visits (0,5), (1,5), (2,5) and (3,4).
void DDCircle(DDSURFACEDATA* dst, int cx, int cy, int radius, uint32_t palNum) {
  if (dst == nullptr || radius < 0) return;
  int x = 0, y = radius, d = 3 - 2 * radius;
  while (x <= y) {
    const int pts[8][2] = {{x, y}, {-x, y}, {x, -y}, {-x, -y}, {y, x}, {-y, x}, {y, -x}, {-y, -x}};
    for (const auto& p : pts) DDSetPixel(dst, cx + p[0], cy + p[1], palNum);
    // The sign of d tells whether the next point may stay on this row or must step inwards. Both
    // updates use x and y from before the step.
    if (d < 0) {
      d += 4 * x + 6;
    } else {
      d += 4 * (x - y) + 10;
      --y;
    }
    ++x;
  }
}

// Only reports whether the surface can be drawn to and logs a refusal; it does not switch any
// target. The picture is checked before lpDT is followed.
bool DDSetRenderTarget(DDSURFACEDATA* sd) {
  if (sd != nullptr && sd->lpAliasOf == nullptr && sd->HasPicture() && sd->lpDT->renderTarget) return true;
  constexpr unsigned kInvalidCall = 0x8876086Cu;
  ReportPrintf("SetRenderTarget Err %x (%s)", kInvalidCall, sd != nullptr ? sd->fileName.c_str() : "");
  return false;
}

// Copies a whole picture, giving the destination a new one when the sizes differ. Every pixel
// becomes opaque, so transparency is not carried over.
void DDCopyPicture(DDSURFACEDATA* to, DDSURFACEDATA* from) {
  const DDSURFACEDATA* s = DDDrawTarget(from);
  if (to == nullptr || s == nullptr) return;
  if (to->width != s->width || to->height != s->height || !to->HasPicture())
    AllocatePicture(*to, s->width, s->height, 0, true);
  for (int y = 0; y < s->height; ++y) {
    const uint32_t* sr = s->Row(y);
    uint32_t* dr = to->Row(y);
    for (int x = 0; x < s->width; ++x) dr[x] = sr[x] | 0xFF000000u;
  }
}

}  // namespace zentrel
