#include "script/summon_commands.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <numbers>

#include "objects/chara.h"
#include "objects/world.h"
#include "platform/dev_log.h"
#include "script/commands.h"
#include "script/conditions.h"
#include "script/flow_state.h"
#include "script/flows.h"
#include "script/movement_commands.h"
#include "script/script_env.h"
#include "script/shot_commands.h"
#include "stage/block_map.h"
#include "stage/stage.h"

namespace zentrel {

// --- settings ---------------------------------------------------------------------------------

// Which field of the shot record holds which summon setting (the shot record's names).
SummonSettings ReadSummonSettings(const cEdShot& e) {
  SummonSettings s;
  s.formation = e.m_nFormation;
  for (int i = 0; i < 3; ++i) s.formationValue[i] = e.m_nFormationValue[i];
  s.count = e.m_nCount;
  s.reference = e.m_nReference;
  s.aimSlot = e.m_nAimSlot;
  s.angleOffset = e.m_nAngle;
  s.angleMirror = e.m_bAngleMirror != 0;
  s.direction = e.m_nDir;
  s.offsetX = e.m_nOffsetX;
  s.offsetY = e.m_nOffsetY;
  s.mirrorX = e.m_bMirrorX != 0;
  s.mirrorY = e.m_bMirrorY != 0;
  s.aim = e.m_bAim != 0;
  s.side = e.m_nSide;
  s.lifetimeOn = e.m_bLife != 0;
  s.lifetime = e.m_nLife;
  s.attack = e.m_bAttack != 0;
  s.attackId = e.m_nAttackId;
  s.palette = e.m_nPalette;
  s.entry = e.m_nSummon;
  s.blockMode = e.m_nBlockMode;
  s.keepHero = e.m_bKeepHero != 0;
  s.keepCharas = e.m_bKeepChara != 0;
  s.forceMode = e.m_nForceMode;
  s.reverse = e.m_bReverseDir != 0;
  return s;
}

void WriteSummonSettings(cEdShot& e, const SummonSettings& s) {
  auto b = [](int v) { return static_cast<int8_t>(std::clamp(v, -128, 127)); };
  auto w = [](int v) { return static_cast<int16_t>(std::clamp(v, -32768, 32767)); };
  e.m_nFormation = b(s.formation);
  for (int i = 0; i < 3; ++i) e.m_nFormationValue[i] = w(s.formationValue[i]);
  e.m_nCount = b(s.count);
  e.m_nReference = b(s.reference);
  e.m_nAimSlot = b(s.aimSlot);
  e.m_nAngle = w(s.angleOffset);
  e.m_bAngleMirror = b(s.angleMirror);
  e.m_nDir = b(s.direction);
  e.m_nOffsetX = w(s.offsetX);
  e.m_nOffsetY = w(s.offsetY);
  e.m_bMirrorX = b(s.mirrorX);
  e.m_bMirrorY = b(s.mirrorY);
  e.m_bAim = b(s.aim);
  e.m_nSide = b(s.side);
  e.m_bLife = b(s.lifetimeOn);
  e.m_nLife = w(s.lifetime);
  e.m_bAttack = b(s.attack);
  e.m_nAttackId = b(s.attackId);
  e.m_nPalette = b(s.palette);
  e.m_nSummon = w(s.entry);
  e.m_nBlockMode = b(s.blockMode);
  e.m_bKeepHero = b(s.keepHero);
  e.m_bKeepChara = b(s.keepCharas);
  e.m_nForceMode = b(s.forceMode);
  e.m_bReverseDir = b(s.reverse);
}

// --- blocks in the way ------------------------------------------------------------------------

namespace {

bool BoxesOverlap(const cChara& a, const cChara& b) {
  return a.m_dLeft <= b.m_dRight && b.m_dLeft <= a.m_dRight && a.m_dTop <= b.m_dBottom && b.m_dTop <= a.m_dBottom;
}

}  // namespace

bool StuckInBlocks(const cChara& c) {
  const cObjectWorld& w = c.World();
  if (w.CellShift() >= 0) {
    const double gw = w.GridWidthDots() - 1, gh = w.GridHeightDots() - 1;
    auto cell = [](double v, double hi) { return static_cast<int>(std::clamp(v, 0.0, hi)) >> 5; };
    const int c0 = cell(c.m_dLeft, gw), c1 = cell(c.m_dRight, gw);
    const int r0 = cell(c.m_dTop, gh), r1 = cell(c.m_dBottom, gh);
    for (int r = r0; r <= r1; ++r)
      for (int col = c0; col <= c1; ++col)
        if (c.HitKind((r << w.CellShift()) + col) != 0) return true;
  }
  for (const cChara* b : w.BlockCharas()) {
    if (b == &c || !b->m_bActive || b->m_bDying) continue;
    if (BoxesOverlap(c, *b)) return true;
  }
  return false;
}

// --- warp -----------------------------------------------------------------------------------------

namespace {

// A direction as a step on the grid: (-1, 0) left … (1, 1) down-right; numpad-like code d
// (1 up-left, 2 up, 3 up-right, 4 left, 6 right, 7 down-left, 8 down, 9 down-right).
void DirectionStep(int d, int& sx, int& sy) {
  sx = 0;
  sy = 0;
  switch (d) {
    case 1: sx = -1; sy = -1; break;
    case 2: sy = -1; break;
    case 3: sx = 1; sy = -1; break;
    case 4: sx = -1; break;
    case 6: sx = 1; break;
    case 7: sx = -1; sy = 1; break;
    case 8: sy = 1; break;
    case 9: sx = 1; sy = 1; break;
    default: break;
  }
}

// The direction of a warp from `basis` (its facing and flying state): the input
// direction is the one held now; a diagonal one becomes left or right for a walking basis
// when behaviour switch 54 is on.
int WarpDirection(const cChara& basis, int dir, const ScriptEnv& env) {
  if (dir != 12) return ResolveMoveDirection(basis, dir, 0);
  static constexpr int kInput[10] = {0, 4, 6, 2, 8, 1, 7, 3, 9, 0};
  const int in = InputDirectionNow(env.pPad);
  int d = in >= 0 && in <= 9 ? kInput[in] : 0;
  if (env.Switch(54) && !basis.m_bFlying) {
    if (d == 1 || d == 7) d = 4;
    else if (d == 3 || d == 9) d = 6;
  }
  return d;
}

// Moves (x, y) by D in direction d (D ÷ √2 on both axes for the diagonals).
void Displace(int d, double D, double& x, double& y) {
  int sx = 0, sy = 0;
  DirectionStep(d, sx, sy);
  const double k = (sx != 0 && sy != 0) ? D / std::numbers::sqrt2 : D;
  x += sx * k;
  y += sy * k;
}

bool OutsideScrollLimits(const cChara& c) {
  const cObjectWorld& w = c.World();
  return c.m_dLeft < w.m_CamX.m_nMin || c.m_dRight >= w.m_CamX.m_nMax || c.m_dTop < w.m_CamY.m_nMin ||
         c.m_dBottom >= w.m_CamY.m_nMax;
}

// Puts c at (x, y); false (and c where it was) when the place is outside the scroll limits
// or inside a solid block or block character.
bool TryPlace(cChara& c, double x, double y) {
  const double x0 = c.m_dX, y0 = c.m_dY;
  c.m_dX = x;
  c.UpdateBoxX();
  c.m_dY = y;
  c.UpdateBoxY();
  if (!std::isfinite(x) || !std::isfinite(y) || OutsideScrollLimits(c) || StuckInBlocks(c)) {
    c.m_dX = x0;
    c.UpdateBoxX();
    c.m_dY = y0;
    c.UpdateBoxY();
    return false;
  }
  if (!c.m_bFlying) c.m_dSpeedY = 0;
  return true;
}

// The place of a "coordinates" warp (kind 5).
void CoordinatePlace(const cChara& c, const cEdMove& m, bool statusOperation, double& x, double& y) {
  const cObjectWorld& w = c.World();
  const ScriptEnv& env = EnvOf(c);
  const bool dots = m.m_nUnit == 1;
  double X = dots ? m.m_nTargetXBl + m.m_nTargetXDot : m.m_nTargetXBl * 32.0 + m.m_nTargetXDot;
  double Y = dots ? m.m_nTargetYBl + m.m_nTargetYDot : m.m_nTargetYBl * 32.0 + m.m_nTargetYDot;
  const double h = dots ? 0 : 16;
  const int width = c.m_nWidth, height = c.m_nHeight;
  const bool lower = m.m_nRefPoint == 1 || (m.m_nRefPoint == 2 && !c.m_bFlying);
  double nx = x, ny = y;
  switch (m.m_nCoord) {
    case 0:  // relative: authored for a character facing left
      if (c.m_nDir == 1 && m.m_bMirrorX) X = -X;
      if (c.m_nDir == 1 && m.m_bMirrorY) Y = -Y;
      nx = x + X;
      ny = y + Y;
      break;
    case 1:  // absolute, from the stage's top-left
      if (env.Switch(73) || (statusOperation && env.Switch(87))) {
        nx = cObjectWorld::CellX(m.m_nTargetXBl) + m.m_nTargetXDot;
        ny = cObjectWorld::CellY(m.m_nTargetYBl) + m.m_nTargetYDot;
      } else {
        nx = w.MapLeft() + X - width / 2 + h + 0.5;
        ny = lower ? w.MapTop() + Y - height + 16 + h + 0.5 : w.MapTop() + Y - height / 2 + h + 0.5;
      }
      break;
    case 2: {  // on the screen
      const double cx = w.m_CamX.m_dPos, cy = w.m_CamY.m_dPos;
      if (env.Switch(73)) {
        // The hit rectangle's top-left goes on the screen point.
        nx = cx + X - c.m_nBodyX;
        ny = cy + Y - c.m_nBodyY;
      } else {
        nx = cx + X - width / 2 + h + 0.5;
        if (lower) ny = env.Switch(86) ? cy + Y - (height - 32) + h + 0.5 : cy + Y - height + 16 + h + 0.5;
        else ny = cy + Y - height / 2 + h + 0.5;
      }
      break;
    }
    default: return;
  }
  if (m.m_bUseX) x = nx;
  if (m.m_bUseY) y = ny;
}

}  // namespace

bool Warp(cChara& c, const cEdMove& m, bool statusOperation) {
  const ScriptEnv& env = EnvOf(c);
  const double D = (m.m_nDist + static_cast<double>(CloneValue(c)) * m.m_nDistAdd) * 16.0;
  double x = c.m_dX, y = c.m_dY;
  const int kind = m.m_nAimMode;
  if (kind == 0) {
    Displace(WarpDirection(c, m.m_nDir, env), D, x, y);
  } else if (kind >= 1 && kind <= 4) {
    const int id = c.m_nTarget[kind - 1];
    const cChara* t = id != 0 ? c.World().FindByIdentity(id) : nullptr;
    if (t == nullptr) return false;
    // The centre of c's hit rectangle on the centre of t's, then displaced.
    x = t->m_dX + t->m_nBodyX + t->m_nBodyW / 2.0 - c.m_nBodyX - c.m_nBodyW / 2.0;
    y = t->m_dY + t->m_nBodyY + t->m_nBodyH / 2.0 - c.m_nBodyY - c.m_nBodyH / 2.0;
    Displace(WarpDirection(*t, m.m_nDir, env), D, x, y);
  } else if (kind == 5) {
    CoordinatePlace(c, m, statusOperation, x, y);
  } else {
    return false;
  }
  return TryPlace(c, x, y);
}

bool WarpToCoordinate(cChara& c, bool yAxis, int coordKind, int refPoint, int32_t value, const cChara* current) {
  int32_t now = 0;
  const bool read = yAxis ? ToCoordY(c, coordKind, refPoint, current, now) : ToCoordX(c, coordKind, current, now);
  if (!read) return false;
  const double delta = static_cast<double>(value) - now;
  return TryPlace(c, c.m_dX + (yAxis ? 0 : delta), c.m_dY + (yAxis ? delta : 0));
}

CmdResult ExecuteWarp(cChara& self, cFlowState*, cCmdState& cs) {
  const cCmd& cmd = *cs.m_pCmd;
  if (cmd.m_spMove) Warp(self, *cmd.m_spMove, false);
  return CmdResult{};
}

// --- formations -----------------------------------------------------------------------------------

namespace {

// The character a row or ring formation is laid around: the target in the aim slot, the
// hero or the summoner.
const cChara* ReferenceOf(const cChara& self, int reference, int slot) {
  const cObjectWorld& w = self.World();
  if (reference == 1) return w.Hero();
  if (reference == 2) return &self;
  return self.TargetInSlot(slot);
}

double CentreX(const cChara& c) { return c.m_dX + c.m_nBodyX + c.m_nBodyW / 2; }
double CentreY(const cChara& c) { return c.m_dY + c.m_nBodyY + c.m_nBodyH / 2; }


}  // namespace

// Mirrors the shot formation (the shot command lays its bullets out the same way) for
// positions: every placement is the top-left of a b × b square in map dots.
std::vector<Placement> FormationPlacements(const cChara& self, const SummonSettings& s, int b, int inputDir) {
  std::vector<Placement> out;
  const int n = std::clamp(s.count, 1, 127);
  const bool right = self.m_nDir == 1;
  const double ox = (right && s.mirrorX) ? -s.offsetX : s.offsetX;
  const double oy = (right && s.mirrorY) ? -s.offsetY : s.offsetY;
  const double cx = CentreX(self) + ox, cy = CentreY(self) + oy;
  const double half = b / 2.0;
  // The direction as an angle; aimed at the target of the aim slot when asked.
  double angle = BaseAngle(ResolveMoveDirection(self, s.direction, inputDir), /*facing left*/ 0);
  if (s.aim) {
    const cChara* t = ReferenceOf(self, 0, s.aimSlot);
    if (t == nullptr) return out;
    const double dx = CentreX(*t) - CentreX(self), dy = CentreY(*t) - CentreY(self);
    angle = (dx == 0 && dy == 0) ? 0 : std::atan2(-dy, -dx) * 180 / std::numbers::pi;
  }
  double offset = s.angleOffset;
  if (s.angleMirror && right) offset = 360 - offset;
  const double rad = angle * std::numbers::pi / 180;
  const double ux = -std::cos(rad), uy = -std::sin(rad);  // the direction of flight
  const double gap = std::clamp(s.formationValue[0], 0, 40) * 16.0;
  auto add = [&out, half](double centreX, double centreY) { out.push_back(Placement{centreX - half, centreY - half}); };
  switch (s.formation) {
    case 0: {  // a line across the direction, just outside the summoner on that side
      const double px = cx + ux * (self.m_nBodyW / 2.0 + half), py = cy + uy * (self.m_nBodyH / 2.0 + half);
      for (int k = 0; k < n; ++k) {
        const double along = (k - (n - 1) / 2.0) * (gap + b);
        add(px - uy * along, py + ux * along);
      }
      break;
    }
    case 1: {  // a column in front of the summoner, from its feet upwards
      const double x = right ? self.m_dX + self.m_nBodyX + self.m_nBodyW + half : self.m_dX + self.m_nBodyX - half;
      const double feet = self.m_dY + self.m_nBodyY + self.m_nBodyH;
      for (int k = 0; k < n; ++k) add(x + ox, feet - half - k * (gap + b) + oy);
      break;
    }
    case 2:
    case 4:  // fan and burst: every placement at the firing point
      for (int k = 0; k < n; ++k) add(cx, cy);
      break;
    case 3: {  // rows above the reference character, in columns
      const cChara* r = ReferenceOf(self, s.reference, s.aimSlot);
      if (r == nullptr) return out;
      const int cols = std::clamp(s.formationValue[1], 1, 50);
      const double colGap = std::clamp(s.formationValue[2], 0, 40) * 16.0;
      const double top = r->m_dY + r->m_nBodyY;
      for (int k = 0; k < n; ++k)
        for (int j = 0; j < cols; ++j)
          add(CentreX(*r) + (j - (cols - 1) / 2.0) * (colGap + b) + ox, top - half - k * (gap + b) + oy);
      break;
    }
    case 5: {  // a ring around the reference character
      const cChara* r = ReferenceOf(self, s.reference, s.aimSlot);
      if (r == nullptr) return out;
      const double radius = gap;
      for (int k = 0; k < n; ++k) {
        const double a = (angle + offset + k * 360.0 / n) * std::numbers::pi / 180;
        add(CentreX(*r) + std::round(std::cos(a) * radius) + ox, CentreY(*r) + std::round(std::sin(a) * radius) + oy);
      }
      break;
    }
    default: break;
  }
  return out;
}

// --- the summons ----------------------------------------------------------------------------------

namespace {

template <class Def>
const Def* PaletteEntry(const std::vector<Def>* list, int entry) {
  if (list == nullptr || entry < 0 || static_cast<size_t>(entry) >= list->size()) return nullptr;
  return &(*list)[static_cast<size_t>(entry)];
}

const cBlockDef* BlockDefOf(const ScriptEnv& env, const SummonSettings& s) {
  if (s.palette == 0) return PaletteEntry(env.pCommon ? &env.pCommon->m_vBlock : nullptr, s.entry);
  if (s.palette == 1) return PaletteEntry(env.pStage ? &env.pStage->m_vBlockPal : nullptr, s.entry);
  return nullptr;
}
const cCharaDef* CharaDefOf(const ScriptEnv& env, const SummonSettings& s) {
  if (s.palette == 0) return PaletteEntry(env.pCommon ? &env.pCommon->m_vChara : nullptr, s.entry);
  if (s.palette == 1) return PaletteEntry(env.pStage ? &env.pStage->m_vCharaPal : nullptr, s.entry);
  return nullptr;
}
const cItemDef* ItemDefOf(const ScriptEnv& env, const SummonSettings& s) {
  if (s.palette == 0) return PaletteEntry(env.pCommon ? &env.pCommon->m_vItem : nullptr, s.entry);
  if (s.palette == 1) return PaletteEntry(env.pStage ? &env.pStage->m_vItemPal : nullptr, s.entry);
  return nullptr;
}

// A block that is there: a graphic, and no conditions or conditions that hold for the hero.
bool PresentAndActive(const cChara& self, const cBlockDef& def) {
  if (def.m_nGraphic == 0) return false;
  if (def.m_vCond.empty()) return true;
  cChara* hero = self.World().Hero();
  return hero != nullptr && TestConditions(def.m_vCond, def.m_nCondMode, *hero);
}

// Whether a character whose box overlaps the cell would be inside the block `def` there.
bool SolidFor(const cChara& c, const cBlockDef& def) {
  if (def.m_nGraphic == 0 || def.m_nHitKind == 0) return false;
  return def.m_nPassSide == 255 || def.m_nPassSide != c.m_nSide;
}

// The characters that would end up inside block `def` in grid cell (gc, gr): true when a
// keep setting forbids writing it.
bool InsideConflict(const cChara& self, const SummonSettings& s, const cBlockDef& def, int gc, int gr) {
  const cObjectWorld& w = self.World();
  const ScriptEnv& env = EnvOf(self);
  const double l = gc * 32.0, t = gr * 32.0, r = l + 31.9, b = t + 31.9;
  for (const auto& up : w.Charas()) {
    const cChara& c = *up;
    if (c.m_bDying || c.m_nHp <= 0) continue;
    const bool hero = &c == w.Hero();
    if (!hero && !c.m_bActive) continue;
    if (c.m_bFlying && c.m_nBlockMode == 0 && !env.Switch(77)) continue;
    if (c.m_dLeft > r || c.m_dRight < l || c.m_dTop > b || c.m_dBottom < t) continue;
    if (!SolidFor(c, def)) continue;
    if ((hero && s.keepHero) || (!hero && s.keepCharas)) return true;
  }
  return false;
}

}  // namespace

bool SummonBlock(cChara& self, const SummonSettings& s, double x, double y) {
  ScriptEnv& env = EnvOf(self);
  const cBlockDef* def = BlockDefOf(env, s);
  if (def == nullptr || env.pMap == nullptr) return false;
  cBlockMap& map = *env.pMap;
  const double fx = std::floor((x + 16.5) / 32), fy = std::floor((y + 16.5) / 32);
  if (!(fx >= 0 && fy >= 0 && fx < 1e6 && fy < 1e6)) return false;
  const int gc = static_cast<int>(fx), gr = static_cast<int>(fy);
  const int column = gc - cBlockMap::kMargin, row = gr - cBlockMap::kMargin;
  if (column < 0 || row < 0 || column >= map.Width() || row >= map.Height()) return false;
  const int index = map.CellIndex(column, row);
  const cBlockDef& here = map.Cell(index);
  // A protected cell: always when behaviour switch 48 is on, else while its block is there.
  if (here.m_bSummonGuard != 0 && (env.Switch(48) || PresentAndActive(self, here))) return false;
  auto write = [&]() {
    if (InsideConflict(self, s, *def, gc, gr)) return false;
    cBlockDef copy = *def;
    copy.m_nColumn = static_cast<int16_t>(column);
    copy.m_nRow = static_cast<int16_t>(row);
    map.SetCell(index, copy);
    return true;
  };
  switch (s.blockMode) {
    case 0: return write();
    case 1: map.ClearCell(index); return true;
    case 2: {
      std::vector<int>& toggled = env.vToggledCells;
      if (std::find(toggled.begin(), toggled.end(), index) != toggled.end()) return false;
      if (PresentAndActive(self, here)) map.ClearCell(index);
      else if (!write()) return false;
      toggled.push_back(index);
      return true;
    }
    default: return false;
  }
}

int SummonCharacter(cChara& self, const SummonSettings& s, double x, double y) {
  ScriptEnv& env = EnvOf(self);
  const cCharaDef* found = CharaDefOf(env, s);
  if (found == nullptr || found->m_nOperator != 1) return 0;
  cObjectWorld& w = self.World();
  cCharaDef def = *found;
  if (s.forceMode == 1) def.m_nSide = static_cast<int8_t>(self.m_nSide);
  else if (s.forceMode == 2) def.m_nSide = static_cast<int8_t>(std::clamp(s.side, 0, 7));
  // Tried where it belongs, then nudged up, left, and up and left out of blocks.
  cCpuChara probe(w, def, 0);
  static constexpr double kNudge[4][2] = {{0, 0}, {0, -1}, {-1, 0}, {-1, -1}};
  bool placed = false;
  double px = x, py = y;
  for (const auto& n : kNudge) {
    probe.m_dX = x + n[0];
    probe.m_dY = y + n[1];
    probe.UpdateBoxX();
    probe.UpdateBoxY();
    if (!StuckInBlocks(probe)) {
      px = probe.m_dX;
      py = probe.m_dY;
      placed = true;
      break;
    }
  }
  if (!placed) return 0;
  // The summoner is its parent; like every character it aims at the hero first.
  cChara& c = w.AddCharacter(def, px, py, false, &self);
  c.m_nDir = s.reverse ? 1 - self.m_nDir : self.m_nDir;
  c.m_bAttackChara = s.attack ? 1 : 0;
  c.m_nAttackId = s.attackId;
  if (s.lifetimeOn && env.setLifetime) {
    const long long steps = static_cast<long long>(std::max(0, s.lifetime)) * 6 * w.m_K.nSteps;
    env.setLifetime(c, static_cast<int>(std::min<long long>(steps, INT_MAX - 1)));
  }
  ZLOG(Script, Debug, "summoned character %d (%s) by %d at (%.1f, %.1f)", c.m_nIdentity, def.m_szName.c_str(),
       self.m_nIdentity, px, py);
  return 1;
}

bool SummonItem(cChara& self, const SummonSettings& s, double x, double y) {
  ScriptEnv& env = EnvOf(self);
  const cItemDef* def = ItemDefOf(env, s);
  if (def == nullptr || !env.addItem) return false;
  const cObjectWorld& w = self.World();
  // Items are 32 × 32; the whole box inside the map.
  if (!(x >= w.MapLeft() && y >= w.MapTop() && x + 32 <= w.MapRight() && y + 32 <= w.MapBottom())) return false;
  int lifetime = INT_MAX;
  if (s.lifetimeOn) {
    const long long steps = static_cast<long long>(std::max(0, s.lifetime)) * 6 * w.m_K.nSteps;
    lifetime = static_cast<int>(std::min<long long>(steps, INT_MAX - 1));
  }
  env.addItem(*def, x, y, lifetime);
  return true;
}

// --- executors ------------------------------------------------------------------------------------

namespace {

enum class SummonKind { Block, Chara, Item };

// The placement size: a block's cell, or the definition's size factor × 32.
int PlacementSize(const ScriptEnv& env, const SummonSettings& s, SummonKind kind) {
  if (kind == SummonKind::Chara) {
    const cCharaDef* d = CharaDefOf(env, s);
    return d ? 32 * std::clamp<int>(d->m_nSize, 1, 10) : 32;
  }
  return 32;
}

CmdResult RunSummon(cChara& self, cFlowState* flow, cCmdState& cs, SummonKind kind) {
  const cCmd& cmd = *cs.m_pCmd;
  // The executor acts when its step counter is 0 (every tenth of a second).
  if (cs.m_nStepCounter != 0 || !cmd.m_spShot) return CmdResult{};
  PlayCommandSound(self, cmd);
  ScriptEnv& env = EnvOf(self);
  const SummonSettings s = ReadSummonSettings(*cmd.m_spShot);
  if (kind == SummonKind::Block && s.blockMode == 2) env.vToggledCells.clear();
  const int inputDir = flow != nullptr ? flow->m_nInputDir : 0;
  const std::vector<Placement> places = FormationPlacements(self, s, PlacementSize(env, s, kind), inputDir);
  for (const Placement& p : places) {
    switch (kind) {
      case SummonKind::Block: SummonBlock(self, s, p.x, p.y); break;
      case SummonKind::Chara: SummonCharacter(self, s, p.x, p.y); break;
      case SummonKind::Item: SummonItem(self, s, p.x, p.y); break;
    }
  }
  return CmdResult{};
}

}  // namespace

CmdResult ExecuteBlockSummon(cChara& self, cFlowState* flow, cCmdState& cmd) {
  return RunSummon(self, flow, cmd, SummonKind::Block);
}
CmdResult ExecuteCharaSummon(cChara& self, cFlowState* flow, cCmdState& cmd) {
  return RunSummon(self, flow, cmd, SummonKind::Chara);
}
CmdResult ExecuteItemSummon(cChara& self, cFlowState* flow, cCmdState& cmd) {
  return RunSummon(self, flow, cmd, SummonKind::Item);
}

}  // namespace zentrel
