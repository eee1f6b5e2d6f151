// The state dump shows what a check from outside needs: the running stage settings, each
// character's variables, damage timer, immunity list, airborne counter, braking amount,
// target slots and running flows.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "play/state_dump.h"
#include "play_fixture.h"

namespace zentrel::playtest {
namespace {

// At L = 3: an enemy on the hero's cell (body power 1) hits it in the first step; the
// enemy's "always" flow waits one second.
TEST(StateDump, ShowsTimersImmunityFlowsVariablesAndSettings) {
  StageBuilder b(40, 15);
  b.Floor().Hero(2, 13).Edit([](cStage& s) {
    s.m_nHeroSameAttacker = 30;  // S96: 90 steps at L = 3
    s.m_nHeroInvincible = 10;    // S97: 30 steps
    s.m_dGravity = 0.45;
  });
  b.Chara(2, 13).EditChara([](cCharaDef& d) {
    d.m_nBodyPower = 1;
    d.m_nBrake = 90;  // 90 × 0.01 / 9 = 0.1 per step
  });
  b.Flow(MakeFlow(0, {Cmd(1).Time(10), Cmd(1).Time(5)}, 7));
  PlayRig rig;
  rig.Start(b, 3);
  rig.Chara(1).m_nVar[2] = 7;
  rig.Chara(1).m_nVar[8] = -1;
  rig.Frames(5);  // 15 steps

  const nlohmann::json j = nlohmann::json::parse(StateDumpJson(rig.play, DumpHeader{}));
  EXPECT_EQ(j["format"], 5);
  const nlohmann::json& s = j["settings"];
  EXPECT_EQ(s["S22"], 0.45);
  EXPECT_EQ(s["S23"], 3);
  EXPECT_EQ(s["S25"], 0);
  EXPECT_EQ(s["S88"], 3);
  EXPECT_EQ(s["S89"], 3.0);
  EXPECT_EQ(s["S90"], 9.0);
  EXPECT_EQ(s["S91"], 18.0);
  EXPECT_DOUBLE_EQ(s["S92"].get<double>(), 0.45 / 9.0);
  EXPECT_EQ(s["S93"], 6.0);
  EXPECT_EQ(s["S94"], 24);
  EXPECT_EQ(s["S96"], 30);
  EXPECT_EQ(s["S97"], 10);

  // The hero: hit in step 1, then 14 steps of counting down.
  const nlohmann::json& hero = j["hero"];
  EXPECT_EQ(hero["hp"], 9);
  EXPECT_EQ(hero["damageTimer"], 30 - 14);
  ASSERT_EQ(hero["immunity"].size(), 1u);
  EXPECT_EQ(hero["immunity"][0]["attacker"], 2);
  EXPECT_EQ(hero["immunity"][0]["steps"], 90 - 14);
  // Standing: gravity takes it a fraction of a dot off the floor between landings, well
  // short of the 24 steps that make a fall.
  EXPECT_LT(hero["airborne"].get<int>(), 24);
  EXPECT_EQ(hero["flags"]["falling"], false);
  EXPECT_EQ(hero["flows"], nlohmann::json::array());
  EXPECT_EQ(hero["variables"], nlohmann::json::array({0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(hero["targets"], nlohmann::json::array({1, 0, 0, 0}));  // every character aims at the hero first

  // The enemy: its variables, braking amount and the running flow, 15 steps into its
  // first command of 180.
  ASSERT_EQ(j["characters"].size(), 1u);
  const nlohmann::json& enemy = j["characters"][0];
  EXPECT_EQ(enemy["identity"], 2);
  EXPECT_EQ(enemy["variables"], nlohmann::json::array({0, 0, 7, 0, 0, 0, 0, 0, -1}));
  EXPECT_DOUBLE_EQ(enemy["brake"].get<double>(), 0.1);
  EXPECT_EQ(enemy["immunity"], nlohmann::json::array());
  ASSERT_EQ(enemy["flows"].size(), 1u);
  const nlohmann::json& flow = enemy["flows"][0];
  EXPECT_EQ(flow["index"], 0);
  EXPECT_EQ(flow["flowId"], 7);
  EXPECT_EQ(flow["trigger"], 0);
  EXPECT_EQ(flow["paused"], false);
  EXPECT_EQ(flow["frontier"], 0);
  EXPECT_EQ(flow["command"]["index"], 0);
  EXPECT_EQ(flow["command"]["type"], 1);
  EXPECT_EQ(flow["command"]["total"], 180);
  EXPECT_EQ(flow["command"]["remaining"], 180 - 15);

  // Past the first command the frontier moves on to the second.
  rig.Frames(61);
  const nlohmann::json later = nlohmann::json::parse(StateDumpJson(rig.play, DumpHeader{}));
  const nlohmann::json& next = later["characters"][0]["flows"][0];
  EXPECT_EQ(next["frontier"], 1);
  EXPECT_EQ(next["command"]["index"], 1);
  EXPECT_EQ(next["command"]["total"], 90);
  EXPECT_EQ(next["command"]["remaining"], 90 - (66 * 3 - 180));
}

}  // namespace
}  // namespace zentrel::playtest
