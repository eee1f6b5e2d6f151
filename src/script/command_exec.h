// The entry through which a running flow executes its commands.
//
// StepCommand (script/flows.h) calls ExecuteCommand once per processing step of a command
// (a command of total t steps runs its executor t times, a command of total 0 once), with
// the current object and its flow state; StartCommand calls ApplyArrangements before a
// command other than an arrangement (type 38) starts; BuildFlows calls PrepareCommand once
// for every command state it creates.
//
// The command executors live in script/commands*.cpp; command_exec_default.cpp holds the
// stand-in used until they exist.
#pragma once

#include <cstdint>
#include <vector>

namespace zentrel {

class cChara;
class cCmd;
struct cFlowState;
struct cCmdState;

// Status of one executor step: go on, the stage was cleared, the hero died.
enum : int { kCmdGoOn = 0, kCmdStageCleared = 1, kCmdHeroDied = 2 };

struct CmdResult {
  int nStatus = kCmdGoOn;
  // The command is over before its time has run out: StepCommand sets its remaining time
  // to 0 and reports it done in this step.
  bool bFinished = false;
};

// One step of the command `cmd` of the object `self`. `flow` is the flow state the command
// belongs to, or null for a command of an item's pick-up list (no current flow). The
// command's step counter and working fields (cCmdState) are the executor's; remaining
// time and done marks are the flow scheduler's.
CmdResult ExecuteCommand(cChara& self, cFlowState* flow, cCmdState& cmd);

// Applies the pending arrangements `arrange` (each a copy of an arrangement command's
// parameters, in order) to `cmd`, which is about to start. The caller empties the list.
void ApplyArrangements(cCmd& cmd, cChara& self, const std::vector<std::vector<int32_t>>& arrange);

// Prepares a new command state when flows are built (movement commands compute their
// start values here). Runs after the scheduler has filled in total time and move speeds.
void PrepareCommand(cChara& self, cCmdState& cmd);

}  // namespace zentrel
