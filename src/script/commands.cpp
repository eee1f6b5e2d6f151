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
#include "script/movement_commands.h"
#include "script/operands.h"
#include "script/script_env.h"
#include "stage/stage.h"

namespace zentrel {

CommandSoundSink g_CommandSoundSink = nullptr;

void RequestCommandSound(int number) {
  if (g_CommandSoundSink != nullptr) g_CommandSoundSink(number + 16);
}

int CharaCommandType(const cCmd& cmd) {
  if (cmd.m_nSet == 0) return cmd.m_nType >= 0 && cmd.m_nType < kCharaCommandTypes ? cmd.m_nType : -1;
  if (cmd.m_nSet == 1 && cmd.m_nType >= 2 && cmd.m_nType <= 24) return cmd.m_nType + 15;
  return -1;
}

ActMode CommandActMode(int t) {
  switch (t) {
    case 9:
    case 11:
    case 13:
    case 14:
    case 15:
      return ActMode::EveryTenth;
    case 12:
      return ActMode::FirstStep;
    case 0:
    case 1:
    case 39:
      return ActMode::None;
    default:
      return t >= 0 && t < kCharaCommandTypes ? ActMode::EveryStep : ActMode::None;
  }
}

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
  if (cmd.m_vParam.empty()) {
    ReportBadIndex('V', index, 0, sizeof(int32_t));
    return 0;
  }
  return At(cmd.m_vParam, index);
}

void PlayCommandSound(const cChara& self, const cCmd& cmd, bool onScreenRule) {
  if (cmd.m_nSound == 0) return;
  if (onScreenRule && cmd.m_bSoundOnScreen != 0 && self.m_bOnScreen == 0) return;
  RequestCommandSound(cmd.m_nSound);
}

CmdResult ExecuteNotBuiltYet(cChara&, cFlowState*, cCmdState&) { return CmdResult{}; }

namespace {

CmdResult ExecuteNothing(cChara&, cFlowState*, cCmdState&) { return CmdResult{}; }

using Executor = CmdResult (*)(cChara&, cFlowState*, cCmdState&);

// One executor per character command type.
constexpr std::array<Executor, kCharaCommandTypes> kExecutors = {
    ExecuteNothing,         // 0 none
    ExecuteNothing,         // 1 wait: the command only takes its time
    ExecuteStraightMove,    // 2
    ExecuteGroundTurnMove,  // 3
    ExecuteCircleMove,      // 4
    ExecuteChargeMove,      // 5
    ExecuteHomingMove,      // 6
    ExecuteDodgeMove,       // 7
    ExecuteStopMove,        // 8
    ExecuteTurn,            // 9
    ExecuteJump,            // 10
    ExecuteNotBuiltYet,     // 11 shot
    ExecuteNotBuiltYet,     // 12 sword
    ExecuteNotBuiltYet,     // 13 block summon
    ExecuteNotBuiltYet,     // 14 character summon
    ExecuteNotBuiltYet,     // 15 item summon
    ExecuteFlowOperation,   // 16
    ExecuteNotBuiltYet,     // 17 stage clear
    ExecuteNotBuiltYet,     // 18 game wait
    ExecuteNotBuiltYet,     // 19 message
    ExecuteNotBuiltYet,     // 20 warp
    ExecuteNotBuiltYet,     // 21 target setting
    ExecuteNotBuiltYet,     // 22 status operation
    ExecuteNotBuiltYet,     // 23 status operation 2
    ExecuteNotBuiltYet,     // 24 vanish
    ExecuteNotBuiltYet,     // 25 item pick-up
    ExecuteNotBuiltYet,     // 26 graphic change
    ExecuteNotBuiltYet,     // 27 animation set change
    ExecuteNotBuiltYet,     // 28 animation
    ExecuteNotBuiltYet,     // 29 effect
    ExecuteNotBuiltYet,     // 30 character effect
    ExecuteNotBuiltYet,     // 31 screen effect
    ExecuteNotBuiltYet,     // 32 picture
    ExecuteNotBuiltYet,     // 33 screen colour
    ExecuteNotBuiltYet,     // 34 background
    ExecuteNotBuiltYet,     // 35 sound effect
    ExecuteNotBuiltYet,     // 36 music
    ExecuteNotBuiltYet,     // 37 code
    ExecuteArrangement,     // 38
    ExecuteNothing,         // 39 loop marker (expanded when flows are built)
};

// Advances the command's step counter after its executor ran.
void CountStep(cChara& self, cCmdState& cmd, ActMode mode) {
  if (cmd.m_nStepCounter < INT32_MAX) ++cmd.m_nStepCounter;
  if (mode == ActMode::EveryTenth && cmd.m_nStepCounter >= 6 * self.World().m_K.nSteps) cmd.m_nStepCounter = 0;
}

}  // namespace

