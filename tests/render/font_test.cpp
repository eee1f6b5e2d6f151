// Text drawn with the project's fonts: the cell layout, the glyph caches, the letter sheet,
// boxes, digit sheets and the ASCII sheet, checked pixel by pixel against the same text drawn
// another way; golden pictures of a few texts pinned to the IPA Gothic faces.
#include <algorithm>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/cp932.h"
#include "platform/font_files.h"
#include "platform/log.h"
#include "render/dd.h"
#include "render/draw_aids.h"
#include "render/font.h"
#include "render/png_write.h"
#include "support/golden_picture.h"
#include "support/temp_dir.h"

namespace zentrel {
namespace {

namespace fs = std::filesystem;

constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;

std::string S(const char* utf8) { return Utf8ToCp932(utf8); }

class FontTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(DDInit(1, 640, 480, 32, 0, 1, 1, 60, 0, nullptr, nullptr, 0));
    DDSetTransmit(255, 0, 255);
    g_CommonPalette[1] = PALETTEENTRY_{255, 255, 255, 255};
    g_CommonPalette[5] = PALETTEENTRY_{255, 0, 0, 255};
    FontFile f;
    ASSERT_TRUE(FindFontFile("ＭＳ ゴシック", f) && f.exact) << "the IPA Gothic font (fonts-ipafont-gothic) is needed";
  }
  void TearDown() override {
    for (auto& e : g_CommonPalette) e = PALETTEENTRY_{};
    DDEnd();
  }

  // A black picture to draw into.
  static DDSURFACEDATA Canvas(int w, int h) {
    DDSURFACEDATA sd;
    AllocatePicture(sd, w, h, kBlack, false);
    return sd;
  }
  static std::vector<uint32_t> Pixels(const DDSURFACEDATA& sd, int x, int y, int w, int h) {
    std::vector<uint32_t> v;
    for (int yy = y; yy < y + h; ++yy)
      for (int xx = x; xx < x + w; ++xx) v.push_back(sd.Row(yy)[xx]);
    return v;
  }
  static int Count(const DDSURFACEDATA& sd, uint32_t colour) {
    int n = 0;
    for (int y = 0; y < sd.height; ++y)
      for (int x = 0; x < sd.width; ++x) n += sd.Row(y)[x] == colour;
    return n;
  }
  // A 16-dot cell font in white ("ＭＳ ゴシック", IPA Gothic here).
  static void Init16(Font& f, int useCache, DDSURFACEDATA* letters = nullptr, const char* face = "ＭＳ ゴシック") {
    ASSERT_TRUE(f.Init(S(face), 0, 16, 16, 16, 1, nullptr, 0, 0, letters, useCache));
  }
};

TEST_F(FontTest, CellTextStartsEachLineAtTheLeftOneCellLower) {
  Font f;
  Init16(f, 1);
  DDSURFACEDATA a = Canvas(64, 48), b = Canvas(64, 48);
  f.Print(&a, 0, 0, "AB\nC");
  f.Print(&b, 0, 0, "AB");
  f.Print(&b, 0, 16, "C");
  EXPECT_EQ(a.lpDT->texels, b.lpDT->texels);
  EXPECT_GT(Count(a, kWhite), 0);
  // Single-width characters take a whole cell, like full-width ones.
  DDSURFACEDATA c = Canvas(64, 48);
  f.Print(&c, 16, 16, "C");
  EXPECT_EQ(Pixels(a, 0, 16, 16, 16), Pixels(c, 16, 16, 16, 16));
  int w = 0, h = 0;
  f.Measure(S("AB\nCＤE"), w, h);
  EXPECT_EQ(w, 48);
  EXPECT_EQ(h, 32);
}

TEST_F(FontTest, FullWidthSpaceOnlyAdvances) {
  Font f;
  Init16(f, 1);
  DDSURFACEDATA a = Canvas(64, 16), b = Canvas(64, 16);
  f.Print(&a, 0, 0, S("Ａ　Ｂ"));
  f.Print(&b, 0, 0, S("Ａ"));
  f.Print(&b, 32, 0, S("Ｂ"));
  EXPECT_EQ(a.lpDT->texels, b.lpDT->texels);
  EXPECT_EQ(Pixels(a, 16, 0, 16, 16), std::vector<uint32_t>(256, kBlack));
}

