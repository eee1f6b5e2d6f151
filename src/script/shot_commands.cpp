/*
 * Turns shot and sword commands into shot objects in the shooter's world. ExecuteShot hands over
 * to FireShots, which settles one base angle and one reference character, then works out a
 * ShotGroup for each clone group. FormationPlacements lays that group out without touching the
 * world, and MakeBullet turns each placement into a live shot. Swords skip the layout:
 * ExecuteSword calls MakeSword, which sizes the shot from the first frame of its type. Both paths
 * check kMaxLiveShots before they add anything.
 */
#include "script/shot_commands.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <numbers>

#include "data/database.h"
#include "objects/chara.h"
#include "objects/shot.h"
#include "objects/world.h"
#include "script/commands.h"
#include "script/flow_state.h"
#include "script/movement_commands.h"
#include "script/script_env.h"

namespace zentrel {

namespace {

constexpr double kDeg = std::numbers::pi / 180.0;
constexpr double kB = cShot::kCell;  // bullet size

double CentreX(const cChara& c) { return c.m_dX + c.m_nWidth / 2.0; }
double CentreY(const cChara& c) { return c.m_dY + c.m_nHeight / 2.0; }

// The unit velocity of angle a.
double UX(double a) { return -std::cos(a * kDeg); }
// Map y grows downwards, so the minus sign makes angle 90 fly up.
double UY(double a) { return -std::sin(a * kDeg); }


// Steps in which a flight of `dots` is covered at `s` dots per step, saturated; a speed
// of 0 never covers a distance (INT_MAX), a distance of 0 takes no step.
int StepsFor(double dots, double s) {
  if (dots <= 0) return 0;
  const double a = std::fabs(s);
  // The negated test also catches NaN, which would otherwise reach the cast to int.
  if (!(a > 0)) return INT_MAX;
  const double n = std::floor(dots / a);
  // The comparison comes before the cast because converting a double beyond the int range is
  // undefined. For example, 100 dots at 3 dots per step give 33 steps.
  return n >= INT_MAX ? INT_MAX : static_cast<int>(n);
}

// Takes the centre of the bullet and returns the top-left of its cell. A negative speed reverses
// the velocity but leaves the position alone.
ShotPlacement At(double cx, double cy, double a, double speed) {
  return ShotPlacement{cx - kB / 2, cy - kB / 2, UX(a) * speed, UY(a) * speed};
}

}  // namespace

// The codes form a numeric keypad turned upside down: 1 to 3 fire upwards and 7 to 9 downwards, so
// 7 gives 315, which is left and down.
double BaseAngle(int direction, int facing) {
  switch (direction) {
    case 1: return 45;
    case 2: return 90;
    case 3: return 135;
    case 4: return 0;
    case 6: return 180;
    case 7: return 315;
    case 8: return 270;
    case 9: return 225;
    default: return facing == 1 ? 180 : 0;
  }
}

std::vector<ShotPlacement> FormationPlacements(const cEdShot& def, const cChara& shooter, double base,
                                               const ShotGroup& g, const cChara* reference) {
  std::vector<ShotPlacement> out;
  // A count of 0 or less still gives one bullet, or one row for lightning.
  const int n = std::clamp<int>(def.m_nCount, 1, 127);
  const double a = base + g.angle;
  const double ux = UX(a), uy = UY(a);
  const double cx = CentreX(shooter) + g.offsetX, cy = CentreY(shooter) + g.offsetY;
  // Free space between neighbouring cells, given in blocks of 16 dots. The same setting is read as
  // degrees by the fan and as a radius by the surround formation.
  const double gap = std::max<int>(0, def.m_nFormationValue[0]) * 16.0;
  switch (static_cast<ShotFormation>(def.m_nFormation)) {
    case ShotFormation::LineA: {
      // Side by side across the flight, just outside the shooter on the firing side.
      const double reach = std::fabs(ux) * shooter.m_nWidth / 2.0 + std::fabs(uy) * shooter.m_nHeight / 2.0 + kB / 2;
      // The reach projects the half box onto the flight direction and adds half a bullet. A 32 ×
      // 32 shooter firing left puts the centres 16 + 8 = 24 dots from its own, so the cells just
      // touch the box.
      const double fx = cx + ux * reach, fy = cy + uy * reach;
      const double px = -uy, py = ux;
      for (int k = 0; k < n; ++k) {
        // Centres the row on the flight line: three bullets without a gap lie at -16, 0 and 16
        // dots, two at -8 and 8.
        const double d = (k - (n - 1) / 2.0) * (gap + kB);
        out.push_back(At(fx + px * d, fy + py * d, a, g.speed));
      }
      break;
    }
    case ShotFormation::LineB: {
      // A column in front of the shooter, from its feet upwards.
      const bool right = shooter.m_nDir == 1;
      // The side follows the facing, not the angle, so a column aimed elsewhere still starts in
      // front of the shooter.
      const double x = (right ? shooter.m_dX + shooter.m_nWidth : shooter.m_dX - kB) + g.offsetX;
      const double feet = shooter.m_dY + shooter.m_nHeight - kB + g.offsetY;
      for (int k = 0; k < n; ++k) {
        // Only the velocity of this placement is used; x and y are replaced because they are
        // already top-left values here.
        ShotPlacement p = At(0, 0, a, g.speed);
        p.x = x;
        p.y = feet - k * (gap + kB);
        out.push_back(p);
      }
      break;
    }
    case ShotFormation::Fan: {
      const double step = def.m_nFormationValue[0];
      // Spreads the angles evenly around a: three bullets with a step of 15 fly at a - 15, a and a
      // + 15. The step is not held at 0, so a negative one merely reverses the order.
      for (int k = 0; k < n; ++k) out.push_back(At(cx, cy, a - step * (n - 1) / 2.0 + step * k, g.speed));
      break;
    }
    case ShotFormation::Lightning: {
      if (reference == nullptr) break;
      const int columns = std::clamp<int>(def.m_nFormationValue[1], 1, 50);
      const double colGap = std::max<int>(0, def.m_nFormationValue[2]) * 16.0 + kB;
      const double rx = CentreX(*reference) + g.offsetX, ry = CentreY(*reference) + g.offsetY;
      // Columns across the flight centred on the reference, rows stacked against it.
      const double px = -uy, py = ux;
      for (int row = 0; row < n; ++row) {
        // Each further row starts one pitch further back along the flight, so the rows follow one
        // another through the same columns.
        const double back = -row * (gap + kB);
        for (int col = 0; col < columns; ++col) {
          const double side = (col - (columns - 1) / 2.0) * colGap;
          out.push_back(At(rx + ux * back + px * side, ry + uy * back + py * side, a, g.speed));
        }
      }
      break;
    }
    case ShotFormation::Burst:
      // Divides the full circle by the count, so four bullets leave at a, a + 90, a + 180 and a +
      // 270.
      for (int k = 0; k < n; ++k) out.push_back(At(cx, cy, a + k * 360.0 / n, g.speed));
      break;
    case ShotFormation::Surround: {
      if (reference == nullptr) break;
      const double radius = std::max<int>(0, def.m_nFormationValue[0]) * 16.0;
      const double rx = CentreX(*reference) + g.offsetX, ry = CentreY(*reference) + g.offsetY;
      for (int k = 0; k < n; ++k) {
        const double ak = a + k * 360.0 / n;
        // The position uses +cos and +sin while the velocity uses their negatives. At angle 0 and
        // radius 48 the bullet starts 48 dots right of the reference and flies left.
        const double px = std::round(rx + std::cos(ak * kDeg) * radius);
        const double py = std::round(ry + std::sin(ak * kDeg) * radius);
        out.push_back(At(px, py, ak, g.speed));  // flies towards the centre
      }
      break;
    }
    default: break;
  }
  return out;
}

// The world takes ownership of the shot; the returned pointer is only a view of it, and callers
// use null as the sign to stop firing.
cShot* MakeBullet(cChara& shooter, const cEdShot& def, const ShotGroup& g, const ShotPlacement& p) {
  cObjectWorld& w = shooter.World();
  if (w.Shots().size() >= kMaxLiveShots) return nullptr;
  // Steps per frame, held at 1 or more because the speeds below are divided by it.
  const int L = std::max(1, w.m_K.nSteps);
  auto s = std::make_unique<cShot>();
  s->m_Def = def;
  s->m_nClone = g.clone;
  s->m_nGraphic = def.m_nGraphic <= 0 ? 1 : def.m_nGraphic;
  s->m_nZ = std::clamp<int>(def.m_nZ, 0, 7);
  s->m_nSide = std::clamp<int>(def.m_nSide, 0, 7);
  s->m_nOwner = shooter.m_nIdentity;
  s->m_bOwnerHero = shooter.IsHero();
  s->m_nDir = shooter.m_nDir;
  // The hit box, centred in the cell.
  const int hw = s->m_bOwnerHero ? w.m_nHeroShotW : w.m_nCpuShotW;
  const int hh = s->m_bOwnerHero ? w.m_nHeroShotH : w.m_nCpuShotH;
  s->m_nHitW = hw;
  s->m_nHitH = hh;
  // Halves the size rounding down for negative sizes too, where plain integer division would round
  // towards zero. A width of 5 gives 8 - 2 = 6, and a width of -3 gives 8 + 2 = 10.
  s->m_nHitX = 8 - (hw >= 0 ? hw / 2 : -((-hw + 1) / 2));
  s->m_nHitY = 8 - (hh >= 0 ? hh / 2 : -((-hh + 1) / 2));
  s->m_dX = p.x;
  s->m_dY = p.y;
  s->m_dVX = p.vx / L;
  s->m_dVY = p.vy / L;
  // Facing follows the real movement, so a negative speed at angle 0 faces right. A bullet with
  // speed 0 keeps the shooter's facing.
  if (s->m_dVX > 0) s->m_nDir = 1;
  else if (s->m_dVX < 0) s->m_nDir = 0;
  // The flight speed s of the movement types (signed: a negative speed flies backwards).
  s->m_dSpeed = g.speed / L;
  const double v = std::hypot(s->m_dVX, s->m_dVY);
  if (def.m_bAccel) {
    const double amount = (def.m_nAccel + static_cast<double>(g.clone) * def.m_nAccelAdd) * 0.1 / L;
    // The acceleration lies along the velocity, and a negative amount points against it. A bullet
    // at rest has no direction to take, and v would be a zero divisor.
    if (v > 0) {
      s->m_dAX = amount * s->m_dVX / v;
      s->m_dAY = amount * s->m_dVY / v;
    }
  }
  if (def.m_bLife) s->m_nLife = w.m_K.TimeSteps(std::max(0, g.life));
  if (def.m_bRange) {
    // The bullet's own cell counts as part of the range: 5 blocks leave 80 - 16 = 64 dots, or 32
    // steps at 2 dots per step.
    const double dots = g.range * 16.0 - kB;
    // A range shorter than one frame of flight is covered in exactly L steps.
    if (dots < v * L) s->m_nRange = L;
    else s->m_nRange = std::max(1, StepsFor(dots, v));
    if (s->m_nRange == INT_MAX) s->m_nRange = -1;  // a bullet that does not move never ends by range
  }
  s->m_nMoveType = def.m_nMoveType >= 0 && def.m_nMoveType <= 9 ? def.m_nMoveType : 0;
  const ShotMove move = static_cast<ShotMove>(s->m_nMoveType);
  const int slot = def.m_nMoveSlot;
  if (slot >= 0 && slot < cChara::kTargetSlots) s->m_nTarget = shooter.m_nTarget[slot];
  // Only the two movement types that use a stored target keep it; for the others the slot's value
  // is dropped again.
  if (move != ShotMove::AimTarget && move != ShotMove::HomeTarget) s->m_nTarget = 0;
  const double v1 = std::max<int>(0, def.m_nMoveValue[0]) * 16.0, v2 = std::max<int>(0, def.m_nMoveValue[1]) * 16.0;
  switch (move) {
    case ShotMove::AimHero:
    case ShotMove::AimNearest:
    case ShotMove::AimTarget:
    case ShotMove::Fall:
      s->m_nTurnAt = StepsFor(v1, s->m_dSpeed);
      // INT_MAX means the distance is never covered at this speed, and -1 records that.
      if (s->m_nTurnAt == INT_MAX) s->m_nTurnAt = -1;
      break;
    case ShotMove::HomeHero:
    case ShotMove::HomeNearest:
    case ShotMove::HomeTarget:
    case ShotMove::HomeNearestNext:
      // Both ends of the homing span are worked out from the launch speed; acceleration does not
      // enter into them.
      s->m_nHomeFrom = StepsFor(v1, s->m_dSpeed);
      s->m_nHomeTo = StepsFor(v2, s->m_dSpeed);
      break;
    default: break;
  }
  return &w.AddShot(std::move(s));
}

void FireShots(cChara& self, cFlowState* flow, const cEdShot& def) {
  ScriptEnv& env = EnvOf(self);
  const bool right = self.m_nDir == 1;
  const int direction = ResolveMoveDirection(self, def.m_nDir, flow != nullptr ? flow->m_nInputDir : 0);
  double base = BaseAngle(direction, self.m_nDir);
  if (def.m_bAim) {
    const cChara* t = self.TargetInSlot(def.m_nAimSlot);
    if (t == nullptr) return;  // nothing to aim at: nothing is fired
    // Inverts UX and UY, hence both minus signs: a target 50 dots straight above gives atan2(50,
    // 0), which is 90 degrees.
    base = std::atan2(-(CentreY(*t) - CentreY(self)), -(CentreX(*t) - CentreX(self))) / kDeg;
  }
  const cChara* reference = nullptr;
  switch (def.m_nReference) {
    case 1: reference = self.World().Hero(); break;
    case 2: reference = &self; break;
    default: reference = self.TargetInSlot(def.m_nAimSlot); break;
  }
  // A dying character counts as no reference, so it no longer draws lightning or surround shots.
  if (reference != nullptr && reference->m_bDying) reference = nullptr;
  // The setting counts extra groups: 0 fires one group and 20 fires 21.
  const int groups = std::clamp<int>(def.m_nClones, 0, 20);
  for (int g = 0; g <= groups; ++g) {
    ShotGroup group;
    group.clone = g;
    double angle = def.m_nAngle + static_cast<double>(g) * def.m_nAngleAdd;
    // Mirroring keeps up as up. An angle of 30 flies left and up from base 0; facing right it
    // becomes 330, and with base 180 that is 150, right and up.
    if (def.m_bAngleMirror && right) angle = 360 - angle;
    // Drawn once per group, so a formation turns as a whole. Without a spread no number is drawn,
    // which leaves the generator's sequence untouched.
    if (def.m_nSpread != 0) angle += env.random.Next(-def.m_nSpread, def.m_nSpread);
    group.angle = angle;
    group.speed = (def.m_nSpeed + static_cast<double>(g) * def.m_nSpeedAdd) * 0.1;
    group.offsetX = def.m_nOffsetX + static_cast<double>(g) * def.m_nOffsetXAdd;
    group.offsetY = def.m_nOffsetY + static_cast<double>(g) * def.m_nOffsetYAdd;
    if (right && def.m_bMirrorX) group.offsetX = -group.offsetX;
    if (right && def.m_bMirrorY) group.offsetY = -group.offsetY;
    group.range = def.m_nRange + g * def.m_nRangeAdd;
    group.life = def.m_nLife + g * def.m_nLifeAdd;
    // The first refused bullet ends all remaining groups; those already added stay in the world.
    for (const ShotPlacement& p : FormationPlacements(def, self, base, group, reference))
      if (MakeBullet(self, def, group, p) == nullptr) return;
  }
}

cShot* MakeSword(cChara& owner, const cEdShot& def) {
  cObjectWorld& w = owner.World();
  const ScriptEnv& env = EnvOf(owner);
  if (env.pDb == nullptr || env.pDb->m_lstSwordType.empty() || w.Shots().size() >= kMaxLiveShots) return nullptr;
  const auto& types = env.pDb->m_lstSwordType;
  // A number outside the database was set to 0 when the command was loaded; an arranged
  // or coded one falls back to entry 0 the same way.
  const size_t n = def.m_nSwordType >= 0 && static_cast<size_t>(def.m_nSwordType) < types.size()
                       ? static_cast<size_t>(def.m_nSwordType)
                       : 0;
  const cDbSwordType& type = types[n];
  if (type.m_lstFrame.empty()) return nullptr;
  auto s = std::make_unique<cShot>();
  s->m_bSword = true;
  s->m_Def = def;
  // Points into the database's own list, so that list must stay in place and unchanged while the
  // sword lives.
  s->m_pSwordType = &type;
  s->m_nOwner = owner.m_nIdentity;
  s->m_bOwnerHero = owner.IsHero();
  s->m_nSide = std::clamp<int>(def.m_nSide, 0, 7);
  s->m_nZ = std::clamp<int>(def.m_nZ, 0, 7);
  s->m_nSize = def.m_nSwordSize <= 0 ? 1 : def.m_nSwordSize;
  s->m_nMoveType = 0;
  const cDbSwordFrame& first = type.m_lstFrame.front();
  // The hit box covers the whole scaled frame: 16 × 32 at size 2 becomes 32 × 64.
  s->m_nW = s->m_nHitW = std::max(0, first.m_nWidth) * s->m_nSize;
  s->m_nH = s->m_nHitH = std::max(0, first.m_nHeight) * s->m_nSize;
  s->m_nHitX = s->m_nHitY = 0;
  PlaceSword(*s, owner);
  return &w.AddShot(std::move(s));
}

CmdResult ExecuteSword(cChara& self, cFlowState*, cCmdState& cmd) {
  if (!ActsNow(cmd, ActMode::FirstStep)) return {};
  const cCmd& c = *cmd.m_pCmd;
  PlayCommandSound(self, c);
  if (c.m_spShot) MakeSword(self, *c.m_spShot);
  return {};
}

CmdResult ExecuteShot(cChara& self, cFlowState* flow, cCmdState& cmd) {
  if (!ActsNow(cmd, ActMode::EveryTenth)) return {};
  const cCmd& c = *cmd.m_pCmd;
  // The sound comes before firing and does not depend on its outcome, such as an empty aim slot.
  PlayCommandSound(self, c, true);
  if (c.m_spShot) FireShots(self, flow, *c.m_spShot);
  return {};
}

}  // namespace zentrel
