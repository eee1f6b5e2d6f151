/*
 * Paints a fixed 16 × 16 character picture through a colour legend, then enlarges it by a whole
 * factor, so each picture pixel becomes a square block and the edges stay sharp.
 */
#include "icon_art.h"

#include <map>

#include "demo/palette.h"

namespace zentrel::icon {

using demo::Canvas;
using demo::Ramp;
using demo::Shade;

Canvas PaintIcon(int size) {
  Canvas art(16, 16);
  const std::map<char, demo::Colour> legend = {
      {'k', Shade(Ramp::Ink, 0)},    {'S', Shade(Ramp::Sky, 5)},   {'w', Shade(Ramp::Cloud, 7)},
      {'y', Shade(Ramp::Gold, 5)},   {'Y', Shade(Ramp::Gold, 7)},  {'r', Shade(Ramp::Red, 5)},
      {'R', Shade(Ramp::Red, 2)},    {'f', Shade(Ramp::Skin, 6)},  {'e', Shade(Ramp::Ink, 1)},
      {'g', Shade(Ramp::Green, 5)},  {'G', Shade(Ramp::Green, 3)}, {'d', Shade(Ramp::Dirt, 3)},
  };
  // Each row holds 16 characters, the width of the canvas; a new character needs its own entry in
  // the legend.
  art.Sprite(0, 0,
             {
                 "..kkkkkkkkkkkk..",
                 ".kSSSSSSSSSSSSk.",
                 "kSSwwwSSSSSSySSk",
                 "kSwwwwwSSSSyYySk",
                 "kSSSSSSkkkSSySSk",
                 "kSSSSSkrrrkSSSSk",
                 "kSSSSkrrfeekSSSk",
                 "kSSSSkrrfeekSSSk",
                 "kSSSSkrrrrrkSSSk",
                 "kSSSSSkrrrkSSSSk",
                 "kSSSSkRkSkRkSSSk",
                 "kSSSSkkSSSkkSSSk",
                 "kggggggggggggggk",
                 "kGgGgGgGgGgGgGgk",
                 ".kddddddddddddk.",
                 "..kkkkkkkkkkkk..",
             },
             legend);
  // Integer division: size 48 gives scale 3 and a 48 × 48 result. A size below 16 gives 0, which
  // is raised to 1, so the icon is then 16 × 16.
  const int scale = size / 16 > 0 ? size / 16 : 1;
  Canvas out(16 * scale, 16 * scale);
  out.BlitScaled(art, 0, 0, 16, 16, 0, 0, scale);
  return out;
}

}  // namespace zentrel::icon
