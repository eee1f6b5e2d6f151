#include "platform/screen_layout.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace zentrel {

ScaleMode ScaleModeFromSetting(int value) { return value == 1 ? ScaleMode::Integer : ScaleMode::Fill; }

const char* ScaleModeName(ScaleMode mode) { return mode == ScaleMode::Integer ? "integer" : "fill"; }

namespace {

// Ceiling of a / b for positive b and non-negative a.
int64_t CeilDiv(int64_t a, int64_t b) { return (a + b - 1) / b; }

ScreenRect Centred(int drawableW, int drawableH, int w, int h) {
  return ScreenRect{(drawableW - w) / 2, (drawableH - h) / 2, w, h};
}

PictureLayout FillLayout(int dw, int dh, int pw, int ph, int maxTexture) {
  PictureLayout layout;
  // The side that limits the scale takes the whole drawable; the other follows the aspect
  // ratio, rounded to the nearest pixel.
  int64_t w = 0, h = 0;
  if (static_cast<int64_t>(dw) * ph <= static_cast<int64_t>(dh) * pw) {
    w = dw;
    h = std::min<int64_t>(dh, (2 * static_cast<int64_t>(dw) * ph + pw) / (2 * static_cast<int64_t>(pw)));
  } else {
    h = dh;
    w = std::min<int64_t>(dw, (2 * static_cast<int64_t>(dh) * pw + ph) / (2 * static_cast<int64_t>(ph)));
  }
  w = std::max<int64_t>(w, 1);
  h = std::max<int64_t>(h, 1);
  layout.dest = Centred(dw, dh, static_cast<int>(w), static_cast<int>(h));
  int64_t k = std::max<int64_t>({1, CeilDiv(w, pw), CeilDiv(h, ph)});
  if (maxTexture > 0) {
    while (k > 1 && (pw * k > maxTexture || ph * k > maxTexture)) --k;
  }
  layout.preScale = static_cast<int>(k);
  layout.linear = !(w == pw * k && h == ph * k);
  return layout;
}

int64_t Area(const ScreenRect& r) { return r.empty() ? 0 : static_cast<int64_t>(r.w) * r.h; }

ScreenRect Intersect(const ScreenRect& a, const ScreenRect& b) {
  const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const int x1 = static_cast<int>(std::min<int64_t>(static_cast<int64_t>(a.x) + a.w, static_cast<int64_t>(b.x) + b.w));
  const int y1 = static_cast<int>(std::min<int64_t>(static_cast<int64_t>(a.y) + a.h, static_cast<int64_t>(b.y) + b.h));
  if (x1 <= x0 || y1 <= y0) return ScreenRect{};
  return ScreenRect{x0, y0, x1 - x0, y1 - y0};
}

// True when every point of r lies on one of the rectangles: the plane is cut along every
// rectangle edge, and each cell inside r must be inside some rectangle.
bool CoveredByUnion(const ScreenRect& r, const std::vector<ScreenRect>& rects) {
  std::vector<int64_t> xs{r.x, static_cast<int64_t>(r.x) + r.w}, ys{r.y, static_cast<int64_t>(r.y) + r.h};
  for (const ScreenRect& d : rects) {
    if (d.empty()) continue;
    xs.push_back(d.x);
    xs.push_back(static_cast<int64_t>(d.x) + d.w);
    ys.push_back(d.y);
    ys.push_back(static_cast<int64_t>(d.y) + d.h);
  }
  std::sort(xs.begin(), xs.end());
  std::sort(ys.begin(), ys.end());
  const int64_t rx1 = static_cast<int64_t>(r.x) + r.w, ry1 = static_cast<int64_t>(r.y) + r.h;
  for (size_t i = 0; i + 1 < xs.size(); ++i) {
    if (xs[i] == xs[i + 1] || xs[i] < r.x || xs[i + 1] > rx1) continue;
    for (size_t j = 0; j + 1 < ys.size(); ++j) {
      if (ys[j] == ys[j + 1] || ys[j] < r.y || ys[j + 1] > ry1) continue;
      bool inside = false;
      for (const ScreenRect& d : rects) {
        if (!d.empty() && xs[i] >= d.x && xs[i + 1] <= static_cast<int64_t>(d.x) + d.w && ys[j] >= d.y &&
            ys[j + 1] <= static_cast<int64_t>(d.y) + d.h) {
          inside = true;
          break;
        }
      }
      if (!inside) return false;
    }
  }
  return true;
}

// Squared distance between two rectangles (0 when they touch or overlap).
int64_t Distance2(const ScreenRect& a, const ScreenRect& b) {
  auto gap = [](int64_t a0, int64_t a1, int64_t b0, int64_t b1) -> int64_t {
    if (a1 <= b0) return b0 - a1;
    if (b1 <= a0) return a0 - b1;
    return 0;
  };
  const int64_t dx = gap(a.x, static_cast<int64_t>(a.x) + a.w, b.x, static_cast<int64_t>(b.x) + b.w);
  const int64_t dy = gap(a.y, static_cast<int64_t>(a.y) + a.h, b.y, static_cast<int64_t>(b.y) + b.h);
  return dx * dx + dy * dy;
}

}  // namespace

