// The demo project's 256-colour common palette and the names its pictures draw with.
//
// Every picture of the demo is painted only with these colours, so each sheet can be
// written as an 8-bit bitmap with this colour table and the runtime's palette index map
// finds an exact number for every pixel.
//
// Layout of the palette (palette number: colour):
//   0        the transparent key colour, magenta (255, 0, 255); no other entry uses it
//   1–15     interface colours: 1 white, 2 light grey, 3 grey, 4 dark grey, 5 red,
//            6 orange, 7 yellow, 8 green, 9 cyan, 10 blue, 11 purple, 12 window navy,
//            13 window blue, 14 pink, 15 brown
//   16       black (the screen colour when a stage has no back background layer)
//   17–31    15 greys from dark to light
//   32–255   28 art ramps of 8 shades each, darkest first (see Ramp below)
#pragma once

#include <array>
#include <cstdint>

namespace zentrel::demo {

// A colour as 0xFFRRGGBB.
using Colour = uint32_t;

inline constexpr Colour kKey = 0xFFFF00FF;  // the transparent colour of every demo picture

// Interface palette numbers.
enum : int {
  kPalKey = 0,
  kPalWhite = 1,
  kPalLightGrey = 2,
  kPalGrey = 3,
  kPalDarkGrey = 4,
  kPalRed = 5,
  kPalOrange = 6,
  kPalYellow = 7,
  kPalGreen = 8,
  kPalCyan = 9,
  kPalBlue = 10,
  kPalPurple = 11,
  kPalWindowNavy = 12,
  kPalWindowBlue = 13,
  kPalPink = 14,
  kPalBrown = 15,
  kPalBlack = 16,
  kPalGreyRamp = 17,  // 17–31
};

// The art ramps: shade 0 is the darkest, 7 the lightest. Palette number = 32 + ramp × 8 + shade.
enum class Ramp : int {
  Skin, Red, Blue, Green, Dirt, Brick, Stone, Gold, Sky, Purple, Fire, Teal, Pink, Mountain,
  Forest, Steel, Cloud, Wood, Sand, Ice, Night, Lava, Leaf, Slate, Violet, Cream, Olive, Ink,
  Count
};

// The whole palette, entry n as 0xFFRRGGBB.
const std::array<Colour, 256>& DemoPalette();

// Colour of palette number n (0–255).
Colour Pal(int n);
// Colour of shade 0–7 of a ramp (clamped).
Colour Shade(Ramp ramp, int shade);
// Palette number of a colour, or −1 when the colour is not in the palette.
int PaletteIndexOf(Colour c);

}  // namespace zentrel::demo
