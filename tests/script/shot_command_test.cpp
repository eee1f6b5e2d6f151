// The shot command: formations and clone groups, what a bullet is made with (hit box,
// range, lifetime), how often the command fires, the movement types in flight and the
// arrangements of the shot record.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "data/database.h"
#include "objects/shot.h"
#include "script/command_fixture.h"
#include "script/shot_commands.h"

namespace zentrel {
namespace {

// The flight angle of a bullet (0 left, 90 up, 180 right, 270 down), whole degrees.
int AngleOf(const cShot& s) {
  double a = std::atan2(-s.m_dVY, -s.m_dVX) * 180.0 / std::numbers::pi;
  if (a < 0) a += 360;
  return static_cast<int>(std::lround(a)) % 360;
}

std::vector<int> Angles(const cObjectWorld& w) {
  std::vector<int> out;
  for (const auto& s : w.Shots()) out.push_back(AngleOf(*s));
  return out;
}

cEdShot Straight(int speed) {
  cEdShot d;
  d.m_nCount = 1;
  d.m_nSpeed = static_cast<int16_t>(speed);
  d.m_nSide = 2;
  return d;
}

cCmd ShotCommand(const cEdShot& d, int tenths = 1) {
  cCmd c = Cmd(11).Time(tenths);
  c.m_spShot = std::make_shared<cEdShot>(d);
  return c;
}

// Steps a bullet as the stage play does until it ends: the step in which it ended.
int Lifetime(cObjectWorld& w, cShot& s, int limit = 10000) {
  for (int n = 1; n <= limit; ++n) {
    if (StepShot(w, s)) return n;
    MoveShot(w, s);
  }
  return -1;
}

TEST(ShotFormation, FanAndBurstAnglesAroundTheDirection) {
  struct Case {
    int formation, count, value;
    bool faceRight;
    std::vector<int> angles;
  } cases[] = {
      {2, 3, 30, true, {150, 180, 210}},   // "拡散" 3 × 30° firing right
      {2, 3, 30, false, {330, 0, 30}},     // the same firing left
      {4, 4, 0, false, {0, 90, 180, 270}}, // "爆発" of four from the base (left)
      {0, 3, 1, true, {180, 180, 180}},    // a line all flies the same way
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "formation " << k.formation);
    CommandRig r(1, 40, 15);
    cChara& e = r.Add(10, 5, true, k.faceRight);
    cEdShot d = Straight(20);
    d.m_nFormation = static_cast<int8_t>(k.formation);
    d.m_nCount = static_cast<int8_t>(k.count);
    d.m_nFormationValue[0] = static_cast<int16_t>(k.value);
    FireShots(e, nullptr, d);
    EXPECT_EQ(Angles(r.World()), k.angles);
  }
}

TEST(ShotFormation, ALineStandsAcrossTheFlightOutsideTheShooter) {
  CommandRig r(1, 40, 15);
  cChara& e = r.Add(10, 5, true, true);
  cEdShot d = Straight(20);
  d.m_nCount = 3;
  d.m_nFormationValue[0] = 1;  // one hbl between bullets
  FireShots(e, nullptr, d);
  ASSERT_EQ(r.World().Shots().size(), 3u);
  for (const auto& s : r.World().Shots()) EXPECT_NEAR(s->m_dX, e.m_dX + 32, 1e-9) << "just right of the shooter";
  EXPECT_NEAR(r.World().Shots()[1]->m_dY, e.m_dY + 8, 1e-9);  // the middle one on the middle line
  EXPECT_NEAR(r.World().Shots()[2]->m_dY - r.World().Shots()[1]->m_dY, 32, 1e-9);
}

TEST(ShotFormation, SurroundClosesOnTheReferenceAndAnEmptySlotFiresNothing) {
  CommandRig r(1, 40, 15);
  cChara& e = r.Add(10, 5, true, true);
  cEdShot d = Straight(20);
  d.m_nFormation = 5;
  d.m_nCount = 4;
  d.m_nFormationValue[0] = 6;
  d.m_nReference = 0;  // the aim slot's target: empty
  e.m_nTarget[0] = 0;  // (every character starts aiming at the hero)
  FireShots(e, nullptr, d);
  EXPECT_TRUE(r.World().Shots().empty());
  d.m_bAim = 1;  // aiming without a target fires nothing either
  FireShots(e, nullptr, d);
  EXPECT_TRUE(r.World().Shots().empty());
  d.m_bAim = 0;
  d.m_nReference = 2;  // around the shooter itself
  FireShots(e, nullptr, d);
  ASSERT_EQ(r.World().Shots().size(), 4u);
  const double cx = e.m_dX + 16, cy = e.m_dY + 16;
  for (const auto& s : r.World().Shots()) {
    const double dx = s->m_dX + 8 - cx, dy = s->m_dY + 8 - cy;
    EXPECT_NEAR(std::hypot(dx, dy), 96, 1);
    EXPECT_LT(dx * s->m_dVX + dy * s->m_dVY, 0) << "flies towards the centre";
  }
}

TEST(ShotClones, EachGroupAddsItsIncreases) {
  CommandRig r(2, 40, 15);
  cChara& e = r.Add(10, 5, true, false);
  cEdShot d = Straight(20);
  d.m_nClones = 1;
  d.m_nSpeedAdd = 10;
  d.m_nAngleAdd = 90;
  d.m_nOffsetYAdd = 5;
  FireShots(e, nullptr, d);
  ASSERT_EQ(r.World().Shots().size(), 2u);
  const cShot& a = *r.World().Shots()[0];
  const cShot& b = *r.World().Shots()[1];
  EXPECT_EQ(a.m_nClone, 0);
  EXPECT_EQ(b.m_nClone, 1);
  // Dots per frame: 2, then one more; at L = 2 half of it per step.
  EXPECT_DOUBLE_EQ(std::hypot(a.m_dVX, a.m_dVY) * 2, 2.0);
  EXPECT_DOUBLE_EQ(std::hypot(b.m_dVX, b.m_dVY) * 2, 3.0);
  EXPECT_EQ(AngleOf(a), 0);
  EXPECT_EQ(AngleOf(b), 90);
}

TEST(ShotClones, TheSpreadDrawsOneRandomValuePerGroup) {
  CommandRig r(1, 40, 15);
  cChara& e = r.Add(10, 5, true, false);
  cEdShot d = Straight(20);
  d.m_nClones = 2;
  d.m_nSpread = 10;
  const uint32_t before = r.env.random.State();
  FireShots(e, nullptr, d);
  RandomGenerator g;
  g.Seed(before);
  std::vector<int> want;
  for (int i = 0; i < 3; ++i) want.push_back((360 + g.Next(-10, 10)) % 360);
  EXPECT_EQ(Angles(r.World()), want);
  EXPECT_EQ(r.env.random.State(), g.State());
}

TEST(Bullet, HitBoxCentredInTheCellFromTheStageSettings) {
  CommandRig r(1, 40, 15);
  r.builder.Edit([](cStage& s) {
    s.m_nHeroShotW = 10;
    s.m_nHeroShotH = 6;
    s.m_nCpuShotW = 7;
    s.m_nCpuShotH = 16;
  });
  cChara& e = r.Add(10, 5, true, false);
  FireShots(r.Hero(), nullptr, Straight(20));
  FireShots(e, nullptr, Straight(20));
  ASSERT_EQ(r.World().Shots().size(), 2u);
  const cShot& h = *r.World().Shots()[0];
  const cShot& c = *r.World().Shots()[1];
  EXPECT_EQ((std::vector<int>{h.m_nHitX, h.m_nHitY, h.m_nHitW, h.m_nHitH}), (std::vector<int>{3, 5, 10, 6}));
  EXPECT_EQ((std::vector<int>{c.m_nHitX, c.m_nHitY, c.m_nHitW, c.m_nHitH}), (std::vector<int>{5, 0, 7, 16}));
}

TEST(Bullet, RangeAndLifetimeInSteps) {
  struct Case {
    int level, speed, range, life;
    int steps;
  } cases[] = {
      {1, 20, 4, 0, 24},  // (64 - 16) / 2 dots a step
      {2, 20, 4, 0, 48},  // the same 24 frames at two steps a frame
      {2, 200, 1, 0, 2},  // shorter than a frame of flight: exactly L steps
      {2, 20, 0, 3, 37},  // 0.3 s at two steps a frame: 36 steps, then it ends
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "level " << k.level << " range " << k.range << " life " << k.life);
    CommandRig r(k.level, 200, 15);
    cChara& e = r.Add(10, 5, true, true);
    cEdShot d = Straight(k.speed);
    d.m_bRange = k.range > 0;
    d.m_nRange = static_cast<int16_t>(k.range);
    d.m_bLife = k.life > 0;
    d.m_nLife = static_cast<int16_t>(k.life);
    FireShots(e, nullptr, d);
    ASSERT_EQ(r.World().Shots().size(), 1u);
    EXPECT_EQ(Lifetime(r.World(), *r.World().Shots()[0]), k.steps);
  }
}

