// The first playable hero inside the stage play: the hero's flows (walk right while right
// is held, jump on button 1) run through the play frame. The test completes the frame's
// input record (its histories) and hands each flow pass's animation request to the base
// animation, as the frame is to do.
#include <gtest/gtest.h>

#include "data/database.h"
#include "data/sysdata.h"
#include "input/input.h"
#include "input/pad.h"
#include "objects/physics.h"
#include "play/stage_play.h"
#include "script/flows.h"
#include "script/movement_commands.h"
#include "script/script_env.h"
#include "support/stage_builder.h"

namespace zentrel {
namespace {

struct HeroStage {
  cSystemData sys;
  cDatabase db;
  cStagePlay play;
  cPad pad;  // player 1's input record, handed to every frame

  HeroStage(int level, int speed, int jumpHbl) {
    StageBuilder b(60, 15);
    b.Stage().SetHitCheckLevel(level);
    b.Floor().Hero(2, 13);
    cEdMove walk;
    walk.m_nDir = 3;  // right
    walk.m_nSpeed = static_cast<int16_t>(speed);
    cFlow right = MakeFlow(0, {Cmd(2).Move(walk)});
    right.m_bKeyHold = 1;
    right.m_vKeyCond.push_back(HeldKey(2));
    cFlow jump = MakeFlow(0, {Cmd(10, {0, 0, jumpHbl, 0, 0}).Move(cEdMove{})});
    jump.m_vKeyCond.push_back(HeldKey(11));
    b.Flow(right).Flow(jump);
    pad = cPad{};
    play.Start(b.Stage(), sys, db);  // hooks, seed, variables
  }

  // One frame with these keys held.
  void Frame(uint16_t dir, uint16_t buttons) {
    pad.m_wDir = dir;
    pad.m_wButton = buttons;
    PadFinish(pad);
    play.PlayFrame(pad);  // each flow pass also picks the basic animation
  }
  cHero& Hero() { return *play.Hero(); }
};

TEST(MovementPlay, HeroWalksRightThenJumps) {
  for (int level : {1, 2}) {
    HeroStage s(level, 30, 2);
    cHero& h = s.Hero();
    const double x0 = cObjectWorld::CellX(2), ground = cObjectWorld::CellY(13);
    s.Frame(0, 0);
    EXPECT_DOUBLE_EQ(h.m_dX, x0);
    EXPECT_NEAR(h.m_dY, ground, 1.0);
    // 60 frames with right held. The walk flow (trigger "always", a command of use time
    // 0) starts at most once per frame, so it moves one step's worth per frame: 3 dots at
    // L = 1, 1.5 at L = 2.
    for (int f = 0; f < 60; ++f) s.Frame(kDirRight, 0);
    EXPECT_NEAR(h.m_dX, x0 + 60 * 3.0 / level, 1e-9) << "level " << level;
    EXPECT_EQ(h.m_nDir, 1);
    // The basic animation is chosen at the end of every flow pass: at L = 2 the second step's
    // pass makes no movement request, so only at L = 1 does the frame end on "moving".
    if (level == 1) {
      EXPECT_EQ(h.m_Anim.baseSlot, kSlotMove);
    }
    s.Frame(0, 0);
    EXPECT_NEAR(h.m_dX, x0 + 60 * 3.0 / level, 1e-9);
    EXPECT_EQ(h.m_Anim.baseSlot, kSlotStand);
    // Button 1: a 2-hbl jump. k steps after its start the hero is k v + g k (k + 1) / 2
    // from the ground line (gravity g per step, v the jump velocity).
    const MotionConstants& k = s.play.World().m_K;
    const double v = JumpVelocityFor(32.0, k.dGravityStep);
    const double y0 = h.m_dY;  // standing on the floor
    EXPECT_NEAR(y0, ground, 1.0);
    s.Frame(0, 1);
    int steps = k.nSteps;
    EXPECT_NEAR(h.m_dY, y0 + steps * v + k.dGravityStep * steps * (steps + 1) / 2.0, 1e-9);
    for (int f = 0; f < 5; ++f) s.Frame(0, 1);  // held: no second jump
    steps += 5 * k.nSteps;
    EXPECT_NEAR(h.m_dY, y0 + steps * v + k.dGravityStep * steps * (steps + 1) / 2.0, 1e-9) << "level " << level;
    EXPECT_TRUE(h.m_bJumping);
    // It lands again on the floor.
    for (int f = 0; f < 60; ++f) s.Frame(0, 0);
    EXPECT_NEAR(h.m_dY, ground, 1.0);
    EXPECT_FALSE(h.m_bFalling);
  }
}

// The hero walks right with inertia while right is held and slides to a stop once it is
// released (ease of stopping 50 at L = 1: 0.5 dots per step), instead of keeping its last
// speed for ever.
TEST(MovementPlay, InertiaWalkSlidesToAStopAfterTheKeyIsReleased) {
  cSystemData sys;
  cDatabase db;
  cStagePlay play;
  cPad pad;
  StageBuilder b(60, 15);
  b.Stage().SetHitCheckLevel(1);
  b.Floor().Hero(2, 13).EditChara([](cCharaDef& d) { d.m_nBrake = 50; });
  cEdMove walk;
  walk.m_nDir = 3;          // right
  walk.m_nSpeed = 300;      // 30 dots per step: the inertia grows by 0.5 per step
  walk.m_bInertia = 1;
  walk.m_nInertiaMax = 30;  // up to 3 dots per step
  cFlow right = MakeFlow(0, {Cmd(2).Move(walk)});
  right.m_bKeyHold = 1;
  right.m_vKeyCond.push_back(HeldKey(2));
  b.Flow(right);
  play.Start(b.Stage(), sys, db);
  auto frame = [&](uint16_t dir) {
    pad.m_wDir = dir;
    pad.m_wButton = 0;
    PadFinish(pad);
    play.PlayFrame(pad);
  };
  cHero& h = *play.Hero();
  frame(0);
  for (double expected : {0.5, 1.0, 1.5, 2.0, 2.5, 3.0, 3.0, 3.0}) {
    frame(kDirRight);
    EXPECT_DOUBLE_EQ(h.m_dInertiaX, expected);
  }
  double x = h.m_dX;
  for (double expected : {2.5, 2.0, 1.5, 1.0, 0.5, 0.0, 0.0}) {
    frame(0);
    EXPECT_DOUBLE_EQ(h.m_dInertiaX, expected);
    EXPECT_DOUBLE_EQ(h.m_dX - x, expected);
    x = h.m_dX;
  }
  for (int f = 0; f < 200; ++f) frame(0);
  EXPECT_EQ(h.m_dInertiaX, 0.0);
  EXPECT_EQ(h.m_dX, x);
}

}  // namespace
}  // namespace zentrel
