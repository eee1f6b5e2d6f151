/*
 * Implements painting on a flat row-by-row pixel array. Every drawing method ends in Set, which
 * does the clipping, so the shape code can compute coordinates beyond the edges without checks of
 * its own. Reads go through Get, which reports the outside as key colour; copying and outlining
 * therefore treat it as transparent background. Larger shapes build on smaller ones: polygons and
 * thick lines on Line, gradients on Dither, scaled copies on FillRect.
 */
#include "demo/canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace zentrel::demo {

// Negative sizes become 0. The pixel count uses the clamped members, which works because width_
// and height_ are declared before pixels_ and so are initialised first.
Canvas::Canvas(int width, int height, Colour fill)
    : width_(std::max(width, 0)), height_(std::max(height, 0)),
      pixels_(static_cast<size_t>(width_) * static_cast<size_t>(height_), fill) {}

Colour Canvas::Get(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return kKey;
  return pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
}

void Canvas::Set(int x, int y, Colour c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)] = c;
}

void Canvas::FillRect(int x, int y, int w, int h, Colour c) {
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i) Set(i, j, c);
}

void Canvas::Rect(int x, int y, int w, int h, Colour c) {
  // Needed because HLine and VLine swap reversed ends: a width of 0 would otherwise paint columns
  // x - 1 and x.
  if (w <= 0 || h <= 0) return;
  HLine(x, x + w - 1, y, c);
  HLine(x, x + w - 1, y + h - 1, c);
  VLine(x, y, y + h - 1, c);
  VLine(x + w - 1, y, y + h - 1, c);
}

// Both ends are painted, and they may come in either order.
void Canvas::HLine(int x0, int x1, int y, Colour c) {
  if (x0 > x1) std::swap(x0, x1);
  for (int x = x0; x <= x1; ++x) Set(x, y, c);
}

void Canvas::VLine(int x, int y0, int y1, Colour c) {
  if (y0 > y1) std::swap(y0, y1);
  for (int y = y0; y <= y1; ++y) Set(x, y, c);
}

// Bresenham's algorithm: err tracks the distance from the ideal line, with dy kept negative. From
// (0, 0) to (3, 1) it paints (0, 0), (1, 0), (2, 1), (3, 1).
void Canvas::Line(int x0, int y0, int x1, int y1, Colour c) {
  const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
  const int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    Set(x0, y0, c);
    if (x0 == x1 && y0 == y1) break;
    // Taken before either step so that both tests see the same error; when both pass, the move is
    // diagonal.
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y0 += sy;
    }
  }
}

void Canvas::FillCircle(int cx, int cy, int r, Colour c) { FillEllipse(cx, cy, r, r, c); }

// Walks one eighth of the circle, from (r, 0) until y passes x, and mirrors each point into the
// other seven. Radius 0 paints one pixel, a negative radius nothing.
void Canvas::Circle(int cx, int cy, int r, Colour c) {
  int x = r, y = 0, err = 1 - r;
  while (x >= y) {
    const int pts[8][2] = {{x, y}, {y, x}, {-y, x}, {-x, y}, {-x, -y}, {-y, -x}, {y, -x}, {x, -y}};
    for (const auto& p : pts) Set(cx + p[0], cy + p[1], c);
    ++y;
    if (err < 0) {
      err += 2 * y + 1;
    } else {
      --x;
      err += 2 * (y - x) + 1;
    }
  }
}

// Radius 1 fills a whole 3 × 3 square, since its corner gives 2 / 2.25; radius 2 fills 5 × 5
// without the corners, where 8 / 6.25 exceeds 1.
void Canvas::FillEllipse(int cx, int cy, int rx, int ry, Colour c) {
  if (rx < 0 || ry < 0) return;
  // Pixel centres inside the ellipse, with a half-pixel allowance so small shapes look round.
  const double a = rx + 0.5, b = ry + 0.5;
  for (int y = -ry; y <= ry; ++y)
    for (int x = -rx; x <= rx; ++x)
      if ((x * x) / (a * a) + (y * y) / (b * b) <= 1.0) Set(cx + x, cy + y, c);
}

void Canvas::FillPolygon(std::initializer_list<std::pair<int, int>> points, Colour c) {
  FillPolygon(std::vector<std::pair<int, int>>(points), c);
}

void Canvas::FillPolygon(const std::vector<std::pair<int, int>>& points, Colour c) {
  if (points.size() < 3) return;
  int top = points[0].second, bottom = top;
  for (const auto& p : points) {
    top = std::min(top, p.second);
    bottom = std::max(bottom, p.second);
  }
  const size_t n = points.size();
  for (int y = top; y <= bottom; ++y) {
    // Vertices have whole coordinates, so a scan line at half height never passes through one, and
    // each crossing is counted once.
    const double sy = y + 0.5;
    std::vector<double> xs;
    for (size_t i = 0; i < n; ++i) {
      const auto [x0, y0] = points[i];
      const auto [x1, y1] = points[(i + 1) % n];
      // Horizontal edges fail both tests, which also keeps the division below from meeting y1 ==
      // y0.
      if ((y0 <= sy && y1 > sy) || (y1 <= sy && y0 > sy))
        xs.push_back(x0 + (sy - y0) * (x1 - x0) / static_cast<double>(y1 - y0));
    }
    std::sort(xs.begin(), xs.end());
    // Even-odd rule: the sorted crossings are taken in pairs and the gaps between pairs stay
    // empty. Crossings at 2.2 and 5.0 fill pixels 2 to 4, whose centres lie between them.
    for (size_t i = 0; i + 1 < xs.size(); i += 2)
      for (int x = static_cast<int>(std::ceil(xs[i] - 0.5)); x + 0.5 <= xs[i + 1]; ++x) Set(x, y, c);
  }
  // The outline itself, so thin shapes never vanish.
  for (size_t i = 0; i < n; ++i)
    Line(points[i].first, points[i].second, points[(i + 1) % n].first, points[(i + 1) % n].second, c);
}

