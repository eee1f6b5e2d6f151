// The play frame: what advances once per processing step and what once per frame, the two
// clocks, and the end of the time limit.
#include <gtest/gtest.h>

#include "play/draw_stage.h"
#include "play_fixture.h"

namespace zentrel::playtest {
namespace {

TEST(FrameOrder, TwoStepsPerFrameAdvanceStepCountersTwiceAndClocksOnce) {
  StageBuilder b(60, 15);
  b.Floor().Hero(2, 13).Chara(8, 13).Edit([](cStage& s) {
    s.m_bTimeLimit = 1;
    s.m_nTimeLimit = 100;
    s.m_bAutoScrollX = 1;
    s.m_nAutoScrollX = 15;  // 1.5 dots per frame
  });
  PlayRig rig;
  rig.Start(b, 2);
  cStagePlay& p = rig.play;
  ASSERT_EQ(p.World().m_K.nSteps, 2);
  cChara& enemy = rig.Chara(1);
  p.StateOf(enemy).lifetime = 5;
  enemy.m_nDamageTimer = 10;
  const double cam0 = p.World().m_CamX.m_dPos;

  rig.Frames(1);
  EXPECT_EQ(p.m_nFrameCount, 1);
  EXPECT_EQ(p.m_nStepCount, 2);
  EXPECT_EQ(p.m_nStepIndex, 2);
  EXPECT_EQ(p.StateOf(enemy).lifetime, 3);  // two steps
  EXPECT_EQ(enemy.m_nDamageTimer, 8);
  EXPECT_DOUBLE_EQ(p.World().m_CamX.m_dSpeed, 0.75);
  EXPECT_DOUBLE_EQ(p.World().m_CamX.m_dPos - cam0, 1.5);  // twice 0.75

  // 60 frames: one second of play time and of the time limit, not two.
  rig.Frames(59);
  EXPECT_EQ(p.m_nStepCount, 120);
  EXPECT_EQ(p.m_Counters.playTime, 100);
  EXPECT_EQ(p.m_Counters.timeLeft, 99);
  EXPECT_DOUBLE_EQ(p.World().m_CamX.m_dPos - cam0, 90.0);
  // The enemy's lifetime ran out on the third frame (3, 1, -1): it left the stage.
  EXPECT_EQ(p.World().Charas().size(), 1u);
}

TEST(FrameOrder, PlayTimeStopsAtItsLargestValue) {
  PlayCounters c;
  c.playTimeFrames = 359998;  // the next tick counts frame 359 999: 599 998 hundredths
  c.PlayTimeTick();
  EXPECT_EQ(c.playTime, 599998);
  c.PlayTimeTick();  // 360 000 frames would be 600 000
  EXPECT_EQ(c.playTime, PlayCounters::kMaxPlayTime);
  const int frames = c.playTimeFrames;
  c.PlayTimeTick();
  EXPECT_EQ(c.playTime, PlayCounters::kMaxPlayTime);
  EXPECT_EQ(c.playTimeFrames, frames);  // no longer counted
}

TEST(FrameOrder, TimeLimitCountsSecondsAndIsCappedWhenOff) {
  PlayCounters c;
  c.StartTimeLimit(false, 50);
  EXPECT_EQ(c.timeLeft, 999);
  for (int i = 0; i < 600; ++i) EXPECT_FALSE(c.TimeTick());
  EXPECT_EQ(c.timeLeft, 999);
  c.StartTimeLimit(true, 5000);  // more than the display holds
  EXPECT_EQ(c.timeLeft, 999);
  for (int i = 0; i < 59; ++i) c.TimeTick();
  EXPECT_EQ(c.timeLeft, 999);
  c.TimeTick();
  EXPECT_EQ(c.timeLeft, 998);
  c.timeStopped = true;
  for (int i = 0; i < 120; ++i) c.TimeTick();
  EXPECT_EQ(c.timeLeft, 998);
}

TEST(FrameOrder, TimeRunningOutIsOneMiss) {
  StageBuilder b(30, 15);
  b.Floor().Hero(2, 13).Edit([](cStage& s) {
    s.m_bTimeLimit = 1;
    s.m_nTimeLimit = 1;
  });
  PlayRig rig;
  rig.Start(b, 3);
  cStagePlay& p = rig.play;
  for (int i = 0; i < 59; ++i) ASSERT_EQ(p.PlayFrame(kNoInput), FrameResult::Continue) << i;
  EXPECT_EQ(p.PlayFrame(kNoInput), FrameResult::Miss);
  EXPECT_EQ(p.m_Miss, MissCause::TimeUp);
  EXPECT_EQ(p.m_Counters.timeLeft, 0);
  ASSERT_NE(p.Hero(), nullptr);
  EXPECT_TRUE(p.Hero()->m_bDying);
  // The clock stays at 0 while the hero is dying, without a second death.
  for (int i = 0; i < 30; ++i) EXPECT_EQ(p.PlayFrame(kNoInput), FrameResult::Continue);
  EXPECT_EQ(p.m_Counters.timeLeft, 0);
  EXPECT_EQ(p.m_nFrameCount, 90);
}

TEST(FrameOrder, ComputerCharactersWaitWhileTheHeroIsDying) {
  StageBuilder b(30, 15);
  b.Hero(2, 5).Chara(6, 2);  // no floor: both would fall
  PlayRig rig;
  rig.Start(b, 1);
  cStagePlay& p = rig.play;
  p.Hero()->m_bDying = 1;
  const double y = rig.Chara(1).m_dY;
  rig.Frames(10);
  EXPECT_EQ(rig.Chara(1).m_dY, y);
  EXPECT_EQ(p.m_nStepCount, 10);
}

TEST(FrameOrder, FallingOutOfTheMapIsAMiss) {
  StageBuilder b(30, 15);
  b.Hero(2, 12);  // no floor
  PlayRig rig;
  rig.Start(b, 1);
  FrameResult r = FrameResult::Continue;
  for (int i = 0; i < 300 && r == FrameResult::Continue; ++i) r = rig.play.PlayFrame(kNoInput);
  EXPECT_EQ(r, FrameResult::Miss);
  EXPECT_EQ(rig.play.m_Miss, MissCause::Fell);
}

}  // namespace
}  // namespace zentrel::playtest

