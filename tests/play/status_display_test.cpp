// The status bar (layout of the shown items, icons, labels, numbers, bars), the time
// display and the time warning sound.
#include <gtest/gtest.h>

#include "platform/cp932.h"
#include "play/status_display.h"
#include "play_fixture.h"
#include "render/dd.h"
#include "render/font.h"

namespace zentrel::playtest {
namespace {

// The back buffer is cleared to this opaque black before drawing, so a pixel that still holds it
// was not painted.
constexpr uint32_t kBlack = 0xFF000000u;

// The place of an item in the list decides what it shows: 0 is the total score, 1 the stage score,
// 2 the HP bar and 4 the lives. The digits reserve width for a number whatever its value; the bar
// items pass 0. Labels are converted because the item keeps them in code page 932.
cStatusItem Item(int shown, int icon, const char* label, int number, int digits) {
  cStatusItem it;
  it.m_bShown = shown;
  it.m_bIconShown = icon;
  it.m_szLabel = Utf8ToCp932(label);
  it.m_bNumberShown = number;
  it.m_nDigits = digits;
  return it;
}

// A shown item is as wide as its icon (16), its label (16 a character, not a byte), and its digits
// (16 each) or its bar (50). The gap is (638 − sum of widths) / (shown items + 1), rounded down,
// and stands before each item. With all five: (638 − 404) / 6 = 39, so item 1 starts at 39 + 112 +
// 39 = 190. A number printed over a bar adds no width.
TEST(StatusBar, ShownItemsShareTheFreeSpaceEvenly) {
  struct Case {
    const char* name;
    std::vector<cStatusItem> items;
    std::vector<std::pair<int, int>> want;  // (item, x) of each shown item
  } cases[] = {
      {"none shown", {Item(0, 1, "", 0, 6), Item(0, 1, "", 0, 6)}, {}},
      {"only the lives", {Item(0, 1, "", 0, 6), Item(0, 1, "", 0, 6), Item(0, 1, "", 0, 0), Item(0, 1, "", 0, 0),
                          Item(1, 1, "", 0, 2)},
       {{4, 295}}},  // width 16 + 2 × 16 = 48; (638 − 48) / 2
      {"all five with icons",
       {Item(1, 1, "", 0, 6), Item(1, 1, "", 0, 6), Item(1, 1, "", 1, 0), Item(1, 1, "", 0, 0), Item(1, 1, "", 0, 2)},
       {{0, 39}, {1, 190}, {2, 341}, {3, 446}, {4, 551}}},  // widths 112 112 66 66 48, free 39
      {"a label of three full-width characters",
       {Item(0, 1, "", 0, 6), Item(1, 0, "スコア", 0, 6), Item(1, 0, "HP", 0, 0)},
       {{1, 137}, {2, 418}}},  // widths 48 + 96 = 144 and 32 + 50 = 82, free (638 − 226) / 3 = 137
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::pair<int, int>> got;
    // Hidden items give no slot, yet a slot keeps the index from the full list, as in (4, 295) for
    // the lives alone.
    for (const StatusSlot& s : LayoutStatusBar(c.items)) got.emplace_back(s.item, s.x);
    EXPECT_EQ(got, c.want);
  }
}

// The filling is value × 50 / maximum, rounded down and held to 0..50: 1 of 3 gives 16, 15 of 10
// gives 50, −1 gives 0. A maximum of 0 gives an empty bar that does not count as low. The cases
// put the low limit between 2/10 and 3/10.
TEST(StatusBar, BarFillingAndLowRange) {
  struct Case {
    int value, maximum, fill;
    bool low;
  } cases[] = {{0, 0, 0, false},   {10, 10, 50, false}, {5, 10, 25, false}, {3, 10, 15, false},
               {2, 10, 10, true},  {0, 10, 0, true},    {15, 10, 50, false}, {-1, 10, 0, true},
               {1, 3, 16, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(StatusBarFill(c.value, c.maximum), c.fill) << c.value << "/" << c.maximum;
    EXPECT_EQ(StatusBarLow(c.value, c.maximum), c.low) << c.value << "/" << c.maximum;
  }
}

// Draws into a real back buffer with made-up art in which each piece has one flat colour, so a
// single pixel tells which piece was drawn there. Text is compared with a reference printed by the
// same font, which keeps the tests independent of the glyph shapes.
class StatusDrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A failed assertion here skips the test body, but TearDown still runs.
    ASSERT_TRUE(DDInit(1, 640, 480, 32, 0, 1, 1, 60, 0, nullptr, nullptr, 0));
    g_CommonPalette[1] = PALETTEENTRY_{255, 255, 255, 255};
    ASSERT_TRUE(font_.Init(Utf8ToCp932("ＭＳ ゴシック"), 0, 16, 16, 16, 1, nullptr, 0, 0, nullptr, 1));
    ASSERT_TRUE(small_.Init(Utf8ToCp932("ＭＳ ゴシック"), 0, 12, 0, 14, 1, nullptr, 0, 0, nullptr, 0));
    // The status picture: every piece a colour of its own (icons 0xFF1000i0, frames, fillings).
    AllocatePicture(status_, 640, 176, 0, true);
    Fill(status_, 0, 0, 640, 20, 0xFF202020u);
    for (int i = 0; i < 5; ++i) Fill(status_, 16 * i, 32, 16, 16, 0xFF100000u + static_cast<uint32_t>(i));
    Fill(status_, 0, 128, 50, 16, 0xFF300000u);
    Fill(status_, 0, 144, 50, 16, 0xFF400000u);
    Fill(status_, 0, 160, 50, 16, 0xFF500000u);
    // The system picture's time digits: digit d is colour 0xFF6000d0.
    AllocatePicture(system_, 320, 192, 0, true);
    for (int d = 0; d < 10; ++d) Fill(system_, 32 * d, 160, 32, 32, 0xFF600000u + static_cast<uint32_t>(d) * 16);
    // This holds pointers to the fixture's own pictures and fonts, so they must stay alive for as
    // long as a test draws.
    art_ = StatusArt{&status_, &system_, &font_, &small_};
    std::fill(g_BackBuffer.lpDT->texels.begin(), g_BackBuffer.lpDT->texels.end(), kBlack);
  }
  void TearDown() override {
    font_.Release();
    small_.Release();
    DDReleaseSurface(&status_);
    DDReleaseSurface(&system_);
    // The palette is global and would otherwise carry its white entry into later tests.
    for (auto& e : g_CommonPalette) e = PALETTEENTRY_{};
    DDEnd();
  }
  // There is no clipping: the rectangle must lie inside the picture.
  static void Fill(DDSURFACEDATA& sd, int x, int y, int w, int h, uint32_t c) {
    for (int yy = y; yy < y + h; ++yy)
      for (int xx = x; xx < x + w; ++xx) sd.Row(yy)[xx] = c;
  }
  static uint32_t Px(int x, int y) { return g_BackBuffer.Row(y)[x]; }
  // The pixels of a rectangle of the back buffer.
  static std::vector<uint32_t> Region(const DDSURFACEDATA& sd, int x, int y, int w, int h) {
    std::vector<uint32_t> v;
    for (int yy = y; yy < y + h; ++yy)
      for (int xx = x; xx < x + w; ++xx) v.push_back(sd.Row(yy)[xx]);
    return v;
  }
  // What a text looks like printed by font at (x, y) over the bar's background.
  std::vector<uint32_t> Printed(Font& font, int x, int y, const std::string& text, int w, int h) {
    // The scratch picture has the same bar colour at the same place, so the pixels around and
    // between the glyphs match too.
    DDSURFACEDATA pic;
    AllocatePicture(pic, 640, 40, kBlack, false);
    Fill(pic, 0, 0, 640, 20, 0xFF202020u);
    font.Print(&pic, x, y, text);
    return Region(pic, x, y, w, h);
  }

