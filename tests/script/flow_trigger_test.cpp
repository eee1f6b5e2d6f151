// Starting flows: once-per-frame switches, exclusive groups, flow ID keys, target
// assignment and the triggers raised by the objects.
#include <gtest/gtest.h>

#include "script_fixture.h"

namespace zentrel {
namespace {

// Fires trigger 11 twice in one frame: the first time the flow's condition (common
// variable 1 = 1) fails, the second time it holds. Returns whether the flow started.
TEST(FlowTriggers, OncePerFrameSwitches) {
  struct Case {
    bool s1, s2, s3;  // entries 57, 46, 84
    bool startsOnSecondFiring;
  };
  const Case cases[] = {
      {false, false, false, true},  // the mark is set only when the flow starts
      {false, false, true, false},  // the mark is set before the conditions
      {true, false, false, false},  // only the first firing of the frame counts
      {true, false, true, false},
      {true, true, false, true},    // no once-per-frame rule
      {false, true, false, true},
  };
  for (const Case& c : cases) {
    ScriptFixture fx;
    fx.Switch(57, c.s1);
    fx.Switch(46, c.s2);
    fx.Switch(84, c.s3);
    cFlow f = MakeFlow(11, {Cmd(1).Time(1)});
    f.m_vCond = {CommonVarCond(1, 0, 1)};
    fx.AddEnemy(10, 12, {f});
    fx.Start(1);
    cChara& e = fx.Enemy();
    FireFlowTrigger(e, FlowTrigger::Block, nullptr, 0);
    EXPECT_FALSE(fx.Flow(e, 0).m_bRunning);
    fx.env.CommonVar()[1] = 1;
    FireFlowTrigger(e, FlowTrigger::Block, nullptr, 0);
    EXPECT_EQ(fx.Flow(e, 0).m_bRunning, c.startsOnSecondFiring) << c.s1 << c.s2 << c.s3;
    // In the next frame the flow may start in every case.
    fx.NewFrame();
    FireFlowTrigger(e, FlowTrigger::Block, nullptr, 0);
    EXPECT_TRUE(fx.Flow(e, 0).m_bRunning) << c.s1 << c.s2 << c.s3;
  }
}

TEST(FlowTriggers, AFlowStartsAtMostOncePerFrame) {
  ScriptFixture fx;
  fx.AddEnemy(10, 12, {MakeFlow(0, {Cmd(1)})});
  fx.Start(2);
  cChara& e = fx.Enemy();
  fx.Step(e);  // starts and ends (time 0) in step 1
  EXPECT_FALSE(fx.Flow(e, 0).m_bRunning);
  FireFlowTrigger(e, FlowTrigger::Always, nullptr, 0);
  EXPECT_FALSE(fx.Flow(e, 0).m_bRunning) << "step 2 of the same frame";
  fx.NewFrame();
  FireFlowTrigger(e, FlowTrigger::Always, nullptr, 0);
  EXPECT_TRUE(fx.Flow(e, 0).m_bRunning);
}

TEST(FlowTriggers, OnlyTheMatchingTriggerAndKey) {
  ScriptFixture fx;
  fx.AddEnemy(10, 12, {MakeFlow(24, {Cmd(1).Time(1)}, 3), MakeFlow(24, {Cmd(1).Time(1)}, 4),
                       MakeFlow(24, {Cmd(1).Time(1)}, 0), MakeFlow(11, {Cmd(1).Time(1)}, 3)});
  fx.Start(1);
  cChara& e = fx.Enemy();
  FireFlowTrigger(e, FlowTrigger{24}, &fx.Hero(), 3);
  EXPECT_TRUE(fx.Flow(e, 0).m_bRunning);
  EXPECT_FALSE(fx.Flow(e, 1).m_bRunning);
  EXPECT_FALSE(fx.Flow(e, 2).m_bRunning) << "ID 0 does not match key 3";
  EXPECT_FALSE(fx.Flow(e, 3).m_bRunning);
  fx.NewFrame();
  FireFlowTrigger(e, FlowTrigger{24}, &fx.Hero(), 0);
  EXPECT_TRUE(fx.Flow(e, 1).m_bRunning) << "key 0 starts all of them";
  EXPECT_TRUE(fx.Flow(e, 2).m_bRunning);
  EXPECT_FALSE(fx.Flow(e, 3).m_bRunning);
}

TEST(FlowGroups, ExclusiveGroup) {
  ScriptFixture fx;
  cFlow a = MakeFlow(0, {Cmd(1).Time(1)}, 1);
  a.m_nGroup = 3;
  a.m_vCond = {CommonVarCond(1, 0, 0)};  // A may start while common variable 1 is 0
  cFlow b = MakeFlow(0, {Cmd(1).Time(1)}, 2);
  b.m_nGroup = 3;
  fx.AddEnemy(10, 12, {a, b});
  fx.Start(1);
  cChara& e = fx.Enemy();
  fx.Step(e);
  EXPECT_TRUE(fx.Flow(e, 0).m_bRunning);
  EXPECT_FALSE(fx.Flow(e, 1).m_bRunning);
  fx.env.CommonVar()[1] = 1;
  // A lasts 6 steps (one per frame at L = 1); B stays out while it runs.
  for (int frame = 2; frame <= 6; ++frame) {
    fx.NewFrame();
    fx.Step(e);
    EXPECT_FALSE(fx.Flow(e, 1).m_bRunning) << "frame " << frame;
  }
  EXPECT_FALSE(fx.Flow(e, 0).m_bRunning) << "A ended in step 6";
  fx.NewFrame();
  FireFlowTrigger(e, FlowTrigger::Always, nullptr, 0);
  EXPECT_TRUE(fx.Flow(e, 1).m_bRunning) << "B starts in the step after";
}

TEST(FlowGroups, SameFrameAndNegativeGroups) {
  ScriptFixture fx;
  cFlow a = MakeFlow(0, {Cmd(1)}, 1);
  a.m_nGroup = 7;
  cFlow b = MakeFlow(0, {Cmd(1)}, 2);
  b.m_nGroup = 7;
  cFlow c = MakeFlow(0, {Cmd(1).Time(1)}, 3);
  c.m_nGroup = -4;  // no group
  cFlow d = MakeFlow(0, {Cmd(1).Time(1)}, 4);
  d.m_nGroup = -4;
  fx.AddEnemy(10, 12, {a, b, c, d});
  fx.Start(2);
  cChara& e = fx.Enemy();
  fx.Step(e);  // A starts and ends at once; the group is released at the end of the pass
  EXPECT_FALSE(fx.Flow(e, 0).m_bRunning);
  EXPECT_TRUE(fx.Flow(e, 2).m_bRunning);
  EXPECT_TRUE(fx.Flow(e, 3).m_bRunning) << "negative group numbers are no group";
  FireFlowTrigger(e, FlowTrigger::Always, nullptr, 0);
  EXPECT_FALSE(fx.Flow(e, 1).m_bRunning) << "not in the frame in which A started";
  fx.NewFrame();
  FireFlowTrigger(e, FlowTrigger::Always, nullptr, 0);
  EXPECT_TRUE(fx.Flow(e, 0).m_bRunning || fx.Flow(e, 1).m_bRunning);
}

TEST(FlowTargets, AssignmentKeptOnlyWhenTheConditionsHold) {
  ScriptFixture fx;
  cFlow f = MakeFlow(6, {Cmd(1).Time(1)});
  f.m_bSetTarget = 1;
  f.m_nSetTargetSlot = 1;
  cCond hp;  // target 2's HP is at least 5
  hp.m_nKind = 4;
  hp.m_nSubject = 2;
  hp.m_nStatus = 1;
  hp.m_nCompare = 2;
  hp.m_nValue = 5;
  f.m_vCond = {hp};
  fx.AddEnemy(10, 12, {f});
  fx.AddEnemy(12, 12, {});
  fx.Start(1);
  cChara& e = fx.Enemy(0);
  cChara& other = fx.Enemy(1);
  e.m_nTarget[1] = 77;
  other.m_nHp = 1;
  FireFlowTrigger(e, FlowTrigger::TouchChara, &other, 0);
  EXPECT_FALSE(fx.Flow(e, 0).m_bRunning);
  EXPECT_EQ(e.m_nTarget[1], 77) << "the old target is put back";
  fx.NewFrame();
  other.m_nHp = 10;
  FireFlowTrigger(e, FlowTrigger::TouchChara, &other, 0);
  EXPECT_TRUE(fx.Flow(e, 0).m_bRunning);
  EXPECT_EQ(e.m_nTarget[1], other.m_nIdentity);
  // Without another party nothing is assigned and the slot decides.
  ScriptFixture fx2;
  fx2.AddEnemy(10, 12, {f});
  fx2.Start(1);
  FireFlowTrigger(fx2.Enemy(), FlowTrigger::TouchChara, nullptr, 0);
  EXPECT_FALSE(fx2.Flow(fx2.Enemy(), 0).m_bRunning) << "empty slot: condition false";
}

TEST(FlowTriggers, ObjectEventsReachTheFlowsThroughTheHooks) {
  ScriptFixture fx;
  // A walking enemy dropped onto the floor lands: triggers 11, 15, 17 in that order.
  cFlow land = MakeFlow(17, {Cmd(1).Time(1)});
  cFlow any = MakeFlow(11, {Cmd(1).Time(1)});
  fx.AddEnemy(10, 5, {land, any});
  fx.Start(1);
  cChara& e = fx.Enemy();
  for (int i = 0; i < 120 && !fx.Flow(e, 0).m_bRunning; ++i) {
    fx.NewFrame();
    fx.harness->Frame();
  }
  EXPECT_TRUE(fx.Flow(e, 0).m_bRunning);
  EXPECT_TRUE(fx.Flow(e, 1).m_bRunning);
  const std::vector<FlowTrigger> t = fx.harness->TriggersOf(e);
  ASSERT_GE(t.size(), 3u);
  EXPECT_EQ((std::vector<FlowTrigger>{t[0], t[1], t[2]}),
            (std::vector<FlowTrigger>{FlowTrigger::Block, FlowTrigger::BlockTopBottom, FlowTrigger::BlockBottom}));
}

}  // namespace
}  // namespace zentrel
