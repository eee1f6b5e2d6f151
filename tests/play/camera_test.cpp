// Scrolling in play: the cameras' start, their limits, auto-scroll and the screen edges.
#include <gtest/gtest.h>

#include "play_fixture.h"

namespace zentrel::playtest {
namespace {

struct StartCase {
  int column, row;     // the hero's cell on a 40 × 30 map
  double camX, camY;   // the cameras after the start
};

TEST(Camera, StartsCentredOnTheHeroAndClampedAtTheMapCorners) {
  const StartCase cases[] = {
      {0, 0, 320, 320},                       // top-left corner: both at their minimum
      {39, 29, 320 + 1280 - 640, 320 + 960 - 480},  // bottom-right corner: at the map's end
      {20, 15, (20 + 10) * 32 + 16 - 320, (15 + 10) * 32 + 16 - 240},  // centred
      {1, 28, 320, 320 + 960 - 480},
  };
  for (const StartCase& c : cases) {
    StageBuilder b(40, 30);
    b.Hero(c.column, c.row);
    PlayRig rig;
    rig.Start(b, 1);
    EXPECT_DOUBLE_EQ(rig.play.World().m_CamX.m_dPos, c.camX) << c.column << "," << c.row;
    EXPECT_DOUBLE_EQ(rig.play.World().m_CamY.m_dPos, c.camY) << c.column << "," << c.row;
  }
}

TEST(Camera, ScrollLimitsHoldTheCameraWhileFollowing) {
  // Right limit at column 29: the screen's right edge stops at 320 + 30 × 32.
  StageBuilder b(60, 15);
  b.Floor().Hero(50, 13).Edit([](cStage& s) {
    s.m_bLimitRight = 1;
    s.m_nLimitRight = 29;
  });
  PlayRig rig;
  rig.Start(b, 1);
  EXPECT_DOUBLE_EQ(rig.play.World().m_CamX.m_dPos, 320 + 30 * 32 - 640);
  EXPECT_EQ(rig.play.World().m_CamX.m_bAtLimit, 1);
}

TEST(Camera, AutoScrollMovesBySpeedPerStepUpToTheMapEnd) {
  struct Case {
    int level, value;
    double perStep;
  } cases[] = {{2, 15, 0.75}, {10, 15, 0.15}, {1, 40, 4.0}, {4, -20, -0.5}};
  for (const Case& c : cases) {
    StageBuilder b(100, 15);
    b.Floor().Hero(30, 13).Edit([&](cStage& s) {
      s.m_bAutoScrollX = 1;
      s.m_nAutoScrollX = c.value;
    });
    PlayRig rig;
    rig.Start(b, c.level);
    cCamera& cam = rig.play.World().m_CamX;
    EXPECT_DOUBLE_EQ(cam.m_dSpeed, c.perStep) << c.level;
    const double before = cam.m_dPos;
    rig.play.PlayFrame(kNoInput);
    EXPECT_NEAR(cam.m_dPos - before, c.value / 10.0, 1e-9) << c.level;
  }
  // At the end of the map the camera stops.
  StageBuilder b(30, 15);
  b.Floor().Hero(2, 13).Edit([](cStage& s) {
    s.m_bAutoScrollX = 1;
    s.m_nAutoScrollX = 100;
  });
  PlayRig rig;
  rig.Start(b, 1);
  rig.Frames(200);
  EXPECT_DOUBLE_EQ(rig.play.World().m_CamX.m_dPos, 320 + 960 - 640);
  EXPECT_EQ(rig.play.World().m_CamX.m_bAtLimit, 1);
}

TEST(Camera, TheLeftScreenEdgePushesAStandingCharacterOnAnAutoScrollingAxis) {
  StageBuilder b(100, 15);
  b.Floor().Hero(0, 13).Chara(2, 13).Edit([](cStage& s) {
    s.m_bAutoScrollX = 1;
    s.m_nAutoScrollX = 20;  // 2 dots per frame
  });
  PlayRig rig;
  rig.Start(b, 2);
  cStagePlay& p = rig.play;
  rig.Frames(60);
  const double cam = p.World().m_CamX.m_dPos;
  EXPECT_DOUBLE_EQ(cam, 320 + 120);
  EXPECT_DOUBLE_EQ(p.Hero()->m_dX, cam);  // held at the screen's left edge
  EXPECT_EQ(p.StateOf(*p.Hero()).edgeLeft, 1);
  EXPECT_DOUBLE_EQ(rig.Chara(1).m_dX, cam);  // the enemy too
  // The hero does not pull the camera back while the axis scrolls by itself.
  EXPECT_EQ(p.m_Result, FrameResult::Continue);
}

TEST(Camera, TheRightScreenEdgeHoldsTheHeroInside) {
  StageBuilder b(100, 15);
  b.Floor().Hero(5, 13).Edit([](cStage& s) {
    s.m_bAutoScrollX = 1;
    s.m_nAutoScrollX = 0;
  });
  PlayRig rig;
  rig.Start(b, 1);
  cStagePlay& p = rig.play;
  p.Hero()->m_dX = p.World().m_CamX.m_dPos + 700;
  p.Hero()->UpdateBoxX();
  rig.Frames(1);
  EXPECT_DOUBLE_EQ(p.Hero()->m_dX, p.World().m_CamX.m_dPos + 640 - 32);
  EXPECT_EQ(p.StateOf(*p.Hero()).edgeRight, 1);
}

TEST(Camera, TheBottomScreenEdgeOfAnAutoScrollingAxisIsAMiss) {
  StageBuilder b(30, 60);
  b.Hero(5, 30).Edit([](cStage& s) {
    s.m_bAutoScrollY = 1;
    s.m_nAutoScrollY = 0;
  });
  PlayRig rig;
  rig.Start(b, 2);
  cStagePlay& p = rig.play;
  const double camY = p.World().m_CamY.m_dPos;
  FrameResult r = FrameResult::Continue;
  for (int i = 0; i < 120 && r == FrameResult::Continue; ++i) r = p.PlayFrame(kNoInput);
  EXPECT_EQ(r, FrameResult::Miss);
  EXPECT_EQ(p.m_Miss, MissCause::ScreenBottom);
  EXPECT_DOUBLE_EQ(p.World().m_CamY.m_dPos, camY);  // the camera did not follow the fall
  EXPECT_DOUBLE_EQ(p.Hero()->m_dY, camY + 480 - 32);
}

TEST(Camera, WithoutAutoScrollTheScreenEdgesHoldNothing) {
  StageBuilder b(100, 15);
  b.Floor().Hero(50, 13).Chara(2, 13);
  PlayRig rig;
  rig.Start(b, 1);
  cChara& enemy = rig.Chara(1);
  const double x = enemy.m_dX;
  EXPECT_EQ(rig.play.ScreenEdgesX(enemy), 0);
  EXPECT_EQ(enemy.m_dX, x);  // far left of the screen, left alone
}

}  // namespace
}  // namespace zentrel::playtest
