/*
 * Decides whether a flow's conditions and key steps hold for one character. TestConditions
 * combines a list by its mode and hands entries to TestCondition, whose handlers resolve a
 * subject, read a value and mostly end in Compare. The key side is separate: TestKeyCondition
 * applies hold and edge rules kept in the flow state, while MatchKeySequence walks the pad's
 * run-length histories from now into the past. Testing has side effects: a random operand advances
 * the environment's generator, reading status 15 writes the braking amount, and the key test
 * updates the flow and sometimes its group.
 */
#include "script/conditions.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "input/pad.h"
#include "objects/chara.h"
#include "objects/world.h"
#include "platform/fatal.h"
#include "script/flow_state.h"
#include "script/script_env.h"

namespace zentrel {

// --- comparisons ------------------------------------------------------------------------------

bool Compare(int op, int64_t v, int64_t r) {
  switch (op) {
    case 0: return v == r;
    case 1: return v != r;
    case 2: return v >= r;
    case 3: return v <= r;
    case 4: return v > r;
    case 5: return v < r;
    // The r == 0 test comes first because it short-circuits a division by zero. A negative r needs
    // no handling: the remainder takes the sign of the dividend, so 6 % -3 is 0 just as 6 % 3 is.
    case 6: return r == 0 || (v < 0 ? -v : v) % r == 0;
    case 7: return r != 0 && (v < 0 ? -v : v) % r != 0;
    default: return false;
  }
}

namespace {

// Keeps the low bits and reads them as signed: 200 at width 8 becomes -56, and 40000 at width 16
// becomes -25536. Any other width is treated as 32.
int64_t ToWidth(int64_t x, int width) {
  switch (width) {
    case 8: return static_cast<int8_t>(static_cast<uint8_t>(x & 0xff));
    case 16: return static_cast<int16_t>(static_cast<uint16_t>(x & 0xffff));
    default: return static_cast<int32_t>(static_cast<uint32_t>(x & 0xffffffff));
  }
}

// The range is tested on the double before the cast, because casting a double that does not fit
// int32_t is undefined.
int32_t Clamp32(double x, int32_t lo, int32_t hi) {
  if (!(x >= lo)) return lo;  // a value that is not a number too
  if (x > hi) return hi;
  return static_cast<int32_t>(x);
}

// round(x × p / 100), half away from zero, computed as x × p × 0.01.
double PercentOf(double x, double p) { return std::round(x * p * 0.01); }

const cObjectWorld& WorldOf(const cChara& c) { return c.World(); }

}  // namespace

// At width 8, v = 44 equals r = 300, since 300 wraps to 44.
bool CompareInWidth(int op, int64_t v, int64_t r, int width) {
  return Compare(op, ToWidth(v, width), ToWidth(r, width));
}

// --- status table -----------------------------------------------------------------------------

bool CharaStatusInfo(int status, StatusInfo& out) {
  // The row index is the status number in ReadStatus, so both must change together: row 10 is 8
  // bits wide and case 10 there narrows to int8_t. StatusCondition uses lo and hi only to clamp a
  // percent right side; values read from a character are not clamped.
  static constexpr StatusInfo kTable[17] = {
      {32, -999999, 999999}, {32, 0, 999999}, {32, 0, 999999}, {32, 0, 999999}, {32, 0, 999999},
      {8, 0, 99},            {32, -16384, 16384}, {32, -16384, 16384}, {8, 0, 7}, {16, 0, 119},
      {8, 0, 40},            {32, 0, 999999}, {8, -20, 20}, {32, 0, 999999}, {8, 0, 20},
      {16, 0, 200},          {32, 0, 999999},
  };
  if (status < 0 || status >= 17) return false;
  out = kTable[status];
  return true;
}

// A separate numbering from the character table: status 1 here is unrelated to status 1 there. On
// failure `out` is left as it was.
bool SystemStatusInfo(int status, StatusInfo& out) {
  static constexpr StatusInfo kTable[5] = {
      {32, 0, 999}, {32, -480, 480}, {32, -480, 480}, {32, 0, 999999}, {32, 0, 99},
  };
  if (status < 0 || status >= 5) return false;
  out = kTable[status];
  return true;
}

// --- coordinates ------------------------------------------------------------------------------

HitRect ScreenHitRect(const cChara& c) {
  const cObjectWorld& w = WorldOf(c);
  HitRect r;
  // The camera is subtracted before the cast, which cuts toward zero, and the inset is added
  // afterwards. For example 100.7 - 30.2 = 70.5 becomes 70, and an inset of 4 gives 74.
  r.left = static_cast<int>(c.m_dX - w.m_CamX.m_dPos) + c.m_nBodyX;
  r.top = static_cast<int>(c.m_dY - w.m_CamY.m_dPos) + c.m_nBodyY;
  r.width = c.m_nBodyW;
  r.height = c.m_nBodyH;
  r.insetX = c.m_nBodyX;
  r.insetTop = c.m_nBodyY;
  // What remains of the character's box below the body: height 64, body top 10 and body height 50
  // leave 4.
  r.insetBottom = c.m_nHeight - c.m_nBodyY - c.m_nBodyH;
  return r;
}

namespace {

int CentreX(const HitRect& r) { return r.left + r.width / 2; }
int CentreY(const HitRect& r) { return r.top + r.height / 2; }
int ReferenceY(const cChara& o, const HitRect& r, int refPoint) {
  // The top row of the rectangle's last 16 rows: top 100 and height 48 give 132, with 147 as the
  // last row.
  const int lower = r.top + r.height - 1 - 15;
  switch (refPoint) {
    case 1: return lower;
    case 2: return o.m_bFlying ? CentreY(r) : lower;
    default: return CentreY(r);
  }
}

}  // namespace

bool ToCoordX(const cChara& o, int kind, const cChara* current, int32_t& value) {
  const HitRect r = ScreenHitRect(o);
  const cObjectWorld& w = WorldOf(o);
  switch (kind) {
    case 0:
      if (current == nullptr) return false;
      // Positive when `o` is to the right of `current`. Both centres are screen positions, so the
      // camera drops out except for the cut to whole dots.
      value = CentreX(r) - CentreX(ScreenHitRect(*current));
      return true;
    case 1:
      // Adding the camera back turns the screen centre into a stage position: camera 320, centre
      // 100 and map left 32 give 388.
      value = static_cast<int32_t>(w.m_CamX.m_dPos) + CentreX(r) - w.MapLeft();
      return true;
    case 2:
      value = CentreX(r);
      return true;
    default:
      return false;
  }
}

bool ToCoordY(const cChara& o, int kind, int refPoint, const cChara* current, int32_t& value) {
  const HitRect r = ScreenHitRect(o);
  const cObjectWorld& w = WorldOf(o);
  switch (kind) {
    case 0:
      if (current == nullptr) return false;
      // refPoint has no effect on the relative kind, which measures from centre to centre.
      value = CentreY(r) - CentreY(ScreenHitRect(*current));
      return true;
    case 1:
      value = static_cast<int32_t>(w.m_CamY.m_dPos) - w.MapTop() + ReferenceY(o, r, refPoint);
      return true;
    case 2:
      value = ReferenceY(o, r, refPoint);
      return true;
    default:
      return false;
  }
}

// --- statuses ---------------------------------------------------------------------------------

cChara* ResolveSubject(cChara& object, int subject) {
  if (subject == 0) return &object;
  // Subject 5, the system, also ends here as null, so callers that accept it must test for 5
  // before they call.
  if (subject < 1 || subject > cChara::kTargetSlots) return nullptr;
  // Slots hold an identity, not a pointer, so the character is looked up afresh on each test and
  // may be gone by then.
  const int id = object.m_nTarget[subject - 1];
  if (id == 0) return nullptr;
  return object.World().FindByIdentity(id);
}

bool ReadStatus(cChara* s, int status, int charaVar, int coordKind, int refPoint, cChara* current,
                int32_t& value) {
  if (s == nullptr) {
    StatusInfo info;
    if (!SystemStatusInfo(status, info)) return false;
    int32_t v = 0;
    const ScriptEnv* env = current != nullptr ? &EnvOf(*current) : nullptr;
    // With no environment or no systemStatus callback the read still succeeds with 0. It fails
    // only for an unknown status or when the callback returns false.
    if (env && env->systemStatus && !env->systemStatus(status, v)) return false;
    value = v;
    return true;
  }
  switch (status) {
    case 0: {
      std::span<int32_t> vars(s->m_nVar);
      value = At(vars, charaVar);
      return true;
    }
    case 1: value = s->m_nHp; return true;
    case 2: value = s->m_nSp; return true;
    case 3: value = s->m_nMaxHp; return true;
    case 4: value = s->m_nMaxSp; return true;
    // The narrowing casts in this switch follow the widths in CharaStatusInfo, so a stored 200
    // reads as -56 in an 8-bit status.
    case 5: value = static_cast<int8_t>(s->m_nCharaId); return true;
    case 6: return ToCoordX(*s, coordKind, current, value);
    case 7: return ToCoordY(*s, coordKind, refPoint, current, value);
    case 8: value = static_cast<int8_t>(s->m_nZ); return true;
    case 9: value = static_cast<int16_t>(s->m_nMark); return true;
    case 10:
      if (s->m_bCpu) return false;  // only the player's character has a sight range
      value = static_cast<int8_t>(s->m_nSight);
      return true;
    case 11: value = s->m_nBodyPower; return true;
    case 12: value = static_cast<int8_t>(s->m_nBodyImpact); return true;
    case 13: value = s->m_nDefence; return true;
    case 14: value = static_cast<int8_t>(s->m_nImpactResist); return true;
    case 15:
      value = static_cast<int16_t>(s->m_nEaseOfStopping);
      // Reading it also brings the braking amount up to date with the value.
      s->m_dBrake = s->World().m_K.Accel(value);
      return true;
    case 16: value = s->m_nScore; return true;
    default: return false;
  }
}

// --- condition kinds --------------------------------------------------------------------------

namespace {

// Null for any scope but 0 and 1, and the condition that asked is then false whatever its
// operator.
std::vector<int32_t>* VariableList(ScriptEnv& env, int scope) {
  if (scope == 0) return &env.CommonVar();
  if (scope == 1) return &env.vStageVar;
  return nullptr;
}

// Compares a subject's status or a variable with a constant, a random draw, another status or a
// variable. A failed lookup or read returns false even for "not equal", so operator 1 is not the
// plain negation of operator 0 when a target slot is empty.
bool StatusCondition(const cCond& c, cChara& object) {
  // The right side first (a random operand draws even when the left side fails).
  int64_t r = 0;
  switch (c.m_nOpKind) {
    case 0: r = c.m_nValue; break;
    case 1: r = EnvOf(object).random.Next(c.m_nRandLow, c.m_nRandHigh); break;
    case 2: {
      // Subject 5 becomes null on purpose, since ReadStatus takes null as the system. The next
      // line tells that null from a target that was not found, which must fail instead of reading
      // a system status.
      cChara* s = c.m_nOpSubject == 5 ? nullptr : ResolveSubject(object, c.m_nOpSubject);
      if (s == nullptr && c.m_nOpSubject != 5) return false;
      int32_t v = 0;
      if (!ReadStatus(s, static_cast<uint8_t>(c.m_nOpStatus), c.m_nOpIndex, c.m_nOpCoord, c.m_nOpRefPoint,
                      &object, v))
        return false;
      r = v;
      break;
    }
    case 3: {
      std::vector<int32_t>* list = VariableList(EnvOf(object), c.m_nOpScope);
      if (list == nullptr) return false;
      r = At(*list, c.m_nOpIndex);
      break;
    }
    default:
      return false;
  }

  if (c.m_nLeftKind == 1) {
    std::vector<int32_t>* list = VariableList(EnvOf(object), c.m_nScope);
    if (list == nullptr) return false;
    const int64_t v = At(*list, c.m_nIndex);
    // A variable has no maximum to take a percentage of, so the percent flag turns the right side
    // into 0.
    if (c.m_bPercent) r = 0;
    return Compare(c.m_nCompare, v, r);
  }
  if (c.m_nLeftKind != 0) return false;

  // The cast makes a stored -1 read as 255, which both status tables reject.
  const int status = static_cast<uint8_t>(c.m_nStatus);
  if (c.m_nSubject == 5) {
    StatusInfo info;
    if (!SystemStatusInfo(status, info)) return false;
    int32_t v = 0;
    if (!ReadStatus(nullptr, status, 0, 0, 0, &object, v)) return false;
    // 999999 is a special value here. With switch 72 on, the condition fails whatever its
    // operator; otherwise the value counts as 100, so "> 99" holds and "> 100" does not.
    if (status == kSysLives && v == 999999) {
      if (EnvOf(object).Switch(72)) return false;
      v = 100;
    }
    // There is no base for a percentage here either. The clamp leaves 0, as each range in the
    // system table contains 0.
    if (c.m_bPercent) r = std::clamp<int64_t>(0, info.lo, info.hi);
    return Compare(c.m_nCompare, v, r);
  }

  cChara* s = ResolveSubject(object, c.m_nSubject);
  if (s == nullptr) return false;
  StatusInfo info;
  if (!CharaStatusInfo(status, info)) return false;
  int32_t v = 0;
  if (!ReadStatus(s, status, c.m_nIndex, c.m_nCoord, c.m_nRefPoint, &object, v)) return false;
  if (c.m_bPercent) {
    // Only statuses 1 and 2 have a base; for the others a percentage comes out as 0. With m_nMaxHp
    // = 250 and r = 50 the right side becomes 125, which is then clamped to the status range.
    const double base = status == 1 ? s->m_nMaxHp : status == 2 ? s->m_nMaxSp : 0.0;
    r = Clamp32(PercentOf(base, static_cast<double>(r)), info.lo, info.hi);
  }
  // The right side wraps to the status width as well: a constant of 200 against an 8-bit status is
  // compared as -56, so a value of 0 passes "≥ 200".
  return CompareInWidth(c.m_nCompare, v, r, info.width);
}

// The right side is m_nIndex, not m_nValue as in the variable conditions. Subject 5 selects the
// camera's automatic flags, one per axis.
bool FlagCondition(const cCond& c, cChara& object) {
  if (c.m_nSubject == 5) {
    const cObjectWorld& w = object.World();
    int64_t v;
    if (c.m_nStatus == 0) v = w.m_CamX.m_bAuto ? 1 : 0;
    else if (c.m_nStatus == 1) v = w.m_CamY.m_bAuto ? 1 : 0;
    else return false;
    return Compare(c.m_nCompare, v, c.m_nIndex);
  }
  cChara* s = ResolveSubject(object, c.m_nSubject);
  if (s == nullptr) return false;
  int64_t v;
  // Numbering starts at 1 here, while the camera flags above start at 0. Status 5 is a signed
  // 16-bit size and not a flag, so the ordering operators are useful for it.
  switch (c.m_nStatus) {
    case 1: v = static_cast<uint8_t>(s->m_bTransparent); break;
    case 2: v = static_cast<uint8_t>(s->m_bFixedDir); break;
    case 3: v = static_cast<uint8_t>(s->m_bFlying); break;
    case 4: v = static_cast<uint8_t>(s->m_bInvincible); break;
    case 5: v = static_cast<int16_t>(s->m_nSize); break;
    case 6: v = static_cast<uint8_t>(s->m_bScrollSync); break;
    default: return false;
  }
  return Compare(c.m_nCompare, v, c.m_nIndex);
}

bool StateCondition(const cCond& c, cChara& object) {
  if (c.m_nCompare != 0 && c.m_nCompare != 1) return false;
  const int state = c.m_nStatus;
  if (state < 0 || state > 4) return false;
  cChara* s = ResolveSubject(object, c.m_nSubject);
  bool value;
  if (s == nullptr) {
    // State 4 asks whether the subject is there, so a missing one answers "no" instead of failing,
    // and "is not" then holds. The other states are false for a missing subject under both
    // operators.
    if (state != 4) return false;
    value = false;
  } else {
    switch (state) {
      case 0: value = s->m_nDir == 0; break;
      case 1: value = s->m_nDir != 0; break;
      // m_bHeld overrides jumping and falling but not flying: a flying character fails this state
      // even when held.
      case 2: value = !s->m_bFlying && ((!s->m_bJumping && !s->m_bFalling) || s->m_bHeld); break;
      case 3: value = s->m_bOnScreen != 0; break;
      // The tested object counts as present to itself even while dying; another character stops
      // counting once m_bDying is set.
      default: value = s == &object || !s->m_bDying; break;
    }
  }
  return c.m_nCompare == 1 ? !value : value;
}

bool DistanceCondition(const cCond& c, cChara& object) {
  if (c.m_nCompare != 0 && c.m_nCompare != 1) return false;
  cChara* s = nullptr;
  // Subject 0 means the hero here, unlike in ResolveSubject, where 0 is the tested object.
  if (c.m_nSubject == 0) s = object.World().Hero();
  else if (c.m_nSubject >= 1 && c.m_nSubject <= 4) s = ResolveSubject(object, c.m_nSubject);
  if (s == nullptr) return false;
  // m_nValue counts in steps of 16 and m_nOpIndex adds single dots: 3 and 5 give 53. The sum is
  // formed in 64 bits and clamped, so it fits the int that SubjectWithin takes.
  const int64_t d = static_cast<int64_t>(c.m_nValue) * 16 + c.m_nOpIndex;
  const int dist = static_cast<int>(std::clamp<int64_t>(d, -(1 << 30), 1 << 30));
  const bool within = SubjectWithin(object, *s, c.m_nShape, dist);
  return c.m_nCompare == 0 ? within : !within;
}

}  // namespace

bool SubjectWithin(const cChara& o, const cChara& s, int shape, int d) {
  // Shape 6 is a circle between the centres of the full boxes, not the hit rectangles. The rim
  // counts: offsets of 30 and 40 match at distance 50 but not at 49.
  if (shape == 6) {
    const double dx = (o.m_dX + o.m_nWidth / 2.0) - (s.m_dX + s.m_nWidth / 2.0);
    const double dy = (o.m_dY + o.m_nHeight / 2.0) - (s.m_dY + s.m_nHeight / 2.0);
    return static_cast<double>(d) >= std::sqrt(dx * dx + dy * dy);
  }
  if (shape < 0 || shape > 5) return false;
  const HitRect ro = ScreenHitRect(o), rs = ScreenHitRect(s);
  // Shapes 0 to 2 measure along X and 3 to 5 along Y. The other axis is not looked at, so a
  // subject far above still matches a horizontal shape.
  const bool yAxis = shape >= 3;
  const int start = yAxis ? ro.top : ro.left;
  const int size = yAxis ? ro.height : ro.width;
  const int end = start + size, centre = start + size / 2;
  const bool facesRight = o.m_nDir != 0;
  int64_t lo, hi;
  const int kind = shape % 3;  // 0 both sides, 1 front, 2 back
  if (kind == 0) {
    // With start 100, size 20 and d = 30, this band runs from 70 to 150.
    lo = static_cast<int64_t>(start) - d;
    hi = static_cast<int64_t>(end) + d;
  } else if ((kind == 1) == facesRight) {
    // Front while facing right and back while facing left both reach toward larger coordinates.
    // With the same numbers this gives 110 to 150, and the other branch 70 to 110. On the Y axis
    // larger means lower, so "front" points down for an object facing right.
    lo = centre;
    hi = static_cast<int64_t>(end) + d;
  } else {
    lo = static_cast<int64_t>(start) - d;
    hi = centre;
  }
  // The subject's band: its hit rectangle (its box less the insets).
  int64_t first, last;
  if (!yAxis) {
    first = rs.left;
    last = rs.left + rs.width - 1;
  } else {
    first = rs.top;
    // With m_nHeight 64 and insetTop 10, the widening below begins at a rise of 53 dots in one
    // step. Switch 56 turns it off.
    last = rs.top + rs.height - 1;
    // A subject that rose fast in this step keeps its box bottom (the lower inset is not
    // taken off), so a quick jump does not pass through the band between two tests.
    if (!EnvOf(o).Switch(56) && s.m_dPrevY - s.m_dY >= s.m_nHeight - rs.insetTop - 1) last += rs.insetBottom;
  }
  // Two closed intervals overlap, so touching counts: with hi = 150 a subject starting at 150
  // matches and one at 151 does not.
  return first <= hi && last >= lo;
}

// Kinds 1 to 3 compare a variable with a constant directly, with no subject lookup and no wrapping
// to a width. An unknown kind is false, which also fails a whole list in mode 0.
bool TestCondition(const cCond& c, cChara& object) {
  switch (c.m_nKind) {
    case 1: return Compare(c.m_nCompare, At(EnvOf(object).CommonVar(), c.m_nIndex), c.m_nValue);
    case 2: return Compare(c.m_nCompare, At(EnvOf(object).vStageVar, c.m_nIndex), c.m_nValue);
    case 3: {
      std::span<int32_t> vars(object.m_nVar);
      return Compare(c.m_nCompare, At(vars, c.m_nIndex), c.m_nValue);
    }
    case 4: return StatusCondition(c, object);
    case 5: return FlagCondition(c, object);
    case 6: return StateCondition(c, object);
    case 7: return DistanceCondition(c, object);
    default: return false;
  }
}

// Testing stops at the first entry that decides the result, so random draws and status reads of
// later entries do not happen. Reordering a list can therefore change the random sequence.
bool TestConditions(const std::vector<cCond>& list, int mode, cChara& object) {
  if (mode == 0) {
    for (const cCond& c : list)
      if (!TestCondition(c, object)) return false;
    return true;
  }
  if (mode == 1) {
    for (const cCond& c : list)
      if (TestCondition(c, object)) return true;
    return false;
  }
  return false;
}

// --- key-input sequences ----------------------------------------------------------------------

namespace {

constexpr int kPatterns = cKeyCond::kKeyCount;  // 10 direction lists, then 9 button lists

// Run 0 is the newest and higher indexes are older. Patterns count through both groups: with ten
// direction lists, pattern 12 is button list 2.
const std::array<PadRun, kPadHistoryRuns>& History(const cPad& pad, int pattern) {
  return pattern < kPadDirHistories ? pad.m_aDirHistory[static_cast<size_t>(pattern)]
                                    : pad.m_aButtonHistory[static_cast<size_t>(pattern - kPadDirHistories)];
}

// The swap is its own inverse; patterns outside the three pairs, buttons among them, stay as they
// are.
int Mirror(int pattern) {
  switch (pattern) {
    case 1: return 2;
    case 2: return 1;
    case 5: return 7;
    case 7: return 5;
    case 6: return 8;
    case 8: return 6;
    default: return pattern;
  }
}

// A moment in the past per history list: the run it falls in and how long the list had
// been in that run's state at that moment.
struct Cursor {
  int run = 0;
  int64_t elapsed = 0;
};

// Holds one cursor per history list, all at the same moment, since the lists change state at
// different frames. Match reads at that moment, and Back and Forward move all cursors together. It
// keeps a reference, so the pad must outlive it and stay unchanged meanwhile.
class KeyMatcher {
 public:
  KeyMatcher(const cPad& pad, bool facesLeft) : pad_(pad), facesLeft_(facesLeft) {
    // An elapsed time equal to the newest run's length means the present moment.
    for (int p = 0; p < kPatterns; ++p) cur_[p] = Cursor{0, History(pad, p)[0].nFrames};
  }

