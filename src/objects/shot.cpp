#include "objects/shot.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "data/database.h"
#include "objects/chara.h"
#include "objects/relations.h"
#include "objects/world.h"
#include "stage/stage.h"

namespace zentrel {

namespace {

constexpr double kDeg = std::numbers::pi / 180.0;

double CentreX(const cChara& c) { return c.m_dX + c.m_nWidth / 2.0; }
double CentreY(const cChara& c) { return c.m_dY + c.m_nHeight / 2.0; }

// A living character by identity (null when it left or is dying).
cChara* Living(const cObjectWorld& w, int identity) {
  if (identity == 0) return nullptr;
  cChara* c = w.FindByIdentity(identity);
  return c != nullptr && !c->m_bDying ? c : nullptr;
}

// The character of side `side` nearest to the shot's centre (the searches of target
// setting: Manhattan distance between centres, the first in list order on a tie), among
// the living active ones.
cChara* Nearest(const cObjectWorld& w, const cShot& s, int side) {
  const double cx = s.m_dX + s.m_nW / 2.0, cy = s.m_dY + s.m_nH / 2.0;
  const long long x = std::isfinite(cx) ? static_cast<long long>(std::floor(cx)) : 0;
  const long long y = std::isfinite(cy) ? static_cast<long long>(std::floor(cy)) : 0;
  return FindNearestInForce(x, y, w, side, SearchRange::All, [](const cChara& c) { return !c.m_bDying; });
}

// The velocity of speed `s` from the shot's centre towards the character's, with the
// auto-scroll added so that the aim holds on a moving screen.
void AimAt(const cObjectWorld& w, const cShot& shot, const cChara& c, double s, double& vx, double& vy) {
  const double dx = CentreX(c) - (shot.m_dX + shot.m_nW / 2.0);
  const double dy = CentreY(c) - (shot.m_dY + shot.m_nH / 2.0);
  double dist = std::sqrt(dx * dx + dy * dy);
  if (!(dist > 0)) dist = 1;
  vx = s * dx / dist;
  vy = s * dy / dist;
  if (w.m_CamX.m_bAuto && !w.m_CamX.m_bAtLimit) vx += w.m_CamX.m_dSpeed;
  if (w.m_CamY.m_bAuto && !w.m_CamY.m_bAtLimit) vy += w.m_CamY.m_dSpeed;
}

// Turns the bullet towards `c`: its velocity, or with acceleration on only the
// acceleration (its size kept).
void TurnTowards(const cObjectWorld& w, cShot& s, const cChara& c, bool velocityToo) {
  if (s.m_Def.m_bAccel) {
    const double a = std::hypot(s.m_dAX, s.m_dAY);
    double ax = 0, ay = 0;
    AimAt(w, s, c, 1.0, ax, ay);
    const double n = std::hypot(ax, ay);
    if (n > 0) {
      s.m_dAX = a * ax / n;
      s.m_dAY = a * ay / n;
    }
    if (!velocityToo) return;
  }
  AimAt(w, s, c, s.m_dSpeed, s.m_dVX, s.m_dVY);
}

// The character a bullet of an aiming or homing type is after now.
cChara* Quarry(const cObjectWorld& w, cShot& s) {
  switch (static_cast<ShotMove>(s.m_nMoveType)) {
    case ShotMove::AimHero:
    case ShotMove::HomeHero: {
      cChara* h = w.Hero();
      return h != nullptr && !h->m_bDying ? h : nullptr;
    }
    case ShotMove::AimNearest: return Nearest(w, s, s.m_Def.m_nMoveValue[1]);
    case ShotMove::AimTarget:
    case ShotMove::HomeTarget: return Living(w, s.m_nTarget);
    case ShotMove::HomeNearest:
    case ShotMove::HomeNearestNext: {
      if (s.m_nTarget != 0) {
        if (cChara* c = Living(w, s.m_nTarget)) return c;
        s.m_nTarget = 0;
        // Type 5 stops homing when its character is gone; type 7 picks the next one.
        if (static_cast<ShotMove>(s.m_nMoveType) == ShotMove::HomeNearest) {
          s.m_bHomingOff = true;
          return nullptr;
        }
      }
      cChara* c = Nearest(w, s, s.m_Def.m_nMoveValue[2]);
      if (c != nullptr) s.m_nTarget = c->m_nIdentity;
      return c;
    }
    default: return nullptr;
  }
}

void Wave(const cObjectWorld& w, cShot& s) {
  const int L = std::max(1, w.m_K.nSteps);
  if (!s.m_bWaveReady) {
    s.m_bWaveReady = true;
    s.m_dWaveA = s.m_Def.m_nMoveValue[0] * 16.0;
    s.m_dWaveW = s.m_Def.m_nMoveValue[1];
    const double start = s.m_Def.m_nMoveValue[2] + (s.m_nDir == 0 ? 180.0 : 0.0);
    s.m_dWavePhase = s.m_dWaveW != 0 ? std::fmod(L * (start / s.m_dWaveW), 360.0 * L) : 0.0;
    if (s.m_dWavePhase < 0) s.m_dWavePhase += 360.0 * L;
    // Sideways: the direction of flight turned by -90 degrees.
    const double n = std::hypot(s.m_dVX, s.m_dVY);
    if (n > 0) {
      s.m_dSideX = s.m_dVY / n;
      s.m_dSideY = -s.m_dVX / n;
    }
  }
  // The change of A sin(w p / L) per unit of phase (p in degrees): its derivative in p.
  const double d = s.m_dWaveA * std::cos(s.m_dWaveW * s.m_dWavePhase / L * kDeg) * (s.m_dWaveW / L * kDeg);
  double sx = s.m_dSideX * d, sy = s.m_dSideY * d;
  // A sideways part that would turn the travel back along an axis is dropped.
  if ((s.m_dVX > 0 && s.m_dVX + sx < 0) || (s.m_dVX < 0 && s.m_dVX + sx > 0)) sx = 0;
  if ((s.m_dVY > 0 && s.m_dVY + sy < 0) || (s.m_dVY < 0 && s.m_dVY + sy > 0)) sy = 0;
  s.m_dStepX += sx;
  s.m_dStepY += sy;
  s.m_dWavePhase += 1;
  if (s.m_dWavePhase >= 360.0 * L) s.m_dWavePhase -= 360.0 * L;
}

// The movement type's part of the step.
void MoveType(cObjectWorld& w, cShot& s) {
  switch (static_cast<ShotMove>(s.m_nMoveType)) {
    case ShotMove::AimHero:
    case ShotMove::AimNearest:
    case ShotMove::AimTarget:
      if (s.m_nTurnAt >= 0 && s.m_nSteps >= s.m_nTurnAt) {
        s.m_nTurnAt = -1;
        if (cChara* c = Quarry(w, s)) TurnTowards(w, s, *c, true);
      }
      break;
    case ShotMove::HomeHero:
    case ShotMove::HomeNearest:
    case ShotMove::HomeTarget:
    case ShotMove::HomeNearestNext:
      if (!s.m_bHomingOff && s.m_nSteps >= s.m_nHomeFrom && s.m_nSteps <= s.m_nHomeTo) {
        cChara* c = Quarry(w, s);
        if (c == nullptr && static_cast<ShotMove>(s.m_nMoveType) == ShotMove::HomeTarget && s.m_nTarget != 0) {
          s.m_bHomingOff = true;  // its target is gone: it flies on straight
          s.m_nTarget = 0;
        }
        if (c != nullptr) TurnTowards(w, s, *c, false);
      }
      break;
    case ShotMove::Fall:
      if (s.m_nTurnAt >= 0 && s.m_nSteps >= s.m_nTurnAt) {
        s.m_nTurnAt = -1;
        s.m_bFalling = true;  // from now on gravity acts on its vertical speed
      }
      break;
    default: break;
  }
}

}  // namespace

bool cShot::HasHit(int identity) const { return std::find(m_vHit.begin(), m_vHit.end(), identity) != m_vHit.end(); }

bool StepShot(cObjectWorld& w, cShot& s) {
  // The step's velocity: the screen's auto-scroll when the bullet moves with it.
  s.m_dStepX = s.m_dStepY = 0;
  if (s.m_Def.m_bScrollSync) {
    if (w.m_CamX.m_bAuto && !w.m_CamX.m_bAtLimit) s.m_dStepX = w.m_CamX.m_dSpeed;
    if (w.m_CamY.m_bAuto && !w.m_CamY.m_bAtLimit) s.m_dStepY = w.m_CamY.m_dSpeed;
  }
  MoveType(w, s);
  if (static_cast<ShotMove>(s.m_nMoveType) == ShotMove::Wave) Wave(w, s);
  if (s.m_Def.m_bAccel) {
    s.m_dAccX += s.m_dAX;
    s.m_dAccY += s.m_dAY;
  }
  s.m_dStepX += s.m_dVX + s.m_dAccX;
  s.m_dStepY += s.m_dVY + s.m_dAccY;
  if (s.m_nSteps < INT_MAX) ++s.m_nSteps;
  if (s.m_nLife != INT_MAX) {
    if (s.m_nLife <= 0) return true;
    --s.m_nLife;
  }
  if (s.m_dStepX > 0) s.m_nDir = 1;
  else if (s.m_dStepX < 0) s.m_nDir = 0;
  if (s.m_nRange > 0 && --s.m_nRange == 0) {
    if (!s.m_bFalling) return true;
    // A falling bullet at the end of its range stops its own movement and only follows
    // the scroll.
    s.m_nMoveType = static_cast<int>(ShotMove::Straight);
    s.m_bFalling = false;
    s.m_dVX = s.m_dVY = s.m_dAX = s.m_dAY = s.m_dAccX = s.m_dAccY = 0;
    s.m_nRange = -1;
  }
  return false;
}

void MoveShot(cObjectWorld& w, cShot& s) {
  if (s.m_bFalling) {
    s.m_dVY = ClampSpeed(s.m_dVY + w.m_K.dGravityStep, w.m_K.dLimitStep);
    s.m_dStepY += w.m_K.dGravityStep;
  }
  if (!std::isfinite(s.m_dStepX)) s.m_dStepX = 0;
  if (!std::isfinite(s.m_dStepY)) s.m_dStepY = 0;
  s.m_dX += s.m_dStepX;
  s.m_dY += s.m_dStepY;
}

bool ShotInSolidBlock(const cObjectWorld& w, const cShot& s) {
  const int shift = w.CellShift();
  if (shift < 0) return false;
  Box b = s.HitRect();
  if (b.right < b.left || b.bottom < b.top) {
    const double cx = s.m_dX + s.m_nW / 2.0, cy = s.m_dY + s.m_nH / 2.0;
    b = Box{cx, cy, cx, cy};
  }
  const uint16_t* hits = w.CellHits();
  const int gw = w.GridWidthDots() - 1, gh = w.GridHeightDots() - 1;
  auto clampTo = [](double v, int hi) { return v >= 0 ? (v <= hi ? static_cast<int>(v) : hi) : 0; };
  const int c0 = clampTo(b.left, gw) >> 5, c1 = clampTo(b.right, gw) >> 5;
  const int r0 = clampTo(b.top, gh) >> 5, r1 = clampTo(b.bottom, gh) >> 5;
  for (int r = r0; r <= r1; ++r) {
    for (int c = c0; c <= c1; ++c) {
      const uint16_t hit = hits[(r << shift) + c];
      if ((hit & 3) != 1) continue;           // only solid blocks stop shots
      if ((hit >> 8) == s.m_nSide) continue;  // a block that lets the shot's side pass
      if (hit & cObjectWorld::kCellHasCond) {
        // A block with conditions stops the shot while they hold for its owner.
        const cChara* owner = w.FindByIdentity(s.m_nOwner);
        const auto& test = w.m_Hooks.testConditions;
        if (owner != nullptr && test) {
          const cBlockDef& cell = w.Map()->Cell((static_cast<long long>(r) << shift) + c);
          if (!test(cell.m_vCond, cell.m_nCondMode, const_cast<cChara&>(*owner))) continue;
        }
      }
      return true;
    }
  }
  return false;
}

void PlaceSword(cShot& s, const cChara& owner) {
  if (s.m_pSwordType == nullptr || s.m_nFrame < 0 || static_cast<size_t>(s.m_nFrame) >= s.m_pSwordType->m_lstFrame.size())
    return;
  const cDbSwordFrame& f = s.m_pSwordType->m_lstFrame[static_cast<size_t>(s.m_nFrame)];
  const bool right = owner.m_nDir == 1;
  s.m_nDir = owner.m_nDir;
  const double l = owner.m_dX, t = owner.m_dY;
  const double r = l + owner.m_nWidth - 1, b = t + owner.m_nHeight - 1;
  const int W = owner.m_nWidth, H = owner.m_nHeight, sw = s.m_nW, sh = s.m_nH;
  double x = 0, y = 0;
  switch (f.m_nPlacement) {
    case 1:  // behind: the sword faces the other way
      s.m_nDir = right ? 0 : 1;
      x = right ? l - sw : r + 1;
      y = t + H / 2 - sh / 2;
      break;
    case 2:  // above
      x = l + W / 2 - sw / 2;
      y = t - sh;
      break;
    case 3:  // below
      x = l + W / 2 - sw / 2;
      y = b + 1;
      break;
    default:  // in front
      x = right ? r + 1 : l - sw;
      y = t + H / 2 - sh / 2;
      break;
  }
  const double dx = static_cast<double>(s.m_nSize) * f.m_nDx, dy = static_cast<double>(s.m_nSize) * f.m_nDy;
  x += right && f.m_nMirrorX ? -dx : dx;
  y += right && f.m_nMirrorY ? -dy : dy;
  s.m_dX = x;
  s.m_dY = y;
}

bool StepSword(cObjectWorld& w, cShot& s) {
  const cChara* owner = Living(w, s.m_nOwner);
  if (owner == nullptr || s.m_pSwordType == nullptr) return true;
  const auto& frames = s.m_pSwordType->m_lstFrame;
  if (s.m_nFrame < 0 || static_cast<size_t>(s.m_nFrame) >= frames.size()) return true;
  const cDbSwordFrame& f = frames[static_cast<size_t>(s.m_nFrame)];
  if (s.m_nFrameStep == 0) {
    s.m_nW = s.m_nHitW = std::max(0, f.m_nWidth) * s.m_nSize;
    s.m_nH = s.m_nHitH = std::max(0, f.m_nHeight) * s.m_nSize;
  }
  PlaceSword(s, *owner);
  if (s.m_nSteps < INT_MAX) ++s.m_nSteps;
  ++s.m_nFrameStep;
  if (s.m_nFrameStep > w.m_K.TimeSteps(std::max(0, f.m_nDuration))) {
    s.m_nFrameStep = 0;
    if (static_cast<size_t>(++s.m_nFrame) >= frames.size()) return true;
  }
  return false;
}

bool ShotOutOfRange(const cObjectWorld& w, const cShot& s, const cAreaRule& rule) {
  const double sx = w.m_CamX.m_dPos, sy = w.m_CamY.m_dPos;
  const Box b = s.CellRect();
  if (rule.m_bLeft && sx - rule.m_nLeft * 32.0 >= b.right) return true;
  if (rule.m_bRight && sx + rule.m_nRight * 32.0 + cObjectWorld::kScreenW <= b.left) return true;
  if (rule.m_bBottom && sy + rule.m_nBottom * 32.0 + cObjectWorld::kScreenH <= b.top) return true;
  if (rule.m_bTop && sy - rule.m_nTop * 32.0 >= b.bottom) return true;
  // Off the grid, whatever the rule: nothing is left to meet there.
  return b.right < 0 || b.left >= w.GridWidthDots() || b.bottom < 0 || b.top >= w.GridHeightDots();
}

}  // namespace zentrel
