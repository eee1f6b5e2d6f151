/*
 * Checks the 256-entry palette code: reading a palette from bitmap files, loading it at start-up
 * with the transparent colour, turning palette numbers into ARGB values, and tinting or rotating
 * ranges. The file cases write small bitmaps into a temporary current folder and load them by
 * relative path. The transparent colour and g_CommonPalette are global, so tests set the colour
 * before depending on it, and those that fill the common palette clear it at the end. The effect
 * tests work on local arrays alone.
 */
#include <gtest/gtest.h>

#include <array>

#include "bitmap_fixture.h"
#include "platform/files.h"
#include "platform/log.h"
#include "render/dd.h"
#include "render/palette.h"
#include "render/surface_load.h"
#include "support/temp_dir.h"

namespace zentrel {
namespace {

using testing_bmp::MakeBmp;
using testing_bmp::PackRows;
using testing_bmp::WriteFile;

using Palette = std::array<PALETTEENTRY_, 256>;

// Packs an entry as 0xRRGGBB. peFlags is left out, so tests that care about it compare it
// separately.
uint32_t Rgb(const PALETTEENTRY_& e) { return (uint32_t{e.peRed} << 16) | (uint32_t{e.peGreen} << 8) | e.peBlue; }

// The colour table entry k is (k, 255 − k, 7); the swatch at (0, 8) draws palette number n
// with index 255 − n, so colour table and swatch disagree everywhere.
std::vector<uint8_t> PaletteBitmap8() {
  std::vector<uint32_t> table(256);
  for (uint32_t k = 0; k < 256; ++k) table[k] = (k << 16) | ((255 - k) << 8) | 7;
  std::vector<std::vector<uint32_t>> picture(24, std::vector<uint32_t>(16, 0));
  // Number 55 sits at x = 7, y = 3 of the swatch (3 * 16 + 7), so picture[11][7] holds index 200.
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) picture[8 + y][x] = static_cast<uint32_t>(255 - (y * 16 + x));
  return MakeBmp(16, 24, 8, 0, table, PackRows(8, picture, false));
}

class PaletteFiles : public ::testing::Test {
 protected:
  void SetUp() override { ReportOpen((dir_.path() / "Report_Game.txt").string()); }
  void Write(const std::string& relative, const std::vector<uint8_t>& bytes) {
    WriteFile(dir_.path() / relative, bytes);
    // The set of files has just changed, so remembered path lookups are dropped before the loader
    // searches for the new file.
    InvalidatePathCache();
  }
  TempDir dir_;
  // Must stay declared after dir_: it is built from dir_'s path, and reverse destruction ends it
  // before the folder object goes.
  ScopedCwd cwd_{dir_.path()};
};

TEST_F(PaletteFiles, SwatchOverridesTheColourTableExceptTransparentPixels) {
  Write("bmp/Palette.bmp", PaletteBitmap8());
  // Transparent colour = colour table entry 200, which the swatch uses for number 55.
  DDSetTransmit(200, 55, 7);
  Palette pal{};
  ASSERT_TRUE(DDLoadPaletteFromFile(pal.data(), "bmp\\Palette.bmp", 1));
  for (int n = 0; n < 256; ++n) {
    const uint32_t swatch = (uint32_t(255 - n) << 16) | (uint32_t(n) << 8) | 7;
    const uint32_t table = (uint32_t(n) << 16) | (uint32_t(255 - n) << 8) | 7;
    // Number 55 has swatch index 200, whose colour (200, 55, 7) is the transparent one, so the
    // entry keeps colour table entry 55, (55, 200, 7).
    EXPECT_EQ(Rgb(pal[n]), n == 55 ? table : swatch) << n;
    EXPECT_EQ(pal[n].peFlags, 255);
  }
}

TEST_F(PaletteFiles, TrueColourPaletteFileAndBadFiles) {
  // 24-bit: only the swatch gives colours; rows 0-7 are ignored.
  std::vector<std::vector<uint32_t>> picture(24, std::vector<uint32_t>(16, 0xABCDEF));
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) picture[8 + y][x] = static_cast<uint32_t>((y * 16 + x) * 0x010101);
  Write("bmp/True.bmp", testing_bmp::Bmp24(picture));
  // The swatch is all greys, so magenta matches none of its pixels and no entry is skipped as
  // transparent.
  DDSetTransmit(0xFF, 0x00, 0xFF);
  Palette pal{};
  ASSERT_TRUE(DDLoadPaletteFromFile(pal.data(), "bmp\\True.bmp", 1));
  EXPECT_EQ(Rgb(pal[0]), 0u);
  // Number 17 is the pixel at x = 1, y = 1 of the swatch, and 17 * 0x010101 = 0x111111.
  EXPECT_EQ(Rgb(pal[17]), 0x111111u);
  EXPECT_EQ(Rgb(pal[255]), 0xFFFFFFu);

