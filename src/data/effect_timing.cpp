/*
 * Turns database effect entries into a normal and a reversed prepared form and runs one of them a
 * frame at a time. StartEffect clears the state and copies a prepared pass into it through
 * NewPass. StepEffect counts frames and calls NewPass again when the pass repeats or turns back,
 * so it needs the same table StartEffect was given.
 */
#include "data/effect_timing.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "data/database.h"
#include "platform/fatal.h"

namespace zentrel {
namespace {

bool CharaHasRange(int kind) {
  return kind != kCeNone && kind != kCeBlink && kind != kCeHalf && kind >= 0 && kind <= kCeBlur;
}
bool ScreenHasRange(int kind) { return kind >= kSeSplitRows && kind <= kSeMosaic && kind != kSeBlink; }

PreparedEffect Prepare(const cDbEffectKind& e, bool reversed, bool hasRange, bool isMove) {
  PreparedEffect p;
  p.kind = e.m_nKind;
  // Value and StepEffect divide by 6 × time, so a stored 0 or negative time becomes 1; values[0]
  // keeps the stored number.
  p.time = std::max(e.m_nValue[0], 1);
  std::copy(std::begin(e.m_nValue), std::end(e.m_nValue), std::begin(p.values));
  if (reversed) {
    if (isMove) {
      std::swap(p.values[1], p.values[3]);
      std::swap(p.values[2], p.values[4]);
    } else if (hasRange) {
      std::swap(p.values[1], p.values[2]);
    }
  }
  // Taken after the exchange above, so a reversed entry stored as 1 to 4 runs from 4 to 1.
  if (hasRange) {
    p.start = p.values[1];
    p.end = p.values[2];
  }
  p.timed = !hasRange || p.start == p.end;
  return p;
}

void NewPass(RunningEffect& r, const std::vector<PreparedPair>& table, bool reversed) {
  r.reversed = reversed;
  const PreparedPair& pair = At(table, r.number);
  r.prep = pair[reversed ? 1 : 0];
  r.frame = 0;
  r.shake = 0;
  r.shakeDir = 1;
}

}  // namespace

PreparedEffect PrepareCharaEffect(const cDbEffectKind& entry, bool reversed) {
  return Prepare(entry, reversed, CharaHasRange(entry.m_nKind), false);
}

PreparedEffect PrepareScreenEffect(const cDbEffectKind& entry, bool reversed) {
  return Prepare(entry, reversed, ScreenHasRange(entry.m_nKind), entry.m_nKind == kSeMove);
}

double RunningEffect::Value() const {
  if (prep.timed) return prep.start;
  // With start 1, end 4 and T = 10, frame 20 gives 1 + 3 × 20 / 60 = 2. The last frame, 59, gives
  // 3.95; the end value itself is not reached.
  return prep.start + (prep.end - prep.start) * frame / PassFrames();
}

int RunningEffect::IntValue() const {
  const double v = std::round(Value());
  return static_cast<int>(std::clamp(v, -1e9, 1e9));
}

void StartEffect(RunningEffect& r, const std::vector<PreparedPair>& table, int number, int mode, bool repeat) {
  r = RunningEffect{};
  if (number == 0 || table.empty()) return;
  // A number outside the table is reported and plays entry 0 (the kind "none").
  if (number < 0 || static_cast<size_t>(number) >= table.size()) {
    (void)At(table, number);
    return;
  }
  r.number = number;
  r.mode = mode;
  r.repeat = repeat;
  NewPass(r, table, mode == kRunReversed);
  if (r.prep.kind == 0) r = RunningEffect{};
}

bool StepEffect(RunningEffect& r, const std::vector<PreparedPair>& table) {
  if (!r.Running()) return true;
  // A shake runs between +width and −width, turning at either end.
  const int kind = r.prep.kind;
  if (kind == kSeShakeX || kind == kSeShakeY) {
    const double width = std::max(r.prep.values[1], 1);
    // The offset travels 4 × width per full swing, so value 2 is the number of swings in a pass:
    // width 8, value 2 = 1 and T = 10 move 32 / 60, about 0.53 dots a frame.
    const double speed = width * std::max(r.prep.values[2], 1) * 4.0 / r.PassFrames();
    r.shake += speed * r.shakeDir;
    // Each turn folds the overshoot back (a fast shake may turn more than once).
    for (int turns = 0; turns < 64 && (r.shake > width || r.shake < -width); ++turns) {
      if (r.shake > width) {
        // With width 8, an offset of 9 folds back to 7.
        r.shake = 2 * width - r.shake;
        r.shakeDir = -1;
      } else {
        r.shake = -2 * width - r.shake;
        r.shakeDir = 1;
      }
    }
  }
  if (++r.frame < r.PassFrames()) return false;
  // The pass is over.
  const bool turnBack = r.mode == kRunRoundTrip && (r.repeat || !r.reversed);
  if (r.repeat || turnBack) {
    NewPass(r, table, turnBack ? !r.reversed : r.reversed);
    return false;
  }
  r = RunningEffect{};
  return true;
}

int ShakeOffset(const RunningEffect& r) { return static_cast<int>(std::lround(r.shake)); }

}  // namespace zentrel
