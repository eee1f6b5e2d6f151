// The play frame is a function of the attempt's state and the frame's input record: the
// same stage, seed and list of inputs always end in the same state, and the state depends
// on both. This is what replays and scripted runs stand on.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <vector>

#include "input/pad.h"
#include "play/state_dump.h"
#include "play_fixture.h"

namespace zentrel::playtest {
namespace {

// HP (3) at most a random number in 0…6: about half the time, drawing once per test.
cCond CoinFlip() {
  cCond c;
  c.m_nKind = 4;    // a status of the object
  c.m_nStatus = 1;  // HP
  c.m_nCompare = 3; // <=
  c.m_nOpKind = 1;  // against a random number
  c.m_nRandLow = 0;
  c.m_nRandHigh = 6;
  return c;
}

// A hero that walks right while right is held and jumps on button 1, and a walker that
// steps left or right at random every step.
StageBuilder InputAndChanceStage() {
  StageBuilder b(60, 15);
  b.Floor().Hero(2, 13);
  cEdMove right;
  right.m_nDir = 3;
  right.m_nSpeed = 30;
  cFlow walk = MakeFlow(0, {Cmd(2).Move(right)});
  walk.m_bKeyHold = 1;
  walk.m_vKeyCond.push_back(HeldKey(2));
  cFlow jump = MakeFlow(0, {Cmd(10, {0, 0, 3, 0, 0}).Move(cEdMove{})});
  jump.m_vKeyCond.push_back(HeldKey(11));
  b.Flow(walk).Flow(jump);
  cEdMove left = right;
  left.m_nDir = 1;
  cFlow goLeft = MakeFlow(0, {Cmd(2).Move(left)});
  goLeft.m_vCond = {CoinFlip()};
  cFlow goRight = MakeFlow(0, {Cmd(2).Move(right)});
  goRight.m_vCond = {CoinFlip()};
  b.Chara(14, 13).EditChara([](cCharaDef& d) { d.m_nMaxHp = 3; }).Flow(goLeft).Flow(goRight);
  return b;
}

// Plays `frames` frames from seed `seed`; input(f) gives frame f's directions and buttons.
// The input record is finished each frame as the stage play scene finishes it.
std::string Play(uint32_t seed, int frames, const std::function<void(int, cPad&)>& input) {
  StageBuilder b = InputAndChanceStage();
  PlayRig rig;
  rig.play.SetSeedSource([seed] { return seed; });
  rig.Start(b, 2);
  cPad pad;
  for (int f = 0; f < frames; ++f) {
    pad.m_wDir = 0;
    pad.m_wButton = 0;
    input(f, pad);
    PadFinish(pad);
    rig.play.PlayFrame(pad);
  }
  return StateDumpJson(rig.play, DumpHeader{});
}

void WalkAndJump(int f, cPad& pad) {
  if (f >= 10 && f < 90) pad.m_wDir = kDirRight;
  if (f == 40 || f == 41) pad.m_wButton = 1;
}

TEST(InputFrame, SameSeedAndInputsGiveTheSameState) {
  const std::string a = Play(1234, 150, WalkAndJump);
  const std::string b = Play(1234, 150, WalkAndJump);
  EXPECT_EQ(a, b);
  // Chance and input both took part.
  const nlohmann::json j = nlohmann::json::parse(a);
  EXPECT_NE(j["randomState"], j["seed"]) << "the walker drew random numbers";
  EXPECT_GT(j["hero"]["x"].get<double>(), cObjectWorld::CellX(2) + 100) << "the hero walked";
}

TEST(InputFrame, TheStateDependsOnTheSeedAndOnTheInput) {
  const std::string base = Play(1234, 150, WalkAndJump);
  const nlohmann::json other = nlohmann::json::parse(Play(99, 150, WalkAndJump));
  EXPECT_NE(other["characters"][0]["x"], nlohmann::json::parse(base)["characters"][0]["x"])
      << "another seed walks the walker elsewhere";
  const std::string noJump = Play(1234, 150, [](int f, cPad& pad) {
    if (f >= 10 && f < 90) pad.m_wDir = kDirRight;
  });
  EXPECT_NE(noJump, base);
}

}  // namespace
}  // namespace zentrel::playtest