  // Too small for the swatch and no colour table: refused, entries untouched.
  Write("bmp/Small.bmp", testing_bmp::Bmp24(std::vector<std::vector<uint32_t>>(10, std::vector<uint32_t>(16, 1))));
  // Starts zeroed, so a refused load that still wrote the small picture's colour 1 into entry 5
  // would show.
  Palette untouched{};
  EXPECT_FALSE(DDLoadPaletteFromFile(untouched.data(), "bmp\\Small.bmp", 1));
  EXPECT_EQ(Rgb(untouched[5]), 0u);
  EXPECT_FALSE(DDLoadPaletteFromFile(untouched.data(), "bmp\\Missing.bmp", 1));
}

TEST_F(PaletteFiles, StartupLoadsPaletteThenTransparentColour) {
  testing_bmp::RecordingDialogs dialogs;
  Write("bmp/Palette.bmp", PaletteBitmap8());
  Write("bmp/System.bmp", testing_bmp::Bmp24({{0x00FF00, 0x000000}}));
  // Black is set first so that the green expected below can only come from the start-up call
  // reading System.bmp's top-left pixel.
  DDSetTransmit(0, 0, 0);
  ASSERT_TRUE(DDStartupPalette(1, false, 0, 0, 0));
  EXPECT_EQ(lpDTCon->transmitARGB, 0xFF00FF00u);
  // Number 1 has index 254, giving (254, 1, 7). Colour table entry 1 would have given 0x01FE07
  // instead.
  EXPECT_EQ(Rgb(g_CommonPalette[1]), 0xFE0107u);  // from the swatch
  // With the flag true, the three numbers passed in become the transparent colour in place of the
  // picture's pixel.
  ASSERT_TRUE(DDStartupPalette(1, true, 1, 2, 3));
  EXPECT_EQ(lpDTCon->transmitARGB, 0xFF010203u);
  EXPECT_TRUE(dialogs.texts.empty());

  std::filesystem::remove(dir_.path() / "bmp/Palette.bmp");
  InvalidatePathCache();
  EXPECT_FALSE(DDStartupPalette(1, false, 0, 0, 0));
  ASSERT_EQ(dialogs.texts.size(), 1u);
  EXPECT_EQ(dialogs.texts[0], PictureLoadFailedMessage(kPaletteFile));
  // rfind with position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(dialogs.texts[0].rfind("bmp\\Palette.bmp の読み込みに失敗！\n(expected bmp/Palette.bmp", 0), 0u);
  EXPECT_NE(testing_bmp::ReadText(dir_.path() / "Report_Game.txt").find("DDLoadPaletteFromFile失敗"),
            std::string::npos);
  // The common palette outlives the test, so it is blanked to keep these colours out of later
  // ones.
  for (auto& e : g_CommonPalette) e = PALETTEENTRY_{};
}

TEST(PaletteNumbers, PalNumToRgb) {
  TempDir dir;
  TraceSetup(true, (dir.path() / "EC_Game.txt").string());
  DDSetTransmit(0xFF, 0x00, 0xFF);
  g_CommonPalette[0] = PALETTEENTRY_{1, 2, 3, 255};
  g_CommonPalette[5] = PALETTEENTRY_{0x12, 0x34, 0x56, 255};
  g_CommonPalette[255] = PALETTEENTRY_{0xFF, 0xEE, 0xDD, 255};
  EXPECT_EQ(PalNumToRGB(0), 0u);  // the transparent texel value, not entry 0's colour
  EXPECT_EQ(PalNumToRGB(5), 0xFF123456u);
  EXPECT_EQ(PalNumToRGB(255), 0xFFFFEEDDu);
  // 256 is one past the last entry: it gives 0 and leaves an error line in the trace, whereas 0 is
  // a valid number with the same result.
  EXPECT_EQ(PalNumToRGB(256), PalNumToRGB(0));
  EXPECT_EQ(PalNumToRGB(300), 0u);
  const std::string trace = testing_bmp::ReadText(dir.path() / "EC_Game.txt");
  EXPECT_NE(trace.find("PalNumToRGB(DWORD dwPalNum) Err dwPalNum = 300"), std::string::npos) << trace;
  EXPECT_NE(trace.find("PalNumToRGB(DWORD dwPalNum) Err dwPalNum = 256"), std::string::npos) << trace;
  // 255 is the last valid number and must not be reported, which pins the limit between 255 and
  // 256.
  EXPECT_EQ(trace.find("dwPalNum = 255"), std::string::npos);
  // Tracing is switched off while the temporary folder holding its file still exists.
  TraceSetup(false, "");
  for (auto& e : g_CommonPalette) e = PALETTEENTRY_{};
}