// The caches only make text cheaper: ASCII, half-width katakana, kana, kanji (in the
// pre-filled set and not) look the same drawn from the caches and straight from the face.
TEST_F(FontTest, CachedTextLooksLikeTextDrawnStraightFromTheFace) {
  Font cached, direct;
  Init16(cached, 1);
  Init16(direct, 0);
  EXPECT_EQ(direct.m_lpFastFont_Half, nullptr);
  const std::string texts[] = {S("Hello, World! 0123"), S("ｱｲｳｴｵ ﾊﾟ"), S("あいうえお、カタカナ。"),
                               S("日本語の漢字テキスト"), S("HP：１２３（最大）～ｘ")};
  for (const std::string& t : texts) {
    DDSURFACEDATA a = Canvas(400, 16), b = Canvas(400, 16);
    cached.Print(&a, 0, 0, t);
    direct.Print(&b, 0, 0, t);
    EXPECT_EQ(a.lpDT->texels, b.lpDT->texels) << Cp932ToUtf8(t);
    EXPECT_GT(Count(a, kWhite), 10) << Cp932ToUtf8(t);
  }
  // The kanji the fill did not hold were given cells in order of first use.
  const cFastFont& full = *cached.m_lpFastFont_Full;
  EXPECT_GT(full.m_nUsed, 258);
  EXPECT_NE(full.Find(0x93FA), nullptr);  // 日
}

// Cells drawn inside a blit batch (queued blits) look like cells drawn at once; a diffuse
// colour tints them as any blit.
TEST_F(FontTest, CachedCellsInABatchAndWithADiffuseColour) {
  Font f;
  Init16(f, 1);
  const std::string text = S("Abcあ漢");
  DDSURFACEDATA a = Canvas(96, 16), b = Canvas(96, 16), c = Canvas(96, 16);
  f.Print(&a, 3, 0, text);
  DDBeginBatch(1);
  f.Print(&b, 3, 0, text);
  DDEndBatch();
  EXPECT_EQ(a.lpDT->texels, b.lpDT->texels);
  DDSetDiffuse(0xFFFF0000u);
  f.Print(&c, 3, 0, text);
  DDResetDiffuse();
  int red = 0;
  for (size_t i = 0; i < a.lpDT->texels.size(); ++i) {
    if (a.lpDT->texels[i] == kWhite) {
      EXPECT_EQ(c.lpDT->texels[i], 0xFFFF0000u);
      ++red;
    }
  }
  EXPECT_GT(red, 20);
}

TEST_F(FontTest, CacheSizesAndFillOrder) {
  struct Case {
    int cell, columns, rows, filled;
  } cases[] = {{16, 32, 32, 258}, {32, 32, 32, 258}, {64, 16, 16, 256}, {128, 8, 8, 64}};
  const std::string& set = FullWidthCacheSet();
  ASSERT_EQ(set.size(), 516u);
  for (const Case& c : cases) {
    Font f;
    ASSERT_TRUE(f.Init(S("ＭＳ ゴシック"), 0, c.cell, c.cell, c.cell, 1, nullptr, 0, 0, nullptr, 1));
    const cFastFont& half = *f.m_lpFastFont_Half;
    const cFastFont& full = *f.m_lpFastFont_Full;
    EXPECT_EQ(half.m_nColumns * half.m_nRows, 256);
    EXPECT_EQ(full.m_nColumns, c.columns) << c.cell;
    EXPECT_EQ(full.m_nRows, c.rows) << c.cell;
    EXPECT_EQ(full.m_nUsed, c.filled) << c.cell;
    // Nothing is drawn yet: the picture holds one row of cells, not the whole cache.
    EXPECT_EQ(full.m_Surface.height, c.cell) << c.cell;
    for (int i = 0; i < c.filled; ++i) {
      const cFastFont::Glyph& g = full.m_lstGlyph[static_cast<size_t>(i)];
      ASSERT_EQ(g.code[0], static_cast<uint8_t>(set[2 * i]));
      ASSERT_EQ(g.code[1], static_cast<uint8_t>(set[2 * i + 1]));
      ASSERT_EQ(g.x, (i % c.columns) * c.cell);
      ASSERT_EQ(g.y, (i / c.columns) * c.cell);
    }
    // The single-width cache: byte c in cell (c mod 16, c ÷ 16), row 0 empty.
    const cFastFont::Glyph* a = half.Find('A');
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->x, ('A' % 16) * c.cell);
    EXPECT_EQ(a->y, ('A' / 16) * c.cell);
    EXPECT_EQ(half.Find(0x0A), nullptr);
  }
}