TEST(ShotCommand, AUseTimeOfThreeTenthsFiresThreeTimesSixStepsPerFrameApart) {
  CommandRig r(2, 40, 15);
  cChara& e = r.Add(10, 5, true, true);
  cCmd c = ShotCommand(Straight(20), 3);
  cCmdState st = r.State(e, c);
  std::vector<int> firedAt;
  for (int step = 0; step < st.m_nTotal; ++step) {
    const size_t before = r.World().Shots().size();
    r.Exec(e, st);
    if (r.World().Shots().size() > before) firedAt.push_back(step);
  }
  EXPECT_EQ(firedAt, (std::vector<int>{0, 12, 24}));
}

TEST(BulletFlight, HomingTurnsTowardsTheHeroAndAimingTurnsOnce) {
  for (int type : {1, 4}) {
    SCOPED_TRACE(type);
    CommandRig r(1, 40, 15);
    cChara& e = r.Add(10, 5, true, true);  // the hero stands left of and below it
    cEdShot d = Straight(20);
    d.m_nMoveType = static_cast<int8_t>(type);
    d.m_nMoveValue[1] = 999;
    FireShots(e, nullptr, d);
    cShot& s = *r.World().Shots()[0];
    EXPECT_GT(s.m_dVX, 0);
    StepShot(r.World(), s);
    EXPECT_LT(s.m_dVX, 0) << "turned towards the hero";
    EXPECT_GT(s.m_dVY, 0);
    EXPECT_NEAR(std::hypot(s.m_dVX, s.m_dVY), 2.0, 1e-9);
  }
}

