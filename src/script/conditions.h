// Conditions: the comparisons, condition lists, the status table, coordinates, distance
// shapes and key-input sequences matched against the player's input histories.
#pragma once

#include <cstdint>
#include <vector>

#include "stage/flow_records.h"

namespace zentrel {

class cChara;
class cPad;
struct cFlowState;

// Comparison operators: 0 =, 1 ≠, 2 ≥, 3 ≤, 4 >, 5 <, 6 multiple of (r = 0 or |v| mod r = 0),
// 7 not a multiple of (r ≠ 0 and |v| mod r ≠ 0). Computed in 64 bits, so no value traps
// or overflows. Other operators: false.
bool Compare(int op, int64_t v, int64_t r);
// The same after bringing both sides to the value's width (8, 16 or 32 bits, signed):
// a right side that does not fit the width wraps as the stored value would.
bool CompareInWidth(int op, int64_t v, int64_t r, int width);

// Width and range of a character status (0-16) or system status (0-4).
struct StatusInfo {
  int width = 32;
  int32_t lo = 0, hi = 0;
};
bool CharaStatusInfo(int status, StatusInfo& out);
bool SystemStatusInfo(int status, StatusInfo& out);

// Condition list: mode 0 all must hold (empty: true), 1 at least one (empty: false);
// other modes: false. `object` is the character the conditions are tested for.
bool TestConditions(const std::vector<cCond>& list, int mode, cChara& object);
bool TestCondition(const cCond& cond, cChara& object);

// Subjects: 0 the object itself, 1-4 its target slots; null when the slot is empty or
// names no living character.
cChara* ResolveSubject(cChara& object, int subject);

// Reads status `status` of the character `subject` (null: the system status), with the
// character-variable number, coordinate kind and reference point for the statuses that
// use them; `current` is the object whose flow or command is evaluated (relative
// coordinates). False when the status cannot be read.
bool ReadStatus(cChara* subject, int status, int charaVar, int coordKind, int refPoint, cChara* current,
                int32_t& value);

// Coordinates of an object: kind 0 relative to `current`, 1 absolute (stage dots from the
// map's top-left), 2 on the screen. Reference point (Y): 0 centre, 1 lower centre,
// 2 lower centre when walking, centre when flying. False when it cannot be computed.
bool ToCoordX(const cChara& o, int kind, const cChara* current, int32_t& value);
bool ToCoordY(const cChara& o, int kind, int refPoint, const cChara* current, int32_t& value);

// The on-screen hit rectangle of a character (its body box relative to the camera, whole
// dots) and the insets of the body box in the character's box.
struct HitRect {
  int left = 0, top = 0, width = 0, height = 0;
  int insetX = 0, insetTop = 0, insetBottom = 0;
};
HitRect ScreenHitRect(const cChara& c);

// The distance condition (kind 7) between the tested object and the subject.
bool SubjectWithin(const cChara& object, const cChara& subject, int shape, int distance);

// The key condition of a flow state against the player's input record of the frame,
// with the hold and edge rules; a flow without key steps passes.
bool TestKeyCondition(cChara& object, cFlowState& flow);
// The sequence match alone over `pad` (no hold or edge bookkeeping): `facesLeft` mirrors
// relative steps. hold/stillMatched: the hold-mode shortcut. laterStepCheck: a step found
// only by moving forward fails when the next step also matches there (behaviour switch 49
// turns this check off).
bool MatchKeySequence(const cPad& pad, const std::vector<const cKeyCond*>& steps, int gap, bool facesLeft,
                      bool holdShortcut, bool laterStepCheck = true);

// The first of the ten direction patterns pressed now in the input record (1-9), 0 none.
int InputDirectionNow(const cPad* pad);

// Empties the press/release histories and the run-length rings of a record, as at the
// start of a stage attempt.
void ClearKeyHistories(cPad& pad);

}  // namespace zentrel
