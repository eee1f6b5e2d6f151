// Items, shots, marks, the system picture, the message window, the title, the world-map
// pictures, the background layers and the palette bitmap.
#include <cmath>
#include <string>
#include <vector>

#include "demo/art_util.h"
#include "demo/pixel_font.h"
#include "demo/sheets.h"

namespace zentrel::demo {
namespace {

// Paints the remaining pictures, with each public function returning a new canvas. For items,
// shots and marks a loop passes graphic numbers to one painter, which works out the cell from the
// number, draws in a switch and outlines the result. Banners, digits and the logo are drawn on a
// canvas of their own first, so their outline can't touch what is already on the target. The title
// and the menu picture are put together from other sheets, so they depend on the cell order there.
// Pixels left at kKey count as empty, and the layering relies on that.
constexpr int kCell = 32;
constexpr double kPi = 3.14159265358979323846;

// Walks round the centre in 2 * points steps, taking the outer and the inner radius in turn. It
// starts straight up, since y grows downwards, and a positive turn rotates clockwise. For centre
// (16, 17), radii 13 and 6 and five points, the first two corners are (16, 4) and (20, 12).
// Rounding instead of cutting off keeps the two sides alike.
std::vector<std::pair<int, int>> StarPoints(int cx, int cy, double outer, double inner, int points, double turn) {
  std::vector<std::pair<int, int>> p;
  for (int i = 0; i < points * 2; ++i) {
    const double a = -kPi / 2 + turn + i * kPi / points;
    const double r = (i % 2 == 0) ? outer : inner;
    p.emplace_back(cx + static_cast<int>(std::lround(std::cos(a) * r)), cy + static_cast<int>(std::lround(std::sin(a) * r)));
  }
  return p;
}

// Five pixels wide and high, so its centre must stay at least two pixels inside the cell, three
// with an outline.
void Sparkle(Canvas& c, int x, int y, Colour col) {
  c.HLine(x - 2, x + 2, y, col);
  c.VLine(x, y - 2, y + 2, col);
}

// A round shaded ball: dark rim, body, light spot up left.
void Ball(Canvas& c, int cx, int cy, int r, Ramp ramp) {
  c.FillCircle(cx, cy, r, Shade(ramp, 2));
  c.FillCircle(cx - 1, cy - 1, r - 1, Shade(ramp, 4));
  // The spot shrinks with the ball but keeps a radius of 1. For r 8 it has radius 2 at (cx - 3, cy
  // - 3).
  c.FillCircle(cx - r / 3 - 1, cy - r / 3 - 1, std::max(r / 3, 1), Shade(ramp, 6));
  c.Set(cx - r / 2, cy - r / 2, Shade(ramp, 7));
}

// --- items -------------------------------------------------------------------------

void Item(Canvas& c, int g, int frame) {
  // A column holds 15 graphics and is 64 wide, because the two frames lie side by side. Graphic
  // 16, frame 1, is at x 64 + 32 = 96 and y 32.
  const int ox = (g / 15) * 64 + frame * kCell, oy = (g % 15) * kCell;
  const int cx = ox + 16, cy = oy + 16;
  switch (g) {
    case kItemCoin:
      if (frame == 0) {
        c.FillEllipse(cx, cy, 8, 10, Shade(Ramp::Gold, 2));
        c.FillEllipse(cx, cy, 7, 9, Shade(Ramp::Gold, 5));
        // A dark disc one pixel down right, then the same disc in the base colour: only a thin
        // crescent is left, which looks like a stamped edge.
        c.FillEllipse(cx + 1, cy + 1, 4, 6, Shade(Ramp::Gold, 3));
        c.FillEllipse(cx, cy, 4, 6, Shade(Ramp::Gold, 5));
        c.FillRect(cx - 1, cy - 4, 2, 8, Shade(Ramp::Gold, 7));
        c.Set(cx - 5, cy - 5, Shade(Ramp::Gold, 7));
      } else {
        // The coin seen nearly from the side: narrower, but with the same height of 10, so it
        // seems to turn in place.
        c.FillEllipse(cx, cy, 3, 10, Shade(Ramp::Gold, 3));
        c.FillRect(cx - 1, cy - 8, 2, 16, Shade(Ramp::Gold, 6));
      }
      break;
    case kItemHeart: {
      // The second frame is one pixel larger all round, which gives the beat.
      const int s = frame == 0 ? 0 : 1;
      c.FillCircle(cx - 4, cy - 3, 5 + s, Shade(Ramp::Red, 4));
      c.FillCircle(cx + 4, cy - 3, 5 + s, Shade(Ramp::Red, 4));
      // The upper corners are at cx ± (9 + s), where the two discs end, so sides and lobes join
      // without a step.
      c.FillPolygon({{cx - 9 - s, cy - 1}, {cx + 9 + s, cy - 1}, {cx, cy + 9 + s}}, Shade(Ramp::Red, 4));
      c.FillPolygon({{cx + 8 + s, cy - 2}, {cx + 1, cy + 7 + s}, {cx + 6, cy + 1}}, Shade(Ramp::Red, 2));
      c.FillRect(cx - 6, cy - 5, 2, 2, Shade(Ramp::Red, 7));
      break;
    }
    case kItemKey:
      c.FillCircle(cx - 6, cy, 5, Shade(Ramp::Gold, 4));
      // Painting with kKey makes a real hole through which the background shows. It has to happen
      // before the outline at the end.
      c.FillCircle(cx - 6, cy, 2, kKey);
      c.FillRect(cx - 2, cy - 1, 12, 3, Shade(Ramp::Gold, 4));
      c.FillRect(cx + 5, cy + 2, 2, 4, Shade(Ramp::Gold, 4));
      c.FillRect(cx + 8, cy + 2, 2, 3, Shade(Ramp::Gold, 4));
      c.HLine(cx - 2, cx + 9, cy - 1, Shade(Ramp::Gold, 6));
      c.Set(cx - 9, cy - 2, Shade(Ramp::Gold, 7));
      if (frame == 1) Sparkle(c, cx + 8, cy - 7, Shade(Ramp::Cloud, 7));
      break;
    case kItemGem:
      c.FillPolygon({{cx - 8, cy - 3}, {cx - 4, cy - 8}, {cx + 4, cy - 8}, {cx + 8, cy - 3}, {cx, cy + 9}},
                    Shade(Ramp::Teal, 4));
      // Three facets over one another, each covering part of the last, so the order gives the
      // light and dark faces.
      c.FillPolygon({{cx - 8, cy - 3}, {cx + 8, cy - 3}, {cx, cy + 9}}, Shade(Ramp::Teal, 3));
      c.FillPolygon({{cx - 3, cy - 3}, {cx + 3, cy - 3}, {cx, cy + 8}}, Shade(Ramp::Teal, 5));
      c.HLine(cx - 3, cx + 3, cy - 7, Shade(Ramp::Teal, 7));
      if (frame == 1) Sparkle(c, cx - 6, cy - 8, Shade(Ramp::Cloud, 7));
      break;
    case kItemStar:
      // 0.12 is a turn in radians, about 7 degrees; both stars get the same one, so the inner one
      // stays aligned.
      c.FillPolygon(StarPoints(cx, cy + 1, 10, 4, 5, frame == 0 ? 0.0 : 0.12), Shade(Ramp::Gold, 5));
      c.FillPolygon(StarPoints(cx - 1, cy, 6, 2, 5, frame == 0 ? 0.0 : 0.12), Shade(Ramp::Gold, 6));
      c.FillRect(cx - 3, cy - 1, 2, 3, Ink());
      c.FillRect(cx + 2, cy - 1, 2, 3, Ink());
      break;
    case kItemExtraLife: {
      const int dy = frame == 0 ? 0 : -1;
      c.FillCircle(cx, cy + 2 + dy, 8, Shade(Ramp::Skin, 5));
      c.FillEllipse(cx, cy - 3 + dy, 9, 5, Shade(Ramp::Red, 4));
      // Takes away the lower half of the first cap, which stuck out beside the face. It cuts the
      // face as well, so the face is drawn again next and a higher cap is put on top.
      c.FillRect(cx - 10, cy + dy - 1, 21, 6, kKey);
      c.FillCircle(cx, cy + 2 + dy, 8, Shade(Ramp::Skin, 5));
      c.FillEllipse(cx, cy - 4 + dy, 9, 5, Shade(Ramp::Red, 4));
      c.FillRect(cx - 10, cy - 2 + dy, 21, 2, Shade(Ramp::Red, 2));
      c.FillRect(cx - 3, cy + 2 + dy, 2, 3, Ink());
      c.FillRect(cx + 2, cy + 2 + dy, 2, 3, Ink());
      c.FillEllipse(cx - 3, cy - 6 + dy, 2, 1, Shade(Ramp::Red, 6));
      break;
    }
    case kItemPotion:
      c.FillCircle(cx, cy + 4, 7, Shade(Ramp::Violet, 4));
      c.FillRect(cx - 7, cy - 1, 15, 3, kKey);
      c.FillCircle(cx, cy + 4, 7, Shade(Ramp::Violet, 4));
      c.FillRect(cx - 6, cy - 2, 13, 3, Shade(Ramp::Ice, 6));  // glass above the liquid
      c.FillRect(cx - 3, cy - 9, 7, 7, Shade(Ramp::Ice, 6));
      // Its lowest row covers the top row of the neck, so the cork sits in the glass.
      c.FillRect(cx - 3, cy - 11, 7, 3, Shade(Ramp::Wood, 3));
      c.FillRect(cx - 4, cy + 2, 3, 3, Shade(Ramp::Violet, 6));
      // The bubble climbs from cy + 5 to cy + 1 between the frames.
      c.Set(cx + (frame == 0 ? 2 : 3), cy + (frame == 0 ? 5 : 1), Shade(Ramp::Violet, 7));
      break;
    case kItemApple:
      Ball(c, cx, cy + 2, 8, Ramp::Red);
      c.Line(cx, cy - 6, cx + 1, cy - 10, Shade(Ramp::Wood, 2));
      c.FillEllipse(cx + 4, cy - 8, 3, 1, Shade(Ramp::Leaf, 4));
      if (frame == 1) Sparkle(c, cx - 7, cy - 6, Shade(Ramp::Cloud, 7));
      break;
    case kItemClock:
      c.FillCircle(cx, cy, 10, Shade(Ramp::Blue, 3));
      c.FillCircle(cx, cy, 8, Shade(Ramp::Cream, 6));
      // Steps of 3 hours give four marks, a quarter turn apart, at radius 6 on a face of radius 8.
      for (int h = 0; h < 12; h += 3)
        c.Set(cx + static_cast<int>(std::lround(std::cos(h * kPi / 6) * 6)),
              cy + static_cast<int>(std::lround(std::sin(h * kPi / 6) * 6)), Ink());
      c.Line(cx, cy, cx, cy - 6, Ink());
      // Only this hand moves between the frames. The other one points at the top mark in both.
      c.Line(cx, cy, frame == 0 ? cx + 4 : cx + 3, frame == 0 ? cy + 1 : cy + 3, Shade(Ramp::Red, 3));
      c.FillRect(cx - 2, cy - 13, 5, 3, Shade(Ramp::Blue, 3));
      break;
    case kItemTrophy:
      c.FillPolygon({{cx - 8, cy - 9}, {cx + 8, cy - 9}, {cx + 6, cy}, {cx + 2, cy + 3}, {cx - 2, cy + 3}, {cx - 6, cy}},
                    Shade(Ramp::Gold, 5));
      c.Circle(cx - 9, cy - 5, 3, Shade(Ramp::Gold, 4));
      c.Circle(cx + 9, cy - 5, 3, Shade(Ramp::Gold, 4));
      c.FillRect(cx - 1, cy + 3, 3, 4, Shade(Ramp::Gold, 4));
      c.FillRect(cx - 5, cy + 7, 11, 3, Shade(Ramp::Gold, 3));
      c.VLine(cx - 5, cy - 8, cy - 2, Shade(Ramp::Gold, 7));
      if (frame == 1) Sparkle(c, cx + 6, cy - 10, Shade(Ramp::Cloud, 7));
      break;
    default: break;
  }
  // Shared by the cases above, so a new item needs no outline of its own, but anything meant to
  // stay without one must be drawn after this.
  c.Outline(ox, oy, kCell, kCell, Ink());
}

// --- shots (centred in the cell) -------------------------------------------------------

void Shot(Canvas& c, int g, int frame) {
  // Here a column holds 30 graphics, not 15 as for items: graphic 31 is at x 64, y 32.
  const int ox = (g / 30) * 64 + frame * kCell, oy = (g % 30) * kCell;
  const int cx = ox + 16, cy = oy + 16;
  // Glowing shots switch this off, as a dark rim would kill the glow.
  bool outline = true;
  switch (g) {
    case kShotEnergy:
      c.FillCircle(cx, cy, frame == 0 ? 6 : 7, Shade(Ramp::Gold, 5));
      c.FillCircle(cx, cy, frame == 0 ? 4 : 5, Shade(Ramp::Gold, 7));
      c.FillCircle(cx, cy, 2, Shade(Ramp::Cloud, 7));
      if (frame == 1) {
        Sparkle(c, cx + 8, cy - 6, Shade(Ramp::Gold, 7));
        Sparkle(c, cx + 7, cy + 7, Shade(Ramp::Gold, 6));
      }
      outline = false;
      break;
    case kShotFireball: {
      // Moving left: the flame trails to the right.
      const int f = frame == 0 ? 0 : 1;
      c.FillPolygon({{cx - 2, cy - 6}, {cx + 11, cy - 3 - f}, {cx + 7, cy}, {cx + 12, cy + 3 + f}, {cx - 2, cy + 6}},
                    Shade(Ramp::Fire, 3));
      c.FillCircle(cx - 2, cy, 6, Shade(Ramp::Fire, 4));
      c.FillCircle(cx - 3, cy, 4, Shade(Ramp::Fire, 6));
      c.FillCircle(cx - 4, cy - 1, 2, Shade(Ramp::Fire, 7));
      outline = false;
      break;
    }
    case kShotOrb:
      // The radius changes by one, so the orb pulses about a fixed centre.
      Ball(c, cx, cy, frame == 0 ? 5 : 6, Ramp::Pink);
      break;
    case kShotArrow:
      // The arrow uses no frame, so its two cells are the same.
      c.HLine(cx - 8, cx + 10, cy, Shade(Ramp::Wood, 4));
      c.FillPolygon({{cx - 12, cy}, {cx - 7, cy - 3}, {cx - 7, cy + 3}}, Shade(Ramp::Steel, 5));
      c.Line(cx + 7, cy - 3, cx + 10, cy, Shade(Ramp::Cloud, 6));
      c.Line(cx + 7, cy + 3, cx + 10, cy, Shade(Ramp::Cloud, 6));
      c.Line(cx + 9, cy - 3, cx + 12, cy, Shade(Ramp::Cloud, 5));
      c.Line(cx + 9, cy + 3, cx + 12, cy, Shade(Ramp::Cloud, 5));
      break;
    case kShotStar:
      // The four points are 90 degrees apart, so a turn of 45 puts them in the gaps. The two
      // frames alternate between an upright and a slanted cross, which looks like spinning.
      c.FillPolygon(StarPoints(cx, cy, 8, 3, 4, frame == 0 ? 0.0 : kPi / 4), Shade(Ramp::Steel, 5));
      c.FillCircle(cx, cy, 1, Shade(Ramp::Steel, 2));
      break;
    case kShotIce:
      c.FillPolygon({{cx - 9, cy}, {cx, cy - 4}, {cx + 9, cy}, {cx, cy + 4}}, Shade(Ramp::Ice, 5));
      c.HLine(cx - 6, cx + 3, cy - 1, Shade(Ramp::Ice, 7));
      if (frame == 1) Sparkle(c, cx + 6, cy - 5, Shade(Ramp::Cloud, 7));
      break;
    case kShotBomb:
      Ball(c, cx, cy + 1, 6, Ramp::Slate);
      c.Line(cx + 3, cy - 5, cx + 5, cy - 8, Shade(Ramp::Wood, 4));
      // The spark at the end of the fuse grows from radius 1 to 2; the bomb itself doesn't change.
      c.FillCircle(cx + 6, cy - 9, frame == 0 ? 1 : 2, Shade(Ramp::Fire, 6));
      break;
    default: break;
  }
  if (outline) c.Outline(ox, oy, kCell, kCell, Ink());
}

// --- marks (in the top right of the cell, over the character's head) -------------------

void Mark(Canvas& c, int m) {
  // Marks have one frame, so a column is a single cell wide: mark 16 would be at x 32, y 32.
  const int ox = (m / 15) * kCell, oy = (m % 15) * kCell;
  // Starting at column 19, a box 12 wide ends at column 30 and leaves the last one for the
  // outline.
  const int x = ox + 19, y = oy + 1;  // the mark's box: 12 × 14
  switch (m) {
    case kMarkExclaim: DrawText(c, x, y, "!", 2, Shade(Ramp::Gold, 6), Shade(Ramp::Gold, 4)); break;
    case kMarkQuestion: DrawText(c, x, y, "?", 2, Shade(Ramp::Cloud, 7), Shade(Ramp::Cloud, 4)); break;
    case kMarkHeart:
      c.FillCircle(x + 3, y + 4, 3, Shade(Ramp::Pink, 4));
      c.FillCircle(x + 8, y + 4, 3, Shade(Ramp::Pink, 4));
      c.FillPolygon({{x, y + 5}, {x + 11, y + 5}, {x + 5, y + 12}}, Shade(Ramp::Pink, 4));
      c.Set(x + 2, y + 3, Shade(Ramp::Pink, 7));
      break;
    case kMarkAnger:
      for (const int sx : {0, 1})
        for (const int sy : {0, 1}) {
          // Four quarters, 7 pixels apart. In the upper left one the strokes cross at (bx + 4, by
          // + 4), in the lower right one at (bx, by), so the corners face the middle and columns 5
          // and 6 stay empty between them.
          const int bx = x + sx * 7, by = y + 1 + sy * 7;
          c.Line(bx + (sx ? 0 : 4), by + (sy ? 0 : 2), bx + (sx ? 0 : 4), by + (sy ? 3 : 5), Shade(Ramp::Red, 4));
          c.Line(bx + (sx ? 0 : 2), by + (sy ? 0 : 4), bx + (sx ? 3 : 5), by + (sy ? 0 : 4), Shade(Ramp::Red, 4));
        }
      break;
    case kMarkNote:
      c.FillEllipse(x + 3, y + 11, 3, 2, Shade(Ramp::Blue, 4));
      c.VLine(x + 6, y + 1, y + 11, Shade(Ramp::Blue, 4));
      c.Line(x + 6, y + 1, x + 10, y + 5, Shade(Ramp::Blue, 4));
      // A second line beside the first thickens the flag of the note.
      c.Line(x + 7, y + 1, x + 10, y + 4, Shade(Ramp::Blue, 4));
      break;
    case kMarkSweat:
      c.FillPolygon({{x + 5, y + 1}, {x + 9, y + 8}, {x + 1, y + 8}}, Shade(Ramp::Ice, 5));
      // Radius 4 about x + 5 spans x + 1 to x + 9, the same as the base of the triangle, so the
      // drop has no shoulder.
      c.FillCircle(x + 5, y + 9, 4, Shade(Ramp::Ice, 5));
      c.Set(x + 3, y + 8, Shade(Ramp::Cloud, 7));
      break;
    case kMarkSleep:
      // The small letter goes left of the mark's box and lower, so the pair seems to rise to the
      // right.
      DrawText(c, x - 4, y + 6, "Z", 1, Shade(Ramp::Cloud, 6), Shade(Ramp::Cloud, 5));
      DrawText(c, x + 3, y, "Z", 2, Shade(Ramp::Cloud, 7), Shade(Ramp::Cloud, 5));
      break;
    case kMarkSparkle:
      c.FillPolygon(StarPoints(x + 6, y + 7, 7, 2, 4, 0), Shade(Ramp::Gold, 6));
      c.Set(x + 6, y + 7, Shade(Ramp::Cloud, 7));
      break;
    case kMarkArrowDown:  // centred over the head
      // Counts from ox instead of x, since the usual box is at the right of the cell.
      c.FillRect(ox + 13, oy + 1, 6, 6, Shade(Ramp::Gold, 5));
      c.FillPolygon({{ox + 9, oy + 7}, {ox + 22, oy + 7}, {ox + 16, oy + 13}}, Shade(Ramp::Gold, 5));
      c.VLine(ox + 14, oy + 1, oy + 7, Shade(Ramp::Gold, 7));
      break;
    case kMarkSkull:
      c.FillCircle(x + 6, y + 5, 5, Shade(Ramp::Cream, 6));
      c.FillRect(x + 3, y + 9, 7, 3, Shade(Ramp::Cream, 6));
      c.FillRect(x + 3, y + 4, 2, 3, Ink());
      c.FillRect(x + 8, y + 4, 2, 3, Ink());
      c.VLine(x + 5, y + 10, y + 11, Ink());
      c.VLine(x + 7, y + 10, y + 11, Ink());
      break;
    case kMarkDots:
      c.FillEllipse(x + 5, y + 5, 8, 5, Shade(Ramp::Cloud, 7));
      c.FillPolygon({{x, y + 9}, {x + 4, y + 9}, {x - 1, y + 13}}, Shade(Ramp::Cloud, 7));
      // Steps of 4 with dots 2 wide leave gaps of 2.
      for (int i = 0; i < 3; ++i) c.FillRect(x + 1 + i * 4, y + 5, 2, 2, Ink());
      break;
    default: break;
  }
  c.Outline(ox, oy, kCell, kCell, Ink());
}

// Banner text: gold letters with a dark outline and a drop shadow.
void Banner(Canvas& c, int x, int y, int w, int h, std::string_view text, int sx, int sy, bool rightAlign = false) {
  // A separate canvas lets Outline run over the whole rectangle without touching neighbouring
  // banners.
  Canvas t(w, h);
  // Letters are 7 rows high before scaling. With sy 3 and h 32 the text is 21 high and starts at y
  // 5.
  const int tw = TextWidth(text, sx), th = 7 * sy;
  // The 4 pixels kept free on the right hold the shadow, which reaches 2 further, and the outline.
  const int tx = rightAlign ? w - tw - 4 : (w - tw) / 2, ty = (h - th) / 2;
  DrawTextXY(t, tx + 2, ty + 2, text, sx, sy, Shade(Ramp::Night, 1), Shade(Ramp::Night, 1));
  DrawTextXY(t, tx, ty, text, sx, sy, Shade(Ramp::Gold, 7), Shade(Ramp::Gold, 4));
  // Comes after both copies of the text, so letters and shadow get one common rim.
  t.Outline(0, 0, w, h, Ink());
  c.Blit(t, 0, 0, w, h, x, y);
}

void Digit(Canvas& c, int x, int y, char d, Colour top, Colour bottom) {
  // Same method as Banner. At scale 4 a digit is 28 high, so it takes rows 2 to 29 of the cell and
  // leaves room for its rim.
  Canvas t(kCell, kCell);
  DrawText(t, 7, 2, std::string(1, d), 4, top, bottom);
  t.Outline(0, 0, kCell, kCell, Ink());
  c.Blit(t, 0, 0, kCell, kCell, x, y);
}

// A height profile that repeats every 640 pixels (so background layers tile).
double Ridge(int x, double base, std::initializer_list<std::pair<int, double>> waves, double phase = 0) {
  double h = base;
  // cycles is a whole number of waves in 640 pixels, so x 0 and x 640 give the same height.
  // Because phase is multiplied by cycles too, the waves shift by the same distance: 0.7 slides
  // the unchanged profile by about 71 pixels. A larger result is lower on the screen.
  for (const auto& [cycles, amp] : waves) h += amp * std::sin(2 * kPi * cycles * x / 640.0 + phase * cycles);
  return h;
}

void Clouds(Canvas& c, int x, int y, int size) {
  // A puff cluster, drawn also one layer width to the left and right so it wraps.
  for (const int shift : {-640, 0, 640}) {
    const int bx = x + shift;
    // Each row is an offset in x and y and a radius in quarters of size. For size 10 the grey
    // radii are 9, 12, 9 and 7.
    const int puffs[][3] = {{0, 0, 3}, {size, -size / 2, 4}, {size * 2, 0, 3}, {size * 3, 2, 2}};
    // The grey discs of a cluster come before the white ones, in two passes. In a single pass the
    // grey edge of a later puff would cut into the white of the one before.
    for (const auto& p : puffs) c.FillCircle(bx + p[0], y + p[1], size * p[2] / 4 + 2, Shade(Ramp::Cloud, 5));
    // Radius 2 smaller and 2 higher: the top edges coincide and four grey rows are left below as
    // shade.
    for (const auto& p : puffs) c.FillCircle(bx + p[0] - 1, y + p[1] - 2, size * p[2] / 4, Shade(Ramp::Cloud, 7));
  }
}

void Mountains(Canvas& c, int top, int bottom) {
  for (int x = 0; x < 640; ++x) {
    // The waves add up to at most 53, so the ridge stays between about top + 7 and top + 113.
    const int h = static_cast<int>(Ridge(x, top + 60, {{3, 34}, {7, 14}, {13, 5}}, 0.7));
    for (int y = h; y < bottom; ++y) {
      // The tests go by rank: snow first, then the mixed rows near the bottom, then the slope.
      // Snow depends on the height of the ridge in this column, so low ridges stay bare. The slope
      // test looks 3 pixels to the right and darkens the column where the ground falls away; the
      // base is 0 there because it would cancel out.
      Colour col = Shade(Ramp::Mountain, 4);
      if (y < h + 6 && h < top + 45) col = Shade(Ramp::Cloud, 7);  // snow on the high peaks
      else if (((x + y) & 1) && y > bottom - 20) col = Shade(Ramp::Mountain, 5);
      else if (Ridge(x + 3, 0, {{3, 34}, {7, 14}, {13, 5}}, 0.7) > Ridge(x, 0, {{3, 34}, {7, 14}, {13, 5}}, 0.7))
        col = Shade(Ramp::Mountain, 3);  // slopes facing away from the light
      c.Set(x, y, col);
    }
  }
}

void Hills(Canvas& c, int ridgeY, Ramp body, Ramp shade, double phase) {
  for (int x = 0; x < 640; ++x) {
    // Pixels above the ridge aren't touched, so whatever is behind the hills stays visible.
    const int h = static_cast<int>(Ridge(x, ridgeY, {{2, 22}, {5, 9}, {11, 3}}, phase));
    for (int y = h; y < 480; ++y) {
      // From the ridge down there are two light rows, then the body colour to h + 40, then seven
      // rows of checkerboard, h + 41 to h + 47, which blend into the lower colour.
      Colour col = Shade(body, 4);
      if (y < h + 2) col = Shade(body, 6);
      else if (y > h + 40) col = ((x ^ y) & 1) && y < h + 48 ? Shade(body, 4) : Shade(shade, 3);
      c.Set(x, y, col);
    }
  }
}

void Tree(Canvas& c, int x, int baseY) {
  for (const int shift : {-640, 0, 640}) {
    // The copies one width to the left and right supply the part of a crown that crosses the edge,
    // so the layer still joins up.
    const int bx = x + shift;
    // The trunk ends at baseY - 1, so baseY is the first row below the tree.
    c.FillRect(bx - 1, baseY - 10, 3, 10, Shade(Ramp::Wood, 2));
    c.FillCircle(bx, baseY - 16, 7, Shade(Ramp::Forest, 3));
    c.FillCircle(bx - 2, baseY - 18, 4, Shade(Ramp::Forest, 5));
  }
}

}  // namespace

// Numbering starts at 1, so the cells of graphic 0 stay empty. Two columns of 15 limit the sheet
// to numbers below 30.
Canvas PaintItemSheet() {
  Canvas c(128, 480);
  for (int g = 1; g < kItemGraphicCount; ++g)
    for (int f = 0; f < 2; ++f) Item(c, g, f);
  return c;
}

// Also leaves graphic 0 empty. Four columns of 30 give room for numbers below 120.
Canvas PaintShotSheet() {
  Canvas c(256, 960);
  for (int g = 1; g < kShotGraphicCount; ++g)
    for (int f = 0; f < 2; ++f) Shot(c, g, f);
  return c;
}

// Unlike items and shots, marks begin at 0, so the first cell is in use.
Canvas PaintMarkSheet() {
  Canvas c(256, 480);
  for (int m = 0; m < kMarkCount; ++m) Mark(c, m);
  return c;
}

// Banners and digits lie at fixed places, so moving one here means changing the rectangle wherever
// it is read.
Canvas PaintSystemSheet() {
  Canvas c(320, 192);
  // Right aligned, so the word ends close to x 128 whatever its width.
  Banner(c, 0, 0, 128, 32, "STAGE", 3, 3, true);
  Banner(c, 160, 0, 80, 32, "START", 2, 3);
  Banner(c, 0, 32, 128, 32, "REPLAY", 3, 3);
  Banner(c, 0, 64, 128, 32, "CLEAR!", 3, 3);
  Banner(c, 0, 96, 144, 32, "GAME OVER", 2, 3);
  for (int d = 0; d < 10; ++d) {
    // The digit is the column: 7 is at x 224, gold at y 128 and pale at y 160. Ten cells fill the
    // 320 pixels exactly.
    Digit(c, d * kCell, 128, static_cast<char>('0' + d), Shade(Ramp::Gold, 7), Shade(Ramp::Gold, 4));
    Digit(c, d * kCell, 160, static_cast<char>('0' + d), Shade(Ramp::Cloud, 7), Shade(Ramp::Cloud, 3));
  }
  // Stays last, because the first banner is copied over this corner too.
  c.Set(0, 0, kKey);  // the transparent colour of the whole program is read here
  return c;
}

// The two tests of the weave leave single dots, not lines: (0, 0), (4, 4) and (8, 0) pass, while
// (1, 7) has the right sum but falls in a skipped 4 × 4 block.
Canvas PaintWindowPicture() {
  Canvas c(640, 480);
  // Covers the whole picture, so no empty pixel is left and the window is opaque.
  c.Gradient(0, 0, 640, 480, {Shade(Ramp::Night, 3), Shade(Ramp::Night, 2), Shade(Ramp::Night, 1)});
  // A faint diagonal weave.
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x)
      if ((x + y) % 8 == 0 && (x / 4 + y / 4) % 2 == 0) c.Set(x, y, Shade(Ramp::Night, 4));
  return c;
}

