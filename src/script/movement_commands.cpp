/*
 * Turns movement commands into changes of a character's speed, inertia, facing and animation
 * request. PrepareCommand derives the speed per step and, for some commands, the number of steps
 * before the command runs. The Execute functions then run step by step and keep what they must
 * remember in the command's CmdWork, which has to be zeroed at the start because its flags mark
 * the first step. Most of them compute a velocity and hand it to ApplyMove, which adds it to the
 * speed or feeds it into the inertia. Stop, turn and jump act on the character directly.
 */
#include "script/movement_commands.h"

#include <algorithm>
#include <cmath>

#include "input/pad.h"
#include "objects/chara_anim.h"
#include "objects/world.h"
#include "script/commands.h"
#include "script/conditions.h"
#include "script/flow_state.h"
#include "script/script_env.h"

namespace zentrel {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegToRad = kPi / 180.0;

// Working fields of the movement commands (cCmdState::m_Work).
enum : size_t { kVx = 0, kVy = 1, kAngle = 2, kAimX = 3, kAimY = 4, kAngSpeed = 5, kRadius = 6, kTurnLeft = 7 };
// These index the integer array n, while the names above index the double array d. A slot's
// meaning depends on the command: kCounter is a found-target flag in a charge, a sample timer in
// homing and the landing wait in a jump.
enum : size_t { kFacing = 0, kStepsLeft = 1, kLastDir = 2, kStarted = 3, kJumped = 4, kCounter = 5, kCut = 6, kSense = 7 };

const cEdMove* MoveOf(const cCmdState& cmd) { return cmd.m_pCmd != nullptr ? cmd.m_pCmd->m_spMove.get() : nullptr; }

// Direction 1 is facing right, so the mirror flags take effect on characters that face right.
bool Mirrored(const cChara& c) { return c.m_nDir == 1; }
double CentreX(const cChara& c) { return c.m_dX + c.m_nWidth / 2.0; }
double CentreY(const cChara& c) { return c.m_dY + c.m_nHeight / 2.0; }

// Degrees into [0, 360).
double Reduce(double a) {
  // fmod keeps the sign of its input, so -90 stays -90 and needs the added turn to become 270.
  a = std::fmod(a, 360.0);
  if (a < 0) a += 360.0;
  return a;
}

// The movement's angle with the clone increase and the mirror, in [0, 360).
double MoveAngle(const cChara& c, const cEdMove& m) {
  // With angle 30, increase 15 and clone 2 this is 60, and 300 when mirrored. Reduce brings a
  // mirrored 0 from 360 back to 0, which callers rely on when they test for "no angle".
  double a = m.m_nAngle + static_cast<double>(CloneValue(c)) * m.m_nAngleAdd;
  if (m.m_bAngleMirror && Mirrored(c)) a = 360.0 - a;
  return Reduce(a);
}

// The offset given by the target fields: bl × 32 + dot, or bl + dot when given in dots;
// mirrored for a mirrored character by the X / Y mirror flags.
void GivenOffset(const cChara& c, const cEdMove& m, double& ox, double& oy) {
  const bool dots = m.m_nUnit == 1;
  ox = dots ? m.m_nTargetXBl + m.m_nTargetXDot : m.m_nTargetXBl * 32.0 + m.m_nTargetXDot;
  oy = dots ? m.m_nTargetYBl + m.m_nTargetYDot : m.m_nTargetYBl * 32.0 + m.m_nTargetYDot;
  if (Mirrored(c)) {
    if (m.m_bMirrorX) ox = -ox;
    if (m.m_bMirrorY) oy = -oy;
  }
}

// The offset from the character's centre to the target point of a straight movement.
void PointOffset(const cChara& c, const cEdMove& m, double& dx, double& dy) {
  double px = 0, py = 0;
  const int kind = m.m_nCoord;
  // Kinds 0 and 1 are relative and may be mirrored. The others name a fixed place: they ignore the
  // mirror flags, and in blocks they aim at the middle of the cell, so 2 blocks and 5 dots give 64
  // + 5 + 16 = 85.
  if (kind <= 1) {
    GivenOffset(c, m, px, py);
  } else {
    const bool dots = m.m_nUnit == 1;
    px = dots ? m.m_nTargetXBl + m.m_nTargetXDot : m.m_nTargetXBl * 32.0 + m.m_nTargetXDot + 16;
    py = dots ? m.m_nTargetYBl + m.m_nTargetYDot : m.m_nTargetYBl * 32.0 + m.m_nTargetYDot + 16;
  }
  const cObjectWorld& w = c.World();
  switch (kind) {
    case 0:  // from where the character was placed (the centre of its cell)
      dx = cObjectWorld::CellX(c.Def().m_nColumn) + 16 + px - CentreX(c);
      dy = cObjectWorld::CellY(c.Def().m_nRow) + 16 + py - CentreY(c);
      break;
    case 1:
      dx = px;
      dy = py;
      break;
    case 2:  // stage coordinates from the map's top-left
      dx = w.MapLeft() + px - CentreX(c);
      dy = w.MapTop() + py - CentreY(c);
      break;
    default:  // screen coordinates
      // The camera position converts a screen point into stage coordinates.
      dx = w.m_CamX.m_dPos + px - CentreX(c);
      dy = w.m_CamY.m_dPos + py - CentreY(c);
      break;
  }
  // An axis not in use adds nothing, so the caller's distance is measured along the other axis
  // alone.
  if (!m.m_bUseX) dx = 0;
  if (!m.m_bUseY) dy = 0;
}

int FacingFor(double vx) {
  // The small threshold keeps rounding noise from sine and cosine from turning a character that
  // moves straight up or down.
  if (vx > 1e-8) return kFaceRight;
  if (vx < -1e-8) return kFaceLeft;
  return kFaceNone;
}


// Velocity towards a point (dx, dy) away at speed s: along the offset (a zero distance
// counts as 1); a negative speed moves by |s| along each axis towards the point. Walking
// characters aim horizontally only. While the screen auto-scrolls, its speed is added so
// the aim holds on the moving screen.
void Aim(const cChara& c, double dx, double dy, double s, double& vx, double& vy) {
  // Cleared before the distance is taken, so that a walking character gets its full speed
  // horizontally even when the target is far above or below.
  if (!c.m_bFlying) dy = 0;
  // For an offset of (30, -40), speed 5 gives (3, -4), while speed -2 gives (2, -2).
  if (s < 0) {
    const double a = -s;
    vx = dx > 0 ? a : (dx < 0 ? -a : 0);
    vy = dy > 0 ? a : (dy < 0 ? -a : 0);
  } else {
    double dist = std::sqrt(dx * dx + dy * dy);
    if (dist == 0) dist = 1;
    vx = s * dx / dist;
    vy = s * dy / dist;
  }
  const cObjectWorld& w = c.World();
  // A camera that has reached its limit no longer moves, so its speed is left out.
  if (w.m_CamX.m_bAuto && !w.m_CamX.m_bAtLimit) vx += w.m_CamX.m_dSpeed;
  if (c.m_bFlying && w.m_CamY.m_bAuto && !w.m_CamY.m_bAtLimit) vy += w.m_CamY.m_dSpeed;
}

// Unit vector of a numpad-like direction (see ResolveMoveDirection); the base angle.
struct DirInfo {
  double ux, uy, base;
  int facing;
};
// y grows downwards, so directions 1 to 3 point up and 7 to 9 point down. The base angles fit a
// velocity of (-cos, -sin): 0 is left, 90 up, 180 right and 270 down.
DirInfo DirectionInfo(int d) {
  const double r = 1.0 / std::sqrt(2.0);
  switch (d) {
    case 1: return {-r, -r, 45, kFaceLeft};
    case 2: return {0, -1, 90, kFaceNone};
    case 3: return {r, -r, 135, kFaceRight};
    case 4: return {-1, 0, 0, kFaceLeft};
    case 6: return {1, 0, 180, kFaceRight};
    case 7: return {-r, r, 315, kFaceLeft};
    case 8: return {0, 1, 270, kFaceNone};
    case 9: return {r, r, 225, kFaceRight};
    default: return {0, 0, 0, kFaceNone};
  }
}

}  // namespace

