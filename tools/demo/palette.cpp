/*
 * Builds the demo's palette of 256 colours and translates between numbers and colours in both
 * directions. Single colours and a row of greys are set by hand, and from 32 on each ramp gets
 * eight shades blended from three anchor colours. All access goes through DemoPalette, which
 * builds the table on its first call; the reverse index is made from that same table, so the two
 * agree.
 */
#include "demo/palette.h"

#include <algorithm>
#include <map>

namespace zentrel::demo {
namespace {

struct Rgb {
  int r, g, b;
};

// Packs an opaque colour as alpha, red, green, blue from the top byte down. The parts must lie in
// 0 to 255, since a larger one would spill into its neighbour.
constexpr Colour Make(int r, int g, int b) {
  return 0xFF000000u | (static_cast<uint32_t>(r) << 16) | (static_cast<uint32_t>(g) << 8) | static_cast<uint32_t>(b);
}

// Each ramp runs from a dark through a middle to a light colour; the middle sits a little
// above half way so that every ramp has more shadow than highlight shades.
struct RampAnchors {
  Rgb dark, mid, light;
};

// Rows are found by the value of Ramp, so they must stay in the order of that enum.
constexpr RampAnchors kRamps[static_cast<int>(Ramp::Count)] = {
    {{92, 44, 32}, {232, 160, 112}, {255, 228, 196}},   // Skin
    {{72, 12, 24}, {208, 40, 48}, {255, 168, 152}},     // Red
    {{16, 20, 72}, {48, 88, 200}, {176, 208, 255}},     // Blue
    {{12, 48, 24}, {60, 168, 60}, {200, 248, 136}},     // Green
    {{40, 22, 12}, {132, 80, 40}, {220, 170, 110}},     // Dirt
    {{60, 16, 12}, {168, 64, 40}, {240, 160, 120}},     // Brick
    {{28, 30, 44}, {112, 116, 136}, {216, 220, 232}},   // Stone
    {{80, 44, 0}, {232, 168, 24}, {255, 248, 176}},     // Gold
    {{32, 72, 160}, {96, 168, 240}, {216, 240, 255}},   // Sky
    {{36, 12, 56}, {120, 56, 168}, {220, 176, 255}},    // Purple
    {{96, 16, 0}, {240, 104, 16}, {255, 240, 160}},     // Fire
    {{8, 48, 56}, {32, 152, 160}, {168, 248, 232}},     // Teal
    {{88, 16, 56}, {224, 88, 152}, {255, 208, 232}},    // Pink
    {{40, 44, 96}, {104, 112, 176}, {200, 208, 240}},   // Mountain
    {{8, 36, 32}, {32, 104, 72}, {120, 192, 120}},      // Forest
    {{24, 32, 40}, {96, 112, 128}, {224, 232, 240}},    // Steel
    {{120, 136, 184}, {208, 220, 244}, {252, 252, 255}},  // Cloud
    {{48, 24, 8}, {152, 96, 48}, {236, 196, 140}},      // Wood
    {{96, 72, 32}, {212, 184, 112}, {255, 244, 204}},   // Sand
    {{32, 80, 120}, {128, 200, 240}, {232, 252, 255}},  // Ice
    {{4, 6, 20}, {24, 32, 80}, {72, 88, 160}},          // Night
    {{64, 0, 0}, {200, 32, 0}, {255, 200, 64}},         // Lava
    {{24, 56, 8}, {112, 176, 24}, {224, 255, 120}},     // Leaf
    {{20, 24, 28}, {64, 72, 80}, {140, 150, 160}},      // Slate
    {{48, 20, 80}, {152, 96, 208}, {236, 220, 255}},    // Violet
    {{120, 100, 80}, {230, 216, 190}, {255, 252, 240}},  // Cream
    {{40, 40, 8}, {128, 128, 40}, {224, 224, 140}},     // Olive
    {{8, 8, 16}, {40, 40, 56}, {88, 88, 112}},          // Ink
};

// Adding 0.5 before the cast rounds to the nearest step, which is correct because colour parts are
// never negative.
Rgb Lerp(Rgb a, Rgb b, double t) {
  auto l = [t](int x, int y) { return static_cast<int>(x + (y - x) * t + 0.5); };
  return {l(a.r, b.r), l(a.g, b.g), l(a.b, b.b)};
}

std::array<Colour, 256> BuildPalette() {
  std::array<Colour, 256> p{};
  p[kPalKey] = kKey;
  p[kPalWhite] = Make(255, 255, 255);
  p[kPalLightGrey] = Make(192, 192, 192);
  p[kPalGrey] = Make(128, 128, 128);
  p[kPalDarkGrey] = Make(64, 64, 64);
  p[kPalRed] = Make(224, 48, 48);
  p[kPalOrange] = Make(255, 160, 32);
  p[kPalYellow] = Make(255, 232, 64);
  p[kPalGreen] = Make(64, 200, 72);
  p[kPalCyan] = Make(64, 208, 224);
  p[kPalBlue] = Make(48, 96, 224);
  p[kPalPurple] = Make(160, 72, 208);
  p[kPalWindowNavy] = Make(16, 24, 72);
  p[kPalWindowBlue] = Make(40, 64, 144);
  p[kPalPink] = Make(255, 128, 176);
  p[kPalBrown] = Make(128, 80, 40);
  p[kPalBlack] = Make(0, 0, 0);
  for (int i = 0; i < 15; ++i) {
    const int v = 16 + i * 16;  // 16 … 240
    p[kPalGreyRamp + i] = Make(v, v, v);
  }
  // No shade hits the middle exactly: shade 3 sits at 0.43, below it, and shade 4 at 0.57, just
  // above.
  constexpr double kMid = 0.55;
  for (int r = 0; r < static_cast<int>(Ramp::Count); ++r) {
    for (int s = 0; s < 8; ++s) {
      // Dividing by 7 makes shades 0 and 7 the exact dark and light anchors. Shade 1 of the first
      // ramp is 0.26 of the way from dark to middle, which gives 128, 74, 53.
      const double t = s / 7.0;
      const Rgb c = t <= kMid ? Lerp(kRamps[r].dark, kRamps[r].mid, t / kMid)
                              : Lerp(kRamps[r].mid, kRamps[r].light, (t - kMid) / (1.0 - kMid));
      // The 28 ramps fill 32 to 255 completely; one more would write past the array.
      p[32 + r * 8 + s] = Make(c.r, c.g, c.b);
    }
  }
  return p;
}

}  // namespace

const std::array<Colour, 256>& DemoPalette() {
  static const std::array<Colour, 256> palette = BuildPalette();
  return palette;
}

Colour Pal(int n) { return DemoPalette()[static_cast<size_t>(std::clamp(n, 0, 255))]; }

// Clamping the shade keeps it inside its own ramp: shade 9 of ramp 2 gives 32 + 16 + 7 = 55.
Colour Shade(Ramp ramp, int shade) { return Pal(32 + static_cast<int>(ramp) * 8 + std::clamp(shade, 0, 7)); }

int PaletteIndexOf(Colour c) {
  static const std::map<Colour, int> index = [] {
    std::map<Colour, int> m;
    const auto& p = DemoPalette();
    // Some colours occur twice, such as grey 64 as a named colour and in the grey row. Counting
    // down lets the lowest number overwrite the others.
    for (int n = 255; n >= 0; --n) m[p[static_cast<size_t>(n)]] = n;  // the first number wins
    return m;
  }();
  // Alpha is forced to opaque, so the caller's alpha does not affect the match.
  const auto it = index.find(c | 0xFF000000u);
  return it == index.end() ? -1 : it->second;
}

}  // namespace zentrel::demo