  // Whether `step` matches at the cursors; d receives the matched length.
  bool Match(const cKeyCond& step, int64_t& d) const {
    // In m_vKey, 1 wants a pressed key and 2 a released one; other values are ignored. A step that
    // asks for nothing matches under combination 0 with d = 0, and fails under 1 and 2.
    int matches = 0, misses = 0;
    bool haveD = false;
    d = 0;
    const int n = std::min<int>(kPatterns, static_cast<int>(step.m_vKey.size()));
    for (int i = 0; i < n; ++i) {
      const int want = step.m_vKey[static_cast<size_t>(i)];
      if (want != 1 && want != 2) continue;
      int p = i;
      if (i < kPadDirHistories && step.m_bRelative && facesLeft_) p = Mirror(i);
      const Cursor& c = cur_[p];
      const PadRun& run = History(pad_, p)[static_cast<size_t>(c.run)];
      bool ok;
      if (want == 1) {
        // The time held up to the cursor is tested, not the final length of the run. With bounds 5
        // and 10, a key still held passes from its 5th to its 10th frame.
        ok = run.nState != 0 &&
             (step.m_bAnyLength ? c.elapsed >= 1 : (c.elapsed >= step.m_nShortest && c.elapsed <= step.m_nLongest));
      } else {
        ok = run.nState == 0 && c.elapsed >= 1;
      }
      if (!ok) {
        ++misses;
        continue;
      }
      ++matches;
      // d tells MatchKeySequence how far to go back to get before this step. For keys held 8 and 3
      // frames, combination 0 gives 3, the time since the last of them went down, and combination
      // 1 gives 8.
      switch (step.m_nCombination) {
        case 0: d = haveD ? std::min(d, c.elapsed) : c.elapsed; break;
        case 1: d = haveD ? std::max(d, c.elapsed) : c.elapsed; break;
        default: d = c.elapsed; break;
      }
      haveD = true;
    }
    switch (step.m_nCombination) {
      case 0: return misses == 0;
      case 1: return matches >= 1;
      case 2: return matches == 1;
      default: return false;
    }
  }