Canvas PaintSkyLayer() {
  Canvas c(640, 480);
  c.Gradient(0, 0, 640, 480, {Shade(Ramp::Sky, 3), Shade(Ramp::Sky, 4), Shade(Ramp::Sky, 5), Shade(Ramp::Sky, 6),
                               Shade(Ramp::Sky, 7)});
  // Columns are x, y and size, as Clouds takes them.
  const int clouds[][3] = {{40, 70, 10}, {230, 40, 8}, {400, 110, 12}, {560, 60, 7}, {140, 170, 6}, {480, 200, 5}};
  for (const auto& cl : clouds) Clouds(c, cl[0], cl[1], cl[2]);
  // After the clouds, so the peaks hide a cloud that reaches down to them.
  Mountains(c, 250, 480);
  return c;
}

// The picture stays empty above the hills and trees, and so can lie over the sky layer.
Canvas PaintHillsLayer() {
  Canvas c(640, 480);
  Hills(c, 330, Ramp::Green, Ramp::Forest, 0.0);
  for (const int x : {60, 75, 210, 330, 345, 360, 500, 590}) {
    // Base, waves and phase must equal those of the far hills, or the trees would leave the ridge.
    // The 6 sinks the trunk into the slope, so it has no gap where the ground falls to one side.
    const int y = static_cast<int>(Ridge(x, 330, {{2, 22}, {5, 9}, {11, 3}}, 0.0)) + 6;
    Tree(c, x, y);
  }
  // The near hills come after the trees and cover what reaches down to them.
  Hills(c, 400, Ramp::Forest, Ramp::Night, 2.1);
  return c;
}

