// The block sheet.
#include "demo/art_util.h"
#include "demo/pixel_font.h"
#include "demo/sheets.h"

namespace zentrel::demo {
namespace {

// Paints block graphics by code onto one sheet of 320 by 480 pixels, in cells of 32 by 32.
// PaintBlockSheet goes through the graphic numbers, gets each cell's corner from CellOrigin and
// hands it as ox, oy to the painter chosen by the switch. The painters keep no state between calls
// and work in layers, so a later call covers an earlier one and their order matters. Specks and
// wear come from Hash of fixed seeds and positions within the cell, not from a random generator.
// Painting kKey takes pixels away from a shape again.
constexpr int kCell = 32;

// Numbers run down the columns, 15 cells each: graphic 17 is column 1, row 2, so its corner is
// (32, 64). The sheet has 10 columns, so g must stay below 150.
void CellOrigin(int g, int& x, int& y) {
  x = (g / 15) * kCell;
  y = (g % 15) * kCell;
}

// top is the first row of dirt; rows above it are left alone for the caller to fill.
void Dirt(Canvas& c, int ox, int oy, int top, uint32_t seed, bool stones) {
  c.FillRect(ox, oy + top, kCell, kCell - top, Shade(Ramp::Dirt, 3));
  for (int y = top; y < kCell; ++y)
    for (int x = 0; x < kCell; ++x) {
      // One value from 0 to 99 for each pixel: 0 to 6 makes a dark speck, 7 to 10 a light one, and
      // the rest keep the base colour. Grass and plain dirt both pass seed 11, so their specks
      // fall in the same places.
      const uint32_t h = Hash(x, y, seed) % 100;
      if (h < 7) c.Set(ox + x, oy + y, Shade(Ramp::Dirt, 2));
      else if (h < 11) c.Set(ox + x, oy + y, Shade(Ramp::Dirt, 4));
    }
  // Pebbles: small lit stones.
  const int pebbles[][2] = {{5, 20}, {22, 14}, {14, 27}, {27, 25}, {9, 12}};
  for (int i = 0; i < (stones ? 5 : 2); ++i) {
    const int px = pebbles[i][0], py = pebbles[i][1];
    // Drops a pebble too close to the upper edge: the one at row 12 would go once top reached 11.
    // The callers here pass 0 or 6, which keeps their pebbles.
    if (py - 1 <= top) continue;
    c.FillRect(ox + px, oy + py, 3, 2, Shade(Ramp::Stone, 3));
    c.Set(ox + px, oy + py, Shade(Ramp::Stone, 5));
    c.HLine(ox + px, ox + px + 2, oy + py + 2, Shade(Ramp::Dirt, 1));
  }
  if (stones) {
    // The light spot sits one pixel up and left of the stone's centre and the dark line lies below
    // it, so the light seems to come from the upper left.
    c.FillEllipse(ox + 18, oy + 20, 4, 3, Shade(Ramp::Stone, 3));
    c.FillEllipse(ox + 17, oy + 19, 2, 1, Shade(Ramp::Stone, 5));
    c.HLine(ox + 15, ox + 21, oy + 24, Shade(Ramp::Dirt, 1));
  }
}

// Grass over dirt; ends: 0 none, −1 the ledge ends on the left, 1 on the right.
void Grass(Canvas& c, int ox, int oy, int end) {
  // The dirt starts at row 6 and the turf fills rows 0 to 6, so they overlap by one row and leave
  // no gap.
  Dirt(c, ox, oy, 6, 11, false);
  c.FillRect(ox, oy, kCell, 7, Shade(Ramp::Green, 4));
  c.FillRect(ox, oy, kCell, 2, Shade(Ramp::Green, 6));
  c.HLine(ox, ox + kCell - 1, oy, Shade(Ramp::Green, 2));
  for (int x = 0; x < kCell; ++x) {
    // Blades hanging over the dirt, 1–4 pixels, and light tips on top.
    const int len = 1 + static_cast<int>(Hash(x, 3, 5) % 4);
    // A length of 1 colours row 7 only, a length of 4 rows 7 to 10. Every third column is darker,
    // which separates the blades.
    c.VLine(ox + x, oy + 7, oy + 6 + len, Shade(Ramp::Green, x % 3 == 0 ? 2 : 3));
    if (Hash(x, 1, 9) % 5 == 0) c.Set(ox + x, oy + 2, Shade(Ramp::Green, 7));
  }
  // Comes after the blades, because it darkens the root of every second one.
  for (int x = 0; x < kCell; x += 2) c.Set(ox + x, oy + 7, Shade(Ramp::Green, 2));
  if (end != 0) {
    // Round the top corner, darken the side and draw the edge.
    const int edgeX = end < 0 ? ox : ox + kCell - 1, step = end < 0 ? 1 : -1;
    for (int y = 0; y < kCell; ++y) c.Set(edgeX, oy + y, Shade(Ramp::Dirt, 1));
    for (int y = 1; y < kCell; ++y) c.Set(edgeX + step, oy + y, Shade(Ramp::Dirt, 2));
    for (int y = 0; y < 9; ++y) c.Set(edgeX + step, oy + y, Shade(Ramp::Green, 2));
    // The corner is cut last, since the loops above paint both edge columns from row 0. On the
    // left end this clears (0, 0), (0, 1) and (1, 0), then puts a green pixel under the cut.
    c.Set(edgeX, oy, kKey);
    c.Set(edgeX, oy + 1, kKey);
    c.Set(edgeX + step, oy, kKey);
    c.Set(edgeX, oy + 2, Shade(Ramp::Green, 2));
  }
}

void Brick(Canvas& c, int ox, int oy) {
  c.FillRect(ox, oy, kCell, kCell, Shade(Ramp::Brick, 1));  // mortar
  for (int row = 0; row < 4; ++row) {
    const int shift = (row % 2) * 8;
    // Starts one brick left of the cell so that shifted rows begin with a part brick. Odd rows
    // give x = -8, 8 and 24; even rows give -16, 0 and 16.
    for (int b = -1; b < 2; ++b) {
      const int x = b * 16 + shift, y = row * 8;
      // Clips the 15-pixel brick to the cell. At x = -8 columns 0 to 6 remain, at x = 24 columns
      // 24 to 31; side by side, two cells join these into one whole brick. At x = -16 nothing
      // remains and the brick is skipped.
      const int x0 = std::max(x, 0), x1 = std::min(x + 15, kCell);
      if (x1 <= x0) continue;
      c.FillRect(ox + x0, oy + y, x1 - x0, 7, Shade(Ramp::Brick, 4));
      c.HLine(ox + x0, ox + x1 - 1, oy + y, Shade(Ramp::Brick, 6));
      c.HLine(ox + x0, ox + x1 - 1, oy + y + 6, Shade(Ramp::Brick, 2));
      // A brick cut off by the left border has its real left end in the neighbouring cell, so it
      // gets no light edge here.
      if (x >= 0) c.VLine(ox + x, oy + y, oy + y + 5, Shade(Ramp::Brick, 5));
      for (int i = x0; i < x1; ++i)
        if (Hash(i, y, 21) % 9 == 0) c.Set(ox + i, oy + y + 2 + static_cast<int>(Hash(i, y) % 3), Shade(Ramp::Brick, 3));
    }
  }
}

void StoneBlock(Canvas& c, int ox, int oy, Ramp r) {
  Bevel(c, ox, oy, kCell, kCell, Shade(r, 4), Shade(r, 6), Shade(r, 2), Shade(r, 0));
  c.Set(ox + 1, oy + 1, Shade(r, 7));
  // A crack and a chip.
  c.Line(ox + 8, oy + 9, ox + 12, oy + 14, Shade(r, 2));
  c.Line(ox + 12, oy + 14, ox + 11, oy + 19, Shade(r, 2));
  // A light line right beside the lower part of the dark one makes the crack look cut into the
  // stone.
  c.Line(ox + 13, oy + 14, ox + 12, oy + 19, Shade(r, 5));
  c.FillRect(ox + 21, oy + 20, 3, 2, Shade(r, 3));
}

void Rivets(Canvas& c, int ox, int oy, Colour dot, Colour shine) {
  // Two-pixel rivets at 5 and 25 leave five free pixels at each side of the cell: 0 to 4 and 27 to
  // 31.
  for (const int x : {5, 25})
    for (const int y : {5, 25}) {
      c.FillRect(ox + x, oy + y, 2, 2, dot);
      c.Set(ox + x, oy + y, shine);
    }
}

void Question(Canvas& c, int ox, int oy) {
  Bevel(c, ox, oy, kCell, kCell, Shade(Ramp::Gold, 4), Shade(Ramp::Gold, 6), Shade(Ramp::Gold, 2), Shade(Ramp::Dirt, 0));
  Rivets(c, ox, oy, Shade(Ramp::Gold, 1), Shade(Ramp::Gold, 3));
  DrawText(c, ox + 10, oy + 7, "?", 2, Shade(Ramp::Dirt, 1), Shade(Ramp::Dirt, 1));  // shadow
  DrawText(c, ox + 9, oy + 6, "?", 2, Shade(Ramp::Cream, 7), Shade(Ramp::Cream, 5));
}

// Uses the same bevel and rivet positions as Question in duller colours, so the block keeps its
// shape when one graphic replaces the other.
void Used(Canvas& c, int ox, int oy) {
  Bevel(c, ox, oy, kCell, kCell, Shade(Ramp::Dirt, 3), Shade(Ramp::Dirt, 4), Shade(Ramp::Dirt, 1), Shade(Ramp::Dirt, 0));
  Rivets(c, ox, oy, Shade(Ramp::Dirt, 1), Shade(Ramp::Dirt, 5));
}

// Painted into a cell of its own (ox, oy = 0): the brackets use cell coordinates.
void OneWay(Canvas& c, int ox, int oy) {
  c.FillRect(ox, oy, kCell, 9, Shade(Ramp::Wood, 4));
  c.HLine(ox, ox + kCell - 1, oy, Shade(Ramp::Wood, 6));
  c.HLine(ox, ox + kCell - 1, oy + 1, Shade(Ramp::Wood, 5));
  c.HLine(ox, ox + kCell - 1, oy + 8, Shade(Ramp::Wood, 1));
  c.HLine(ox, ox + kCell - 1, oy + 9, Ink());
  for (int x = 0; x < kCell; ++x)
    if (Hash(x, 0, 3) % 4 == 0) c.Set(ox + x, oy + 4 + static_cast<int>(Hash(x, 1) % 3), Shade(Ramp::Wood, 3));
  c.VLine(ox + 15, oy + 1, oy + 7, Shade(Ramp::Wood, 2));  // plank joint
  // Brackets under the plank.
  for (const int x : {4, 24}) {
    c.FillPolygon({{x, 10}, {x + 4, 10}, {x + 2, 14}}, Shade(Ramp::Wood, 2));
    c.Set(ox + x + 1, oy + 10, Shade(Ramp::Wood, 3));
  }
}

void Spring(Canvas& c, int ox, int oy) {
  // Base plate.
  Bevel(c, ox + 2, oy + 26, 28, 6, Shade(Ramp::Steel, 3), Shade(Ramp::Steel, 5), Shade(Ramp::Steel, 1), Ink(), 1);
  // Coil.
  for (int i = 0; i < 4; ++i) {
    // Each turn rises three pixels to the right and the next starts three lower, so the left end
    // of one is level with the right end of the following: row 16 for the first two. The pad is
    // painted afterwards and covers the top of the coil.
    const int y = oy + 13 + i * 3;
    c.ThickLine(ox + 8, y + 3, ox + 24, y, 2, Shade(Ramp::Steel, 5));
    c.Line(ox + 8, y + 4, ox + 24, y + 1, Shade(Ramp::Steel, 2));
  }
  // Top pad.
  Bevel(c, ox + 3, oy + 8, 26, 6, Shade(Ramp::Red, 4), Shade(Ramp::Red, 6), Shade(Ramp::Red, 2), Ink(), 1);
  c.HLine(ox + 6, ox + 12, oy + 9, Shade(Ramp::Red, 7));
}

void Conveyor(Canvas& c, int ox, int oy, int direction) {
  c.FillRect(ox, oy + 6, kCell, 20, Shade(Ramp::Slate, 2));
  c.HLine(ox, ox + kCell - 1, oy + 6, Shade(Ramp::Slate, 5));
  c.HLine(ox, ox + kCell - 1, oy + 7, Shade(Ramp::Slate, 4));
  c.HLine(ox, ox + kCell - 1, oy + 25, Shade(Ramp::Slate, 0));
  // The dark lines at rows 5 and 26 lie just outside the belt, which fills rows 6 to 25.
  c.HLine(ox, ox + kCell - 1, oy + 5, Ink());
  c.HLine(ox, ox + kCell - 1, oy + 26, Ink());
  // Rollers.
  for (const int x : {8, 24}) {
    c.FillCircle(ox + x, oy + 16, 5, Shade(Ramp::Steel, 3));
    c.Circle(ox + x, oy + 16, 5, Shade(Ramp::Steel, 1));
    c.Set(ox + x - 2, oy + 14, Shade(Ramp::Steel, 6));
    c.FillRect(ox + x - 1, oy + 15, 2, 2, Shade(Ramp::Steel, 1));
  }
  // Chevrons on the belt top show the direction.
  for (const int x : {4, 14, 24}) {
    // A negative direction points left. For x = 4 the tip is then at column 4 and the tail at 8;
    // otherwise they change places.
    const int tip = direction < 0 ? x : x + 4;
    const int tail = direction < 0 ? x + 4 : x;
    c.Line(ox + tail, oy + 8, ox + tip, oy + 9, Shade(Ramp::Gold, 5));
    c.Line(ox + tip, oy + 9, ox + tail, oy + 10, Shade(Ramp::Gold, 5));
  }
}

void Spikes(Canvas& c, int ox, int oy) {
  for (int i = 0; i < 4; ++i) {
    const int x = ox + i * 8;
    c.FillPolygon(std::vector<std::pair<int, int>>{{x, oy + 28}, {x + 3, oy + 12}, {x + 4, oy + 12}, {x + 7, oy + 28}},
                  Shade(Ramp::Steel, 4));
    c.Line(x + 4, oy + 13, x + 6, oy + 27, Shade(Ramp::Steel, 2));
    c.Line(x + 3, oy + 13, x + 2, oy + 20, Shade(Ramp::Steel, 7));
  }
  c.Outline(ox, oy, kCell, kCell, Ink());
  // Painted over the spikes' feet: they reach row 28, and the base starts at row 27.
  Bevel(c, ox, oy + 27, kCell, 5, Shade(Ramp::Slate, 3), Shade(Ramp::Slate, 5), Shade(Ramp::Slate, 1), Ink(), 1);
}

// Fills rows y0 to y1 - 1. The columns are fixed, 14 to 17 with dark lines at 13 and 18, so the
// flag, pole and base cells line up when stacked.
void Pole(Canvas& c, int ox, int oy, int y0, int y1) {
  c.FillRect(ox + 14, oy + y0, 4, y1 - y0, Shade(Ramp::Steel, 5));
  c.VLine(ox + 14, oy + y0, oy + y1 - 1, Shade(Ramp::Steel, 7));
  c.VLine(ox + 17, oy + y0, oy + y1 - 1, Shade(Ramp::Steel, 2));
  c.VLine(ox + 13, oy + y0, oy + y1 - 1, Ink());
  c.VLine(ox + 18, oy + y0, oy + y1 - 1, Ink());
}

void GoalFlag(Canvas& c, int ox, int oy) {
  Pole(c, ox, oy, 6, 32);
  // The ball covers rows 1 to 7 and is drawn after the pole, hiding its upper end at row 6.
  c.FillCircle(ox + 16, oy + 4, 3, Shade(Ramp::Gold, 5));
  c.Circle(ox + 16, oy + 4, 3, Shade(Ramp::Gold, 1));
  c.Set(ox + 15, oy + 3, Shade(Ramp::Gold, 7));
  // The flag waves to the left of the pole.
  std::vector<std::pair<int, int>> flag = {{ox + 13, oy + 8}, {ox + 1, oy + 10}, {ox + 4, oy + 15},
                                           {ox + 0, oy + 21}, {ox + 13, oy + 20}};
  c.FillPolygon(flag, Shade(Ramp::Red, 4));
  c.Line(ox + 1, oy + 10, ox + 13, oy + 8, Shade(Ramp::Red, 6));
  c.Line(ox + 0, oy + 21, ox + 13, oy + 20, Shade(Ramp::Red, 2));
  // A star on the cloth.
  c.FillPolygon({{ox + 8, oy + 11}, {ox + 9, oy + 14}, {ox + 12, oy + 14}, {ox + 10, oy + 16}, {ox + 11, oy + 19},
                 {ox + 8, oy + 17}, {ox + 5, oy + 19}, {ox + 6, oy + 16}, {ox + 4, oy + 14}, {ox + 7, oy + 14}},
                Shade(Ramp::Gold, 6));
}

void GoalBase(Canvas& c, int ox, int oy) {
  Pole(c, ox, oy, 0, 14);
  Bevel(c, ox + 4, oy + 14, 24, 18, Shade(Ramp::Stone, 4), Shade(Ramp::Stone, 6), Shade(Ramp::Stone, 2), Ink());
  c.FillRect(ox + 8, oy + 14, 16, 3, Shade(Ramp::Stone, 3));
}

void Ladder(Canvas& c, int ox, int oy) {
  for (const int x : {5, 24}) {
    c.FillRect(ox + x, oy, 3, kCell, Shade(Ramp::Wood, 4));
    c.VLine(ox + x, oy, oy + kCell - 1, Shade(Ramp::Wood, 6));
    c.VLine(ox + x + 2, oy, oy + kCell - 1, Shade(Ramp::Wood, 2));
  }
  // Rungs at rows 4, 12, 20 and 28. The step of 8 divides the cell height, so the spacing stays
  // even from one ladder cell to the next.
  for (int y = 4; y < kCell; y += 8) {
    c.FillRect(ox + 8, oy + y, 16, 3, Shade(Ramp::Wood, 4));
    c.HLine(ox + 8, ox + 23, oy + y, Shade(Ramp::Wood, 6));
    c.HLine(ox + 8, ox + 23, oy + y + 2, Shade(Ramp::Wood, 2));
  }
  c.Outline(ox, oy, kCell, kCell, Shade(Ramp::Wood, 0));
}

void Water(Canvas& c, int ox, int oy, bool top) {
  c.Gradient(ox, oy, kCell, kCell, {Shade(Ramp::Sky, 3), Shade(Ramp::Sky, 2), Shade(Ramp::Sky, 1)});
  for (int i = 0; i < 6; ++i) {
    // x is at most 27, so the four-pixel glint ends at column 30, inside the cell. Below a surface
    // the glints start at row 10, clear of the waves, which reach down to row 8.
    const int x = static_cast<int>(Hash(i, 7, 2) % 28), y = (top ? 10 : 2) + static_cast<int>(Hash(i, 9, 2) % 20);
    c.HLine(ox + x, ox + x + 3, oy + y, Shade(Ramp::Sky, 4));
  }
  if (top) {
    // Empties the upper six rows, which the loop then partly refills with the wave.
    c.FillRect(ox, oy, kCell, 6, kKey);
    for (int x = 0; x < kCell; ++x) {
      // Heights go 0, 1, 2, 1 in steps of four columns. The pattern repeats after 16, so it fits
      // the cell twice and continues into the next one.
      const int wave = (x % 16 < 8) ? (x % 8 < 4 ? 0 : 1) : (x % 8 < 4 ? 2 : 1);
      c.VLine(ox + x, oy + 3 + wave, oy + 6 + wave, Shade(Ramp::Sky, 4));
      c.Set(ox + x, oy + 3 + wave, Shade(Ramp::Ice, 7));
    }
  }
}

void Ice(Canvas& c, int ox, int oy) {
  Bevel(c, ox, oy, kCell, kCell, Shade(Ramp::Ice, 4), Shade(Ramp::Ice, 6), Shade(Ramp::Ice, 2), Shade(Ramp::Ice, 0));
  for (int i = 0; i < 8; ++i) c.Set(ox + 6 + i, oy + 20 - i, Shade(Ramp::Ice, 7));
  for (int i = 0; i < 5; ++i) c.Set(ox + 10 + i, oy + 21 - i, Shade(Ramp::Ice, 7));
  c.Set(ox + 24, oy + 7, Shade(Ramp::Ice, 7));
}

void Crate(Canvas& c, int ox, int oy) {
  Bevel(c, ox, oy, kCell, kCell, Shade(Ramp::Wood, 4), Shade(Ramp::Wood, 5), Shade(Ramp::Wood, 2), Shade(Ramp::Wood, 0), 3);
  c.ThickLine(ox + 5, oy + 5, ox + 26, oy + 26, 3, Shade(Ramp::Wood, 3));
  c.ThickLine(ox + 26, oy + 5, ox + 5, oy + 26, 3, Shade(Ramp::Wood, 3));
  // Drawn after both braces, so this light edge runs unbroken through the crossing.
  c.Line(ox + 5, oy + 4, ox + 27, oy + 26, Shade(Ramp::Wood, 5));
  Rivets(c, ox, oy, Shade(Ramp::Steel, 2), Shade(Ramp::Steel, 6));
}

void Cloud(Canvas& c, int ox, int oy) {
  const int puffs[][3] = {{7, 14, 7}, {16, 11, 8}, {25, 14, 7}, {12, 18, 6}, {21, 18, 6}};
  for (const auto& p : puffs) c.FillCircle(ox + p[0], oy + p[1], p[2], Shade(Ramp::Cloud, 4));
  // A second loop, because a single one would let the body of a later puff cover the highlight of
  // an earlier one.
  for (const auto& p : puffs) c.FillCircle(ox + p[0] - 1, oy + p[1] - 2, p[2] - 3, Shade(Ramp::Cloud, 7));
  c.HLine(ox + 4, ox + 27, oy + 22, Shade(Ramp::Cloud, 2));
  // Cuts the lower puffs, which reach row 24, off at row 23 and gives the cloud a flat underside.
  c.FillRect(ox, oy + 23, kCell, 9, kKey);
  c.Outline(ox, oy, kCell, kCell, Shade(Ramp::Cloud, 0));
}

void Lava(Canvas& c, int ox, int oy, bool top) {
  c.Gradient(ox, oy, kCell, kCell, {Shade(Ramp::Lava, 5), Shade(Ramp::Lava, 3), Shade(Ramp::Lava, 2)});
  for (int i = 0; i < 5; ++i) {
    // Keeps the bubble centres in columns 3 to 26, so their radius of 1 never crosses the side of
    // the cell.
    const int x = 3 + static_cast<int>(Hash(i, 4, 7) % 24), y = (top ? 12 : 4) + static_cast<int>(Hash(i, 5, 7) % 16);
    c.FillCircle(ox + x, oy + y, 1, Shade(Ramp::Lava, 6));
    c.Set(ox + x, oy + y - 1, Shade(Ramp::Lava, 7));
  }
  if (top) {
    c.FillRect(ox, oy, kCell, 6, kKey);
    for (int x = 0; x < kCell; ++x) {
      // Switches between 0 and 1 every four columns, a period of 8 that also fits the cell width.
      const int wave = (x / 4) % 2;
      c.VLine(ox + x, oy + 4 + wave, oy + 8, Shade(Ramp::Lava, 6));
      c.Set(ox + x, oy + 4 + wave, Shade(Ramp::Lava, 7));
    }
  }
}

void Bush(Canvas& c, int ox, int oy) {
  const int puffs[][3] = {{8, 24, 7}, {16, 19, 9}, {24, 24, 7}};
  for (const auto& p : puffs) c.FillCircle(ox + p[0], oy + p[1], p[2], Shade(Ramp::Green, 3));
  for (const auto& p : puffs) c.FillCircle(ox + p[0] - 1, oy + p[1] - 2, p[2] - 3, Shade(Ramp::Green, 5));
  for (const auto& p : puffs) c.Set(ox + p[0] - 3, oy + p[1] - 4, Shade(Ramp::Green, 7));
  // The side puffs reach row 31. That row is emptied, and the outline below is given a height of
  // 31 to leave it out.
  c.FillRect(ox, oy + 31, kCell, 1, kKey);
  c.Outline(ox, oy, kCell, kCell - 1, Shade(Ramp::Forest, 0));
}

void Flowers(Canvas& c, int ox, int oy) {
  for (int x = 1; x < kCell; x += 3) {
    const int h = 3 + static_cast<int>(Hash(x, 2, 4) % 4);
    // x moves in steps of 3 and so alternates between odd and even, which makes neighbouring
    // blades lean right and left in turn.
    c.Line(ox + x, oy + 31, ox + x + (x % 2 ? 1 : -1), oy + 31 - h, Shade(Ramp::Green, 4));
  }
  const struct {
    int x, y;
    Ramp r;
  } flowers[] = {{6, 22, Ramp::Pink}, {16, 19, Ramp::Gold}, {26, 23, Ramp::Cloud}};
  for (const auto& f : flowers) {
    c.VLine(ox + f.x, oy + f.y, oy + 31, Shade(Ramp::Green, 3));
    // A 5 by 3 and a 3 by 5 rectangle over the same centre give a 5 by 5 flower head without its
    // corners.
    c.FillRect(ox + f.x - 2, oy + f.y - 1, 5, 3, Shade(f.r, 5));
    c.FillRect(ox + f.x - 1, oy + f.y - 2, 3, 5, Shade(f.r, 5));
    c.Set(ox + f.x, oy + f.y, Shade(Ramp::Gold, 6));
  }
  c.Outline(ox, oy, kCell, kCell - 1, Shade(Ramp::Forest, 0));
}

void Sign(Canvas& c, int ox, int oy) {
  c.FillRect(ox + 14, oy + 16, 4, 16, Shade(Ramp::Wood, 3));
  c.VLine(ox + 14, oy + 16, oy + 31, Shade(Ramp::Wood, 5));
  c.FillPolygon({{ox + 3, oy + 5}, {ox + 23, oy + 5}, {ox + 29, oy + 11}, {ox + 23, oy + 17}, {ox + 3, oy + 17}},
                Shade(Ramp::Wood, 4));
  c.HLine(ox + 3, ox + 23, oy + 5, Shade(Ramp::Wood, 6));
  c.HLine(ox + 3, ox + 23, oy + 17, Shade(Ramp::Wood, 2));
  // A right arrow on the board.
  c.HLine(ox + 7, ox + 19, oy + 11, Shade(Ramp::Cream, 6));
  c.Line(ox + 16, oy + 8, ox + 19, oy + 11, Shade(Ramp::Cream, 6));
  c.Line(ox + 16, oy + 14, ox + 19, oy + 11, Shade(Ramp::Cream, 6));
  c.Outline(ox, oy, kCell, kCell, Shade(Ramp::Wood, 0));
}

}  // namespace

Canvas PaintBlockSheet() {
  Canvas c(320, 480);
  // Starts at 1, so the top left cell, number 0, stays as the new canvas left it.
  for (int g = 1; g < kBlockGraphicCount; ++g) {
    int ox = 0, oy = 0;
    CellOrigin(g, ox, oy);
    switch (g) {
      case kBlockGrass: Grass(c, ox, oy, 0); break;
      case kBlockGrassLeft: Grass(c, ox, oy, -1); break;
      case kBlockGrassRight: Grass(c, ox, oy, 1); break;
      case kBlockDirt: Dirt(c, ox, oy, 0, 11, false); break;
      case kBlockDirtStones: Dirt(c, ox, oy, 0, 12, true); break;
      case kBlockBrick: Brick(c, ox, oy); break;
      case kBlockStone: StoneBlock(c, ox, oy, Ramp::Stone); break;
      case kBlockQuestion: Question(c, ox, oy); break;
      case kBlockUsed: Used(c, ox, oy); break;
      case kBlockOneWay: {
        Canvas cell(kCell, kCell);
        OneWay(cell, 0, 0);
        // Copies the separately painted cell to its place on the sheet, where the origin is no
        // longer 0.
        c.Blit(cell, 0, 0, kCell, kCell, ox, oy);
        break;
      }
      case kBlockSpring: Spring(c, ox, oy); break;
      case kBlockConveyorLeft: Conveyor(c, ox, oy, -1); break;
      case kBlockConveyorRight: Conveyor(c, ox, oy, 1); break;
      case kBlockSpikes: Spikes(c, ox, oy); break;
      case kBlockGoalFlag: GoalFlag(c, ox, oy); break;
      case kBlockGoalPole: Pole(c, ox, oy, 0, 32); break;
      case kBlockGoalBase: GoalBase(c, ox, oy); break;
      case kBlockLadder: Ladder(c, ox, oy); break;
      case kBlockWaterTop: Water(c, ox, oy, true); break;
      case kBlockWater: Water(c, ox, oy, false); break;
      case kBlockIce: Ice(c, ox, oy); break;
      case kBlockCrate: Crate(c, ox, oy); break;
      case kBlockCloud: Cloud(c, ox, oy); break;
      case kBlockSteel: {
        Bevel(c, ox, oy, kCell, kCell, Shade(Ramp::Steel, 4), Shade(Ramp::Steel, 6), Shade(Ramp::Steel, 2), Ink());
        Rivets(c, ox, oy, Shade(Ramp::Steel, 2), Shade(Ramp::Steel, 7));
        c.Line(ox + 10, oy + 22, ox + 22, oy + 10, Shade(Ramp::Steel, 5));
        break;
      }
      case kBlockLavaTop: Lava(c, ox, oy, true); break;
      case kBlockLava: Lava(c, ox, oy, false); break;
      case kBlockBush: Bush(c, ox, oy); break;
      case kBlockFlowers: Flowers(c, ox, oy); break;
      case kBlockSign: Sign(c, ox, oy); break;
      // A graphic number without a case leaves its cell unpainted and raises no error, so a new
      // block constant also needs a case here.
      default: break;
    }
  }
  return c;
}

}  // namespace zentrel::demo