  // Going below 0 borrows the length of the next older run: elapsed 3, moved back 5, gives -2, and
  // an older run of 10 frames makes it 8 in that run.
  void Back(int64_t n) {
    for (int p = 0; p < kPatterns; ++p) {
      const auto& h = History(pad_, p);
      Cursor& c = cur_[p];
      c.elapsed -= n;
      while (c.elapsed < 0) {
        // The history ends here, so the cursor rests at 0. A wanted release or an any-length press
        // then fails, as both need at least one frame.
        if (c.run >= kPadHistoryRuns - 1) {
          c.elapsed = 0;
          break;
        }
        ++c.run;
        c.elapsed += h[static_cast<size_t>(c.run)].nFrames;
      }
      // Elapsed 0 means the run had not begun yet, so the moment belongs to the full length of the
      // older run. This is how going back by d lands on the last frame before a press.
      if (c.elapsed == 0 && c.run < kPadHistoryRuns - 1) {
        ++c.run;
        c.elapsed = h[static_cast<size_t>(c.run)].nFrames;
      }
    }
  }

  void Forward(int64_t n) {
    for (int p = 0; p < kPatterns; ++p) {
      const auto& h = History(pad_, p);
      Cursor& c = cur_[p];
      c.elapsed += n;
      // The strict comparison leaves an exact boundary in the older run, matching what Back does.
      while (c.run > 0 && c.elapsed > h[static_cast<size_t>(c.run)].nFrames) {
        c.elapsed -= h[static_cast<size_t>(c.run)].nFrames;
        --c.run;
      }
    }
  }

