// Movement through the step loop: free fall, jumps, inertia, impacts, the per-step speed
// reset, and the same stage played at different hit-check levels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "objects/fixture.h"

namespace zentrel {
namespace {

using objtest::AddCpu;
using objtest::AddHero;
using objtest::ColX;
using objtest::Empty;
using objtest::Place;
using objtest::RowY;

TEST(FreeFall, PositionsAndSpeedsAfterNFrames) {
  struct Case {
    int level;
    int frames;
    double dy;      // dots fallen
    double speed;   // per step
    int falling;    // falling state reached (8 frames without ground)
  };
  // Gravity is added before each move: after n steps of g the object fell g n (n+1) / 2.
  // Level 1 reaches the limit of 6 dots per step after 15 frames; level 10 is 60 per frame.
  const Case cases[] = {
      {1, 5, 6.0, 2.0, 0},    {1, 8, 14.4, 3.2, 1},     {1, 10, 22.0, 4.0, 1},  {1, 20, 78.0, 6.0, 1},
      {10, 5, 5.1, 0.2, 0},   {10, 8, 12.96, 0.32, 1},  {10, 10, 20.2, 0.4, 1}, {10, 20, 80.4, 0.8, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "level " << c.level << " frames " << c.frames);
    ObjectHarness h(Empty(10, 40, c.level).Stage());
    cChara& hero = AddHero(h, ColX(3), RowY(1));
    h.Frames(c.frames);
    EXPECT_NEAR(hero.m_dY - RowY(1), c.dy, 1e-9);
    EXPECT_NEAR(hero.m_dSpeedY, c.speed, 1e-12);
    EXPECT_EQ(hero.m_bFalling, c.falling);
    EXPECT_EQ(hero.m_dX, ColX(3));
  }
}

TEST(FreeFall, ComputerCharacterFallsLikeTheHeroUnlessGravityIsSuspended) {
  ObjectHarness h(Empty(10, 40, 2).Stage());
  cChara& free = AddCpu(h, ColX(1), RowY(1));
  cChara& held = AddCpu(h, ColX(4), RowY(1));
  cChara& lifted = AddCpu(h, ColX(7), RowY(1));
  free.m_bIgnoreRangeX = free.m_bIgnoreRangeY = 1;
  held.m_bIgnoreRangeX = held.m_bIgnoreRangeY = 1;
  lifted.m_bIgnoreRangeX = lifted.m_bIgnoreRangeY = 1;
  held.m_bHeld = 1;
  lifted.m_dImpactY = -0.5;  // an upward impact suspends gravity while it lasts
  h.Step();
  EXPECT_DOUBLE_EQ(free.m_dSpeedY, 0.1);
  EXPECT_DOUBLE_EQ(held.m_dSpeedY, 0.0);
  EXPECT_DOUBLE_EQ(lifted.m_dSpeedY, -0.5);
}

// The stage scene's per-step reset clears the horizontal speed of everyone and the vertical
// speed only of flying characters: gravity and jumps accumulate in a walking character's
// vertical speed, so it keeps accelerating while it falls.
TEST(StepReset, WalkingKeepsAcceleratingFlyingMovesAtItsStepVelocity) {
  ObjectHarness h(Empty(10, 60, 1).Stage());
  cChara& walker = AddCpu(h, ColX(2), RowY(1));
  cCharaDef flyDef = h.Stage().m_vCharaPal[1];
  flyDef.m_nFlying = 1;  // flies through blocks
  cChara& flyer = h.World().AddCharacter(flyDef, ColX(6), RowY(10));
  for (cChara* c : {&walker, &flyer}) c->m_bIgnoreRangeX = c->m_bIgnoreRangeY = 1;
  // Stand-in for a movement command: adds its step velocity every step.
  h.World().m_Hooks.runFlows = [&](cChara& c, bool) {
    c.m_dSpeedX += 1.5;
    if (&c == &flyer) c.m_dSpeedY += 2.0;
    return false;
  };
  double lastDy = 0;
  for (int i = 1; i <= 10; ++i) {
    const double y0 = walker.m_dY;
    h.Step();
    const double dy = walker.m_dY - y0;
    EXPECT_NEAR(dy, 0.4 * i, 1e-9);  // accelerating
    EXPECT_GT(dy, lastDy);
    lastDy = dy;
    EXPECT_DOUBLE_EQ(walker.m_dSpeedX, 1.5);  // not 1.5 * i
    EXPECT_DOUBLE_EQ(flyer.m_dSpeedY, 2.0);
  }
  EXPECT_NEAR(walker.m_dX - ColX(2), 15.0, 1e-9);
  EXPECT_NEAR(flyer.m_dY - RowY(10), 20.0, 1e-9);
}

// Runs a 4-hbl (or n-hbl) jump of the hero from the floor; returns the peak height.
double JumpPeak(int level, int hbl, bool damping = false) {
  StageBuilder b = Empty(20, 15, level);
  b.Floor();
  cSystemData sys;
  sys.SetEntry(82, damping ? 1 : 0);
  ObjectHarness h(b.Stage(), &sys);
  cChara& hero = AddHero(h, ColX(5), RowY(13));
  h.Frames(3);  // settle on the floor
  const double y0 = hero.m_dY;
  const int jumpStep = h.StepCount() + 1;
  h.World().m_Hooks.runFlows = [&](cChara& c, bool) {
    if (h.StepCount() == jumpStep) c.StartJump(c.JumpVelocityHbl(hbl));
    return false;
  };
  double top = y0;
  for (int i = 0; i < 200 * level; ++i) {
    h.Step();
    top = std::min(top, hero.m_dY);
  }
  EXPECT_NEAR(hero.m_dY, y0, 1.0);  // back on the floor
  EXPECT_EQ(hero.m_bJumping, 0);
  return y0 - top;
}

TEST(Jump, FourHblPeaksAt64DotsAtLevel10But48AtLevel1WhereTheLimitCutsTheStart) {
  // Level 10: 0.7175 dots per step is far below the limit of 6; the rise is 64 dots (the
  // last step of the rise falls a fraction short).
  EXPECT_NEAR(JumpPeak(10, 4), 64.0, 0.05);
  // Level 1: -7.358 + 0.4 is clamped to -6, then 5.6, 5.2, ... 0.4: 48 dots.
  EXPECT_NEAR(JumpPeak(1, 4), 48.0, 1e-9);
}

TEST(Jump, HeroDampingScalesTheVelocity) {
  ObjectHarness h(Empty(10, 10, 10).Stage());
  cChara& hero = AddHero(h, ColX(1), RowY(1));
  cChara& cpu = AddCpu(h, ColX(3), RowY(1));
  const double plain = hero.JumpVelocityHbl(4);
  h.World().m_Sw.bJumpDamping = true;
  EXPECT_DOUBLE_EQ(hero.JumpVelocityHbl(4), plain * (0.99 - 0.025 * 0.4));
  EXPECT_DOUBLE_EQ(cpu.JumpVelocityHbl(4), plain);  // only the hero
  EXPECT_EQ(hero.JumpRiseTime(4), 4);
}

TEST(Inertia, BrakingSequenceMovesTheCharacterAndStops) {
  ObjectHarness h(Empty(20, 15, 1).Stage());
  cChara& c = AddCpu(h, ColX(2), RowY(3));
  c.m_bFlying = 1;  // no gravity, no blocks
  c.m_nBlockMode = 0;
  c.m_dBrake = 0.5;
  c.m_dInertiaX = 3.0;
  const double expected[] = {2.5, 2.0, 1.5, 1.0, 0.5, 0.0, 0.0};
  double x = c.m_dX;
  for (double e : expected) {
    c.BeginStep();
    c.MoveX();
    EXPECT_DOUBLE_EQ(c.m_dInertiaX, e);
    EXPECT_DOUBLE_EQ(c.m_dX - x, e);  // the braked inertia is this step's speed
    x = c.m_dX;
  }
  // Braking off for a step (an accelerating movement ran in it) keeps the inertia; the
  // next step brakes again.
  c.m_dInertiaX = -2.0;
  c.BeginStep();
  c.m_bBrakeX = 0;
  c.MoveX();
  EXPECT_DOUBLE_EQ(c.m_dInertiaX, -2.0);
  c.BeginStep();
  EXPECT_EQ(c.m_bBrakeX, 1);
  c.MoveX();
  EXPECT_DOUBLE_EQ(c.m_dInertiaX, -1.5);
  // The hero's extra brake of a running movement adds to it.
  c.m_dExtraBrakeX = 0.25;
  c.BeginStep();
  c.MoveX();
  EXPECT_DOUBLE_EQ(c.m_dInertiaX, -0.75);
}

TEST(Inertia, BrakeAmountComesFromEaseOfStoppingPerLevel) {
  for (int level : {1, 4, 10}) {
    ObjectHarness h(Empty(10, 10, level).Stage());
    cChara& c = AddCpu(h, ColX(1), RowY(1));  // ease of stopping 10
    EXPECT_DOUBLE_EQ(c.m_dBrake, 10 * 0.01 / (level * level));
  }
}

TEST(Impact, DecaysByOneOverLAndEndsTheKnockBack) {
  ObjectHarness h(Empty(20, 15, 2).Stage());
  cChara& c = AddCpu(h, ColX(2), RowY(3));
  c.m_dImpactX = 2.5;
  c.m_dImpactY = -0.75;
  c.m_bKnockBack = 1;
  const double xs[] = {2.0, 1.5, 1.0, 0.5, 0.0};
  const double ys[] = {-0.25, 0.0, 0.0, 0.0, 0.0};
  for (int i = 0; i < 5; ++i) {
    c.EndMoves();
    EXPECT_DOUBLE_EQ(c.m_dImpactX, xs[i]);
    EXPECT_DOUBLE_EQ(c.m_dImpactY, ys[i]);
    EXPECT_EQ(c.m_bKnockBack, i < 4 ? 1 : 0);
  }
}

TEST(Impact, OverridesTheHorizontalSpeedAndFoldsIntoTheVertical) {
  ObjectHarness h(Empty(20, 20, 1).Stage());
  cChara& c = AddHero(h, ColX(5), RowY(5));
  c.m_dInertiaX = 2.0;
  c.m_dImpactX = -3.0;
  c.BeginStep();
  c.MoveX();
  EXPECT_DOUBLE_EQ(c.m_dSpeedX, -3.0);  // the impact wins over inertia
  EXPECT_DOUBLE_EQ(c.m_dInertiaX, 2.0); // untouched while the impact lasts
  // Standing: the impact replaces the part folded in before.
  c.m_dSpeedY = 1.0;
  c.m_dImpactY = -4.0;
  c.MoveY();
  EXPECT_DOUBLE_EQ(c.m_dSpeedY, -3.0);
  EXPECT_DOUBLE_EQ(c.m_dAppliedImpactY, -4.0);
  c.m_dImpactY = -3.0;
  c.MoveY();
  EXPECT_DOUBLE_EQ(c.m_dSpeedY, -2.0);  // -3 - (-4) + (-3)
  // Switches 89 on and 79 off hold the fold back while the character rises faster.
  h.World().m_Sw.bKeepAppliedImpact = true;
  c.m_dSpeedY = -6.0;
  c.m_dAppliedImpactY = -3.0;
  c.m_dImpactY = -2.0;
  c.MoveY();
  EXPECT_DOUBLE_EQ(c.m_dSpeedY, -6.0);
  EXPECT_DOUBLE_EQ(c.m_dAppliedImpactY, -2.0);
  h.World().m_Sw.bFoldNoHold = true;  // 79 on: no hold-back
  c.m_dSpeedY = -6.0;
  c.m_dAppliedImpactY = -3.0;
  c.m_dImpactY = -2.0;
  c.MoveY();
  EXPECT_DOUBLE_EQ(c.m_dSpeedY, -5.0);
}

TEST(SpeedLimit, AHundredDotsPerStepAtLevel1MovesSix) {
  ObjectHarness h(Empty(20, 15, 1).Stage());
  cChara& c = AddCpu(h, ColX(2), RowY(3));
  c.BeginStep();
  c.m_dSpeedX = 100;
  const double x0 = c.m_dX;
  c.MoveX();
  EXPECT_DOUBLE_EQ(c.m_dX - x0, 6.0);
  EXPECT_DOUBLE_EQ(c.m_dSpeedX, 6.0);
  c.m_dSpeedY = -100;
  const double y0 = c.m_dY;
  c.MoveY();
  EXPECT_DOUBLE_EQ(c.m_dY - y0, -6.0);
}

// Distance a walking character on a long floor travels after a horizontal knock-back.
double KnockBackTravel(int level, int strength) {
  StageBuilder b = Empty(60, 15, level);
  b.Floor();
  ObjectHarness h(b.Stage());
  cChara& c = AddHero(h, ColX(3), RowY(13));
  h.Frames(2);
  const double x0 = c.m_dX;
  EXPECT_TRUE(KnockBack(c, strength, 1.0, 0.0));
  h.Frames(40);
  EXPECT_EQ(c.m_dImpactX, 0.0);
  return c.m_dX - x0;
}

TEST(KnockBackTravel, StrengthInHblAndTheLevel1Limit) {
  // Strength 4 at level 10: impact 3.528 per step, 0.1 less each step: about 64 dots.
  EXPECT_NEAR(KnockBackTravel(10, 4), 64.0, 0.5);
  // At level 1 the impact 10.825 is clamped to 6 for its first five steps:
  // 5 * 6 + 5.825 + 4.825 + 3.825 + 2.825 + 1.825 + 0.825 = 49.95 instead of 64.
  EXPECT_NEAR(KnockBackTravel(1, 4), 49.948, 0.001);
}

// The same stage at every level: a fall onto the floor, a 2-hbl jump and a knock-back of
// strength 1 come out alike, finer at higher levels.
TEST(Levels, TheSameStagePlaysAlikeAtEveryLevel) {
  struct Result {
    double landY;
    int landFrame;
    double jump;
    double knock;
  };
  auto run = [](int level) {
    Result r{};
    StageBuilder b = Empty(40, 15, level);
    b.Floor();
    ObjectHarness h(b.Stage());
    cChara& hero = AddHero(h, ColX(3), RowY(12));  // one row above its standing place
    for (int i = 1; i <= 60 * level && r.landFrame == 0; ++i) {
      h.Step();
      if (hero.m_bOnGround) r.landFrame = (i - 1) / level + 1;  // the frame of the landing step
    }
    h.Frames(5);
    r.landY = hero.m_dY;
    r.jump = JumpPeak(level, 2);
    r.knock = KnockBackTravel(level, 1);
    return r;
  };
  const Result base = run(1);
  EXPECT_NEAR(base.jump, 32.0, 1.0);
  EXPECT_NEAR(base.knock, 16.0, 0.5);
  for (int level : {2, 3, 5, 10}) {
    SCOPED_TRACE(level);
    const Result r = run(level);
    EXPECT_NEAR(r.landY, base.landY, 1.0);  // standing on the same floor row
    EXPECT_LE(std::abs(r.landFrame - base.landFrame), 1);
    EXPECT_NEAR(r.jump, 32.0, 1.0);
    EXPECT_NEAR(r.knock, 16.0, 0.5);
  }
}

}  // namespace
}  // namespace zentrel

