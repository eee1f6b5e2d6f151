// Prepared and running character and screen effects: how long passes last, which values
// they show, how run modes and repeat chain passes, and the shake's path.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "data/database.h"

namespace zentrel {
namespace {

cDbCharaEffect CharaEntry(int kind, int t, int v1 = 0, int v2 = 0, int v3 = 0, int v4 = 0) {
  cDbCharaEffect e;
  e.m_nKind = kind;
  e.m_nValue[0] = t;
  e.m_nValue[1] = v1;
  e.m_nValue[2] = v2;
  e.m_nValue[3] = v3;
  e.m_nValue[4] = v4;
  return e;
}

// Entry 0 is always "none"; the entry under test is number 1.
std::vector<PreparedPair> Table(const cDbEffectKind& e, bool screen = false) {
  const cDbEffectKind none;
  std::vector<PreparedPair> t;
  for (const cDbEffectKind* k : {&none, &e})
    t.push_back(screen ? PreparedPair{PrepareScreenEffect(*k, false), PrepareScreenEffect(*k, true)}
                       : PreparedPair{PrepareCharaEffect(*k, false), PrepareCharaEffect(*k, true)});
  return t;
}

// The whole value shown in each drawn frame until the effect finishes (at most `limit`).
std::vector<int> Shown(const std::vector<PreparedPair>& table, int mode, bool repeat, int limit = 1000) {
  RunningEffect r;
  StartEffect(r, table, 1, mode, repeat);
  std::vector<int> shown;
  while (r.Running() && static_cast<int>(shown.size()) < limit) {
    shown.push_back(r.IntValue());
    StepEffect(r, table);
  }
  return shown;
}

TEST(EffectTiming, BlurPassesByRunMode) {
  const auto table = Table(CharaEntry(kCeBlur, 10, 1, 4));
  struct Case {
    int mode;
    size_t frames;
    int first, peak, last;
  } cases[] = {
      {kRunNormal, 60, 1, 4, 4},     // rises from 1 to 4 over 60 frames
      {kRunReversed, 60, 4, 4, 1},   // from 4 down to 1
      {kRunRoundTrip, 120, 1, 4, 1}, // up and back down
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    const std::vector<int> v = Shown(table, c.mode, false);
    ASSERT_EQ(v.size(), c.frames);
    EXPECT_EQ(v.front(), c.first);
    EXPECT_EQ(*std::max_element(v.begin(), v.end()), c.peak);
    EXPECT_EQ(v.back(), c.last);
    // Every radius from 1 to 4 is shown, rising (or falling) one step at a time.
    for (size_t i = 1; i < v.size(); ++i) EXPECT_LE(std::abs(v[i] - v[i - 1]), 1);
  }
  // The round trip turns at frame 60 and shows the radius of 4 there.
  const std::vector<int> trip = Shown(table, kRunRoundTrip, false);
  EXPECT_EQ(trip[59], 4);
  EXPECT_EQ(trip[60], 4);
}

TEST(EffectTiming, TimedEffectsLastExactlyTheirTime) {
  struct Case {
    cDbCharaEffect entry;
    size_t frames;
  } cases[] = {
      {CharaEntry(kCeMosaic, 7, 3, 3), 42},  // equal start and end: timed
      {CharaEntry(kCeBlink, 10, 2), 60},     // a kind without start and end
      {CharaEntry(kCeHalf, 1, 9999), 6},
      {CharaEntry(kCeBurst, 0, 0, 32), 6},   // a time of 0 counts as 1
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry.m_nKind);
    EXPECT_EQ(Shown(Table(c.entry), kRunNormal, false).size(), c.frames);
  }
}

TEST(EffectTiming, RepeatLoopsAndRoundTripSwings) {
  const auto table = Table(CharaEntry(kCeRotateB, 1, 0, 60));  // 6 frames a pass
  const std::vector<int> loop = Shown(table, kRunNormal, true, 18);
  EXPECT_EQ(loop, (std::vector<int>{0, 10, 20, 30, 40, 50, 0, 10, 20, 30, 40, 50, 0, 10, 20, 30, 40, 50}));
  const std::vector<int> swing = Shown(table, kRunRoundTrip, true, 18);
  EXPECT_EQ(swing, (std::vector<int>{0, 10, 20, 30, 40, 50, 60, 50, 40, 30, 20, 10, 0, 10, 20, 30, 40, 50}));
  const std::vector<int> back = Shown(table, kRunReversed, true, 7);
  EXPECT_EQ(back, (std::vector<int>{60, 50, 40, 30, 20, 10, 60}));
}

TEST(EffectTiming, NoneAndUnknownKindsEndAtOnce) {
  const auto table = Table(CharaEntry(kCeNone, 10));
  RunningEffect r;
  StartEffect(r, table, 1, kRunNormal, true);
  EXPECT_FALSE(r.Running());
  StartEffect(r, Table(CharaEntry(kCeBlur, 10, 1, 4)), 0, kRunNormal, true);
  EXPECT_FALSE(r.Running());
  EXPECT_TRUE(StepEffect(r, table));
}

TEST(EffectTiming, ShakeRunsBetweenItsWidthsAndTurns) {
  cDbScrEffect e;
  e.m_nKind = kSeShakeX;
  e.m_nValue[0] = 10;
  e.m_nValue[1] = 4;  // width
  e.m_nValue[2] = 4;  // times
  const auto table = Table(e, true);
  RunningEffect r;
  StartEffect(r, table, 1, kRunNormal, false);
  std::vector<int> offsets;
  int turns = 0;
  while (r.Running()) {
    offsets.push_back(ShakeOffset(r));
    const int dir = r.shakeDir;
    StepEffect(r, table);
    if (r.Running() && r.shakeDir != dir) ++turns;
  }
  ASSERT_EQ(offsets.size(), 60u);
  EXPECT_EQ(*std::max_element(offsets.begin(), offsets.end()), 4);
  EXPECT_EQ(*std::min_element(offsets.begin(), offsets.end()), -4);
  // Four swings of 16 dots in 60 frames: the offset turns 8 times (the last turn may fall
  // on the final frame).
  EXPECT_GE(turns, 7);
  EXPECT_LE(turns, 8);
}

TEST(EffectTiming, ReversedMoveExchangesItsPoints) {
  cDbScrEffect e;
  e.m_nKind = kSeMove;
  e.m_nValue[0] = 10;
  e.m_nValue[1] = 1;
  e.m_nValue[2] = 2;
  e.m_nValue[3] = 3;
  e.m_nValue[4] = 4;
  const PreparedEffect p = PrepareScreenEffect(e, true);
  EXPECT_TRUE(p.timed);
  EXPECT_EQ(p.values[1], 3);
  EXPECT_EQ(p.values[2], 4);
  EXPECT_EQ(p.values[3], 1);
  EXPECT_EQ(p.values[4], 2);
}

TEST(EffectTiming, DatabaseTablesHoldTwoPreparedCopiesPerEntry) {
  cDatabase db;
  db.m_lstCharaEffect.push_back(CharaEntry(kCeNone, 10));
  db.m_lstCharaEffect.push_back(CharaEntry(kCeCircle, 5, 32, 0, 2));
  db.m_lstScrEffect.resize(3);
  BuildDatabaseTables(db);
  ASSERT_EQ(db.m_lstCharaEffectPrep.size(), 2u);
  ASSERT_EQ(db.m_lstScrEffectPrep.size(), 3u);
  EXPECT_EQ(db.m_lstCharaEffectPrep[1][0].start, 32);
  EXPECT_EQ(db.m_lstCharaEffectPrep[1][1].start, 0);
  EXPECT_EQ(db.m_lstCharaEffectPrep[1][1].values[3], 2);  // the coarseness stays
}

}  // namespace
}  // namespace zentrel