int CloneValue(const cChara& c) { return c.m_nClone; }

double MoveDistance(const cChara& c, const cEdMove& m) {
  const double d = m.m_nDist + static_cast<double>(CloneValue(c)) * m.m_nDistAdd;
  // Unit 0 counts in steps of 16 dots: distance 3 with increase 1 for clone 2 is 5, so 80 dots.
  return m.m_nDistUnit == 0 ? d * 16.0 : d;
}

int ResolveMoveDirection(const cChara& c, int dir, int inputDir) {
  const bool right = c.m_nDir == 1;
  int d = 0;
  // 0 and 1 are ahead and behind. 4 and 5 are vertical but depend on the facing too: 4 is down for
  // a character facing right and up for one facing left. Unknown values give 0, no direction.
  switch (dir) {
    case 0: d = right ? 6 : 4; break;
    case 1: d = right ? 4 : 6; break;
    case 2: d = 4; break;
    case 3: d = 6; break;
    case 4: d = right ? 8 : 2; break;
    case 5: d = right ? 2 : 8; break;
    case 6: d = 2; break;
    case 7: d = 8; break;
    case 8: d = 1; break;
    case 9: d = 7; break;
    case 10: d = 3; break;
    case 11: d = 9; break;
    case 12: {
      // Input directions: 1 left, 2 right, 3 up, 4 down, 5 up-left, 6 down-left,
      // 7 up-right, 8 down-right (0 and 9: none).
      static constexpr int kInput[10] = {0, 4, 6, 2, 8, 1, 7, 3, 9, 0};
      d = inputDir >= 0 && inputDir <= 9 ? kInput[inputDir] : 0;
      // A walking character turns a diagonal input into plain left or right. Straight up and down
      // pass through unchanged; the callers drop the vertical part.
      if (!c.m_bFlying) {
        if (d == 1 || d == 7) d = 4;
        else if (d == 3 || d == 9) d = 6;
      }
      break;
    }
    default: break;
  }
  return d;
}

