// Changing statuses: the one table of what a character or system status may be set to
// (its range and what follows a change), shared by the status commands ("status
// operation", type 22, and "status operation 2", type 23) and the code language.
//
// Status numbers are the conditions' (script/conditions.h): character statuses 0
// character variable, 1 HP, 2 SP, 3 maximum HP, 4 maximum SP, 5 character ID, 6 X, 7 Y,
// 8 Z (layer), 9 mark, 10 sight range (hbl), 11 body-attack power, 12 body-attack impact,
// 13 defence, 14 impact resistance, 15 ease of stopping, 16 score when defeated; system
// statuses kSysTime … kSysLives (script/script_env.h).
#pragma once

#include <cstdint>

#include "script/command_exec.h"

namespace zentrel {

class cChara;

// The lives value that stands for "unlimited".
inline constexpr int32_t kUnlimitedLives = 999999;

// The range a new value of a character status is held in; HP and SP are held in
// 0 … their maximum (`s` gives the maximum). False for a number outside the table.
bool CharaStatusRange(const cChara& s, int status, int32_t& lo, int32_t& hi);
// The range of a system status. False for a number outside the table.
bool SystemStatusRange(int status, int32_t& lo, int32_t& hi);

// How a character status is stored: the character-variable number (status 0), the
// coordinate kind (0 relative, 1 absolute, 2 screen) and Y reference point of X and Y,
// the object relative coordinates are measured from, and whether an HP change is shown
// as damage.
struct StatusWrite {
  int charaVar = 0;
  int coordKind = 0;
  int refPoint = 0;
  const cChara* current = nullptr;
  bool notifyDamage = false;
};

// Stores `value` into character status `status` of `s`, clamped to the status's range,
// and runs the follow-up: a new maximum HP (SP) holds HP (SP) under it; X and Y move the
// character by a coordinate warp (undone when the new place is inside a block or outside
// the scroll limits); the ease of stopping recomputes the braking amount. The result is
// the value now held (for X and Y the value asked for, whether or not the warp held);
// false for a number outside the table, leaving everything as it was.
bool StoreCharaStatus(cChara& s, int status, int64_t value, const StatusWrite& how, int32_t& stored);

// Reads system status `status` the way the status commands and code see it: the lives
// read as stored (kUnlimitedLives while unlimited). False when it cannot be read.
bool ReadSystemStatusValue(const cChara& current, int status, int32_t& value);
// Stores `value` clamped to the system status's range; the lives stay unlimited while
// they are. Scroll speeds also restart the camera's auto-scroll with the new speed.
// Returns the value held afterwards through `stored`; false for a number outside the
// table.
bool StoreSystemStatus(const cChara& current, int status, int64_t value, int32_t& stored);

// "ステータスの操作" (type 22): one operator applied to a variable, a system status or a
// character status of the object or one of its targets.
CmdResult ExecuteStatusOperation(cChara& self, cFlowState* flow, cCmdState& cmd);
// "ステータスの操作2" (type 23): a flag of a character (vanish, transparent, fixed
// facing, flying, invincible, size, scroll sync) or the system's auto-scroll switches.
CmdResult ExecuteStatusOperation2(cChara& self, cFlowState* flow, cCmdState& cmd);

}  // namespace zentrel
