// A small stage for the command and movement tests: the object world of a stage builder's
// stage at a hit-check level, and command states made the way flows make them.
//
//   CommandRig r(1);                       // L = 1; floor, hero at (2, 12)
//   cChara& e = r.Add(10, 12, /*flying*/ true);
//   cCmd move = Cmd(2); ...
//   cCmdState st = r.State(e, move);
//   r.Exec(e, st);                         // speeds cleared, one executor step
#pragma once

#include <memory>

#include "data/sysdata.h"
#include "objects/world.h"
#include "script/command_exec.h"
#include "script/commands.h"
#include "script/flow_state.h"
#include "script/flows.h"
#include "script/movement_commands.h"
#include "script/script_env.h"
#include "support/object_harness.h"
#include "support/stage_builder.h"

namespace zentrel {

class CommandRig {
 public:
  explicit CommandRig(int steps = 1, int width = 30, int height = 15) : builder(width, height) {
    builder.Floor().Hero(2, height - 2);
    builder.Stage().SetHitCheckLevel(steps);
    env.pSys = &sys;
    env.random.Seed(1);
  }

  // Builds the world (after the builder has the stage it needs).
  void Start() {
    harness = std::make_unique<ObjectHarness>(builder.Stage(), &sys);
    InstallScriptHooks(harness->World(), env);
  }
  cObjectWorld& World() { return harness->World(); }
  cHero& Hero() { return *harness->Hero(); }
  int L() { return World().m_K.nSteps; }

  // A computer character with its box at a cell, flying or walking, facing right or left.
  cChara& Add(int column, int row, bool flying, bool faceRight = true) {
    if (!harness) Start();
    cCharaDef def;
    def.m_nColumn = static_cast<int16_t>(column);
    def.m_nRow = static_cast<int16_t>(row);
    def.m_nFlying = flying ? 1 : 0;
    cChara& c = World().AddCharacter(def, cObjectWorld::CellX(column), cObjectWorld::CellY(row));
    c.m_nDir = faceRight ? 1 : 0;
    FlowsOf(c);  // an empty flow set: movements may ask for animations
    return c;
  }

  // A command state as the flow builder makes it: total time, then the creation hook.
  cCmdState State(cChara& c, cCmd& cmd) {
    cCmdState st;
    st.m_pCmd = &cmd;
    st.m_nTotal = std::max(0, World().m_K.TimeSteps(cmd.m_nTime));
    PrepareCommand(c, st);
    return st;
  }
  // One executor step with the character's per-step speeds cleared first.
  CmdResult Exec(cChara& c, cCmdState& st, cFlowState* flow = nullptr) {
    c.BeginStep();
    c.m_dSpeedY = c.m_bFlying ? 0 : c.m_dSpeedY;
    return ExecuteCommand(c, flow, st);
  }

  cSystemData sys;
  ScriptEnv env;  // the attempt's variables, random generator and input
  StageBuilder builder;
  std::unique_ptr<ObjectHarness> harness;
};

// A movement record with speed (tenths of a dot per frame).
inline cEdMove MoveWith(int speed) {
  cEdMove m;
  m.m_nSpeed = static_cast<int16_t>(speed);
  return m;
}

}  // namespace zentrel
