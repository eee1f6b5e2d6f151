// Operators and operands: how arrangements and status operations compute a new value.
#pragma once

#include <cstdint>

namespace zentrel {

class cChara;
class cCmd;

// Operators: 0 assign y, 1 add, 2 subtract, 3 multiply, 4 divide (truncated toward zero;
// y = 0 leaves x), 5 remainder with the sign of x (y = 0 leaves x), 6 x percent of y
// (round(x × y / 100), halves away from zero). The result is clamped to [lo, hi].
// Everything is computed in 64 bits, so a sum or product beyond the 32-bit range becomes
// hi when it is positive and lo when it is negative. An unknown operator leaves x (clamped).
int32_t ApplyOperator(int op, int32_t x, int32_t y, int32_t lo, int32_t hi);

// Nearest integer of n / 100, halves away from zero (n in 64 bits).
int64_t RoundPercent(int64_t n);

// The operand stored in a command's parameters from position k: kind (k), constant (k+1),
// random bounds (k+2, k+3), variable scope and number (k+4, k+5; k+5 is also the
// character-variable number of a status operand), status subject and number (k+6, k+7).
// Kinds: 0 constant, 1 random in [low, high] (bounds in either order), 2 a status of the
// subject (0 the object, 1-4 its target slots, 5 the system), 3 a common (scope 0) or
// stage (scope 1) variable. coordKind and refPoint are used by the coordinate statuses.
// False when the operand cannot be read (an empty target slot, an unreadable status, an
// unknown kind or scope): the command then does nothing.
bool EvaluateOperand(const cCmd& cmd, int k, cChara& self, int32_t& value, int coordKind = 0, int refPoint = 0);

}  // namespace zentrel
