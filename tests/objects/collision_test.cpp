// Block collision: cell picking, hit kinds, side pushes with the 0.1-dot corrections,
// landing and head contact with their events, grid-edge codes and squeeze checks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <vector>

#include "objects/fixture.h"

namespace zentrel {
namespace {

using objtest::AddCpu;
using objtest::AddHero;
using objtest::ColX;
using objtest::Empty;
using objtest::Place;
using objtest::RowY;

using Events = std::vector<FlowTrigger>;
using enum FlowTrigger;

TEST(Landing, BottomEdgeAt385_7EndsAt383_7WithEvents11_15_17) {
  // Map row 2 starts at dot 384: a bottom edge at 385.7 (1 dot into the cell, like 161.7
  // over the cell at 160) moves up (385 mod 32) + 1 = 2 dots.
  StageBuilder b = Empty(10, 10);
  b.Block(4, 2);
  ObjectHarness h(b.Stage());
  cChara& c = AddCpu(h, 0, 0);
  Place(c, ColX(4), 385.7 - 31);
  c.m_dSpeedY = 2.0;
  c.m_dInertiaY = 0.5;
  c.m_nAirborne = 5;
  c.m_bFalling = 1;
  c.m_bJumping = 1;
  EXPECT_EQ(c.CollideY(), BlockResult::None);
  EXPECT_NEAR(c.m_dBottom, 383.7, 1e-9);
  EXPECT_NEAR(c.m_dY, 352.7, 1e-9);
  EXPECT_EQ(c.m_dSpeedY, 0.0);
  EXPECT_EQ(c.m_dInertiaY, 0.0);
  EXPECT_EQ(c.m_bOnGround, 1);
  EXPECT_EQ(c.m_nAirborne, 0);
  EXPECT_EQ(c.m_bFalling, 0);
  EXPECT_EQ(c.m_bJumping, 0);
  EXPECT_EQ(c.m_nStandCell, h.Map().CellIndex(4, 2));
  EXPECT_EQ(h.TriggersOf(c), (Events{Block, BlockTopBottom, BlockBottom}));
}

TEST(Landing, RisingCharacterLandsOnlyWithSwitch50OrWhenFlying) {
  struct Case {
    bool sw50;
    bool flying;
    bool lands;
  };
  for (const Case& k : {Case{false, false, false}, Case{true, false, true}, Case{false, true, true}}) {
    SCOPED_TRACE(testing::Message() << k.sw50 << k.flying);
    StageBuilder b = Empty(10, 10);
    b.Block(4, 2);
    ObjectHarness h(b.Stage());
    h.World().m_Sw.bLandRising = k.sw50;
    cChara& c = AddCpu(h, 0, 0);
    if (k.flying) {
      c.m_bFlying = 1;
      c.m_nBlockMode = 1;
    }
    Place(c, ColX(4), 390.0 - 31);  // bottom inside the block, top free
    c.m_dSpeedY = -1.0;
    c.CollideY();
    EXPECT_EQ(c.m_bOnGround, k.lands ? 1 : 0);
  }
}

TEST(HeadContact, PushesDownAndEndsTheJumpUnlessSwitch64) {
  for (bool sw64 : {false, true}) {
    StageBuilder b = Empty(10, 10);
    b.Block(4, 2);  // dots 384..415
    ObjectHarness h(b.Stage());
    h.World().m_Sw.bHeadNoJumpEnd = sw64;
    cChara& c = AddCpu(h, 0, 0);
    Place(c, ColX(4), 410.3);
    c.m_dSpeedY = -3.0;
    EXPECT_EQ(c.CollideY(), BlockResult::None);
    EXPECT_NEAR(c.m_dY, 416.3, 1e-9);  // 410.3 + 32 - (410 mod 32)
    EXPECT_EQ(c.m_dSpeedY, 0.0);
    EXPECT_EQ(c.m_bHeadContact, 1);
    EXPECT_EQ(c.m_bJumpEnd, sw64 ? 0 : 1);
    EXPECT_EQ(h.TriggersOf(c), (Events{Block, BlockTopBottom, BlockTop}));
  }
}

struct WallCase {
  const char* name;
  bool fromRight;      // the wall is right of the character
  bool sw91;
  double startLeft;
  double endLeft;
};

TEST(WallPush, SidePushesWithAndWithoutThe0_1DotCorrections) {
  // Wall cells: column 3 (dots 416..447) on the left, column 6 (512..543) on the right.
  const WallCase cases[] = {
      // Left: pushed to the next cell boundary, 420.5 + (32 - 4).
      {"left", false, false, 420.5, 448.5},
      {"left, switch 91", false, true, 420.5, 448.5},
      // Right edge at 517.35: left - (517 mod 32 = 5) leaves it at 512.35, then 0.1-dot
      // steps until no corner is solid: 512.25, .15, .05, 511.95.
      {"right", true, false, 517.35 - 31, 517.35 - 31 - 5 - 0.4},
      // Switch 91: left - ((right mod 32) + 1), no corrections.
      {"right, switch 91", true, true, 517.35 - 31, 517.35 - 31 - 6},
  };
  for (const WallCase& k : cases) {
    SCOPED_TRACE(k.name);
    StageBuilder b = Empty(12, 10);
    b.Block(3, 4).Block(6, 4);
    ObjectHarness h(b.Stage());
    h.World().m_Sw.bNoOverlapFix = k.sw91;
    cChara& c = AddCpu(h, 0, 0);
    Place(c, k.startLeft, RowY(4));
    c.m_dSpeedX = k.fromRight ? 1.0 : -1.0;
    c.m_dInertiaX = 2.0;
    EXPECT_EQ(c.CollideX(), BlockResult::None);
    EXPECT_NEAR(c.m_dX, k.endLeft, 1e-9);
    EXPECT_EQ(c.m_dInertiaX, 0.0);
    EXPECT_EQ(c.m_bContactLeft, k.fromRight ? 0 : 1);
    EXPECT_EQ(c.m_bContactRight, k.fromRight ? 1 : 0);
    EXPECT_EQ(c.m_nLastBlockSide, k.fromRight ? 1 : 0);
    EXPECT_EQ(h.TriggersOf(c), (Events{Block, BlockLeftRight, k.fromRight ? BlockRight : BlockLeft}));
  }
}

TEST(WallPush, CorrectionsStopAfterFifteenSteps) {
  // The box's lower corners are still in a block below while the side push runs: 15
  // corrections of 0.1 and no more.
  StageBuilder b = Empty(12, 10);
  b.Block(3, 4).Block(4, 5);
  ObjectHarness h(b.Stage());
  cChara& c = AddCpu(h, 0, 0);
  Place(c, 420.5, RowY(4) + 4);
  c.m_dSpeedX = -1.0;
  c.CollideX();
  EXPECT_NEAR(c.m_dX, 450.0, 1e-9);
}

TEST(HitKinds, FatalBlocksKillTheHeroAndStopOthers) {
  StageBuilder b = Empty(12, 10);
  b.Edit([](cStage& s) {
    s.m_vBlockPal.push_back(s.m_vBlockPal[1]);
    s.m_vBlockPal[3].m_nHitKind = 2;
  });
  b.Block(3, 4, 3).Block(5, 2, 3).Block(5, 6, 3);
  ObjectHarness h(b.Stage());
  cChara& hero = AddHero(h, 0, 0);
  cChara& cpu = AddCpu(h, 0, 0);
  // From the side.
  Place(hero, 420.5, RowY(4));
  hero.m_dSpeedX = -1;
  EXPECT_EQ(hero.CollideX(), BlockResult::Killed);
  Place(cpu, 420.5, RowY(4));
  cpu.m_dSpeedX = -1;
  EXPECT_EQ(cpu.CollideX(), BlockResult::None);
  EXPECT_NEAR(cpu.m_dX, 448.5, 1e-9);
  // From above (landing) and below (head contact).
  Place(hero, ColX(5), RowY(6) + 3 - 31);
  hero.m_dSpeedY = 1;
  EXPECT_EQ(hero.CollideY(), BlockResult::Killed);
  Place(cpu, ColX(5), RowY(6) + 3 - 31);
  cpu.m_dSpeedY = 1;
  EXPECT_EQ(cpu.CollideY(), BlockResult::None);
  EXPECT_EQ(cpu.m_bOnGround, 1);
  Place(hero, ColX(5), RowY(2) + 20);
  hero.m_dSpeedY = -1;
  EXPECT_EQ(hero.CollideY(), BlockResult::Killed);
}

TEST(HitKinds, PassingSideConditionsAndFlyingBlockModes) {
  StageBuilder b = Empty(12, 10);
  b.Edit([](cStage& s) {
    s.m_vBlockPal.resize(5, s.m_vBlockPal[1]);
    s.m_vBlockPal[3].m_nPassSide = 2;        // the enemy's side passes
    s.m_vBlockPal[4].m_vCond.resize(1);      // acts only while its condition holds
  });
  b.Block(2, 4, 3).Block(6, 4, 4).Block(9, 4, 1);
  ObjectHarness h(b.Stage());
  cChara& c = AddCpu(h, 0, 0);  // side 2
  auto kindAt = [&](int column) {
    return c.HitKind(h.Map().CellIndex(column, 4));
  };
  EXPECT_EQ(kindAt(2), 0);
  EXPECT_EQ(kindAt(9), 1);
  EXPECT_EQ(kindAt(6), 1);  // no condition evaluator: conditions hold
  bool holds = false;
  h.World().m_Hooks.testConditions = [&](const std::vector<cCond>&, int, cChara&) { return holds; };
  EXPECT_EQ(kindAt(6), 0);
  holds = true;
  EXPECT_EQ(kindAt(6), 1);
  c.m_nSide = 1;
  EXPECT_EQ(kindAt(2), 1);

  // Flying: mode 0 ignores blocks, mode 1 is stopped, mode 2 dies on touching.
  c.m_bFlying = 1;
  for (int mode : {0, 1, 2}) {
    SCOPED_TRACE(mode);
    c.m_nBlockMode = mode;
    Place(c, ColX(9) - 5, RowY(4));
    c.m_dSpeedX = -1;  // mode 1 checks the right side first anyway
    const BlockResult r = c.CollideX();
    EXPECT_EQ(r, mode == 2 ? BlockResult::Killed : BlockResult::None);
    // Mode 1: right edge 634 - (634 mod 32) = 608 is still in the block, one correction.
    EXPECT_NEAR(c.m_dX, mode == 1 ? ColX(9) - 31.1 : ColX(9) - 5, 1e-9);
  }
}

TEST(PickCell, SamplesAlongSidesAndPrefersTheMiddle) {
  StageBuilder b = Empty(12, 12);
  b.Block(4, 5).Block(6, 5);
  ObjectHarness h(b.Stage());
  cChara& c = AddCpu(h, 0, 0);
  c.SetSizeFactor(2);  // 64 x 64 box, 3 samples per side
  // Horizontal side from 449: samples in columns 4 (solid), 5, 5: the solid one.
  PickedCell p = c.PickCell(ColX(4) + 1, RowY(5) + 3, ColX(4) + 64, RowY(5) + 3);
  EXPECT_EQ(p.kind, 1);
  EXPECT_EQ(p.index, h.Map().CellIndex(4, 5));
  // From 468: samples 468 (column 4), 499 (5, empty), 530 (6); the middle is 499.5, so the
  // column-6 sample (30.5 away) beats the first one (31.5 away).
  p = c.PickCell(ColX(4) + 20, RowY(5) + 3, ColX(4) + 83, RowY(5) + 3);
  EXPECT_EQ(p.index, h.Map().CellIndex(6, 5));
  // Vertical side from row 4: samples 448, 479 (row 4, empty), 510 (row 5, solid).
  p = c.PickCell(ColX(6) + 2, RowY(4), ColX(6) + 2, RowY(4) + 63);
  EXPECT_EQ(p.kind, 1);
  EXPECT_EQ(p.index, h.Map().CellIndex(6, 5));
  // Far outside the grid: clamped into it, no crash.
  p = c.PickCell(-1e9, 1e12, -1e9, 1e12 + 1);
  EXPECT_EQ(p.kind, 0);
  // A negative size factor samples nothing.
  c.SetSizeFactor(-1);
  p = c.PickCell(ColX(4) + 1, RowY(5) + 3, ColX(4) + 1, RowY(5) + 30);
  EXPECT_EQ(p.index, -1);
  EXPECT_EQ(p.kind, 0);
  EXPECT_EQ(c.m_nWidth, 32);
}

// The sampling rule written out plainly, for the sizes that take the short path and the
// loop alike: n + 1 samples 31 dots apart from the side's start, clamped into the grid.
PickedCell PickCellByTheRule(const cChara& c, const cObjectWorld& w, double x1, double y1, double x2) {
  const int gw = w.GridWidthDots() - 1, gh = w.GridHeightDots() - 1;
  auto clampTo = [](double v, int hi) { return std::clamp(v, 0.0, static_cast<double>(hi)); };
  x1 = clampTo(x1, gw);
  x2 = clampTo(x2, gw);
  y1 = clampTo(y1, gh);
  const int n = std::min(c.m_nSize, 10);
  const int shift = w.CellShift();
  PickedCell best;
  double bestDist = 0;
  for (int i = 0; i <= n; ++i) {
    const bool vertical = x1 == x2;
    const double x = vertical ? x1 : std::min(x1 + 31.0 * i, static_cast<double>(gw));
    const double y = vertical ? std::min(static_cast<double>(static_cast<int>(y1) + 31 * i), static_cast<double>(gh)) : y1;
    const int cell = ((static_cast<int>(y) >> 5) << shift) + (static_cast<int>(x) >> 5);
    const int kind = c.HitKind(cell);
    const double dist = std::fabs(x - (x1 + x2) / 2);
    if (i == 0 || kind > best.kind || (!vertical && kind == best.kind && dist < bestDist)) {
      best = {cell, kind};
      bestDist = dist;
    }
  }
  return best;
}

// Values in [0, range) from a small linear congruential generator.
struct Draw {
  uint32_t seed;
  uint32_t operator()(uint32_t range) {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) % range;
  }
};

// A cols x rows map with `count` blocks scattered by `next` over palette entries 1 (kind 1),
// 2 (kind 2), 3 (a block side 2 passes) and, with `condBlock`, 4 (a block with a condition).
StageBuilder ScatteredBlocks(int cols, int rows, int count, bool condBlock, Draw& next) {
  StageBuilder b = Empty(cols, rows);
  const int kinds = condBlock ? 4 : 3;
  b.Edit([kinds](cStage& s) {
    s.m_vBlockPal.resize(static_cast<size_t>(kinds) + 1, s.m_vBlockPal[1]);
    s.m_vBlockPal[2].m_nHitKind = 2;
    s.m_vBlockPal[3].m_nPassSide = 2;
    if (kinds == 4) s.m_vBlockPal[4].m_vCond.resize(1);
  });
  for (int i = 0; i < count; ++i) {
    const int col = static_cast<int>(next(static_cast<uint32_t>(cols)));
    const int row = static_cast<int>(next(static_cast<uint32_t>(rows)));
    b.Block(col, row, 1 + static_cast<int>(next(static_cast<uint32_t>(kinds))));
  }
  return b;
}

TEST(PickCell, EverySizeAgreesWithTheSamplingRuleOnARandomMap) {
  // Blocks of kinds 1 and 2 and a block the character's side passes, scattered over the map.
  Draw next{99};
  ObjectHarness h(ScatteredBlocks(24, 16, 150, false, next).Stage());
  cChara& c = AddCpu(h, 0, 0);
  for (int size : {1, 2, 3}) {
    c.SetSizeFactor(size);
    for (int i = 0; i < 4000; ++i) {
      // Sides that start anywhere, also outside the grid and on cell edges.
      const double x = static_cast<double>(next(24 * 32 + 80)) - 40 + (next(4) == 0 ? 0.0 : 0.25 * next(4));
      const double y = static_cast<double>(next(16 * 32 + 80)) - 40 + (next(4) == 0 ? 0.0 : 0.5);
      const double len = 32.0 * size - (next(2) ? 0.1 : 1.0);
      const bool vertical = next(2) == 0;
      const double x2 = vertical ? x : x + len;
      const PickedCell got = c.PickCell(x, y, x2, vertical ? y + len : y);
      const PickedCell want = PickCellByTheRule(c, h.World(), x, y, x2);
      ASSERT_EQ(got.index, want.index) << "size " << size << " at " << x << ", " << y << (vertical ? " down" : " across");
      ASSERT_EQ(got.kind, want.kind);
    }
  }
}

TEST(PickCell, TheSideChecksPickAsPickCellDoesEverywhere) {
  // Blocks of both kinds, a block the character's side passes and a block with conditions
  // (which hold for odd character variables), on a small map: boxes of size 1 and 2 placed
  // anywhere, inside the grid, on its edges and beyond, at whole and fractional dots.
  Draw next{7};
  ObjectHarness h(ScatteredBlocks(12, 8, 45, true, next).Stage());
  h.World().m_Hooks.testConditions = [](const std::vector<cCond>&, int, cChara& c) { return (c.m_nVar[0] & 1) != 0; };
  cChara& c = AddCpu(h, 0, 0);
  const double gridW = (12 + 20) * 32, gridH = (8 + 20) * 32;
  using enum cChara::BoxSide;
  int plain = 0, plainY = 0;
  for (int size : {1, 2}) {
    c.SetSizeFactor(size);
    for (int i = 0; i < 20000; ++i) {
      c.m_nVar[0] = static_cast<int>(next(2));
      const double x = static_cast<double>(next(static_cast<uint32_t>(gridW) + 96)) - 48 + 0.125 * next(8);
      const double y = static_cast<double>(next(static_cast<uint32_t>(gridH) + 96)) - 48 + 0.25 * next(4);
      Place(c, x, y);
      const PickedCell want[] = {c.PickCell(c.m_dLeft, c.m_dTop, c.m_dLeft, c.m_dBottom),
                                 c.PickCell(c.m_dRight, c.m_dTop, c.m_dRight, c.m_dBottom),
                                 c.PickCell(c.m_dLeft, c.m_dTop, c.m_dRight, c.m_dTop),
                                 c.PickCell(c.m_dLeft, c.m_dBottom, c.m_dRight, c.m_dBottom)};
      const cChara::BoxSide sides[] = {Left, Right, Top, Bottom};
      for (int s = 0; s < 4; ++s) {
        const PickedCell got = c.PickSide(sides[s]);
        ASSERT_EQ(got.index, want[s].index) << "size " << size << " side " << s << " at " << x << ", " << y;
        ASSERT_EQ(got.kind, want[s].kind) << "size " << size << " side " << s << " at " << x << ", " << y;
      }
      if (c.SideCellsPlain()) {
        ++plain;
        ASSERT_EQ(want[0].kind, 0) << x << ", " << y;
        ASSERT_EQ(want[1].kind, 0) << x << ", " << y;
      }
      const cObjectWorld& w = h.World();
      // The corner test against its rule: any corner's cell stops the character.
      bool cornerSolid = false;
      for (double cx : {c.m_dLeft, c.m_dRight})
        for (double cy : {c.m_dTop, c.m_dBottom}) cornerSolid = cornerSolid || c.HitKind(w.CellAt(cx, cy)) != 0;
      ASSERT_EQ(c.CornerSolid(), cornerSolid) << "size " << size << " at " << x << ", " << y;
      int standCell = -2;
      if (c.VerticalCellsPlain(standCell)) {
        ++plainY;
        ASSERT_EQ(want[2].kind, 0) << x << ", " << y;
        ASSERT_EQ(want[3].kind, 0) << x << ", " << y;
        ASSERT_EQ(standCell, want[3].index) << x << ", " << y;
      }
    }
  }
  EXPECT_GT(plain, 1000);  // the shortcuts were taken often enough to be checked
  EXPECT_GT(plainY, 1000);
  // A top just under the grid's first whole dot: top + 31 rounds up to 32, so the bottom edge
  // lies in the second row while the top's whole dot plus 31 is still in the first.
  c.SetSizeFactor(1);
  Place(c, ColX(2) + 0.5, std::nextafter(1.0, 0.0));
  ASSERT_EQ(static_cast<int>(c.m_dBottom) >> 5, 1);
  ASSERT_EQ((static_cast<int>(c.m_dTop) + 31) >> 5, 0);
  int standCell = -2;
  ASSERT_TRUE(c.VerticalCellsPlain(standCell));  // the grid's margin is empty
  EXPECT_EQ(standCell, c.PickCell(c.m_dLeft, c.m_dBottom, c.m_dRight, c.m_dBottom).index);
  // Positions that are not numbers take PickCell's way.
  c.SetSizeFactor(1);
  Place(c, std::nan(""), RowY(3));
  EXPECT_FALSE(c.SideCellsPlain());
  EXPECT_FALSE(c.VerticalCellsPlain(standCell));
  EXPECT_EQ(c.PickSide(Left).index, c.PickCell(c.m_dLeft, c.m_dTop, c.m_dLeft, c.m_dBottom).index);
}

TEST(Airborne, CounterReachesTheThresholdAndSetsTheHeroFallFlag) {
  for (int level : {1, 3}) {
    SCOPED_TRACE(level);
    ObjectHarness h(Empty(10, 60, level).Stage());
    cHero& hero = static_cast<cHero&>(AddHero(h, ColX(3), RowY(1)));
    for (int i = 1; i < 8 * level; ++i) h.Step();
    EXPECT_EQ(hero.m_nAirborne, 8 * level - 1);
    EXPECT_EQ(hero.m_bFalling, 0);
    h.Step();
    EXPECT_EQ(hero.m_bFalling, 1);
    EXPECT_EQ(hero.m_bFallFlag, 1);
    h.Frames(20);
    EXPECT_EQ(hero.m_nAirborne, 8 * level);  // held at the threshold
  }
}

TEST(Airborne, HeldHeroFallsWithoutTheFallFlag) {
  ObjectHarness h(Empty(10, 60, 1).Stage());
  cHero& hero = static_cast<cHero&>(AddHero(h, ColX(3), RowY(1)));
  hero.m_bHeld = 1;
  h.Frames(10);
  EXPECT_EQ(hero.m_bFalling, 1);
  EXPECT_EQ(hero.m_bFallFlag, 0);
}

TEST(AreaCodes, HorizontalModes) {
  StageBuilder b = Empty(30, 15);
  b.Edit([](cStage& s) {
    s.m_bLimitLeft = 1;
    s.m_nLimitLeft = 2;    // minimum 384
    s.m_bLimitRight = 1;
    s.m_nLimitRight = 25;  // maximum 320 + 26 * 32 = 1152
  });
  ObjectHarness h(b.Stage());
  cChara& c = AddCpu(h, 0, 0);
  const double grid = (30 + 20) * 32;  // 1600
  using enum AreaLimit;
  using enum AreaCode;
  struct Case {
    AreaLimit limit;
    double x;
    AreaCode code;
    double endX;
  };
  const Case cases[] = {
      {Grid, -5, GridEdge, 0}, {Grid, grid - 10, GridEdge, grid - 32}, {Grid, 100, OutsideMap, 100},
      {Grid, 320 + 30 * 32 - 20, OutsideMap, 1260}, {Grid, 370, OutsideScroll, 370},
      {Grid, 1130, OutsideScroll, 1130}, {Grid, 500, Inside, 500}, {Scroll, 100, Inside, 384},
      {Scroll, 1500, Inside, 1120}, {Scroll, 500, Inside, 500}, {Map, 100, OutsideScroll, 320},
      {Map, 1500, OutsideScroll, 1248}, {Map, 500, Inside, 500},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.limit << " x " << k.x);
    Place(c, k.x, RowY(4));
    EXPECT_EQ(c.AreaCodeX(k.limit), k.code);
    EXPECT_DOUBLE_EQ(c.m_dX, k.endX);
    EXPECT_DOUBLE_EQ(c.m_dRight, k.endX + 31);
  }
}