TEST(BulletFlight, AWaveSwingsSidewaysWithoutTurningBack) {
  CommandRig r(1, 200, 15);
  cChara& e = r.Add(10, 5, true, true);
  cEdShot d = Straight(20);
  d.m_nMoveType = 8;
  d.m_nMoveValue[0] = 4;
  d.m_nMoveValue[1] = 4;
  FireShots(e, nullptr, d);
  cShot& s = *r.World().Shots()[0];
  double minY = s.m_dY, maxY = s.m_dY, lastX = s.m_dX;
  for (int i = 0; i < 200; ++i) {
    StepShot(r.World(), s);
    MoveShot(r.World(), s);
    EXPECT_GT(s.m_dX, lastX);
    lastX = s.m_dX;
    minY = std::min(minY, s.m_dY);
    maxY = std::max(maxY, s.m_dY);
  }
  EXPECT_GT(maxY - minY, 32) << "it swings by the wave's size";
}

TEST(BulletFlight, AFallingBulletFallsAfterItsFlight) {
  CommandRig r(1, 200, 15);
  cChara& e = r.Add(10, 5, true, true);
  cEdShot d = Straight(20);
  d.m_nMoveType = 9;
  d.m_nMoveValue[0] = 2;  // 32 dots: 16 steps at 2 dots a step
  FireShots(e, nullptr, d);
  cShot& s = *r.World().Shots()[0];
  const double y0 = s.m_dY;
  for (int i = 0; i < 16; ++i) {
    StepShot(r.World(), s);
    MoveShot(r.World(), s);
  }
  EXPECT_DOUBLE_EQ(s.m_dY, y0);
  for (int i = 0; i < 10; ++i) {
    StepShot(r.World(), s);
    MoveShot(r.World(), s);
  }
  EXPECT_GT(s.m_dY, y0 + 10);
}

TEST(ShotArrangement, ChangesTheShotRecordWithinTheParametersRanges) {
  CommandRig r(1, 40, 15);
  cChara& e = r.Add(10, 5, true, true);
  e.m_nVar[0] = 500;
  cEdShot d = Straight(20);
  d.m_nPower = 3;
  d.m_nMoveType = 8;   // wave: its first value runs 0-100
  d.m_nFormation = 4;  // burst: no formation values
  cCmd c = ShotCommand(d);
  // {type, parameter, operator, source (2: character variable), number}
  ApplyArrangements(c, e, {{11, 28, 1, 2, 0}, {11, 16, 0, 2, 0}, {11, 2, 0, 2, 0}, {11, 29, 0, 2, 0}});
  EXPECT_EQ(c.m_spShot->m_nPower, 503);
  EXPECT_EQ(c.m_spShot->m_nMoveValue[0], 100);
  EXPECT_EQ(c.m_spShot->m_nFormationValue[0], 0) << "a formation without values is left alone";
  EXPECT_EQ(c.m_spShot->m_nImpact, 20);
  // The sword's side.
  cCmd sword = Cmd(12);
  sword.m_spShot = std::make_shared<cEdShot>();
  e.m_nVar[1] = 9;
  ApplyArrangements(sword, e, {{12, 0, 0, 2, 1}});
  EXPECT_EQ(sword.m_spShot->m_nSide, 7);
}