// The castle keep's hall: a wall of dark stone blocks, three arched windows onto a night
// sky with the moon, red banners between them and torches with flames. It tiles left to
// right (the keep is one screen wide; the pattern repeats every 640 pixels anyway).
Canvas PaintCastleHall() {
  Canvas c(640, 480);
  const Colour mortar = Shade(Ramp::Slate, 1);
  for (int row = 0; row * 16 < 480; ++row) {
    // Odd rows are moved by half a block, so the joints don't line up.
    const int y = row * 16, offset = (row % 2) * 16;
    // Odd rows start at -16, which fills the left edge with half a block.
    for (int x = -offset; x < 640; x += 32) {
      // The shade comes from a hash of the position, not from a random generator, so the wall
      // looks the same each time. Adding offset keeps the first argument from being negative.
      const uint32_t h = Hash(x + offset, row, 7);
      // The range is 2 to 4, so the lighter and darker edges use shades 1 to 5.
      const int shade = 2 + static_cast<int>(h % 3);
      Bevel(c, x, y, 32, 16, Shade(Ramp::Slate, shade), Shade(Ramp::Slate, shade + 1), Shade(Ramp::Slate, shade - 1),
            mortar, 1);
      // On average one block in seven gets a crack.
      if (h % 7 == 0) c.Line(x + 6, y + 5, x + 12, y + 9, Shade(Ramp::Slate, 1));  // a crack
    }
  }
  // Windows: arched openings onto the night, with a stone sill.
  for (const int cx : {110, 320, 530}) {
    const int top = 120, bottom = 250, half = 34;
    for (int y = top - half; y <= bottom; ++y)
      for (int x = cx - half; x <= cx + half; ++x) {
        // Below top the full width counts. Above it only points within 34 pixels of (cx, top) do,
        // which makes the round arch: at its highest row that is the single column cx.
        const bool inArch = y >= top || (x - cx) * (x - cx) + (y - top) * (y - top) <= half * half;
        if (!inArch) continue;
        c.Set(x, y, y < top + 40 ? Shade(Ramp::Night, 1) : Shade(Ramp::Night, 2));
      }
    // The offsets reach from (-24, -20) to (23, 89) about (cx, top). The farthest upper corner is
    // inside the arch, since 576 + 400 is less than 34 * 34 = 1156, so no star lands on the wall.
    for (int k = 0; k < 6; ++k) c.Set(cx - 24 + static_cast<int>(Hash(cx, k, 3) % 48), top - 20 + static_cast<int>(Hash(k, cx, 5) % 110),
                                      Shade(Ramp::Cloud, 7));  // stars
    c.ThickLine(cx, top - half, cx, bottom, 3, Shade(Ramp::Slate, 1));  // the window's cross bars
    c.ThickLine(cx - half, top + 20, cx + half, top + 20, 3, Shade(Ramp::Slate, 1));
    // 81 pixels wide, 6 more than the opening on both sides.
    c.FillRect(cx - half - 6, bottom + 1, 2 * half + 13, 8, Shade(Ramp::Stone, 5));
    c.HLine(cx - half - 6, cx + half + 6, bottom + 1, Shade(Ramp::Stone, 7));
  }
  // The moon in the middle window.
  c.FillCircle(338, 150, 11, Shade(Ramp::Cream, 7));
  // A second disc in the colour of the upper night sky leaves a crescent. It ends at y 155, above
  // y 160 where the sky changes shade, so it doesn't show as a disc.
  c.FillCircle(343, 146, 9, Shade(Ramp::Night, 1));
  // Banners between the windows: red cloth with a gold border and a mushroom crest.
  for (const int cx : {215, 425}) {
    c.FillRect(cx - 20, 60, 40, 4, Shade(Ramp::Wood, 2));  // the pole
    // The middle of the lower edge is at 174 and the corners at 190, which cuts the swallowtail.
    c.FillPolygon({{cx - 16, 64}, {cx + 16, 64}, {cx + 16, 190}, {cx, 174}, {cx - 16, 190}}, Shade(Ramp::Red, 3));
    // The lighter cloth is inset by 4 pixels, so the darker one remains as a border.
    c.FillPolygon({{cx - 12, 64}, {cx + 12, 64}, {cx + 12, 180}, {cx, 166}, {cx - 12, 180}}, Shade(Ramp::Red, 4));
    c.VLine(cx - 16, 64, 190, Shade(Ramp::Gold, 5));
    c.VLine(cx + 16, 64, 190, Shade(Ramp::Gold, 5));
    c.FillEllipse(cx, 110, 9, 6, Shade(Ramp::Cream, 7));  // the crest: a mushroom cap and stem
    c.FillRect(cx - 3, 114, 7, 9, Shade(Ramp::Cream, 6));
    c.Set(cx - 4, 108, Shade(Ramp::Red, 4));
    c.Set(cx + 3, 109, Shade(Ramp::Red, 4));
  }
  // Torches under the banners: an iron bracket, a flame and its glow on the wall.
  for (const int cx : {215, 425}) {
    for (int y = 250 - 24; y <= 250 + 24; ++y)
      for (int x = cx - 24; x <= cx + 24; ++x) {
        // Squared distances avoid a square root. Within 12 pixels one in three positions of the
        // pattern gets a dot, out to 24 one in five, and the stones show between them.
        const int d2 = (x - cx) * (x - cx) + (y - 250) * (y - 250);
        // A faint glow: sparse warm dots, denser near the flame.
        if (d2 <= 24 * 24 && (x + 2 * y) % (d2 < 12 * 12 ? 3 : 5) == 0) c.Set(x, y, Shade(Ramp::Fire, 2));
      }
    c.FillRect(cx - 2, 258, 5, 14, Shade(Ramp::Steel, 2));
    c.FillRect(cx - 5, 254, 11, 4, Shade(Ramp::Steel, 3));
    // The flame follows the glow and the bracket, so no glow dots show on it.
    c.FillEllipse(cx, 246, 5, 8, Shade(Ramp::Fire, 4));
    c.FillEllipse(cx, 248, 3, 5, Shade(Ramp::Fire, 6));
    c.Set(cx, 243, Shade(Ramp::Gold, 7));
  }
  return c;
}