TEST(AreaCodes, VerticalModesAndTheFallCode) {
  StageBuilder b = Empty(20, 20);
  b.Edit([](cStage& s) {
    s.m_bLimitTop = 1;
    s.m_nLimitTop = 2;      // minimum 384
    s.m_bLimitBottom = 1;
    s.m_nLimitBottom = 15;  // maximum 832
  });
  ObjectHarness h(b.Stage());
  cChara& c = AddCpu(h, 0, 0);
  const double grid = (20 + 20) * 32;  // 1280; the map proper ends at 960
  using enum AreaLimit;
  using enum AreaCode;
  struct Case {
    AreaLimit limit;
    double y;
    AreaCode code;
    double endY;
  };
  const Case cases[] = {
      {Grid, -5, GridEdge, 0}, {Grid, grid - 10, GridBottom, grid - 32}, {Grid, 100, OutsideMap, 100},
      {Grid, 950, BelowMap, 950}, {Grid, 370, OutsideScroll, 370}, {Grid, 820, ScrollBottom, 820},
      {Grid, 500, Inside, 500}, {Scroll, 100, Inside, 384}, {Scroll, 900, Inside, 800},
      {Map, 100, OutsideScroll, 320}, {Map, 1000, ScrollBottom, 928}, {Map, 500, Inside, 500},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.limit << " y " << k.y);
    Place(c, ColX(3), k.y);
    EXPECT_EQ(c.AreaCodeY(k.limit), k.code);
    EXPECT_DOUBLE_EQ(c.m_dY, k.endY);
  }
  // A box of 320 dots or more is not held at the grid's edges.
  c.SetSizeFactor(10);
  Place(c, ColX(3), -5);
  EXPECT_EQ(c.AreaCodeY(Grid), Inside);
  EXPECT_EQ(c.m_dY, -5);
  c.SetSizeFactor(1);

  // A walking character that sinks below the map reports Fell from MoveY; a flying one is
  // held inside the scroll limits.
  Place(c, ColX(3), 958);
  c.m_dSpeedY = 3;
  EXPECT_EQ(c.MoveY(), Fell);
  c.m_bFlying = 1;
  Place(c, ColX(3), 958);
  c.m_dSpeedY = 3;
  EXPECT_EQ(c.MoveY(), Inside);
  EXPECT_EQ(c.m_dY, 800);
}

