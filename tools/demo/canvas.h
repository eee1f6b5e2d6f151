// A small in-memory picture to paint pixel art in code.
//
// Pixels are 0xFFRRGGBB; the key colour (kKey) is the transparent background of every
// sheet. All drawing is clipped to the picture, so helpers can be called with shapes that
// reach over an edge (a sky that wraps, a sprite at a cell border).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <string_view>
#include <utility>
#include <vector>

#include "demo/palette.h"

namespace zentrel::demo {

class Canvas {
 public:
  Canvas(int width, int height, Colour fill = kKey);

  int width() const { return width_; }
  int height() const { return height_; }
  const std::vector<Colour>& pixels() const { return pixels_; }

  // Outside the picture Get gives kKey and Set does nothing.
  Colour Get(int x, int y) const;
  void Set(int x, int y, Colour c);
  bool IsKey(int x, int y) const { return Get(x, y) == kKey; }

  void FillRect(int x, int y, int w, int h, Colour c);
  void Rect(int x, int y, int w, int h, Colour c);  // one-pixel frame
  void HLine(int x0, int x1, int y, Colour c);
  void VLine(int x, int y0, int y1, Colour c);
  void Line(int x0, int y0, int x1, int y1, Colour c);
  void FillCircle(int cx, int cy, int r, Colour c);
  void Circle(int cx, int cy, int r, Colour c);
  void FillEllipse(int cx, int cy, int rx, int ry, Colour c);
  // A filled polygon (pixel centres inside the outline; any winding).
  void FillPolygon(std::initializer_list<std::pair<int, int>> points, Colour c);
  void FillPolygon(const std::vector<std::pair<int, int>>& points, Colour c);
  // A line drawn with a square pen thickness pixels wide.
  void ThickLine(int x0, int y0, int x1, int y1, int thickness, Colour c);
  // A 2×2 ordered (checkerboard) mix of two colours over a rectangle.
  void Checker(int x, int y, int w, int h, Colour a, Colour b);
  // A 4×4 ordered-dither mix: level 0 gives all a, 16 all b.
  void Dither(int x, int y, int w, int h, Colour a, Colour b, int level);
  // Vertical gradient through the given colours (top first), dithered between neighbours.
  void Gradient(int x, int y, int w, int h, std::initializer_list<Colour> colours);

  // Within the rectangle: every key pixel that touches (4-neighbour) a painted pixel of
  // the rectangle becomes c. Gives sprites their dark outline.
  void Outline(int x, int y, int w, int h, Colour c);
  // Within the rectangle: every pixel of colour from becomes to.
  void Replace(int x, int y, int w, int h, Colour from, Colour to);

  // Copies a rectangle of src; key pixels of src are skipped. mirror flips it left-right.
  void Blit(const Canvas& src, int sx, int sy, int w, int h, int dx, int dy, bool mirror = false);
  // The same, every source pixel drawn as a scale × scale square.
  void BlitScaled(const Canvas& src, int sx, int sy, int w, int h, int dx, int dy, int scale, bool mirror = false);

  // Paints rows of characters at (x, y): each character is looked up in legend, a
  // character missing from the legend (such as '.') leaves the pixel alone. mirror draws
  // the rows right to left.
  void Sprite(int x, int y, std::initializer_list<std::string_view> rows, const std::map<char, Colour>& legend,
              bool mirror = false);

 private:
  int width_, height_;
  std::vector<Colour> pixels_;
};

}  // namespace zentrel::demo