Canvas PaintTitle() {
  // The opaque sky is the base canvas; the following layers are added from far to near.
  Canvas c = PaintSkyLayer();
  const Canvas hills = PaintHillsLayer();
  // Set 40 pixels lower, so the last 40 rows of the hills fall off the picture, behind the ground.
  c.Blit(hills, 0, 0, 640, 480, 0, 40);
  // Sun.
  c.FillCircle(590, 200, 22, Shade(Ramp::Gold, 6));
  // 4 pixels smaller, which leaves a darker ring as the sun's edge.
  c.FillCircle(590, 200, 18, Shade(Ramp::Gold, 7));
  // Ground: two rows of the grass and dirt blocks.
  const Canvas blocks = PaintBlockSheet();
  for (int x = 0; x < 640; x += 32) {
    // The two rows of blocks, at 416 and 448, end at 480, the bottom of the picture.
    c.Blit(blocks, 0, kBlockGrass * 32, 32, 32, x, 416);
    c.Blit(blocks, 0, kBlockDirt * 32, 32, 32, x, 448);
  }
  // The hero (facing right, doubled) and a slime, and a few coins.
  const Canvas chara = PaintCharacterSheet();
  // At scale 3 the cell covers 96 × 96 pixels and ends at y 396, above the grass at 416. The last
  // argument mirrors the hero, who faces left in the sheet.
  c.BlitScaled(chara, kHeroJump * 32, kCharaHero * 32, 32, 32, 60, 300, 3, true);
  // 32 rows at scale 2 end at y 416, so the lower edge of the cell meets the grass row.
  c.BlitScaled(chara, 0, kCharaSlime * 32, 32, 32, 520, 352, 2, false);
  const Canvas items = PaintItemSheet();
  // The coins climb to the right: (170, 300), (206, 286), (242, 272).
  for (int i = 0; i < 3; ++i) c.Blit(items, 0, kItemCoin * 32, 32, 32, 170 + i * 36, 300 - i * 14);
  // Logo.
  Canvas logo(640, 160);
  const std::string title = "SKY HOPPER";
  const int scale = 7, w = TextWidth(title, scale);
  // The shadow goes first, 5 pixels down right; otherwise it would cover the letters.
  DrawText(logo, (640 - w) / 2 + 5, 25, title, scale, Shade(Ramp::Night, 2), Shade(Ramp::Night, 2));
  DrawText(logo, (640 - w) / 2, 20, title, scale, Shade(Ramp::Gold, 7), Shade(Ramp::Fire, 4));
  for (int y = 20; y < 20 + 7 * scale; y += scale)  // a light line across the top of each row of blocks
    for (int x = 0; x < 640; ++x)
      if (logo.Get(x, y) == Shade(Ramp::Gold, 7) && logo.Get(x, y - 1) == kKey) logo.Set(x, y, Shade(Ramp::Cream, 7));
  // The light line above must already be done: it looks for kKey over a letter, and this call
  // paints exactly those pixels. The second call puts another ring round the first, so the rim is
  // two pixels thick.
  logo.Outline(0, 0, 640, 160, Ink());
  logo.Outline(0, 0, 640, 160, Shade(Ramp::Night, 1));
  const std::string sub = "A ZENTREL4 DEMO";
  // Written after the two outlines, so the small text gets only the thin rim of the next call.
  DrawText(logo, (640 - TextWidth(sub, 2)) / 2, 100, sub, 2, Shade(Ramp::Cloud, 7), Shade(Ramp::Cloud, 5));
  // Limited to rows 95 to 124. The title ends well above them and gets no third ring.
  logo.Outline(0, 95, 640, 30, Ink());
  c.Blit(logo, 0, 0, 640, 160, 0, 40);
  return c;
}