namespace zentrel {
namespace {

using objtest::AddHero;
using objtest::ColX;
using objtest::Empty;
using objtest::RowY;

TEST(StageValues, NoGravityHoldsStillAndNegativeGravityFloatsToTheGridTop) {
  {
    ObjectHarness h(Empty(10, 10, 3, 0.0).Stage());
    cChara& hero = AddHero(h, ColX(3), RowY(3));
    h.Frames(50);
    EXPECT_EQ(hero.m_dY, RowY(3));
    EXPECT_EQ(hero.JumpVelocityHbl(4), 0.0);
    EXPECT_EQ(hero.JumpRiseTime(4), 1);
  }
  {
    ObjectHarness h(Empty(10, 10, 2, -0.4).Stage());
    cChara& hero = AddHero(h, ColX(3), RowY(3));
    h.Frames(200);
    EXPECT_EQ(hero.m_dY, 0.0);  // held at the grid's top edge, never beyond
    EXPECT_EQ(h.Miss(), MissReason::None);
  }
}

TEST(Camera, LimitsClampAndFollow) {
  cCamera cam;
  cam.Init(640, 40);  // map end 320 + 1280 = 1600
  EXPECT_EQ(cam.m_nMin, 320);
  EXPECT_EQ(cam.m_nMax, 1600);
  cam.Follow(1000, 32);  // 1000 - (320 - 16)
  EXPECT_DOUBLE_EQ(cam.m_dPos, 696);
  cam.Follow(100, 32);
  EXPECT_DOUBLE_EQ(cam.m_dPos, 320);
  cam.Follow(1590, 32);
  EXPECT_DOUBLE_EQ(cam.m_dPos, 960);
  cam.SetLimits(true, 5, true, 30);  // 480 .. 320 + 31 * 32 = 1312
  EXPECT_EQ(cam.m_nMin, 480);
  EXPECT_EQ(cam.m_nMax, 1312);
  cam.m_dPos = 2000;
  cam.Clamp();
  EXPECT_DOUBLE_EQ(cam.m_dPos, 672);
  EXPECT_EQ(cam.m_bAtLimit, 1);
  // A right limit left of the left one: the camera cannot move.
  cam.SetLimits(true, 10, true, 3);
  EXPECT_EQ(cam.m_nMax, cam.m_nMin);
  cam.Follow(1000, 32);
  EXPECT_DOUBLE_EQ(cam.m_dPos, cam.m_nMin);
  // Auto-scroll 15 tenths per frame at 2 steps: 0.75 per step; following is off.
  cam.Init(640, 100);
  cam.SetAuto(true, 15, 2);
  cam.Step();
  cam.Step();
  EXPECT_DOUBLE_EQ(cam.m_dPos, 321.5);
  cam.Follow(2000, 32);
  EXPECT_DOUBLE_EQ(cam.m_dPos, 321.5);
}

TEST(Camera, FollowsTheHeroWhileItMoves) {
  StageBuilder b = Empty(60, 15, 1);
  b.Floor().Hero(10, 13);
  ObjectHarness h(b.Stage());
  h.World().m_Hooks.runFlows = [](cChara& c, bool) {
    c.m_dSpeedX += 4;
    return false;
  };
  h.Frames(50);
  cHero& hero = *h.Hero();
  EXPECT_DOUBLE_EQ(h.World().m_CamX.m_dPos, hero.m_dX - (320 - 16));
  EXPECT_DOUBLE_EQ(hero.m_dX, ColX(10) + 200);
}

}  // namespace
}  // namespace zentrel
