/*
 * Carries out the commands that end a stage or give the hero an item. A clear loads nothing
 * itself: it fills the environment's StageClearRequest and returns the cleared status. The pick-up
 * passes on the answer of the environment's callback.
 */
#include "script/stage_commands.h"

#include <algorithm>

#include "objects/world.h"
#include "platform/dialog.h"
#include "platform/files.h"
#include "script/commands.h"
#include "script/flow_state.h"
#include "script/script_env.h"

namespace zentrel {

CmdResult ExecuteStageClear(cChara& self, cFlowState*, cCmdState& cs) {
  const cCmd& cmd = *cs.m_pCmd;
  ScriptEnv& env = EnvOf(self);
  // Filled in place: a field that no branch below writes, such as the map position outside story
  // mode, keeps its earlier value.
  StageClearRequest& r = env.clear;
  switch (Param(cmd, 0)) {
    case 0:  // the next stage
      r.nextStage = env.nStageNumber + 1;
      r.nextPath.clear();
      break;
    case 1:  // by number
      r.nextStage = Param(cmd, 1);
      r.nextPath.clear();
      break;
    case 2:  // by path: the file's name without its extension, ending in "."
      r.nextStage = env.nStageNumber;
      r.nextPath.clear();
      // An empty name shows the error box but does not cancel the clear, which goes on with the
      // running stage's number and no path.
      if (cmd.m_szText.empty()) {
        ErrorBoxf("ステージファイル %s が不正です。\nステージファイルとして認識できません。", "");
      } else {
        std::string path = cmd.m_szText;
        RemoveExtension(path);
        r.nextPath = path + ".";
      }
      break;
    case 3:  // the world is cleared
      r.nextStage = 0;
      r.nextPath.clear();
      break;
    default:  // the next stage stays as it is
      break;
  }
  if (env.bStoryMode) {
    r.saveAfterClear = env.Switch(22) || Param(cmd, 9) != 0;
    if (Param(cmd, 2) != 0) {
      // Kept on the world map.
      r.mapPosSet = true;
      // The inner max keeps the upper bound at 0 for a map without cells, since std::clamp needs
      // its low bound not above the high one.
      r.mapX = std::clamp(Param(cmd, 3), 0, std::max(0, env.nWorldMapW - 1));
      r.mapY = std::clamp(Param(cmd, 4), 0, std::max(0, env.nWorldMapH - 1));
    }
  }
  r.startSet = Param(cmd, 5) != 0;
  if (r.startSet) {
    r.startX = Param(cmd, 6);
    r.startY = Param(cmd, 7);
    const int dir = Param(cmd, 8);
    const cChara* hero = self.World().Hero();
    // Direction 2 keeps the hero's present facing, or left without a hero; 1 is right and other
    // values are left.
    r.startDir = dir == 2 ? (hero != nullptr && hero->m_nDir == 1 ? 1 : 0) : (dir == 1 ? 1 : 0);
  }
  r.replayCleared = Param(cmd, 10) != 0;
  CmdResult out;
  out.nStatus = kCmdStageCleared;
  return out;
}

CmdResult ExecuteItemPickUp(cChara& self, cFlowState*, cCmdState& cs) {
  const cCmd& cmd = *cs.m_pCmd;
  const int palette = Param(cmd, 0);
  CmdResult out;
  if (palette != 0 && palette != 1) return out;
  ScriptEnv& env = EnvOf(self);
  cChara* hero = self.World().Hero();
  if (hero == nullptr || !env.takePaletteItem) return out;
  out.nStatus = env.takePaletteItem(*hero, palette, Param(cmd, 1));
  return out;
}

}  // namespace zentrel