// --- ApplyMove and animation requests ---------------------------------------------------------

void RequestMoveAnime(cChara& self, int slot, int priority) {
  if (!self.m_spFlows) return;
  cFlowSet& f = *self.m_spFlows;
  // A request of equal priority replaces the earlier one; only a higher one holds. A standing
  // request (1) can't displace a moving one (2).
  if (f.m_nAnimeRequest >= 0 && f.m_nAnimePriority > priority) return;
  f.m_nAnimeRequest = slot;
  f.m_nAnimePriority = priority;
}

int TakeMoveAnimeRequest(cChara& self) {
  if (!self.m_spFlows) return -1;
  cFlowSet& f = *self.m_spFlows;
  // Reading the request also clears it, so it is delivered once.
  const int r = f.m_nAnimeRequest;
  f.m_nAnimeRequest = -1;
  f.m_nAnimePriority = 0;
  return r;
}

void ApplyMove(cChara& self, const cEdMove& move, double vx, double vy, int facing, bool forceFacing) {
  // m_bKeepFacing wins over everything; forceFacing only overrides a fixed direction. kFaceNone
  // leaves the direction as it is.
  if (!move.m_bKeepFacing && (forceFacing || !self.m_bFixedDir)) {
    if (facing == kFaceLeft) self.m_nDir = 0;
    else if (facing == kFaceRight) self.m_nDir = 1;
  }
  if (move.m_bInertia) {
    const cObjectWorld& w = self.World();
    const double rate = w.m_K.dSteps * 60.0;
    // The largest inertia per step: a maximum of 40 with dSteps 2 gives 2. The absolute value
    // keeps the lower bound of the clamp below the upper one when the maximum is negative.
    const double limit = std::abs(move.m_nInertiaMax * 0.1 / w.m_K.dSteps);
    auto accelerate = [&](double v, double& inertia, int& brake) {
      double change = v / rate;
      // Against the current drift the change is scaled by the brake factor, and the brake flag
      // stays as it was.
      if ((v > 0 && inertia < 0) || (v < 0 && inertia > 0)) {
        change *= move.m_dInertiaBrake;
      } else if (v != 0) {
        brake = 0;  // no braking in a step in which the movement accelerates
      }
      inertia = std::clamp(inertia + change, -limit, limit);
      // True only for a NaN, which clamp lets through and which would otherwise stay in the
      // inertia for good.
      if (inertia != inertia) inertia = 0;
    };
    accelerate(vx, self.m_dInertiaX, self.m_bBrakeX);
    // A walking character's vertical inertia is left alone.
    if (self.m_bFlying) accelerate(vy, self.m_dInertiaY, self.m_bBrakeY);
  } else {
    // Added and not assigned, so several movement commands can act on the same character together.
    self.m_dSpeedX += vx;
    self.m_dSpeedY += vy;
  }
  if (move.m_nMoveAnime == 0) RequestMoveAnime(self, self.m_bFlying ? kSlotFlyMove : kSlotMove, 2);
  else if (move.m_nMoveAnime == 1) RequestMoveAnime(self, self.m_bFlying ? kSlotFly : kSlotStand, 1);
}

// --- creation ---------------------------------------------------------------------------------

