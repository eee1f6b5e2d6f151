// Commands: the dispatch of a command to its executor, when an executor acts during the
// command's time, the command's own sound, parameter access, arrangements of the next
// command's parameters, item pick-up lists and the checks of database references made
// when commands are loaded.
//
// ExecuteCommand, ApplyArrangements and PrepareCommand (script/command_exec.h) are defined
// here and in script/movement_commands.cpp; the flow scheduler calls them.
#pragma once

#include <cstdint>
#include <vector>

#include "script/command_exec.h"
#include "stage/flow_records.h"

namespace zentrel {

class cChara;
class cStage;
class cCommonPalette;
struct cDatabase;
class cDbSwordType;

// The command types are stage/flow_kinds.h's CommandType; the type a command runs as is
// CharaTypeOf (stage/flow_records.h).

// When an executor does its work while its command lasts.
enum class ActMode {
  None,        // never (wait, loop marker, none)
  EveryStep,   // at every step
  FirstStep,   // when the step counter is 0, then it only counts
  EveryTenth,  // when the step counter is 0; the counter restarts at 0 after 6 x L steps
};
ActMode CommandActMode(CommandType type);
// True when an executor of this mode acts in the command's current step (read before the
// step counter advances).
bool ActsNow(const cCmdState& cmd, ActMode mode);

// Parameter `index` of a command through the bounds check ("err V", element 0 on failure;
// 0 when the list is empty).
int32_t Param(const cCmd& cmd, int index);

// The command's own sound: when m_nSound is not 0 and either the on-screen rule is off
// (m_bSoundOnScreen 0, or onScreenRule false) or the object is on the screen, sound
// effect m_nSound of the database is requested through the attempt's command-sound sink
// (as slot m_nSound + 16, the program's fixed sounds coming first).
void PlayCommandSound(const cChara& self, const cCmd& cmd, bool onScreenRule = true);

// Executor of the command types whose executors are not built yet (shots, swords,
// messages, effects, the other commands): the command does nothing and
// takes its time, so a stage that uses them still runs.
CmdResult ExecuteNotBuiltYet(cChara& self, cFlowState* flow, cCmdState& cmd);

// "アレンジ": appends a copy of the command's parameters to the current flow's
// arrangement list (item lists, flow null: to the object's own list).
CmdResult ExecuteArrangement(cChara& self, cFlowState* flow, cCmdState& cmd);

// The arrangeable parameter J of character command type T: its range and whether it names
// a database entry. False when T has no parameter J (or its storage is not built yet).
enum class DbRef { None, Sound, Effect, CharaEffect, ScrEffect, Picture, Bgm, CharaBmp };
struct Arrangeable {
  int32_t lo = 0, hi = 0;
  DbRef db = DbRef::None;
};
bool ArrangeableParam(CommandType T, int J, Arrangeable& out);
// The value arrangement J of `cmd` currently holds (false when it has no such parameter).
bool ReadArrangeable(const cCmd& cmd, CommandType T, int J, int32_t& value);

// Runs an item's pick-up commands on the hero at once, in order, each exactly once, with
// no current flow: 0, 1 (the list stopped: the stage was cleared) or 2 (the hero died).
int ExecuteItemCommands(cChara& hero, std::vector<cCmd>& cmds);

// --- load-time checks -------------------------------------------------------------------
// Database references of a loaded command: a sound or animation number outside its
// database becomes 0; parameters naming database entries outside their database get the
// documented replacement; a sword's type outside the sword-type database becomes 0 and the
// command's use time becomes that sword type's length. Carried flows are checked too.
void CheckCommandReferences(cCmd& cmd, const cDatabase& db);
void CheckFlowReferences(std::vector<cFlow>& flows, const cDatabase& db);
// Every command of a stage: its palettes' and placed characters' flows and its items'
// pick-up lists.
void CheckStageCommandReferences(cStage& stage, const cDatabase& db);
// Every command of the common palette's characters and items.
void CheckPaletteCommandReferences(cCommonPalette& palette, const cDatabase& db);
// The length of a sword type in tenths of a second: the sum of its frame durations, held
// at 9999 at most (negative durations count as 0).
int SwordTime(const cDbSwordType& sword);

}  // namespace zentrel
