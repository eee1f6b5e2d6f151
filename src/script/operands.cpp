/*
 * Reads the operand of a command and combines it with an old value. EvaluateOperand fetches a
 * 32-bit number from a constant, the random source, a status or a variable; ApplyOperator computes
 * in 64 bits and clamps. Neither keeps state, and after a false return the value must not be used.
 */
#include "script/operands.h"

#include <algorithm>

#include "objects/chara.h"
#include "platform/fatal.h"
#include "script/commands.h"
#include "script/conditions.h"
#include "script/script_env.h"
#include "stage/flow_records.h"

namespace zentrel {

int64_t RoundPercent(int64_t n) {
  int64_t q = n / 100;
  const int64_t r = n % 100;
  // The remainder keeps the sign of n, so each side needs its own test: -150 gives q = -1, r = -50
  // and ends at -2.
  if (r >= 50) ++q;
  else if (r <= -50) --q;
  return q;
}

int32_t ApplyOperator(int op, int32_t x, int32_t y, int32_t lo, int32_t hi) {
  // std::clamp is undefined when the lower limit exceeds the upper one.
  if (lo > hi) std::swap(lo, hi);
  const int64_t a = x, b = y;
  int64_t v = a;
  switch (op) {
    case 0: v = b; break;
    case 1: v = a + b; break;
    case 2: v = a - b; break;
    case 3: v = a * b; break;
    // In 64 bits even -2147483648 / -1 is representable; the clamp then brings it down to hi.
    case 4: v = b == 0 ? a : a / b; break;
    case 5: v = b == 0 ? a : a % b; break;
    case 6: v = RoundPercent(a * b); break;
    default: break;
  }
  return static_cast<int32_t>(std::clamp<int64_t>(v, lo, hi));
}

bool EvaluateOperand(const cCmd& cmd, int k, cChara& self, int32_t& value, int coordKind, int refPoint) {
  switch (Param(cmd, k)) {
    case 0:
      value = Param(cmd, k + 1);
      return true;
    case 1:
      value = EnvOf(self).random.Next(Param(cmd, k + 2), Param(cmd, k + 3));
      return true;
    case 2: {
      const int subject = Param(cmd, k + 6);
      const int status = Param(cmd, k + 7);
      const int charaVar = Param(cmd, k + 5);
      // The system has no character, so the subject is null and only self is passed along.
      if (subject == 5) return ReadStatus(nullptr, status, charaVar, coordKind, refPoint, &self, value);
      if (subject < 0 || subject > 4) return false;
      cChara* s = ResolveSubject(self, subject);
      if (s == nullptr) return false;
      return ReadStatus(s, status, charaVar, coordKind, refPoint, &self, value);
    }
    case 3: {
      const int scope = Param(cmd, k + 4);
      const int number = Param(cmd, k + 5);
      if (scope == 0) value = At(EnvOf(self).CommonVar(), number);
      else if (scope == 1) value = At(EnvOf(self).vStageVar, number);
      else return false;
      return true;
    }
    default:
      return false;
  }
}

}  // namespace zentrel
