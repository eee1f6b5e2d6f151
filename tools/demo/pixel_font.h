// A 5×7 pixel font for the texts painted into the demo's pictures (banners, title logo).
#pragma once

#include <string_view>

#include "demo/canvas.h"

namespace zentrel::demo {

// Width in pixels of text at the given scale (6 × scale per character, less the last gap).
int TextWidth(std::string_view text, int scale);

// Paints text (A–Z, 0–9, space and ! ? . - : ') with its top-left corner at (x, y); every
// font pixel becomes a scale × scale square. top and bottom give a vertical two-colour
// shade (the upper half of each letter top, the lower half bottom).
void DrawText(Canvas& canvas, int x, int y, std::string_view text, int scale, Colour top, Colour bottom);
// The same with separate horizontal and vertical scales (advance 6 × scaleX).
void DrawTextXY(Canvas& canvas, int x, int y, std::string_view text, int scaleX, int scaleY, Colour top,
                Colour bottom);

}  // namespace zentrel::demo
