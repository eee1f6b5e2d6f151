// The commands that are heard: "sound effect" (type 35) plays database sound p0, "music"
// (type 36) plays BGM database entry p0 in the stage's music slot with loop flag p1 (p0 = 0
// stops the music). Both go through the attempt's sinks (ScriptEnv::commandSound,
// ScriptEnv::musicRequest), which the play layer forwards to the sound layer.
#pragma once

#include "script/command_exec.h"

namespace zentrel {

// Sound p0 (slot p0 + 16; 0 none), unless the command plays only on the screen and the
// object is off it. The command's own sound setting is not used.
CmdResult ExecuteSoundEffect(cChara& self, cFlowState* flow, cCmdState& cmd);
CmdResult ExecuteMusic(cChara& self, cFlowState* flow, cCmdState& cmd);

}  // namespace zentrel