TEST_F(FontTest, RestoreRefillsCachesThatLostTheirPictures) {
  Font f;
  Init16(f, 1);
  DDSURFACEDATA before = Canvas(128, 16);
  f.Print(&before, 0, 0, S("Aあ"));
  DDReleaseSurface(&f.m_lpFastFont_Half->m_Surface);
  f.m_lpFastFont_Full->m_Surface.lost = 1;
  FontRestoreAll();
  ASSERT_TRUE(f.m_lpFastFont_Half->ok());
  EXPECT_EQ(f.m_lpFastFont_Full->m_Surface.lost, 0);
  DDSURFACEDATA after = Canvas(128, 16);
  f.Print(&after, 0, 0, S("Aあ"));
  EXPECT_EQ(after.lpDT->texels, before.lpDT->texels);
}

// Characters beyond the up-front set take the next cells; the cache's picture grows by rows
// of cells as far as the cells drawn, and what was drawn before stays in place.
TEST_F(FontTest, AFullWidthCacheGrowsByRowsAndDrawsAsWithoutIt) {
  Font cached, direct;
  ASSERT_TRUE(cached.Init(S("ＭＳ ゴシック"), 0, 16, 16, 16, 1, nullptr, 0, 0, nullptr, 1));
  ASSERT_TRUE(direct.Init(S("ＭＳ ゴシック"), 0, 16, 16, 16, 1, nullptr, 0, 0, nullptr, 0));
  const cFastFont& full = *cached.m_lpFastFont_Full;
  auto drawnRows = [&] {
    int rows = 0;
    for (const cFastFont::Glyph& g : full.m_lstGlyph)
      if (g.drawn) rows = std::max(rows, g.y / 16 + 1);
    return rows;
  };
  // Two runs of characters outside the up-front set: the second takes cells in a new row.
  for (const char* text : {"一二三四五六七八九十百千万円年月日時分秒", "東西南北上下左右前後春夏秋冬山川田森林空海"}) {
    const int heightBefore = full.m_Surface.height;
    const std::vector<uint32_t> before = full.m_Surface.lpDT->texels;
    DDSURFACEDATA a = Canvas(16 * 30, 16), b = Canvas(16 * 30, 16);
    cached.Print(&a, 0, 0, S(text));
    direct.Print(&b, 0, 0, S(text));
    EXPECT_EQ(a.lpDT->texels, b.lpDT->texels) << text;
    EXPECT_EQ(full.m_Surface.height, drawnRows() * 16) << text;
    // The rows that were there hold what they held, but for the cells just drawn.
    const size_t keep = static_cast<size_t>(full.m_Surface.texWidth) * static_cast<size_t>(heightBefore - 16);
    ASSERT_GE(full.m_Surface.lpDT->texels.size(), keep);
    EXPECT_TRUE(std::equal(before.begin(), before.begin() + static_cast<std::ptrdiff_t>(keep),
                           full.m_Surface.lpDT->texels.begin()));
  }
  EXPECT_EQ(drawnRows(), (full.m_nUsed + full.m_nColumns - 1) / full.m_nColumns);  // the new cells are the last
}

