// Stand-in command executors, used until the command executors are built: this file is
// the one they replace (keep the flow operation dispatch of type 16 when replacing it).
//
// A wait (character type 1) and the loop marker (39, expanded when flows are built) only
// take their time. Every other command does nothing and ends in the step it is reached,
// so flows that use them still run through to their end.
#include "script/command_exec.h"

#include "objects/chara.h"
#include "script/flow_state.h"
#include "script/flows.h"

namespace zentrel {

CmdResult ExecuteCommand(cChara& self, cFlowState* flow, cCmdState& cmd) {
  const cCmd& c = *cmd.m_pCmd;
  CmdResult r;
  if (c.m_nSet == 0) {
    switch (c.m_nType) {
      case 0:
      case 1:
      case 39:
        return r;
      case 16:
        return ExecuteFlowOperation(self, flow, cmd);
      default:
        break;
    }
  }
  r.bFinished = true;
  return r;
}

void ApplyArrangements(cCmd&, cChara&, const std::vector<std::vector<int32_t>>&) {}

void PrepareCommand(cChara&, cCmdState&) {}

}  // namespace zentrel
