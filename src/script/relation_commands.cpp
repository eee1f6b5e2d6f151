/*
 * Runs the two commands that work on relations between characters. Target setting builds a
 * CharaFilter from the command, lets one of several searches pick a character, and stores its
 * identity in a slot of the running character through SetTarget. Vanish goes the other way: it
 * walks a force, the shots or the tree of children and hands each hit to TakeAway or EndShot.
 * Characters are not deleted here, only marked or, for the hero, left without HP, so the lists
 * being walked keep their characters.
 */
#include "script/relation_commands.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <span>

#include "objects/shot.h"
#include "objects/world.h"
#include "platform/fatal.h"
#include "script/commands.h"
#include "script/conditions.h"
#include "script/flow_state.h"

namespace zentrel {

namespace {

// Identity 0 means an empty slot, so it is answered here without a lookup.
cChara* TargetIn(const cChara& c, int slot) {
  if (slot < 0 || slot >= cChara::kTargetSlots || c.m_nTarget[slot] == 0) return nullptr;
  return c.World().FindByIdentity(c.m_nTarget[slot]);
}

}  // namespace

// All enabled conditions must hold together. A dying character is refused whatever the flags say,
// so a search that uses the filter cannot pick one already marked for removal.
bool CharaFilter::Passes(const cChara& x) const {
  if (x.m_bDying) return false;
  if (excludeSelf && &x == self) return false;
  if (excludeInvincible1 && x.m_bInvincible == 1) return false;
  if (excludeInvincible2 && x.m_bInvincible == 2) return false;
  if (excludeBlockCharas && x.Def().m_bBlockChara != 0) return false;
  if (byId && x.m_nCharaId != id) return false;
  if (byVariable) {
    std::span<const int32_t> vars(x.m_nVar);
    if (!Compare(compare, At(vars, variable), value)) return false;
  }
  return true;
}

// Reads only parameters 5 to 14; the slot, the choice, the force, the range and the handling of a
// miss are read by ExecuteTargetSetting.
CharaFilter FilterOf(const cCmd& cmd, const cChara& self) {
  CharaFilter f;
  f.self = &self;
  f.excludeSelf = Param(cmd, 5) != 0;
  f.excludeInvincible1 = Param(cmd, 6) != 0;
  f.excludeInvincible2 = Param(cmd, 7) != 0;
  f.excludeBlockCharas = Param(cmd, 8) != 0;
  f.byId = Param(cmd, 9) != 0;
  f.id = Param(cmd, 10);
  f.byVariable = Param(cmd, 11) != 0;
  f.variable = Param(cmd, 12);
  f.value = Param(cmd, 13);
  f.compare = Param(cmd, 14);
  return f;
}

cChara* FindNearestCharacter(long long px, long long py, const std::vector<cChara*>& list, SearchRange range,
                             const CharaFilter& filter) {
  return FindNearestCharacter(px, py, list, range, [&filter](const cChara& c) { return filter.Passes(c); });
}

cChara* FindCharacter(const std::vector<cChara*>& list, const CharaFilter& filter) {
  for (cChara* x : list)
    if (filter.Passes(*x)) return x;
  return nullptr;
}

cChara* FindChild(const cChara& c, int force, bool allForces, const CharaFilter& filter) {
  // Children come in summon order, so walking backwards meets the newest first and the first match
  // is the answer.
  const std::vector<cChara*> children = c.World().ChildrenOf(c);
  for (auto it = children.rbegin(); it != children.rend(); ++it)
    if ((allForces || (*it)->m_nSide == force) && filter.Passes(**it)) return *it;
  return nullptr;
}

void SetTarget(cChara& c, int slot, const cChara* t, bool emptyWhenNone) {
  if (slot < 0 || slot >= cChara::kTargetSlots) return;
  if (t == nullptr) {
    if (emptyWhenNone) c.m_nTarget[slot] = 0;
    return;
  }
  c.m_nTarget[slot] = t->m_nIdentity;
}

void TakeAway(cChara& c) {
  if (c.IsHero()) {
    c.m_nHp = 0;
    return;
  }
  c.m_bDying = 1;  // the removal mark: the step's end takes it off the stage
}

void RemoveOwnedShots(cChara& x) {
  cObjectWorld& w = x.World();
  for (const auto& s : w.Shots())
    if (s->m_nOwner == x.m_nIdentity && !s->m_bEnded) w.EndShot(*s);
}

void RemoveDescendants(cChara& x, bool withShots, int depth) {
  // Ends the recursion if the chain of parents is extremely deep or loops back on itself.
  if (depth > 1000) return;
  for (cChara* y : x.World().ChildrenOf(x)) {
    // Skipping an inactive child also skips everything below it, its shots included.
    if (!y->m_bActive) continue;
    if (withShots) RemoveOwnedShots(*y);
    RemoveDescendants(*y, withShots, depth + 1);
    TakeAway(*y);
  }
}

CmdResult ExecuteTargetSetting(cChara& self, cFlowState*, cCmdState& cs) {
  const cCmd& cmd = *cs.m_pCmd;
  cObjectWorld& w = self.World();
  const CharaFilter filter = FilterOf(cmd, self);
  const int what = Param(cmd, 1), force = Param(cmd, 2);
  const bool allForces = Param(cmd, 3) != 0;
  const int range = Param(cmd, 4);
  // Any value other than 1 or 2 falls back to OnScreenFirst.
  const SearchRange r = range == 1 ? SearchRange::All : range == 2 ? SearchRange::OnScreen : SearchRange::OnScreenFirst;
  cChara* t = nullptr;
  switch (what) {
    // The filter applies only to choices 2, 3 and 6; the hero, the object itself, its parent, its
    // newest child and the copied slots are taken unfiltered.
    case 0: t = w.Hero(); break;
    case 1: t = &self; break;
    case 2: {
      long long x = 0, y = 0;
      HitCentre(self, x, y);
      if (!allForces) {
        t = FindNearestInForce(x, y, w, force, r, [&filter](const cChara& c) { return filter.Passes(c); });
      } else {
        // Two rounds: the nearest match of each of the eight forces becomes a candidate, then the
        // nearest candidate wins. Both rounds use the same range and filter.
        std::vector<cChara*> candidates;
        for (int f = 0; f < 8; ++f) {
          const std::vector<cChara*> list = ForceList(w, f);
          if (list.empty()) continue;
          if (cChara* c = FindNearestCharacter(x, y, list, r, filter)) candidates.push_back(c);
        }
        t = FindNearestCharacter(x, y, candidates, r, filter);
      }
      break;
    }
    case 3:
      if (allForces) {
        // Force order comes before age: a match in force 0 is taken even if force 1 holds an older
        // one.
        for (int f = 0; f < 8 && t == nullptr; ++f) t = FindCharacter(ForceList(w, f), filter);
      } else {
        t = FindCharacter(ForceList(w, force), filter);
      }
      break;
    case 4: t = self.m_nParent != 0 ? w.FindByIdentity(self.m_nParent) : nullptr; break;
    case 5: {
      const std::vector<cChara*> children = w.ChildrenOf(self);
      t = children.empty() ? nullptr : children.back();
      break;
    }
    case 6: t = FindChild(self, force, allForces, filter); break;
    case 7:
    case 8:
    case 9:
    // Choice 7 copies slot 0 and choice 10 slot 3; an empty slot gives null, which counts as a
    // miss below.
    case 10: t = TargetIn(self, what - 7); break;
    // Returning here skips SetTarget, which would otherwise treat the null t as a miss and could
    // empty the slot.
    default: return CmdResult{};  // not a choice: nothing changes
  }
  // Decides what a miss does: 0 empties the slot, 1 keeps its old target. With any other value
  // nothing is stored, even when a character was found.
  switch (Param(cmd, 15)) {
    case 0: SetTarget(self, Param(cmd, 0), t, true); break;
    case 1: SetTarget(self, Param(cmd, 0), t, false); break;
    default: break;
  }
  return CmdResult{};
}

CmdResult ExecuteVanish(cChara& self, cFlowState*, cCmdState& cs) {
  const cCmd& cmd = *cs.m_pCmd;
  cObjectWorld& w = self.World();
  switch (Param(cmd, 0)) {
    case 0: {  // the characters of a force, on the screen or everywhere
      const int force = Param(cmd, 1);
      const bool everywhere = Param(cmd, 2) == 1;
      for (cChara* c : ForceList(w, force))
        if (c->m_bActive && !c->m_bDying && (everywhere || c->m_bOnScreen)) TakeAway(*c);
      break;
    }
    case 1: {  // the shots of a force, on the screen or everywhere
      const int force = Param(cmd, 1);
      const bool everywhere = Param(cmd, 2) == 1;
      const double cx = w.m_CamX.m_dPos, cy = w.m_CamY.m_dPos;
      for (const auto& s : w.Shots()) {
        if (s->m_nSide != force || s->m_bEnded) continue;
        // One dot of overlap is enough. With the camera at 100, a shot 16 wide at x = 85 reaches
        // dot 100 and counts; at x = 84 it ends at 99 and does not.
        const bool onScreen = cx <= s->m_dX + s->m_nW - 1 && s->m_dX < cx + cObjectWorld::kScreenW &&
                              cy <= s->m_dY + s->m_nH - 1 && s->m_dY < cy + cObjectWorld::kScreenH;
        if (everywhere || onScreen) w.EndShot(*s);
      }
      break;
    }
    case 2: RemoveDescendants(self, false); break;  // their shots stay
    case 3: RemoveOwnedShots(self); break;
    case 4:  // its own shots, then every generation below with theirs
      // RemoveDescendants starts at the children and never touches the shots of the character it
      // is given, so these are ended separately.
      RemoveOwnedShots(self);
      RemoveDescendants(self, true);
      break;
    case 5: RemoveDescendants(self, true); break;  // its own shots stay
    default: break;
  }
  return CmdResult{};
}

}  // namespace zentrel