TEST(AreaCodes, ComputerMoveXReportsLeavingTheGridAsScrollBottom) {
  ObjectHarness h(Empty(10, 10).Stage());
  cChara& cpu = AddCpu(h, 2, RowY(3));
  cChara& hero = AddHero(h, 2, RowY(5));
  cpu.m_dSpeedX = -5;
  hero.m_dSpeedX = -5;
  EXPECT_EQ(cpu.MoveX(), AreaCode::ScrollBottom);
  EXPECT_EQ(cpu.m_dX, 0);
  EXPECT_EQ(hero.MoveX(), AreaCode::Inside);
  EXPECT_EQ(hero.m_dX, 0);
}

TEST(Squeeze, CrushedBetweenBlocksOnBothSides) {
  StageBuilder b = Empty(12, 12);
  b.Block(3, 4).Block(4, 4).Block(6, 6).Block(6, 8);
  ObjectHarness h(b.Stage());
  cChara& c = AddCpu(h, 0, 0);
  Place(c, ColX(3) + 10, RowY(4));  // overlaps columns 3 and 4, both solid
  EXPECT_TRUE(c.SqueezedX());
  Place(c, ColX(6), RowY(6) + 10);  // top in row 6 (solid), bottom in row 7 (free)
  EXPECT_FALSE(c.SqueezedY());
  c.SetSizeFactor(2);               // 64 high: top in row 6, bottom in row 8
  Place(c, ColX(6), RowY(6) + 10);
  EXPECT_TRUE(c.SqueezedY());
  c.SetSizeFactor(1);
  Place(c, ColX(8), RowY(8));
  EXPECT_FALSE(c.SqueezedX());
  EXPECT_FALSE(c.SqueezedY());
}

