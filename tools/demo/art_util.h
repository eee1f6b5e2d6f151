// Small helpers shared by the demo's painters.
#pragma once

#include <cstdint>

#include "demo/canvas.h"
#include "demo/palette.h"

namespace zentrel::demo {

// The dark outline colour of sprites.
inline Colour Ink() { return Shade(Ramp::Ink, 0); }

// A deterministic hash of a position (texture speckles that look random but never change).
inline uint32_t Hash(int x, int y, uint32_t seed = 0) {
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return h ^ (h >> 16);
}

// A bevelled box: fill, light top and left edges, dark bottom and right edges, each
// `edge` pixels thick, and a one-pixel outline.
inline void Bevel(Canvas& c, int x, int y, int w, int h, Colour fill, Colour light, Colour dark, Colour outline,
                  int edge = 2) {
  c.FillRect(x, y, w, h, fill);
  c.FillRect(x, y, w, edge + 1, light);
  c.FillRect(x, y, edge + 1, h, light);
  c.FillRect(x, y + h - edge - 1, w, edge + 1, dark);
  c.FillRect(x + w - edge - 1, y, edge + 1, h, dark);
  c.Rect(x, y, w, h, outline);
}

// Paints one 32 × 32 cell through paint(cell canvas) and copies it to (x, y) of the sheet,
// so nothing a painter draws can spill into a neighbouring cell.
template <class Paint>
void PaintCell(Canvas& sheet, int x, int y, Paint paint) {
  Canvas cell(32, 32);
  paint(cell);
  sheet.Blit(cell, 0, 0, 32, 32, x, y);
}

}  // namespace zentrel::demo