CmdResult ExecuteCommand(cChara& self, cFlowState* flow, cCmdState& cmd) {
  if (cmd.m_pCmd == nullptr) return CmdResult{};
  cCmd& c = *cmd.m_pCmd;
  if (c.m_nSet == 1 && c.m_nType == 1) {
    // "フローの変更": done at the end of the hero's next flow pass.
    if (self.IsHero()) FlowsOf(self).m_vPendingFlowChange.push_back(c);
    return CmdResult{};
  }
  const int t = CharaCommandType(c);
  // Types outside the tables are never stored by the editor: they do nothing.
  if (t < 0) return CmdResult{};
  const CmdResult r = kExecutors[static_cast<size_t>(t)](self, flow, cmd);
  CountStep(self, cmd, CommandActMode(t));
  return r;
}

// --- arrangements ---------------------------------------------------------------------------

CmdResult ExecuteArrangement(cChara& self, cFlowState* flow, cCmdState& cmd) {
  const cCmd& c = *cmd.m_pCmd;
  if (flow != nullptr) flow->m_vArrange.push_back(c.m_vParam);
  else FlowsOf(self).m_vArrange.push_back(c.m_vParam);
  return CmdResult{};
}

namespace {

struct ArrangeRow {
  int8_t T, J;
  int32_t lo, hi;
  DbRef db;
};

// The arrangeable parameters whose storage is built (shots, swords and summons keep theirs
// in the shot record, which their own executors will name).
constexpr ArrangeRow kArrange[] = {
    {2, 0, -16383, 16383, DbRef::None}, {2, 1, -640, 640, DbRef::None},   {2, 2, -16383, 16383, DbRef::None},
    {2, 3, -640, 640, DbRef::None},     {2, 4, -7200, 7200, DbRef::None}, {2, 5, -7200, 7200, DbRef::None},
    {5, 0, -640, 640, DbRef::None},     {5, 1, -640, 640, DbRef::None},   {5, 2, -640, 640, DbRef::None},
    {5, 3, -640, 640, DbRef::None},     {5, 4, -7200, 7200, DbRef::None}, {5, 5, -7200, 7200, DbRef::None},
    {6, 0, 0, 10, DbRef::None},         {6, 1, 0, 10, DbRef::None},       {6, 2, -640, 640, DbRef::None},
    {6, 3, -640, 640, DbRef::None},     {6, 4, -640, 640, DbRef::None},   {6, 5, -640, 640, DbRef::None},
    {9, 0, 1, 9999, DbRef::Sound},      {10, 0, 1, 9999, DbRef::Sound},
    {17, 0, 1, 99, DbRef::None},        {17, 1, 0, 999, DbRef::None},     {17, 2, 0, 999, DbRef::None},
    {17, 3, 0, 999, DbRef::None},       {17, 4, 0, 999, DbRef::None},
    {19, 0, 0, 999, DbRef::None},       {19, 1, 0, 16383, DbRef::None},   {19, 2, 0, 16383, DbRef::None},
    {19, 3, -999, 999, DbRef::None},    {19, 4, -999, 999, DbRef::None},
    {20, 0, 0, 64, DbRef::None},        {20, 1, -40, 40, DbRef::None},    {20, 2, -16383, 16383, DbRef::None},
    {20, 3, -16383, 16383, DbRef::None}, {20, 4, -640, 640, DbRef::None}, {20, 5, -640, 640, DbRef::None},
    {21, 0, 0, 7, DbRef::None},         {21, 1, 0, 99, DbRef::None},      {21, 2, -999999, 999999, DbRef::None},
    {22, 0, 1, 999, DbRef::None},       {22, 1, -999999, 999999, DbRef::None},
    {22, 2, -999999, 999999, DbRef::None}, {22, 3, -999999, 999999, DbRef::None}, {22, 4, 1, 999, DbRef::None},
    {24, 0, 0, 7, DbRef::None},         {25, 0, 1, 9999, DbRef::None},
    {26, 0, 1, 999, DbRef::None},       {26, 1, -999, 999, DbRef::None},
    {29, 0, 1, 999, DbRef::Effect},     {29, 1, 0, 16383, DbRef::None},   {29, 2, 0, 16383, DbRef::None},
    {29, 3, -999, 999, DbRef::None},    {29, 4, -999, 999, DbRef::None},  {29, 5, 1, 1000, DbRef::None},
    {30, 0, 1, 999, DbRef::CharaEffect}, {31, 0, 1, 999, DbRef::ScrEffect},
    {32, 0, 1, 9999, DbRef::Picture},   {32, 1, 0, 999, DbRef::None},     {32, 2, 0, 16383, DbRef::None},
    {32, 3, 0, 16383, DbRef::None},     {32, 4, -999, 999, DbRef::None},  {32, 5, -999, 999, DbRef::None},
    {32, 6, 1, 1000, DbRef::None},
    {33, 0, 0, 255, DbRef::None},       {33, 1, 0, 255, DbRef::None},     {33, 2, 0, 255, DbRef::None},
    {33, 3, 0, 100, DbRef::None},
    {34, 0, 1, 8, DbRef::None},         {35, 0, 1, 9999, DbRef::Sound},   {36, 0, 1, 999, DbRef::Bgm},
};

const ArrangeRow* FindRow(int T, int J) {
  for (const ArrangeRow& r : kArrange)
    if (r.T == T && r.J == J) return &r;
  return nullptr;
}

// The parameter index of m_vParam an arrangement J of type T changes; -1 when it lives
// elsewhere (the movement record or the command's sound).
int ParamIndex(int T, int J) {
  static constexpr int k17[] = {1, 6, 7, 3, 4};
  static constexpr int k19[] = {13, 1, 2, 3, 4};
  static constexpr int k21[] = {2, 10, 13};
  static constexpr int k22[] = {2, 7, 8, 9, 11};
  static constexpr int k29[] = {0, 2, 3, 4, 5, 6};
  static constexpr int k32[] = {0, 13, 2, 3, 4, 5, 7};
  switch (T) {
    case 17: return k17[J];
    case 19: return k19[J];
    case 21: return k21[J];
    case 22: return k22[J];
    case 24:
    case 25: return 1;
    case 26: return J + 1;
    case 29: return k29[J];
    case 30:
    case 31:
    case 34:
    case 35:
    case 36: return 0;
    case 32: return k32[J];
    case 33: return J;
    default: return -1;
  }
}

// The 16-bit field of the movement record arrangement J of type T changes (types 2, 5, 6, 20).
int16_t* MoveField(cEdMove& m, int T, int J) {
  switch (T) {
    case 2:
    case 5: {
      int16_t* f[] = {&m.m_nTargetXBl, &m.m_nTargetXDot, &m.m_nTargetYBl, &m.m_nTargetYDot, &m.m_nAngle, &m.m_nAngleAdd};
      return f[J];
    }
    case 6: {
      int16_t* f[] = {&m.m_nParam, &m.m_nParamAdd, &m.m_nTargetXBl, &m.m_nTargetXDot, &m.m_nTargetYBl, &m.m_nTargetYDot};
      return f[J];
    }
    case 20: {
      int16_t* f[] = {&m.m_nDist, &m.m_nDistAdd, &m.m_nTargetXBl, &m.m_nTargetYBl, &m.m_nTargetXDot, &m.m_nTargetYDot};
      return f[J];
    }
    default: return nullptr;
  }
}

bool ValidEntry(DbRef db, int32_t n) {
  const cDatabase& d = g_Database;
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
  return n >= 0 && static_cast<size_t>(n) < size;
}

}  // namespace

