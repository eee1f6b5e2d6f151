// Relations between characters and the commands that change them: the four target slots,
// the parent (the summoner) and the searches that find a character to aim at, "target
// setting" (type 21) and "vanish" (type 24) for characters.
//
// Relations are kept as identities (cChara::m_nTarget, m_nParent): a slot or parent whose
// character has left the stage was emptied when it left (cObjectWorld::ClearReferences),
// so no relation outlives its character. A parent's children are the characters whose
// parent it is, in summon order (identities grow with creation).
#pragma once

#include <vector>

#include "objects/relations.h"
#include "script/command_exec.h"

namespace zentrel {

class cChara;
class cCmd;
class cObjectWorld;

// The filters of the three searches ("target setting" parameters 5-14).
struct CharaFilter {
  const cChara* self = nullptr;  // the current object
  bool excludeSelf = false;
  bool excludeInvincible1 = false, excludeInvincible2 = false;  // "invincible" value 1 / 2
  bool excludeBlockCharas = false;
  bool byId = false;
  int id = 0;
  bool byVariable = false;
  int variable = 0, value = 0, compare = 0;

  bool Passes(const cChara& x) const;
};
// The filters of a "target setting" command run by `self`.
CharaFilter FilterOf(const cCmd& cmd, const cChara& self);

// FindNearestCharacter (objects/relations.h) with the filters.
cChara* FindNearestCharacter(long long px, long long py, const std::vector<cChara*>& list, SearchRange range,
                             const CharaFilter& filter);
// The first character of the list (creation order) that passes the filters.
cChara* FindCharacter(const std::vector<cChara*>& list, const CharaFilter& filter);
// The most recently summoned child of c that passes the filters and belongs to `force`
// (any force when `allForces`).
cChara* FindChild(const cChara& c, int force, bool allForces, const CharaFilter& filter);
// Target slot `slot` of c becomes t. With emptyWhenNone a missing t empties the slot;
// without it a missing t leaves the slot as it is.
void SetTarget(cChara& c, int slot, const cChara* t, bool emptyWhenNone);

// Takes a character off the stage: a computer character gets its removal mark (the step's
// end removes it), the hero's HP becomes 0 (it dies).
void TakeAway(cChara& c);
// Ends every shot and sword x owns.
void RemoveOwnedShots(cChara& x);
// Takes away every descendant of x, grandchildren before their parents (depth-limited),
// with their shots when withShots is set.
void RemoveDescendants(cChara& x, bool withShots, int depth = 0);

// "ターゲットの設定" (type 21).
CmdResult ExecuteTargetSetting(cChara& self, cFlowState* flow, cCmdState& cmd);
// "消滅" (type 24): the characters or the shots of a force (on the screen or everywhere),
// descendants, owned shots.
CmdResult ExecuteVanish(cChara& self, cFlowState* flow, cCmdState& cmd);

}  // namespace zentrel
