// The commands that end the stage and hand out items: "stage clear" (type 17) and "item
// pick-up" (type 25). Both return the stage-end request their caller stores: 1 for a stage
// clear, 2 for a dead hero, 0 otherwise (CmdResult::nStatus).
#pragma once

#include "script/command_exec.h"

namespace zentrel {

// Records the next stage, the hero's start there, the world-map position and the clear's
// flags in the attempt's StageClearRequest, and reports the clear.
CmdResult ExecuteStageClear(cChara& self, cFlowState* flow, cCmdState& cmd);
// The hero takes item p1 of the common (p0 = 0) or stage (p0 = 1) palette without the item
// being created; other palettes do nothing.
CmdResult ExecuteItemPickUp(cChara& self, cFlowState* flow, cCmdState& cmd);

}  // namespace zentrel