Canvas PaintMapChips() {
  Canvas c(160, 96);
  auto origin = [](int chip, int& x, int& y) {
    // Five chips to a row: chip 7 is at x 64, y 32.
    x = (chip % 5) * 32;
    y = (chip / 5) * 32;
  };
  auto grass = [&c](int x, int y) {
    // The speckles are hashed from the position within the chip, about one pixel in eleven. So the
    // grass is the same in each chip that starts with it, and the paths and trees match plain
    // grass beside them.
    c.FillRect(x, y, 32, 32, Shade(Ramp::Green, 4));
    for (int j = 0; j < 32; ++j)
      for (int i = 0; i < 32; ++i)
        if (Hash(i, j, 31) % 11 == 0) c.Set(x + i, y + j, Shade(Ramp::Green, (Hash(i, j) % 2) ? 3 : 5));
  };
  // The band takes pixels 11 to 20 in both directions and runs to the edges, so it continues in
  // the next chip.
  auto path = [&c](int x, int y, bool h, bool v) {
    const Colour sand = Shade(Ramp::Sand, 4), edge = Shade(Ramp::Sand, 2);
    if (h) {
      c.FillRect(x, y + 11, 32, 10, sand);
      c.HLine(x, x + 31, y + 11, edge);
      c.HLine(x, x + 31, y + 20, edge);
    }
    if (v) {
      c.FillRect(x + 11, y, 10, 32, sand);
      c.VLine(x + 11, y, y + 31, edge);
      c.VLine(x + 20, y, y + 31, edge);
    }
    // Runs after both bands, because the edge lines of each cross the other. The two rectangles
    // leave only the four corner pixels of the crossing dark, which rounds off the edges.
    if (h && v) {  // open the crossing: no edge lines inside it
      c.FillRect(x + 12, y + 11, 8, 10, sand);
      c.FillRect(x + 11, y + 12, 10, 8, sand);
    }
  };
  auto water = [&c](int x, int y) {
    c.FillRect(x, y, 32, 32, Shade(Ramp::Sky, 3));
    // The remainder keeps the ripples scattered and inside the chip: they lie at y 6, 15, 24 and
    // 9.
    for (int i = 0; i < 4; ++i) c.HLine(x + 3 + i * 7, x + 6 + i * 7, y + 6 + (i * 9) % 24, Shade(Ramp::Sky, 5));
  };
  for (int chip = 0; chip < kChipCount; ++chip) {
    int x = 0, y = 0;
    // A fresh start corner for each chip; the cases below draw relative to it.
    origin(chip, x, y);
    switch (chip) {
      case kChipGrass: grass(x, y); break;
      case kChipFlowers:
        grass(x, y);
        for (const auto& f : {std::pair{7, 8}, std::pair{22, 12}, std::pair{12, 24}, std::pair{26, 26}}) {
          // A horizontal and a vertical bar of three form the petals, and the gold pixel then
          // covers their crossing.
          c.FillRect(x + f.first - 1, y + f.second, 3, 1, Shade(Ramp::Pink, 5));
          c.FillRect(x + f.first, y + f.second - 1, 1, 3, Shade(Ramp::Pink, 5));
          c.Set(x + f.first, y + f.second, Shade(Ramp::Gold, 6));
        }
        break;
      case kChipWater: water(x, y); break;
      case kChipSand:
        c.FillRect(x, y, 32, 32, Shade(Ramp::Sand, 5));
        for (int j = 0; j < 32; ++j)
          for (int i = 0; i < 32; ++i)
            if (Hash(i, j, 41) % 13 == 0) c.Set(x + i, y + j, Shade(Ramp::Sand, 3));
        break;
      case kChipTree:
        grass(x, y);
        c.FillRect(x + 14, y + 20, 4, 8, Shade(Ramp::Wood, 2));
        c.FillCircle(x + 16, y + 13, 10, Shade(Ramp::Forest, 3));
        c.FillCircle(x + 13, y + 10, 5, Shade(Ramp::Forest, 5));
        c.Outline(x, y, 32, 32, Ink());
        break;
      case kChipPathH: grass(x, y); path(x, y, true, false); break;
      case kChipPathV: grass(x, y); path(x, y, false, true); break;
      case kChipPathCross: grass(x, y); path(x, y, true, true); break;
      case kChipMountain:
        grass(x, y);
        c.FillPolygon({{x + 2, y + 29}, {x + 16, y + 3}, {x + 30, y + 29}}, Shade(Ramp::Stone, 4));
        // The right half is darker, as if lit from the left. It shares the peak with the full
        // triangle under it.
        c.FillPolygon({{x + 16, y + 3}, {x + 30, y + 29}, {x + 18, y + 29}}, Shade(Ramp::Stone, 2));
        // The lower corners lie on the two slopes at y 12, so the snow doesn't stick out.
        c.FillPolygon({{x + 11, y + 12}, {x + 16, y + 3}, {x + 21, y + 12}}, Shade(Ramp::Cloud, 7));
        break;
      case kChipBridge:
        water(x, y);
        // The deck covers y 10 to 21, one pixel more on both sides than a path, so a path from the
        // left or right runs straight onto it.
        c.FillRect(x, y + 10, 32, 12, Shade(Ramp::Wood, 4));
        for (int i = 0; i < 32; i += 4) c.VLine(x + i, y + 10, y + 21, Shade(Ramp::Wood, 2));
        c.HLine(x, x + 31, y + 10, Shade(Ramp::Wood, 1));
        c.HLine(x, x + 31, y + 21, Shade(Ramp::Wood, 1));
        break;
      case kChipShore:
        water(x, y);
        // Grass and sand are laid over full water, so the shore has land above and water below.
        c.FillRect(x, y, 32, 12, Shade(Ramp::Green, 4));
        c.FillRect(x, y + 12, 32, 3, Shade(Ramp::Sand, 5));
        break;
      case kChipRock:
        grass(x, y);
        c.FillEllipse(x + 16, y + 19, 10, 8, Shade(Ramp::Stone, 3));
        c.FillEllipse(x + 14, y + 16, 6, 4, Shade(Ramp::Stone, 5));
        c.Outline(x, y, 32, 32, Ink());
        break;
      case kChipCastle:
        grass(x, y);
        c.FillRect(x + 6, y + 12, 20, 18, Shade(Ramp::Stone, 5));
        // Blocks 2 wide in steps of 4 leave the gaps of the battlements.
        for (int i = 0; i < 5; ++i) c.FillRect(x + 6 + i * 4, y + 9, 2, 3, Shade(Ramp::Stone, 5));
        c.FillRect(x + 13, y + 20, 6, 10, Shade(Ramp::Night, 1));
        c.VLine(x + 16, y + 1, y + 9, Ink());
        c.FillPolygon({{x + 17, y + 1}, {x + 24, y + 3}, {x + 17, y + 6}}, Shade(Ramp::Red, 4));
        c.Outline(x, y, 32, 32, Ink());
        break;
      case kChipHouse:
        grass(x, y);
        c.FillRect(x + 7, y + 15, 18, 13, Shade(Ramp::Cream, 5));
        c.FillPolygon({{x + 4, y + 16}, {x + 16, y + 5}, {x + 28, y + 16}}, Shade(Ramp::Brick, 4));
        c.FillRect(x + 14, y + 20, 5, 8, Shade(Ramp::Wood, 2));
        c.Outline(x, y, 32, 32, Ink());
        break;
      case kChipForest:
        c.FillRect(x, y, 32, 32, Shade(Ramp::Forest, 2));
        for (const auto& t : {std::pair{8, 9}, std::pair{24, 8}, std::pair{16, 20}, std::pair{5, 26}, std::pair{27, 26}}) {
          c.FillCircle(x + t.first, y + t.second, 6, Shade(Ramp::Forest, 4));
          c.FillCircle(x + t.first - 2, y + t.second - 2, 2, Shade(Ramp::Forest, 6));
        }
        break;
      default: break;
    }
  }
  return c;
}