TEST(Squeeze, TheHarnessMissesAHeroCrushedByABlockPutOnIt) {
  StageBuilder b = Empty(12, 12);
  b.Floor();
  ObjectHarness h(b.Stage());
  cChara& hero = AddHero(h, ColX(5), RowY(10));
  h.Frames(2);
  ASSERT_EQ(h.Miss(), MissReason::None);
  // Blocks appear where the hero stands and in the rows above it: no way out.
  cBlockDef wall = h.Stage().m_vBlockPal[1];
  for (int row = 8; row <= 10; ++row)
    for (int col = 0; col < 12; ++col) h.Map().SetCell(h.Map().CellIndex(col, row), wall);
  h.Step();
  EXPECT_EQ(h.Miss(), MissReason::Crushed);
  EXPECT_EQ(hero.m_bDying, 1);
}

TEST(Collision, StandingCharacterStaysOnTheFloorAndSeesLandingEvents) {
  for (int level : {1, 10}) {
    SCOPED_TRACE(level);
    StageBuilder b = Empty(12, 12, level);
    b.Floor();
    ObjectHarness h(b.Stage());
    cChara& hero = AddHero(h, ColX(5), RowY(10));
    h.Frames(30);
    // The box rests in the row above the floor, within one dot of its bottom.
    EXPECT_GE(hero.m_dBottom, RowY(11) - 1.0);
    EXPECT_LT(hero.m_dBottom, RowY(11));
    EXPECT_EQ(hero.m_bFalling, 0);
    h.ClearTriggers();
    h.Frames(3);  // the box settles by fractions: not every step lands
    Events ev = h.TriggersOf(hero);
    ASSERT_FALSE(ev.empty());
    EXPECT_EQ(ev[0], Block);
  }
}

}  // namespace
}  // namespace zentrel

namespace zentrel {
namespace {

TEST(Collision, BlocksChangedDuringPlayActAtOnce) {
  StageBuilder b = objtest::Empty(12, 12);
  b.Floor();
  ObjectHarness h(b.Stage());
  cChara& hero = objtest::AddHero(h, objtest::ColX(5), objtest::RowY(10));
  h.Frames(3);
  const double standing = hero.m_dY;
  h.Map().ClearCell(h.Map().CellIndex(5, 11));  // the floor under the hero goes away
  h.Frames(10);
  EXPECT_GT(hero.m_dY, standing + 20);
}

}  // namespace
}  // namespace zentrel
