// Flow timing, loop expansion, flow operations, stage-start and death flows.
#include <gtest/gtest.h>

#include <tuple>

#include "data/database.h"
#include "script_fixture.h"

namespace zentrel {
namespace {

// Marks commands by their use-time-add field so expanded lists can be read back.
cCmd Tagged(int type, int tag) {
  cCmd c = Cmd(type);
  c.m_nTimeAdd = static_cast<int16_t>(tag);
  return c;
}
// The first parameter is how often the block runs, the second how many of the following list
// entries it covers.
cCmd Loop(int repeat, int count) { return Cmd(39, {repeat, count}); }

// A loop command that survived expansion shows up as -1, which no expected list contains.
std::vector<int> Tags(const std::vector<cCmd>& cmds) {
  std::vector<int> out;
  for (const cCmd& c : cmds) out.push_back(c.m_nType == 39 ? -1 : c.m_nTimeAdd);
  return out;
}

TEST(FlowLoops, ExpansionTable) {
  struct Case {
    const char* name;
    std::vector<cCmd> in;
    std::vector<int> want;
  };
  // In the nested row the outer loop covers three entries: tag 1, the inner loop command and tag
  // 2. One pass therefore gives 1, 2, 2, and two passes give 1, 2, 2, 1, 2, 2. A cover past the
  // end is cut to the list, and a repeat count of 0 acts like 1.
  const std::vector<Case> cases = {
      {"three times two", {Tagged(1, 1), Loop(3, 2), Tagged(1, 2), Tagged(1, 3), Tagged(1, 4)}, {1, 2, 3, 2, 3, 2, 3, 4}},
      {"covers past the end", {Tagged(1, 1), Loop(2, 9), Tagged(1, 2), Tagged(1, 3)}, {1, 2, 3, 2, 3}},
      {"count 0 keeps the block once", {Loop(0, 1), Tagged(1, 5), Tagged(1, 6)}, {5, 6}},
      {"count 1 keeps the block once", {Loop(1, 2), Tagged(1, 5), Tagged(1, 6)}, {5, 6}},
      {"covers nothing", {Tagged(1, 1), Loop(5, 0), Tagged(1, 2)}, {1, 2}},
      {"negative cover", {Loop(5, -3), Tagged(1, 2)}, {2}},
      {"loop at the end", {Tagged(1, 1), Loop(4, 2)}, {1}},
      {"nested", {Loop(2, 3), Tagged(1, 1), Loop(2, 1), Tagged(1, 2)}, {1, 2, 2, 1, 2, 2}},
      {"two loops in a row", {Loop(2, 1), Tagged(1, 1), Loop(3, 1), Tagged(1, 2)}, {1, 1, 2, 2, 2}},
  };
  for (const Case& c : cases) {
    std::vector<cCmd> list = c.in;
    ExpandLoops(list);
    EXPECT_EQ(Tags(list), c.want) << c.name;
  }
}

TEST(FlowLoops, ItemLoopsExpandToo) {
  std::vector<cCmd> list = {ItemCmd(24, {3, 1}), ItemCmd(20)};
  ExpandLoops(list);
  ASSERT_EQ(list.size(), 3u);
  for (const cCmd& c : list) EXPECT_EQ(c.m_nType, 20);
}

TEST(FlowLoops, GrowthIsCapped) {
  std::vector<cCmd> list = {Loop(100000, 1), Tagged(1, 7)};
  ExpandLoops(list);
  EXPECT_EQ(list.size(), kMaxExpandedCommands);
  // Nested: 30000 × 30000 copies would be 900 million commands; the work still ends.
  std::vector<cCmd> nested = {Loop(30000, 2), Loop(30000, 1), Tagged(1, 7)};
  ExpandLoops(nested);
  EXPECT_LE(nested.size(), kMaxExpandedCommands);
  EXPECT_GE(nested.size(), 30000u);
  // Even when the cap cuts the expansion short, no loop command may remain in the list.
  for (const cCmd& c : nested) EXPECT_EQ(c.m_nType, 1);
}

// Steps of the flow pass until the only flow of the enemy has ended (it is started by
// the flow operation "start" semantics: StartFlow directly).
int StepsToFinish(ScriptFixture& fx, cChara& e, int limit = 1000) {
  // Returns the number of passes until flow 0 stops running, or -1 if the limit is reached first.
  // The flow is looked up again after each pass because a pass can change the flow set.
  cFlowState& f = fx.Flow(e, 0);
  StartFlow(e, f);
  for (int n = 1; n <= limit; ++n) {
    RunFlows(e, false);
    if (!fx.Flow(e, 0).m_bRunning) return n;
  }
  return -1;
}

TEST(FlowTiming, StepsTable) {
  struct Case {
    const char* name;
    int steps;  // L
    std::vector<cCmd> cmds;
    int want;
  };
  // A tenth of a second is 6 × L steps, and a command of time 0 or less still takes one step.
  // Blocking commands add up, 6 + 12 = 18, while a last no-wait command starts one step after a
  // blocking one of time 0: 1 + 12 = 13 at level 2. The want value -2 marks the row with its own
  // check below.
  const std::vector<Case> cases = {
      {"use time 1 at level 2", 2, {Cmd(1).Time(1)}, 12},
      {"use time 1 at level 1", 1, {Cmd(1).Time(1)}, 6},
      {"three blocking commands of time 0", 1, {Cmd(1), Cmd(1), Cmd(1)}, 3},
      {"blocking times add up", 1, {Cmd(1).Time(1), Cmd(1).Time(2)}, 18},
      {"all no-wait: the longest decides", 1, {Cmd(1).Time(2).NoWait(), Cmd(1).Time(1).NoWait(), Cmd(1).NoWait()}, -2},
      {"no-wait then blocking run side by side", 1, {Cmd(1).Time(2).NoWait(), Cmd(1).Time(1)}, 6},
      {"blocking then a last no-wait command", 2, {Cmd(1), Cmd(1).Time(1).NoWait()}, 13},
      {"negative time lasts one step", 1, {Cmd(1).Time(-5)}, 1},
  };
  for (const Case& c : cases) {
    ScriptFixture fx;
    cFlow flow = MakeFlow(26, {});
    flow.m_vCmd = c.cmds;
    fx.AddEnemy(10, 12, {flow});
    fx.Start(c.steps);
    cChara& e = fx.Enemy();
    const int n = StepsToFinish(fx, e);
    if (c.want == -2) {
      // The flow ends in the step in which its last command is done: the last one is
      // instant, so the flow ends in its first step while the others are still running.
      EXPECT_EQ(n, 1) << c.name;
    } else {
      EXPECT_EQ(n, c.want) << c.name;
    }
  }
}

TEST(FlowTiming, NoWaitCommandsAllStartInTheFirstStep) {
  ScriptFixture fx;
  fx.AddEnemy(10, 12, {MakeFlow(26, {Cmd(1).Time(1).NoWait(), Cmd(1).Time(2).NoWait(), Cmd(1).Time(3)})});
  fx.Start(1);
  cChara& e = fx.Enemy();
  StartFlow(e, fx.Flow(e, 0));
  RunFlows(e, false);
  const cFlowState& f = fx.Flow(e, 0);
  // The frontier is the index of the furthest command started; it passes the two no-wait commands
  // and halts at the blocking one. The starting step already counts, so 6, 12 and 18 steps have
  // become 5, 11 and 17.
  EXPECT_EQ(f.m_nFrontier, 2);
  EXPECT_EQ(f.m_vCmd[0].m_nRemaining, 5);
  EXPECT_EQ(f.m_vCmd[1].m_nRemaining, 11);
  EXPECT_EQ(f.m_vCmd[2].m_nRemaining, 17);
  for (int i = 0; i < 5; ++i) RunFlows(e, false);
  EXPECT_TRUE(fx.Flow(e, 0).m_vCmd[0].m_bDone);
  EXPECT_FALSE(fx.Flow(e, 0).m_vCmd[1].m_bDone);
  // 1 + 5 + 12 passes make the 18 steps of the longest command, which is also the last.
  for (int i = 0; i < 12; ++i) RunFlows(e, false);
  EXPECT_FALSE(fx.Flow(e, 0).m_bRunning);
}

// A no-wait command normally lets the frontier move on, but after the last entry there is nothing
// to move to. The index must stay at 1 while that command uses up its 6 steps, or the pass would
// read beyond the list.
TEST(FlowTiming, LastNoWaitCommandNeverStepsPastTheList) {
  ScriptFixture fx;
  fx.AddEnemy(10, 12, {MakeFlow(26, {Cmd(1).NoWait(), Cmd(1).Time(1).NoWait()})});
  fx.Start(1);
  cChara& e = fx.Enemy();
  StartFlow(e, fx.Flow(e, 0));
  for (int i = 0; i < 3; ++i) {
    RunFlows(e, false);
    EXPECT_LE(fx.Flow(e, 0).m_nFrontier, 1);
  }
  EXPECT_TRUE(fx.Flow(e, 0).m_bRunning);
  for (int i = 0; i < 3; ++i) RunFlows(e, false);
  EXPECT_FALSE(fx.Flow(e, 0).m_bRunning);
}

// Firing the trigger only marks the flow as running; the next pass finds no command and ends it.
TEST(FlowTiming, EmptyFlowEndsAtItsFirstPass) {
  ScriptFixture fx;
  fx.AddEnemy(10, 12, {MakeFlow(0, {})});
  fx.Start(1);
  cChara& e = fx.Enemy();
  FireFlowTrigger(e, FlowTrigger::Always, nullptr, 0);
  EXPECT_TRUE(fx.Flow(e, 0).m_bRunning);
  RunFlows(e, false);
  EXPECT_FALSE(fx.Flow(e, 0).m_bRunning);
}

// A flow operation command: op, which flows, flow ID, subject.
CmdBuilder FlowOp(int op, int which, int id = 0, int subject = 0) { return Cmd(16, {op, which, id, subject}); }

// All three commands would start in the same pass, as the first two are no-wait. Operation 1 on
// the flow itself must stop that walk at once: the third would otherwise show 5 steps remaining
// instead of 0.
TEST(FlowOperations, EndThisFlowSkipsTheRestOfTheStep) {
  ScriptFixture fx;
  // Common variable 1 counts the steps in which the flow's third command started.
  fx.AddEnemy(10, 12, {MakeFlow(26, {Cmd(1).NoWait(), FlowOp(1, 0).NoWait(), Cmd(1).Time(1)})});
  fx.Start(1);
  cChara& e = fx.Enemy();
  StartFlow(e, fx.Flow(e, 0));
  RunFlows(e, false);
  const cFlowState& f = fx.Flow(e, 0);
  EXPECT_FALSE(f.m_bRunning);
  EXPECT_EQ(f.m_vCmd[2].m_nRemaining, 0) << "the command after the end was not started";
}

TEST(FlowOperations, DeleteThisFlowAtTheEndOfThePass) {
  ScriptFixture fx;
  cFlow a = MakeFlow(26, {Cmd(1).Time(1)}, 1);
  cFlow b = MakeFlow(26, {FlowOp(4, 0)}, 2);
  cFlow c = MakeFlow(26, {Cmd(1).Time(1)}, 3);
  fx.AddEnemy(10, 12, {a, b, c});
  fx.Start(1);
  cChara& e = fx.Enemy();
  for (int i = 0; i < 3; ++i) StartFlow(e, fx.Flow(e, static_cast<size_t>(i)));
  // The flow set must not shrink while the pass is walking it, so the third flow still gets its
  // step before the second is removed.
  RunFlows(e, false);
  cFlowSet& set = fx.Flows(e);
  ASSERT_EQ(set.m_vState.size(), 2u);
  EXPECT_EQ(set.m_vState[0].Def().m_nFlowId, 1);
  EXPECT_EQ(set.m_vState[1].Def().m_nFlowId, 3);
  // Removing an entry shifts the later ones. Index, definition pointer and each command pointer
  // must then refer to the new positions, or the surviving flow would run from stale addresses.
  EXPECT_EQ(set.m_vState[1].m_nIndex, 1);
  EXPECT_EQ(set.m_vState[1].m_pDef, &set.m_vDef[1]);
  EXPECT_EQ(set.m_vState[1].m_vCmd[0].m_pCmd, &set.m_vDef[1].m_vCmd[0]);
  EXPECT_TRUE(set.m_vState[1].m_bRunning);
}

TEST(FlowOperations, PauseResumeStopAndById) {
  ScriptFixture fx;
  cFlow worker = MakeFlow(26, {Cmd(1).Time(1)}, 5);
  cFlow pause = MakeFlow(26, {FlowOp(2, 2, 5)});
  cFlow resume = MakeFlow(26, {FlowOp(3, 2, 5)});
  cFlow stop = MakeFlow(26, {FlowOp(5, 2, 5)});
  fx.AddEnemy(10, 12, {worker, pause, resume, stop});
  fx.Start(1);
  cChara& e = fx.Enemy();
  StartFlow(e, fx.Flow(e, 0));
  RunFlows(e, false);
  EXPECT_EQ(fx.Flow(e, 0).m_vCmd[0].m_nRemaining, 5);
  // Flows run in list order, so the worker at index 0 steps from 5 to 4 before the pausing flow
  // acts. From then on the count is frozen at 4.
  StartFlow(e, fx.Flow(e, 1));
  RunFlows(e, false);  // the worker steps once more, then the pause takes effect
  EXPECT_TRUE(fx.Flow(e, 0).m_bPaused);
  const int held = fx.Flow(e, 0).m_vCmd[0].m_nRemaining;
  for (int i = 0; i < 5; ++i) RunFlows(e, false);
  EXPECT_EQ(fx.Flow(e, 0).m_vCmd[0].m_nRemaining, held) << "a paused flow is not stepped";
  // A paused idle flow cannot be started by its trigger.
  StartFlow(e, fx.Flow(e, 2));
  RunFlows(e, false);
  EXPECT_FALSE(fx.Flow(e, 0).m_bPaused);
  // Stopping freezes the count like a pause does, and firing the flow's trigger afterwards does
  // not bring it back.
  StartFlow(e, fx.Flow(e, 3));
  RunFlows(e, false);
  EXPECT_TRUE(fx.Flow(e, 0).m_bStopped);
  const int frozen = fx.Flow(e, 0).m_vCmd[0].m_nRemaining;
  for (int i = 0; i < 10; ++i) RunFlows(e, false);
  EXPECT_EQ(fx.Flow(e, 0).m_vCmd[0].m_nRemaining, frozen);
  FireFlowTrigger(e, FlowTrigger{26}, nullptr, 0);
  EXPECT_TRUE(fx.Flow(e, 0).m_bStopped);
}

// One run takes two steps, one for the wait and one for the operation. The restart resets the
// command states, so the second command is never seen as done after a pass, and the flow never
// stops running.
TEST(FlowOperations, RestartingItsOwnFlowRunsItFromTheTop) {
  ScriptFixture fx;
  // [wait 0, start this flow]: each run executes both commands again.
  fx.AddEnemy(10, 12, {MakeFlow(26, {Cmd(1), FlowOp(0, 0)})});
  fx.Start(1);
  cChara& e = fx.Enemy();
  StartFlow(e, fx.Flow(e, 0));
  for (int i = 0; i < 9; ++i) {
    RunFlows(e, false);
    fx.NewFrame();
    EXPECT_TRUE(fx.Flow(e, 0).m_bRunning) << "step " << i;
    EXPECT_FALSE(fx.Flow(e, 0).m_vCmd[1].m_bDone) << "step " << i;
  }
}

TEST(FlowOperations, ConditionListGuardsTheOperation) {
  ScriptFixture fx;
  cCmd op = FlowOp(1, 1);
  op.m_spCondList->m_bUse = 1;
  op.m_spCondList->m_vCond = {CommonVarCond(3, 0, 1)};
  // The two copies block, so each uses one step. The first finds common variable 3 at 0 and does
  // nothing but still finishes; the second runs after the variable became 1 and ends the other
  // flow.
  fx.AddEnemy(10, 12, {MakeFlow(26, {Cmd(1).Time(5)}), MakeFlow(26, {op, op})});
  fx.Start(1);
  cChara& e = fx.Enemy();
  StartFlow(e, fx.Flow(e, 0));
  StartFlow(e, fx.Flow(e, 1));
  RunFlows(e, false);
  EXPECT_TRUE(fx.Flow(e, 0).m_bRunning) << "condition false: nothing happens";
  fx.env.CommonVar()[3] = 1;
  RunFlows(e, false);
  EXPECT_FALSE(fx.Flow(e, 0).m_bRunning);
}

// The commands run inside the trigger call, with no pass needed, and the flow is not left running.
// A command is executed only if it is no-wait and its type is 16 or higher, so only the third of
// the four qualifies.
TEST(FlowStart, StageStartFlowRunsOnlyInstantCommands) {
  ScriptFixture fx;
  fx.AddEnemy(10, 12, {MakeFlow(25, {Cmd(2).NoWait(), Cmd(22).Time(3), Cmd(35).NoWait(), Cmd(1).NoWait()})});
  fx.Start(1);
  cChara& e = fx.Enemy();
  FireFlowTrigger(e, FlowTrigger::BeforeStart, nullptr, 0);
  const cFlowState& f = fx.Flow(e, 0);
  EXPECT_FALSE(f.m_bRunning);
  EXPECT_FALSE(f.m_vCmd[0].m_bDone) << "movement skipped";
  EXPECT_FALSE(f.m_vCmd[1].m_bDone) << "without no-wait skipped";
  EXPECT_TRUE(f.m_vCmd[2].m_bDone);
  EXPECT_FALSE(f.m_vCmd[3].m_bDone) << "types below 16 skipped";
}

TEST(FlowStart, DyingPassRunsOnlyDeathFlows) {
  ScriptFixture fx;
  fx.AddEnemy(10, 12, {MakeFlow(26, {Cmd(1).Time(1)}), MakeFlow(5, {Cmd(1).Time(1)})});
  fx.Start(1);
  cChara& e = fx.Enemy();
  StartFlow(e, fx.Flow(e, 0));
  e.m_nHp = 0;
  FireFlowTrigger(e, FlowTrigger::Death, nullptr, 0);
  // Passing true selects the dying pass. The first flow was started and is still skipped, since
  // its trigger is not the death trigger.
  EXPECT_TRUE(RunFlows(e, true));
  EXPECT_EQ(fx.Flow(e, 0).m_vCmd[0].m_nRemaining, 0) << "not stepped";
  EXPECT_EQ(fx.Flow(e, 1).m_vCmd[0].m_nRemaining, 5);
}

// In a normal pass the HP check comes after a flow has been stepped. The first flow thus still
// gets its step, 6 to 5, and the second none.
TEST(FlowStart, HpAtZeroStopsThePass) {
  ScriptFixture fx;
  fx.AddEnemy(10, 12, {MakeFlow(26, {Cmd(1).Time(1)}), MakeFlow(26, {Cmd(1).Time(1)})});
  fx.Start(1);
  cChara& e = fx.Enemy();
  StartFlow(e, fx.Flow(e, 0));
  StartFlow(e, fx.Flow(e, 1));
  e.m_nHp = 0;
  EXPECT_TRUE(RunFlows(e, false));
  EXPECT_EQ(fx.Flow(e, 0).m_vCmd[0].m_nRemaining, 5);
  EXPECT_EQ(fx.Flow(e, 1).m_vCmd[0].m_nRemaining, 0) << "the second flow is not run";
}

// A test-play-only flow is left out of the set unless entry 9 is switched on, as the second
// fixture shows.
TEST(FlowBuild, TestPlayFlowsAndInsertion) {
  ScriptFixture fx;
  cFlow testOnly = MakeFlow(0, {Cmd(1)}, 9);
  testOnly.m_bTestPlayOnly = 1;
  fx.AddEnemy(10, 12, {MakeFlow(0, {Cmd(1)}, 1), testOnly, MakeFlow(0, {Cmd(1)}, 2)});
  fx.Start(1);
  cChara& e = fx.Enemy();
  ASSERT_EQ(fx.Flows(e).m_vState.size(), 2u);
  cFlow keyed = MakeFlow(0, {Cmd(1)}, 7);
  // Inserting in the middle can move definitions and states, so all pointers and indexes are
  // checked again afterwards. The new flow starts with its key memory set, which keeps a key
  // already held from starting an edge-mode flow at once.
  BuildFlows(e, {keyed}, BuildMode::Insert, 1);
  cFlowSet& set = fx.Flows(e);
  ASSERT_EQ(set.m_vState.size(), 3u);
  EXPECT_EQ(set.m_vDef[1].m_nFlowId, 7);
  EXPECT_TRUE(set.m_vState[1].m_bKeyWasTrue) << "edge-mode flows added at run time";
  EXPECT_FALSE(set.m_vState[0].m_bKeyWasTrue);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(set.m_vState[i].m_pDef, &set.m_vDef[i]);
    EXPECT_EQ(set.m_vState[i].m_nIndex, static_cast<int>(i));
  }
  std::vector<int> serials;
  for (const cFlowState& f : set.m_vState) serials.push_back(f.m_nSerial);
  // Serials follow the order of creation, not the position: the two original flows have 0 and 1,
  // and the one inserted between them gets 2. The flow that was left out used none.
  EXPECT_EQ(serials, (std::vector<int>{0, 2, 1}));

