// The character sheet: the hero and the enemies, all facing left.
#include <cmath>
#include <vector>

#include "demo/art_util.h"
#include "demo/sheets.h"

namespace zentrel::demo {
namespace {

// Paints one 640 × 480 picture in which a row is a character and a column a pose, with cells kCell
// pixels square. PaintCharacterSheet is the entry: it gives PaintCell a cell position and a
// callback, and the callback draws one pose from its own origin at (0, 0). The figures are built
// back to front, so what is drawn later covers what came before, and kKey rectangles cut away
// parts before the next details go on. Outline follows once a figure's body is complete. The poses
// come from tables of plain numbers, so most frames change by editing a row there.
constexpr int kCell = 32;

// --- the hero ----------------------------------------------------------------------

enum class Face { Open, Blink, Closed, Happy, Dizzy };

// A bent limb as three points in cell pixels, before the body's dy is applied. Both segments share
// the middle point, so a limb can't come apart at the joint. An end with y1 31 lies on the cell's
// last row.
struct Limb {
  int x0, y0, kx, ky, x1, y1;  // start (hip or shoulder), knee or elbow, end (foot or hand)
};

// PaintHero fills this by position. Swapping two Limb fields here still compiles but exchanges the
// limbs in the whole pose table.
struct HeroPose {
  // The torso and head move by the full value, but of a leg only the hip does: at -1 a foot at y
  // 31 stays at 31 while the body rises over it.
  int dy;  // body raised (negative) or lowered
  Limb backLeg, frontLeg, backArm, frontArm;
  // A change made on top of the head sprite, which already holds the open eye.
  Face face;
};

// The map is built on the first call and shared by later ones. The dot in the sprite rows has no
// entry here; it marks pixels outside the figure. DrawHero fetches 's', 'e' and 'm' with at(),
// which throws if one of them is removed.
const std::map<char, Colour>& HeroLegend() {
  static const std::map<char, Colour> legend = {
      {'R', Shade(Ramp::Red, 2)},   {'r', Shade(Ramp::Red, 4)},   {'q', Shade(Ramp::Red, 6)},
      {'h', Shade(Ramp::Dirt, 2)},  {'s', Shade(Ramp::Skin, 5)},  {'S', Shade(Ramp::Skin, 3)},
      {'m', Shade(Ramp::Red, 3)},   {'e', Ink()},                 {'w', Shade(Ramp::Cloud, 7)},
      {'y', Shade(Ramp::Gold, 6)},  {'Y', Shade(Ramp::Gold, 4)},  {'b', Shade(Ramp::Blue, 4)},
      {'B', Shade(Ramp::Blue, 2)},  {'c', Shade(Ramp::Blue, 6)},  {'k', Shade(Ramp::Wood, 1)},
      {'g', Shade(Ramp::Gold, 5)},
  };
  return legend;
}

// Two thick lines through the joint (kx, ky). Here dy shifts all three points alike, so a caller
// that wants a fixed foot must pass 0.
void DrawLimb(Canvas& c, int ox, int oy, const Limb& l, int dy, int thickness, Colour colour) {
  c.ThickLine(ox + l.x0, oy + l.y0 + dy, ox + l.kx, oy + l.ky + dy, thickness, colour);
  c.ThickLine(ox + l.kx, oy + l.ky + dy, ox + l.x1, oy + l.y1 + dy, thickness, colour);
}

void DrawLeg(Canvas& c, int ox, int oy, const Limb& l, int dy, bool front) {
  // Legs hang from the body, so only the hip moves with the body's bob.
  Limb leg = l;
  // Goes into a copy of the limb, and DrawLimb then gets 0. Passing dy there as well would move
  // the hip twice and lift the knee and foot with it.
  leg.y0 += dy;
  DrawLimb(c, ox, oy, leg, 0, 3, front ? Shade(Ramp::Slate, 3) : Shade(Ramp::Slate, 1));
  // The boot, toe to the left.
  const int bx = ox + l.x1 - 3, by = oy + l.y1 - 2;
  // Placed from the foot point without dy. A foot at (13, 31) gives a boot over x 10 to 14 and y
  // 29 to 31, so the sole fills the bottom row of the cell.
  c.FillRect(bx, by, 5, 3, front ? Shade(Ramp::Dirt, 3) : Shade(Ramp::Dirt, 1));
  // Four of the five pixels are lit; the heel on the right stays dark.
  c.HLine(bx, bx + 3, by, front ? Shade(Ramp::Dirt, 5) : Shade(Ramp::Dirt, 2));
}

// Unlike a leg, an arm moves as a whole with dy, hand included.
void DrawArm(Canvas& c, int ox, int oy, const Limb& l, int dy, bool front) {
  DrawLimb(c, ox, oy, l, dy, 2, front ? Shade(Ramp::Blue, 5) : Shade(Ramp::Blue, 2));
  // A 3 × 3 hand centred on the end point, hence the -1 in both directions.
  c.FillRect(ox + l.x1 - 1, oy + l.y1 + dy - 1, 3, 3, front ? Shade(Ramp::Skin, 5) : Shade(Ramp::Skin, 3));
}

// Draws in depth order: back limbs, front leg, torso, then the head with its face. With dy 0 the
// head fills y 4 to 15 and the torso y 16 to 22, which meets the hips at y 23. All of these take
// the same dy, so no gap opens between them.
void DrawHero(Canvas& c, int ox, int oy, const HeroPose& p) {
  const auto& legend = HeroLegend();
  DrawArm(c, ox, oy, p.backArm, p.dy, false);
  DrawLeg(c, ox, oy, p.backLeg, p.dy, false);
  DrawLeg(c, ox, oy, p.frontLeg, p.dy, true);
  c.Sprite(ox + 10, oy + 16 + p.dy,
           {"..yyyyyyYY..", ".cbbbbbbbBYY", ".cbbbbbbbBB.", ".cbbbbbbbBB.", ".bbbbbbbbBB.", ".kkkkgkkkkk.",
            ".BBBBBBBBBB."},
           legend);
  // The face code below counts from this corner. In the head sprite the eye takes columns 3 and 4
  // of rows 7 and 8, and the mouth columns 3 and 4 of row 10; moving them in the sprite means
  // moving the offsets in the switch too.
  const int hx = ox + 8, hy = oy + 4 + p.dy;
  c.Sprite(hx, hy,
           {".....RRRRRR.....", "...RRrqqqrrrR...", "..Rrqqqrrrrrrr..", "..Rrrrrrrrrrrrr.", "RRRRRRRRrrrrrrR.",
            "..hhsssssshhhhh.", "..hsssssssshhhh.", ".ssewssssSShhhh.", "sssewssssSShhh..", ".ssssssssSSShh..",
            "..smmsssSSSSh...", "...SSSSSSSS....."},
           legend);
  const Colour skin = legend.at('s'), eye = legend.at('e');
  switch (p.face) {
    case Face::Open: break;
    case Face::Blink:
      // Skin first removes the sprite's open eye, then the lid goes on its lower row.
      c.FillRect(hx + 3, hy + 7, 2, 2, skin);
      c.HLine(hx + 3, hx + 4, hy + 8, eye);
      break;
    case Face::Closed:  // squeezed shut: ">"
      c.FillRect(hx + 3, hy + 7, 2, 2, skin);
      c.Set(hx + 3, hy + 6, eye);
      c.Set(hx + 4, hy + 7, eye);
      c.Set(hx + 3, hy + 8, eye);
      // One pixel wider than the sprite's mouth, to the left.
      c.FillRect(hx + 2, hy + 10, 3, 1, legend.at('m'));
      break;
    case Face::Happy:  // "^" eye and a wide smile
      c.FillRect(hx + 3, hy + 7, 2, 2, skin);
      c.Set(hx + 2, hy + 8, eye);
      c.Set(hx + 3, hy + 7, eye);
      c.Set(hx + 4, hy + 8, eye);
      c.HLine(hx + 2, hx + 5, hy + 10, legend.at('m'));
      break;
    case Face::Dizzy:  // "x"
      // Clears 4 × 4 pixels rather than 2 × 2, because the cross is larger than the open eye and
      // needs bare skin around it.
      c.FillRect(hx + 2, hy + 6, 4, 4, skin);
      c.Line(hx + 2, hy + 6, hx + 4, hy + 8, eye);
      c.Line(hx + 4, hy + 6, hx + 2, hy + 8, eye);
      break;
  }
  c.Outline(ox, oy, kCell, kCell, Ink());
}

// The order of the poses is the order of the cells, and other pictures pick cells by the kHero
// constants, so a new pose must go in at the index of its constant. Too few rows would still
// compile: the rest would be zeroed, with every limb at (0, 0).
void PaintHero(Canvas& c, int row) {
  // Shoulders at (12, 18) front and (20, 18) back; hips at (13, 23) and (18, 23).
  const Limb standBackLeg{18, 23, 19, 27, 19, 31}, standFrontLeg{13, 23, 13, 27, 13, 31};
  // Shared by stand and blink, so these two cells differ in the face alone.
  const Limb standBackArm{20, 18, 21, 20, 21, 23}, standFrontArm{12, 18, 11, 20, 11, 23};
  const HeroPose poses[kHeroCellCount] = {
      {0, standBackLeg, standFrontLeg, standBackArm, standFrontArm, Face::Open},  // stand
      {0, standBackLeg, standFrontLeg, standBackArm, standFrontArm, Face::Blink},
      // Walk: contact with the front foot ahead, passing, contact with the back foot ahead, passing.
      {0, {18, 23, 20, 27, 22, 31}, {13, 23, 11, 27, 9, 31}, {20, 18, 18, 21, 16, 23}, {12, 18, 14, 21, 16, 23},
       Face::Open},
      {-1, {18, 23, 18, 27, 18, 31}, {13, 23, 11, 26, 14, 29}, {20, 18, 20, 21, 20, 23}, {12, 18, 12, 21, 12, 23},
       Face::Open},
      {0, {18, 23, 14, 27, 10, 31}, {13, 23, 17, 27, 21, 31}, {20, 18, 21, 21, 23, 22}, {12, 18, 10, 21, 8, 22},
       Face::Open},
      {-1, {18, 23, 20, 26, 19, 29}, {13, 23, 14, 27, 14, 31}, {20, 18, 20, 21, 20, 23}, {12, 18, 12, 21, 12, 23},
       Face::Open},
      // Jump: front knee up, front fist up; fall: legs dangling, arms out.
      {-2, {18, 23, 20, 27, 22, 31}, {13, 23, 10, 24, 12, 28}, {20, 18, 23, 19, 24, 21}, {12, 18, 10, 15, 9, 11},
       Face::Open},
      {-1, {18, 23, 20, 26, 21, 30}, {13, 23, 11, 27, 12, 31}, {20, 18, 23, 16, 25, 13}, {12, 18, 9, 16, 7, 13},
       Face::Open},
      // Hurt: thrown back, arms flung.
      {0, {18, 23, 21, 27, 23, 31}, {13, 23, 15, 27, 15, 31}, {20, 18, 24, 17, 26, 14}, {12, 18, 14, 15, 15, 11},
       Face::Closed},
      // Shoot: front arm straight ahead.
      {0, {18, 23, 20, 27, 21, 31}, {13, 23, 11, 27, 10, 31}, {20, 18, 21, 20, 21, 23}, {12, 18, 8, 18, 4, 18},
       Face::Open},
      // Cheer: both arms up.
      {-1, standBackLeg, standFrontLeg, {20, 18, 22, 14, 23, 9}, {12, 18, 10, 14, 9, 9}, Face::Happy},
      // Down: knees buckled, arms limp.
      {2, {18, 23, 21, 26, 19, 31}, {13, 23, 10, 26, 12, 31}, {20, 18, 22, 21, 23, 24}, {12, 18, 10, 21, 9, 24},
       Face::Dizzy},
  };
  // Cell 2, the first walking pose, lands at x 64. The callback draws at (0, 0), so the pose
  // numbers stay free of the sheet position.
  for (int cell = 0; cell < kHeroCellCount; ++cell)
    PaintCell(c, cell * kCell, row * kCell, [&](Canvas& cc) { DrawHero(cc, 0, 0, poses[cell]); });
}

// --- enemies -----------------------------------------------------------------------

void Eye(Canvas& c, int x, int y, bool closed) {
  // A shut eye is a single line and returns early, so no white is left around it.
  if (closed) {
    c.HLine(x, x + 2, y + 1, Ink());
    return;
  }
  c.FillRect(x, y, 3, 4, Shade(Ramp::Cloud, 7));
  // The pupil fills the left two of three columns; the white column on the right gives the glance.
  c.FillRect(x, y + 1, 2, 2, Ink());  // looking left
}

// rx and ry squash or stretch the body and lift raises it. ry must be at least 2, as the inner
// ellipse uses ry - 2. With the centre at x 16, rx 14 is the widest that leaves one column on both
// sides for the outline.
void Slime(Canvas& c, int ox, int oy, int rx, int ry, int lift, bool hurt) {
  const int cx = ox + 16, cy = oy + 31 - ry - lift;
  const Ramp r = Ramp::Green;
  c.FillEllipse(cx, cy, rx, ry, Shade(r, 3));
  // Smaller by 2 and moved up left by 1, so the dark rim is thicker at the lower right. When hurt,
  // the lighter shade makes the body flash.
  c.FillEllipse(cx - 1, cy - 1, rx - 2, ry - 2, Shade(r, hurt ? 6 : 4));
  // Keeps only the upper half. For rx 11 and ry 8 it clears from cy + 1 to cy + 9, one row past
  // the ellipse's end at cy + 8, and one column more on both sides.
  c.FillRect(cx - rx - 1, cy + 1, 2 * rx + 3, ry + 1, kKey);  // flat bottom
  c.FillEllipse(cx, cy, rx, 0, Shade(r, 3));
  c.HLine(cx - rx + 1, cx + rx - 1, cy, Shade(r, 2));
  // Shine.
  c.FillRect(cx - rx / 2, cy - ry + 2, 3, 2, Shade(r, 7));
  c.Set(cx - rx / 2 + 4, cy - ry + 2, Shade(r, 7));
  // The eyes are four rows high, so the flattened frame with ry 3 has no room for a face.
  if (ry >= 5) {
    Eye(c, cx - rx / 2 - 2, cy - ry / 2 - 1, hurt);
    Eye(c, cx - rx / 2 + 3, cy - ry / 2 - 1, hurt);
    c.HLine(cx - rx / 2, cx - rx / 2 + 2, cy - ry / 2 + 4, Shade(r, 1));
  }
  c.Outline(ox, oy, kCell, kCell, Shade(Ramp::Forest, 0));
}

// tipY alone makes the wing beat: 3 is up and 20 is down, while the body stays at (16, 16).
void Bat(Canvas& c, int ox, int oy, int tipY, bool hurt) {
  const Ramp r = Ramp::Purple;
  // Wings first (behind the body): bones from the shoulder to the tip, scalloped membrane.
  for (const int side : {-1, 1}) {
    // Mirrors one wing description about x 16: X(15) is 1 for side -1 and 31 for side 1.
    auto X = [&](int dx) { return ox + 16 + side * dx; };
    const int shoulderY = oy + 15;
    // The points run round the edge in order, as a polygon needs. The roots at X(4) lie inside the
    // body circle of radius 5, which covers the joint later.
    std::vector<std::pair<int, int>> wing = {{X(4), shoulderY - 2}, {X(15), oy + tipY}, {X(14), oy + tipY + 5},
                                             {X(11), oy + tipY + 3}, {X(8), oy + 19}, {X(4), shoulderY + 3}};
    c.FillPolygon(wing, Shade(r, hurt ? 5 : 2));
    c.Line(X(4), shoulderY - 2, X(15), oy + tipY, Shade(r, 4));
    // The second bone starts near the middle of the first: for tipY 3 at y (3 + 15) / 2 = 9.
    c.Line(X(9), oy + (tipY + 15) / 2, X(11), oy + tipY + 3, Shade(r, 4));
  }
  c.FillCircle(ox + 16, oy + 16, 5, Shade(r, hurt ? 6 : 3));
  c.FillCircle(ox + 15, oy + 15, 3, Shade(r, hurt ? 7 : 4));
  // Ears.
  c.FillPolygon({{ox + 12, oy + 12}, {ox + 12, oy + 7}, {ox + 15, oy + 11}}, Shade(r, 3));
  c.FillPolygon({{ox + 17, oy + 11}, {ox + 20, oy + 7}, {ox + 20, oy + 12}}, Shade(r, 3));
  // Eyes and fangs, looking left.
  if (hurt) {
    c.HLine(ox + 12, ox + 13, oy + 15, Ink());
    c.HLine(ox + 16, ox + 17, oy + 15, Ink());
  } else {
    c.FillRect(ox + 12, oy + 14, 2, 2, Shade(Ramp::Gold, 6));
    c.FillRect(ox + 16, oy + 14, 2, 2, Shade(Ramp::Gold, 6));
    c.Set(ox + 12, oy + 15, Shade(Ramp::Red, 3));
    c.Set(ox + 16, oy + 15, Shade(Ramp::Red, 3));
  }
  c.Set(ox + 13, oy + 19, Shade(Ramp::Cloud, 7));
  c.Set(ox + 16, oy + 19, Shade(Ramp::Cloud, 7));
  c.Outline(ox, oy, kCell, kCell, Shade(Ramp::Night, 0));
}

void Mushroom(Canvas& c, int ox, int oy, int step, bool hurt, bool flat) {
  // The flat frame uses a lower cap placed near the bottom; the later cap details are measured
  // from these two values, so they follow.
  const int capRy = flat ? 5 : 9, capY = flat ? oy + 26 : oy + 15;
  // Cap: the upper half of an ellipse with a rim and spots.
  c.FillEllipse(ox + 16, capY, 13, capRy, Shade(Ramp::Red, 4));
  // Must come before the rim, whose second line lies on capY + 2, the first row cleared here.
  c.FillRect(ox + 2, capY + 2, 29, capRy + 1, kKey);
  c.HLine(ox + 4, ox + 28, capY + 1, Shade(Ramp::Red, 2));
  c.HLine(ox + 5, ox + 27, capY + 2, Shade(Ramp::Red, 1));
  c.FillEllipse(ox + 12, capY - capRy / 2 - 1, 2, 1, Shade(Ramp::Red, 6));
  const int spots[][2] = {{9, -3}, {17, -6}, {23, -2}};
  // Spot heights are given for a cap of 9 and scaled: -6 becomes -6 * 5 / 9 = -3 when flat.
  for (const auto& s : spots) c.FillCircle(ox + s[0], capY + s[1] * capRy / 9, 2, Shade(Ramp::Cream, 7));
  if (flat) {
    c.FillRect(ox + 10, oy + 29, 12, 3, Shade(Ramp::Cream, 4));
    c.HLine(ox + 12, ox + 14, oy + 30, Ink());
    c.HLine(ox + 17, ox + 19, oy + 30, Ink());
  } else {
    // Stem with an angry face looking left.
    c.FillRect(ox + 10, oy + 18, 12, 10, Shade(Ramp::Cream, 4));
    c.VLine(ox + 21, oy + 18, oy + 27, Shade(Ramp::Cream, 2));
    c.VLine(ox + 10, oy + 18, oy + 27, Shade(Ramp::Cream, 6));
    Eye(c, ox + 11, oy + 20, hurt);
    Eye(c, ox + 16, oy + 20, hurt);
    // Comes after the eyes, because a brow's lower end overlaps the top row of the white.
    if (!hurt) {
      c.Line(ox + 11, oy + 19, ox + 13, oy + 20, Ink());  // brows
      c.Line(ox + 18, oy + 20, ox + 16, oy + 19, Ink());
    }
    c.HLine(ox + 12, ox + 15, oy + 25, Shade(Ramp::Dirt, 1));
    // Feet, stepping.
    const int a = step == 0 ? 8 : 11, b = step == 0 ? 20 : 17;
    // The rear foot goes first. At step 1 the centres are 11 and 17 with radius 4, so the feet
    // overlap and the front one must win.
    c.FillEllipse(ox + b, oy + 29, 4, 2, Shade(Ramp::Dirt, 2));
    c.FillEllipse(ox + a, oy + 29, 4, 2, Shade(Ramp::Dirt, 3));
  }
  c.Outline(ox, oy, kCell, kCell, Ink());
}

void Hedgehog(Canvas& c, int ox, int oy, int step, bool hurt) {
  // Spikes along the back (drawn first, the body covers their roots).
  for (int i = 0; i < 7; ++i) {
    // Seven angles from 0.15 to 0.85 of a half turn. The first gives a spike from about (9, 21) to
    // the tip (3, 18); the last is its mirror image, with its tip at x 31, the cell's last column.
    const double a = 3.14159 * (0.15 + 0.7 * i / 6.0);  // from the front round to the back
    const int bx = ox + 17 - static_cast<int>(std::cos(a) * 10), by = oy + 24 - static_cast<int>(std::sin(a) * 8);
    const int tx = ox + 17 - static_cast<int>(std::cos(a) * 16), ty = oy + 24 - static_cast<int>(std::sin(a) * 14);
    c.FillPolygon({{bx - 3, by}, {tx, ty}, {bx + 3, by}}, Shade(Ramp::Slate, hurt ? 5 : 2));
    c.Set(tx, ty, Shade(Ramp::Cloud, 7));
  }
  c.FillEllipse(ox + 17, oy + 24, 11, 7, Shade(Ramp::Dirt, 3));
  // Cuts the body at y 29, which leaves three rows for the feet drawn below.
  c.FillRect(ox + 5, oy + 29, 24, 3, kKey);
  // Face on the left: light belly, snout, nose, eye.
  c.FillEllipse(ox + 10, oy + 25, 5, 3, Shade(Ramp::Sand, 5));
  c.FillRect(ox + 3, oy + 25, 5, 3, Shade(Ramp::Sand, 5));
  c.FillRect(ox + 2, oy + 25, 2, 2, Shade(Ramp::Pink, 3));
  if (hurt) c.HLine(ox + 9, ox + 11, oy + 22, Ink());
  else c.FillRect(ox + 9, oy + 21, 2, 2, Ink());
  c.HLine(ox + 6, ox + 24, oy + 28, Shade(Ramp::Dirt, 1));
  const int a = step == 0 ? 9 : 12, b = step == 0 ? 22 : 19;
  c.FillRect(ox + a, oy + 29, 4, 3, Shade(Ramp::Dirt, 1));
  c.FillRect(ox + b, oy + 29, 4, 3, Shade(Ramp::Dirt, 2));
  c.Outline(ox, oy, kCell, kCell, Ink());
}

void Cannon(Canvas& c, int ox, int oy, bool firing) {
  Bevel(c, ox + 6, oy + 21, 22, 11, Shade(Ramp::Stone, 3), Shade(Ramp::Stone, 5), Shade(Ramp::Stone, 1), Ink(), 1);
  c.FillCircle(ox + 18, oy + 18, 6, Shade(Ramp::Steel, 2));
  c.FillRect(ox + 4, oy + 12, 16, 10, Shade(Ramp::Steel, 3));
  c.HLine(ox + 4, ox + 19, oy + 13, Shade(Ramp::Steel, 6));
  c.HLine(ox + 4, ox + 19, oy + 14, Shade(Ramp::Steel, 5));
  c.HLine(ox + 4, ox + 19, oy + 20, Shade(Ramp::Steel, 1));
  // One pixel taller than the barrel above and below, so the bands stand out from it.
  for (const int x : {7, 14}) c.FillRect(ox + x, oy + 11, 2, 12, Shade(Ramp::Gold, 4));  // bands
  c.FillRect(ox + 2, oy + 11, 3, 12, Shade(Ramp::Steel, 4));                            // muzzle
  c.FillRect(ox + 2, oy + 14, 1, 6, Ink());
  c.Outline(ox, oy, kCell, kCell, Ink());
  // Drawn after the outline, so the flash has no ink rim. Its disc reaches to x -3, so only the
  // part from x 0 on can show in this cell.
  if (firing) {
    c.FillCircle(ox + 1, oy + 17, 4, Shade(Ramp::Fire, 4));
    c.FillCircle(ox + 0, oy + 17, 2, Shade(Ramp::Fire, 7));
  }
}

}  // namespace

// The whole sheet is painted anew on each call, so a caller that needs several cells should keep
// the returned canvas.
Canvas PaintCharacterSheet() {
  Canvas c(640, 480);
  PaintHero(c, kCharaHero);
  auto at = [&c](int row, int cell, auto paint) { PaintCell(c, cell * kCell, row * kCell, paint); };
  // Columns are rx, ry, lift and hurt. The body gets wider as it gets lower (13 by 6) and narrower
  // as it stretches (9 by 11), so its bulk seems to stay the same.
  const int slimes[6][4] = {{11, 8, 0, 0}, {13, 6, 0, 0}, {9, 11, 3, 0}, {12, 7, 0, 0}, {11, 8, 0, 1}, {14, 3, 0, 1}};
  for (int i = 0; i < 6; ++i)
    at(kCharaSlime, i, [&](Canvas& cc) { Slime(cc, 0, 0, slimes[i][0], slimes[i][1], slimes[i][2], slimes[i][3] != 0); });
  // A full beat in four cells, up, middle, down, middle; the fifth is the hurt cell.
  const int tips[5] = {3, 11, 20, 11, 8};
  for (int i = 0; i < 5; ++i) at(kCharaBat, i, [&](Canvas& cc) { Bat(cc, 0, 0, tips[i], i == 4); });
  for (int i = 0; i < 4; ++i)
    at(kCharaMushroom, i, [&](Canvas& cc) { Mushroom(cc, 0, 0, i % 2, i >= 2, i == 3); });
  // i % 2 makes cell 2 reuse the first step for the hurt picture.
  for (int i = 0; i < 3; ++i) at(kCharaHedgehog, i, [&](Canvas& cc) { Hedgehog(cc, 0, 0, i % 2, i == 2); });
  for (int i = 0; i < 2; ++i) at(kCharaCannon, i, [&](Canvas& cc) { Cannon(cc, 0, 0, i == 1); });
  return c;
}

// A single cell on which nothing is painted.
Canvas PaintEmptyCharacterSheet() { return Canvas(kCell, kCell); }

}  // namespace zentrel::demo
