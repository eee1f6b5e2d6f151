/*
 * Handles commands that change how a character or the stage looks. Each handler reads its numbers
 * from the command with Param, takes the database or stage from the character's script environment
 * where it needs one, applies the change in one call and returns a default CmdResult. When the
 * needed database or stage is absent, the look stays as it was. ExecuteAnimation also gets its
 * running time from FramesBeforeLoopPoint, so the animation lasts up to its loop point.
 */
#include "script/graphic_commands.h"

#include <algorithm>
#include <climits>

#include "data/database.h"
#include "objects/chara.h"
#include "objects/chara_anim.h"
#include "platform/fatal.h"
#include "script/commands.h"
#include "script/flow_state.h"
#include "script/script_env.h"
#include "stage/stage.h"

namespace zentrel {

namespace {

// Frames an animation plays before the first entry that cannot be interrupted (its loop
// point); the whole animation when it has none.
int FramesBeforeLoopPoint(const FrameTable& t) {
  long long frames = 0;
  for (const FrameEntry& e : t) {
    if (e.noInterrupt != 0) break;
    // Entries with a negative cell or no positive duration add no time. Durations 4, 6 and then a
    // no-interrupt entry of 8 give 10 frames. The wide sum is capped at INT_MAX on return.
    if (e.cell >= 0 && e.duration > 0) frames += e.duration;
  }
  return static_cast<int>(std::min<long long>(frames, INT_MAX));
}

}  // namespace

CmdResult ExecuteGraphicChange(cChara& self, cFlowState*, cCmdState& cs) {
  const cCmd& cmd = *cs.m_pCmd;
  self.SetGraphic(Param(cmd, 0), Param(cmd, 1), Param(cmd, 2));
  return CmdResult{};
}

CmdResult ExecuteAnimeSetChange(cChara& self, cFlowState*, cCmdState& cs) {
  if (const cDatabase* db = EnvOf(self).pDb) self.SetAnimeSet(Param(*cs.m_pCmd, 0), *db);
  return CmdResult{};
}

CmdResult ExecuteAnimation(cChara& self, cFlowState* flow, cCmdState& cs) {
  const cCmd& cmd = *cs.m_pCmd;
  const int anime = Param(cmd, 0);
  if (Param(cmd, 1) != 0) {
    RemoveCommandAnimesOf(self.m_Anim, anime);
    return CmdResult{};
  }
  const cDatabase* db = EnvOf(self).pDb;
  if (db == nullptr || db->m_lstAnimeTable.empty()) return CmdResult{};
  CommandAnimeStart start;
  start.anime = anime;
  start.length = FramesBeforeLoopPoint(At(db->m_lstAnimeTable, anime));
  // A list that runs without a flow tags the animation with -1.
  start.serial = flow != nullptr ? flow->m_nSerial : -1;
  StartCommandAnime(self.m_Anim, *db, start);
  return CmdResult{};
}

CmdResult ExecuteBackground(cChara& self, cFlowState*, cCmdState& cs) {
  const cCmd& cmd = *cs.m_pCmd;
  cStage* stage = EnvOf(self).pStage;
  const int layer = Param(cmd, 0);
  if (stage == nullptr || layer < 1 || static_cast<size_t>(layer) > stage->m_vBackground.size()) return CmdResult{};
  int32_t& show = stage->m_vBackground[static_cast<size_t>(layer - 1)].m_bShow;
  switch (Param(cmd, 1)) {
    case 0: show = 1; break;
    case 1: show = 0; break;
    case 2: show = show != 0 ? 0 : 1; break;
    default: break;
  }
  return CmdResult{};
}

}  // namespace zentrel
