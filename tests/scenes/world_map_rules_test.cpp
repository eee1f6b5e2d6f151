// The world map's rules without pixels: active variants, passability, cursor steps, the
// points that must be played, and the story stage set-up.
#include <gtest/gtest.h>

#include <vector>

#include "data/sysdata.h"
#include "input/pad.h"
#include "play/play_state.h"
#include "scenes/world_map_rules.h"

namespace zentrel {
namespace {

// The table pins what each compare number does to the variable's value x against the condition's
// value v. 0 to 5 are equal, not equal, at least, at most, greater and less; 6 and 7 ask whether x
// is a multiple of v or not, so -9 passes 6 with v 3 and 10 does not. Those two need their own
// answer for v 0, where a remainder is undefined. A compare number outside the list, such as 8 or
// -1, fails even when v equals x.
TEST(WorldMapRulesTest, VariableTestsCompareAsTheirNumbersSay) {
  struct Case {
    int compare;
    int32_t v, x;
    bool want;
  } cases[] = {
      {0, 5, 5, true},    {0, 5, 4, false},   {1, 5, 4, true},    {1, 5, 5, false},
      {2, 5, 5, true},    {2, 5, 4, false},   {3, 5, 5, true},    {3, 5, 6, false},
      {4, 5, 6, true},    {4, 5, 5, false},   {5, 5, 4, true},    {5, 5, 5, false},
      {6, 3, -9, true},   {6, 3, 10, false},  {6, 0, 7, true},    // value 0 always passes
      {7, 3, 10, true},   {7, 3, -9, false},  {7, 0, 7, false},   // value 0 never passes
      {6, -4, 8, true},   {6, 3, INT32_MIN, false},  {8, 1, 1, false},  {-1, 1, 1, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MapVariableTest(c.compare, c.v, c.x), c.want) << c.compare << " " << c.v << " " << c.x;
}

// A condition left at its default does not hold a variant back, so each test passes only the ones
// it is about.
cMapVariant Variant(int stage, int required = 0, int variable = 0, int value = 0, int compare = 0, int minTotal = 0) {
  cMapVariant v;
  v.m_nStage = stage;
  v.m_nRequiredStage = required;
  v.m_nVariable = variable;
  v.m_nValue = value;
  v.m_nCompare = compare;
  v.m_nMinTotal = minTotal;
  return v;
}

// The list order is the priority: with stages 1 and 3 cleared, variable 7 at 2 and a total of 500,
// all four variants hold and stage 10 wins because it stands first.
TEST(WorldMapRulesTest, TheFirstVariantWhoseConditionsHoldIsActive) {
  cMapPoint p;
  p.m_lstVariant = {Variant(10, /*required*/ 3),                        // after stage 3
                    Variant(11, 0, /*variable*/ 7, 2, /*x >= v*/ 2),     // variable 7 at least 2
                    Variant(12, 0, 0, 0, 0, /*minTotal*/ 500),            // a total of 500
                    Variant(13, /*required*/ 1)};
  std::vector<int32_t> vars(1001, 0);
  cPlayState ps;
  MapConditions cond{&ps, &vars};
  struct Case {
    const char* what;
    bool stage1, stage3;
    int32_t var7, total;
    int want;  // stage of the active variant, 0 none
  } cases[] = {
      {"nothing holds: the point is absent", false, false, 0, 0, 0},
      {"the last variant", true, false, 0, 0, 13},
      {"the total reaches the minimum", true, false, 0, 500, 12},
      {"the total below it", true, false, 0, 499, 13},
      {"the variable test", true, false, 2, 0, 11},
      {"the first wins over all", true, true, 2, 500, 10},
  };
  // The rows share one play state and one variable list, so each row clears the state before
  // marking its stages and writes both numbers afresh.
  for (const Case& c : cases) {
    ps.Clear();
    if (c.stage1) ps.MarkStageCleared(1);
    if (c.stage3) ps.MarkStageCleared(3);
    vars[7] = c.var7;
    ps.m_nChallengeTotal = c.total;
    const cMapVariant* v = ActiveVariant(p, cond);
    // A null result means that no variant holds. It is mapped to 0, which no variant in the list
    // uses as its stage.
    EXPECT_EQ(v ? v->m_nStage : 0, c.want) << c.what;
  }
  // A variable number beyond the common variables reads 0.
  cMapPoint far;
  // Variable 5000 lies outside the 1001 entries. Read as 0 it equals the value 0 under compare 0,
  // so the variant is active.
  far.m_lstVariant = {Variant(1, 0, 5000, 0, 0)};
  EXPECT_NE(ActiveVariant(far, cond), nullptr);
  // A missing variable list must give the same result as a number beyond its end.
  MapConditions noVars{&ps, nullptr};
  EXPECT_NE(ActiveVariant(far, noVars), nullptr);
}

// A 4 × 3 map: chip 0 passable, chip 1 impassable.
//   row 0: 0 0 1 0
//   row 1: 0 1 1 0
//   row 2: 0 0 0 0
cWorldMap SmallMap() {
  cWorldMap m;
  m.m_nWidth = 4;
  m.m_nHeight = 3;
  // The shift has to agree with the width: 1 << 2 is 4 cells a row, which puts cell (1, 1) at
  // index 5, an impassable chip.
  m.m_nRowShift = 2;
  m.m_lstChip.resize(2);
  m.m_lstChip[1].m_bImpassable = 1;
  m.m_lstCell = {0, 0, 1, 0, 0, 1, 1, 0, 0, 0, 0, 0};
  cMapPoint onWall;  // a stage point on an impassable cell, after stage 1
  onWall.m_nX = 1;
  onWall.m_nY = 1;
  onWall.m_lstVariant = {Variant(2, 1)};
  cMapPoint block;  // a blocking point on a passable cell
  block.m_nX = 0;
  block.m_nY = 2;
  // No condition is set, so this point blocks from the start, whatever has been cleared.
  cMapVariant b = Variant(0);
  b.m_nKind = cMapVariant::kKindBlocking;
  block.m_lstVariant = {b};
  m.m_lstPoint = {onWall, block};
  return m;
}

TEST(WorldMapRulesTest, ImpassableCellsOpenOnlyUnderAnActivePointAndBlockingPointsStop) {
  const cWorldMap map = SmallMap();
  cPlayState ps;
  MapConditions cond{&ps, nullptr};
  EXPECT_TRUE(CellEnterable(map, 0, 0, cond));
  EXPECT_FALSE(CellEnterable(map, 2, 0, cond));
  EXPECT_FALSE(CellEnterable(map, 1, 1, cond)) << "the point's only variant does not hold: an empty wall";
  EXPECT_FALSE(CellEnterable(map, 0, 2, cond)) << "a blocking point";
  // Clearing stage 1 fulfils the wall point's only condition; the map itself is const and does not
  // change.
  ps.MarkStageCleared(1);
  EXPECT_TRUE(CellEnterable(map, 1, 1, cond)) << "an active point opens its cell";
  EXPECT_FALSE(PointAt(map, 0, 0, cond));
  EXPECT_EQ(PointAt(map, 1, 1, cond).variant->m_nStage, 2);
}

TEST(WorldMapRulesTest, CursorStepsTurnMoveClampAndStepBack) {
  const cWorldMap map = SmallMap();
  cPlayState ps;
  MapConditions cond{&ps, nullptr};
  MapCursor c;
  c.x = 0;
  c.y = 0;
  // A refused step still turns the cursor, so the result says whether it moved and not whether it
  // changed.
  EXPECT_FALSE(StepMapCursor(map, c, kDirLeft, cond));  // the map's edge
  EXPECT_EQ(c.dir, MapCursor::kLeft);
  EXPECT_EQ(c.x, 0);
  EXPECT_TRUE(StepMapCursor(map, c, kDirRight, cond));
  EXPECT_EQ(c.x, 1);
  EXPECT_EQ(c.prevX, 0);
  EXPECT_EQ(c.dir, MapCursor::kRight);
  EXPECT_FALSE(StepMapCursor(map, c, kDirRight, cond));  // an impassable chip
  EXPECT_EQ(c.x, 1);
  EXPECT_EQ(c.dir, MapCursor::kRight);  // turned all the same
  EXPECT_FALSE(StepMapCursor(map, c, kDirDown, cond));  // the point there is not active yet
  ps.MarkStageCleared(1);
  // Down alone would succeed now, as the next step down shows. With both bits set only right is
  // tried, and there is no fall back to the other direction.
  EXPECT_FALSE(StepMapCursor(map, c, kDirDown | kDirRight, cond));  // right comes first: still blocked
  EXPECT_EQ(c.x, 1);
  EXPECT_EQ(c.y, 0);
  EXPECT_TRUE(StepMapCursor(map, c, kDirDown, cond));
  EXPECT_EQ(c.y, 1);
  EXPECT_EQ(c.dir, MapCursor::kDown);
  // The cursor is set by hand on the passable cell directly above the blocking point.
  c.x = 0;
  c.y = 1;
  EXPECT_FALSE(StepMapCursor(map, c, kDirDown, cond));  // the blocking point
  EXPECT_EQ(c.y, 1);
  EXPECT_FALSE(StepMapCursor(map, c, 0, cond));
  // A map without cells (a project that has none yet): the cursor stays where it is.
  const cWorldMap empty;
  MapCursor e;
  EXPECT_FALSE(StepMapCursor(empty, e, kDirRight, cond));
  EXPECT_FALSE(StepMapCursor(empty, e, kDirLeft, cond));
  EXPECT_EQ(e.x, 0);
  EXPECT_EQ(e.y, 0);
}

TEST(WorldMapRulesTest, PointsThatMustBePlayedAndPointsThatMayBeEntered) {
  cPlayState ps;
  cMapVariant v = Variant(4);
  EXPECT_TRUE(MustPlay(v, ps));
  EXPECT_TRUE(MayEnter(v, ps));
  // A passable point need not be played even while its stage is uncleared.
  v.m_bPassable = 1;
  EXPECT_FALSE(MustPlay(v, ps));
  v.m_bPassable = 0;
  ps.MarkStageCleared(4);
  EXPECT_FALSE(MustPlay(v, ps));
  EXPECT_FALSE(MayEnter(v, ps)) << "cleared and not to be played again";
  v.m_bReplay = 1;
  EXPECT_TRUE(MayEnter(v, ps));
  v.m_nKind = cMapVariant::kKindBlocking;
  EXPECT_FALSE(MayEnter(v, ps));
  // With the clear forgotten and the passable flag at 0, only the blocking kind is left to make
  // the answer false.
  ps.Clear();
  EXPECT_FALSE(MustPlay(v, ps));
}

TEST(WorldMapRulesTest, StoryStageSetUpGivesLivesByTheProjectsRules) {
  cSystemData sys;
  sys.SetEntry(kSysStartLives, 3);
  cWorldMap map;
  map.m_nWidth = 20;
  map.m_nHeight = 15;
  map.m_nStartX = 2;
  map.m_nStartY = 7;
  cPlayState ps;
  StartNewStoryGame(ps, sys, map);
  EXPECT_EQ(ps.m_nMapX, 2);
  EXPECT_EQ(ps.m_nMapY, 7);
  EXPECT_EQ(ps.m_nLives, 3);
  EXPECT_EQ(ps.m_nLastSlot, -1);
  cMapVariant v = Variant(6);
  v.m_nAfterClear = 2;
  ps.m_nLives = 1;  // two lives lost so far
  // Values left over from an earlier stage, so that the set-up is seen to replace them: lives go
  // from 1 to 3 and the stage number from 4 to 1.
  ps.m_nStageNumber = 4;
  SetUpStoryStage(ps, sys, v, "data\\stg4\\c03-1.stg4_960");
  EXPECT_EQ(ps.m_nLives, 3) << "without carry-over every stage starts with the starting lives";
  EXPECT_EQ(ps.m_nStartLives, 3);
  EXPECT_EQ(ps.m_nStageIndex, 6);
  EXPECT_EQ(ps.m_nStageNumber, 1);
  EXPECT_EQ(ps.m_nAfterClear, 2);
  EXPECT_EQ(ps.m_bChain, 1);
  sys.SetEntry(kSysLivesCarryOver, 1);
  ps.m_nLives = 1;
  SetUpStoryStage(ps, sys, v, "data\\stg4\\a.stg4_960");
  EXPECT_EQ(ps.m_nLives, 1) << "carried over";
  // Carry-over is still switched on here, so this also shows that unlimited lives take precedence
  // over the 1 life carried over.
  sys.SetEntry(kSysUnlimitedLives, 1);
  SetUpStoryStage(ps, sys, v, "data\\stg4\\a.stg4_960");
  EXPECT_EQ(ps.m_nLives, cPlayState::kUnlimitedLives);
  StartNewStoryGame(ps, sys, map);
  EXPECT_EQ(ps.m_nLives, cPlayState::kUnlimitedLives);
}

}  // namespace
}  // namespace zentrel
