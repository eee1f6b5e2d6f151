// The command dispatch, acting modes, parameters, command sounds, arrangements, item
// pick-up lists and the load-time checks of database references.
#include "script/commands.h"

#include <algorithm>
#include <array>

#include "data/database.h"
#include "objects/world.h"
#include "platform/fatal.h"
#include "script/flow_state.h"
#include "script/flows.h"
#include "script/code_language.h"
#include "script/effect_commands.h"
#include "script/graphic_commands.h"
#include "script/message_commands.h"
#include "script/movement_commands.h"
#include "script/operands.h"
#include "script/relation_commands.h"
#include "script/script_env.h"
#include "script/shot_commands.h"
#include "script/sound_commands.h"
#include "script/stage_commands.h"
#include "script/status_operations.h"
#include "script/summon_commands.h"
#include "stage/stage.h"

namespace zentrel {


// Runs one step of a command by looking up its executor by type number, and adjusts or checks
// command data around that step. The step counter ties the parts together: an executor sees the
// value from before the step, and the dispatch advances it afterwards. Arrangements are queued as
// plain parameter lists and later written into the next command of the matching type, before it
// runs. The read and write paths for arrangements share the same lookup tables, so these must
// agree with each other. The load-time checks correct database numbers and walk into the flows
// that commands carry.
ActMode CommandActMode(CommandType t) {
  switch (t) {
    case CommandType::Turn:
    case CommandType::Shot:
    case CommandType::BlockSummon:
    case CommandType::CharaSummon:
    case CommandType::ItemSummon:
      return ActMode::EveryTenth;
    case CommandType::Sword:
      return ActMode::FirstStep;
    case CommandType::None:
    case CommandType::Wait:
    case CommandType::Loop:
      return ActMode::None;
    default:
      // Movements, messages, effects and the other types not listed above act at every step; a
      // number outside the known types gets no acting step at all.
      return IsKnown(t) ? ActMode::EveryStep : ActMode::None;
  }
}

// FirstStep and EveryTenth share the same test here. They differ only in CountStep, which sets the
// counter back to 0 for EveryTenth, so that mode acts again while FirstStep does not.
bool ActsNow(const cCmdState& cmd, ActMode mode) {
  switch (mode) {
    case ActMode::EveryStep: return true;
    case ActMode::FirstStep:
    case ActMode::EveryTenth: return cmd.m_nStepCounter == 0;
    case ActMode::None: return false;
  }
  return false;
}

int32_t Param(const cCmd& cmd, int index) {
  // At falls back on element 0 when the index is bad, and an empty list has no such element, so
  // this case is reported and answered here.
  if (cmd.m_vParam.empty()) {
    ReportBadIndex('V', index, 0, sizeof(int32_t));
    return 0;
  }
  return At(cmd.m_vParam, index);
}

void PlayCommandSound(const cChara& self, const cCmd& cmd, bool onScreenRule) {
  if (cmd.m_nSound == 0) return;
  // Silence needs all three conditions: the caller asks for the rule, the command is marked for
  // it, and the object is off the screen. With any one of them missing the sound is requested.
  if (onScreenRule && cmd.m_bSoundOnScreen != 0 && self.m_bOnScreen == 0) return;
  const ScriptEnv& env = EnvOf(self);
  // The sink may be unset, in which case the request is dropped without an error.
  if (env.commandSound) env.commandSound(cmd.m_nSound + 16);
}

CmdResult ExecuteNotBuiltYet(cChara&, cFlowState*, cCmdState&) { return CmdResult{}; }

namespace {

// The default result leaves bFinished false, so the scheduler keeps the command until its time has
// run out instead of ending it in this step.
CmdResult ExecuteNothing(cChara&, cFlowState*, cCmdState&) { return CmdResult{}; }

using Executor = CmdResult (*)(cChara&, cFlowState*, cCmdState&);

// The type is stored only so that the order of the table can be checked at compile time; the
// dispatch itself indexes by number and does not compare it.
struct ExecutorEntry {
  CommandType type;
  Executor run;
};

// One executor per character command type, in type order.
constexpr ExecutorEntry kExecutors[] = {
    {CommandType::None, ExecuteNothing},
    {CommandType::Wait, ExecuteNothing},  // the command only takes its time
    {CommandType::StraightMove, ExecuteStraightMove},
    {CommandType::GroundTurnMove, ExecuteGroundTurnMove},
    {CommandType::CircleMove, ExecuteCircleMove},
    {CommandType::ChargeMove, ExecuteChargeMove},
    {CommandType::HomingMove, ExecuteHomingMove},
    {CommandType::DodgeMove, ExecuteDodgeMove},
    {CommandType::StopMove, ExecuteStopMove},
    {CommandType::Turn, ExecuteTurn},
    {CommandType::Jump, ExecuteJump},
    {CommandType::Shot, ExecuteShot},
    {CommandType::Sword, ExecuteSword},
    {CommandType::BlockSummon, ExecuteBlockSummon},
    {CommandType::CharaSummon, ExecuteCharaSummon},
    {CommandType::ItemSummon, ExecuteItemSummon},
    {CommandType::FlowOperation, ExecuteFlowOperation},
    {CommandType::StageClear, ExecuteStageClear},
    {CommandType::GameWait, ExecuteGameWait},
    {CommandType::Message, ExecuteMessage},
    {CommandType::Warp, ExecuteWarp},
    {CommandType::TargetSetting, ExecuteTargetSetting},
    {CommandType::StatusOperation, ExecuteStatusOperation},
    {CommandType::StatusOperation2, ExecuteStatusOperation2},
    {CommandType::Vanish, ExecuteVanish},
    {CommandType::ItemPickUp, ExecuteItemPickUp},
    {CommandType::GraphicChange, ExecuteGraphicChange},
    {CommandType::AnimeSetChange, ExecuteAnimeSetChange},
    {CommandType::Animation, ExecuteAnimation},
    {CommandType::Effect, ExecuteEffect},
    {CommandType::CharaEffect, ExecuteCharaEffect},
    {CommandType::ScreenEffect, ExecuteScreenEffect},
    {CommandType::Picture, ExecutePicture},
    {CommandType::ScreenColour, ExecuteScreenColour},
    {CommandType::Background, ExecuteBackground},
    {CommandType::SoundEffect, ExecuteSoundEffect},
    {CommandType::Music, ExecuteMusic},
    {CommandType::Code, ExecuteCode},
    {CommandType::Arrangement, ExecuteArrangement},
    {CommandType::Loop, ExecuteNothing},  // loop marker (expanded when flows are built)
};

// Tests the count first, then that each entry's type number equals its position, such as
// FlowOperation at index 16. A missing, doubled or swapped entry stops the build instead of
// running the wrong executor.
constexpr bool EveryTypeInOrder() {
  if (std::size(kExecutors) != static_cast<size_t>(kCommandTypeCount)) return false;
  for (size_t i = 0; i < std::size(kExecutors); ++i)
    if (Number(kExecutors[i].type) != static_cast<int>(i)) return false;
  return true;
}
static_assert(EveryTypeInOrder(), "kExecutors needs one entry per command type, in type order");

// Advances the command's step counter after its executor ran.
void CountStep(cChara& self, cCmdState& cmd, ActMode mode) {
  // Holding the counter at INT32_MAX avoids signed overflow in very long commands, and it also
  // keeps a FirstStep command from coming back to 0 and acting twice.
  if (cmd.m_nStepCounter < INT32_MAX) ++cmd.m_nStepCounter;
  // With nSteps at 10 the limit is 60: the counter runs from 0 to 59, the increment to 60 turns
  // into 0, and the command acts again on its 61st step.
  if (mode == ActMode::EveryTenth && cmd.m_nStepCounter >= 6 * self.World().m_K.nSteps) cmd.m_nStepCounter = 0;
}

}  // namespace

// Handles the item-only flow change first, then picks the executor by character command type, runs
// it and advances the counter. An empty state, a flow change or an unknown type returns the
// default result without touching the counter.
CmdResult ExecuteCommand(cChara& self, cFlowState* flow, cCmdState& cmd) {
  if (cmd.m_pCmd == nullptr) return CmdResult{};
  cCmd& c = *cmd.m_pCmd;
  // This test comes before CharaTypeOf because the flow change belongs to the item commands and
  // has no entry in kExecutors. It is only queued here, and for an object other than the hero it
  // does nothing.
  if (IsItemCommand(c, ItemCommandType::FlowChange)) {
    // "フローの変更": done at the end of the hero's next flow pass.
    if (self.IsHero()) FlowsOf(self).m_vPendingFlowChange.push_back(c);
    return CmdResult{};
  }
  const CommandType t = CharaTypeOf(c);
  // Types outside the tables are never stored by the editor: they do nothing.
  if (!IsKnown(t)) return CmdResult{};
  // The number can index the table directly because IsKnown has just accepted the type and the
  // static_assert has fixed the order of the entries.
  const CmdResult r = kExecutors[static_cast<size_t>(Number(t))].run(self, flow, cmd);
  // Counting must follow the executor: ActsNow expects 0 in the first step, and counting earlier
  // would make FirstStep commands miss their only chance to act.
  CountStep(self, cmd, CommandActMode(t));
  return r;
}

// --- arrangements ---------------------------------------------------------------------------

CmdResult ExecuteArrangement(cChara& self, cFlowState* flow, cCmdState& cmd) {
  const cCmd& c = *cmd.m_pCmd;
  // Only the raw parameters are queued; ApplyArrangements interprets them later. A command from an
  // item list has no flow, so it uses the object's own list, which ExecuteItemCommands drains
  // before the next command that is not an arrangement.
  if (flow != nullptr) flow->m_vArrange.push_back(c.m_vParam);
  else FlowsOf(self).m_vArrange.push_back(c.m_vParam);
  return CmdResult{};
}

namespace {

// Where a parameter's range comes from: the row, the shot's formation or its movement type.
enum class RangeBy : int8_t { Row, Formation, Movement };

struct ArrangeRow {
  // T and J together are the key that FindRow searches for. When by is not Row, lo and hi are
  // placeholders, and RowRange takes the limits from the command's shot record instead.
  CommandType T;
  int8_t J;
  int32_t lo, hi;
  DbRef db;
  RangeBy by = RangeBy::Row;
};

// This limit does not fit in 16 bits, which is why the power is the one shot record field reached
// through a 32-bit pointer.
constexpr int32_t kPowerMax = 999999;

// The arrangeable parameters. Shots, swords and summons keep theirs in the shot record.
constexpr auto kArrange = [] {
  using enum CommandType;
  constexpr RangeBy F = RangeBy::Formation, M = RangeBy::Movement;
  constexpr DbRef N = DbRef::None;
  // The order of the rows does not matter, since FindRow scans them, but each row needs a matching
  // place in ParamIndex, MoveField, ShotFieldOf or SoundJ. A new row without one has nowhere to
  // read from or write to. Types without rows, such as CircleMove, cannot be arranged.
  return std::to_array<ArrangeRow>({
      {Shot, 0, 1, 120, N}, {Shot, 1, 0, 7, N}, {Shot, 2, 0, 0, N, F}, {Shot, 3, 0, 0, N, F},
      {Shot, 4, 0, 0, N, F}, {Shot, 5, 1, 127, N}, {Shot, 6, 0, 20, N}, {Shot, 7, -7200, 7200, N},
      {Shot, 8, -7200, 7200, N}, {Shot, 9, 0, 180, N}, {Shot, 10, -640, 640, N}, {Shot, 11, -640, 640, N},
      {Shot, 12, -640, 640, N}, {Shot, 13, -640, 640, N}, {Shot, 14, 1, 9999, DbRef::Sound}, {Shot, 15, 0, 7, N},
      {Shot, 16, 0, 0, N, M}, {Shot, 17, 0, 0, N, M}, {Shot, 18, 0, 0, N, M}, {Shot, 19, -200, 200, N},
      {Shot, 20, -200, 200, N}, {Shot, 21, -200, 200, N}, {Shot, 22, -200, 200, N}, {Shot, 23, 0, 64, N},
      {Shot, 24, -40, 40, N}, {Shot, 25, 1, 999, N}, {Shot, 26, -99, 99, N}, {Shot, 27, 1, 9, N},
      {Shot, 28, -kPowerMax, kPowerMax, N}, {Shot, 29, -20, 20, N}, {Shot, 30, 1, 999, DbRef::Effect},
      {Shot, 31, 1, 9999, N},
      {Sword, 0, 0, 7, N}, {Sword, 1, 0, 7, N}, {Sword, 2, -kPowerMax, kPowerMax, N}, {Sword, 3, -20, 20, N},
      {Sword, 4, 1, 999, DbRef::Effect}, {Sword, 5, 1, 9999, N}, {Sword, 6, 1, 9999, DbRef::Sound},
      {BlockSummon, 0, 1, 9999, N}, {BlockSummon, 1, 0, 0, N, F}, {BlockSummon, 2, 0, 0, N, F},
      {BlockSummon, 3, 0, 0, N, F}, {BlockSummon, 4, 1, 127, N}, {BlockSummon, 5, -640, 640, N},
      {BlockSummon, 6, -640, 640, N}, {BlockSummon, 7, 1, 9999, DbRef::Sound},
      {CharaSummon, 0, 1, 9999, N}, {CharaSummon, 1, 1, 9999, N}, {CharaSummon, 2, 0, 7, N},
      {CharaSummon, 3, 0, 0, N, F}, {CharaSummon, 4, 0, 0, N, F}, {CharaSummon, 5, 0, 0, N, F},
      {CharaSummon, 6, 1, 127, N}, {CharaSummon, 7, -640, 640, N}, {CharaSummon, 8, -640, 640, N},
      {CharaSummon, 9, 1, 9999, DbRef::Sound},
      {ItemSummon, 0, 1, 9999, N}, {ItemSummon, 1, 1, 9999, N}, {ItemSummon, 2, 0, 0, N, F},
      {ItemSummon, 3, 0, 0, N, F}, {ItemSummon, 4, 0, 0, N, F}, {ItemSummon, 5, 1, 127, N},
      {ItemSummon, 6, -640, 640, N}, {ItemSummon, 7, -640, 640, N}, {ItemSummon, 8, 1, 9999, DbRef::Sound},
      {StraightMove, 0, -16383, 16383, DbRef::None}, {StraightMove, 1, -640, 640, DbRef::None},
      {StraightMove, 2, -16383, 16383, DbRef::None}, {StraightMove, 3, -640, 640, DbRef::None},
      {StraightMove, 4, -7200, 7200, DbRef::None}, {StraightMove, 5, -7200, 7200, DbRef::None},
      {ChargeMove, 0, -640, 640, DbRef::None}, {ChargeMove, 1, -640, 640, DbRef::None},
      {ChargeMove, 2, -640, 640, DbRef::None}, {ChargeMove, 3, -640, 640, DbRef::None},
      {ChargeMove, 4, -7200, 7200, DbRef::None}, {ChargeMove, 5, -7200, 7200, DbRef::None},
      {HomingMove, 0, 0, 10, DbRef::None}, {HomingMove, 1, 0, 10, DbRef::None},
      {HomingMove, 2, -640, 640, DbRef::None}, {HomingMove, 3, -640, 640, DbRef::None},
      {HomingMove, 4, -640, 640, DbRef::None}, {HomingMove, 5, -640, 640, DbRef::None},
      {Turn, 0, 1, 9999, DbRef::Sound},
      {Jump, 0, 1, 9999, DbRef::Sound},
      {StageClear, 0, 1, 99, DbRef::None}, {StageClear, 1, 0, 999, DbRef::None},
      {StageClear, 2, 0, 999, DbRef::None}, {StageClear, 3, 0, 999, DbRef::None},
      {StageClear, 4, 0, 999, DbRef::None},
      {Message, 0, 0, 999, DbRef::None}, {Message, 1, 0, 16383, DbRef::None}, {Message, 2, 0, 16383, DbRef::None},
      {Message, 3, -999, 999, DbRef::None}, {Message, 4, -999, 999, DbRef::None},
      {Warp, 0, 0, 64, DbRef::None}, {Warp, 1, -40, 40, DbRef::None}, {Warp, 2, -16383, 16383, DbRef::None},
      {Warp, 3, -16383, 16383, DbRef::None}, {Warp, 4, -640, 640, DbRef::None}, {Warp, 5, -640, 640, DbRef::None},
      {TargetSetting, 0, 0, 7, DbRef::None}, {TargetSetting, 1, 0, 99, DbRef::None},
      {TargetSetting, 2, -999999, 999999, DbRef::None},
      {StatusOperation, 0, 1, 999, DbRef::None}, {StatusOperation, 1, -999999, 999999, DbRef::None},
      {StatusOperation, 2, -999999, 999999, DbRef::None}, {StatusOperation, 3, -999999, 999999, DbRef::None},
      {StatusOperation, 4, 1, 999, DbRef::None},
      {Vanish, 0, 0, 7, DbRef::None},
      {ItemPickUp, 0, 1, 9999, DbRef::None},
      {GraphicChange, 0, 1, 999, DbRef::None}, {GraphicChange, 1, -999, 999, DbRef::None},
      {Effect, 0, 1, 999, DbRef::Effect}, {Effect, 1, 0, 16383, DbRef::None}, {Effect, 2, 0, 16383, DbRef::None},
      {Effect, 3, -999, 999, DbRef::None}, {Effect, 4, -999, 999, DbRef::None}, {Effect, 5, 1, 1000, DbRef::None},
      {CharaEffect, 0, 1, 999, DbRef::CharaEffect},
      {ScreenEffect, 0, 1, 999, DbRef::ScrEffect},
      {Picture, 0, 1, 9999, DbRef::Picture}, {Picture, 1, 0, 999, DbRef::None}, {Picture, 2, 0, 16383, DbRef::None},
      {Picture, 3, 0, 16383, DbRef::None}, {Picture, 4, -999, 999, DbRef::None},
      {Picture, 5, -999, 999, DbRef::None}, {Picture, 6, 1, 1000, DbRef::None},
      {ScreenColour, 0, 0, 255, DbRef::None}, {ScreenColour, 1, 0, 255, DbRef::None},
      {ScreenColour, 2, 0, 255, DbRef::None}, {ScreenColour, 3, 0, 100, DbRef::None},
      {Background, 0, 1, 8, DbRef::None},
      {SoundEffect, 0, 1, 9999, DbRef::Sound},
      {Music, 0, 1, 999, DbRef::Bgm},
  });
}();

// A null result means the pair cannot be arranged. The lookups below index small arrays by J
// without a bounds check, so a pair must pass through here first.
const ArrangeRow* FindRow(CommandType T, int J) {
  for (const ArrangeRow& r : kArrange)
    if (r.T == T && r.J == J) return &r;
  return nullptr;
}

// The parameter index of m_vParam an arrangement J of type T changes; -1 when it lives
// elsewhere (the movement record or the command's sound).
int ParamIndex(CommandType T, int J) {
  // These tables turn an arrangement number into a position in m_vParam, and the two often differ:
  // for a message, arrangement 0 changes parameter 13 while arrangement 1 changes parameter 1.
  // Each table has exactly as many entries as its type has rows in kArrange, so a new row needs a
  // new entry here too.
  static constexpr int kStageClear[] = {1, 6, 7, 3, 4};
  static constexpr int kMessage[] = {13, 1, 2, 3, 4};
  static constexpr int kTargetSetting[] = {2, 10, 13};
  static constexpr int kStatusOperation[] = {2, 7, 8, 9, 11};
  static constexpr int kEffect[] = {0, 2, 3, 4, 5, 6};
  static constexpr int kPicture[] = {0, 13, 2, 3, 4, 5, 7};
  switch (T) {
    case CommandType::StageClear: return kStageClear[J];
    case CommandType::Message: return kMessage[J];
    case CommandType::TargetSetting: return kTargetSetting[J];
    case CommandType::StatusOperation: return kStatusOperation[J];
    case CommandType::Vanish:
    case CommandType::ItemPickUp: return 1;
    // Arrangements 0 and 1 reach parameters 1 and 2; parameter 0 cannot be arranged.
    case CommandType::GraphicChange: return J + 1;
    case CommandType::Effect: return kEffect[J];
    case CommandType::CharaEffect:
    case CommandType::ScreenEffect:
    case CommandType::Background:
    case CommandType::SoundEffect:
    case CommandType::Music: return 0;
    case CommandType::Picture: return kPicture[J];
    case CommandType::ScreenColour: return J;
    default: return -1;
  }
}

// The 16-bit field of the movement record arrangement J of type T changes (straight,
// charge and homing movements, warps).
int16_t* MoveField(cEdMove& m, CommandType T, int J) {
  // Returns a pointer into the record so that reading and writing use one mapping. J must be 0 to
  // 5, which the rows in kArrange ensure for these four types.
  switch (T) {
    case CommandType::StraightMove:
    case CommandType::ChargeMove: {
      int16_t* f[] = {&m.m_nTargetXBl, &m.m_nTargetXDot, &m.m_nTargetYBl, &m.m_nTargetYDot, &m.m_nAngle, &m.m_nAngleAdd};
      return f[J];
    }
    case CommandType::HomingMove: {
      int16_t* f[] = {&m.m_nParam, &m.m_nParamAdd, &m.m_nTargetXBl, &m.m_nTargetXDot, &m.m_nTargetYBl, &m.m_nTargetYDot};
      return f[J];
    }
    case CommandType::Warp: {
      // The order differs from the straight and charge movements: here both Bl fields come before
      // both Dot fields. The row ranges follow this order, with 16383 for arrangements 2 and 3 and
      // 640 for 4 and 5.
      int16_t* f[] = {&m.m_nDist, &m.m_nDistAdd, &m.m_nTargetXBl, &m.m_nTargetYBl, &m.m_nTargetXDot, &m.m_nTargetYDot};
      return f[J];
    }
    default: return nullptr;
  }
}

// Turns and jumps arrange their command's own sound; shots, swords and summons have it
// among their parameters.
bool ArrangesSound(CommandType T) { return T == CommandType::Turn || T == CommandType::Jump; }

bool InShotRecord(CommandType T) {
  return T == CommandType::Shot || T == CommandType::Sword || T == CommandType::BlockSummon ||
         T == CommandType::CharaSummon || T == CommandType::ItemSummon;
}

// The parameter number of the command's own sound among a shot-record type's parameters.
int SoundJ(CommandType T) {
  // These numbers must match the Sound rows of kArrange. ShotFieldOf returns an empty field for
  // them, so callers have to test for the sound before asking for a record field.
  switch (T) {
    case CommandType::Shot: return 14;
    case CommandType::Sword: return 6;
    case CommandType::BlockSummon: return 7;
    case CommandType::CharaSummon: return 9;
    case CommandType::ItemSummon: return 8;
    default: return -1;
  }
}

// A field of the shot record, whatever its width.
struct ShotField {
  int8_t* b = nullptr;
  int16_t* s = nullptr;
  int32_t* i = nullptr;
  int32_t Get() const { return b ? *b : s ? *s : i ? *i : 0; }
  // The casts drop high bits, so a value has to fit the field already. The row limits do: 127 for
  // an 8-bit count, 9999 for a 16-bit item number. Raising a limit beyond the width of its field
  // would store a different number.
  void Set(int32_t v) const {
    if (b) *b = static_cast<int8_t>(v);
    else if (s) *s = static_cast<int16_t>(v);
    else if (i) *i = v;
  }
  // Get returns 0 for an empty field as well, so this is the way to tell a missing field from a
  // stored 0.
  bool ok() const { return b || s || i; }
};

ShotField B(int8_t& v) { return ShotField{&v, nullptr, nullptr}; }
ShotField S(int16_t& v) { return ShotField{nullptr, &v, nullptr}; }
ShotField I(int32_t& v) { return ShotField{nullptr, nullptr, &v}; }

// The field arrangement J of type T changes (not the sound, which is the command's).
ShotField ShotFieldOf(cEdShot& d, CommandType T, int J) {
  // The same record field has a different number in each type: m_nOffsetX is 10 for a shot, 5 for
  // a block summon, 7 for a character summon and 6 for an item summon. J therefore means nothing
  // without T.
  switch (T) {
    case CommandType::Shot: {
      // The three formation values are consecutive numbers starting at 2, so arrangement 3 reaches
      // m_nFormationValue[1]. The movement values work the same way from 16.
      if (J >= 2 && J <= 4) return S(d.m_nFormationValue[J - 2]);
      if (J >= 16 && J <= 18) return S(d.m_nMoveValue[J - 16]);
      switch (J) {
        case 0: return B(d.m_nGraphic);
        case 1: return B(d.m_nZ);
        case 5: return B(d.m_nCount);
        case 6: return B(d.m_nClones);
        case 7: return S(d.m_nAngle);
        case 8: return S(d.m_nAngleAdd);
        case 9: return S(d.m_nSpread);
        case 10: return S(d.m_nOffsetX);
        case 11: return S(d.m_nOffsetXAdd);
        case 12: return S(d.m_nOffsetY);
        case 13: return S(d.m_nOffsetYAdd);
        case 15: return B(d.m_nSide);
        case 19: return S(d.m_nSpeed);
        case 20: return S(d.m_nSpeedAdd);
        case 21: return S(d.m_nAccel);
        case 22: return S(d.m_nAccelAdd);
        case 23: return S(d.m_nRange);
        case 24: return S(d.m_nRangeAdd);
        case 25: return S(d.m_nLife);
        case 26: return S(d.m_nLifeAdd);
        case 27: return B(d.m_nCancelValue);
        case 28: return I(d.m_nPower);
        case 29: return B(d.m_nImpact);
        case 30: return S(d.m_nEffect);
        case 31: return S(d.m_nItem);
        default: return {};
      }
    }
    case CommandType::Sword: {
      switch (J) {
        case 0: return B(d.m_nSide);
        case 1: return B(d.m_nZ);
        case 2: return I(d.m_nPower);
        case 3: return B(d.m_nImpact);
        case 4: return S(d.m_nEffect);
        case 5: return S(d.m_nItem);
        default: return {};
      }
    }
    case CommandType::BlockSummon:
      if (J == 0) return S(d.m_nSummon);
      if (J >= 1 && J <= 3) return S(d.m_nFormationValue[J - 1]);
      if (J == 4) return B(d.m_nCount);
      if (J == 5) return S(d.m_nOffsetX);
      if (J == 6) return S(d.m_nOffsetY);
      return {};
    case CommandType::CharaSummon:
      if (J == 0) return S(d.m_nSummon);
      if (J == 1) return S(d.m_nLife);
      if (J == 2) return B(d.m_nSide);
      if (J >= 3 && J <= 5) return S(d.m_nFormationValue[J - 3]);
      if (J == 6) return B(d.m_nCount);
      if (J == 7) return S(d.m_nOffsetX);
      if (J == 8) return S(d.m_nOffsetY);
      return {};
    case CommandType::ItemSummon:
      if (J == 0) return S(d.m_nSummon);
      if (J == 1) return S(d.m_nLife);
      if (J >= 2 && J <= 4) return S(d.m_nFormationValue[J - 2]);
      if (J == 5) return B(d.m_nCount);
      if (J == 6) return S(d.m_nOffsetX);
      if (J == 7) return S(d.m_nOffsetY);
      return {};
    default: return {};
  }
}

// The first parameter number of the three formation values of a shot-record type.
int FormationJ(CommandType T) {
  // The start must agree with the Formation rows in kArrange and with the offsets subtracted in
  // ShotFieldOf; otherwise a value would be held to the range of its neighbour. Swords have no
  // formation rows and fall to -1.
  switch (T) {
    case CommandType::Shot: return 2;
    case CommandType::BlockSummon: return 1;
    case CommandType::CharaSummon: return 3;
    case CommandType::ItemSummon: return 2;
    default: return -1;
  }
}

// The range of formation value k (0-2) for a formation; false when it has no such value.
bool FormationRange(int formation, int k, int32_t& lo, int32_t& hi) {
  // A lower limit of -1 marks a value the formation does not use. This works as long as no real
  // range in the table starts at -1.
  static constexpr int32_t kNone = -1;
  static constexpr int32_t kTable[6][3][2] = {
      {{0, 40}, {kNone, 0}, {kNone, 0}},  // line A: interval
      {{0, 40}, {kNone, 0}, {kNone, 0}},  // line B: interval
      {{0, 180}, {kNone, 0}, {kNone, 0}}, // fan: angle
      {{0, 40}, {1, 50}, {0, 40}},        // lightning: interval, columns, column interval
      {{kNone, 0}, {kNone, 0}, {kNone, 0}},  // burst
      {{0, 40}, {kNone, 0}, {kNone, 0}},  // surround: distance
  };
  // The formation comes from the command's record and is checked before it indexes the table; a
  // number outside 0 to 5 simply has no arrangeable values.
  if (formation < 0 || formation > 5 || k < 0 || k > 2) return false;
  if (kTable[formation][k][0] == kNone) return false;
  lo = kTable[formation][k][0];
  hi = kTable[formation][k][1];
  return true;
}

// The range of movement value k (0-2) for a movement type; false when it has no such value.
bool MovementRange(int type, int k, int32_t& lo, int32_t& hi) {
  // The same -1 marker as in FormationRange. For type 5 the third value ranges from 0 to 7, while
  // for type 4 it is unused, so an arrangement of it is skipped.
  static constexpr int32_t kNone = -1;
  static constexpr int32_t kTable[10][3][2] = {
      {{kNone, 0}, {kNone, 0}, {kNone, 0}},  // straight
      {{0, 40}, {kNone, 0}, {kNone, 0}},     // aim at the hero
      {{0, 40}, {0, 7}, {kNone, 0}},         // aim at the nearest of a side
      {{0, 40}, {kNone, 0}, {kNone, 0}},     // aim at the target
      {{0, 40}, {0, 999}, {kNone, 0}},       // home at the hero
      {{0, 40}, {0, 999}, {0, 7}},           // home at the nearest of a side
      {{0, 40}, {0, 999}, {kNone, 0}},       // home at the target
      {{0, 40}, {0, 999}, {0, 7}},           // home at the nearest, then the next
      {{0, 100}, {0, 100}, {0, 359}},        // wave
      {{0, 40}, {kNone, 0}, {kNone, 0}},     // fall
  };
  if (type < 0 || type > 9 || k < 0 || k > 2) return false;
  if (kTable[type][k][0] == kNone) return false;
  lo = kTable[type][k][0];
  hi = kTable[type][k][1];
  return true;
}

// The range of a row for a command (shot-record rows that depend on the formation or the
// movement type read it from the command); false when the parameter has no meaning now.
bool RowRange(const ArrangeRow& row, const cCmd& cmd, int32_t& lo, int32_t& hi) {
  lo = row.lo;
  hi = row.hi;
  if (row.by == RangeBy::Row) return true;
  // The remaining rows depend on the record, so without one there is no range to give.
  if (!cmd.m_spShot) return false;
  // Subtracting the first number gives the value's index: arrangement 4 of a character summon is 4
  // - 3 = 1, which in formation 3 ranges from 1 to 50 and in formation 0 has no meaning.
  if (row.by == RangeBy::Formation) return FormationRange(cmd.m_spShot->m_nFormation, row.J - FormationJ(row.T), lo, hi);
  return MovementRange(cmd.m_spShot->m_nMoveType, row.J - 16, lo, hi);
}

// An entry of the databases (none given: every database is empty).
bool ValidEntry(const cDatabase* databases, DbRef db, int32_t n) {
  // Plain numbers name no entry and pass before any database is needed.
  if (db == DbRef::None) return true;
  static const cDatabase kEmpty;
  const cDatabase& d = databases ? *databases : kEmpty;
  // The size starts at 0 and the switch has no default, so a DbRef added without a case here would
  // have all its numbers refused.
  size_t size = 0;
  switch (db) {
    case DbRef::None: return true;
    case DbRef::Sound: size = d.m_lstSound.size(); break;
    case DbRef::Effect: size = d.m_lstEffect.size(); break;
    case DbRef::CharaEffect: size = d.m_lstCharaEffect.size(); break;
    case DbRef::ScrEffect: size = d.m_lstScrEffect.size(); break;
    case DbRef::Picture: size = d.m_lstPicture.size(); break;
    case DbRef::Bgm: size = d.m_lstBgm.size(); break;
    case DbRef::CharaBmp: size = d.m_lstCharaBmp.size(); break;
  }
  // The sign is tested before the cast, because a negative number would turn into a huge size_t.
  return n >= 0 && static_cast<size_t>(n) < size;
}

}  // namespace

bool ArrangeableParam(CommandType T, int J, Arrangeable& out) {
  const ArrangeRow* r = FindRow(T, J);
  if (r == nullptr) return false;
  // These are the limits of the row itself. For formation and movement values they are the
  // placeholders 0 and 0, since the limits in force depend on a command and this function is given
  // none.
  out.lo = r->lo;
  out.hi = r->hi;
  out.db = r->db;
  return true;
}

// Looks in four places in turn: the shot record, the command's own sound, the parameter list and
// the movement record. T has to be the command's own type, or the value is read from a place that
// means something else. On false, value is left unchanged.
bool ReadArrangeable(const cCmd& cmd, CommandType T, int J, int32_t& value) {
  if (FindRow(T, J) == nullptr) return false;
  if (InShotRecord(T)) {
    // The sound lies in the command itself, so it can be read even when there is no shot record.
    if (J == SoundJ(T)) {
      value = cmd.m_nSound;
      return true;
    }
    if (!cmd.m_spShot) return false;
    const ShotField f = ShotFieldOf(*cmd.m_spShot, T, J);
    if (!f.ok()) return false;
    value = f.Get();
    return true;
  }
  if (ArrangesSound(T)) {
    value = cmd.m_nSound;
    return true;
  }
  if (const int k = ParamIndex(T, J); k >= 0) {
    // An empty parameter list still counts as success here, with the value 0 that Param returns.
    value = Param(cmd, k);
    return true;
  }
  if (!cmd.m_spMove) return false;
  // Only straight, charge and homing movements and warps get this far, and MoveField has a field
  // for each of their rows, so the pointer is not null.
  value = *MoveField(*cmd.m_spMove, T, J);
  return true;
}

// Works through the list in order and skips an entry as soon as one of its conditions fails,
// leaving the command's value as it was. Entries for the same parameter build on each other,
// because each reads the value the one before it stored.
void ApplyArrangements(cCmd& cmd, cChara& self, const std::vector<std::vector<int32_t>>& arrange) {
  const CommandType type = CharaTypeOf(cmd);
  if (!IsKnown(type)) return;
  for (const std::vector<int32_t>& a : arrange) {
    // A list that is too short reads as 0 beyond its end instead of going out of bounds.
    auto p = [&a](size_t k) { return k < a.size() ? a[k] : 0; };
    const CommandType T = ToCommandType(p(0));
    const int J = p(1), op = p(2), source = p(3), number = p(4);
    // An arrangement for another type is passed over, not kept for later: the caller empties the
    // whole list after this call.
    if (T != type) continue;
    const ArrangeRow* row = FindRow(T, J);
    if (row == nullptr) continue;
    // The variable; a number outside its list (or 0 for common and stage variables)
    // makes the arrangement do nothing.
    int32_t var = 0;
    if (source == 0 || source == 1) {
      const std::vector<int32_t>& list = source == 0 ? EnvOf(self).CommonVar() : EnvOf(self).vStageVar;
      if (number <= 0 || static_cast<size_t>(number) >= list.size()) continue;
      var = list[static_cast<size_t>(number)];
    } else if (source == 2) {
      // The object's own variables count from 0, so 0 is a valid number here, unlike in the two
      // lists above.
      if (number < 0 || number >= cChara::kVarCount) continue;
      var = self.m_nVar[number];
    } else {
      continue;
    }
    int32_t current = 0;
    // Success here also proves that the field and the shot record exist, which the write below
    // relies on when it dereferences m_spShot without another test.
    if (!ReadArrangeable(cmd, T, J, current)) continue;
    int32_t lo = 0, hi = 0;
    if (!RowRange(*row, cmd, lo, hi)) continue;
    const int32_t value = ApplyOperator(op, current, var, lo, hi);
    // The row's upper limit can be larger than the database, for example 9999 against a few
    // hundred sounds. A result that names no entry is dropped and the old number stays.
    if (!ValidEntry(EnvOf(self).pDb, row->db, value)) continue;
    // The branches mirror those of ReadArrangeable and must keep the same order, or a value would
    // be read from one place and stored in another.
    if (InShotRecord(T)) {
      if (J == SoundJ(T)) cmd.m_nSound = static_cast<int16_t>(value);
      else ShotFieldOf(*cmd.m_spShot, T, J).Set(value);
    } else if (ArrangesSound(T)) {
      cmd.m_nSound = static_cast<int16_t>(value);
    } else if (const int k = ParamIndex(T, J); k >= 0) {
      // At needs element 0 to fall back on, so an empty list is left alone.
      if (!cmd.m_vParam.empty()) At(cmd.m_vParam, k) = value;
    } else if (cmd.m_spMove) {
      *MoveField(*cmd.m_spMove, T, J) = static_cast<int16_t>(value);
    }
  }
}

// --- item pick-up lists ---------------------------------------------------------------------

int ExecuteItemCommands(cChara& hero, std::vector<cCmd>& cmds) {
  for (cCmd& c : cmds) {
    // An arrangement does not use up those queued before it, so several in a row gather and are
    // applied together to the next other command. Any left at the end of the list stay in the
    // hero's set.
    if (CharaTypeOf(c) != CommandType::Arrangement) {
      cFlowSet& set = FlowsOf(hero);
      if (!set.m_vArrange.empty()) {
        // The queue is moved out and then cleared, since a moved-from vector has no guaranteed
        // content. It is empty before the command runs, so whatever the command queues itself is
        // kept for the next one. The changes go into the caller's list, because c is a reference.
        const std::vector<std::vector<int32_t>> pending = std::move(set.m_vArrange);
        set.m_vArrange.clear();
        ApplyArrangements(c, hero, pending);
      }
    }
    // A new state for each command keeps counters and working fields from carrying over to the
    // next one. It lives for a single ExecuteCommand call, so bFinished has no meaning here and is
    // not read.
    cCmdState st;
    st.m_pCmd = &c;
    const CmdResult r = ExecuteCommand(hero, nullptr, st);
    if (r.nStatus == kCmdStageCleared) return 1;
    // The health test catches a command that took the hero's last points but reported an ordinary
    // status. A cleared stage is tested first and wins when both happen in the same command.
    if (r.nStatus == kCmdHeroDied || hero.m_nHp <= 0) return 2;
  }
  return 0;
}

// --- load-time checks -------------------------------------------------------------------------

namespace {

void CheckEntry(std::vector<int32_t>& params, size_t k, size_t size, int32_t replacement) {
  // A parameter the command does not have is left absent rather than added. The replacement below
  // is stored as given, without being compared with the size.
  if (k >= params.size()) return;
  if (params[k] < 0 || static_cast<size_t>(params[k]) >= size) params[k] = replacement;
}

}  // namespace

int SwordTime(const cDbSwordType& sword) {
  int sum = 0;
  for (const cDbSwordFrame& f : sword.m_lstFrame) {
    // Each duration is held to 0 to 9999 before it is added, so the sum stays far from overflow.
    // Durations of 6000, -5 and 5000 add up to 6000, 6000 and 11000, and the result is 9999.
    sum += std::max<int32_t>(0, std::min<int32_t>(f.m_nDuration, 9999));
    if (sum >= 9999) return 9999;
  }
  return sum;
}

void CheckCommandReferences(cCmd& cmd, const cDatabase& db) {
  // Sound 0 is the silent value that PlayCommandSound returns on at once, so a bad number makes
  // the command quiet.
  if (cmd.m_nSound < 0 || static_cast<size_t>(cmd.m_nSound) >= db.m_lstSound.size()) cmd.m_nSound = 0;
  if (cmd.m_nAnime < 0 || static_cast<size_t>(cmd.m_nAnime) >= db.m_lstAnime.size()) cmd.m_nAnime = 0;
  const int n = CommandParamCount(cmd.m_nSet, cmd.m_nType);
  // Resizing comes before the checks so that the parameters they look at are present: missing ones
  // become 0 and surplus ones are cut. A negative count leaves the list as loaded.
  if (n >= 0) cmd.m_vParam.resize(static_cast<size_t>(n), 0);
  std::vector<int32_t>& p = cmd.m_vParam;
  switch (CharaTypeOf(cmd)) {
    case CommandType::GraphicChange:
      // Parameter 1 is treated as a character bitmap number only when parameter 0 is 4; for other
      // values it is left untouched.
      if (!p.empty() && p[0] == 4) CheckEntry(p, 1, db.m_lstCharaBmp.size(), 1);
      break;
    // The replacement is 0 here, while the other parameter checks in this switch use 1.
    case CommandType::AnimeSetChange: CheckEntry(p, 0, db.m_lstAnimeSet.size(), 0); break;
    case CommandType::Animation: CheckEntry(p, 0, db.m_lstAnime.size(), 1); break;
    case CommandType::Effect: CheckEntry(p, 0, db.m_lstEffect.size(), 1); break;
    case CommandType::CharaEffect: CheckEntry(p, 0, db.m_lstCharaEffect.size(), 1); break;
    case CommandType::ScreenEffect: CheckEntry(p, 0, db.m_lstScrEffect.size(), 1); break;
    case CommandType::Picture: CheckEntry(p, 0, db.m_lstPicture.size(), 1); break;
    case CommandType::SoundEffect: CheckEntry(p, 0, db.m_lstSound.size(), 1); break;
    case CommandType::Music: CheckEntry(p, 0, db.m_lstBgm.size(), 1); break;
    case CommandType::Sword:
      // The sword's type, and the command lasts as long as its swing.
      if (cmd.m_spShot) {
        int16_t& type = cmd.m_spShot->m_nSwordType;
        if (type < 0 || static_cast<size_t>(type) >= db.m_lstSwordType.size()) type = 0;
        // The time is overwritten even when the type was valid, so the stored time of a sword
        // command does not count. The cast is lossless because SwordTime returns at most 9999.
        // With no sword types loaded, the stored time stays.
        if (!db.m_lstSwordType.empty()) cmd.m_nTime = static_cast<int16_t>(SwordTime(db.m_lstSwordType[static_cast<size_t>(type)]));
      }
      break;
    default: break;
  }
  // This closes a recursion: the commands in a carried flow come back through this function, and
  // their own flows after them, until a command carries none. It runs for all types, not only
  // those in the switch.
  CheckFlowReferences(cmd.m_vFlow, db);
}

void CheckFlowReferences(std::vector<cFlow>& flows, const cDatabase& db) {
  for (cFlow& f : flows)
    for (cCmd& c : f.m_vCmd) CheckCommandReferences(c, db);
}

namespace {
// As a template this accepts whatever containers the stage and the common palette use, as long as
// their elements bind to cCharaDef and cItemDef. Characters hold commands inside flows, whereas
// items hold a bare command list, hence the two loops.
template <class Charas, class Items>
void CheckLists(Charas& charas, Items& items, const cDatabase& db) {
  for (cCharaDef& d : charas) CheckFlowReferences(d.m_vFlow, db);
  for (cItemDef& d : items)
    for (cCmd& c : d.m_vCmd) CheckCommandReferences(c, db);
}
}  // namespace

void CheckStageCommandReferences(cStage& stage, const cDatabase& db) {
  // The palettes and the placed objects are separate lists with commands of their own, so checking
  // one does not cover the other.
  CheckLists(stage.m_vCharaPal, stage.m_vItemPal, db);
  CheckLists(stage.m_vChara, stage.m_vItem, db);
}

void CheckPaletteCommandReferences(cCommonPalette& palette, const cDatabase& db) {
  CheckLists(palette.m_vChara, palette.m_vItem, db);
}

}  // namespace zentrel