void PrepareCommand(cChara& self, cCmdState& cmd) {
  const cCmd* c = cmd.m_pCmd;
  // Commands without movement data keep the speed and total they came with. This holds for a jump
  // too.
  if (c == nullptr || !InSet(*c, CommandSet::Chara) || !c->m_spMove) return;
  const cEdMove& m = *c->m_spMove;
  const MotionConstants& k = self.World().m_K;
  const int clone = CloneValue(self);
  cmd.m_dMoveSpeed = k.Speed(m.m_nSpeed + static_cast<double>(clone) * m.m_nSpeedAdd);
  cmd.m_dMoveSpeed2 = m.m_bInertia ? k.Speed(m.m_nInertiaMax) : 0.0;
  switch (ToCommandType(c->m_nType)) {
    case CommandType::StraightMove:
    case CommandType::GroundTurnMove:
    case CommandType::ChargeMove:
    case CommandType::HomingMove:
    case CommandType::DodgeMove: {
      const double d = MoveDistance(self, m);
      // Mode 1 derives the speed from the time: 96 dots in 24 steps make 4 per step. Mode 2
      // derives the time from the speed. In other modes both stay as given.
      if (m.m_nSpeedMode == 1) {
        // A zero total covers the distance in the single step the command then runs.
        cmd.m_dMoveSpeed = cmd.m_nTotal > 0 ? d / cmd.m_nTotal : d;
      } else if (m.m_nSpeedMode == 2 && cmd.m_dMoveSpeed != 0) {
        // A zero speed never covers the distance: the command keeps its stored time.
        const double steps = std::abs(d / cmd.m_dMoveSpeed);
        // The fraction is dropped: 100 dots at speed 8 take 12 steps. The cap comes before the
        // cast, which would be undefined for a larger value.
        cmd.m_nTotal = steps >= 2147483647.0 ? 2147483647 : static_cast<int>(steps);
      }
      break;
    }
    case CommandType::CircleMove: {
      if (m.m_nSpeedMode == 1) {
        // The difference between end and start angle. ExecuteCircleMove may mirror both angles,
        // but that leaves this amount unchanged.
        const double turn = std::abs(static_cast<double>(m.m_nDist - m.m_nAngle) +
                                     static_cast<double>(clone) * (m.m_nDistAdd - m.m_nAngleAdd));
        // Angular speed in degrees per step; none turns nothing, so the time stays.
        const double w = std::abs(cmd.m_dMoveSpeed);
        if (w > 0) {
          const double steps = turn / w;
          // A turn of 180 degrees at 4 degrees per step takes 45 steps.
          cmd.m_nTotal = steps >= 2147483647.0 ? 2147483647 : static_cast<int>(steps);
        }
      }
      break;
    }
    case CommandType::Jump: {
      const int height = c->m_vParam.size() > 2 ? c->m_vParam[2] : 0;
      // The command's time covers the rise to the height in p2.
      cmd.m_nTotal = k.TimeSteps(self.JumpRiseTime(height));
      break;
    }
    default: break;
  }
}

// --- straight ---------------------------------------------------------------------------------

CmdResult ExecuteStraightMove(cChara& self, cFlowState* flow, cCmdState& cmd) {
  const cEdMove* pm = MoveOf(cmd);
  if (pm == nullptr) return {};
  const cEdMove& m = *pm;
  CmdWork& w = cmd.m_Work;
  const double s = cmd.m_dMoveSpeed;
  // Direction and velocity are worked out on the first step only and then reused, so a later
  // change of input or target point has no effect.
  if (!w.n[kStarted]) {
    w.n[kStarted] = 1;
    w.n[kLastDir] = self.m_nDir;
    // -1 means that no arrival is being counted; 0 means arrived.
    w.n[kStepsLeft] = -1;
    const double angle = MoveAngle(self, m);
    w.d[kAngle] = angle;
    double vx = 0, vy = 0;
    int facing = kFaceNone;
    if (m.m_nAimMode == 0) {
      const int d = ResolveMoveDirection(self, m.m_nDir, flow != nullptr ? flow->m_nInputDir : 0);
      const DirInfo di = DirectionInfo(d);
      if (d != 0) {
        // Without an angle the table's unit vector is used as it is, free of rounding from sine
        // and cosine.
        if (angle == 0) {
          vx = di.ux * s;
          vy = di.uy * s;
        } else {
          // Base 0 (left) with angle 90 gives (0, -s), which is straight up.
          const double a = (di.base + angle) * kDegToRad;
          vx = -std::cos(a) * s;
          vy = -std::sin(a) * s;
        }
        facing = di.facing;
      }
    } else {
      double dx = 0, dy = 0;
      PointOffset(self, m, dx, dy);
      if (!self.m_bFlying) dy = 0;
      double dist = std::sqrt(dx * dx + dy * dy);
      if (dist == 0) dist = 1;
      vx = s * dx / dist;
      vy = s * dy / dist;
      if (!m.m_bUseX) vx = 0;
      if (!m.m_bUseY) vy = 0;
      facing = FacingFor(vx);
      if (m.m_bStopAtTarget && s != 0) {
        // Whole steps that fit into the distance: 100 dots at speed 8 give 12. After 12 steps the
        // character has covered 96 dots, and the thirteenth finds 0 left and can stop it. The cap
        // keeps the cast in range.
        const double steps = std::abs(dist / s);
        w.n[kStepsLeft] = steps >= 1e9 ? 1000000000 : static_cast<int64_t>(steps);
      }
    }
    w.d[kVx] = vx;
    w.d[kVy] = vy;
    w.n[kFacing] = facing;
  } else if (m.m_bReverseOnTurn && self.m_bFixedDir && self.m_nDir != w.n[kLastDir]) {
    // Only a fixed-direction character that has turned since the previous step is reversed. The
    // stored velocity itself flips, so the new course lasts until the next turn.
    w.d[kVx] = -w.d[kVx];
    w.d[kVy] = -w.d[kVy];
  }
  // Updated after the comparison above, ready for the next step.
  w.n[kLastDir] = self.m_nDir;
  if (m.m_bNoX) w.d[kVx] = 0;
  if (m.m_bNoY) w.d[kVy] = 0;
  if (!self.m_bFlying) w.d[kVy] = 0;
  // Arrival: with less than one step left to the target, the given axes stop.
  if (w.n[kStepsLeft] >= 0) {
    if (w.n[kStepsLeft] == 0 && m.m_bStopOnArrive) {
      // The stored velocity is zeroed, so the axis stays still for the rest of the command.
      if (m.m_bUseX) w.d[kVx] = 0;
      if (m.m_bUseY) w.d[kVy] = 0;
    }
    if (w.n[kStepsLeft] > 0) --w.n[kStepsLeft];
  }
  ApplyMove(self, m, w.d[kVx], w.d[kVy], static_cast<int>(w.n[kFacing]), true);
  return {};
}

