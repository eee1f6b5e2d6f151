/*
 * Passes the two audible commands to the environment's callbacks, testing each one first because
 * calling an empty std::function throws.
 */
#include "script/sound_commands.h"

#include "objects/chara.h"
#include "script/commands.h"
#include "script/flow_state.h"
#include "script/script_env.h"

namespace zentrel {

CmdResult ExecuteSoundEffect(cChara& self, cFlowState*, cCmdState& cmd) {
  const cCmd& c = *cmd.m_pCmd;
  if (c.m_bSoundOnScreen != 0 && self.m_bOnScreen == 0) return CmdResult{};
  const int32_t sound = Param(c, 0);
  // Without this test, 0 or a negative number would land on slot 16 or below, outside the
  // database's sounds.
  if (sound <= 0) return CmdResult{};
  const ScriptEnv& env = EnvOf(self);
  if (env.commandSound) env.commandSound(sound + 16);
  return CmdResult{};
}

CmdResult ExecuteMusic(cChara& self, cFlowState*, cCmdState& cmd) {
  const cCmd& c = *cmd.m_pCmd;
  const ScriptEnv& env = EnvOf(self);
  if (env.musicRequest) env.musicRequest(Param(c, 0), Param(c, 1) != 0);
  return CmdResult{};
}

}  // namespace zentrel
