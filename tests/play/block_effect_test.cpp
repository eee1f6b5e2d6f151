// Standing effects of blocks: springs, no-jump blocks, percentage blocks, conveyors and
// item blocks, played through the stage play's steps.
#include <gtest/gtest.h>

#include <algorithm>

#include "play_fixture.h"

namespace zentrel::playtest {
namespace {

// Palette block 3: solid, with standing effect `kind` and value `value`.
void EffectBlock(StageBuilder& b, int kind, int value) {
  b.Edit([kind, value](cStage& s) {
    cBlockDef d = s.m_vBlockPal.at(1);
    d.m_nStandKind = static_cast<int8_t>(kind);
    d.m_nStandValue = value;
    s.m_vBlockPal.resize(4, d);
    s.m_vBlockPal[3] = d;
  });
}

// The hero walks right at `speed` tenths of a dot per frame, every step.
cFlow WalkRight(int speed) {
  cEdMove m;
  m.m_nDir = 3;
  m.m_nSpeed = static_cast<int16_t>(speed);
  return MakeFlow(0, {Cmd(2).Move(m)});
}

// The hero's x after `frames` frames minus its x after 5 frames (it has landed by then).
double Travel(PlayRig& rig, int frames) {
  rig.Frames(5);
  const double x = rig.play.Hero()->m_dX;
  rig.Frames(frames);
  return rig.play.Hero()->m_dX - x;
}

TEST(BlockEffects, ASpringThrowsAStandingHeroUpByItsHeight) {
  // (At one step per frame the 6-dot speed limit caps any jump below 4 hbl.)
  for (int level : {2, 4}) {
    SCOPED_TRACE(level);
    StageBuilder b(30, 20);
    EffectBlock(b, 1, 4);
    b.Floor().Block(2, 19, 3).Hero(2, 18);
    PlayRig rig;
    std::vector<int> sounds;
    rig.play.SetCommandSoundSink([&sounds](int slot) { sounds.push_back(slot); });
    rig.Start(b, level);
    const double ground = rig.play.Hero()->m_dY;
    double top = ground;
    for (int f = 0; f < 40; ++f) {
      rig.Frames(1);
      top = std::min(top, rig.play.Hero()->m_dY);
    }
    // 4 hbl = 64 dots, within one step's fall of the apex.
    EXPECT_NEAR(ground - top, 64.0, 1.5);
    ASSERT_FALSE(sounds.empty());
    EXPECT_EQ(sounds.front(), 10);  // the spring's system sound
  }
}

TEST(BlockEffects, AConveyorMovesAStandingHeroByItsSpeedPerFrame) {
  struct Case {
    int kind, speed, level;
    double perFrame;
  } cases[] = {{5, 20, 1, 2.0}, {5, 20, 2, 2.0}, {4, 15, 2, -1.5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " level " << c.level);
    StageBuilder b(60, 15);
    EffectBlock(b, c.kind, c.speed);
    b.Floor(14, 3).Hero(20, 13);
    PlayRig rig;
    rig.Start(b, c.level);
    EXPECT_NEAR(Travel(rig, 10), 10 * c.perFrame, 1e-9);
  }
}

TEST(BlockEffects, APercentageBlockScalesTheWalk) {
  auto walk = [](int percent) {
    StageBuilder b(80, 15);
    EffectBlock(b, 3, percent);
    b.Floor(14, percent == 0 ? 1 : 3).Hero(2, 13);
    b.Stage().m_vChara.front().m_vFlow = {WalkRight(30)};  // the hero is placed first
    PlayRig rig;
    rig.Start(b, 2);
    return Travel(rig, 20);
  };
  const double plain = walk(0);
  EXPECT_GT(plain, 0);
  EXPECT_NEAR(walk(50), plain * 0.5, 1e-9);
  EXPECT_NEAR(walk(200), plain * 2.0, 1e-9);
}

TEST(BlockEffects, ANoJumpBlockForbidsJumping) {
  auto rise = [](int kind) {
    StageBuilder b(30, 15);
    EffectBlock(b, kind, 0);
    b.Floor(14, 3).Hero(2, 13);
    // Waits half a second (standing on the block by then), then jumps.
    b.Stage().m_vChara.front().m_vFlow = {MakeFlow(0, {Cmd(1).Time(5), Cmd(10, {0, 0, 3, 0, 0}).Move(cEdMove{})})};
    PlayRig rig;
    rig.Start(b, 1);
    const double ground = rig.play.Hero()->m_dY;
    double top = ground;
    for (int f = 0; f < 60; ++f) {
      rig.Frames(1);
      top = std::min(top, rig.play.Hero()->m_dY);
    }
    return ground - top;
  };
  EXPECT_GT(rise(0), 40.0);
  EXPECT_EQ(rise(2), 0.0);
}

TEST(BlockEffects, AnItemBlockHandsOutItsItemOncePerSecondOfStanding) {
  StageBuilder b(30, 15);
  EffectBlock(b, 0, 0);
  b.Edit([](cStage& s) {
    s.m_vBlockPal[3].m_nItemSrc = 2;
    s.m_vBlockPal[3].m_nItemIdx = 1;
    s.m_vItemPal[1].m_nPickSound = 4;
  });
  b.Floor().Block(2, 14, 3).Hero(2, 13);
  for (int level : {1, 2}) {
    SCOPED_TRACE(level);
    PlayRig rig;
    std::vector<int> frames;
    rig.play.SetCommandSoundSink([&](int slot) {
      if (slot == 20) frames.push_back(rig.play.m_nFrameCount);
    });
    rig.Start(b, level);
    rig.Frames(150);
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[1] - frames[0], 60);
    EXPECT_EQ(frames[2] - frames[1], 60);
  }
}

}  // namespace
}  // namespace zentrel::playtest