// --- ground turn-back -------------------------------------------------------------------------

CmdResult ExecuteGroundTurnMove(cChara& self, cFlowState*, cCmdState& cmd) {
  const cEdMove* pm = MoveOf(cmd);
  if (pm == nullptr || self.m_bFlying) return {};
  const double s = std::abs(cmd.m_dMoveSpeed);
  bool right = self.m_nDir == 1;
  // While held or pushed sideways the character doesn't probe, so it keeps its direction.
  const bool carried = self.m_bHeld || self.m_dImpactX != 0;
  if (!carried && s > 0) {
    // Probe ahead of the box: a solid cell at foot level (a wall), or, while standing,
    // no solid cell just below the feet (a ledge).
    const double ahead = right ? self.m_dRight + 1 : self.m_dLeft - 1;
    const cObjectWorld& w = self.World();
    // The wall test reads the cell at the bottom of the box, the ledge test the cell one dot below
    // it.
    const bool wall = self.HitKind(w.CellAt(ahead, self.m_dBottom)) != 0;
    // In the air there is no ground below the feet, and without this condition the ledge test
    // would turn the character around there.
    const bool standing = !self.m_bFalling && !self.m_bJumping;
    const bool ledge = standing && self.HitKind(w.CellAt(ahead, self.m_dBottom + 1)) == 0;
    // The turn happens before the velocity is set, so this step already leads away from the wall
    // or ledge.
    if (wall || ledge) right = !right;
  }
  const double vx = right ? s : -s;
  cmd.m_Work.d[kVx] = vx;
  ApplyMove(self, *pm, vx, 0, right ? kFaceRight : kFaceLeft, true);
  return {};
}

// --- circle -------------------------------------------------------------------------------------

CmdResult ExecuteCircleMove(cChara& self, cFlowState*, cCmdState& cmd) {
  const cEdMove* pm = MoveOf(cmd);
  if (pm == nullptr) return {};
  const cEdMove& m = *pm;
  CmdWork& w = cmd.m_Work;
  if (!w.n[kStarted]) {
    w.n[kStarted] = 1;
    const int clone = CloneValue(self);
    double r = m.m_nParam + static_cast<double>(clone) * m.m_nParamAdd;
    // The radius is limited to 0 to 20 units of 16 dots, so 3 gives 48 and the largest is 320.
    r = std::clamp(r, 0.0, 20.0) * 16.0;
    double a0 = m.m_nAngle + static_cast<double>(clone) * m.m_nAngleAdd;
    double a1 = m.m_nDist + static_cast<double>(clone) * m.m_nDistAdd;
    // Sense: +1 clockwise on the screen (angles grow: left, up, right), -1 the other way.
    int sense = 1;
    switch (m.m_nDir) {
      case 1: sense = -1; break;
      case 2: sense = self.m_nDir == 0 ? 1 : -1; break;
      case 3: sense = self.m_nDir == 0 ? -1 : 1; break;
      default: break;
    }
    // Start 30 and end 120 become 150 and 60: still a turn of 90, but run the other way.
    if (m.m_bMirrorX && Mirrored(self)) {
      // The mirror image: angles reflected about the vertical, the sense reversed.
      a0 = 180.0 - a0;
      a1 = 180.0 - a1;
      sense = -sense;
    }
    const double turn = std::abs(a1 - a0);
    double omega = 0;
    // Mode 0 spreads the turn over the command's time, or does it in one step when the time is
    // zero. Otherwise the prepared speed is read as degrees per step.
    if (m.m_nSpeedMode == 0) omega = cmd.m_nTotal > 0 ? turn / cmd.m_nTotal : turn;
    else omega = std::abs(cmd.m_dMoveSpeed);
    w.d[kRadius] = r;
    w.d[kAngle] = a0;
    w.d[kAngSpeed] = omega;
    w.d[kTurnLeft] = turn;
    w.n[kSense] = sense;
  }
  // The step along the circle: the character sits at angle `phase` from the centre.
  const double r = w.d[kRadius];
  const double phase = w.d[kAngle];
  // Capped by what is left, so the last step ends exactly on the end angle and later ones stand
  // still.
  double step = std::min(w.d[kAngSpeed], w.d[kTurnLeft]);
  if (step < 0) step = 0;
  const double next = phase + static_cast<double>(w.n[kSense]) * step;
  w.d[kTurnLeft] -= step;
  w.d[kAngle] = Reduce(next);
  // The velocity is the difference between two points of the circle at centre + r * (-cos, -sin).
  // With r = 160, going from 0 to 90 gives (160, -160), from the leftmost point to the top. The
  // centre itself never has to be stored.
  double vx = r * (-std::cos(next * kDegToRad) + std::cos(phase * kDegToRad));
  double vy = r * (-std::sin(next * kDegToRad) + std::sin(phase * kDegToRad));
  if (!self.m_bFlying || m.m_bNoY) vy = 0;
  if (m.m_bNoX) vx = 0;
  ApplyMove(self, m, vx, vy, FacingFor(vx), false);
  return {};
}