Canvas PaintMapPoints() {
  // The left column is for open places and the right one for cleared ones, with a row per kind:
  // icon 2, cleared, is at x 32, y 64.
  Canvas c(64, 32 * kPointCount);
  for (int icon = 0; icon < kPointCount; ++icon)
    for (int cleared = 0; cleared < 2; ++cleared) {
      const int x = cleared * 32, y = icon * 32, cx = x + 16, cy = y + 16;
      switch (icon) {
        case kPointStage:
          // A darker disc two pixels lower gives the button its thickness. Red turns to blue once
          // cleared.
          c.FillCircle(cx, cy + 2, 9, Shade(cleared ? Ramp::Blue : Ramp::Red, 2));
          c.FillCircle(cx, cy, 9, Shade(cleared ? Ramp::Blue : Ramp::Red, 4));
          c.FillCircle(cx - 3, cy - 3, 3, Shade(cleared ? Ramp::Blue : Ramp::Red, 6));
          break;
        case kPointCastle:
          c.FillRect(x + 6, y + 12, 20, 18, Shade(Ramp::Stone, 5));
          for (int i = 0; i < 5; ++i) c.FillRect(x + 6 + i * 4, y + 9, 2, 3, Shade(Ramp::Stone, 5));
          c.FillRect(x + 13, y + 20, 6, 10, Shade(Ramp::Night, 1));
          c.VLine(x + 16, y + 1, y + 9, Ink());
          c.FillPolygon({{x + 17, y + 1}, {x + 24, y + 3}, {x + 17, y + 6}},
                        Shade(cleared ? Ramp::Blue : Ramp::Red, 4));
          break;
        case kPointBonus:
          // A cleared bonus turns from gold to stone; the shape stays the same.
          c.FillPolygon(StarPoints(cx, cy + 1, 12, 5, 5, 0), Shade(cleared ? Ramp::Stone : Ramp::Gold, 5));
          c.FillPolygon(StarPoints(cx - 1, cy, 7, 3, 5, 0), Shade(cleared ? Ramp::Stone : Ramp::Gold, 7));
          break;
        case kPointGate:  // a closed wooden gate between two stone posts
          c.FillRect(x + 3, y + 6, 6, 24, Shade(Ramp::Stone, 4));
          c.FillRect(x + 23, y + 6, 6, 24, Shade(Ramp::Stone, 4));
          c.FillRect(x + 9, y + 10, 14, 18, Shade(Ramp::Wood, 4));
          for (int i = 0; i < 3; ++i) c.VLine(x + 12 + i * 4, y + 10, y + 27, Shade(Ramp::Wood, 2));
          c.FillRect(x + 14, y + 17, 4, 4, Shade(Ramp::Gold, 6));
          break;
        default: break;
      }
      // Drawn for each kind over the icon's lower right. For the gate it is the only difference
      // between the two columns.
      if (cleared) {  // a check mark
        c.ThickLine(x + 18, y + 24, x + 21, y + 28, 2, Shade(Ramp::Green, 6));
        c.ThickLine(x + 21, y + 28, x + 29, y + 18, 2, Shade(Ramp::Green, 6));
      }
      c.Outline(x, y, 32, 32, Ink());
    }
  return c;
}

