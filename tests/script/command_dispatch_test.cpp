// Commands: acting modes, the command sound, the not-built-yet path, parameters,
// arrangements, item pick-up lists and the load-time database checks.
#include <gtest/gtest.h>

#include <climits>

#include "command_fixture.h"
#include "data/database.h"
#include "platform/fatal.h"
#include "script/operands.h"
#include "support/fresh_state.h"

namespace zentrel {
namespace {

// The command sounds an attempt's environment receives.
struct SoundCapture {
  explicit SoundCapture(ScriptEnv& env) {
    env.commandSound = [this](int slot) { slots.push_back(slot); };
  }
  std::vector<int> slots;
};

TEST(CommandDispatch, EveryTenthOfASecondActsOncePerSixLSteps) {
  // A turn (acts every tenth of a second) with its sound: use time 0 acts once, 0.1 s
  // once, 0.2 s twice 6 × L steps apart; at L = 2 a tenth is 12 steps.
  struct Case {
    int level, time;
    std::vector<int> actSteps;
  } cases[] = {{1, 0, {0}}, {1, 1, {0}}, {1, 2, {0, 6}}, {2, 2, {0, 12}}, {1, 5, {0, 6, 12, 18, 24}}};
  for (const Case& c : cases) {
    CommandRig r(c.level);
    cChara& e = r.Add(10, 5, true);
    e.m_bFixedDir = 1;
    cCmd cmd = Cmd(9, {0}).Time(c.time);
    cmd.m_nSound = 3;
    cCmdState st = r.State(e, cmd);
    SoundCapture sounds(r.env);
    std::vector<int> acted;
    const int steps = std::max(1, st.m_nTotal);
    for (int i = 0; i < steps; ++i) {
      const size_t before = sounds.slots.size();
      ExecuteCommand(e, nullptr, st);
      if (sounds.slots.size() != before) acted.push_back(i);
    }
    EXPECT_EQ(acted, c.actSteps) << "level " << c.level << " time " << c.time;
    for (int s : sounds.slots) EXPECT_EQ(s, 3 + 16);
  }
}

TEST(CommandDispatch, TheTypeACommandRunsAsIsCheckedFromItsStoredNumbers) {
  struct Case {
    int set, type;
    CommandType expect;
  } cases[] = {
      {0, 0, CommandType::None},
      {0, 16, CommandType::FlowOperation},
      {0, 39, CommandType::Loop},
      {0, 40, CommandType::Unknown},  // past the tables
      {0, -1, CommandType::Unknown},
      {0, 127, CommandType::Unknown},
      {1, 0, CommandType::Unknown},   // item "none"
      {1, 1, CommandType::Unknown},   // item "flow change" has no character type
      {1, 2, CommandType::StageClear},
      {1, 23, CommandType::Arrangement},
      {1, 24, CommandType::Loop},
      {1, 25, CommandType::Unknown},
      {1, -5, CommandType::Unknown},
      {2, 5, CommandType::Unknown},   // no such set
      {-1, 5, CommandType::Unknown},
  };
  for (const Case& c : cases) {
    cCmd cmd;
    cmd.m_nSet = static_cast<int8_t>(c.set);
    cmd.m_nType = static_cast<int8_t>(c.type);
    EXPECT_EQ(CharaTypeOf(cmd), c.expect) << "set " << c.set << " type " << c.type;
  }
}

TEST(CommandDispatch, CommandSoundOnScreenRule) {
  CommandRig r(1);
  cChara& e = r.Add(10, 5, true);
  SoundCapture sounds(r.env);
  cCmd cmd = Cmd(1);
  cmd.m_nSound = 7;
  cmd.m_bSoundOnScreen = 1;
  e.m_bOnScreen = 0;
  PlayCommandSound(e, cmd);
  EXPECT_TRUE(sounds.slots.empty());
  PlayCommandSound(e, cmd, false);  // the turn plays without the on-screen test
  e.m_bOnScreen = 1;
  PlayCommandSound(e, cmd);
  cmd.m_nSound = 0;
  PlayCommandSound(e, cmd);
  EXPECT_EQ(sounds.slots, (std::vector<int>{23, 23}));
}

TEST(CommandDispatch, CommandsOfLaterKindsDoNothingAndTakeTheirTime) {
  CommandRig r(1);
  cChara& e = r.Add(10, 5, true);
  const double x = e.m_dX, y = e.m_dY;
  const int hp = e.m_nHp;
  for (int type : {11, 12, 13, 14, 15, 18, 19, 20, 21, 22, 23, 24, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37}) {
    cCmd cmd = Cmd(type).Time(1);
    cmd.m_vParam.resize(static_cast<size_t>(std::max(0, CommandParamCount(0, type))), 1);
    cCmdState st = r.State(e, cmd);
    for (int i = 0; i < 6; ++i) {
      const CmdResult res = ExecuteCommand(e, nullptr, st);
      EXPECT_FALSE(res.bFinished) << "type " << type;
      EXPECT_EQ(res.nStatus, kCmdGoOn) << "type " << type;
    }
  }
  EXPECT_EQ(e.m_dX, x);
  EXPECT_EQ(e.m_dY, y);
  EXPECT_EQ(e.m_nHp, hp);
  EXPECT_EQ(g_bFatalError, 0);
}

TEST(CommandDispatch, ParamOutsideTheListReportsAndYieldsElementZero) {
  cCmd cmd = Cmd(22);
  cmd.m_vParam = {5, 6, 7};
  EXPECT_EQ(Param(cmd, 2), 7);
  EXPECT_EQ(Param(cmd, 3), 5);
  EXPECT_TRUE(TakeFatalError());
  cmd.m_vParam.clear();
  EXPECT_EQ(Param(cmd, 0), 0);  // an empty list reads 0 instead of throwing
  EXPECT_TRUE(TakeFatalError());
}

// An arrangement's parameters: target type, parameter number, operator, source, variable.
std::vector<int32_t> Arr(int T, int J, int op, int source, int var) { return {T, J, op, source, var}; }

TEST(CommandDispatch, ArrangementsApplyInOrderWithTheirRanges) {
  CommandRig r(1);
  cChara& e = r.Add(10, 5, true);
  r.env.CommonVar()[5] = 10;
  r.env.CommonVar()[6] = 3;
  r.env.vStageVar[2] = 2000000;
  e.m_nVar[0] = -5;
  cCmd op = Cmd(22);
  op.m_vParam.assign(22, 0);
  // "=" then "+": p7 ("定数") = 10 + 3.
  ApplyArrangements(op, e, {Arr(22, 1, 0, 0, 5), Arr(22, 1, 1, 0, 6)});
  EXPECT_EQ(op.m_vParam[7], 13);
  // Clamped to the parameter's range; a character variable as the source.
  ApplyArrangements(op, e, {Arr(22, 1, 0, 1, 2)});
  EXPECT_EQ(op.m_vParam[7], 999999);
  ApplyArrangements(op, e, {Arr(22, 4, 0, 2, 0)});  // "変数（右辺）" 1…999
  EXPECT_EQ(op.m_vParam[11], 1);
  // Variable 0 of the common or stage variables, a number outside the list, another
  // command type, an unknown parameter number: nothing.
  ApplyArrangements(op, e, {Arr(22, 1, 0, 0, 0), Arr(22, 1, 0, 0, 5000), Arr(22, 1, 0, 2, 9), Arr(21, 0, 0, 0, 5),
                            Arr(22, 9, 0, 0, 5), Arr(22, 1, 0, 3, 5)});
  EXPECT_EQ(op.m_vParam[7], 999999);
  // Movement fields: the straight movement's angle.
  cEdMove m;
  m.m_nAngle = 30;
  cCmd straight = Cmd(2).Move(m);
  ApplyArrangements(straight, e, {Arr(2, 4, 1, 0, 5)});
  EXPECT_EQ(straight.m_spMove->m_nAngle, 40);
  // A database entry that does not exist is ignored: sounds 0…3 exist.
  cDatabase db;
  db.m_lstSound.resize(4);
  r.env.pDb = &db;
  cCmd sound = Cmd(35, {1});
  ApplyArrangements(sound, e, {Arr(35, 0, 0, 0, 6)});  // 3: valid
  EXPECT_EQ(sound.m_vParam[0], 3);
  ApplyArrangements(sound, e, {Arr(35, 0, 0, 0, 5)});  // 10: no such sound
  EXPECT_EQ(sound.m_vParam[0], 3);
  // An item command counts as type + 15.
  cCmd itemSound = ItemCmd(20, {0});
  ApplyArrangements(itemSound, e, {Arr(35, 0, 1, 0, 6)});
  EXPECT_EQ(itemSound.m_vParam[0], 3);
}

TEST(CommandDispatch, ArrangementCommandQueuesForTheNextCommand) {
  CommandRig r(1);
  cChara& e = r.Add(10, 5, true);
  cFlowState flow;
  cCmd arr = Cmd(38, {22, 1, 0, 0, 5});
  cCmdState st = r.State(e, arr);
  ExecuteCommand(e, &flow, st);
  ASSERT_EQ(flow.m_vArrange.size(), 1u);
  EXPECT_EQ(flow.m_vArrange[0], arr.m_vParam);
  // Without a flow (item lists) it goes to the object's own list.
  ExecuteCommand(e, nullptr, st);
  EXPECT_EQ(FlowsOf(e).m_vArrange.size(), 1u);
}

TEST(CommandDispatch, ItemCommandListsRunInOrderAndStopWhenTheHeroDies) {
  CommandRig r(1);
  r.Start();
  cHero& h = r.Hero();
  cDatabase db;
  db.m_lstSound.resize(10);
  r.env.pDb = &db;
  r.env.CommonVar()[1] = 8;
  std::vector<cCmd> list = {
      ItemCmd(23, {35, 0, 0, 0, 1}),  // arrangement of the next "効果音の再生"
      ItemCmd(20, {2}),
      ItemCmd(20, {2}),               // the arrangement was used up
      ItemCmd(1, {0, 0}),             // flow change: deferred to the hero's next pass
  };
  EXPECT_EQ(ExecuteItemCommands(h, list), 0);
  EXPECT_EQ(list[1].m_vParam[0], 8);
  EXPECT_EQ(list[2].m_vParam[0], 2);
  EXPECT_EQ(FlowsOf(h).m_vPendingFlowChange.size(), 1u);
  EXPECT_TRUE(FlowsOf(h).m_vArrange.empty());

  // After a command that leaves the hero without HP the list stops with 2.
  h.m_nHp = 0;
  std::vector<cCmd> two = {ItemCmd(20, {1}), ItemCmd(23, {35, 0, 0, 0, 1})};
  EXPECT_EQ(ExecuteItemCommands(h, two), 2);
  EXPECT_TRUE(FlowsOf(h).m_vArrange.empty());
}

TEST(CommandDispatch, LoadTimeChecksReplaceMissingDatabaseEntries) {
  cDatabase db;
  db.m_lstSound.resize(5);
  db.m_lstAnime.resize(3);
  db.m_lstAnimeSet.resize(2);
  db.m_lstCharaBmp.resize(2);
  db.m_lstEffect.resize(4);
  db.m_lstBgm.resize(2);
  struct Case {
    int set, type;
    std::vector<int32_t> params;
    size_t k;
    int32_t expected;
  } cases[] = {
      {0, 27, {2}, 0, 0},        // animation set 2 of 2: 0
      {0, 27, {1}, 0, 1},        // valid: kept
      {0, 28, {3, 0}, 0, 1},     // animation 3 of 3: 1
      {0, 29, {-1, 0, 0, 0, 0, 0, 100, 0, 0}, 0, 1},
      {0, 26, {4, 2, 0}, 1, 1},  // dedicated bitmap 2 of 2: 1
      {0, 26, {3, 2, 0}, 1, 2},  // another source: not a bitmap number
      {0, 35, {5}, 0, 1},
      {0, 36, {1, 1}, 0, 1},
      {1, 20, {9}, 0, 1},        // item "効果音の再生"
      {1, 21, {7, 0}, 0, 1},     // item "BGMの再生"
  };
  for (const Case& c : cases) {
    cCmd cmd = c.set == 0 ? Cmd(c.type, c.params) : ItemCmd(c.type, c.params);
    cmd.m_vParam = c.params;
    CheckCommandReferences(cmd, db);
    ASSERT_GT(cmd.m_vParam.size(), c.k);
    EXPECT_EQ(cmd.m_vParam[c.k], c.expected) << "set " << c.set << " type " << c.type;
    EXPECT_EQ(static_cast<int>(cmd.m_vParam.size()), CommandParamCount(c.set, c.type));
  }
  // The command's own sound and animation; carried flows are checked too.
  cCmd outer = ItemCmd(1, {0, 0});
  outer.m_nSound = 5;
  outer.m_nAnime = 2;
  cCmd inner = Cmd(35, {99});
  inner.m_nSound = -3;
  outer.m_vFlow.push_back(MakeFlow(0, {inner}));
  CheckCommandReferences(outer, db);
  EXPECT_EQ(outer.m_nSound, 0);
  EXPECT_EQ(outer.m_nAnime, 2);
  EXPECT_EQ(outer.m_vFlow[0].m_vCmd[0].m_nSound, 0);
  EXPECT_EQ(outer.m_vFlow[0].m_vCmd[0].m_vParam[0], 1);

  cDbSwordType sword;
  for (int d : {3, 4, -2, 5}) {
    cDbSwordFrame f;
    f.m_nDuration = d;
    sword.m_lstFrame.push_back(f);
  }
  EXPECT_EQ(SwordTime(sword), 12);
  sword.m_lstFrame[0].m_nDuration = INT_MAX;
  EXPECT_EQ(SwordTime(sword), 9999);
}

}  // namespace
}  // namespace zentrel