PictureLayout LayoutPicture(int drawableW, int drawableH, int pictureW, int pictureH, ScaleMode mode,
                            int maxTexture) {
  if (drawableW <= 0 || drawableH <= 0 || pictureW <= 0 || pictureH <= 0) return PictureLayout{};
  if (mode == ScaleMode::Integer) {
    const int k = std::min(drawableW / pictureW, drawableH / pictureH);
    if (k >= 1) {
      PictureLayout layout;
      layout.preScale = k;
      layout.dest = Centred(drawableW, drawableH, pictureW * k, pictureH * k);
      layout.linear = false;
      return layout;
    }
  }
  return FillLayout(drawableW, drawableH, pictureW, pictureH, maxTexture);
}

bool DrawableToPicture(const PictureLayout& layout, int pictureW, int pictureH, int dx, int dy, int& px, int& py) {
  const ScreenRect& d = layout.dest;
  if (d.empty() || dx < d.x || dy < d.y || dx >= d.x + d.w || dy >= d.y + d.h) return false;
  px = static_cast<int>(static_cast<int64_t>(dx - d.x) * pictureW / d.w);
  py = static_cast<int>(static_cast<int64_t>(dy - d.y) * pictureH / d.h);
  return px >= 0 && py >= 0 && px < pictureW && py < pictureH;
}

ScreenRect PlaceOnDisplays(const ScreenRect& client, const FrameExtents& frame, const std::vector<ScreenRect>& usable) {
  std::vector<ScreenRect> displays;
  for (const ScreenRect& d : usable)
    if (!d.empty()) displays.push_back(d);
  if (displays.empty() || client.empty()) return client;

  // Stored places can hold any number: bring them into a range where the sums below cannot
  // overflow (far beyond any real desktop, so real places are untouched).
  constexpr int kFar = 1 << 24, kFarFrame = 4096;
  const ScreenRect c{std::clamp(client.x, -kFar, kFar), std::clamp(client.y, -kFar, kFar),
                     std::min(client.w, kFar), std::min(client.h, kFar)};
  const FrameExtents f{std::clamp(frame.left, 0, kFarFrame), std::clamp(frame.top, 0, kFarFrame),
                       std::clamp(frame.right, 0, kFarFrame), std::clamp(frame.bottom, 0, kFarFrame)};
  for (ScreenRect& d : displays) d = ScreenRect{std::clamp(d.x, -kFar, kFar), std::clamp(d.y, -kFar, kFar),
                                                std::min(d.w, kFar), std::min(d.h, kFar)};

  ScreenRect outer{c.x - f.left, c.y - f.top, c.w + f.left + f.right, c.h + f.top + f.bottom};
  if (CoveredByUnion(outer, displays)) return c;

  // The display the frame overlaps most; overlapping none, the nearest; ties: the first.
  size_t best = 0;
  int64_t bestOverlap = -1, bestDistance = std::numeric_limits<int64_t>::max();
  for (size_t i = 0; i < displays.size(); ++i) {
    const int64_t overlap = Area(Intersect(outer, displays[i]));
    const int64_t distance = Distance2(outer, displays[i]);
    if (overlap > bestOverlap || (overlap == 0 && bestOverlap == 0 && distance < bestDistance)) {
      best = i;
      bestOverlap = overlap;
      bestDistance = distance;
    }
  }
  const ScreenRect& d = displays[best];
  // Shrink to the display (the client keeps at least one pixel), then move inside it.
  const int frameW = f.left + f.right, frameH = f.top + f.bottom;
  outer.w = std::max(std::min(outer.w, d.w), frameW + 1);
  outer.h = std::max(std::min(outer.h, d.h), frameH + 1);
  outer.x = std::clamp(outer.x, d.x, std::max(d.x, d.x + d.w - outer.w));
  outer.y = std::clamp(outer.y, d.y, std::max(d.y, d.y + d.h - outer.h));
  return ScreenRect{outer.x + f.left, outer.y + f.top, outer.w - frameW, outer.h - frameH};
}

}  // namespace zentrel

namespace zentrel {

int NextZoomFactor(int clientW, int clientH, int usableW, int usableH) {
  // The factor the window shows now: the largest whole one its client area holds.
  const int now = std::max(1, std::min(clientW / 640, clientH / 480));
  const bool exact = clientW == 640 * now && clientH == 480 * now;
  for (int f = exact ? now + 1 : now; f <= 5; ++f)
    if (640 * f <= usableW && 480 * f <= usableH && (f > now || !exact)) return f;
  return 1;
}

}  // namespace zentrel