Canvas PaintMenuSystem() {
  // The parts have different sizes and fixed places here, so a coordinate changed in this function
  // must also change where the picture is used.
  Canvas c(128, 128);
  // The title's cursor: a gold star.
  c.FillPolygon(StarPoints(16, 17, 13, 6, 5, 0), Shade(Ramp::Gold, 4));
  c.FillPolygon(StarPoints(15, 16, 12, 5, 5, 0), Shade(Ramp::Gold, 7));
  // The small cursor: an arrow pointing right.
  c.FillPolygon({{66, 2}, {78, 8}, {66, 14}}, Shade(Ramp::Gold, 7));
  // Only the two slanted sides get a dark line; the left side stays plain.
  c.Line(66, 2, 78, 8, Ink());
  c.Line(66, 14, 78, 8, Ink());
  // The cleared mark of the challenge list: a gold medal on a blue ribbon.
  c.FillPolygon({{104, 2}, {110, 2}, {114, 12}, {108, 12}}, Shade(Ramp::Blue, 5));
  c.FillPolygon({{118, 2}, {124, 2}, {120, 12}, {114, 12}}, Shade(Ramp::Blue, 4));
  // After the ribbon, so the disc covers its lower ends.
  c.FillCircle(112, 20, 9, Shade(Ramp::Gold, 3));
  c.FillCircle(112, 20, 7, Shade(Ramp::Gold, 6));
  c.FillCircle(110, 18, 2, Shade(Ramp::Gold, 7));
  // The scroll bar of lists: the thumb (a light bar) and the track (a dark groove).
  c.FillRect(66, 16, 12, 16, Shade(Ramp::Cloud, 6));
  // Light on the left and dark on the right makes the thumb look raised. The track has the light
  // on the right instead, so it looks sunken. Within either of them the rows are all alike.
  c.VLine(66, 16, 31, Shade(Ramp::Cloud, 7));
  c.VLine(77, 16, 31, Shade(Ramp::Steel, 3));
  c.FillRect(84, 16, 8, 16, Shade(Ramp::Night, 2));
  c.VLine(84, 16, 31, Shade(Ramp::Night, 1));
  c.VLine(91, 16, 31, Shade(Ramp::Night, 4));
  // The ranking's place mark: a small gold crown.
  c.FillPolygon({{18, 52}, {21, 57}, {24, 51}, {27, 57}, {30, 52}, {29, 61}, {19, 61}}, Shade(Ramp::Gold, 6));
  c.HLine(19, 29, 61, Shade(Ramp::Gold, 3));
  // A single red pixel just above the middle point of the crown.
  c.Set(24, 50, Shade(Ramp::Red, 6));
  // The lives icon: a small heart.
  c.FillCircle(4, 53, 3, Shade(Ramp::Red, 5));
  c.FillCircle(10, 53, 3, Shade(Ramp::Red, 5));
  c.FillPolygon({{1, 54}, {14, 54}, {8, 61}}, Shade(Ramp::Red, 5));
  // The hero on the map: standing and walking cells of the character sheet.
  const Canvas chara = PaintCharacterSheet();
  const int row = kCharaHero * 32;
  // The cells are taken by constant, not by number, so a new order of the hero's poses carries
  // over as long as the constants follow.
  c.Blit(chara, kHeroStand * 32, row, 32, 32, 0, 64);
  c.Blit(chara, kHeroBlink * 32, row, 32, 32, 32, 64);
  c.Blit(chara, kHeroCheer * 32, row, 32, 32, 64, 64);
  c.Blit(chara, kHeroJump * 32, row, 32, 32, 96, 64);
  c.Blit(chara, kHeroWalk1 * 32, row, 32, 32, 64, 96);
  c.Blit(chara, kHeroWalk3 * 32, row, 32, 32, 96, 96);
  // The same two steps mirrored, facing right, at x 0 and 32; the unmirrored ones are at x 64 and
  // 96 of the same row.
  c.Blit(chara, kHeroWalk1 * 32, row, 32, 32, 0, 96, true);
  c.Blit(chara, kHeroWalk3 * 32, row, 32, 32, 32, 96, true);
  return c;
}

