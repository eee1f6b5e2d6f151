// Shots in the running stage: enemy shots hurt the hero, a shot's hit defeats an enemy for
// its score or hands out an item, and bullets leave the stage by their area, at the map's
// edge and in solid blocks, so that no shot list grows without bound.
#include <gtest/gtest.h>

#include <algorithm>

#include "objects/shot.h"
#include "play_fixture.h"
#include "script/shot_commands.h"

namespace zentrel::playtest {
namespace {

cEdShot Bolt(int side, int speed) {
  cEdShot d;
  d.m_nCount = 1;
  d.m_nSide = static_cast<int8_t>(side);
  d.m_nSpeed = static_cast<int16_t>(speed);
  d.m_nPower = 1;
  d.m_nDir = 3;  // right
  return d;
}

cCmd Fire(const cEdShot& d, int tenths) {
  cCmd c = Cmd(11).Time(tenths);
  c.m_spShot = std::make_shared<cEdShot>(d);
  return c;
}

void NoAreaRules(cStage& s) {
  for (cAreaRule& r : s.m_AreaRule) r.Set(0, 0, 0, 0, 0, 0, 0, 0);
  s.m_nHeroShotW = s.m_nHeroShotH = s.m_nCpuShotW = s.m_nCpuShotH = 16;
}

// The hero on the floor of a 40 × 15 stage with 10 HP, and a flying enemy at a cell.
struct ShotStage {
  StageBuilder b{40, 15};
  PlayRig rig;
  explicit ShotStage(int column = 12, int row = 12) {
    b.Floor().Hero(2, 13).EditChara([](cCharaDef& d) { d.m_nMaxHp = 10; });
    b.Chara(column, row).EditChara([](cCharaDef& d) {
      d.m_nFlying = 1;
      d.m_nMaxHp = 1;
      d.m_nScore = 100;
    });
    b.Edit(NoAreaRules);
  }
  cObjectWorld& World() { return rig.play.World(); }
  cChara& Enemy() { return rig.Chara(1); }
};

TEST(ShotPlay, EnemyShotsAimedAtTheHeroHurtIt) {
  ShotStage t;
  cEdShot orb = Bolt(2, 40);
  orb.m_nMoveType = 1;  // aimed at the hero at once
  orb.m_nImpact = 4;
  t.b.Stage().m_vChara.back().m_vFlow = {MakeFlow(0, {Fire(orb, 10)})};
  t.rig.Start(t.b, 2);
  t.rig.Frames(120);
  EXPECT_GT(t.World().m_nShotsMade, 0);
  EXPECT_LT(t.rig.play.Hero()->m_nHp, 10);
}

TEST(ShotPlay, TheHerosShotDefeatsAnEnemyForItsScore) {
  ShotStage t(6, 13);
  t.b.Stage().m_vChara.front().m_vFlow = {MakeFlow(0, {Fire(Bolt(1, 60), 10)})};
  t.rig.Start(t.b, 2);
  t.rig.Frames(60);
  EXPECT_EQ(t.World().m_nStageScore, 100);
  EXPECT_EQ(t.World().Charas().size(), 1u) << "only the hero is left";
}

TEST(ShotPlay, AShotsItemIsTakenByTheHero) {
  ShotStage t(6, 13);
  cEdShot bolt = Bolt(1, 60);
  bolt.m_nItemSource = 2;  // the stage palette's item 1: it clears the stage
  bolt.m_nItem = 1;
  t.b.Stage().m_vItemPal[1].m_vCmd = {ItemCmd(2, {0})};
  t.b.Stage().m_vChara.front().m_vFlow = {MakeFlow(0, {Fire(bolt, 10)})};
  t.rig.Start(t.b, 2);
  FrameResult r = FrameResult::Continue;
  for (int i = 0; i < 60 && r == FrameResult::Continue; ++i) r = t.rig.play.PlayFrame(kNoInput);
  EXPECT_EQ(r, FrameResult::Clear);
}

TEST(ShotPlay, BulletsLeaveByTheirAreaTheMapsEdgeAndSolidBlocks) {
  struct Case {
    const char* name;
    double vx, vy;   // dots per frame
    bool areaRule;   // the hero's rule 4 holds shots to the screen
    int maxFrames;   // gone within this many frames
  } cases[] = {
      {"off the screen's right edge (rule 4)", 8, 0, true, 80},
      {"out of the map on the left (no rule)", -8, 0, false, 60},
      {"into the floor", 0, 8, false, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShotStage t(30, 2);
    if (c.areaRule) t.b.Stage().m_AreaRule[3].Set(1, 1, 1, 1, 0, 0, 0, 0);
    t.rig.Start(t.b, 2);
    cChara& hero = *t.rig.play.Hero();
    ShotGroup g;
    ShotPlacement p{hero.m_dX + 8, hero.m_dY - 40, c.vx, c.vy};
    ASSERT_NE(MakeBullet(hero, Bolt(1, 0), g, p), nullptr);
    int frames = 0;
    while (!t.World().Shots().empty() && frames < 1000) {
      t.rig.play.PlayFrame(kNoInput);
      ++frames;
    }
    EXPECT_LE(frames, c.maxFrames);
    if (c.areaRule) {
      EXPECT_GE(frames, 60) << "it flew to the screen's edge first";
    }
  }
}

TEST(ShotPlay, NoShotListGrowsWithoutBound) {
  // A burst of eight every tenth of a second, with neither range nor lifetime, for 20 s.
  ShotStage t(12, 6);
  cEdShot burst = Bolt(2, 40);
  burst.m_nFormation = 4;
  burst.m_nCount = 8;
  burst.m_nPower = 0;
  t.b.Stage().m_vChara.back().m_vFlow = {MakeFlow(0, {Fire(burst, 10)})};
  t.rig.Start(t.b, 2);
  size_t most = 0;
  for (int i = 0; i < 1200; ++i) {
    t.rig.play.PlayFrame(kNoInput);
    most = std::max(most, t.World().Shots().size());
  }
  EXPECT_GT(t.World().m_nShotsMade, 1500);
  EXPECT_LT(most, 700u);
}

}  // namespace
}  // namespace zentrel::playtest