 private:
  const cPad& pad_;
  bool facesLeft_;
  std::array<Cursor, kPatterns> cur_{};
};

}  // namespace

bool MatchKeySequence(const cPad& pad, const std::vector<const cKeyCond*>& steps, int gap, bool facesLeft,
                      bool holdShortcut, bool laterStepCheck) {
  if (steps.empty()) return true;
  KeyMatcher m(pad, facesLeft);
  int64_t d = 0;
  const int last = static_cast<int>(steps.size()) - 1;
  // Steps are stored oldest first and matched from the last one, which must hold right now; the
  // gap applies only between steps.
  if (!m.Match(*steps[static_cast<size_t>(last)], d)) return false;
  if (holdShortcut) return true;
  for (int i = last - 1; i >= 0; --i) {
    m.Back(d);
    const cKeyCond& step = *steps[static_cast<size_t>(i)];
    int64_t di = 0;
    bool ok = m.Match(step, di);
    if (!ok) {
      if (gap <= 0) return false;
      int moved = 0;
      // Looks up to `gap` frames further back, one frame at a time, and stops at the nearest
      // match.
      for (; moved < gap && !ok;) {
        m.Back(1);
        ++moved;
        ok = m.Match(step, di);
      }
      if (!ok) {
        // The search moved back `gap` frames, so this lands one frame after where it began: with
        // gap 3, three back and four forward. That is the first frame of the later step, so two
        // steps may overlap by one frame.
        m.Forward(moved + 1);
        ok = m.Match(step, di);
        if (ok && laterStepCheck) {
          int64_t dLater = 0;
          // If both steps match on that frame, a single press could count as two steps.
          if (m.Match(*steps[static_cast<size_t>(i + 1)], dLater)) ok = false;
        }
        if (!ok) return false;
      }
    }
    d = di;
  }
  return true;
}

bool TestKeyCondition(cChara& object, cFlowState& f) {
  if (f.m_vKeyStep.empty()) return true;
  const cFlow& def = f.Def();
  // Without a pad, an empty record stands in, so the match still runs and the flow's flags are
  // still updated.
  static const cPad kNoInput{};
  const ScriptEnv& env = EnvOf(object);
  const cPad& pad = env.pPad ? *env.pPad : kNoInput;
  const bool facesLeft = object.m_nDir == 0;
  // Hold mode is true on each pass while the match lasts. After one success only the last step has
  // to hold; one failed pass clears the flag, and the whole sequence must be entered again.
  if (def.m_bKeyHold == 1) {
    const bool r = MatchKeySequence(pad, f.m_vKeyStep, def.m_nKeyGap, facesLeft, f.m_bKeyStillMatched,
                                    !env.Switch(49));
    f.m_bKeyStillMatched = r;
    return r;
  }
  f.m_bKeyStillMatched = false;
  if (!MatchKeySequence(pad, f.m_vKeyStep, def.m_nKeyGap, facesLeft, false, !env.Switch(49))) {
    f.m_bKeyWasTrue = false;
    return false;
  }
  // In edge mode only the first pass of an unbroken match returns true. Matching on passes 1 and
  // 2, failing on 3 and matching on 4 gives true, false, false, true.
  const bool fresh = !f.m_bKeyWasTrue;
  if (!fresh && TriggerOf(def) == FlowTrigger::Always && f.Group() != 0 && object.m_spFlows) {
    // A held sequence keeps the group's other flows from starting in this pass.
    cFlowSet& set = *object.m_spFlows;
    set.m_abGroupRunning[static_cast<size_t>(f.Group())] = 1;
    set.m_abGroupEnded[static_cast<size_t>(f.Group())] = 1;
    set.m_bGroupReleasePending = true;
  }
  f.m_bKeyWasTrue = true;
  return fresh;
}

int InputDirectionNow(const cPad* pad) {
  if (pad == nullptr) return 0;
  // The lowest pressed pattern wins. Pattern 0 pressed returns 0, the same as no direction at all.
  for (int p = 0; p < kPadDirHistories; ++p)
    if (pad->m_aDirHistory[static_cast<size_t>(p)][0].nState != 0) return p;
  return 0;
}

void ClearKeyHistories(cPad& pad) {
  // Each run is overwritten, not just the newest, because Back would otherwise walk into presses
  // made before the clear.
  for (auto& list : pad.m_aDirHistory) list.fill(PadRun{});
  for (auto& list : pad.m_aButtonHistory) list.fill(PadRun{});
  PadRingClear(pad);
}

}  // namespace zentrel