// Shows the 256 colours twice: once as single pixels in a 16 × 16 block and once as squares of 8.
// Colour 37 has column 5 and row 2, so it is the pixel (5, 10) and the square at (72, 24).
Canvas PaintPaletteSwatch() {
  Canvas c(160, 136);
  for (int n = 0; n < 256; ++n) {
    const int x = n % 16, y = n / 16;
    c.Set(x, 8 + y, Pal(n));
    c.FillRect(32 + x * 8, 8 + y * 8, 8, 8, Pal(n));
  }
  return c;
}

}  // namespace zentrel::demo

namespace zentrel::demo {

// Effect strips: 32 × 32 frames side by side.
Canvas PaintSparkleEffect() {
  Canvas c(4 * kCell, kCell);
  for (int f = 0; f < 4; ++f) {
    // The arms grow through 4, 7, 10 and 13 pixels, the last still inside the cell with 16 on
    // either side of the centre.
    const int cx = f * kCell + 16, cy = 16, r = 4 + f * 3;
    // Both colours lose one shade per frame, so the star fades as it grows.
    const Colour bright = Shade(Ramp::Gold, 7 - f), dim = Shade(Ramp::Gold, 5 - f);
    c.Line(cx - r, cy, cx + r, cy, bright);
    c.Line(cx, cy - r, cx, cy + r, bright);
    c.Line(cx - r / 2, cy - r / 2, cx + r / 2, cy + r / 2, dim);
    c.Line(cx - r / 2, cy + r / 2, cx + r / 2, cy - r / 2, dim);
    // Radius 2, 2 and 1, then no core at all in the last frame.
    if (f < 3) c.FillCircle(cx, cy, 2 - f / 2, Shade(Ramp::Cloud, 7));
  }
  return c;
}

Canvas PaintSmokeEffect() {
  Canvas c(4 * kCell, kCell);
  for (int f = 0; f < 4; ++f) {
    // From frame to frame the puff rises by 2 and grows by 2, from radius 5 to 11.
    const int cx = f * kCell + 16, cy = 18 - f * 2, r = 5 + f * 2;
    // Three discs at different places and shades, the topmost the lightest. The shade drops by one
    // each frame, down to 2 here.
    c.FillCircle(cx - r / 2, cy, r - 1, Shade(Ramp::Cloud, 5 - f));
    c.FillCircle(cx + r / 2, cy + 1, r - 2, Shade(Ramp::Cloud, 6 - f));
    c.FillCircle(cx, cy - r / 2, r - 2, Shade(Ramp::Cloud, 7 - f));
  }
  return c;
}

// The sword: three 32 × 32 cells of one swing, the blade pointing away from the hero on
// the cell's left: raised, level, lowered. The hilt sits at the cell's right edge, where
// the hero's hand is.
namespace {

// (hx, hy) is the guard and (tx, ty) the tip, both within the cell that starts at ox. The swish
// lies on the side the blade came towards or left, chosen by comparing ty with hy: for the raised
// blade with its tip at (3, 4) it runs below it, from (6, 8) to (11, 11), and for the lowered one
// above.
void Blade(Canvas& c, int ox, int hx, int hy, int tx, int ty) {
  const Colour edge = Shade(Ramp::Steel, 7), body = Shade(Ramp::Steel, 5), back = Shade(Ramp::Steel, 3);
  // The blade: a bright edge over a body and a darker back, from the guard to the tip.
  c.ThickLine(ox + hx, hy, ox + tx, ty, 3, body);
  // One row above the middle for the edge and one below for the back, both on the body three
  // pixels thick, which therefore has to be drawn first.
  c.Line(ox + hx, hy - 1, ox + tx, ty - 1, edge);
  c.Line(ox + hx, hy + 1, ox + tx, ty + 1, back);
  c.Set(ox + tx, ty, edge);
  // A short swish behind the tip.
  c.Line(ox + tx + 3, ty + (ty < hy ? 4 : ty > hy ? -4 : 3), ox + tx + 8, ty + (ty < hy ? 7 : ty > hy ? -7 : 3),
         Shade(Ramp::Sky, 6));
}

// The slanted form serves both the raised and the lowered cell. In the level one, with hx 21, the
// guard begins at column 21 and the pommel ends at column 30, so one column is left for the
// outline.
void Hilt(Canvas& c, int ox, int hx, int hy, bool level) {
  const Colour gold = Shade(Ramp::Gold, 6), goldDark = Shade(Ramp::Gold, 3), grip = Shade(Ramp::Wood, 3);
  if (level) {
    c.FillRect(ox + hx, hy - 4, 2, 9, gold);  // the guard across the blade
    c.VLine(ox + hx + 1, hy - 4, hy + 4, goldDark);
    c.FillRect(ox + hx + 2, hy - 1, 6, 3, grip);
    c.FillRect(ox + hx + 8, hy - 2, 2, 5, gold);  // the pommel
  } else {
    c.ThickLine(ox + hx - 3, hy - 3, ox + hx + 3, hy + 3, 2, gold);
    c.ThickLine(ox + hx + 1, hy - 1, ox + hx + 5, hy + 1, 2, grip);
    c.FillRect(ox + hx + 6, hy, 2, 2, gold);
  }
}

Canvas PaintSwordCells() {
  Canvas c(3 * kCell, kCell);
  // Raised: from the hilt low on the right up to the top left.
  Blade(c, 0, 22, 24, 3, 4);
  // The hilt follows the blade and covers its root.
  Hilt(c, 0, 22, 24, false);
  // Level: straight out to the left.
  Blade(c, kCell, 21, 16, 1, 16);
  Hilt(c, kCell, 21, 16, true);
  // Lowered: from the hilt high on the right down to the bottom left.
  Blade(c, 2 * kCell, 22, 8, 3, 28);
  Hilt(c, 2 * kCell, 22, 8, false);
  // A single pass over the strip. A part that touched the side of its cell would get its rim in
  // the next cell.
  c.Outline(0, 0, 3 * kCell, kCell, Ink());
  return c;
}

}  // namespace

Canvas PaintSwordLeft() { return PaintSwordCells(); }

// The same cells, each mirrored in place: a frame's rectangle is the same in both pictures.
Canvas PaintSwordRight() {
  const Canvas left = PaintSwordCells();
  Canvas c(3 * kCell, kCell);
  // Mirroring cell by cell keeps the order of the swing. Turning the whole strip at once would put
  // the lowered sword into the first frame.
  for (int cell = 0; cell < 3; ++cell) c.Blit(left, cell * kCell, 0, kCell, kCell, cell * kCell, 0, true);
  return c;
}

}  // namespace zentrel::demo
