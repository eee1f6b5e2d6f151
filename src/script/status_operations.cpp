/*
 * Changes character and system statuses and script variables on behalf of two commands.
 * ExecuteStatusOperation evaluates its operand, picks a variable, the system or a character, reads
 * the present value, applies the operator and stores the result. The two Store functions hold
 * values in range themselves, so they can be called with unclamped 64-bit values.
 * ExecuteStatusOperation2 instead sets flags directly on a character or switches the camera's
 * auto-scroll. In the first command a bad subject or status returns before anything is stored.
 */
#include "script/status_operations.h"

#include <algorithm>
#include <climits>

#include "objects/chara.h"
#include "objects/world.h"
#include "platform/fatal.h"
#include "script/commands.h"
#include "script/conditions.h"
#include "script/flow_state.h"
#include "script/operands.h"
#include "script/script_env.h"
#include "script/summon_commands.h"
#include "stage/stage.h"

namespace zentrel {

namespace {

struct Range {
  int32_t lo, hi;
};

// The ranges new values are held in, by character status number. HP and SP are held
// under their maximum (CharaStatusRange).
constexpr Range kCharaRange[17] = {
    {-999999, 999999},  // 0 character variable
    {0, 999999},        // 1 HP
    {0, 999999},        // 2 SP
    {0, 999999},        // 3 maximum HP
    {0, 999999},        // 4 maximum SP
    {0, 99},            // 5 character ID
    {-16384, 16384},    // 6 X
    {-16384, 16384},    // 7 Y
    {0, 7},             // 8 Z
    {0, 119},           // 9 mark
    {0, 40},            // 10 sight range
    {-999999, 999999},  // 11 body-attack power
    {-20, 20},          // 12 body-attack impact
    {0, 999999},        // 13 defence
    {0, 20},            // 14 impact resistance
    {0, 200},           // 15 ease of stopping
    {-999999, 999999},  // 16 score when defeated
};

// Indexed by kSysTime to kSysLives. Lives end at 99 here, so the special count for unlimited lives
// would be cut down if it went through this range.
constexpr Range kSystemRange[5] = {{0, 999}, {-480, 480}, {-480, 480}, {0, 999999}, {0, 99}};

// Works in 64 bits so that a large result is limited before it is narrowed: 3000000000 with an
// upper bound of 999999 gives 999999 instead of wrapping round.
int32_t Clamp(int64_t v, int32_t lo, int32_t hi) { return static_cast<int32_t>(std::clamp<int64_t>(v, lo, hi)); }

}  // namespace

bool CharaStatusRange(const cChara& s, int status, int32_t& lo, int32_t& hi) {
  if (status < 0 || status >= 17) return false;
  lo = kCharaRange[status].lo;
  hi = kCharaRange[status].hi;
  // A negative maximum counts as 0, which keeps the upper bound from falling below the lower one.
  if (status == 1) hi = std::max<int32_t>(0, s.m_nMaxHp);
  if (status == 2) hi = std::max<int32_t>(0, s.m_nMaxSp);
  return true;
}

bool SystemStatusRange(int status, int32_t& lo, int32_t& hi) {
  if (status < 0 || status >= 5) return false;
  lo = kSystemRange[status].lo;
  hi = kSystemRange[status].hi;
  return true;
}

// Sets stored to the clamped value, which may differ from the one requested; a status outside the
// table returns false and leaves both the character and stored alone.
bool StoreCharaStatus(cChara& s, int status, int64_t value, const StatusWrite& how, int32_t& stored) {
  int32_t lo = 0, hi = 0;
  if (!CharaStatusRange(s, status, lo, hi)) return false;
  const int32_t v = Clamp(value, lo, hi);
  stored = v;
  switch (status) {
    case 0: {
      if (how.charaVar < 0 || how.charaVar >= cChara::kVarCount) {
        // If the report returns, the value goes to variable 0, so no write lands outside the
        // array.
        ReportBadIndex('V', how.charaVar, cChara::kVarCount, sizeof(int32_t));
        s.m_nVar[0] = v;
      } else {
        s.m_nVar[how.charaVar] = v;
      }
      break;
    }
    case 1: {
      const int32_t before = s.m_nHp;
      s.m_nHp = v;
      // Compares the clamped values and reports only a drop the character survives: from 50 to 30
      // shows 20, while a drop to 0 shows nothing.
      if (how.notifyDamage && v < before && v > 0) {
        const auto& show = s.World().m_Hooks.showDamage;
        if (show) show(s, before - v);
      }
      break;
    }
    case 2: s.m_nSp = v; break;
    case 3:
      s.m_nMaxHp = v;
      // Lowering the maximum pulls HP down with it; raising it leaves HP as it was. SP follows the
      // same rule below.
      s.m_nHp = std::clamp<int32_t>(s.m_nHp, 0, v);
      break;
    case 4:
      s.m_nMaxSp = v;
      s.m_nSp = std::clamp<int32_t>(s.m_nSp, 0, v);
      break;
    case 5: s.m_nCharaId = v; break;
    case 6:
    case 7: WarpToCoordinate(s, status == 7, how.coordKind, how.refPoint, v, how.current); break;
    case 8: s.m_nZ = v; break;
    case 9: s.m_nMark = v; break;
    case 10: s.m_nSight = v; break;  // the sight mask of the hero is drawn from this value
    case 11: s.m_nBodyPower = v; break;
    case 12: s.m_nBodyImpact = v; break;
    case 13: s.m_nDefence = v; break;
    case 14: s.m_nImpactResist = v; break;
    case 15:
      s.m_nEaseOfStopping = v;
      // The brake is derived from this status, so the two must change together.
      s.m_dBrake = s.World().m_K.Accel(v);
      break;
    case 16: s.m_nScore = v; break;
    default: return false;
  }
  return true;
}

bool ReadSystemStatusValue(const cChara& current, int status, int32_t& value) {
  int32_t lo = 0, hi = 0;
  if (!SystemStatusRange(status, lo, hi)) return false;
  const ScriptEnv& env = EnvOf(current);
  // Set before the callback runs, so a missing callback still counts as a successful read of 0.
  value = 0;
  if (env.systemStatus && !env.systemStatus(status, value)) return false;
  return true;
}

bool StoreSystemStatus(const cChara& current, int status, int64_t value, int32_t& stored) {
  int32_t lo = 0, hi = 0;
  if (!SystemStatusRange(status, lo, hi)) return false;
  ScriptEnv& env = EnvOf(current);
  if (status == kSysLives) {
    int32_t now = 0;
    // Checked before clamping: the present count is reported back and the callback that stores is
    // not called.
    if (env.systemStatus && env.systemStatus(status, now) && now == kUnlimitedLives) {
      stored = now;  // unlimited lives stay unlimited
      return true;
    }
  }
  stored = Clamp(value, lo, hi);
  if (env.setSystemStatus) env.setSystemStatus(status, stored);
  return true;
}

// --- "ステータスの操作" -----------------------------------------------------------------------------

namespace {

// R(x × y ÷ 100), halves away from zero, held in 32 bits.
int32_t Percent(int64_t x, int64_t y) { return Clamp(RoundPercent(x * y), INT32_MIN, INT32_MAX); }

}  // namespace

CmdResult ExecuteStatusOperation(cChara& self, cFlowState*, cCmdState& cs) {
  const cCmd& cmd = *cs.m_pCmd;
  CmdResult out;
  int32_t y = 0;
  // The operand is evaluated before the target is looked at, so a failure here leaves every kind
  // of target unchanged.
  if (!EvaluateOperand(cmd, 6, self, y, Param(cmd, 19), Param(cmd, 21))) return out;
  const int op = Param(cmd, 5);
  const bool percent = Param(cmd, 14) != 0;
  ScriptEnv& env = EnvOf(self);

  if (Param(cmd, 0) == 1) {  // a variable
    const int scope = Param(cmd, 1);
    if (scope != 0 && scope != 1) return out;
    std::vector<int32_t>& list = scope == 0 ? env.CommonVar() : env.vStageVar;
    // A reference into the list, so the assignment below writes the variable itself. In percent
    // mode the operand is a share of the present value: 200 with an operand of 50 works with 100.
    int32_t& v = At(list, Param(cmd, 2));
    const int32_t operand = percent ? Percent(v, y) : y;
    v = ApplyOperator(op, v, operand, -999999, 999999);
    return out;
  }
  if (Param(cmd, 0) != 0) return out;

  const int subject = Param(cmd, 3);
  const int status = Param(cmd, 4);
  if (subject == 5) {  // the system
    int32_t lo = 0, hi = 0, now = 0, stored = 0;
    if (!SystemStatusRange(status, lo, hi) || !ReadSystemStatusValue(self, status, now)) return out;
    if (status == kSysLives && now == kUnlimitedLives) return out;
    const int32_t operand = percent ? Percent(now, y) : y;
    StoreSystemStatus(self, status, ApplyOperator(op, now, operand, lo, hi), stored);
    return out;
  }
  if (subject < 0 || subject > 4) return out;
  cChara* s = ResolveSubject(self, subject);
  if (s == nullptr) return out;
  // With this parameter set, an invincible character is left alone whichever status is meant.
  if (Param(cmd, 17) != 0 && s->m_bInvincible != 0) return out;
  int32_t lo = 0, hi = 0;
  if (!CharaStatusRange(*s, status, lo, hi)) return out;
  StatusWrite how;
  how.charaVar = Param(cmd, 2);
  how.coordKind = Param(cmd, 18);
  how.refPoint = Param(cmd, 20);
  how.current = &self;
  how.notifyDamage = Param(cmd, 16) != 0;
  int32_t now = 0;
  if (status == 10) {
    if (s->m_bCpu) return out;  // only the hero has a sight range
    // Sight is taken straight from the field, while the other statuses go through ReadStatus.
    now = s->m_nSight;
  } else if (!ReadStatus(s, status, how.charaVar, how.coordKind, how.refPoint, &self, now)) {
    return out;
  }
  int32_t operand = y;
  if (status == 1 || status == 2) {
    // HP and SP: the operand as given, or a percentage of the maximum or of the value.
    const int32_t max = status == 1 ? s->m_nMaxHp : s->m_nMaxSp;
    // With a maximum of 500, a present value of 200 and an operand of 10, the modes give 10, 50
    // and 20. Other modes end the command unchanged.
    switch (Param(cmd, 15)) {
      case 0: break;
      case 1: operand = Percent(y, max); break;
      case 2: operand = Percent(y, now); break;
      default: return out;
    }
    lo = 0;
    hi = 999999;  // the new value is then held under the maximum
  } else if (percent) {
    operand = Percent(now, y);
  }
  int32_t stored = 0;
  // Storing goes through StoreCharaStatus so that its side effects apply: the damage display, HP
  // and SP following their maximum, the warp and the brake.
  StoreCharaStatus(*s, status, ApplyOperator(op, now, operand, lo, hi), how, stored);
  return out;
}

// --- "ステータスの操作2" ----------------------------------------------------------------------------

CmdResult ExecuteStatusOperation2(cChara& self, cFlowState*, cCmdState& cs) {
  const cCmd& cmd = *cs.m_pCmd;
  CmdResult out;
  const int subject = Param(cmd, 0);
  const int flag = Param(cmd, 1);
  const int32_t v = Param(cmd, 2);
  cObjectWorld& w = self.World();
  if (subject == 5) {
    // The running auto-scroll switches (settings S18, S19) with their speeds.
    cStage* stage = EnvOf(self).pStage;
    // The stage's switch and the camera are set together to keep them in step. Without a stage
    // only the camera changes, with speed 0.
    if (flag == 0) {
      if (stage) stage->m_bAutoScrollX = v;
      w.m_CamX.SetAuto(v != 0, stage ? stage->m_nAutoScrollX : 0, w.m_K.nSteps);
    } else if (flag == 1) {
      if (stage) stage->m_bAutoScrollY = v;
      w.m_CamY.SetAuto(v != 0, stage ? stage->m_nAutoScrollY : 0, w.m_K.nSteps);
    }
    return out;
  }
  cChara* s = &self;
  // Subjects 1 to 4 are looked up and may be absent; 0 and numbers outside the list mean the
  // character running the command.
  if (subject >= 1 && subject <= 4) s = ResolveSubject(self, subject);
  if (s == nullptr) return out;
  switch (flag) {
    case 0:  // vanish: a computer character leaves the stage at the step's end, the hero dies
      if (s->IsHero()) s->m_nHp = 0;
      else s->m_bDying = 1;
      break;
    case 1: s->m_bTransparent = v; break;
    case 2: s->m_bFixedDir = v; break;
    case 3:  // flying: only the hero switches
      if (!s->IsHero()) break;
      // A hero that stops flying loses its speed and inertia before the switch, so no flight
      // movement carries over. One already on foot keeps its motion.
      if (s->m_bFlying && v == 0) {
        s->m_dSpeedX = s->m_dSpeedY = 0;
        s->m_dInertiaX = s->m_dInertiaY = 0;
      }
      s->SwitchFlying(v != 0);
      // A hero that takes off is stopped by blocks as it was on foot.
      if (v != 0) s->m_nBlockMode = 1;
      break;
    case 4: s->m_bInvincible = v; break;
    case 5:
      if (v != s->m_nSize) s->SetSizeFactor(v);
      // The hero's box may have changed, so both cameras are lined up with its position and size
      // again at once.
      if (s->IsHero()) {
        w.m_CamX.Follow(s->m_dX, s->m_nWidth);
        w.m_CamY.Follow(s->m_dY, s->m_nHeight);
      }
      break;
    case 6: s->m_bScrollSync = v; break;
    default: break;
  }
  return out;
}

}  // namespace zentrel