// --- charge -------------------------------------------------------------------------------------

CmdResult ExecuteChargeMove(cChara& self, cFlowState*, cCmdState& cmd) {
  const cEdMove* pm = MoveOf(cmd);
  if (pm == nullptr) return {};
  const cEdMove& m = *pm;
  CmdWork& w = cmd.m_Work;
  if (!w.n[kStarted]) {
    w.n[kStarted] = 1;
    w.d[kVx] = w.d[kVy] = 0;
    w.n[kFacing] = kFaceNone;
    w.n[kCounter] = 0;  // 1: a target was found and the charge moves
    // The target is looked up once. Without one the counter stays 0 and the command does nothing
    // to its end, even if a target appears later.
    if (cChara* t = self.TargetInSlot(m.m_nTarget)) {
      double ox = 0, oy = 0;
      GivenOffset(self, m, ox, oy);
      const double dx = CentreX(*t) + ox - CentreX(self);
      const double dy = self.m_bFlying ? CentreY(*t) + oy - CentreY(self) : 0;
      double vx = 0, vy = 0;
      Aim(self, dx, dy, cmd.m_dMoveSpeed, vx, vy);
      const double angle = MoveAngle(self, m);
      if (angle != 0) {
        const double a = angle * kDegToRad;
        // Turns the aimed velocity by the angle. As y grows downwards, 90 degrees turns a movement
        // to the right into one straight down.
        const double rx = vx * std::cos(a) - vy * std::sin(a);
        const double ry = vx * std::sin(a) + vy * std::cos(a);
        vx = rx;
        vy = ry;
      }
      // Needed again after the rotation, which can give a walking character a vertical part.
      if (!self.m_bFlying) vy = 0;
      if (m.m_bNoX) vx = 0;
      if (m.m_bNoY) vy = 0;
      w.d[kVx] = vx;
      w.d[kVy] = vy;
      w.n[kFacing] = FacingFor(vx);
      w.n[kCounter] = 1;
    }
  }
  if (!w.n[kCounter]) return {};
  ApplyMove(self, m, w.d[kVx], w.d[kVy], static_cast<int>(w.n[kFacing]), false);
  return {};
}

// --- homing -------------------------------------------------------------------------------------

CmdResult ExecuteHomingMove(cChara& self, cFlowState*, cCmdState& cmd) {
  const cEdMove* pm = MoveOf(cmd);
  if (pm == nullptr) return {};
  const cEdMove& m = *pm;
  CmdWork& w = cmd.m_Work;
  cChara* t = self.TargetInSlot(m.m_nTarget);
  // Without a target the step is skipped, and the queue and its timer stay as they are.
  if (t == nullptr) return {};
  double ox = 0, oy = 0;
  GivenOffset(self, m, ox, oy);
  const double tx = CentreX(*t) + ox, ty = CentreY(*t) + oy;
  // The delay is multiplied by nSteps to count in steps, in a wide type so that the product can't
  // overflow.
  const long long delay =
      static_cast<long long>(m.m_nParam + static_cast<long long>(CloneValue(self)) * m.m_nParamAdd) *
      self.World().m_K.nSteps;
  // No delay: the aim follows the target on every step.
  if (delay <= 0) {
    w.d[kAimX] = tx;
    w.d[kAimY] = ty;
  } else if (!w.n[kStarted]) {
    w.n[kStarted] = 1;
    // The queue stores points as x, y pairs. The first sample is both aimed at and queued. With a
    // delay of 10, step 10 aims at the position from step 0 and queues a new one, and step 20 aims
    // at the one from step 10.
    w.vQueue = {tx, ty};
    w.d[kAimX] = tx;
    w.d[kAimY] = ty;
    w.n[kCounter] = 0;
  } else if (++w.n[kCounter] >= delay) {
    // Every D steps: aim at the oldest sample and queue where the target is now.
    w.n[kCounter] = 0;
    if (w.vQueue.size() >= 2) {
      w.d[kAimX] = w.vQueue[0];
      w.d[kAimY] = w.vQueue[1];
      w.vQueue.erase(w.vQueue.begin(), w.vQueue.begin() + 2);
    }
    w.vQueue.push_back(tx);
    w.vQueue.push_back(ty);
  }
  double vx = 0, vy = 0;
  // Aimed anew from the current position every step, so the course bends even while the aim point
  // stays the same.
  Aim(self, w.d[kAimX] - CentreX(self), w.d[kAimY] - CentreY(self), cmd.m_dMoveSpeed, vx, vy);
  if (m.m_bNoX) vx = 0;
  if (m.m_bNoY) vy = 0;
  ApplyMove(self, m, vx, vy, FacingFor(vx), false);
  return {};
}