TEST_F(FontTest, NewKanjiInAFullCacheIsDrawnWithoutCaching) {
  Font full, direct;
  ASSERT_TRUE(full.Init(S("ＭＳ ゴシック"), 0, 128, 128, 128, 1, nullptr, 0, 0, nullptr, 1));
  ASSERT_TRUE(direct.Init(S("ＭＳ ゴシック"), 0, 128, 128, 128, 1, nullptr, 0, 0, nullptr, 0));
  ASSERT_TRUE(full.m_lpFastFont_Full->full());
  DDSURFACEDATA a = Canvas(256, 128), b = Canvas(256, 128);
  full.Print(&a, 0, 0, S("漢字"));
  direct.Print(&b, 0, 0, S("漢字"));
  EXPECT_EQ(a.lpDT->texels, b.lpDT->texels);
  EXPECT_GT(Count(a, kWhite), 100);
  EXPECT_EQ(full.m_lpFastFont_Full->m_nUsed, 64);
  EXPECT_EQ(full.m_lpFastFont_Full->Find(0x8ABF), nullptr);  // 漢 was not cached
}

TEST_F(FontTest, LetterSheetReplacesLowercaseLetters) {
  // A sheet whose cell i is filled with colour 0xFF0000i0 + i.
  DDSURFACEDATA sheet;
  AllocatePicture(sheet, 16 * 26, 16, 0, true);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16 * 26; ++x) sheet.Row(y)[x] = 0xFF000000u | static_cast<uint32_t>(0x100 + x / 16);
  Font f, plain;
  Init16(f, 1, &sheet);
  Init16(plain, 1);
  DDSURFACEDATA a = Canvas(64, 16);
  f.Print(&a, 0, 0, "abc");
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Count(a, 0xFF000100u + static_cast<uint32_t>(i)), 256) << i;
  // Capitals and the noLetterSheet flag use the face.
  DDSURFACEDATA b = Canvas(64, 16), c = Canvas(64, 16);
  f.Print(&b, 0, 0, "aBc", 1);
  plain.Print(&c, 0, 0, "aBc");
  EXPECT_EQ(b.lpDT->texels, c.lpDT->texels);
  EXPECT_GT(Count(b, kWhite), 0);
}

TEST_F(FontTest, BracketsOfThePGothicFaceMoveAQuarterCellRight) {
  Font p, noKerning;
  Init16(p, 1, nullptr, "ＭＳ Ｐゴシック");
  Init16(noKerning, 1, nullptr, "ＭＳ Ｐゴシック");
  noKerning.m_bNoKerning = 1;
  for (const std::string& t : {std::string("("), S("）"), std::string("}")}) {
    DDSURFACEDATA a = Canvas(48, 16), b = Canvas(48, 16);
    p.Print(&a, 0, 0, t);
    noKerning.Print(&b, 4, 0, t);
    EXPECT_EQ(a.lpDT->texels, b.lpDT->texels) << Cp932ToUtf8(t);
  }
  // Other characters and other faces stay in place.
  Font gothic;
  Init16(gothic, 1);
  DDSURFACEDATA a = Canvas(48, 16), b = Canvas(48, 16);
  gothic.Print(&a, 0, 0, "(");
  gothic.m_bNoKerning = 1;
  gothic.Print(&b, 0, 0, "(");
  EXPECT_EQ(a.lpDT->texels, b.lpDT->texels);
}

TEST_F(FontTest, BoxWrapsAtItsWidthOverTheWindowPicture) {
  DDSURFACEDATA window;
  AllocatePicture(window, 640, 480, 0xFF204060u, false);
  Font f;
  ASSERT_TRUE(f.Init(S("ＭＳ ゴシック"), 0, 16, 16, 16, 1, &window, 2, 5, nullptr, 1));
  DDSURFACEDATA a = Canvas(120, 80), b = Canvas(120, 80);
  f.PrintBox(&a, 10, 10, 48, 0, S("ABCあいう"));
  f.DrawWindow(&b, 10, 10, 48, 32);
  f.Print(&b, 10, 10, S("ABC\nあいう"));
  EXPECT_EQ(a.lpDT->texels, b.lpDT->texels);
  // The window: the picture inside, a red frame of 2 dots around it.
  EXPECT_EQ(b.Row(10)[10] == 0xFF204060u || b.Row(10)[10] == kWhite, true);
  EXPECT_EQ(b.Row(8)[8], 0xFFFF0000u);
  EXPECT_EQ(b.Row(43)[59], 0xFFFF0000u);
  EXPECT_EQ(b.Row(44)[60], kBlack);
  // Centred within the window picture's size.
  DDSURFACEDATA c = Canvas(640, 480);
  f.DrawWindow(&c, 10000, 10000, 100, 50);
  EXPECT_EQ(c.Row(213)[268], 0xFFFF0000u);
  EXPECT_EQ(c.Row(215)[270], 0xFF204060u);
  EXPECT_EQ(c.Row(264)[369], 0xFF204060u);
  EXPECT_EQ(c.Row(266)[371], 0xFFFF0000u);
}

