// A small stage with the flow scheduler wired in, for the script tests.
//
//   ScriptFixture fx;                       // 20 x 15 blocks, floor, hero at (2, 12)
//   cChara& e = fx.Enemy({MakeFlow(0, {Cmd(1).Time(1)})});
//   fx.Start(2);                             // steps per frame, builds the world
//   fx.Step(e);                              // trigger 0 and one flow pass of e
#pragma once

#include <memory>
#include <vector>

#include "data/sysdata.h"
#include "objects/world.h"
#include "script/conditions.h"
#include "script/flows.h"
#include "script/script_env.h"
#include "support/object_harness.h"
#include "support/stage_builder.h"

namespace zentrel {

class ScriptFixture {
 public:
  ScriptFixture() : builder(20, 15) {
    builder.Floor().Hero(2, 12);
    env.pSys = &sys;
    env.random.Seed(1);
  }

  // Places a computer character with these flows (before Start).
  void AddEnemy(int column, int row, std::vector<cFlow> flows) {
    builder.Chara(column, row);
    for (const cFlow& f : flows) builder.Flow(f);
  }
  void Switch(int entry, bool on) { sys.SetEntry(entry, on ? 1 : 0); }

  // Builds the objects with L steps per frame.
  void Start(int steps = 1) {
    builder.Stage().SetHitCheckLevel(steps);  // levels 1-10 run that many steps
    harness = std::make_unique<ObjectHarness>(builder.Stage(), &sys);
    // The harness keeps recording the triggers the objects raise and passes them on.
    auto record = harness->World().m_Hooks.fireTrigger;
    InstallScriptHooks(harness->World(), env);
    harness->World().m_Hooks.fireTrigger = record;
    harness->m_OnTrigger = [](cChara& c, FlowTrigger t, cChara* o, int k) { FireFlowTrigger(c, t, o, k); };
  }

  cObjectWorld& World() { return harness->World(); }
  cChara& Hero() { return *harness->Hero(); }
  // The i-th computer character in placing order.
  cChara& Enemy(size_t i = 0) { return harness->Chara(i + 1); }
  cFlowSet& Flows(cChara& c) { return FlowsOf(c); }
  cFlowState& Flow(cChara& c, size_t i) { return FlowsOf(c).m_vState.at(i); }

  // One processing step of one character's flows: the Always trigger, then its flow pass.
  bool Step(cChara& c) {
    FireFlowTrigger(c, FlowTrigger::Always, nullptr, 0);
    return RunFlows(c, false);
  }
  // A new frame for every character.
  void NewFrame() {
    for (const auto& c : World().Charas()) ClearFrameMarks(*c);
  }

  cSystemData sys;
  ScriptEnv env;  // the attempt's variables, random generator and input
  StageBuilder builder;
  std::unique_ptr<ObjectHarness> harness;
};

// A condition on common variable `index` (kind 1).
inline cCond CommonVarCond(int index, int compare, int value) {
  cCond c;
  c.m_nKind = 1;
  c.m_nIndex = static_cast<int16_t>(index);
  c.m_nCompare = static_cast<int8_t>(compare);
  c.m_nValue = value;
  return c;
}

}  // namespace zentrel
