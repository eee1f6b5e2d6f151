// Movement commands: speed and time, straight movements by direction and towards a point,
// ApplyMove (facing, inertia, animation priority), ground turn-back, circle, charge,
// homing with its delay, dodge, stop, turn and jump.
#include <gtest/gtest.h>

#include <cmath>

#include "command_fixture.h"
#include "input/pad.h"
#include "objects/chara_anim.h"
#include "script/conditions.h"

namespace zentrel {
namespace {

constexpr double kR2 = 0.70710678118654752;

cCmd MoveCmd(int type, const cEdMove& m, int time = 0) {
  cCmd c = Cmd(type).Time(time).Move(m);
  return c;
}

TEST(MovementCommand, SpeedAndDistanceSetTheCommandsTime) {
  // Speed 20 (2 dots per frame) over 4 hbl (64 dots).
  struct Case {
    int level, speedMode, speed, dist, unit, time;
    int total;
    double speedPerStep;
  } cases[] = {
      {1, 2, 20, 4, 0, 0, 32, 2.0},    // speed and distance, L = 1
      {2, 2, 20, 4, 0, 0, 64, 1.0},    // L = 2: half the speed per step, twice the steps
      {1, 2, -20, 4, 0, 0, 32, -2.0},  // a negative speed lasts as long
      {1, 2, 0, 4, 0, 7, 42, 0.0},     // zero speed: the stored time stays (no division by zero)
      {1, 1, 99, 64, 1, 2, 12, 64.0 / 12},  // time and distance: the speed covers 64 dots in 12 steps
      {1, 1, 99, 64, 1, 0, 0, 64.0},   // zero time: the distance in the one step it runs
      {1, 0, 20, 4, 0, 3, 18, 2.0},    // time and speed as stored
  };
  for (const Case& c : cases) {
    CommandRig r(c.level);
    cChara& e = r.Add(10, 5, true);
    cEdMove m = MoveWith(c.speed);
    m.m_nSpeedMode = static_cast<int8_t>(c.speedMode);
    m.m_nDist = static_cast<int16_t>(c.dist);
    m.m_nDistUnit = static_cast<int8_t>(c.unit);
    cCmd cmd = MoveCmd(2, m, c.time);
    cCmdState st = r.State(e, cmd);
    EXPECT_EQ(st.m_nTotal, c.total) << "level " << c.level << " speed mode " << c.speedMode << " speed " << c.speed;
    EXPECT_NEAR(st.m_dMoveSpeed, c.speedPerStep, 1e-12) << "speed mode " << c.speedMode;
  }
}

TEST(MovementCommand, StraightByDirectionAndAngle) {
  const double s = 3.0;  // speed 30 at L = 1
  struct Case {
    bool flying, faceRight;
    int dir, angle;
    double vx, vy;
    int dirAfter;  // 0 left, 1 right
  } cases[] = {
      // "前" at 45 degrees for a flyer facing right: 180 + 45 = 225, right and down.
      {true, true, 0, 45, s * kR2, s * kR2, 1},
      // The same for a walker: only the horizontal part.
      {false, true, 0, 45, s * kR2, 0, 1},
      // "前" facing left goes left; "後" facing right goes left and turns the character.
      {true, false, 0, 0, -s, 0, 0},
      {true, true, 1, 0, -s, 0, 0},
      // Diagonals at angle 0: 1/√2 on each axis; up-left turns left.
      {true, true, 8, 0, -s * kR2, -s * kR2, 0},
      {false, true, 11, 0, s * kR2, 0, 1},
      // Up for a walker: nothing; up for a flyer keeps the facing.
      {false, false, 6, 0, 0, 0, 0},
      {true, false, 6, 0, 0, -s, 0},
      // "前Y" facing right is down.
      {true, true, 4, 0, 0, s, 1},
      // Left with angle 90: 0 + 90 points up.
      {true, true, 2, 90, 0, -s, 0},
  };
  for (const Case& c : cases) {
    CommandRig r(1);
    cChara& e = r.Add(10, 5, c.flying, c.faceRight);
    cEdMove m = MoveWith(30);
    m.m_nDir = static_cast<int8_t>(c.dir);
    m.m_nAngle = static_cast<int16_t>(c.angle);
    cCmd cmd = MoveCmd(2, m, 1);
    cCmdState st = r.State(e, cmd);
    r.Exec(e, st);
    EXPECT_NEAR(e.m_dSpeedX, c.vx, 1e-9) << "dir " << c.dir << " angle " << c.angle << " flying " << c.flying;
    EXPECT_NEAR(e.m_dSpeedY, c.vy, 1e-9) << "dir " << c.dir << " angle " << c.angle << " flying " << c.flying;
    EXPECT_EQ(e.m_nDir, c.dirAfter) << "dir " << c.dir;
    // Later steps keep the first step's velocity.
    r.Exec(e, st);
    EXPECT_NEAR(e.m_dSpeedX, c.vx, 1e-9);
  }
}

TEST(MovementCommand, StraightTowardsAPointStopsOnArrival) {
  CommandRig r(1);
  cChara& e = r.Add(10, 5, true, false);
  const double x0 = e.m_dX, y0 = e.m_dY;
  cEdMove m = MoveWith(20);  // 2 dots per step
  m.m_nAimMode = 1;
  m.m_nCoord = 1;  // relative to the current centre
  m.m_nUnit = 1;   // dots
  m.m_bUseX = m.m_bUseY = 1;
  m.m_nTargetXDot = 30;
  m.m_nTargetYDot = 40;  // 50 dots away: 25 steps
  m.m_bStopAtTarget = m.m_bStopOnArrive = 1;
  cCmd cmd = MoveCmd(2, m, 10);
  cCmdState st = r.State(e, cmd);
  for (int i = 0; i < 40; ++i) {
    r.Exec(e, st);
    e.m_dX += e.m_dSpeedX;
    e.m_dY += e.m_dSpeedY;
  }
  EXPECT_NEAR(e.m_dX - x0, 30.0, 1e-9);
  EXPECT_NEAR(e.m_dY - y0, 40.0, 1e-9);
  EXPECT_EQ(e.m_nDir, 1);  // turned towards the point
}

// An inertia movement accelerates without braking in the steps it runs; once it stops,
// braking resumes at ease of stopping × 0.01 / L² per step (0.5 in both cases), both from
// the definition and after reading the status "止まりやすさ".
TEST(MovementCommand, InertiaBrakingResumesWhenTheMovementStops) {
  struct Case {
    int level, ease, speed, inertiaMax;
  } cases[] = {
      {1, 50, 300, 30},   // 30 dots per step: +0.5 per step up to 3.0
      {2, 200, 1200, 60},  // 60 dots per step at L = 2: +0.5 per step up to 3.0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    CommandRig r(c.level);
    r.Start();
    cCharaDef def;
    def.m_nFlying = 1;  // no gravity, no blocks in the way
    def.m_nBrake = static_cast<int16_t>(c.ease);
    cChara& e = r.World().AddCharacter(def, cObjectWorld::CellX(5), cObjectWorld::CellY(5));
    FlowsOf(e);
    e.m_bIgnoreRangeX = e.m_bIgnoreRangeY = 1;
    EXPECT_DOUBLE_EQ(e.m_dBrake, 0.5);
    int32_t value = 0;
    ASSERT_TRUE(ReadStatus(&e, 15, 0, 0, 0, &e, value));
    EXPECT_EQ(value, c.ease);
    EXPECT_DOUBLE_EQ(e.m_dBrake, 0.5);

    cEdMove m = MoveWith(c.speed);
    m.m_nDir = 3;  // right
    m.m_bInertia = 1;
    m.m_nInertiaMax = static_cast<int16_t>(c.inertiaMax);
    cCmd cmd = MoveCmd(2, m, 10);
    cCmdState st = r.State(e, cmd);
    for (double expected : {0.5, 1.0, 1.5, 2.0, 2.5, 3.0, 3.0}) {
      r.Exec(e, st);
      e.MoveX();
      EXPECT_DOUBLE_EQ(e.m_dInertiaX, expected);
    }
    // The movement no longer runs: each step brakes, down to exactly 0.
    double x = e.m_dX;
    for (double expected : {2.5, 2.0, 1.5, 1.0, 0.5, 0.0, 0.0}) {
      e.BeginStep();
      e.MoveX();
      EXPECT_DOUBLE_EQ(e.m_dInertiaX, expected);
      EXPECT_DOUBLE_EQ(e.m_dX - x, expected);
      x = e.m_dX;
    }
  }
}

TEST(MovementCommand, ApplyMoveFacingInertiaAndAnimationPriority) {
  CommandRig r(2);
  cChara& e = r.Add(10, 5, false, true);
  cEdMove m;
  // A direction-fixed character is not turned unless the movement forces it.
  e.m_bFixedDir = 1;
  ApplyMove(e, m, -1, 0, kFaceLeft, false);
  EXPECT_EQ(e.m_nDir, 1);
  ApplyMove(e, m, -1, 0, kFaceLeft, true);
  EXPECT_EQ(e.m_nDir, 0);
  m.m_bKeepFacing = 1;
  ApplyMove(e, m, 1, 0, kFaceRight, true);
  EXPECT_EQ(e.m_nDir, 0);
  EXPECT_DOUBLE_EQ(e.m_dSpeedX, -1 - 1 + 1);

  // Inertia: the velocity accelerates by v / L / 60 up to the largest speed.
  cEdMove in;
  in.m_bInertia = 1;
  in.m_nInertiaMax = 30;  // 3 dots per frame: 1.5 per step at L = 2
  in.m_dInertiaBrake = 2.0;
  e.m_dSpeedX = 0;
  ApplyMove(e, in, 12.0, 0, kFaceNone, false);
  EXPECT_DOUBLE_EQ(e.m_dInertiaX, 0.1);
  EXPECT_EQ(e.m_bBrakeX, 0);
  EXPECT_DOUBLE_EQ(e.m_dSpeedX, 0);  // the speed itself is not touched
  for (int i = 0; i < 100; ++i) ApplyMove(e, in, 12.0, 0, kFaceNone, false);
  EXPECT_DOUBLE_EQ(e.m_dInertiaX, 1.5);
  // Against the current inertia the change is multiplied by the brake factor.
  ApplyMove(e, in, -12.0, 0, kFaceNone, false);
  EXPECT_DOUBLE_EQ(e.m_dInertiaX, 1.3);

  // Animation: moving (priority 2) beats standing (priority 1) in the same pass.
  cEdMove stand;
  stand.m_nMoveAnime = 1;
  cEdMove move;
  move.m_nMoveAnime = 0;
  cEdMove other;
  other.m_nMoveAnime = 2;
  ApplyMove(e, stand, 0, 0, kFaceNone, false);
  ApplyMove(e, move, 0, 0, kFaceNone, false);
  ApplyMove(e, stand, 0, 0, kFaceNone, false);
  ApplyMove(e, other, 0, 0, kFaceNone, false);
  EXPECT_EQ(TakeMoveAnimeRequest(e), 1);
  EXPECT_EQ(TakeMoveAnimeRequest(e), -1);
  e.m_bFlying = 1;
  ApplyMove(e, stand, 0, 0, kFaceNone, false);
  EXPECT_EQ(TakeMoveAnimeRequest(e), 2);
}

// Runs a ground turn-back movement on a walker through the harness's steps.
double WalkSteps(CommandRig& r, cChara& e, cCmdState& st, int steps, double* minX = nullptr, double* maxX = nullptr) {
  r.World().m_Hooks.runFlows = [&](cChara& c, bool) {
    if (&c == &e) ExecuteCommand(c, nullptr, st);
    return false;
  };
  for (int i = 0; i < steps; ++i) {
    r.harness->Step();
    if (minX) *minX = std::min(*minX, e.m_dX);
    if (maxX) *maxX = std::max(*maxX, e.m_dX);
  }
  r.World().m_Hooks.runFlows = nullptr;  // the hook refers to this function's state
  return e.m_dX;
}

TEST(MovementCommand, GroundTurnBackTurnsAtWallsAndLedges) {
  // A platform from column 5 to 12 on row 8 with a wall at column 12 on row 7; the walker
  // stands on it at column 8 facing right.
  CommandRig r(1, 30, 15);
  for (int x = 5; x <= 12; ++x) r.builder.Block(x, 8);
  r.builder.Block(12, 7);
  r.Start();
  cChara& e = r.Add(8, 7, false, true);
  cEdMove m = MoveWith(20);
  cCmd cmd = MoveCmd(3, m, 200);
  cCmdState st = r.State(e, cmd);
  double minX = e.m_dX, maxX = e.m_dX;
  WalkSteps(r, e, st, 400, &minX, &maxX);
  // It never walks into the wall (column 12) nor off the ledge (left of column 5).
  EXPECT_LE(maxX + 31, cObjectWorld::CellX(12) - 1 + 0.5);
  EXPECT_GE(minX, cObjectWorld::CellX(5) - 2.5);
  // ... and it went back and forth over the platform.
  EXPECT_LT(minX, cObjectWorld::CellX(6));
  EXPECT_GT(maxX, cObjectWorld::CellX(10));
  EXPECT_EQ(e.m_nAirborne, 0);
}

TEST(MovementCommand, CircleClosesAndMirrors) {
  // A full turn (0 to 360 degrees) of radius 2 hbl over 36 steps returns to the start; the
  // farthest point is the diameter away. A mirrored circle is the mirror image.
  for (bool faceRight : {false, true}) {
    CommandRig r(1);
    cChara& e = r.Add(10, 5, true, faceRight);
    cEdMove m;
    m.m_nParam = 2;
    m.m_nAngle = 0;
    m.m_nDist = 360;
    m.m_nDir = 0;
    m.m_bMirrorX = 1;
    cCmd cmd = MoveCmd(4, m, 6);  // 36 steps
    cCmdState st = r.State(e, cmd);
    const double x0 = e.m_dX, y0 = e.m_dY;
    double far = 0, firstVy = 0, firstVx = 0;
    for (int i = 0; i < 36; ++i) {
      r.Exec(e, st);
      if (i == 0) {
        firstVx = e.m_dSpeedX;
        firstVy = e.m_dSpeedY;
      }
      e.m_dX += e.m_dSpeedX;
      e.m_dY += e.m_dSpeedY;
      far = std::max(far, std::hypot(e.m_dX - x0, e.m_dY - y0));
    }
    EXPECT_NEAR(e.m_dX, x0, 1e-9);
    EXPECT_NEAR(e.m_dY, y0, 1e-9);
    EXPECT_NEAR(far, 64.0, 0.01);
    // Starting left of the centre and turning clockwise, the first step goes up and right;
    // mirrored, up and left.
    EXPECT_LT(firstVy, 0);
    if (faceRight) EXPECT_LT(firstVx, 0);
    else EXPECT_GT(firstVx, 0);
  }
}

TEST(MovementCommand, CircleWithZeroTimeOrZeroRadiusIsDefined) {
  CommandRig r(1);
  cChara& e = r.Add(10, 5, true);
  cEdMove m;
  m.m_nParam = 0;  // zero radius
  m.m_nDist = 90;
  cCmd cmd = MoveCmd(4, m, 0);  // zero time
  cCmdState st = r.State(e, cmd);
  r.Exec(e, st);
  EXPECT_EQ(e.m_dSpeedX, 0);
  EXPECT_EQ(e.m_dSpeedY, 0);
  m.m_nParam = 1;
  m.m_nSpeedMode = 1;  // by speed, and the speed is 0
  cCmd cmd2 = MoveCmd(4, m, 2);
  cCmdState st2 = r.State(e, cmd2);
  EXPECT_EQ(st2.m_nTotal, 12);
  r.Exec(e, st2);
  EXPECT_TRUE(std::isfinite(e.m_dSpeedX));
  EXPECT_EQ(e.m_dSpeedX, 0);
}

TEST(MovementCommand, HomingFollowsTheTargetWithItsDelay) {
  for (int delay : {0, 5}) {
    CommandRig r(1);
    cChara& homer = r.Add(5, 3, true);
    cChara& target = r.Add(15, 3, true);
    homer.m_nTarget[0] = target.m_nIdentity;
    cEdMove m = MoveWith(20);
    m.m_nParam = static_cast<int16_t>(delay);
    cCmd cmd = MoveCmd(6, m, 10);
    cCmdState st = r.State(homer, cmd);
    std::vector<double> ty;
    for (int i = 0; i <= 12; ++i) {
      ty.push_back(target.m_dY + 16);
      r.Exec(homer, st);
      // The velocity aims at the centre the target had `lag` steps before.
      // Delay D: the first position until step D, then every D steps the one sampled D
      // steps before.
      const int aimed = delay == 0 ? i : (i < delay ? 0 : (i / delay - 1) * delay);
      const double dx = target.m_dX - homer.m_dX;
      const double dy = ty[static_cast<size_t>(aimed)] - (homer.m_dY + 16);
      const double d = std::hypot(dx, dy);
      EXPECT_NEAR(homer.m_dSpeedX, 2.0 * dx / d, 1e-9) << "delay " << delay << " step " << i;
      EXPECT_NEAR(homer.m_dSpeedY, 2.0 * dy / d, 1e-9) << "delay " << delay << " step " << i;
      target.m_dY += 10;  // the target moves down
    }
  }
}

TEST(MovementCommand, ChargeWithoutTargetDoesNothingForTheWholeCommand) {
  CommandRig r(1);
  cChara& e = r.Add(5, 3, false);
  cChara& t = r.Add(15, 3, false);
  e.m_nTarget[0] = 0;  // every character starts aiming at the hero: take that away
  cEdMove m = MoveWith(30);
  cCmd cmd = MoveCmd(5, m, 2);
  cCmdState st = r.State(e, cmd);
  r.Exec(e, st);
  EXPECT_EQ(e.m_dSpeedX, 0);
  e.m_nTarget[0] = t.m_nIdentity;  // too late: the charge was decided at its first step
  r.Exec(e, st);
  EXPECT_EQ(e.m_dSpeedX, 0);
  // A new charge aims at it, horizontally only for a walker, and keeps that velocity.
  cCmdState st2 = r.State(e, cmd);
  r.Exec(e, st2);
  EXPECT_DOUBLE_EQ(e.m_dSpeedX, 3.0);
  EXPECT_EQ(e.m_dSpeedY, 0);
  t.m_dX = e.m_dX - 100;
  r.Exec(e, st2);
  EXPECT_DOUBLE_EQ(e.m_dSpeedX, 3.0);
}

TEST(MovementCommand, DodgeMovesBackFromTheScreenEdge) {
  CommandRig r(1);
  cChara& e = r.Add(10, 5, true);
  cEdMove m = MoveWith(10);
  m.m_nDir = 3;  // right: watch the right edge
  cCmd cmd = MoveCmd(7, m, 5);
  cCmdState st = r.State(e, cmd);
  e.m_dX = r.World().m_CamX.m_dPos + 620;
  e.UpdateBoxX();
  r.Exec(e, st);
  EXPECT_DOUBLE_EQ(e.m_dSpeedX, -1.0);
  e.m_dX = r.World().m_CamX.m_dPos + 300;
  e.UpdateBoxX();
  r.Exec(e, st);
  EXPECT_EQ(e.m_dSpeedX, 0);
}

TEST(MovementCommand, StopClearsEveryMovement) {
  CommandRig r(1);
  cChara& e = r.Add(10, 5, true);
  e.m_dInertiaX = 2;
  e.m_dImpactX = 3;
  e.m_dImpactY = -1;
  e.m_bKnockBack = 1;
  cCmd cmd = Cmd(8).Time(1);
  cCmdState st = r.State(e, cmd);
  ExecuteCommand(e, nullptr, st);
  EXPECT_EQ(e.m_dInertiaX, 0);
  EXPECT_EQ(e.m_dImpactX, 0);
  EXPECT_EQ(e.m_dImpactY, 0);
  EXPECT_EQ(e.m_bKnockBack, 0);
  EXPECT_EQ(TakeMoveAnimeRequest(e), kSlotFly);
}

TEST(MovementCommand, TurnChoices) {
  CommandRig r(1);
  cChara& e = r.Add(10, 5, true, true);
  cChara& t = r.Add(4, 5, true);
  e.m_nTarget[0] = 0;
  e.m_nTarget[1] = t.m_nIdentity;
  e.m_nLastBlockSide = 1;
  struct Case {
    int choice, start, expected;
  } cases[] = {
      {0, 1, 0}, {1, 0, 1},
      {4, 1, 0},   // towards target 2 (on the left)
      {5, 0, 1},   // away from it
      {2, 1, 1},   // target 1 empty: unchanged
      {10, 0, 1},  // the side of the last block contact
      {11, 1, 0},
  };
  for (const Case& c : cases) {
    e.m_bFixedDir = 1;
    e.m_nDir = c.start;
    cCmd cmd = Cmd(9, {c.choice});
    cCmdState st = r.State(e, cmd);
    ExecuteCommand(e, nullptr, st);
    EXPECT_EQ(e.m_nDir, c.expected) << "choice " << c.choice;
  }
  // A character whose direction is not fixed is not turned.
  e.m_bFixedDir = 0;
  e.m_nDir = 1;
  cCmd cmd = Cmd(9, {0});
  cCmdState st = r.State(e, cmd);
  ExecuteCommand(e, nullptr, st);
  EXPECT_EQ(e.m_nDir, 1);
}

// Runs a jump command of a character through the harness until it is done; the highest
// point reached above the start and the steps the command ran.
struct JumpRun {
  double height = 0;
  int steps = 0;
  double v0 = 0;
};
JumpRun RunJump(CommandRig& r, cChara& c, cCmd& cmd, cFlowState* flow = nullptr,
                const std::function<void(int)>& perStep = {}) {
  cCmdState st = r.State(c, cmd);
  st.m_nRemaining = st.m_nTotal;
  JumpRun out;
  const double y0 = c.m_dY;
  bool done = false;
  r.World().m_Hooks.runFlows = [&](cChara& who, bool) {
    if (&who != &c || done) return false;
    const CmdResult res = ExecuteCommand(who, flow, st);
    ++out.steps;
    if (out.steps == 1) out.v0 = who.m_dSpeedY;
    if (res.bFinished || --st.m_nRemaining <= 0) done = true;
    return false;
  };
  for (int i = 0; i < 1000 && !done; ++i) {
    if (perStep) perStep(i);
    r.harness->Step();
    out.height = std::max(out.height, y0 - c.m_dY);
  }
  r.World().m_Hooks.runFlows = nullptr;  // the hook refers to this function's state
  return out;
}

TEST(MovementCommand, JumpHeightAndDurationPerMode) {
  for (int level : {1, 2}) {
    CommandRig r(level);
    r.Start();
    cChara& e = r.Add(10, 13, false);
    const MotionConstants& k = r.World().m_K;
    // 2 hbl at L = 1 (4 hbl would start faster than the 6 dots per step the speed limit
    // allows), 4 hbl at L = 2.
    const int hbl = level == 1 ? 2 : 4;
    cCmd cmd = Cmd(10, {0, 0, hbl, 0, 0});
    const JumpRun j = RunJump(r, e, cmd);
    EXPECT_NEAR(j.height, hbl * 16.0, hbl * 16.0 * 0.03) << "level " << level;
    EXPECT_DOUBLE_EQ(j.v0, e.JumpVelocityHbl(hbl));
    // The command lasts the rise time unless the character lands first.
    const int total = k.TimeSteps(JumpRiseTimeFor(e.JumpVelocityHbl(hbl), k));
    EXPECT_LE(j.steps, total);
    EXPECT_GT(j.steps, total / 2);
  }
  // The hero, mode 2: the height follows its horizontal inertia between the least
  // height (p4 = 1 hbl at speeds up to p3 = 10) and the full height (p2 = 5 hbl from p1 = 40).
  struct Case {
    double inertia, hbl;
  } cases[] = {{0.0, 1}, {0.5, 1}, {1.0, 1}, {4.0, 5}, {9.0, 5}, {2.0, (5 - 1) * 2.0 / 4.0 + 1}};
  for (const Case& c : cases) {
    CommandRig r(1);
    r.Start();
    cHero& h = r.Hero();
    FlowsOf(h);
    for (int i = 0; i < 3; ++i) r.harness->Step();  // land
    h.m_dInertiaX = c.inertia;
    h.m_dBrake = 0;
    cCmd cmd = Cmd(10, {2, 40, 5, 10, 1});
    cCmdState st = r.State(h, cmd);
    r.Exec(h, st);
    EXPECT_DOUBLE_EQ(h.m_dSpeedY, h.JumpVelocity(c.hbl * 16)) << "inertia " << c.inertia;
  }
}

TEST(MovementCommand, JumpInTheAirWaitsFourFramesThenGivesUp) {
  CommandRig r(2);
  cChara& e = r.Add(10, 3, false);
  e.m_bFalling = 1;  // in the air
  cCmd cmd = Cmd(10, {0, 0, 4, 0, 0});
  cCmdState st = r.State(e, cmd);
  int steps = 0;
  for (; steps < 20; ++steps)
    if (ExecuteCommand(e, nullptr, st).bFinished) break;
  EXPECT_EQ(steps + 1, 4 * 2);
  EXPECT_EQ(e.m_bJumping, 0);
}

TEST(MovementCommand, HeroJumpModeOneIsCutWhenTheKeyIsReleased) {
  CommandRig r(1);
  r.Start();
  cHero& h = r.Hero();
  for (int i = 0; i < 3; ++i) r.harness->Step();
  cPad pad;
  r.env.pPad = &pad;
  cFlow flow = MakeFlow(0, {Cmd(10, {1, 0, 4, 0, 0})});
  cKeyCond key;
  key.m_bAnyLength = 1;
  key.m_vKey[11] = 1;  // button 1 pressed
  flow.m_vKeyCond.push_back(key);
  cFlowState fs;
  fs.m_pDef = &flow;
  fs.m_vKeyStep.push_back(&flow.m_vKeyCond[0]);
  auto hold = [&](bool pressed) {
    pad.m_wButton = pressed ? 1 : 0;
    PadFinish(pad);
  };
  // Held all the way: the full jump.
  flow.m_vCmd[0].m_vParam[2] = 2;  // 2 hbl: within the speed limit at L = 1
  const JumpRun full = RunJump(r, h, flow.m_vCmd[0], &fs, [&](int) { hold(true); });
  for (int i = 0; i < 100; ++i) r.harness->Step();  // back on the ground
  // Released after 3 steps: the rise is cut once (the upward speed × 0.3).
  const JumpRun cut = RunJump(r, h, flow.m_vCmd[0], &fs, [&](int i) { hold(i < 3); });
  EXPECT_NEAR(full.height, 32.0, 1.0);
  EXPECT_LT(cut.height, full.height * 0.5);
  EXPECT_GT(cut.height, 0);
  r.env.pPad = nullptr;
}

}  // namespace
}  // namespace zentrel