bool ArrangeableParam(int T, int J, Arrangeable& out) {
  const ArrangeRow* r = FindRow(T, J);
  if (r == nullptr) return false;
  out.lo = r->lo;
  out.hi = r->hi;
  out.db = r->db;
  return true;
}

bool ReadArrangeable(const cCmd& cmd, int T, int J, int32_t& value) {
  if (FindRow(T, J) == nullptr) return false;
  if (T == 9 || T == 10) {
    value = cmd.m_nSound;
    return true;
  }
  if (const int k = ParamIndex(T, J); k >= 0) {
    value = Param(cmd, k);
    return true;
  }
  if (!cmd.m_spMove) return false;
  value = *MoveField(*cmd.m_spMove, T, J);
  return true;
}

void ApplyArrangements(cCmd& cmd, cChara& self, const std::vector<std::vector<int32_t>>& arrange) {
  const int type = CharaCommandType(cmd);
  if (type < 0) return;
  for (const std::vector<int32_t>& a : arrange) {
    auto p = [&a](size_t k) { return k < a.size() ? a[k] : 0; };
    const int T = p(0), J = p(1), op = p(2), source = p(3), number = p(4);
    if (T != type) continue;
    const ArrangeRow* row = FindRow(T, J);
    if (row == nullptr) continue;
    // The variable; a number outside its list (or 0 for common and stage variables)
    // makes the arrangement do nothing.
    int32_t var = 0;
    if (source == 0 || source == 1) {
      const std::vector<int32_t>& list = source == 0 ? g_vCommonVar : g_vStageVar;
      if (number <= 0 || static_cast<size_t>(number) >= list.size()) continue;
      var = list[static_cast<size_t>(number)];
    } else if (source == 2) {
      if (number < 0 || number >= cChara::kVarCount) continue;
      var = self.m_nVar[number];
    } else {
      continue;
    }
    int32_t current = 0;
    if (!ReadArrangeable(cmd, T, J, current)) continue;
    const int32_t value = ApplyOperator(op, current, var, row->lo, row->hi);
    if (!ValidEntry(row->db, value)) continue;
    if (T == 9 || T == 10) {
      cmd.m_nSound = static_cast<int16_t>(value);
    } else if (const int k = ParamIndex(T, J); k >= 0) {
      if (!cmd.m_vParam.empty()) At(cmd.m_vParam, k) = value;
    } else if (cmd.m_spMove) {
      *MoveField(*cmd.m_spMove, T, J) = static_cast<int16_t>(value);
    }
  }
}

