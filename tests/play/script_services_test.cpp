// What the status commands, code and summons reach through the running stage: the score,
// the time, summoned items and characters with their lifetimes, removal by vanishing.
#include <gtest/gtest.h>

#include "play_fixture.h"
#include "script/script_env.h"
#include "script/summon_commands.h"

namespace zentrel::playtest {
namespace {

// A stage with the hero at column 2 and a flying character at (10, 5) running `cmds` once
// before anything else (its flow's trigger 0 holds while it is in play).
struct ServiceRig {
  explicit ServiceRig(std::initializer_list<cCmd> cmds) {
    b.Floor().Hero(2, 13).Chara(10, 5).EditChara([](cCharaDef& d) {
      d.m_nFlying = 1;
      d.m_nScore = 300;
    });
    cFlow f = MakeFlow(0, cmds);
    cCond once;  // common variable 0 is 0: the flow runs once
    once.m_nKind = 1;
    f.m_vCond.push_back(once);
    f.m_vCmd.push_back(Cmd(37).Text("C0 = 1"));
    b.Flow(f);
    rig.Start(b, 1);
  }
  StageBuilder b{30, 15};
  PlayRig rig;
};

cCmd CodeCmd(const char* text) { return Cmd(37).Text(text); }

cCmd SummonCmd(int type, int entry, int dx, int lifetime) {
  SummonSettings s;
  s.formation = 4;
  s.palette = 1;
  s.entry = entry;
  s.offsetX = dx;
  s.lifetimeOn = lifetime > 0;
  s.lifetime = lifetime;
  cCmd c = Cmd(type);
  WriteSummonSettings(*c.m_spShot, s);
  return c;
}

TEST(ScriptServices, CodeChangesTheScoreAndTheTimeOfTheAttempt) {
  ServiceRig r({CodeCmd("(sys.score = sys.score + 1234) + (sys.time = 7)")});
  r.rig.Frames(1);
  EXPECT_EQ(r.rig.play.World().m_nStageScore, 1234);
  EXPECT_EQ(r.rig.play.m_Counters.timeLeft, 7);
}

TEST(ScriptServices, SummonedItemsAndCharactersJoinThePlayAndLeaveWithTheirLifetime) {
  ServiceRig r({SummonCmd(15, 1, 64, 1), SummonCmd(14, 1, -64, 2)});
  const size_t charas = r.rig.play.World().Charas().size();
  r.rig.Frames(2);  // one command a step
  ASSERT_EQ(r.rig.play.Items().size(), 1u);
  EXPECT_EQ(r.rig.play.Items()[0].placed, -1);
  EXPECT_EQ(r.rig.play.Items()[0].x, cObjectWorld::CellX(12));
  ASSERT_EQ(r.rig.play.World().Charas().size(), charas + 1);
  const cChara& child = *r.rig.play.World().Charas().back();
  EXPECT_EQ(child.m_nParent, r.rig.Chara(1).m_nIdentity);
  EXPECT_EQ(child.m_dX, cObjectWorld::CellX(8));
  // 0.1 s and 0.2 s at one step per frame: 6 and 12 steps after the steps they came in.
  r.rig.Frames(6);
  EXPECT_TRUE(r.rig.play.Items().empty());
  EXPECT_EQ(r.rig.play.World().Charas().size(), charas + 1);
  r.rig.Frames(7);
  EXPECT_EQ(r.rig.play.World().Charas().size(), charas);
}

TEST(ScriptServices, ACharacterThatVanishesLeavesWithoutDying) {
  ServiceRig r({Cmd(23, {0, 0, 0, 0, 0})});
  const size_t charas = r.rig.play.World().Charas().size();
  r.rig.Frames(2);
  EXPECT_EQ(r.rig.play.World().Charas().size(), charas - 1);
  EXPECT_EQ(r.rig.play.World().m_nStageScore, 0);  // no score: it was not defeated
}

TEST(ScriptServices, BlockSummonsChangeTheRunningMapOnly) {
  ServiceRig r({SummonCmd(13, 1, 64, 0)});
  r.rig.Frames(1);
  const cBlockMap& map = r.rig.play.Map();
  EXPECT_EQ(map.Cell(map.CellIndex(12, 5)).m_nGraphic, 1);
  EXPECT_EQ(r.rig.play.Stage().m_vBlock.size(), r.b.Stage().m_vBlock.size());
}

}  // namespace
}  // namespace zentrel::playtest