TEST_F(FontTest, DigitSheetsHoldTheTenDigitsInTheirFont) {
  Font fonts[2];
  Init16(fonts[0], 1);
  ASSERT_TRUE(fonts[1].Init(S("ＭＳ ゴシック"), 0, 32, 32, 32, 1, nullptr, 0, 0, nullptr, 0));
  DDSURFACEDATA sheets[2];
  ASSERT_TRUE(DigitSheetsInit(sheets, fonts, 2));
  EXPECT_EQ(sheets[0].width, 160);
  EXPECT_EQ(sheets[0].height, 16);
  EXPECT_EQ(sheets[1].width, 320);
  // Number 42 with DDDrawNumber from the sheet looks like "42" printed by the font.
  DDSURFACEDATA a = Canvas(160, 16), b = Canvas(160, 16);
  DDDrawNumber(&a, 0, 0, 16, 16, &sheets[0], 0, 0, 1, 42, 5, 0);
  fonts[0].Print(&b, 48, 0, "42");  // five digits asked for: three cells to the right
  EXPECT_EQ(a.lpDT->texels, b.lpDT->texels);
  DDSURFACEDATA c = Canvas(160, 16), d = Canvas(160, 16);
  DDDrawNumber(&c, 0, 0, 16, 16, &sheets[0], 0, 0, 1, 42, 5, 1);
  fonts[0].Print(&d, 24, 0, "42");  // centred: half of that
  EXPECT_EQ(c.lpDT->texels, d.lpDT->texels);
  DDSURFACEDATA e = Canvas(160, 16);
  DDDrawNumber(&e, 0, 0, 16, 16, &sheets[0], 0, 0, 1, 12345678901LL, 0, 0);  // eleven digits: nothing
  EXPECT_EQ(Count(e, kBlack), 160 * 16);
  for (DDSURFACEDATA& s : sheets) DDReleaseSurface(&s);
}

TEST_F(FontTest, AsciiSheetCells) {
  // Sheet cell (column, row) is filled with 0xFF00CCRR: CC = column, RR = row; 4 × 4 cells.
  DDSURFACEDATA sheet;
  AllocatePicture(sheet, 64, 40, 0, true);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 64; ++x) sheet.Row(y)[x] = 0xFF000000u | static_cast<uint32_t>((x / 4) << 8 | (y / 4));
  auto cellAt = [](int column, int row) { return 0xFF000000u | static_cast<uint32_t>(column << 8 | row); };
  struct Case {
    unsigned char b;
    int column, row;
  } cases[] = {{'A', 1, 4}, {'z', 10, 7}, {0xB1, 1, 1}, {0xA6, 6, 0}, {0xC0, 0, 8}, {0xDD, 13, 9}};
  for (const Case& c : cases) {
    DDSURFACEDATA dst = Canvas(8, 8);
    DDDrawAscii(&dst, 2, 2, 4, 4, &sheet, std::string(1, static_cast<char>(c.b)));
    EXPECT_EQ(dst.Row(2)[2], cellAt(c.column, c.row)) << int(c.b);
    EXPECT_EQ(dst.Row(5)[5], cellAt(c.column, c.row)) << int(c.b);
    EXPECT_EQ(dst.Row(6)[6], kBlack);
  }
  // A line reaching the screen's right edge goes on at the start x one line lower; '\n' too.
  DDSURFACEDATA wide = Canvas(640, 16);
  DDPrintfAscii(&wide, 632, 0, 4, 4, &sheet, "%s\n%c", "ABC", 'D');
  EXPECT_EQ(wide.Row(0)[632], cellAt(1, 4));
  EXPECT_EQ(wide.Row(0)[636], cellAt(2, 4));
  EXPECT_EQ(wide.Row(4)[632], cellAt(3, 4));
  EXPECT_EQ(wide.Row(8)[632], cellAt(4, 4));
}

