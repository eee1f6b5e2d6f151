// The pictures of the demo's text and status bar: the fonts' letter sheet and the status
// picture.
#include <string>

#include "demo/art_util.h"
#include "demo/pixel_font.h"
#include "demo/sheets.h"

namespace zentrel::demo {

Canvas PaintLetterSheet() {
  // Small capitals in gold with a dark outline: the demo's lowercase letters.
  Canvas c(kLetterCell * 26, kLetterCell);
  for (int i = 0; i < 26; ++i) {
    Canvas cell(kLetterCell, kLetterCell);
    const std::string letter(1, static_cast<char>('A' + i));
    DrawTextXY(cell, 3, 1, letter, 2, 2, Shade(Ramp::Gold, 7), Shade(Ramp::Gold, 4));
    cell.Outline(0, 0, kLetterCell, kLetterCell, Ink());
    c.Blit(cell, 0, 0, kLetterCell, kLetterCell, i * kLetterCell, 0);
  }
  return c;
}

namespace {

// A 16 × 16 icon painted into its own canvas so nothing spills into the next one.
template <class Paint>
void Icon(Canvas& sheet, int item, Paint paint) {
  Canvas cell(16, 16);
  paint(cell);
  cell.Outline(0, 0, 16, 16, Ink());
  sheet.Blit(cell, 0, 0, 16, 16, 16 * item, 32);
}

// A 50 × 16 bar filling: its colour inside a key-coloured border, so the frame's edge stays.
void Filling(Canvas& c, int x, int y, Ramp ramp) {
  c.FillRect(x + 2, y + 3, 46, 10, Shade(ramp, 5));
  c.HLine(x + 2, x + 47, y + 3, Shade(ramp, 7));
  c.HLine(x + 2, x + 47, y + 12, Shade(ramp, 3));
}

}  // namespace

Canvas PaintStatusPicture() {
  Canvas c(640, 176);
  // The bar behind the status items.
  c.Gradient(0, 0, 640, 20, {Shade(Ramp::Night, 3), Shade(Ramp::Night, 1)});
  c.HLine(0, 639, 19, Shade(Ramp::Gold, 4));
  // Icons: total score (a trophy), stage score (a coin), HP (a heart), SP (a star), lives
  // (the hero's cap).
  Icon(c, 0, [](Canvas& i) {
    i.FillRect(4, 2, 8, 6, Shade(Ramp::Gold, 6));
    i.FillRect(7, 8, 2, 4, Shade(Ramp::Gold, 4));
    i.FillRect(4, 12, 8, 2, Shade(Ramp::Gold, 5));
    i.Set(3, 3, Shade(Ramp::Gold, 6));
    i.Set(12, 3, Shade(Ramp::Gold, 6));
  });
  Icon(c, 1, [](Canvas& i) {
    i.FillEllipse(7, 7, 4, 6, Shade(Ramp::Gold, 6));
    i.VLine(7, 4, 10, Shade(Ramp::Gold, 3));
  });
  Icon(c, 2, [](Canvas& i) {
    i.FillCircle(5, 6, 3, Shade(Ramp::Red, 5));
    i.FillCircle(10, 6, 3, Shade(Ramp::Red, 5));
    i.FillPolygon({{2, 7}, {13, 7}, {7, 13}}, Shade(Ramp::Red, 5));
    i.Set(4, 5, Shade(Ramp::Red, 7));
  });
  Icon(c, 3, [](Canvas& i) {
    i.FillPolygon({{7, 1}, {9, 6}, {14, 6}, {10, 9}, {12, 14}, {7, 11}, {3, 14}, {5, 9}, {1, 6}, {6, 6}},
                  Shade(Ramp::Blue, 6));
  });
  Icon(c, 4, [](Canvas& i) {
    i.FillEllipse(7, 6, 5, 3, Shade(Ramp::Red, 4));
    i.FillRect(2, 8, 12, 2, Shade(Ramp::Red, 3));
    i.FillRect(4, 10, 7, 3, Shade(Ramp::Skin, 5));
  });
  // Bar frames (HP at x 0, SP at x 64), their fillings below: normal at row 144, low at 160.
  for (int x : {0, 64}) {
    c.FillRect(x, 128, 50, 16, Ink());
    c.FillRect(x + 1, 129, 48, 14, Shade(Ramp::Slate, 1));
    c.Rect(x + 1, 129, 48, 14, Shade(Ramp::Slate, 4));
  }
  Filling(c, 0, 144, Ramp::Leaf);
  Filling(c, 64, 144, Ramp::Sky);
  Filling(c, 0, 160, Ramp::Fire);
  Filling(c, 64, 160, Ramp::Fire);
  return c;
}

}  // namespace zentrel::demo
