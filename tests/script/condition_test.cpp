// Comparisons, condition kinds against a small stage, and key-input sequences.
#include <gtest/gtest.h>

#include <climits>

#include "input/pad.h"
#include "script_fixture.h"

namespace zentrel {
namespace {

// Compare works on 64-bit values with an operator code, and CompareInWidth first wraps the right
// side to the width of the status being read. For 8 bits, 300 becomes 300 - 256 = 44 and equals
// 44, while at 32 bits it stays 300 and differs.
TEST(Comparisons, EveryOperator) {
  struct Case {
    int op;
    int64_t v, r;
    bool want;
  };
  // The rows fix the operator codes: 0 equal, 1 not equal, 2 at least, 3 at most, 4 greater, 5
  // less, 6 multiple of, 7 not a multiple of. With a right side of 0, code 6 is true and code 7
  // false, so no division by zero may happen. A code outside 0 to 7 yields false.
  const Case cases[] = {
      {0, 5, 5, true},   {0, 5, 6, false},  {1, 5, 6, true},  {1, 5, 5, false},
      {2, 5, 5, true},   {2, 4, 5, false},  {3, 5, 5, true},  {3, 6, 5, false},
      {4, 6, 5, true},   {4, 5, 5, false},  {5, 4, 5, true},  {5, 5, 5, false},
      {6, 9, 3, true},   {6, 10, 3, false}, {6, -6, 3, true}, {6, 7, 0, true},
      {6, 9, -3, true},  {7, 10, 3, true},  {7, 9, 3, false}, {7, 7, 0, false},
      {6, INT_MIN, -1, true},  // no trap: computed in 64 bits
      {7, INT_MIN, -1, false},
      {2, INT_MAX, INT_MIN, true},
      {8, 1, 1, false},  {-1, 1, 1, false},
  };
  for (const Case& c : cases) EXPECT_EQ(Compare(c.op, c.v, c.r), c.want) << c.op << " " << c.v << " " << c.r;
  // In the value's width: a right side of 300 wraps to 44 for an 8-bit status.
  EXPECT_TRUE(CompareInWidth(0, 44, 300, 8));
  EXPECT_FALSE(CompareInWidth(0, 44, 300, 32));
  EXPECT_TRUE(CompareInWidth(5, -1, 65535 + 1, 16));  // 65536 wraps to 0
}

// Builds a kind 4 condition that compares a status with a constant. Tests that need a percentage,
// a variable, another status or a random number as operand set the extra fields on the result.
cCond Status(int subject, int status, int compare, int value) {
  cCond c;
  c.m_nKind = 4;
  c.m_nSubject = static_cast<int8_t>(subject);
  c.m_nStatus = static_cast<int8_t>(status);
  c.m_nCompare = static_cast<int8_t>(compare);
  c.m_nValue = value;
  return c;
}

// Used for kinds 5 and 6. In kind 5, status selects the flag and index is the value it must have;
// in kind 6, status selects the state and a compare of 1 negates it.
cCond Kind(int kind, int subject, int status, int compare, int index = 0) {
  cCond c;
  c.m_nKind = static_cast<int8_t>(kind);
  c.m_nSubject = static_cast<int8_t>(subject);
  c.m_nStatus = static_cast<int8_t>(status);
  c.m_nCompare = static_cast<int8_t>(compare);
  c.m_nIndex = static_cast<int16_t>(index);
  return c;
}

// The reach is hbl units of 16 dots plus the extra dots, which travel in m_nOpIndex. Compare 0
// asks for the hero inside the reach and 1 for outside.
cCond Distance(int shape, int compare, int hbl, int dots = 0) {
  cCond c;
  c.m_nKind = 7;
  c.m_nSubject = 0;  // the hero
  c.m_nShape = static_cast<int8_t>(shape);
  c.m_nCompare = static_cast<int8_t>(compare);
  c.m_nValue = hbl;
  c.m_nOpIndex = static_cast<int16_t>(dots);
  return c;
}

class ConditionKinds : public ::testing::Test {
 protected:
  void SetUp() override {
    fx.AddEnemy(8, 12, {});
    fx.Start(1);
    hero = &fx.Hero();
    e = &fx.Enemy();
    e->m_nMaxHp = 120;
    e->m_nHp = 30;
    // Chosen so that a comparison with 300 succeeds only after wrapping to 8 bits.
    e->m_nCharaId = 44;
    e->m_nVar[2] = -6;
    e->m_nDir = 1;
    // Slots hold identities, not pointers. Slot 0 is what conditions call target 1; target 2 is
    // left empty on purpose for the empty-slot checks.
    e->m_nTarget[0] = hero->m_nIdentity;
  }
  ScriptFixture fx;
  cChara* hero = nullptr;
  cChara* e = nullptr;
};

TEST_F(ConditionKinds, VariablesStatusesAndPercent) {
  fx.env.CommonVar()[10] = 7;
  fx.env.vStageVar[3] = -2;
  // 25 % of the maximum of 120 is 30, exactly the enemy's HP, so "at most" is tested on its
  // boundary.
  cCond percent = Status(0, 1, 3, 25);  // HP ≤ 25 % of max HP (30)
  percent.m_bPercent = 1;
  cCond percentOther = Status(0, 5, 0, 50);  // base 0 for other statuses: ID = 0?
  percentOther.m_bPercent = 1;
  cCond varLeft = Status(0, 0, 0, 0);
  varLeft.m_nLeftKind = 1;
  varLeft.m_nScope = 0;
  varLeft.m_nIndex = 10;
  varLeft.m_nValue = 7;
  cCond opVar = Status(0, 1, 0, 0);  // HP = common variable 11
  opVar.m_nOpKind = 3;
  opVar.m_nOpScope = 0;
  opVar.m_nOpIndex = 11;
  fx.env.CommonVar()[11] = 30;
  // The hero is target 1 and gets 10 HP before the table runs, so this compares 30 with 10.
  cCond opStatus = Status(0, 1, 4, 0);  // HP > target 1's HP?
  opStatus.m_nOpKind = 2;
  opStatus.m_nOpSubject = 1;
  opStatus.m_nOpStatus = 1;
  // The bounds are given in reverse order. HP 30 is above both of them, so the result does not
  // depend on which number is drawn.
  cCond opRandom = Status(0, 1, 2, 0);  // HP ≥ random 10..3
  opRandom.m_nOpKind = 1;
  opRandom.m_nRandLow = 10;
  opRandom.m_nRandHigh = 3;
  cCond charVar = Status(0, 0, 6, 3);  // character variable 2 (-6) multiple of 3
  charVar.m_nIndex = 2;
  cCond emptySlot = Status(2, 6, 1, 0);  // X of empty target 2 "≠" 0
  // Reading the missing sight as 0 would make "at least 0" true, so the expected false shows that
  // an unreadable status fails the condition instead of counting as 0.
  cCond sight = Status(0, 10, 2, 0);     // a computer character has no sight
  struct Case {
    const char* name;
    cCond cond;
    bool want;
  };
  cCond k1 = CommonVarCond(10, 0, 7);
  cCond k2 = k1;
  k2.m_nKind = 2;
  k2.m_nIndex = 3;
  k2.m_nValue = -2;
  cCond k3 = k1;
  k3.m_nKind = 3;
  k3.m_nIndex = 2;
  k3.m_nValue = -6;
  hero->m_nHp = 10;
  const Case cases[] = {
      {"common variable", k1, true},
      {"stage variable", k2, true},
      {"character variable", k3, true},
      {"HP percent", percent, true},
      {"percent of another status is 0", percentOther, false},
      {"ID in 8 bits", Status(0, 5, 0, 300), true},
      {"variable on the left", varLeft, true},
      {"variable operand", opVar, true},
      {"status operand", opStatus, true},
      {"random operand", opRandom, true},
      {"character variable status", charVar, true},
      {"empty target slot", emptySlot, false},
      {"sight of a computer character", sight, false},
      {"unknown kind", Kind(9, 0, 0, 0), false},
  };
  for (const Case& c : cases) EXPECT_EQ(TestCondition(c.cond, *e), c.want) << c.name;
}

TEST_F(ConditionKinds, SystemFlagsStatesAndLists) {
  int32_t lives = 999999;
  // The lambda captures lives by reference, so the later assignment of 3 is seen without
  // installing the hook again.
  fx.env.systemStatus = [&](int s, int32_t& v) {
    v = s == kSysLives ? lives : 0;
    return true;
  };
  EXPECT_TRUE(TestCondition(Status(5, kSysLives, 0, 100), *e)) << "unlimited reads 100";
  // A reading of 100 would satisfy "less than 1000", so false shows that the unlimited count is no
  // longer turned into 100. A finite count of 3 still compares normally below, with the entry left
  // on.
  fx.Switch(72, true);
  EXPECT_FALSE(TestCondition(Status(5, kSysLives, 5, 1000), *e)) << "with entry 72 the condition is false";
  lives = 3;
  EXPECT_TRUE(TestCondition(Status(5, kSysLives, 0, 3), *e));

  e->m_bFlying = 1;
  e->m_nSize = 3;
  EXPECT_TRUE(TestCondition(Kind(5, 0, 3, 0, 1), *e));
  EXPECT_TRUE(TestCondition(Kind(5, 0, 5, 0, 3), *e));
  EXPECT_FALSE(TestCondition(Kind(5, 0, 0, 0, 0), *e)) << "flag 0 is always false";
  EXPECT_TRUE(TestCondition(Kind(5, 5, 0, 0, 0), *e)) << "no horizontal auto-scroll";

  EXPECT_TRUE(TestCondition(Kind(6, 0, 1, 0), *e)) << "faces right";
  EXPECT_TRUE(TestCondition(Kind(6, 0, 0, 1), *e)) << "not facing left";
  EXPECT_FALSE(TestCondition(Kind(6, 0, 2, 0), *e)) << "flying: not on a block";
  EXPECT_TRUE(TestCondition(Kind(6, 1, 4, 0), *e)) << "target 1 exists";
  EXPECT_FALSE(TestCondition(Kind(6, 2, 4, 0), *e)) << "empty slot does not exist";
  EXPECT_TRUE(TestCondition(Kind(6, 2, 4, 1), *e)) << "... so 'not existing' holds";
  EXPECT_FALSE(TestCondition(Kind(6, 2, 0, 1), *e)) << "other states of an empty slot are false";

  // Common variable 0 holds 0, so the first condition is true and the second false. Mode 0 needs
  // all of them and mode 1 needs one. An empty list is therefore true in mode 0 and false in mode
  // 1, and an unknown mode is false.
  const std::vector<cCond> mixed = {CommonVarCond(0, 0, 0), CommonVarCond(0, 0, 1)};
  EXPECT_FALSE(TestConditions(mixed, 0, *e));
  EXPECT_TRUE(TestConditions(mixed, 1, *e));
  EXPECT_TRUE(TestConditions({}, 0, *e));
  EXPECT_FALSE(TestConditions({}, 1, *e));
  EXPECT_FALSE(TestConditions(mixed, 2, *e));
}

TEST_F(ConditionKinds, CoordinatesAndDistances) {
  // Hero at column 2, enemy at column 8, same row: 192 dots apart.
  int32_t x = 0;
  // With the fourth argument 0 the coordinate is relative to the current object: (2 - 8) × 32 =
  // -192. With 1 it is absolute, and column 8 gives its cell's middle, 8 × 32 + 16 = 272.
  ASSERT_TRUE(ReadStatus(hero, 6, 0, 0, 0, e, x));
  EXPECT_EQ(x, -192);
  ASSERT_TRUE(ReadStatus(e, 6, 0, 1, 0, e, x));
  EXPECT_EQ(x, 8 * 32 + 16);
  EXPECT_FALSE(ToCoordX(*e, 0, nullptr, x)) << "relative needs a current object";

  struct Case {
    const char* name;
    cCond cond;
    bool want;
  };
  // The distance of 192 dots equals 12 hbl, so the limit itself counts as inside. 10 hbl is 160
  // dots, and 11 hbl plus 15 dots is 191, one short.
  const Case cases[] = {
      {"side 12 hbl reaches", Distance(0, 0, 12), true},
      {"side 10 hbl does not", Distance(0, 0, 10), false},
      {"outside 10", Distance(0, 1, 10), true},
      {"front: hero is behind", Distance(1, 0, 12), false},
      {"back: hero is behind", Distance(2, 0, 12), true},
      {"vertical band: same row", Distance(3, 0, 0), true},
      {"circle 12 hbl", Distance(6, 0, 12), true},
      {"circle 11 hbl + 15 dots", Distance(6, 0, 11, 15), false},
      {"bad comparison", Distance(0, 4, 12), false},
  };
  for (const Case& c : cases) EXPECT_EQ(TestCondition(c.cond, *e), c.want) << c.name;
  e->m_nDir = 0;  // facing left: the hero is in front now
  EXPECT_TRUE(TestCondition(Distance(1, 0, 12), *e));
}

// --- key sequences ----------------------------------------------------------------------

struct Frame {
  // Raw pad bits held for count frames. In dir, 1 is left, 2 right and 8 down, so 10 is down and
  // right together; bit 0 of buttons is button 1.
  uint16_t dir;
  uint16_t buttons;
  int count;
};

// Records one history entry per frame, so the state must be set before each update. The returned
// pad ends on the last frame given, which is the moment the sequence is tested at.
cPad Feed(std::initializer_list<Frame> frames) {
  cPad pad;
  for (const Frame& f : frames)
    for (int i = 0; i < f.count; ++i) {
      pad.m_wDir = f.dir;
      pad.m_wButton = f.buttons;
      PadHistoryUpdate(pad);
    }
  return pad;
}

// Each pattern number is an index into m_vKey, where 1 asks for pressed and 2 for released.
// Combination 0 needs all patterns, 1 needs one or more and 2 exactly one.
cKeyCond Press(std::initializer_list<int> patterns, int combination = 0) {
  cKeyCond k;
  k.m_bAnyLength = 1;
  k.m_nCombination = static_cast<int8_t>(combination);
  for (int p : patterns) k.m_vKey[static_cast<size_t>(p)] = 1;
  return k;
}

// These are pattern numbers, not the direction bits used in Frame. The two look alike for left and
// right but differ elsewhere: 8 is down-right here and plain down as a bit.
constexpr int kDown = 4, kDownRight = 8, kRight = 2, kLeft = 1, kButton1 = 11;

TEST(KeySequences, GapTable) {
  const cKeyCond down = Press({kDown}), downRight = Press({kDownRight}), rightB1 = Press({kRight, kButton1});
  // The list holds pointers, so the conditions must outlive it.
  const std::vector<const cKeyCond*> seq = {&down, &downRight, &rightB1};
  struct Case {
    const char* name;
    cPad pad;
    int gap;
    bool want;
  };
  // The gap is the largest number of idle frames allowed between two runs: one idle frame passes
  // with gap 3 but not with gap 0, and five exceed it. The last run must satisfy the whole last
  // step, so right without button 1 fails.
  const Case cases[] = {
      {"runs follow one another", Feed({{0, 0, 5}, {8, 0, 3}, {10, 0, 2}, {2, 1, 1}}), 0, true},
      {"one frame between, gap 0", Feed({{8, 0, 3}, {0, 0, 1}, {10, 0, 2}, {2, 1, 1}}), 0, false},
      {"one frame between, gap 3", Feed({{8, 0, 3}, {0, 0, 1}, {10, 0, 2}, {2, 1, 1}}), 3, true},
      {"five frames between, gap 3", Feed({{8, 0, 3}, {0, 0, 5}, {10, 0, 2}, {2, 1, 1}}), 3, false},
      {"last step missing", Feed({{8, 0, 3}, {10, 0, 2}, {2, 0, 1}}), 0, false},
      {"order wrong", Feed({{10, 0, 2}, {8, 0, 3}, {2, 1, 1}}), 0, false},
      {"nothing pressed", Feed({{0, 0, 40}}), 3, false},
      {"empty history", cPad{}, 3, false},
  };
  for (const Case& c : cases) EXPECT_EQ(MatchKeySequence(c.pad, seq, c.gap, false, false), c.want) << c.name;
}

TEST(KeySequences, LengthsCombinationsAndMirroring) {
  // The run length must lie within 3 to 5 frames: 2 is too short, 4 fits and 6 is too long.
  cKeyCond held = Press({kRight});
  held.m_bAnyLength = 0;
  held.m_nShortest = 3;
  held.m_nLongest = 5;
  const std::vector<const cKeyCond*> one = {&held};
  EXPECT_FALSE(MatchKeySequence(Feed({{2, 0, 2}}), one, 0, false, false));
  EXPECT_TRUE(MatchKeySequence(Feed({{2, 0, 4}}), one, 0, false, false));
  EXPECT_FALSE(MatchKeySequence(Feed({{2, 0, 6}}), one, 0, false, false));

  cKeyCond released;
  released.m_vKey[kButton1] = 2;
  EXPECT_TRUE(MatchKeySequence(Feed({{0, 1, 3}, {0, 0, 1}}), {&released}, 0, false, false));
  EXPECT_FALSE(MatchKeySequence(Feed({{0, 1, 3}}), {&released}, 0, false, false));

  const cKeyCond any = Press({kLeft, kRight}, 1), onlyOne = Press({kRight, kButton1}, 2);
  EXPECT_TRUE(MatchKeySequence(Feed({{2, 0, 1}}), {&any}, 0, false, false));
  EXPECT_TRUE(MatchKeySequence(Feed({{2, 0, 1}}), {&onlyOne}, 0, false, false));
  EXPECT_FALSE(MatchKeySequence(Feed({{2, 1, 1}}), {&onlyOne}, 0, false, false));

  // A relative condition is written for a character facing right. The fourth argument says the
  // character faces left, which lets a held left key satisfy "right".
  cKeyCond relRight = Press({kRight});
  relRight.m_bRelative = 1;
  const cPad left = Feed({{1, 0, 2}});
  EXPECT_FALSE(MatchKeySequence(left, {&relRight}, 0, false, false));
  EXPECT_TRUE(MatchKeySequence(left, {&relRight}, 0, true, false)) << "facing left mirrors it";
}

// Each mode gets a new fixture, because the memory of the last result lives in the flow state. The
// pad is shared by pointer, so every PadHistoryUpdate is visible to the next TestKeyCondition.
TEST(KeySequences, EdgeAndHoldModes) {
  for (int hold = 0; hold <= 1; ++hold) {
    ScriptFixture fx;
    cFlow f = MakeFlow(11, {Cmd(1)});
    f.m_bKeyHold = static_cast<int8_t>(hold);
    f.m_vKeyCond = {Press({kDown}), Press({kRight})};
    fx.AddEnemy(8, 12, {f});
    fx.Start(1);
    cChara& e = fx.Enemy();
    cPad pad = Feed({{8, 0, 2}, {2, 0, 1}});
    fx.env.pPad = &pad;
    cFlowState& st = fx.Flow(e, 0);
    EXPECT_TRUE(TestKeyCondition(e, st)) << hold;
    pad.m_wDir = 2;
    PadHistoryUpdate(pad);  // right still held
    EXPECT_EQ(TestKeyCondition(e, st), hold == 1) << "a held key starts again only in hold mode";
    // The failing test in this neutral frame is what arms edge mode again; no other call between
    // here and the second input looks at the flow state.
    pad.m_wDir = 0;
    PadHistoryUpdate(pad);
    EXPECT_FALSE(TestKeyCondition(e, st));
    pad.m_wDir = 8;
    PadHistoryUpdate(pad);
    pad.m_wDir = 2;
    PadHistoryUpdate(pad);
    EXPECT_TRUE(TestKeyCondition(e, st)) << "after failing once the edge mode starts again";
  }
}

// Right and button 1 are held when the histories are cleared, yet neither the sequence nor the
// current direction may see them. Input counts again only from the next recorded frame.
TEST(KeySequences, HistoriesClearedAtAttemptStart) {
  cPad pad = Feed({{8, 0, 2}, {2, 1, 1}});
  ClearKeyHistories(pad);
  const cKeyCond right = Press({kRight});
  EXPECT_FALSE(MatchKeySequence(pad, {&right}, 0, false, false));
  EXPECT_EQ(InputDirectionNow(&pad), 0);
  pad.m_wDir = 2;
  PadHistoryUpdate(pad);
  EXPECT_EQ(InputDirectionNow(&pad), 2);
}

}  // namespace
}  // namespace zentrel