TEST_F(FontTest, MissingFaceFallsBackToIpaGothicWithOneReportLine) {
  TempDir dir;
  const fs::path report = dir.path() / "Report_Game.txt";
  ASSERT_TRUE(ReportOpen(report.string()));
  Font missing, gothic;
  ASSERT_TRUE(missing.Init(S("存在しないフォント"), 0, 16, 16, 16, 1, nullptr, 0, 0, nullptr, 1));
  Init16(gothic, 1);
  EXPECT_TRUE(missing.ok());
  std::ifstream in(report);
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("存在しないフォント"), std::string::npos);
  EXPECT_NE(lines[0].find("IPAGothic"), std::string::npos);
  // It draws like the IPA Gothic face.
  DDSURFACEDATA a = Canvas(128, 16), b = Canvas(128, 16);
  missing.Print(&a, 0, 0, S("Aあ漢"));
  gothic.Print(&b, 0, 0, S("Aあ漢"));
  EXPECT_EQ(a.lpDT->texels, b.lpDT->texels);
}

TEST_F(FontTest, BrokenTextDrawsNoGarbage) {
  Font f;
  Init16(f, 1);
  DDSURFACEDATA a = Canvas(128, 16), b = Canvas(128, 16);
  // A lead byte at the end, a lead byte before an invalid trail byte, bytes CP932 lacks.
  f.Print(&a, 0, 0, std::string("A\x82", 2));
  f.Print(&b, 0, 0, "A");
  EXPECT_EQ(a.lpDT->texels, b.lpDT->texels);
  DDSURFACEDATA c = Canvas(128, 16);
  f.Print(&c, 0, 0, std::string("\x81\x7F\xFD\xFE\xFF\x80", 6));
  EXPECT_EQ(Count(c, kWhite), 0);
  // Drawing far outside the picture is clipped.
  f.Print(&c, -1000, 5000, S("あいう"));
  f.Print(&c, 120, -8, S("漢字ABC"));
}

// Golden pictures of a few texts in the IPA Gothic faces (the aliases of "ＭＳ ゴシック" and
// "ＭＳ Ｐゴシック"), each kept as a pixel hash next to its picture in tests/render/golden/.
// ZENTREL_UPDATE_GOLDEN=1 rewrites them.
TEST_F(FontTest, GoldenTexts) {
  DDSURFACEDATA window;
  AllocatePicture(window, 640, 480, 0xFF203050u, false);
  Font cell16, pGothic32, text12;
  ASSERT_TRUE(cell16.Init(S("ＭＳ ゴシック"), 0, 16, 16, 16, 1, &window, 2, 1, nullptr, 1));
  ASSERT_TRUE(pGothic32.Init(S("ＭＳ Ｐゴシック"), 0, 32, 32, 32, 1, nullptr, 0, 0, nullptr, 1));
  ASSERT_TRUE(text12.Init(S("ＭＳ ゴシック"), 0, 12, 0, 14, 1, nullptr, 0, 0, nullptr, 0));
  struct Case {
    const char* name;
    Font* font;
    const char* text;
    int boxWidth;  // > 0: PrintBox of this width
  } cases[] = {
      {"text_ascii", &cell16, "Score:012345 (Hi!)~\\", 0},
      {"text_kana", &cell16, "ひらがな カタカナ ｶﾀｶﾅ", 0},
      {"text_kanji", &pGothic32, "日本語（漢字）", 0},
      {"text_mixed", &text12, "FPS60(16) 残り時間：１２０秒\nステージ1 クリア！", 0},
      {"text_box", &cell16, "ようこそ、Sky Hopperの世界へ！ジャンプで進もう。", 160},
  };
  for (const Case& c : cases) {
    DDSURFACEDATA pic = Canvas(320, 96);
    if (c.boxWidth > 0)
      c.font->PrintBox(&pic, 8, 8, c.boxWidth, 0, S(c.text));
    else
      c.font->Print(&pic, 4, 4, S(c.text));
    CheckGoldenPicture(pic, "render/golden", c.name);
  }
}

}  // namespace
}  // namespace zentrel