// --- item pick-up lists ---------------------------------------------------------------------

int ExecuteItemCommands(cChara& hero, std::vector<cCmd>& cmds) {
  for (cCmd& c : cmds) {
    if (CharaCommandType(c) != 38) {
      cFlowSet& set = FlowsOf(hero);
      if (!set.m_vArrange.empty()) {
        const std::vector<std::vector<int32_t>> pending = std::move(set.m_vArrange);
        set.m_vArrange.clear();
        ApplyArrangements(c, hero, pending);
      }
    }
    cCmdState st;
    st.m_pCmd = &c;
    const CmdResult r = ExecuteCommand(hero, nullptr, st);
    if (r.nStatus == kCmdStageCleared) return 1;
    if (r.nStatus == kCmdHeroDied || hero.m_nHp <= 0) return 2;
  }
  return 0;
}

// --- load-time checks -------------------------------------------------------------------------

namespace {

void CheckEntry(std::vector<int32_t>& params, size_t k, size_t size, int32_t replacement) {
  if (k >= params.size()) return;
  if (params[k] < 0 || static_cast<size_t>(params[k]) >= size) params[k] = replacement;
}

}  // namespace

int SwordTime(const cDbSwordType& sword) {
  int sum = 0;
  for (const cDbSwordFrame& f : sword.m_lstFrame) {
    sum += std::max<int32_t>(0, std::min<int32_t>(f.m_nDuration, 9999));
    if (sum >= 9999) return 9999;
  }
  return sum;
}

void CheckCommandReferences(cCmd& cmd, const cDatabase& db) {
  if (cmd.m_nSound < 0 || static_cast<size_t>(cmd.m_nSound) >= db.m_lstSound.size()) cmd.m_nSound = 0;
  if (cmd.m_nAnime < 0 || static_cast<size_t>(cmd.m_nAnime) >= db.m_lstAnime.size()) cmd.m_nAnime = 0;
  const int n = CommandParamCount(cmd.m_nSet, cmd.m_nType);
  if (n >= 0) cmd.m_vParam.resize(static_cast<size_t>(n), 0);
  std::vector<int32_t>& p = cmd.m_vParam;
  switch (CharaCommandType(cmd)) {
    case 26:
      if (!p.empty() && p[0] == 4) CheckEntry(p, 1, db.m_lstCharaBmp.size(), 1);
      break;
    case 27: CheckEntry(p, 0, db.m_lstAnimeSet.size(), 0); break;
    case 28: CheckEntry(p, 0, db.m_lstAnime.size(), 1); break;
    case 29: CheckEntry(p, 0, db.m_lstEffect.size(), 1); break;
    case 30: CheckEntry(p, 0, db.m_lstCharaEffect.size(), 1); break;
    case 31: CheckEntry(p, 0, db.m_lstScrEffect.size(), 1); break;
    case 32: CheckEntry(p, 0, db.m_lstPicture.size(), 1); break;
    case 35: CheckEntry(p, 0, db.m_lstSound.size(), 1); break;
    case 36: CheckEntry(p, 0, db.m_lstBgm.size(), 1); break;
    default: break;
  }
  CheckFlowReferences(cmd.m_vFlow, db);
}

void CheckFlowReferences(std::vector<cFlow>& flows, const cDatabase& db) {
  for (cFlow& f : flows)
    for (cCmd& c : f.m_vCmd) CheckCommandReferences(c, db);
}

namespace {
template <class Charas, class Items>
void CheckLists(Charas& charas, Items& items, const cDatabase& db) {
  for (cCharaDef& d : charas) CheckFlowReferences(d.m_vFlow, db);
  for (cItemDef& d : items)
    for (cCmd& c : d.m_vCmd) CheckCommandReferences(c, db);
}
}  // namespace

void CheckStageCommandReferences(cStage& stage, const cDatabase& db) {
  CheckLists(stage.m_vCharaPal, stage.m_vItemPal, db);
  CheckLists(stage.m_vChara, stage.m_vItem, db);
}

void CheckPaletteCommandReferences(cCommonPalette& palette, const cDatabase& db) {
  CheckLists(palette.m_vChara, palette.m_vItem, db);
}

}  // namespace zentrel
