// Items on the stage: the hero's pick-up by kind, trigger 10, the item's commands, the
// stage clear an item brings, bound items.
#include <gtest/gtest.h>

#include "play_fixture.h"
#include "script/script_env.h"

namespace zentrel::playtest {
namespace {

// A stage with the hero on the floor at column 2 and one item of pick-up kind `kind` at
// (column, 13), its pick-up sound 5 (slot 21), and the touches of items (trigger 10) counted.
struct ItemRig {
  StageBuilder b{30, 15};
  PlayRig rig;
  std::vector<int> sounds;
  int touches = 0;

  ItemRig(int kind, int column, std::vector<cCmd> cmds = {}) {
    b.Floor().Hero(2, 13).Item(column, 13);
    cItemDef& d = b.Stage().m_vItem.back();
    d.m_nPickKind = static_cast<int8_t>(kind);
    d.m_nPickSound = 5;
    d.m_vCmd = std::move(cmds);
    rig.play.SetCommandSoundSink([this](int slot) { sounds.push_back(slot); });
    rig.play.SetWorldSetup([this](cStagePlay&, cObjectWorld& w) {
      auto old = w.m_Hooks.fireTrigger;
      w.m_Hooks.fireTrigger = [this, old](cChara& o, FlowTrigger t, cChara* other, int key) {
        if (t == FlowTrigger::TouchItem) ++touches;
        if (old) old(o, t, other, key);
      };
    });
    rig.Start(b, 1);
  }
  cHero& Hero() { return *rig.play.Hero(); }
  // Puts the hero's box at a column of the floor row.
  void MoveHeroTo(int column) { Hero().m_dX = cObjectWorld::CellX(column); }
};

TEST(Items, EachPickUpKindIsTakenAsItsKindSays) {
  struct Case {
    const char* name;
    int kind;
    int frames;
    int wantTaken;          // pick-up sounds (each taking plays one)
    int wantTouches;        // trigger 10 raised (once per step of contact)
    size_t wantItemsLeft;
  } cases[] = {
      {"kind 0: taken once, then gone", 0, 10, 1, 1, 0},
      {"kind 1: taken once per touch, stays", 1, 10, 1, 10, 1},
      {"kind 2: never taken, no trigger", 2, 10, 0, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ItemRig r(c.kind, 2);
    r.rig.Frames(c.frames);
    EXPECT_EQ(r.sounds, std::vector<int>(static_cast<size_t>(c.wantTaken), 21));
    EXPECT_EQ(r.touches, c.wantTouches);
    EXPECT_EQ(r.rig.play.Items().size(), c.wantItemsLeft);
  }
}

TEST(Items, AKindOneItemIsTakenAgainAfterTheHeroLeftIt) {
  ItemRig r(1, 2);
  r.rig.Frames(3);
  EXPECT_EQ(r.rig.play.TouchedItems().size(), 1u);
  r.MoveHeroTo(8);
  r.rig.Frames(3);
  EXPECT_TRUE(r.rig.play.TouchedItems().empty());
  EXPECT_EQ(r.sounds.size(), 1u);
  r.MoveHeroTo(2);
  r.rig.Frames(3);
  EXPECT_EQ(r.sounds.size(), 2u);
  EXPECT_EQ(r.rig.play.Items().at(0).taken, 2);
}

TEST(Items, AnItemOutOfReachIsNotTaken) {
  ItemRig r(0, 6);
  r.rig.Frames(5);
  EXPECT_TRUE(r.sounds.empty());
  EXPECT_EQ(r.touches, 0);
  // Touching its box by one dot is enough (both boxes inclusive).
  const Box body = r.Hero().BodyBox();
  r.Hero().m_dX += cObjectWorld::CellX(6) - body.right;
  r.rig.Frames(1);
  EXPECT_EQ(r.sounds.size(), 1u);
}

TEST(Items, AnItemThatClearsTheStageIsGoneWhenTheClearIsReported) {
  ItemRig r(0, 2, {ItemCmd(2, {1, 6})});
  const FrameResult res = r.rig.play.PlayFrame(kNoInput);
  EXPECT_EQ(res, FrameResult::Clear);
  EXPECT_TRUE(r.rig.play.Items().empty());
  EXPECT_EQ(r.rig.play.Env().clear.nextStage, 6);
}

TEST(Items, ItemsThatTakeThemselvesStopInsteadOfRecursingForever) {
  // The item's list takes stage palette item 1, whose list takes item 1 again.
  StageBuilder b(30, 15);
  b.Edit([](cStage& s) {
    s.m_vItemPal[1].m_vCmd = {ItemCmd(10, {1, 1})};
    s.m_vItemPal[1].m_nPickSound = 3;
  });
  b.Floor().Hero(2, 13).Item(2, 13);
  PlayRig rig;
  int sounds = 0;
  rig.play.SetCommandSoundSink([&sounds](int) { ++sounds; });
  rig.Start(b, 1);
  EXPECT_EQ(rig.play.PlayFrame(kNoInput), FrameResult::Continue);
  EXPECT_EQ(sounds, 8);  // the depth limit
}

TEST(Items, ADefeatedCharactersBoundItemIsTakenByTheHero) {
  StageBuilder b(30, 15);
  b.Floor().Hero(2, 13).Chara(8, 13).Item(20, 5);
  b.Stage().m_vChara.back().m_nBoundItem = 0;
  b.Stage().m_vItem.back().m_vCmd = {ItemCmd(2, {3})};
  PlayRig rig;
  rig.Start(b, 1);
  EXPECT_TRUE(rig.play.Items().empty());  // it waits for its character
  cChara& enemy = rig.Chara(1);
  EXPECT_EQ(rig.play.World().ProcessCharacterDeath(enemy), 1);
  EXPECT_EQ(rig.play.Env().clear.nextStage, 0);
}

}  // namespace
}  // namespace zentrel::playtest