// --- dodging the screen edges ---------------------------------------------------------------

CmdResult ExecuteDodgeMove(cChara& self, cFlowState* flow, cCmdState& cmd) {
  const cEdMove* pm = MoveOf(cmd);
  if (pm == nullptr) return {};
  const cEdMove& m = *pm;
  const cObjectWorld& w = self.World();
  const double s = std::abs(cmd.m_dMoveSpeed);
  const int d = ResolveMoveDirection(self, m.m_nDir, flow != nullptr ? flow->m_nInputDir : 0);
  // Only the edges that the chosen direction points to are watched; a diagonal watches two.
  const bool watchLeft = d == 1 || d == 4 || d == 7;
  const bool watchRight = d == 3 || d == 6 || d == 9;
  const bool watchUp = d == 1 || d == 2 || d == 3;
  const bool watchDown = d == 7 || d == 8 || d == 9;
  const bool scrollX = w.m_CamX.m_bAuto && !w.m_CamX.m_bAtLimit;
  const bool scrollY = w.m_CamY.m_bAuto && !w.m_CamY.m_bAtLimit;
  // The margins widen by the scroll speed while the screen scrolls.
  const double mx = scrollX ? std::abs(w.m_CamX.m_dSpeed) : 0;
  const double my = scrollY ? std::abs(w.m_CamY.m_dSpeed) : 0;
  // The box in screen coordinates, so that it can be compared with the edges.
  const double left = self.m_dLeft - w.m_CamX.m_dPos, right = self.m_dRight - w.m_CamX.m_dPos;
  const double top = self.m_dTop - w.m_CamY.m_dPos, bottom = self.m_dBottom - w.m_CamY.m_dPos;
  double vx = 0, vy = 0;
  bool movedX = false, movedY = false;
  // Tests the left side of the box here and the right side for the other edge. Without scrolling,
  // a left side at 610 sends the character left; scrolling at 4 lowers the threshold to 604.
  if (watchRight && left > 608 - mx) {
    vx = -s;
    movedX = true;
  } else if (watchLeft && right < 32 + mx) {
    vx = s;
    movedX = true;
  }
  if (self.m_bFlying) {
    if (watchDown && top > 448 - my) {
      vy = -s;
      movedY = true;
    } else if (watchUp && bottom < 32 + my) {
      vy = s;
      movedY = true;
    }
  }
  // The scroll speed is added only on an axis that dodges, so that s is the speed relative to the
  // moving screen.
  if (movedX && scrollX) vx += w.m_CamX.m_dSpeed;
  if (movedY && scrollY) vy += w.m_CamY.m_dSpeed;
  if (m.m_bNoX) vx = 0;
  if (m.m_bNoY) vy = 0;
  // With no edge near, ApplyMove is not called, so no facing changes and no animation is
  // requested.
  if (!movedX && !movedY) return {};
  ApplyMove(self, m, vx, vy, FacingFor(vx), false);
  return {};
}

// --- stop and turn --------------------------------------------------------------------------

CmdResult ExecuteStopMove(cChara& self, cFlowState*, cCmdState& cmd) {
  // Drops the speed added by movements so far; a movement that runs afterwards adds to zero again.
  self.m_dSpeedX = self.m_dSpeedY = 0;
  self.m_dInertiaX = self.m_dInertiaY = 0;
  self.m_dImpactX = self.m_dImpactY = 0;
  self.m_dAppliedImpactY = 0;
  self.m_bKnockBack = 0;
  // Sets both brakes. ApplyMove clears one again when an inertia movement accelerates on its axis.
  self.m_bBrakeX = self.m_bBrakeY = 1;
  cmd.m_Work.d[kVx] = cmd.m_Work.d[kVy] = 0;
  // With priority 1 this doesn't replace a moving animation that was already requested with 2.
  RequestMoveAnime(self, self.m_bFlying ? kSlotFly : kSlotStand, 1);
  return {};
}