void Canvas::ThickLine(int x0, int y0, int x1, int y1, int thickness, Colour c) {
  // Thickness 3 gives offsets -1 to 1; thickness 4 gives -1 to 2, the extra pixel going right and
  // down.
  const int lo = -(thickness - 1) / 2, hi = thickness / 2;
  for (int dy = lo; dy <= hi; ++dy)
    for (int dx = lo; dx <= hi; ++dx) Line(x0 + dx, y0 + dy, x1 + dx, y1 + dy, c);
}

// The parity comes from canvas coordinates, not from the rectangle's corner, so neighbouring
// rectangles continue one pattern.
void Canvas::Checker(int x, int y, int w, int h, Colour a, Colour b) {
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i) Set(i, j, ((i + j) & 1) ? b : a);
}

namespace {
// Each threshold from 0 to 15 occurs once, so a level of 4 turns exactly 4 of every 16 pixels to
// the second colour.
constexpr int kBayer4[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
}

// The pattern is anchored to the canvas, which lets Gradient call this one row at a time without
// visible seams.
void Canvas::Dither(int x, int y, int w, int h, Colour a, Colour b, int level) {
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i) Set(i, j, kBayer4[j & 3][i & 3] < level ? b : a);
}

void Canvas::Gradient(int x, int y, int w, int h, std::initializer_list<Colour> colours) {
  const std::vector<Colour> c(colours);
  if (c.empty() || h <= 0) return;
  if (c.size() == 1) return FillRect(x, y, w, h, c[0]);
  const int bands = static_cast<int>(c.size()) - 1;
  for (int j = 0; j < h; ++j) {
    // Position along the gradient in 1/16 steps of a band.
    const int pos = (j * bands * 16) / std::max(h - 1, 1);
    // The last row lands exactly on the end of the last band. With 3 colours and h = 9, row 8 has
    // pos 32: band 2 is capped to 1 and level becomes 16, all of the third colour.
    const int band = std::min(pos / 16, bands - 1);
    const int level = pos - band * 16;
    Dither(x, y + j, w, 1, c[static_cast<size_t>(band)], c[static_cast<size_t>(band) + 1], level);
  }
}

void Canvas::Outline(int x, int y, int w, int h, Colour c) {
  std::vector<std::pair<int, int>> marks;
  // Pixels already in colour c do not count as painted, so a second call adds no second ring. Nor
  // do pixels outside the rectangle, so neighbouring cells have no influence.
  auto painted = [&](int i, int j) {
    return i >= x && j >= y && i < x + w && j < y + h && !IsKey(i, j) && Get(i, j) != c;
  };
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i)
      if (IsKey(i, j) && (painted(i - 1, j) || painted(i + 1, j) || painted(i, j - 1) || painted(i, j + 1)))
        marks.emplace_back(i, j);
  for (const auto& [i, j] : marks) Set(i, j, c);
}

void Canvas::Replace(int x, int y, int w, int h, Colour from, Colour to) {
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i)
      if (Get(i, j) == from) Set(i, j, to);
}

void Canvas::Blit(const Canvas& src, int sx, int sy, int w, int h, int dx, int dy, bool mirror) {
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) {
      // Mirroring reverses only the column read; the destination rectangle stays where it is.
      const Colour c = src.Get(sx + (mirror ? w - 1 - i : i), sy + j);
      if (c != kKey) Set(dx + i, dy + j, c);
    }
}

void Canvas::BlitScaled(const Canvas& src, int sx, int sy, int w, int h, int dx, int dy, int scale, bool mirror) {
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) {
      const Colour c = src.Get(sx + (mirror ? w - 1 - i : i), sy + j);
      if (c != kKey) FillRect(dx + i * scale, dy + j * scale, scale, scale, c);
    }
}

// Rows may differ in length. Each is mirrored within its own length, so rows meant to line up when
// mirrored must be padded to equal width.
void Canvas::Sprite(int x, int y, std::initializer_list<std::string_view> rows, const std::map<char, Colour>& legend,
                    bool mirror) {
  int j = 0;
  for (std::string_view row : rows) {
    const int n = static_cast<int>(row.size());
    for (int i = 0; i < n; ++i) {
      const auto it = legend.find(row[static_cast<size_t>(i)]);
      if (it != legend.end()) Set(x + (mirror ? n - 1 - i : i), y + j, it->second);
    }
    ++j;
  }
}

}  // namespace zentrel::demo