  Font font_, small_;
  DDSURFACEDATA status_, system_;
  StatusArt art_;
};

TEST_F(StatusDrawTest, UnlimitedLivesShowTheIconAndADash) {
  const std::vector<cStatusItem> items = {Item(0, 1, "", 0, 6), Item(0, 1, "", 0, 6), Item(0, 1, "", 0, 0),
                                          Item(0, 1, "", 0, 0), Item(1, 1, "", 0, 2)};
  // The default values mean unlimited lives and no time limit.
  StatusValues v;  // lives unlimited
  DrawStatusBar(&g_BackBuffer, items, v, art_);
  EXPECT_EQ(Px(0, 0), 0xFF202020u);      // the background
  EXPECT_EQ(Px(295, 3), 0xFF100004u);    // the lives icon at (x, 3)
  EXPECT_EQ(Px(310, 18), 0xFF100004u);
  // The region spans both digit cells, so it also checks that the dash stands in the first and the
  // second stays empty.
  EXPECT_EQ(Region(g_BackBuffer, 311, 3, 32, 16), Printed(font_, 311, 3, "-", 32, 16));
  // Three lives left: the number instead.
  v.lives = 3;
  // The buffer is not cleared in between: the match below also needs the bar to repaint its
  // background over the old dash.
  DrawStatusBar(&g_BackBuffer, items, v, art_);
  EXPECT_EQ(Region(g_BackBuffer, 311, 3, 32, 16), Printed(font_, 311, 3, "3", 32, 16));
}

TEST_F(StatusDrawTest, LabelsAndNumbersOfTheScores) {
  const std::vector<cStatusItem> items = {Item(1, 0, "TOTAL", 0, 6), Item(1, 1, "", 0, 6)};
  StatusValues v;
  v.totalScore = 1234;
  v.stageScore = 56;
  DrawStatusBar(&g_BackBuffer, items, v, art_);
  // The first item is 5 × 16 + 96 = 176 wide and the second 16 + 96 = 112, so the gap is (638 −
  // 288) / 3 = 116 and the slots start at 116 and 408.
  const std::vector<StatusSlot> slots = LayoutStatusBar(items);
  ASSERT_EQ(slots.size(), 2u);
  const std::string total = Utf8ToCp932("TOTAL1234");
  // The number follows its label directly, left-aligned, so label and score compare as one printed
  // text.
  EXPECT_EQ(Region(g_BackBuffer, slots[0].x, 3, 16 * 9, 16), Printed(font_, slots[0].x, 3, total, 16 * 9, 16));
  EXPECT_EQ(Px(slots[1].x, 3), 0xFF100001u);
  EXPECT_EQ(Region(g_BackBuffer, slots[1].x + 16, 3, 32, 16), Printed(font_, slots[1].x + 16, 3, "56", 32, 16));
}

TEST_F(StatusDrawTest, HpBarFillsItsShareAndShowsItsNumberInTheSmallFont) {
  const std::vector<cStatusItem> items = {Item(0, 1, "", 0, 6), Item(0, 1, "", 0, 6), Item(1, 1, "", 1, 0)};
  // The only shown item is 16 + 50 = 66 wide and starts at (638 − 66) / 2 = 286, which puts the
  // bar at 302.
  const int x = LayoutStatusBar(items)[0].x + 16;  // the bar after the icon
  struct Case {
    int hp, maxHp;
    int filled;
    uint32_t fill;
  } cases[] = {{10, 10, 50, 0xFF400000u}, {6, 10, 30, 0xFF400000u}, {2, 10, 10, 0xFF500000u}, {0, 0, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hp);
    std::fill(g_BackBuffer.lpDT->texels.begin(), g_BackBuffer.lpDT->texels.end(), kBlack);
    StatusValues v;
    v.hp = c.hp;
    v.maxHp = c.maxHp;
    DrawStatusBar(&g_BackBuffer, items, v, art_);
    // Row 18 lies below the number: filling up to its width, then the frame.
    for (int i = 0; i < 50; ++i) EXPECT_EQ(Px(x + i, 18), i < c.filled ? c.fill : 0xFF300000u) << i;
    // The number at (x, 6) in the small font over the bar.
    DDSURFACEDATA pic;
    AllocatePicture(pic, 640, 40, kBlack, false);
    // The reference is built in layers: the frame, the filling cut to its width, then the number.
    // Another order would cover the digits.
    DDBlt(&pic, x, 3, 50, 16, &status_, 0, 128, 1);
    if (c.filled > 0) DDBlt(&pic, x, 3, c.filled, 16, &status_, 0, c.fill == 0xFF500000u ? 160 : 144, 1);
    small_.Printf(&pic, x, 6, "%d", c.hp);
    EXPECT_EQ(Region(g_BackBuffer, x, 3, 50, 16), Region(pic, x, 3, 50, 16));
  }
}

TEST_F(StatusDrawTest, NothingShownDrawsNothing) {
  const std::vector<cStatusItem> items = {Item(0, 1, "", 0, 6), Item(0, 1, "", 0, 6)};
  DrawStatusBar(&g_BackBuffer, items, StatusValues{}, art_);
  DrawTimeDisplay(&g_BackBuffer, StatusValues{}, art_);  // time limit off
  // With no item shown even the bar's background is left out. The assertion stops at the first
  // wrong pixel instead of reporting each one.
  for (uint32_t p : g_BackBuffer.lpDT->texels) ASSERT_EQ(p, kBlack);
}

// Leading zeros are left blank, but the last cell is drawn even for 0. The cells start at 272, 304
// and 336.
TEST_F(StatusDrawTest, TimeLeftAsThreeDigitCellsAt272) {
  struct Case {
    int timeLeft;
    int digits[3];  // −1: the cell stays empty
  } cases[] = {{45, {-1, 4, 5}}, {999, {9, 9, 9}}, {0, {-1, -1, 0}}, {120, {1, 2, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.timeLeft);
    // Empty cells are not painted, so without this the digits of 999 would still stand in the
    // blank cells of the next case.
    std::fill(g_BackBuffer.lpDT->texels.begin(), g_BackBuffer.lpDT->texels.end(), kBlack);
    StatusValues v;
    v.timeLimitOn = true;
    v.timeLeft = c.timeLeft;
    DrawTimeDisplay(&g_BackBuffer, v, art_);
    for (int i = 0; i < 3; ++i) {
      const uint32_t want = c.digits[i] < 0 ? kBlack : 0xFF600000u + static_cast<uint32_t>(c.digits[i]) * 16;
      // The two checks take the top left and bottom right corners of a 32 × 32 cell; digit 4, for
      // example, must give 0xFF600040.
      EXPECT_EQ(Px(272 + 32 * i, 24), want) << i;
      EXPECT_EQ(Px(272 + 32 * i + 31, 55), want) << i;
    }
  }
}

// At 60 frames a second, 200 frames hold three second ends: 60, 120 and 180. With limit 4 and
// threshold 2 the time left there is 3, 2 and 1, so the last two sound. With limit 3 it is 2, 1
// and 0, and 0 is silent.
TEST(TimeWarning, SoundThirteenOncePerSecondWithinTheThreshold) {
  struct Case {
    const char* name;
    int limitOn, limit, warning;
    std::vector<int> want;  // sounds of the first 200 frames
  } cases[] = {
      {"the last two seconds warn; the end of time does not", 1, 4, 2, {13, 13}},
      {"threshold 0: never", 1, 4, 0, {}},
      {"threshold above the limit: every second until the end", 1, 3, 10, {13, 13}},
      {"no time limit", 0, 4, 10, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StageBuilder b{30, 15};
    b.Floor().Hero(2, 13);
    b.Stage().m_bTimeLimit = c.limitOn;
    b.Stage().m_nTimeLimit = c.limit;
    b.Stage().m_nTimeWarning = c.warning;
    PlayRig rig;
    std::vector<std::pair<int, int>> sounds;  // (frame, slot)
    // Set before the start, so that a sound made while starting would be recorded as well.
    rig.play.SetCommandSoundSink([&](int slot) { sounds.emplace_back(rig.play.m_nFrameCount, slot); });
    rig.Start(b, 1);
    // The loop also ends when the play reports a result.
    for (int f = 0; f < 200 && rig.play.m_Result == FrameResult::Continue; ++f) rig.play.PlayFrame(kNoInput);
    std::vector<int> slots;
    for (const auto& [frame, slot] : sounds) {
      slots.push_back(slot);
      EXPECT_EQ(frame % 60, 0) << "once a second, when the second ends";
    }
    EXPECT_EQ(slots, c.want);
  }
}

}  // namespace
}  // namespace zentrel::playtest
