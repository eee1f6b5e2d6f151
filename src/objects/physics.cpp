/*
 * Turns a stage's settings into per-step motion numbers and computes jump velocity and rise time
 * from such values. FromStage replaces unusable inputs once, so later divisions by its step count
 * never meet zero. Step counts and rise times go through Saturate, while the jump velocity stays
 * in doubles.
 */
#include "objects/physics.h"

#include <climits>
#include <cmath>

#include "data/sysdata.h"
#include "stage/stage.h"

namespace zentrel {

namespace {
int Saturate(long long v) {
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return static_cast<int>(v);
}
}  // namespace

MotionConstants MotionConstants::FromStage(const cStage& stage) {
  MotionConstants k;
  k.nSteps = stage.m_nSteps < 1 ? 1 : stage.m_nSteps;
  k.dSteps = k.nSteps;
  k.dSteps2 = k.dSteps * k.dSteps;
  k.dGravity = std::isfinite(stage.m_dGravity) ? stage.m_dGravity : 0.0;
  k.dGravityStep = k.dGravity / k.dSteps2;
  k.dLimitStep = stage.m_dSpeedLimitStep;
  // The negated test also catches a limit that is not a number; isfinite then rejects infinity.
  if (!(k.dLimitStep > 0) || !std::isfinite(k.dLimitStep)) k.dLimitStep = 6.0;
  k.nAirborne = Saturate(8LL * k.nSteps);
  k.dDecay = 1.0 / k.dSteps;
  return k;
}

MotionConstants MotionConstants::ForLevel(int level, double gravity) {
  cStage stage;
  stage.m_dGravity = gravity;
  stage.SetHitCheckLevel(level);
  return FromStage(stage);
}

int MotionConstants::TimeSteps(long long tenths) const {
  // Guard the product against overflow before multiplying.
  const long long perTenth = 6LL * nSteps;
  // FromStage keeps nSteps at 1 or more, so perTenth is at least 6; with 4 steps, 5 tenths give 5
  // * 24 = 120.
  if (tenths > LLONG_MAX / perTenth) return INT_MAX;
  if (tenths < LLONG_MIN / perTenth) return INT_MIN;
  return Saturate(tenths * perTenth);
}

int MotionConstants::FrameSteps(long long frames) const {
  if (frames > LLONG_MAX / nSteps) return INT_MAX;
  if (frames < LLONG_MIN / nSteps) return INT_MIN;
  return Saturate(frames * nSteps);
}

ObjectSwitches ObjectSwitches::FromSystemData(const cSystemData& data) {
  ObjectSwitches s;
  s.bLandRising = data.Entry(50) != 0;
  s.bHeadNoJumpEnd = data.Entry(64) != 0;
  s.bFoldNoHold = data.Entry(79) != 0;
  s.bJumpDamping = data.Entry(82) != 0;
  s.bKeepAppliedImpact = data.Entry(89) != 0;
  s.bNoOverlapFix = data.Entry(91) != 0;
  return s;
}

double JumpVelocityFor(double height, double g) {
  if (!(g > 0)) return 0.0;
  if (!(height > 0)) height = 0;  // also catches a height that is not a number
  // With g = 1 and height = 3 the root is 5 and the result -3; the moves are then -2 and -1, a
  // rise of 3.
  return (-g - std::sqrt(g * (g + 8.0 * height))) * 0.5;
}

int JumpRiseTimeFor(double velocity, const MotionConstants& k) {
  const double g = k.dGravityStep;
  double s = k.dSteps;
  if (g > 0) s = std::trunc(k.dSteps - velocity / g);
  if (!(s < 2147483647.0)) s = 2147483647.0;  // also a result that is not a number
  if (s < -2147483647.0) s = -2147483647.0;
  const long long steps = static_cast<long long>(s);
  // Both divisions drop fractions: 44 steps at 4 per frame are 11 frames, 11 / 6 is 1, and the
  // result is 2.
  return Saturate((steps / k.nSteps) / 6 + 1);
}

}  // namespace zentrel