  ScriptFixture fx2;
  fx2.Switch(9, true);
  fx2.AddEnemy(10, 12, {testOnly});
  fx2.Start(1);
  EXPECT_EQ(fx2.Flows(fx2.Enemy()).m_vState.size(), 1u);
}

// A command's animation, scheduled so that its part before the loop point ends when the
// command starts, is played by the character's animation player (newest first, tagged
// with the flow) and shows its frames; a flow too short for it starts it with the flow,
// its beginning skipped.
TEST(CommandAnimation, ScheduledAnimationsPlayOnTheCharacter) {
  // Declared before the fixture, whose environment keeps a pointer to it, so it is destroyed after
  // the fixture.
  cDatabase db;
  db.m_lstAnime.resize(2);  // entry 0 is "none"
  // Cell 10 lasts 2 tenths, then cell 20 lasts 1 tenth and carries the loop mark. The part before
  // the loop point is therefore 12 steps at level 1.
  for (auto [cell, tenths, mark] : {std::tuple{10, 2, 0}, std::tuple{20, 1, 1}}) {
    cDbAnimeFrame f;
    f.m_nCell = cell;
    f.m_nDuration = tenths;
    f.m_nMark = mark;
    db.m_lstAnime[1].m_lstFrame.push_back(f);
  }
  BuildDatabaseTables(db);

  ScriptFixture fx;
  fx.env.pDb = &db;
  cCmd animated = Cmd(1).Time(3);
  animated.m_nAnime = 1;
  // 1 tenth (6 steps) before it: 12 frames before the loop point do not fit, so the
  // animation starts with the flow, 6 frames skipped.
  fx.AddEnemy(10, 12, {MakeFlow(0, {Cmd(1).Time(1), animated})});
  fx.Start(1);
  cChara& e = fx.Enemy();
  fx.Step(e);
  ASSERT_EQ(e.m_Anim.commands.size(), 1u);
  // The animation is tied to the flow by serial because a flow's index can change when others are
  // inserted or deleted.
  EXPECT_EQ(e.m_Anim.commands[0].serial, fx.Flow(e, 0).m_nSerial);
  // Of the 12 steps before the loop point, 6 were skipped and 6 remain. Cell 10 is therefore still
  // shown after five advances, and the sixth reaches cell 20 just when the animated command is
  // due.
  EXPECT_EQ(e.m_Anim.commands[0].remaining, 6);
  EXPECT_EQ(ShownCell(e.m_Anim), 10);
  for (int i = 0; i < 5; ++i) AdvanceAnim(e.m_Anim);
  EXPECT_EQ(ShownCell(e.m_Anim), 10);
  AdvanceAnim(e.m_Anim);
  EXPECT_EQ(ShownCell(e.m_Anim), 20);
}

}  // namespace
}  // namespace zentrel