TEST(PaletteNumbers, TransparentColourPacksAsArgb) {
  DDSetTransmit(0x12, 0x34, 0x56);
  EXPECT_EQ(lpDTCon->transmitARGB, 0xFF123456u);
  EXPECT_EQ(lpDTCon->rgbTransmit.rgbtRed, 0x12);
  EXPECT_EQ(lpDTCon->rgbTransmit.rgbtBlue, 0x56);
  // The texel value for transparent dots stays 0, separate from the opaque ARGB form of the
  // transparent colour.
  EXPECT_EQ(lpDTCon->transparentTexel, 0u);
}

// Red equals the entry's own number, so after a rotation peRed tells which source entry landed in
// a slot.
Palette Ramp() {
  Palette p{};
  for (int i = 0; i < 256; ++i)
    p[i] = PALETTEENTRY_{static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), 100, 255};
  return p;
}

TEST(PaletteEffects, TintLevels) {
  const Palette src = Ramp();
  Palette dst = Ramp();
  // Filled with 9s, which differ from the source, so entries the tint leaves alone can be
  // recognised.
  for (auto& e : dst) e = PALETTEENTRY_{9, 9, 9, 9};
  DDPaletteTint(dst.data(), 10, 12, 0, 200, 0, 50, src.data());  // level 0: the colour
  EXPECT_EQ(Rgb(dst[10]), (200u << 16) | 50u);
  // The tint writes its own flag value: 1 is neither the 9 already in dst nor the 255 in src.
  EXPECT_EQ(dst[10].peFlags, 1);
  EXPECT_EQ(Rgb(dst[9]), 0x090909u);  // outside the range: untouched
  EXPECT_EQ(Rgb(dst[13]), 0x090909u);
  DDPaletteTint(dst.data(), 10, 10, 256, 200, 0, 50, src.data());  // level 256: the source
  EXPECT_EQ(Rgb(dst[10]), Rgb(src[10]));
  DDPaletteTint(dst.data(), 100, 100, 128, 200, 0, 50, src.data());  // midpoint
  // Level 128 of 256 weighs both sides equally: red 150, green 77 (155 / 2 rounded down), blue 75.
  EXPECT_EQ(dst[100].peRed, (200 + 100) / 2);
  EXPECT_EQ(dst[100].peGreen, (0 + 155) / 2);
  EXPECT_EQ(dst[100].peBlue, (50 + 100) / 2);
  // Levels and ranges outside the palette are held inside it.
  DDPaletteTint(dst.data(), -5, 300, 999, 0, 0, 0, src.data());
  // Level 999 acts as 256 and the range -5 to 300 as 0 to 255, so both end entries equal the
  // source.
  EXPECT_EQ(Rgb(dst[0]), Rgb(src[0]));
  EXPECT_EQ(Rgb(dst[255]), Rgb(src[255]));
}

TEST(PaletteEffects, RotateBothDirections) {
  const Palette src = Ramp();
  Palette dst{};
  DDPaletteRotate(dst.data(), 1, 4, 1, 0, src.data());  // towards lower numbers
  EXPECT_EQ(dst[1].peRed, 2);
  EXPECT_EQ(dst[3].peRed, 4);
  EXPECT_EQ(dst[4].peRed, 1);  // entry 1 left the low end and came in at the top
  EXPECT_EQ(dst[0].peRed, 0);  // outside the range: copied
  EXPECT_EQ(dst[5].peRed, 5);
  DDPaletteRotate(dst.data(), 1, 4, 1, 1, src.data());  // towards higher numbers
  EXPECT_EQ(dst[1].peRed, 4);
  EXPECT_EQ(dst[2].peRed, 1);
  EXPECT_EQ(dst[4].peRed, 3);
  DDPaletteRotate(dst.data(), 1, 4, 5, 0, src.data());  // 5 places in 4 entries = 1 place
  EXPECT_EQ(dst[1].peRed, 2);
  // Rotating a palette into itself works like rotating a copy.
  Palette self = Ramp();
  // Source and destination are the same array, so writing straight through would read entries
  // already replaced. Ten places up, entry 0 lands on 10 and entry 246 wraps round to 0.
  DDPaletteRotate(self.data(), 0, 255, 10, 1, self.data());
  EXPECT_EQ(self[10].peRed, 0);
  EXPECT_EQ(self[0].peRed, 246);
}

}  // namespace
}  // namespace zentrel