namespace zentrel::playtest {
namespace {

TEST(FrameOrder, EveryCharacterInPlayRunsItsFlowsOncePerStepInOrder) {
  StageBuilder b(60, 15);
  b.Floor().Hero(2, 13).Chara(5, 13).Chara(40, 13).Chara(7, 13).EditChara([](cCharaDef& d) { d.m_bBlockChara = 1; });
  std::vector<int> order;
  PlayRig rig;
  rig.play.SetWorldSetup([&order](cStagePlay&, cObjectWorld& w) {
    w.m_Hooks.runFlows = [&order](cChara& c, bool) {
      order.push_back(c.m_nIdentity);
      return false;
    };
  });
  rig.Start(b, 2);
  rig.Frames(1);
  // Per step: computer characters taking part in contacts (2; 3 is off screen and waits),
  // the hero (1), then the block character (4).
  EXPECT_EQ(order, (std::vector<int>{2, 1, 4, 2, 1, 4}));
}

}  // namespace
}  // namespace zentrel::playtest

namespace zentrel::playtest {
namespace {

// After a hit the hero is safe for the stage's invincibility time and flashes meanwhile:
// hidden on every other run of four frames, shown for good once the time is over.
TEST(DamageFeedback, TheHeroFlashesThroughItsInvincibilityTime) {
  StageBuilder b(40, 15);
  b.Floor().Hero(2, 13).Chara(2, 13).EditChara([](cCharaDef& d) {
    d.m_nBodyPower = 1;
    d.m_nBodyImpact = 6;
  });
  b.Stage().m_nHeroInvincible = 60;
  PlayRig rig;
  rig.Start(b, 2);
  rig.Frames(1);
  cHero& h = *rig.play.Hero();
  ASSERT_LT(h.m_nHp, h.m_nMaxHp);
  const int hp = h.m_nHp;
  rig.Chara(1).m_dX += 320;  // the enemy leaves (it would hit again once the time is over)
  int hidden = 0, shown = 0;
  for (int f = 0; f < 50; ++f) {
    rig.Frames(1);
    (HiddenByFlash(h.IsInvincible(), rig.play.m_nFrameCount) ? hidden : shown) += 1;
  }
  EXPECT_EQ(h.m_nHp, hp);  // not hurt again meanwhile
  EXPECT_GT(hidden, 20);
  EXPECT_GT(shown, 20);
  rig.Frames(20);
  EXPECT_FALSE(h.IsInvincible());
  EXPECT_FALSE(HiddenByFlash(h.IsInvincible(), rig.play.m_nFrameCount));
}

}  // namespace
}  // namespace zentrel::playtest
