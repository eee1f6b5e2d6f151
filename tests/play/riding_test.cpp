// Standing on block characters and riding along with them.
#include <gtest/gtest.h>

#include "play_fixture.h"

namespace zentrel::playtest {
namespace {

// A flying block character at (8, 11) moving right `speed` tenths of a dot per frame, the
// hero dropped onto it from above; triggers 7, 8, 18 and 19 counted.
struct PlatformRig {
  StageBuilder b{60, 15};
  PlayRig rig;
  int ridden = 0, riddenByHero = 0, touched = 0, standing = 0;

  explicit PlatformRig(int speed, int level = 2) {
    cEdMove m;
    m.m_nDir = 3;
    m.m_nSpeed = static_cast<int16_t>(speed);
    b.Floor().Hero(8, 9).Chara(8, 11).EditChara([&](cCharaDef& d) {
      d.m_bBlockChara = 1;
      d.m_nFlying = 1;
      d.m_nBodyPower = 0;
      d.m_vFlow = {MakeFlow(0, {Cmd(2).Move(m)})};
    });
    rig.play.SetWorldSetup([this](cStagePlay&, cObjectWorld& w) {
      auto old = w.m_Hooks.fireTrigger;
      w.m_Hooks.fireTrigger = [this, old](cChara& o, FlowTrigger t, cChara* other, int key) {
        if (t == FlowTrigger::RiddenByChara) ++ridden;
        if (t == FlowTrigger::RiddenByHero) ++riddenByHero;
        if (t == FlowTrigger::TouchBlockChara && o.IsHero()) ++touched;
        if (t == FlowTrigger::OnBlockChara && o.IsHero()) ++standing;
        if (old) old(o, t, other, key);
      };
    });
    rig.Start(b, level);
  }
  cHero& Hero() { return *rig.play.Hero(); }
  cChara& Platform() { return rig.Chara(1); }
};

TEST(Riding, AHeroLandsOnABlockCharacterAndMovesWithItFrameByFrame) {
  PlatformRig r(20);  // 2 dots a frame
  r.rig.Frames(30);
  ASSERT_TRUE(r.Hero().m_bRiding) << r.Hero().m_dY;
  EXPECT_EQ(r.Hero().m_nCarrier, r.Platform().m_nIdentity);
  // Standing on its top.
  EXPECT_DOUBLE_EQ(r.Hero().m_dBottom + 1, r.Platform().m_dTop);
  double moved = 0;
  for (int f = 0; f < 20; ++f) {
    const double hx = r.Hero().m_dX, px = r.Platform().m_dX;
    r.rig.Frames(1);
    EXPECT_NEAR(r.Hero().m_dX - hx, r.Platform().m_dX - px, 1e-9) << "frame " << f;
    moved += r.Platform().m_dX - px;
  }
  EXPECT_GT(moved, 15.0);  // the carrier did move
  EXPECT_GT(r.ridden, 0);
  EXPECT_EQ(r.ridden, r.riddenByHero);
  EXPECT_GT(r.standing, 0);
  EXPECT_GE(r.touched, r.standing);
}

TEST(Riding, ARiderGoesUpAndDownWithItsCarrier) {
  StageBuilder b(40, 30);
  cEdMove up, down;
  up.m_nDir = 6;
  up.m_nSpeed = 20;
  down.m_nDir = 7;
  down.m_nSpeed = 20;
  b.Floor().Hero(8, 20).Chara(8, 25).EditChara([&](cCharaDef& d) {
    d.m_bBlockChara = 1;
    d.m_nFlying = 1;
    d.m_nBodyPower = 0;
    d.m_vFlow = {MakeFlow(0, {Cmd(2).Time(20).Move(up), Cmd(2).Time(20).Move(down)})};
  });
  PlayRig rig;
  rig.Start(b, 2);
  cHero& h = *rig.play.Hero();
  cChara& p = rig.Chara(1);
  rig.Frames(40);  // the hero has fallen onto it by now
  // The rider steps before its carrier, so it follows the carrier's move one step later:
  // at most one frame's move apart, and together over the whole way.
  const double hy0 = h.m_dY, py0 = p.m_dY;
  double rose = 0, sank = 0;
  for (int f = 0; f < 200; ++f) {
    const double py = p.m_dY;
    rig.Frames(1);
    ASSERT_TRUE(h.m_bRiding) << "frame " << f;
    EXPECT_NEAR(h.m_dBottom + 1, p.m_dTop, 2.0) << "frame " << f;
    const double dy = p.m_dY - py;
    (dy < 0 ? rose : sank) += std::abs(dy);
    EXPECT_NEAR(h.m_dY - hy0, p.m_dY - py0, 2.0) << "frame " << f;
  }
  EXPECT_GT(rose, 30.0);
  EXPECT_GT(sank, 30.0);
}

TEST(Riding, AJumpLeavesTheCarrier) {
  PlatformRig r(0);
  r.rig.Frames(30);
  ASSERT_TRUE(r.Hero().m_bRiding);
  r.Hero().StartJump(r.Hero().JumpVelocityHbl(3));
  r.rig.Frames(3);
  EXPECT_FALSE(r.Hero().m_bRiding);
  EXPECT_LT(r.Hero().m_dBottom + 1, r.Platform().m_dTop);
}

TEST(Riding, AWalkIntoABlockCharacterIsStoppedAtItsSide) {
  StageBuilder b(60, 15);
  cEdMove m;
  m.m_nDir = 3;
  m.m_nSpeed = 30;
  b.Floor().Hero(4, 13).Chara(8, 13).EditChara([](cCharaDef& d) {
    d.m_bBlockChara = 1;
    d.m_nFlying = 1;
    d.m_nBodyPower = 0;
  });
  b.Stage().m_vChara.front().m_vFlow = {MakeFlow(0, {Cmd(2).Move(m)})};
  PlayRig rig;
  rig.Start(b, 2);
  rig.Frames(150);
  EXPECT_DOUBLE_EQ(rig.play.Hero()->m_dRight + 1, rig.Chara(1).m_dLeft);
  EXPECT_FALSE(rig.play.Hero()->m_bRiding);
}

TEST(Riding, AHeroPressedBetweenBlockCharactersIsCrushed) {
  // Two block characters close in on the hero from both sides; a single one only pushes.
  for (bool both : {false, true}) {
    StageBuilder b(60, 15);
    cEdMove right, left;
    right.m_nDir = 3;
    right.m_nSpeed = 20;
    left.m_nDir = 2;
    left.m_nSpeed = 20;
    auto blockChara = [](const cEdMove& m) {
      return [m](cCharaDef& d) {
        d.m_bBlockChara = 1;
        d.m_nFlying = 1;
        d.m_nBodyPower = 0;
        d.m_vFlow = {MakeFlow(0, {Cmd(2).Move(m)})};
      };
    };
    b.Floor().Hero(10, 13).Chara(6, 13).EditChara(blockChara(right));
    if (both) b.Chara(14, 13).EditChara(blockChara(left));
    PlayRig rig;
    rig.Start(b, 2);
    rig.Frames(120);
    if (both) {
      EXPECT_EQ(rig.play.m_Miss, MissCause::Crushed);
    } else {
      EXPECT_EQ(rig.play.m_Miss, MissCause::None);
      EXPECT_DOUBLE_EQ(rig.play.Hero()->m_dLeft, rig.Chara(1).m_dRight + 1);  // pushed along
    }
  }
}

}  // namespace
}  // namespace zentrel::playtest
