// The flow scheduler: building a character's flows, firing triggers, starting, stepping
// and ending flows, the flow operations and the per-frame marks.
//
// Wiring: InstallScriptHooks(world) makes the object world's fireTrigger, runFlows and
// testConditions hooks reach this code; the stage play then calls, per frame,
// ClearFrameMarks for every character, and per step FireFlowTrigger(c, Always) and RunFlows
// for each active character (through the hooks: FireTrigger(c, Always) and c.RunFlows()).
// BeforeStart is fired for every character once while the stage is set up.
//
// A character's flows are built from its definition's flow list the first time they are
// needed (FlowsOf); "flow change" item commands rebuild or extend them with BuildFlows.
#pragma once

#include <vector>

#include "script/command_exec.h"
#include "script/flow_state.h"

namespace zentrel {

class cChara;
class cObjectWorld;
struct ScriptEnv;

// Loop expansion never lets a command list grow beyond this many commands; a list that
// would is cut there and the report log says so.
constexpr size_t kMaxExpandedCommands = 65536;

// The character's flows, built from its definition's flow list on first use.
cFlowSet& FlowsOf(cChara& c);
// Forgets the character's flows (they are built again on next use).
void ResetFlows(cChara& c);

enum class BuildMode { ReplaceAll, Insert };
// Builds flow states for `flows`: replace-all makes them the character's flows; insert
// puts them before position `insertAt` (-1 or past the end: appended).
void BuildFlows(cChara& c, const std::vector<cFlow>& flows, BuildMode mode, int insertAt = -1);
// Expands the loop commands of a list in place (CommandType::Loop).
void ExpandLoops(std::vector<cCmd>& cmds);
// Rebuilds the command animation schedule of a flow state (animation lengths from the
// program's animation database; steps per frame from the character's world).
void BuildAnimeSchedule(cChara& c, cFlowState& f);

// Starts the character's flows whose trigger is `trigger`, in list order, as the start
// rules allow (once-per-frame switches, groups, flow ID key, target assignment,
// conditions and key condition). other: the other party (may be null); key: flow ID
// filter (> 0: only flows with that ID).
void FireFlowTrigger(cChara& c, FlowTrigger trigger, cChara* other, int key);
// One flow pass; true when the character is dead or removed after it. dying: the pass
// right after the Death trigger, which runs only the Death flows.
bool RunFlows(cChara& c, bool dying);
// Once per frame before the steps: the fired- and started-this-frame marks.
void ClearFrameMarks(cChara& c);

void StartFlow(cChara& c, cFlowState& f);
// One step of a running flow; true when the flow has finished.
bool StepFlow(cChara& c, cFlowState& f);
void EndFlow(cChara& c, cFlowState& f);
// flow: the command's flow state (null for item command lists).
void StartCommand(cChara& c, cFlowState* flow, cCmdState& cmd);
// One executor step; true when the command is done. *status (if given) receives the
// executor's status (kCmdGoOn, kCmdStageCleared, kCmdHeroDied).
bool StepCommand(cChara& c, cFlowState* flow, cCmdState& cmd, int* status = nullptr);

void PauseFlow(cChara& c, cFlowState& f);
void ResumeFlow(cChara& c, cFlowState& f);
void StopFlowForever(cChara& c, cFlowState& f);
void MarkFlowDeleted(cChara& c, cFlowState& f);
// Ends and removes the flow at `index` at once (its animations too).
void RemoveFlow(cChara& c, int index);
// Removes the command animations started by the flow with `serial`.
void RemoveFlowAnimes(cChara& c, int serial);

// The flow operation command (CommandType::FlowOperation) for the current object and flow.
CmdResult ExecuteFlowOperation(cChara& self, cFlowState* flow, cCmdState& cmd);

// Connects the world's fireTrigger, runFlows and testConditions hooks to the scheduler
// and the condition tests, and gives the world the attempt's script environment (kept by
// reference: it must outlive the world).
void InstallScriptHooks(cObjectWorld& world, ScriptEnv& env);

}  // namespace zentrel
