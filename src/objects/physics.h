// Object physics: the units and per-step constants of movement, the system switches that
// movement, collision and damage read, the speed limit, braking, and the jump's velocity and
// rise time. The per-step moves, gravity and block collision that use them are cChara's
// (objects/chara.h); the movement commands that set speeds are script/movement_commands.h.
//
// A frame is divided into L processing steps (the stage's hit-check level). Everything an
// author enters per frame or per tenth of a second is converted once into per-step values:
//   speed (tenths of a dot per frame)             -> value * 0.1 / L   dots per step
//   acceleration (hundredths of a dot per frame^2) -> value * 0.01 / L^2
//   gravity (dots per frame^2)                     -> g / L^2
//   speed limit (dots per frame)                   -> limit / L
//   time (tenths of a second)                      -> value * 6 * L steps
// The stage keeps the derived values S88-S94; MotionConstants is the copy the objects use,
// checked once so that the per-step code only adds, compares and clamps.
#pragma once

#include <cstdint>

namespace zentrel {

class cStage;
class cSystemData;

struct MotionConstants {
  int nSteps = 1;             // L (S88), at least 1
  double dSteps = 1.0;        // L as a double (S89)
  double dSteps2 = 1.0;       // L^2 (S90)
  double dGravity = 0.4;      // S22: dots per frame^2 as the stage gives it (finite)
  double dGravityStep = 0.4;  // S92: gravity per step
  double dLimitStep = 6.0;    // S93: speed limit per step (> 0)
  int nAirborne = 8;          // S94: steps in 8 frames, the airborne threshold
  double dDecay = 1.0;        // 1 / L: what an impact loses per step

  // From a stage's derived settings. Values only a damaged file can hold get sound ones:
  // fewer than one step runs one step, a gravity that is not a finite number is 0, a
  // speed limit that is not positive is 6 dots per step.
  static MotionConstants FromStage(const cStage& stage);
  // For a hit-check level and gravity, through the stage's own level table.
  static MotionConstants ForLevel(int level, double gravity);

  double Speed(double tenthsPerFrame) const { return tenthsPerFrame * 0.1 / dSteps; }
  double Accel(double hundredthsPerFrame2) const { return hundredthsPerFrame2 * 0.01 / dSteps2; }
  // Tenths of a second in steps, saturated at the int range.
  int TimeSteps(long long tenths) const;
  // Frames in steps, saturated at the int range.
  int FrameSteps(long long frames) const;
};

// The system data's behaviour switches that movement, collision and damage read.
struct ObjectSwitches {
  bool bLandRising = false;      // 50: land on a block also while moving up
  bool bHeadNoJumpEnd = false;   // 64: head contact does not end the jump
  bool bFoldNoHold = false;      // 79: with 89, the standing fold of the vertical impact is not held back
  bool bJumpDamping = false;     // 82: the hero's jump velocity is damped
  bool bKeepAppliedImpact = false;  // 89: knock-back keeps the applied vertical impact; fold held back
  bool bNoOverlapFix = false;    // 91: no 0.1-dot overlap correction after a side contact
  // Plain settings (no system-data entry): an ended block effect adds 1 to a non-negative
  // vertical speed instead of pressing the character onto the ground; a rider follows its
  // carrier's vertical move only while the carrier flies or is airborne.
  bool bEffectEndLanding = false;
  bool bVerticalCarry = true;

  static ObjectSwitches FromSystemData(const cSystemData& data);
};

// Clamps a per-step speed to [-limit, limit]; a speed that is not a number becomes 0, so a
// position never turns into one.
inline double ClampSpeed(double v, double limit) {
  if (v > limit) return limit;
  if (v < -limit) return -limit;
  if (v != v) return 0.0;
  return v;
}

// Moves an inertia towards 0 by `brake` (>= 0), never past 0.
inline void BrakeTowardsZero(double& value, double brake) {
  if (value > 0) {
    value -= brake;
    if (value < 0) value = 0;
  } else if (value < 0) {
    value += brake;
    if (value > 0) value = 0;
  }
}

// The initial per-step vertical displacement (negative: upward) that lifts an object
// `height` dots when gravity `g` per step is added before every move:
//   v = (-g - sqrt(g * (g + 8h))) / 2, the negative root of v^2 + g v - 2 g h = 0.
// Without downward gravity (g <= 0 or not a number) there is no peak to aim at: the result
// is 0, the limit of the formula as g falls to 0. A negative height counts as 0.
double JumpVelocityFor(double height, double gravityStep);

// The rise time of a jump with initial velocity v, in tenths of a second:
// s = trunc(L - v / g) steps (the steps to the peak plus one frame), then (s / L) / 6 + 1.
// Without downward gravity the jump has no rise: s = L, so the result is 1. Huge step
// counts saturate instead of overflowing.
int JumpRiseTimeFor(double velocity, const MotionConstants& k);

}  // namespace zentrel
