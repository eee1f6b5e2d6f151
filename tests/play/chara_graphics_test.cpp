// Which sheet cell an object is drawn from, and how character animations choose their cell.
#include <gtest/gtest.h>

#include <array>

#include "objects/chara_anim.h"
#include "play/sprite_sheets.h"
#include "play_fixture.h"
#include "render/surface_load.h"

namespace zentrel::playtest {
namespace {

// A surface table whose sheets have the demo's sizes (no pictures are needed for rectangles).
struct Sheets {
  // The set built below points into this table and at the two dedicated surfaces, so a Sheets
  // object must stay where it was constructed: a copy's set would still point into the original.
  std::array<DDSURFACEDATA, SURFACE_COUNT> table;
  DDSURFACEDATA dedicated, dedicatedMirror;
  SheetSet set;
  Sheets() {
    // Sets width and height only. At 32 dots a cell, a 480-dot sheet holds 15 rows and a 960-dot
    // one 30, which matches the columns of 15 and 30 in the cases below.
    auto size = [&](int i, int w, int h) {
      table[static_cast<size_t>(i)].width = w;
      table[static_cast<size_t>(i)].height = h;
    };
    size(SURF_BLOCK, 320, 480);
    for (int n = 0; n < 8; ++n) {
      size(SURF_CHARA + n, 640, 480);
      size(SURF_CHARA_MIRROR + n, 640, 480);
    }
    size(SURF_ITEM, 128, 480);
    size(SURF_SHOT, 256, 960);
    size(SURF_SHOT_MIRROR, 256, 960);
    set.table = table.data();
    // The last value is the bitmap's own cell size in blocks. 0 gives the ordinary 32-dot cell, 2
    // gives 64 dots, and 40 is over the limit, so it is held at 16 blocks, or 512 dots.
    set.dedicated.push_back(DedicatedSheet{&dedicated, &dedicatedMirror, 0});
    set.dedicated.push_back(DedicatedSheet{&dedicated, &dedicatedMirror, 2});
    set.dedicated.push_back(DedicatedSheet{&dedicated, nullptr, 40});
  }
  DDSURFACEDATA* T(int i) { return &table[static_cast<size_t>(i)]; }
};

// Character graphics go 15 to a sheet: 17 / 15 picks sheet 1, and the remainder 2 gives y = 2 × 32
// = 64. Item graphic 16 is column 1, row 1; with two cells per graphic, cell 1 lies at x = 64 + 32
// = 96. In dedicated bitmap 1, offset 15 plus cell 2 is cell 17, which wraps after 16 to x 32, y
// 32.
TEST(SourceRect, TableOfGraphicSources) {
  Sheets s;
  struct Case {
    const char* what;
    GfxKind kind;
    // o and c add up where a character sheet is used: 5 + 1 is cell 6, x 192. Both fallbacks go to
    // the first character sheet at 0,0, dropping the graphic's row and, for graphic 150, the
    // mirroring as well.
    int source, g, o;
    bool right;
    int c;
    DDSURFACEDATA* sheet;
    int x, y, w;
  } cases[] = {
      {"graphic 17 is Character2 row 2, cell 3 at x 96", GfxKind::Chara, 1, 17, 0, false, 3, s.T(SURF_CHARA + 1), 96, 64, 32},
      {"facing right takes the mirrored copy", GfxKind::Chara, 1, 17, 0, true, 3, s.T(SURF_CHARA_MIRROR + 1), 96, 64, 32},
      {"cell offset adds to the cell", GfxKind::Chara, 1, 2, 5, false, 1, s.T(SURF_CHARA), 192, 64, 32},
      {"a cell beyond the sheet's right edge falls back", GfxKind::Chara, 1, 1, 0, false, 20, s.T(SURF_CHARA), 0, 0, 32},
      {"a sheet number beyond the eight falls back", GfxKind::Chara, 1, 150, 0, true, 0, s.T(SURF_CHARA), 0, 0, 32},
      {"block: graphics run down columns of 15", GfxKind::Other, 0, 17, 0, false, 0, s.T(SURF_BLOCK), 32, 64, 32},
      {"block sheet for a character too", GfxKind::Chara, 0, 14, 0, true, 3, s.T(SURF_BLOCK), 0, 448, 32},
      {"block with a character graphic, cell below 20", GfxKind::Other, 1, 16, 4, false, 0, s.T(SURF_CHARA + 1), 128, 32, 32},
      {"block with a character graphic, cell 20 and up mirrored", GfxKind::Other, 1, 16, 23, false, 0, s.T(SURF_CHARA_MIRROR + 1), 96, 32, 32},
      {"item: two cells per graphic", GfxKind::Item, 2, 16, 0, false, 1, s.T(SURF_ITEM), 96, 32, 32},
      {"item graphic on a character has no animation cell", GfxKind::Chara, 2, 3, 0, false, 1, s.T(SURF_ITEM), 0, 96, 32},
      {"shot: columns of 30", GfxKind::Other, 3, 31, 0, false, 0, s.T(SURF_SHOT), 64, 32, 32},
      {"shot on a character facing right", GfxKind::Chara, 3, 2, 0, true, 0, s.T(SURF_SHOT_MIRROR), 0, 64, 32},
      {"dedicated bitmap 1: 32-dot cells, 16 to a row", GfxKind::Chara, 4, 1, 15, false, 2, &s.dedicated, 32, 32, 32},
      {"dedicated bitmap 1 facing right", GfxKind::Chara, 4, 1, 0, true, 0, &s.dedicatedMirror, 0, 0, 32},
      {"dedicated bitmap 2: own 2-block cells, 8 to a row", GfxKind::Other, 4, 2, 9, false, 0, &s.dedicated, 64, 64, 64},
      {"an own cell size above 16 blocks is held at 16", GfxKind::Chara, 4, 3, 1, false, 0, &s.dedicated, 0, 512, 512},
  };
  for (const Case& c : cases) {
    const SheetRect r = SourceRect(s.set, c.kind, c.source, c.g, c.o, c.right, c.c);
    EXPECT_EQ(r.sheet, c.sheet) << c.what;
    EXPECT_EQ(r.x, c.x) << c.what;
    EXPECT_EQ(r.y, c.y) << c.what;
    EXPECT_EQ(r.w, c.w) << c.what;
  }
  // Nothing to draw: dedicated bitmap 0 or beyond the list, an unknown source.
  EXPECT_EQ(SourceRect(s.set, GfxKind::Chara, 4, 0, 0, false, 0).sheet, nullptr);
  // Dedicated bitmaps are numbered from 1 and the set holds three, so 4 is the first number past
  // the end.
  EXPECT_EQ(SourceRect(s.set, GfxKind::Chara, 4, 4, 0, false, 0).sheet, nullptr);
  EXPECT_EQ(SourceRect(s.set, GfxKind::Chara, 7, 1, 0, false, 0).sheet, nullptr);
}

FrameTable Table(std::initializer_list<FrameEntry> e) { return FrameTable(e); }

// An entry with a negative first value is a control code: -1 holds the last cell, -2 loops, -3
// switches to the sequence in the second field and -4 finishes. Codes take no frame of their own.
TEST(FramePlayer, ControlCodes) {
  FramePlayer p;
  // Cells 5 (2 frames), 6 (1 frame), then hold.
  p.Load({Table({{5, 2, 0}, {6, 1, 0}, {-1, 0, 0}})}, 0);
  // Load already shows the first cell, and that counts as its first frame. Cell 5 lasts 2 frames,
  // so one Step still returns 5 and the next returns 6.
  EXPECT_EQ(p.Cell(), 5);
  EXPECT_EQ(p.Step(), 5);
  EXPECT_EQ(p.Step(), 6);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(p.Step(), 6);
  // Loop.
  p.Load({Table({{1, 1, 0}, {2, 1, 0}, {-2, 0, 0}})}, 0);
  std::vector<int> seen;
  for (int i = 0; i < 5; ++i) seen.push_back(p.Step());
  EXPECT_EQ(seen, (std::vector<int>{2, 1, 2, 1, 2}));
  // Switch to sequence 1, which finishes.
  p.Load({Table({{1, 1, 0}, {-3, 1, 0}}), Table({{7, 2, 0}, {-4, 0, 0}})}, 0);
  // Cell 1's only frame was used by Load, so this Step runs the switch and returns the new
  // sequence's first cell at once.
  EXPECT_EQ(p.Step(), 7);
  EXPECT_EQ(p.sequence(), 1);
  EXPECT_EQ(p.Step(), 7);
  EXPECT_EQ(p.Step(), FramePlayer::kFinished);
  EXPECT_TRUE(p.Finished());
  // A table of codes only, or a switch to a missing sequence, cannot hang.
  p.Load({Table({{-2, 0, 0}, {-2, 0, 0}})}, 0);
  // The result doesn't matter here; the check is that the call returns at all.
  p.Step();
  p.Load({Table({{1, 1, 0}, {-3, 9, 0}})}, 0);
  EXPECT_EQ(p.Step(), FramePlayer::kFinished);
}

// Each inner list is one slot, made of pairs of cell and duration in tenths of a second. An empty
// list gives a slot without frames.
cDbAnimeSet MakeSet(int o1, std::initializer_list<std::initializer_list<std::pair<int, int>>> slots) {
  cDbAnimeSet set;
  set.m_nOffset1 = o1;
  // Drops whatever a new set starts with, so that list positions equal slot numbers.
  set.m_lstAnime.clear();
  for (const auto& frames : slots) {
    cDbAnime a;
    for (auto [cell, tenths] : frames) {
      cDbAnimeFrame f;
      f.m_nCell = cell;
      f.m_nDuration = tenths;
      a.m_lstFrame.push_back(f);
    }
    set.m_lstAnime.push_back(a);
  }
  return set;
}

TEST(CharaAnimation, CommandAnimationChoiceAndSlotRebuild) {
  CharaAnim anim;
  cDatabase db;
  db.m_lstAnimeSet.push_back(MakeSet(0, {{{0, 1}, {1, 1}}, {{2, 1}}, {{3, 1}}, {{4, 1}}}));
  RebuildSlots(anim, db, 0, true);
  ASSERT_EQ(anim.slots.size(), 4u);
  // Passing true advances the animations by one frame, while false only reads the current cell.
  // The checks use false so that they don't disturb the timing.
  for (int i = 0; i < 6; ++i) CurrentCell(anim, true);
  EXPECT_EQ(CurrentCell(anim, false), 1);  // 6 frames: the second cell of the standing slot
  RebuildSlots(anim, db, 0, false);        // the same set again: the players keep going
  EXPECT_EQ(CurrentCell(anim, false), 1);
  RebuildSlots(anim, db, 0, true);         // forced: from the start
  EXPECT_EQ(CurrentCell(anim, false), 0);

  // Each command animation shows a single cell throughout, so the cell returned tells which
  // command was chosen.
  auto cmd = [](int cell, int remaining, bool hold) {
    CommandAnime a;
    a.player.Load({FrameTable{{cell, 100, 0}, {-1, 0, 0}}}, 0);
    a.remaining = remaining;
    a.hold = hold;
    return a;
  };
  // Newest first: a newer animation without hold, then a held one whose time is up.
  anim.commands = {cmd(20, 5, false), cmd(21, 0, true)};
  EXPECT_EQ(CurrentCell(anim, false), 21);
  // Without the held one the newest plain animation shows.
  anim.commands = {cmd(20, 5, false), cmd(22, 9, false)};
  EXPECT_EQ(CurrentCell(anim, false), 20);
  // Among held ones still running, the one with the least time left.
  anim.commands = {cmd(23, 9, true), cmd(24, 3, true)};
  EXPECT_EQ(CurrentCell(anim, false), 24);
  // Paused entries are skipped; finished ones leave the list.
  anim.commands = {cmd(25, 3, true), cmd(26, 3, false)};
  // Unpaused, the held animation would win over the plain one, so getting 26 shows that it was
  // skipped.
  anim.commands[0].paused = true;
  EXPECT_EQ(CurrentCell(anim, false), 26);
  anim.commands.clear();
  CommandAnime done;
  done.player.Load({FrameTable{{30, 1, 0}, {-4, 0, 0}}}, 0);
  anim.commands.push_back(done);
  // Its single frame is already used up, so this advance reaches the finish code and the entry is
  // removed in the same call.
  CurrentCell(anim, true);
  EXPECT_TRUE(anim.commands.empty());
}

TEST(CharaAnimation, CellOffsetAndBaseSlot) {
  StageBuilder b(20, 15);
  b.Floor().Hero(2, 13).Chara(5, 13).EditChara([](cCharaDef& d) {
    d.m_bInvincible = 1;
    d.m_nCellBase = 2;
  });
  PlayRig rig;
  // Slot n shows only cell n, so the current cell also reveals the slot in use.
  rig.db.m_lstAnimeSet.push_back(MakeSet(8, {{{0, 1}}, {{1, 1}}, {{2, 1}}, {{3, 1}}}));
  rig.Start(b, 1);
  cChara& enemy = rig.Chara(1);
  EXPECT_EQ(CellOffset(enemy, rig.db), 10);  // base 2 + O1 8 for an invincible character
  EXPECT_EQ(CellOffset(rig.Chara(0), rig.db), 0);

  CharaAnim& anim = enemy.m_Anim;
  // A slot number selects that slot directly. With -1 the character's state decides: remaining
  // inertia keeps the current slot, otherwise flying or standing is chosen.
  ChooseBaseSlot(anim, enemy, kSlotMove);
  EXPECT_EQ(CurrentCell(anim, false), 1);
  enemy.m_dInertiaX = 0.5;  // still sliding: the slot stays
  ChooseBaseSlot(anim, enemy, -1);
  EXPECT_EQ(anim.baseSlot, kSlotMove);
  enemy.m_dInertiaX = 0;
  enemy.m_bFlying = 1;
  ChooseBaseSlot(anim, enemy, -1);
  EXPECT_EQ(anim.baseSlot, kSlotFly);
  enemy.m_bFlying = 0;
  ChooseBaseSlot(anim, enemy, -1);
  EXPECT_EQ(anim.baseSlot, kSlotStand);
}

TEST(CharaAnimation, AnimationsAdvanceOncePerPlayFrameAtEveryLevel) {
  // The level is the number of steps per frame. Were animations advanced per step, level 10 would
  // have made 50 advances after five frames and left cell 0 long before the first check.
  for (int level : {1, 10}) {
    StageBuilder b(20, 15);
    b.Floor().Hero(2, 13);
    PlayRig rig;
    // Standing: cell 0 for one tenth of a second (6 frames), then cell 1.
    rig.db.m_lstAnimeSet.push_back(MakeSet(0, {{{0, 1}, {1, 1}}, {}, {}, {}}));
    rig.Start(b, level);
    cHero& hero = *rig.play.Hero();
    for (int f = 0; f < 5; ++f) {
      rig.play.PlayFrame(kNoInput);
      rig.play.AdvanceFrameTimers();
    }
    EXPECT_EQ(rig.play.CellOf(hero), 0) << level;
    rig.play.PlayFrame(kNoInput);
    rig.play.AdvanceFrameTimers();
    EXPECT_EQ(rig.play.CellOf(hero), 1) << level;
  }
}

}  // namespace
}  // namespace zentrel::playtest