CmdResult ExecuteTurn(cChara& self, cFlowState*, cCmdState& cmd) {
  // Only a character with a fixed direction is turned. Past this check the sound plays even when
  // the turn then finds no target.
  if (!ActsNow(cmd, ActMode::EveryTenth) || !self.m_bFixedDir) return {};
  const cCmd& c = *cmd.m_pCmd;
  PlayCommandSound(self, c, false);
  const int choice = Param(c, 0);
  switch (choice) {
    case 0: self.m_nDir = 0; break;
    case 1: self.m_nDir = 1; break;
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
    case 9: {
      // Two choices share a target slot: 2 and 3 use slot 0, 8 and 9 slot 3. The even one turns
      // towards the target and the odd one away, so 5 turns away from slot 1.
      const cChara* t = self.TargetInSlot((choice - 2) / 2);
      if (t == nullptr) break;
      // With equal centres "towards" means left.
      int dir = CentreX(*t) > CentreX(self) ? 1 : 0;
      if (choice % 2 == 1) dir = 1 - dir;
      self.m_nDir = dir;
      break;
    }
    case 10:
      // Any value other than 0 and 1 leaves the direction alone.
      if (self.m_nLastBlockSide == 0 || self.m_nLastBlockSide == 1) self.m_nDir = self.m_nLastBlockSide;
      break;
    case 11:
      if (self.m_nLastBlockSide == 0 || self.m_nLastBlockSide == 1) self.m_nDir = 1 - self.m_nLastBlockSide;
      break;
    default: break;
  }
  return {};
}

// --- jump ---------------------------------------------------------------------------------------

CmdResult ExecuteJump(cChara& self, cFlowState* flow, cCmdState& cmd) {
  const cCmd& c = *cmd.m_pCmd;
  CmdWork& w = cmd.m_Work;
  CmdResult r;
  // The special jump modes are for the hero; everyone else jumps with mode 0.
  const int mode = self.IsHero() ? Param(c, 0) : 0;
  // The command has two phases: it waits until the jump can start, then stays until the character
  // is no longer jumping.
  if (!w.n[kJumped]) {
    // In the air means jumping or falling (a standing character's airborne count only
    // flickers between its landings).
    const bool canStart = !self.m_bFalling && !self.m_bJumping && !self.m_bHeld && !self.m_bFlying &&
                          !self.m_bNoJump;  // a no-jump block forbids it
    if (!canStart) {
      // It waits for the character to land, 4 frames at most.
      if (++w.n[kCounter] >= 4LL * self.World().m_K.nSteps) r.bFinished = true;
      return r;
    }
    double height = Param(c, 2);
    if (mode == 2) {
      const double L10 = 10.0 * self.World().m_K.dSteps;
      // Both thresholds are brought to the scale of the inertia per step, as ApplyMove does with
      // its limit.
      const double full = Param(c, 1) / L10, least = Param(c, 3) / L10;
      const double sp = std::abs(self.m_dInertiaX);
      // Also guards the division below: it is reached only when full is larger than sp, hence
      // above zero. With full 10, sp 5 and heights 6 and 2 the result is 4 * 5 / 10 + 2 = 4.
      if (sp >= full) height = Param(c, 2);
      else if (sp <= least) height = Param(c, 4);
      else height = (Param(c, 2) - Param(c, 4)) * sp / full + Param(c, 4);
    }
    PlayCommandSound(self, c, true);
    // Heights are given in units of 16 dots; JumpVelocity takes dots.
    self.StartJump(self.JumpVelocity(height * 16.0));
    w.n[kJumped] = 1;
    return r;
  }
  if (!self.m_bJumping) {
    r.bFinished = true;  // landed
    return r;
  }
  // In mode 1 the jump is cut short while it still rises (negative speed) and the last key step of
  // the flow no longer matches. A speed of -10 becomes -3.
  if (mode == 1 && !w.n[kCut] && self.m_dSpeedY < 0 && flow != nullptr && !flow->m_vKeyStep.empty()) {
    static const cPad kNoInput{};
    const cPad* input = EnvOf(self).pPad;
    const cPad& pad = input != nullptr ? *input : kNoInput;
    const std::vector<const cKeyCond*> last = {flow->m_vKeyStep.back()};
    if (!MatchKeySequence(pad, last, 0, self.m_nDir == 0, true)) {
      self.m_dSpeedY *= 0.3;
      // Marks the cut as done; without it the speed would shrink again on each further rising
      // step.
      w.n[kCut] = 1;
    }
  }
  return r;
}

}  // namespace zentrel
