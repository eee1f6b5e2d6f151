#include "objects/chara.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>

#include "objects/world.h"
#include "stage/block_map.h"
#include "stage/stage.h"

namespace zentrel {

namespace {

// The remainder of a map coordinate's integer part by 32 (coordinates are never negative
// after the grid-edge codes; floor keeps the rule sound even if one were).
inline int Mod32(double v) {
  const double f = std::floor(v);
  const long long i = f > 1e15 ? 0 : (f < -1e15 ? 0 : static_cast<long long>(f));
  return static_cast<int>(((i % 32) + 32) % 32);
}

// The box's multiplier for a size factor: 1-10 (a factor outside that range keeps a box
// the grid can hold).
inline int BoxFactor(int n) { return n < 1 ? 1 : (n > 10 ? 10 : n); }

}  // namespace

void FireTrigger(cChara& object, FlowTrigger trigger, cChara* other, int key) {
  const auto& fire = object.World().m_Hooks.fireTrigger;
  if (fire) fire(object, trigger, other, key & 0xFF);
}

// --- creation ------------------------------------------------------------------------------

cChara::cChara(cObjectWorld& world, const cCharaDef& def, int identity, bool hero)
    : m_pWorld(&world), m_bHero(hero), m_Def(def) {
  m_nIdentity = identity;
  m_bCpu = def.m_nOperator != 0 ? 1 : 0;
  m_nSide = def.m_nSide;
  m_bFlying = def.m_nFlying != 0 ? 1 : 0;
  m_nBlockMode = m_bFlying ? std::clamp<int>(def.m_nFlying - 1, 0, 2) : 0;
  m_nSize = def.m_nSize;
  m_nEaseOfStopping = def.m_nBrake;
  m_dBrake = world.m_K.Accel(def.m_nBrake);

  m_nMaxHp = def.m_nMaxHp;
  m_nMaxSp = def.m_nMaxSp;
  m_nHp = m_nMaxHp;
  m_nSp = m_nMaxSp;
  m_nCharaId = def.m_nCharaId;
  m_nZ = def.m_nZ;
  m_nMark = def.m_nMark;
  m_nSight = def.m_nSight;
  m_nBodyPower = def.m_nBodyPower;
  m_nBodyImpact = def.m_nBodyImpact;
  m_nDefence = def.m_nDefence;
  m_nImpactResist = def.m_nImpactResist;
  m_nScore = def.m_nScore;
  m_bInvincible = def.m_bInvincible != 0 ? 1 : 0;
  m_nBoundItem = def.m_nBoundItem;

  // Range marks: 1 ignores the vertical test, 2 the horizontal one, 3 both.
  m_bIgnoreRangeY = (def.m_nRangeTest == 1 || def.m_nRangeTest == 3) ? 1 : 0;
  m_bIgnoreRangeX = (def.m_nRangeTest == 2 || def.m_nRangeTest == 3) ? 1 : 0;

  SetBaseBody(def.m_nFlying != 0);
  SetSizeFactor(def.m_nSize);
}

void cChara::SwitchFlying(bool on) {
  m_bFlying = on ? 1 : 0;
  SetBaseBody(on);
  SetSizeFactor(m_nSize);
}

void cChara::SetBaseBody(bool fly) {
  const cObjectWorld& world = *m_pWorld;
  const cCharaDef& def = m_Def;
  // Body box: the stage's standing or flying size, horizontally centred, on the cell's
  // bottom edge or vertically centred as the stage says; a block character keeps the
  // whole cell.
  if (def.m_bBlockChara) {
    m_nBaseBody[0] = 0;
    m_nBaseBody[1] = 0;
    m_nBaseBody[2] = 32;
    m_nBaseBody[3] = 32;
  } else {
    const int bw = std::clamp(fly ? world.m_nStageBodyW2 : world.m_nStageBodyW, 0, 32);
    const int bh = std::clamp(fly ? world.m_nStageBodyH2 : world.m_nStageBodyH, 0, 32);
    const bool bottom = (fly ? world.m_bStageBodyBottom2 : world.m_bStageBodyBottom) != 0;
    m_nBaseBody[0] = (32 - bw) / 2;
    m_nBaseBody[1] = bottom ? 32 - bh : (32 - bh) / 2;
    m_nBaseBody[2] = bw;
    m_nBaseBody[3] = bh;
  }
}

cChara::~cChara() = default;

void cChara::SetSizeFactor(int n) {
  // Every box is rebuilt from its one-cell form, so setting a factor twice does not compound.
  const int f = BoxFactor(n);
  m_nSize = n;
  m_nBodyX = m_nBaseBody[0] * f;
  m_nBodyY = m_nBaseBody[1] * f;
  m_nBodyW = m_nBaseBody[2] * f;
  m_nBodyH = m_nBaseBody[3] * f;
  m_nWidth = 32 * f;
  m_nHeight = 32 * f;
  UpdateBoxX();
  UpdateBoxY();
}

void cChara::SetGraphic(int source, int graphic, int cellOffset) {
  m_Def.m_nGraphicSrc = static_cast<int8_t>(std::clamp(source, -128, 127));
  m_Def.m_nGraphic = static_cast<int16_t>(std::clamp(graphic, -32768, 32767));
  m_Def.m_nCellBase = static_cast<int16_t>(std::clamp(cellOffset, -32768, 32767));
}

void cChara::SetAnimeSet(int set, const cDatabase& db) {
  if (set == m_Anim.set) return;
  m_Def.m_nAnimeSet = static_cast<int16_t>(std::clamp(set, -32768, 32767));
  RebuildSlots(m_Anim, db, set, false);
}

cChara* cChara::TargetInSlot(int slot) const {
  if (slot < 0 || slot >= kTargetSlots || m_nTarget[slot] == 0) return nullptr;
  cChara* t = m_pWorld->FindByIdentity(m_nTarget[slot]);
  return t != nullptr && !t->m_bDying ? t : nullptr;
}

// --- the step ----------------------------------------------------------------------------

void cChara::DecayImpacts() {
  const double d = m_pWorld->m_K.dDecay;
  if (m_dImpactX > 0) {
    m_dImpactX -= d;
    if (m_dImpactX < 0) m_dImpactX = 0;
  } else if (m_dImpactX < 0) {
    m_dImpactX += d;
    if (m_dImpactX > 0) m_dImpactX = 0;
  }
  if (m_dImpactY > 0) {
    m_dImpactY -= d;
    if (m_dImpactY < 0) m_dImpactY = 0;
  } else if (m_dImpactY < 0) {
    m_dImpactY += d;
    if (m_dImpactY > 0) m_dImpactY = 0;
  }
  if (m_bKnockBack && m_dImpactX == 0 && m_dImpactY == 0) m_bKnockBack = 0;
}

AreaCode cChara::StepX() {
  const MotionConstants& k = m_pWorld->m_K;
  if (m_dImpactX != 0) {
    m_dSpeedX = m_dImpactX;
  } else if (m_dInertiaX != 0) {
    if (m_bBrakeX) BrakeTowardsZero(m_dInertiaX, m_dBrake);
    if (m_dExtraBrakeX > 0) BrakeTowardsZero(m_dInertiaX, m_dExtraBrakeX);
    m_dSpeedX += m_dInertiaX;
  }
  m_dSpeedX = ClampSpeed(m_dSpeedX, k.dLimitStep);
  m_dX += m_dSpeedX;
  const AreaCode code = AreaCodeX(m_bFlying ? AreaLimit::Scroll : AreaLimit::Grid);
  AfterMoveX();
  return code;
}

AreaCode cChara::MoveX() {
  const AreaCode code = StepX();
  return code == AreaCode::GridEdge ? AreaCode::ScrollBottom : code;
}

AreaCode cChara::MoveY() {
  const MotionConstants& k = m_pWorld->m_K;
  const ObjectSwitches& sw = m_pWorld->m_Sw;
  if (m_dImpactY != 0) {
    if (m_bFlying) {
      m_dSpeedY += m_dImpactY;
    } else {
      // The standing fold replaces the part of the impact folded in before; with the
      // hold-back switches it waits while the character still rises faster than that.
      const bool holdBack = sw.bKeepAppliedImpact && !sw.bFoldNoHold && (m_dAppliedImpactY - m_dSpeedY > k.dDecay);
      if (!holdBack) m_dSpeedY = m_dSpeedY - m_dAppliedImpactY + m_dImpactY;
    }
    m_dAppliedImpactY = m_dImpactY;
  }
  if (m_dImpactY == 0 && m_bFlying && m_dInertiaY != 0) {
    if (m_bBrakeY) BrakeTowardsZero(m_dInertiaY, m_dBrake);
    m_dSpeedY += m_dInertiaY;
  }
  m_dSpeedY = ClampSpeed(m_dSpeedY, k.dLimitStep);
  m_dY += m_dSpeedY;
  AreaCode code = AreaCodeY(m_bFlying ? AreaLimit::Scroll : AreaLimit::Grid);
  AfterMoveY();
  if (!m_bFlying && (code == AreaCode::BelowMap || code == AreaCode::GridBottom)) code = AreaCode::Fell;
  return code;
}

BlockResult cChara::AfterMoveX() { return m_BlockResult = std::max(m_BlockResult, CollideX()); }
BlockResult cChara::AfterMoveY() { return m_BlockResult = std::max(m_BlockResult, CollideY()); }

bool cChara::RunFlows(bool dying) {
  const auto& run = m_pWorld->m_Hooks.runFlows;
  return run ? run(*this, dying) : false;
}

double cChara::JumpVelocity(double h) const { return JumpVelocityFor(h, m_pWorld->m_K.dGravityStep); }

int cChara::JumpRiseTime(int n) const { return JumpRiseTimeFor(JumpVelocityHbl(n), m_pWorld->m_K); }

void cChara::StartJump(double v) {
  m_dSpeedY = v;
  m_bJumping = 1;
  m_bJumpEnd = 0;
}

void cCpuChara::ApplyGravity() {
  if (!m_bFlying && m_dImpactY >= 0 && !m_bHeld && !m_bNoGravity) m_dSpeedY += m_pWorld->m_K.dGravityStep;
}

void cHero::ApplyGravity() {
  if (!m_bFlying) m_dSpeedY += m_pWorld->m_K.dGravityStep;
}

double cHero::JumpVelocity(double h) const {
  double v = cChara::JumpVelocity(h);
  if (m_pWorld->m_Sw.bJumpDamping) v *= 0.99 - 0.025 * m_pWorld->m_K.dGravity;
  return v;
}

AreaCode cHero::MoveX() {
  StepX();
  return AreaCode::Inside;
}

BlockResult cHero::AfterMoveX() {
  if (m_pWorld->Hero() == this) m_pWorld->m_CamX.Follow(m_dX, m_nWidth);
  return cChara::AfterMoveX();
}

BlockResult cHero::AfterMoveY() {
  if (m_pWorld->Hero() == this) m_pWorld->m_CamY.Follow(m_dY, m_nHeight);
  return cChara::AfterMoveY();
}

// --- area codes ------------------------------------------------------------------------------

AreaCode cChara::AreaCodeX(AreaLimit limit) {
  const cObjectWorld& w = *m_pWorld;
  const double ls = w.m_CamX.m_nMin, rs = w.m_CamX.m_nMax;
  const double lm = w.MapLeft(), rm = w.MapRight();
  const double g = w.GridWidthDots();
  const double wd = m_nWidth;
  double& x = m_dX;
  AreaCode code = AreaCode::Inside;
  if (x != x) x = lm;  // a position that is not a number goes back into the map
  switch (limit) {
    case AreaLimit::Scroll:
      if (x > rs - wd) x = rs - wd;
      if (x < ls) x = ls;
      break;
    case AreaLimit::Map:
      if (x > rm - wd) x = rm - wd;
      if (x < lm) x = lm;
      code = (x < ls || x + wd - 1 >= rs) ? AreaCode::OutsideScroll : AreaCode::Inside;
      break;
    default:
      if (x < 0) {
        x = 0;
        code = AreaCode::GridEdge;
      } else if (x + wd - 1 >= g) {
        x = g - wd;
        code = AreaCode::GridEdge;
      } else if (x < lm || x + wd - 1 >= rm) {
        code = AreaCode::OutsideMap;
      } else if (x < ls || x + wd - 1 >= rs) {
        code = AreaCode::OutsideScroll;
      }
      break;
  }
  UpdateBoxX();
  return code;
}

AreaCode cChara::AreaCodeY(AreaLimit limit) {
  const cObjectWorld& w = *m_pWorld;
  const double ts = w.m_CamY.m_nMin, bs = w.m_CamY.m_nMax;
  const double tm = w.MapTop(), bm = w.MapBottom();
  const double g = w.GridHeightDots();
  const double h = m_nHeight;
  double& y = m_dY;
  AreaCode code = AreaCode::Inside;
  if (y != y) y = tm;
  switch (limit) {
    case AreaLimit::Scroll:
      if (y > bs - h) y = bs - h;
      if (y < ts) y = ts;
      break;
    case AreaLimit::Map:
      if (y > bm - h) y = bm - h;
      if (y < tm) y = tm;
      if (y < ts) code = AreaCode::OutsideScroll;
      else if (y + h - 1 >= bs) code = AreaCode::ScrollBottom;
      break;
    default:
      if (y < 0) {
        // A box of half the margin or more is not held at the grid's top.
        if (h < 320) {
          y = 0;
          code = AreaCode::GridEdge;
        }
      } else if (y + h - 1 >= g) {
        if (h < 320) {
          y = g - h;
          code = AreaCode::GridBottom;
        }
      } else if (y < tm) {
        code = AreaCode::OutsideMap;
      } else if (y + h - 1 >= bm) {
        code = AreaCode::BelowMap;
      } else if (y < ts) {
        code = AreaCode::OutsideScroll;
      } else if (y + h - 1 >= bs) {
        code = AreaCode::ScrollBottom;
      }
      break;
  }
  UpdateBoxY();
  return code;
}

// --- block collision -------------------------------------------------------------------------

namespace {
// The hit kind of a grid cell for a character, the common case without conditions inline.
inline int CellKind(const uint16_t* hits, const cObjectWorld& w, const cChara& c, int cellIndex) {
  const uint16_t hit = hits[cellIndex];
  if (hit & cObjectWorld::kCellHasCond) {
    // A block with conditions acts only while they hold for this character.
    const cBlockDef& cell = w.Map()->Cell(cellIndex);
    const auto& test = w.m_Hooks.testConditions;
    if (test && !test(cell.m_vCond, cell.m_nCondMode, const_cast<cChara&>(c))) return 0;
  }
  if (c.m_nSide == (hit >> 8)) return 0;
  return hit & 3;
}
}  // namespace

int cChara::HitKind(int cellIndex) const {
  if (cellIndex < 0) return 0;
  return CellKind(m_pWorld->CellHits(), *m_pWorld, *this, cellIndex);
}

namespace {
// A coordinate into [0, hi] (one that is not a number goes to 0).
inline double ClampIntoGrid(double v, int hi) { return v >= 0 ? (v <= hi ? v : static_cast<double>(hi)) : 0.0; }
// The hit kind of a cell without conditions for a character of `side` (CellKind without the
// condition test), and the bits that make a cell anything but empty for everyone.
inline int PlainKind(unsigned hit, int side) { return static_cast<int>(hit >> 8) == side ? 0 : static_cast<int>(hit & 3); }
constexpr unsigned kPlainMask = 3u | cObjectWorld::kCellHasCond;  // any kind, or conditions
// The hit words of the cells in two grid rows (row bases, already shifted) and two columns:
// A-A, A-B, B-A, B-B as row-column; the same cell may come twice.
inline std::array<unsigned, 4> FourHits(const uint16_t* hits, int rowA, int rowB, int colA, int colB) {
  return {hits[rowA + colA], hits[rowA + colB], hits[rowB + colA], hits[rowB + colB]};
}
inline unsigned AnyOf(const std::array<unsigned, 4>& h) { return h[0] | h[1] | h[2] | h[3]; }
}  // namespace

inline bool cChara::PickTwoSamples(const uint16_t* hits, double x1, double y1, double x2, PickedCell& out) const {
  // The two samples of a one-cell side whose coordinates are already inside the grid: down a
  // vertical side the rows of its top and of 31 dots lower, the first of the greater kind;
  // across a horizontal side the columns of its left end and of 31 dots further, on equal
  // kinds the one nearer the middle. The same choice as PickCellSampled makes for two samples.
  const cObjectWorld& w = *m_pWorld;
  const int shift = w.CellShift();
  const int gw = w.GridWidthDots() - 1, gh = w.GridHeightDots() - 1;
  int c0, c1;
  bool secondOnTie = false;
  if (x1 == x2) {
    const int column = static_cast<int>(x1) >> 5;
    const int top = static_cast<int>(y1);
    c0 = ((top >> 5) << shift) + column;
    c1 = ((std::min(top + 31, gh) >> 5) << shift) + column;
  } else {
    const int rowBase = (static_cast<int>(y1) >> 5) << shift;
    const double xb = std::min(x1 + 31.0, static_cast<double>(gw));
    c0 = rowBase + (static_cast<int>(x1) >> 5);
    c1 = rowBase + (static_cast<int>(xb) >> 5);
    const double mid = (x1 + x2) / 2;
    secondOnTie = std::fabs(xb - mid) < std::fabs(x1 - mid);
  }
  const unsigned h0 = hits[c0], h1 = hits[c1];
  if ((h0 | h1) & cObjectWorld::kCellHasCond) [[unlikely]]
    return false;  // the condition hook decides: the loop asks it in order
  const int k0 = PlainKind(h0, m_nSide), k1 = PlainKind(h1, m_nSide);
  out = (k1 > k0 || (k1 == k0 && secondOnTie)) ? PickedCell{c1, k1} : PickedCell{c0, k0};
  return true;
}

PickedCell cChara::PickCell(double x1, double y1, double x2, double y2) const {
  // Size factor 1, nearly every character: the two samples without the loop, unless a
  // sampled block has conditions. Everything else goes to the loop.
  const cObjectWorld& w = *m_pWorld;
  const uint16_t* hits = w.CurrentCellHits();
  PickedCell pc;
  if (m_nSize == 1 && hits != nullptr) [[likely]] {
    const int gw = w.GridWidthDots() - 1, gh = w.GridHeightDots() - 1;
    if (PickTwoSamples(hits, ClampIntoGrid(x1, gw), ClampIntoGrid(y1, gh), ClampIntoGrid(x2, gw), pc)) return pc;
  }
  return PickCellSampled(x1, y1, x2, y2);
}

PickedCell cChara::PickCellSampled(double x1, double y1, double x2, [[maybe_unused]] double y2) const {
  PickedCell best;
  const cObjectWorld& w = *m_pWorld;
  const int shift = w.CellShift();
  if (m_nSize < 0 || shift < 0) return best;
  const int samples = std::min(m_nSize, 10) + 1;
  const int gw = w.GridWidthDots() - 1, gh = w.GridHeightDots() - 1;
  const uint16_t* hits = w.CellHits();
  x1 = ClampIntoGrid(x1, gw);
  x2 = ClampIntoGrid(x2, gw);
  y1 = ClampIntoGrid(y1, gh);
  if (x1 == x2) {
    // Down a vertical side, 31 dots apart: the first sample of the greatest kind.
    const int column = static_cast<int>(x1) >> 5;
    const int top = static_cast<int>(y1);
    for (int i = 0; i < samples; ++i) {
      const int y = std::min(top + 31 * i, gh);
      const int cell = ((y >> 5) << shift) + column;
      const int kind = CellKind(hits, w, *this, cell);
      if (i == 0 || kind > best.kind) {
        best.index = cell;
        best.kind = kind;
      }
    }
    return best;
  }
  // Along a horizontal side: among the samples of the greatest kind, the one nearest the
  // side's middle (the first of equal distance).
  const int rowBase = (static_cast<int>(y1) >> 5) << shift;
  const double mid = (x1 + x2) / 2;
  double bestDist = 0;
  for (int i = 0; i < samples; ++i) {
    const double x = std::min(x1 + 31.0 * i, static_cast<double>(gw));
    const int cell = rowBase + (static_cast<int>(x) >> 5);
    const int kind = CellKind(hits, w, *this, cell);
    const double dist = std::fabs(x - mid);
    if (i == 0 || kind > best.kind || (kind == best.kind && dist < bestDist)) {
      best.index = cell;
      best.kind = kind;
      bestDist = dist;
    }
  }
  return best;
}

bool cChara::CornerSolid() const {
  const cObjectWorld& w = *m_pWorld;
  // A one-cell box inside the grid: its corners are in the grid as they are, and corner cells
  // without conditions are decided by their hit words alone.
  if (const uint16_t* hits = w.CurrentCellHits(); hits != nullptr && OneCellInside(w)) {
    const int shift = w.CellShift();
    const auto h = FourHits(hits, (static_cast<int>(m_dTop) >> 5) << shift, (static_cast<int>(m_dBottom) >> 5) << shift,
                            static_cast<int>(m_dLeft) >> 5, static_cast<int>(m_dRight) >> 5);
    if ((AnyOf(h) & cObjectWorld::kCellHasCond) == 0)
      return PlainKind(h[0], m_nSide) != 0 || PlainKind(h[1], m_nSide) != 0 || PlainKind(h[2], m_nSide) != 0 ||
             PlainKind(h[3], m_nSide) != 0;
  }
  return HitKind(w.CellAt(m_dLeft, m_dTop)) != 0 || HitKind(w.CellAt(m_dRight, m_dTop)) != 0 ||
         HitKind(w.CellAt(m_dLeft, m_dBottom)) != 0 || HitKind(w.CellAt(m_dRight, m_dBottom)) != 0;
}

void cChara::PushFromLeft(int kind) {
  m_dX += 32 - Mod32(m_dLeft);
  UpdateBoxX();
  if (kind == 1 && !m_pWorld->m_Sw.bNoOverlapFix) {
    for (int i = 0; i < 15 && CornerSolid(); ++i) {
      m_dX += 0.1;
      UpdateBoxX();
    }
  }
}

void cChara::PushFromRight(int kind) {
  if (kind == 1 && !m_pWorld->m_Sw.bNoOverlapFix) {
    m_dX -= Mod32(m_dRight);
    UpdateBoxX();
    for (int i = 0; i < 15 && CornerSolid(); ++i) {
      m_dX -= 0.1;
      UpdateBoxX();
    }
  } else {
    // Without the corrections the box goes fully out of the cell.
    m_dX -= Mod32(m_dRight) + 1;
    UpdateBoxX();
  }
}

// --- the side checks of a one-cell box ------------------------------------------------------
//
// CheckLeft ... CheckBottom pick a cell with PickCell along one side of the box. For a box of
// size factor 1 (32 x 32) well inside the grid, every clamp PickCell makes leaves the
// coordinates as they are, so the two samples are taken without clamping; where that does not
// hold, or a sampled block has conditions, the side goes through PickCell.

bool cChara::OneCellInside(const cObjectWorld& w) const {
  const double gw = w.GridWidthDots() - 1, gh = w.GridHeightDots() - 1;
  return m_nSize == 1 && m_dLeft >= 0 && m_dTop >= 0 && m_dLeft < m_dRight && m_dTop < m_dBottom && m_dRight <= gw &&
         m_dLeft + 31 <= gw && m_dTop + 31 <= gh && m_dBottom <= gh;
}

PickedCell cChara::PickSide(BoxSide side) const {
  // The side from (x1, y1) to (x2, y2).
  double x1 = m_dLeft, y1 = m_dTop, x2 = m_dRight, y2 = m_dTop;
  switch (side) {
    case BoxSide::Left: x2 = m_dLeft, y2 = m_dBottom; break;
    case BoxSide::Right: x1 = m_dRight, y2 = m_dBottom; break;
    case BoxSide::Top: break;
    case BoxSide::Bottom: y1 = y2 = m_dBottom; break;
  }
  const cObjectWorld& w = *m_pWorld;
  const uint16_t* hits = w.CurrentCellHits();
  PickedCell pc;
  if (hits != nullptr && OneCellInside(w) && PickTwoSamples(hits, x1, y1, x2, pc)) [[likely]]
    return pc;
  return PickCell(x1, y1, x2, y2);
}

bool cChara::SideCellsPlain() const {
  // The four cells the left and right checks sample. A cell of hit kind 0 without
  // conditions stops nobody, whatever the character's side: when all four are such cells,
  // both checks find nothing and change nothing.
  const cObjectWorld& w = *m_pWorld;
  const uint16_t* hits = w.CurrentCellHits();
  if (hits == nullptr || !OneCellInside(w)) return false;
  const int shift = w.CellShift();
  const int top = static_cast<int>(m_dTop);
  const auto h = FourHits(hits, (top >> 5) << shift, ((top + 31) >> 5) << shift, static_cast<int>(m_dLeft) >> 5,
                          static_cast<int>(m_dRight) >> 5);
  return (AnyOf(h) & kPlainMask) == 0;
}

bool cChara::VerticalCellsPlain(int& standCell) const {
  // The cells the top and bottom checks sample: the rows of the box's top and bottom edges at
  // its left end and 31 dots further (the same coordinates PickSide uses for a one-cell box
  // inside the grid). When all four stop nobody, both checks find kind 0; the bottom check
  // still picks the cell it stands over, by the tie rule of two equal kinds.
  const cObjectWorld& w = *m_pWorld;
  const uint16_t* hits = w.CurrentCellHits();
  if (hits == nullptr || !OneCellInside(w)) return false;
  const int shift = w.CellShift();
  const double xb = m_dLeft + 31.0;
  const int left = static_cast<int>(m_dLeft) >> 5, right = static_cast<int>(xb) >> 5;
  const int rowBottom = (static_cast<int>(m_dBottom) >> 5) << shift;
  if ((AnyOf(FourHits(hits, (static_cast<int>(m_dTop) >> 5) << shift, rowBottom, left, right)) & kPlainMask) != 0)
    return false;
  const double mid = (m_dLeft + m_dRight) / 2;
  standCell = rowBottom + (std::fabs(xb - mid) < std::fabs(m_dLeft - mid) ? right : left);
  return true;
}

BlockResult cChara::CheckLeft() {
  const PickedCell pc = PickSide(BoxSide::Left);
  if (pc.kind == 0) return BlockResult::None;
  if (m_bFlying && m_nBlockMode == 2) return BlockResult::Killed;
  if (pc.kind == 2 && m_bHero) return BlockResult::Killed;
  PushFromLeft(pc.kind);
  m_dInertiaX = 0;
  m_bContactLeft = 1;
  m_nLastBlockSide = 0;
  FireTrigger(*this, FlowTrigger::Block);
  FireTrigger(*this, FlowTrigger::BlockLeftRight);
  FireTrigger(*this, FlowTrigger::BlockLeft);
  return BlockResult::None;
}

BlockResult cChara::CheckRight() {
  const PickedCell pc = PickSide(BoxSide::Right);
  if (pc.kind == 0) return BlockResult::None;
  if (m_bFlying && m_nBlockMode == 2) return BlockResult::Killed;
  if (pc.kind == 2 && m_bHero) return BlockResult::Killed;
  PushFromRight(pc.kind);
  m_dInertiaX = 0;
  m_bContactRight = 1;
  m_nLastBlockSide = 1;
  FireTrigger(*this, FlowTrigger::Block);
  FireTrigger(*this, FlowTrigger::BlockLeftRight);
  FireTrigger(*this, FlowTrigger::BlockRight);
  return BlockResult::None;
}

BlockResult cChara::CollideX() {
  if (m_bFlying && m_nBlockMode == 0) return BlockResult::None;
  if (SideCellsPlain()) return BlockResult::None;
  const bool rightFirst = m_dSpeedX > 0 || (m_bFlying && m_nBlockMode == 1);
  if (rightFirst) {
    if (CheckRight() == BlockResult::Killed) return BlockResult::Killed;
    return CheckLeft();
  }
  if (CheckLeft() == BlockResult::Killed) return BlockResult::Killed;
  return CheckRight();
}

void cChara::Land() {
  m_dY -= Mod32(m_dBottom) + 1;
  m_dSpeedY = 0;
  m_dInertiaY = 0;
  m_bOnGround = 1;
  m_bContactBottom = 1;
  m_nAirborne = 0;
  m_bFalling = 0;
  m_bJumping = 0;
  if (m_bHero) static_cast<cHero*>(this)->m_bFallFlag = 0;
  UpdateBoxY();
  FireTrigger(*this, FlowTrigger::Block);
  FireTrigger(*this, FlowTrigger::BlockTopBottom);
  FireTrigger(*this, FlowTrigger::BlockBottom);
}

void cChara::HeadContact() {
  m_dY += 32 - Mod32(m_dTop);
  m_dSpeedY = 0;
  m_dInertiaY = 0;
  m_bHeadContact = 1;
  m_bContactTop = 1;
  if (!m_pWorld->m_Sw.bHeadNoJumpEnd) m_bJumpEnd = 1;
  UpdateBoxY();
  FireTrigger(*this, FlowTrigger::Block);
  FireTrigger(*this, FlowTrigger::BlockTopBottom);
  FireTrigger(*this, FlowTrigger::BlockTop);
}

void cChara::CountAirborne() {
  const int threshold = m_pWorld->m_K.nAirborne;
  if (m_nAirborne < threshold) {
    ++m_nAirborne;
    if (m_nAirborne >= threshold) {
      m_bFalling = 1;
      if (m_bHero && !m_bHeld) static_cast<cHero*>(this)->m_bFallFlag = 1;
    }
  }
}

BlockResult cChara::CheckBottom() {
  const PickedCell pc = PickSide(BoxSide::Bottom);
  m_nStandCell = pc.index;
  if (pc.kind == 0) {
    CountAirborne();
    return BlockResult::None;
  }
  if (m_bFlying && m_nBlockMode == 2) return BlockResult::Killed;
  if (pc.kind == 2 && m_bHero) return BlockResult::Killed;
  if (m_bFlying || m_dSpeedY >= 0 || m_pWorld->m_Sw.bLandRising) Land();
  return BlockResult::None;
}

BlockResult cChara::CheckTop() {
  const PickedCell pc = PickSide(BoxSide::Top);
  if (pc.kind == 0) return BlockResult::None;
  if (m_bFlying && m_nBlockMode == 2) return BlockResult::Killed;
  if (pc.kind == 2 && m_bHero) return BlockResult::Killed;
  HeadContact();
  return BlockResult::None;
}

BlockResult cChara::CollideY() {
  if (m_bFlying && m_nBlockMode == 0) return BlockResult::None;
  // Nothing above or below that stops anyone (most steps of a character in the open or
  // walking on a floor it has not sunk into yet): neither check moves it, in either order.
  int standCell;
  if (VerticalCellsPlain(standCell)) {
    m_nStandCell = standCell;
    CountAirborne();
    return BlockResult::None;
  }
  if (m_dSpeedY > 0) {
    if (CheckBottom() == BlockResult::Killed) return BlockResult::Killed;
    return CheckTop();
  }
  if (CheckTop() == BlockResult::Killed) return BlockResult::Killed;
  return CheckBottom();
}

bool cChara::SqueezedX() const {
  if (m_bFlying && m_nBlockMode == 0) return false;
  return PickCell(m_dLeft, m_dTop, m_dLeft, m_dBottom).kind != 0 &&
         PickCell(m_dRight, m_dTop, m_dRight, m_dBottom).kind != 0;
}

bool cChara::SqueezedY() const {
  if (m_bFlying && m_nBlockMode == 0) return false;
  return PickCell(m_dLeft, m_dTop, m_dRight, m_dTop).kind != 0 &&
         PickCell(m_dLeft, m_dBottom, m_dRight, m_dBottom).kind != 0;
}

// --- out of range ------------------------------------------------------------------------------

bool cChara::OutOfRange(const cAreaRule& rule) const {
  if (m_bOnScreen) return false;
  const cObjectWorld& w = *m_pWorld;
  const double sx = w.m_CamX.m_dPos, sy = w.m_CamY.m_dPos;
  if (rule.m_bLeft && sx - rule.m_nLeft * 32.0 >= m_dRight) return true;
  if (rule.m_bRight && sx + rule.m_nRight * 32.0 + cObjectWorld::kScreenW <= m_dLeft) return true;
  if (rule.m_bBottom && sy + rule.m_nBottom * 32.0 + cObjectWorld::kScreenH <= m_dTop) return true;
  if (rule.m_bTop && sy - rule.m_nTop * 32.0 >= m_dBottom) return true;
  return m_dLeft <= 0 || m_dRight >= w.GridWidthDots() - 1 || m_dTop <= 0 || m_dBottom >= w.GridHeightDots() - 1;
}

// --- HP, damage and timers -----------------------------------------------------------------------

int cChara::ChangeHP(long long delta, bool ignoreInvincible, bool notify) {
  if (!ignoreInvincible && delta <= 0 && m_bInvincible) return 0;
  const long long hp = m_nHp, maxHp = m_nMaxHp;
  if (delta > 0) delta = std::min(delta, std::max(0LL, maxHp - hp));
  long long v = hp + delta;
  v = std::max(0LL, std::min(v, std::max(0LL, maxHp)));
  m_nHp = static_cast<int32_t>(v);
  if (m_nHp <= 0) {
    m_nHp = 0;
    return 1;
  }
  if (notify && delta < 0) {
    const auto& show = m_pWorld->m_Hooks.showDamage;
    if (show) show(*this, static_cast<int>(std::min<long long>(-delta, INT_MAX)));
  }
  return 0;
}

namespace {
int StepsOf(int frames, const MotionConstants& k) { return frames > 0 ? k.FrameSteps(frames) : 0; }
}  // namespace

void cChara::StartDamageTimer() {
  const cObjectWorld& w = *m_pWorld;
  m_nDamageTimer = StepsOf(m_bHero ? w.m_nHeroInvincible : w.m_nCpuInvincible, w.m_K);
}

void cChara::AddImmunity(const cChara& attacker) {
  StartDamageTimer();
  const cObjectWorld& w = *m_pWorld;
  const int steps = StepsOf(m_bHero ? w.m_nHeroSameAttacker : w.m_nCpuSameAttacker, w.m_K);
  if (steps <= 0) return;
  // A second entry for the same attacker would only outlast the first; refresh it instead.
  for (Immunity& e : m_vImmunity) {
    if (e.identity == attacker.m_nIdentity) {
      e.steps = steps;
      return;
    }
  }
  m_vImmunity.push_back(Immunity{attacker.m_nIdentity, steps});
}

bool cChara::IsImmuneTo(const cChara& attacker) const {
  if (m_nDamageTimer > 0) return true;
  for (const Immunity& e : m_vImmunity)
    if (e.identity == attacker.m_nIdentity) return true;
  return false;
}

void cChara::TickImmunity() {
  for (Immunity& e : m_vImmunity) --e.steps;
  m_vImmunity.erase(std::remove_if(m_vImmunity.begin(), m_vImmunity.end(), [](const Immunity& e) { return e.steps <= 0; }),
                    m_vImmunity.end());
}

bool KnockBack(cChara& victim, int s, double dx, double dy) {
  if (s == 0) return false;
  const int r = victim.m_nImpactResist;
  if (s < 0) s = std::clamp(s + r, -20, 0);
  else s = std::clamp(s - r, 0, 20);
  if (s == 0) return false;
  const double sum = std::fabs(dx) + std::fabs(dy);
  if (!(sum > 0) || !std::isfinite(sum)) {
    // No direction: the character is not knocked anywhere and a running knock-back stops.
    victim.m_dImpactX = 0;
    victim.m_dImpactY = 0;
    return false;
  }
  const double L = victim.World().m_K.dSteps;
  auto impact = [L](double v) {
    if (v == 0) return 0.0;
    const double m = (std::sqrt(1.0 + 128.0 * L * std::fabs(v)) - 1.0) / (2.0 * L);
    return v > 0 ? m : -m;
  };
  const double ix = impact(dx * s / sum);
  const double iy = impact(dy * s / sum);
  auto opposite = [](double a, double b) { return (a > 0 && b < 0) || (a < 0 && b > 0); };
  if (opposite(ix, victim.m_dInertiaX)) victim.m_dInertiaX = 0;
  if (opposite(iy, victim.m_dInertiaY)) victim.m_dInertiaY = 0;
  if (opposite(iy, victim.m_dSpeedY)) victim.m_dSpeedY = 0;
  victim.m_dImpactX = ix;
  victim.m_dImpactY = iy;
  if (!victim.World().m_Sw.bKeepAppliedImpact) victim.m_dAppliedImpactY = 0;
  victim.m_bKnockBack = 1;
  return ix != 0 || iy != 0;
}

BodyHitResult BodyHit(cChara& victim, cChara& attacker) {
  BodyHitResult result;
  const cObjectWorld& w = victim.World();
  long long d = attacker.m_nBodyPower;
  if (d > 0) d = std::clamp<long long>(d - victim.m_nDefence, 0, 999999);
  result.damage = victim.m_bInvincible ? 0 : static_cast<int>(std::clamp<long long>(d, INT_MIN, INT_MAX));
  result.died = victim.ChangeHP(-d, false, true) != 0;
  const int effect = attacker.Def().m_nBodyEffect;
  if (effect != 0 && w.m_Hooks.showHitEffect)
    w.m_Hooks.showHitEffect(effect, victim.BodyBox(), attacker.BodyBox(), attacker.m_nSize);
  // The vertical part only for a flying kind of attacker or one falling at least as fast
  // as after eight frames of free fall.
  const double dx = attacker.m_dSpeedX;
  double dy = 0;
  if (attacker.Def().m_nFlying != 0 || attacker.m_dSpeedY >= w.m_K.nAirborne * w.m_K.dGravityStep) dy = attacker.m_dSpeedY;
  result.impactApplied = KnockBack(victim, attacker.m_nBodyImpact, dx, dy);
  return result;
}

}  // namespace zentrel
