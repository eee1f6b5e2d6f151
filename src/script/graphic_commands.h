// Commands that change how a character or the stage looks: "graphic change" (type 26),
// "basic animation set change" (27), "run animation" (28) and "background change" (34).
#pragma once

#include "script/command_exec.h"

namespace zentrel {

// Graphic source p0, graphic p1 and cell offset p2 of the current object.
CmdResult ExecuteGraphicChange(cChara& self, cFlowState* flow, cCmdState& cmd);
// Animation set p0 (the slots restart only when the number changes).
CmdResult ExecuteAnimeSetChange(cChara& self, cFlowState* flow, cCmdState& cmd);
// p1 = 0: animation p0 starts in front of the running ones, tagged with the current flow
// (ending the flow ends it); otherwise every running animation p0 stops.
CmdResult ExecuteAnimation(cChara& self, cFlowState* flow, cCmdState& cmd);
// Background layer p0 (1-based) is shown (p1 = 0), hidden (1) or toggled (2).
CmdResult ExecuteBackground(cChara& self, cFlowState* flow, cCmdState& cmd);

}  // namespace zentrel
