// Per-step constants, jump velocity and rise time, braking and the speed limit.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "objects/physics.h"
#include "stage/stage.h"

namespace zentrel {
namespace {

TEST(HitCheckLevel, TableOfStepsLimitsGravityAndAirborneThreshold) {
  struct Case {
    int level;
    int steps;
    double limitStep;
    int airborne;
  };
  const Case cases[] = {
      {1, 1, 6.0, 8},    {5, 5, 6.0, 40},  {10, 10, 6.0, 80}, {11, 1, 60.0, 8},
      {15, 5, 12.0, 40}, {19, 9, 60.0 / 9, 72}, {20, 20, 6.0, 160},
      // Levels below 1 only come from damaged files: they run one step.
      {0, 1, 6.0, 8},    {-7, 1, 6.0, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    const MotionConstants k = MotionConstants::ForLevel(c.level, 0.4);
    EXPECT_EQ(k.nSteps, c.steps);
    EXPECT_DOUBLE_EQ(k.dLimitStep, c.limitStep);
    EXPECT_EQ(k.nAirborne, c.airborne);
    EXPECT_DOUBLE_EQ(k.dGravityStep, 0.4 / (c.steps * c.steps));
    EXPECT_DOUBLE_EQ(k.dDecay, 1.0 / c.steps);
  }
}

TEST(HitCheckLevel, UnitConversions) {
  const MotionConstants k1 = MotionConstants::ForLevel(1, 0.4);
  const MotionConstants k10 = MotionConstants::ForLevel(10, 0.4);
  EXPECT_DOUBLE_EQ(k1.Speed(20), 2.0);    // 20 tenths of a dot per frame
  EXPECT_DOUBLE_EQ(k10.Speed(20), 0.2);
  EXPECT_DOUBLE_EQ(k1.Accel(10), 0.1);    // ease of stopping 10
  EXPECT_DOUBLE_EQ(k10.Accel(10), 0.001);
  EXPECT_EQ(k1.TimeSteps(5), 30);         // half a second
  EXPECT_EQ(k10.TimeSteps(5), 300);
  EXPECT_EQ(k10.TimeSteps(1LL << 40), std::numeric_limits<int>::max());  // saturates
  EXPECT_EQ(k10.FrameSteps(30), 300);
}

TEST(HitCheckLevel, GravityThatIsNotAFiniteNumberBecomesZero) {
  cStage s;
  s.m_dGravity = std::numeric_limits<double>::quiet_NaN();
  s.SetHitCheckLevel(3);
  MotionConstants k = MotionConstants::FromStage(s);
  EXPECT_EQ(k.dGravityStep, 0.0);
  s.m_dGravity = std::numeric_limits<double>::infinity();
  s.RecomputeDerived();
  k = MotionConstants::FromStage(s);
  EXPECT_EQ(k.dGravityStep, 0.0);
}

TEST(JumpVelocity, FourHblAtLevelsOneAndTen) {
  struct Case {
    int level;
    double velocity;  // per step
    int riseTenths;
  };
  // Level 1: (-0.4 - sqrt(0.4 * 512.4)) / 2; rise trunc(1 + 18.39) = 19 steps -> 19/6 + 1.
  // Level 10: g = 0.004; rise trunc(10 + 179.39) = 189 steps -> (189/10)/6 + 1.
  const Case cases[] = {{1, -7.35820, 4}, {10, -0.71754, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    const MotionConstants k = MotionConstants::ForLevel(c.level, 0.4);
    const double v = JumpVelocityFor(64, k.dGravityStep);
    EXPECT_NEAR(v, c.velocity, 5e-5);
    EXPECT_EQ(JumpRiseTimeFor(v, k), c.riseTenths);
    // v is the negative root of v^2 + g v - 2 g h = 0.
    EXPECT_NEAR(v * v + k.dGravityStep * v - 2 * k.dGravityStep * 64, 0.0, 1e-9);
  }
}

TEST(JumpVelocity, WithoutDownwardGravityThereIsNoJumpAndNoDivision) {
  const MotionConstants k0 = MotionConstants::ForLevel(1, 0.0);
  const MotionConstants kneg = MotionConstants::ForLevel(2, -0.3);
  for (const MotionConstants* k : {&k0, &kneg}) {
    const double v = JumpVelocityFor(64, k->dGravityStep);
    EXPECT_EQ(v, 0.0);
    EXPECT_EQ(JumpRiseTimeFor(v, *k), 1);  // one frame of steps, no rise
  }
  // A negative height counts as 0: the step that only cancels one step of gravity.
  const MotionConstants k = MotionConstants::ForLevel(1, 0.4);
  EXPECT_NEAR(JumpVelocityFor(-10, k.dGravityStep), -0.4, 1e-12);
  // Tiny gravity: a huge rise saturates instead of overflowing.
  const MotionConstants tiny = MotionConstants::ForLevel(1, 1e-300);
  EXPECT_GT(JumpRiseTimeFor(-5.0, tiny), 1000000);
}

TEST(Braking, InertiaShrinksToExactlyZeroNeverPast) {
  double up = 3.0, down = -3.0;
  const double seqUp[] = {2.5, 2.0, 1.5, 1.0, 0.5, 0.0, 0.0};
  for (double expected : seqUp) {
    BrakeTowardsZero(up, 0.5);
    BrakeTowardsZero(down, 0.5);
    EXPECT_DOUBLE_EQ(up, expected);
    EXPECT_DOUBLE_EQ(down, -expected);
  }
  double odd = 0.7;
  BrakeTowardsZero(odd, 0.5);
  BrakeTowardsZero(odd, 0.5);
  EXPECT_EQ(odd, 0.0);
}

TEST(SpeedLimit, ClampsBothWaysAndTurnsNotANumberIntoZero) {
  EXPECT_EQ(ClampSpeed(100, 6), 6);
  EXPECT_EQ(ClampSpeed(-100, 6), -6);
  EXPECT_EQ(ClampSpeed(5.5, 6), 5.5);
  EXPECT_EQ(ClampSpeed(std::numeric_limits<double>::quiet_NaN(), 6), 0.0);
  EXPECT_EQ(ClampSpeed(std::numeric_limits<double>::infinity(), 6), 6);
}

}  // namespace
}  // namespace zentrel
