// Items on the stage: the hero's pick-up and the one way an item is taken.
#include <algorithm>

#include "play/stage_play.h"
#include "script/commands.h"
#include "script/message_commands.h"
#include "script/script_env.h"
#include "stage/stage.h"

namespace zentrel {

namespace {
// Item lists that take items (an item's own "item pick-up" of itself) stop at this depth.
constexpr int kMaxTakeDepth = 8;
}  // namespace

int cStagePlay::TakeItem(const cItemDef& def, bool active, cChara& hero) {
  if (def.m_nPickKind == 2 || !active) return 0;
  if (m_nTakeDepth >= kMaxTakeDepth) return 0;
  // The pick-up display: the item's graphic rises over the hero.
  if (def.m_bPickShow != 0) ShowPickUp(m_Env, hero, def.m_nGraphicSrc, def.m_nGraphic);
  if (def.m_nPickSound != 0 && m_Env.commandSound) m_Env.commandSound(def.m_nPickSound + 16);
  // The list runs on a copy: arrangements in it change this taking only, and the list's
  // commands may change the stage's item lists while it runs.
  std::vector<cCmd> cmds = def.m_vCmd;
  const ScriptCurrent saved = m_Env.current;
  m_Env.current = ScriptCurrent{};
  m_Env.current.pObject = &hero;
  ++m_nTakeDepth;
  // A message of the list continues an earlier message of the same list.
  const bool messageRan = m_Env.overlays.bItemMessageRan;
  m_Env.overlays.bItemMessageRan = false;
  const int r = ExecuteItemCommands(hero, cmds);
  m_Env.overlays.bItemMessageRan = messageRan;
  --m_nTakeDepth;
  m_Env.current = saved;
  if (r == 1) m_pWorld->m_bStageCleared = 1;
  return r;
}

int cStagePlay::PickUpItems(cChara& hero) {
  // Items added while the walk runs wait for the next step; references into the list are
  // taken afresh after every item list that ran.
  const size_t n = m_vItem.size();
  for (size_t i = 0; i < n && i < m_vItem.size(); ++i) {
    const PlayItem& it = m_vItem[i];
    const int kind = it.def->m_nPickKind;
    if (!it.active || it.removed || kind == 2) continue;
    const int id = it.identity;
    const Box b = hero.BodyBox();
    const bool overlap = !(b.left > it.x + 31 || b.right < it.x || b.top > it.y + 31 || b.bottom < it.y);
    auto touched = std::find(m_vTouched.begin(), m_vTouched.end(), id);
    if (!overlap) {
      if (kind == 1 && touched != m_vTouched.end()) m_vTouched.erase(touched);
      continue;
    }
    FireTrigger(hero, FlowTrigger::TouchItem);
    if (kind == 1) {
      if (touched != m_vTouched.end()) continue;
      m_vTouched.push_back(id);
    }
    const cItemDef& def = *m_vItem[i].def;
    ++m_vItem[i].taken;
    // Kinds other than 1 (and 2) are taken once; the item leaves before the result counts.
    if (kind != 1) m_vItem[i].removed = true;
    const int r = TakeItem(def, true, hero);
    if (r != 0) return r;
  }
  return 0;
}

}  // namespace zentrel