TEST(CloneValue, ACharactersCloneValueScalesItsMovementDistance) {
  CommandRig r(1, 40, 15);
  cChara& e = r.Add(10, 5, true, true);
  cEdMove m;
  m.m_nDist = 2;
  m.m_nDistAdd = 3;
  EXPECT_DOUBLE_EQ(MoveDistance(e, m), 32);
  e.m_nClone = 2;
  EXPECT_DOUBLE_EQ(MoveDistance(e, m), (2 + 2 * 3) * 16);
}


// A sword-type database: type 0 without frames; type 1 with a frame in front (0.2 s,
// 24 × 8, offset (4, -2) mirrored along X) and one behind (0.1 s, 16 × 16).
cDatabase SwordDb() {
  cDatabase db;
  db.m_lstSwordType.resize(2);
  cDbSwordFrame front, behind;
  front.m_nPlacement = 0;
  front.m_nDx = 4;
  front.m_nDy = -2;
  front.m_nMirrorX = 1;
  front.m_nWidth = 24;
  front.m_nHeight = 8;
  front.m_nDuration = 2;
  behind.m_nPlacement = 1;
  behind.m_nWidth = behind.m_nHeight = 16;
  behind.m_nDuration = 1;
  db.m_lstSwordType[1].m_lstFrame = {front, behind};
  return db;
}

TEST(Sword, FollowsItsOwnerThroughItsFramesThenEnds) {
  CommandRig r(2, 40, 15);
  const cDatabase db = SwordDb();
  r.env.pDb = &db;
  cChara& e = r.Add(10, 5, true, true);
  cEdShot d;
  d.m_nSwordType = 1;
  d.m_nSwordSize = 2;
  cShot* s = MakeSword(e, d);
  ASSERT_NE(s, nullptr);
  // Doubled box and offset, in front of an owner facing right, the X offset mirrored.
  EXPECT_EQ(s->m_nW, 48);
  EXPECT_EQ(s->m_nH, 16);
  EXPECT_EQ(s->m_dX, e.m_dX + 32 - 8);
  EXPECT_EQ(s->m_dY, e.m_dY + 16 - 8 - 4);
  // The owner moves: the sword goes with it.
  e.m_dX += 10;
  EXPECT_FALSE(StepSword(r.World(), *s));
  EXPECT_EQ(s->m_dX, e.m_dX + 32 - 8);
  int steps = 1;
  while (s->m_nFrame == 0 && steps < 1000) {
    EXPECT_FALSE(StepSword(r.World(), *s));
    ++steps;
  }
  EXPECT_EQ(steps, 2 * 6 * 2 + 1);  // the count has to exceed 0.2 s at L = 2
  // The second frame lies behind the owner and faces the other way.
  EXPECT_FALSE(StepSword(r.World(), *s));
  EXPECT_EQ(s->m_nW, 32);
  EXPECT_EQ(s->m_nDir, 0);
  EXPECT_EQ(s->m_dX, e.m_dX - 32);
  int rest = 1;
  while (!StepSword(r.World(), *s) && rest < 1000) ++rest;
  EXPECT_EQ(rest + 1, 1 * 6 * 2 + 1);
}

TEST(Sword, NeedsFramesAndEndsWithItsOwner) {
  CommandRig r(1, 40, 15);
  const cDatabase db = SwordDb();
  r.env.pDb = &db;
  cChara& e = r.Add(10, 5, true, true);
  cEdShot d;
  d.m_nSwordType = 0;  // no frames: no sword
  EXPECT_EQ(MakeSword(e, d), nullptr);
  d.m_nSwordType = 1;
  cShot* s = MakeSword(e, d);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->m_nSize, 1);  // a size of 0 is taken as 1
  e.m_bDying = 1;
  EXPECT_TRUE(StepSword(r.World(), *s));
}

TEST(Sword, TheCommandLastsAsLongAsItsSwing) {
  const cDatabase db = SwordDb();
  struct Case {
    int type, wantType, wantTime;
  } cases[] = {{1, 1, 3}, {9, 0, 0}, {-1, 0, 0}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.type);
    cCmd c = Cmd(12).Time(50);
    c.m_spShot = std::make_shared<cEdShot>();
    c.m_spShot->m_nSwordType = static_cast<int16_t>(k.type);
    CheckCommandReferences(c, db);
    EXPECT_EQ(c.m_spShot->m_nSwordType, k.wantType);
    EXPECT_EQ(c.m_nTime, k.wantTime);
  }
}

}  // namespace
}  // namespace zentrel
