// Relations between characters and the commands that change them or how things look:
// target setting, vanish, graphic, animation set, animation and background changes.
#include <gtest/gtest.h>

#include "command_fixture.h"
#include "data/database.h"
#include "script/graphic_commands.h"
#include "objects/shot.h"
#include "script/relation_commands.h"
#include "stage/stage.h"

namespace zentrel {
namespace {

// Marks a character active and on or off the screen, as the step's activity update would.
void Place(cChara& c, bool onScreen) {
  c.m_bActive = 1;
  c.m_bOnScreen = onScreen ? 1 : 0;
}

// "ターゲットの設定" parameters: slot, what, force, all forces, range, then p15.
cCmd TargetCmd(int slot, int what, int force, int allForces, int range, int whenNone) {
  std::vector<int32_t> p(16, 0);
  p[0] = slot;
  p[1] = what;
  p[2] = force;
  p[3] = allForces;
  p[4] = range;
  p[15] = whenNone;
  cCmd cmd = Cmd(21, {});
  cmd.m_vParam = p;
  return cmd;
}

void RunOnce(CommandRig& r, cChara& self, cCmd& cmd) {
  cCmdState st = r.State(self, cmd);
  r.Exec(self, st);
}

TEST(Relations, NewCharactersAimAtTheHeroAndKnowTheirSummoner) {
  CommandRig r;
  cChara& placed = r.Add(10, 3, true);
  cHero& hero = r.Hero();
  EXPECT_EQ(hero.m_nTarget[0], hero.m_nIdentity);
  EXPECT_EQ(placed.m_nTarget[0], hero.m_nIdentity);
  EXPECT_EQ(placed.m_nTarget[1], 0);
  EXPECT_EQ(placed.m_nParent, 0);
  cChara& child = r.World().AddCharacter(cCharaDef{}, 100, 100, false, &placed);
  EXPECT_EQ(child.m_nParent, placed.m_nIdentity);
  EXPECT_EQ(child.m_nTarget[0], hero.m_nIdentity);
}

TEST(TargetSetting, NearestCharacterByRangeTiesAndForces) {
  CommandRig r;
  cChara& self = r.Add(10, 3, true);
  Place(self, true);
  cChara& farOnScreen = r.Add(25, 3, true);  // 480 dots away, on the screen
  Place(farOnScreen, true);
  cChara& nearOff = r.Add(11, 4, true);  // 64 dots away, off the screen
  Place(nearOff, false);
  for (cChara* c : {&self, &farOnScreen, &nearOff}) c->m_nSide = 2;
  Place(r.Hero(), true);

  struct Case {
    int range;
    cChara* want;
  } cases[] = {{0, &farOnScreen}, {1, &nearOff}, {2, &farOnScreen}};
  for (const Case& c : cases) {
    cCmd cmd = TargetCmd(1, 2, 2, 0, c.range, 0);
    cmd.m_vParam[5] = 1;  // not itself
    RunOnce(r, self, cmd);
    EXPECT_EQ(self.m_nTarget[1], c.want->m_nIdentity) << "range " << c.range;
  }

  // Equal distances: the earlier character of the list; across forces, the lower force.
  cChara& left = r.Add(8, 3, true);
  cChara& right = r.Add(12, 3, true);
  Place(left, true);
  Place(right, true);
  left.m_nSide = right.m_nSide = 5;
  cCmd tie = TargetCmd(2, 2, 5, 0, 1, 0);
  RunOnce(r, self, tie);
  EXPECT_EQ(self.m_nTarget[2], left.m_nIdentity);
  right.m_nSide = 4;
  cCmd across = TargetCmd(2, 2, 0, 1, 2, 0);
  across.m_vParam[5] = 1;
  across.m_vParam[8] = 0;
  // The hero (force 1) is farther; forces 2, 4 and 5 have candidates: force 2's nearest
  // is itself excluded, so 4 (right) and 5 (left) tie and the lower force wins.
  nearOff.m_bActive = farOnScreen.m_bActive = 0;
  RunOnce(r, self, across);
  EXPECT_EQ(self.m_nTarget[2], right.m_nIdentity);
}

TEST(TargetSetting, WhenNothingIsFoundTheSlotEmptiesOrStays) {
  CommandRig r;
  cChara& self = r.Add(10, 3, true);
  cChara& other = r.Add(12, 3, true);
  self.m_nTarget[3] = other.m_nIdentity;
  cCmd keep = TargetCmd(3, 4, 0, 0, 0, 1);  // the parent: there is none
  RunOnce(r, self, keep);
  EXPECT_EQ(self.m_nTarget[3], other.m_nIdentity);
  cCmd nothing = TargetCmd(3, 4, 0, 0, 0, 7);  // not a choice: nothing at all
  RunOnce(r, self, nothing);
  EXPECT_EQ(self.m_nTarget[3], other.m_nIdentity);
  cCmd empty = TargetCmd(3, 4, 0, 0, 0, 0);
  RunOnce(r, self, empty);
  EXPECT_EQ(self.m_nTarget[3], 0);
  // Its own slot: "target 1" into slot 2.
  cCmd copy = TargetCmd(2, 7, 0, 0, 0, 0);
  RunOnce(r, self, copy);
  EXPECT_EQ(self.m_nTarget[2], r.Hero().m_nIdentity);
}

TEST(TargetSetting, ChildrenLastSummonedAndByFilter) {
  CommandRig r;
  cChara& self = r.Add(10, 3, true);
  cObjectWorld& w = r.World();
  cChara& first = w.AddCharacter(cCharaDef{}, 400, 400, false, &self);
  cChara& second = w.AddCharacter(cCharaDef{}, 420, 400, false, &self);
  first.m_nCharaId = 7;
  cCmd last = TargetCmd(1, 5, 0, 0, 0, 0);
  RunOnce(r, self, last);
  EXPECT_EQ(self.m_nTarget[1], second.m_nIdentity);
  // The last child dies: the one summoned before it is the last child now.
  second.m_bDying = 1;
  w.RemoveDying();
  RunOnce(r, self, last);
  EXPECT_EQ(self.m_nTarget[1], first.m_nIdentity);
  // Children by filter, any force: the ID filter.
  cChara& third = w.AddCharacter(cCharaDef{}, 440, 400, false, &self);
  third.m_nCharaId = 3;
  cCmd byId = TargetCmd(0, 6, 0, 1, 0, 0);
  byId.m_vParam[9] = 1;
  byId.m_vParam[10] = 7;
  RunOnce(r, self, byId);
  EXPECT_EQ(self.m_nTarget[0], first.m_nIdentity);
  // When a targeted character leaves, every slot holding it is empty at once.
  first.m_bDying = 1;
  w.RemoveDying();
  EXPECT_EQ(self.m_nTarget[0], 0);
  EXPECT_EQ(self.m_nTarget[1], 0);
}

TEST(Vanish, DescendantsGoGrandchildrenToo) {
  CommandRig r;
  cChara& self = r.Add(10, 3, true);
  cObjectWorld& w = r.World();
  cChara& child = w.AddCharacter(cCharaDef{}, 400, 400, false, &self);
  cChara& grandchild = w.AddCharacter(cCharaDef{}, 400, 400, false, &child);
  cChara& stranger = r.Add(12, 3, true);
  for (cChara* c : {&self, &child, &grandchild, &stranger}) Place(*c, true);
  cCmd cmd = Cmd(24, {2, 0, 0});
  RunOnce(r, self, cmd);
  EXPECT_TRUE(child.m_bDying);
  EXPECT_TRUE(grandchild.m_bDying);
  EXPECT_FALSE(self.m_bDying);
  EXPECT_FALSE(stranger.m_bDying);

  // A force on the screen: the hero loses its HP, the others are marked for removal.
  CommandRig r2;
  cChara& a = r2.Add(10, 3, true);
  cChara& b = r2.Add(12, 3, true);
  Place(a, true);
  Place(b, false);
  Place(r2.Hero(), true);
  r2.Hero().m_nHp = 5;
  for (cChara* c : {&a, &b, static_cast<cChara*>(&r2.Hero())}) c->m_nSide = 3;
  cCmd onScreen = Cmd(24, {0, 3, 0});
  RunOnce(r2, a, onScreen);
  EXPECT_TRUE(a.m_bDying);
  EXPECT_FALSE(b.m_bDying);
  EXPECT_EQ(r2.Hero().m_nHp, 0);
  cCmd everywhere = Cmd(24, {0, 3, 1});
  RunOnce(r2, a, everywhere);
  EXPECT_TRUE(b.m_bDying);
}

// A bullet of `owner` at (x, y) on side `side`.
cShot& Bullet(cObjectWorld& w, const cChara& owner, int side, double x, double y) {
  auto s = std::make_unique<cShot>();
  s->m_nOwner = owner.m_nIdentity;
  s->m_nSide = side;
  s->m_dX = x;
  s->m_dY = y;
  return w.AddShot(std::move(s));
}

TEST(Vanish, ShotsOfAForceOwnShotsAndDescendantsShots) {
  struct Case {
    const char* name;
    int kind, force, range;
    // Which of the shots end: self's, child's, grandchild's, stranger's off-screen shot.
    bool self, child, grandchild, stranger;
  } cases[] = {
      {"force 4 on the screen", 1, 4, 0, true, true, false, false},
      {"force 4 everywhere", 1, 4, 1, true, true, false, true},
      {"own shots", 3, 0, 0, true, false, false, false},
      {"own and every generation's", 4, 0, 0, true, true, true, false},
      {"the generations below", 5, 0, 0, false, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CommandRig r;
    cChara& self = r.Add(3, 3, true);
    cObjectWorld& w = r.World();
    cChara& child = w.AddCharacter(cCharaDef{}, 200, 100, false, &self);
    cChara& grandchild = w.AddCharacter(cCharaDef{}, 220, 100, false, &child);
    cChara& stranger = r.Add(25, 3, true);
    for (cChara* ch : {&self, &child, &grandchild, &stranger}) Place(*ch, true);
    const double sx = w.m_CamX.m_dPos, sy = w.m_CamY.m_dPos;
    cShot& a = Bullet(w, self, 4, sx + 100, sy + 100);
    cShot& b = Bullet(w, child, 4, sx + 200, sy + 100);
    cShot& g = Bullet(w, grandchild, 5, sx + 300, sy + 100);
    cShot& t = Bullet(w, stranger, 4, sx + 2000, sy + 100);  // far off the screen
    cCmd cmd = Cmd(24, {c.kind, c.force, c.range});
    RunOnce(r, self, cmd);
    EXPECT_EQ(a.m_bEnded, c.self);
    EXPECT_EQ(b.m_bEnded, c.child);
    EXPECT_EQ(g.m_bEnded, c.grandchild);
    EXPECT_EQ(t.m_bEnded, c.stranger);
    // Only the descendant kinds take characters away.
    EXPECT_EQ(child.m_bDying != 0, c.kind == 4 || c.kind == 5);
    EXPECT_FALSE(self.m_bDying);
  }
}

// A database with animation set 0 (one slot) and set 1 (two slots), animations 1 and 2
// (entry 0 of the animations is the database's "none").
cDatabase GraphicsDb() {
  cDatabase db;
  for (int n = 0; n < 3; ++n) {
    cDbAnimeSet set;
    set.m_lstAnime.clear();
    for (int s = 0; s <= n; ++s) {
      cDbAnime slot;
      cDbAnimeFrame f;
      f.m_nCell = s;
      f.m_nDuration = 1;
      slot.m_lstFrame.push_back(f);
      set.m_lstAnime.push_back(slot);
    }
    db.m_lstAnimeSet.push_back(set);
    cDbAnime anime;
    for (int cell : {10 + n, 20 + n}) {
      cDbAnimeFrame f;
      f.m_nCell = cell;
      f.m_nDuration = 1;  // a tenth of a second: 6 frames
      anime.m_lstFrame.push_back(f);
    }
    db.m_lstAnime.push_back(anime);
  }
  BuildDatabaseTables(db);
  return db;
}

TEST(GraphicCommands, GraphicAnimationSetAndAnimations) {
  CommandRig r;
  const cDatabase db = GraphicsDb();
  r.env.pDb = &db;
  cChara& c = r.Add(10, 3, true);
  cCmd gfx = Cmd(26, {4, 17, -3});
  RunOnce(r, c, gfx);
  EXPECT_EQ(c.Def().m_nGraphicSrc, 4);
  EXPECT_EQ(c.Def().m_nGraphic, 17);
  EXPECT_EQ(c.Def().m_nCellBase, -3);

  cCmd set1 = Cmd(27, {1});
  RunOnce(r, c, set1);
  EXPECT_EQ(c.m_Anim.set, 1);
  EXPECT_EQ(c.m_Anim.slots.size(), 2u);
  AdvanceAnim(c.m_Anim);
  const int index = c.m_Anim.slots[0].index();
  RunOnce(r, c, set1);  // the same set again: the players do not restart
  EXPECT_EQ(c.m_Anim.slots[0].index(), index);
  EXPECT_EQ(c.m_Anim.slots.size(), 2u);

  // Animations: the newest in front, shown; stopping by number.
  cFlowState flow;
  flow.m_nSerial = 42;
  cCmd run0 = Cmd(28, {1, 0}), run1 = Cmd(28, {2, 0}), stop1 = Cmd(28, {2, 1});
  cCmdState st0 = r.State(c, run0), st1 = r.State(c, run1), st2 = r.State(c, stop1);
  r.Exec(c, st0, &flow);
  r.Exec(c, st1, &flow);
  ASSERT_EQ(c.m_Anim.commands.size(), 2u);
  EXPECT_EQ(c.m_Anim.commands[0].anime, 2);
  EXPECT_EQ(c.m_Anim.commands[0].serial, 42);
  EXPECT_EQ(ShownCell(c.m_Anim), 12);
  r.Exec(c, st2, &flow);
  ASSERT_EQ(c.m_Anim.commands.size(), 1u);
  EXPECT_EQ(ShownCell(c.m_Anim), 11);
  // Six frames later its second frame shows; ending its flow removes it.
  for (int i = 0; i < 6; ++i) AdvanceAnim(c.m_Anim);
  EXPECT_EQ(ShownCell(c.m_Anim), 21);
  RemoveCommandAnimes(c.m_Anim, 42);
  EXPECT_TRUE(c.m_Anim.commands.empty());
}

TEST(GraphicCommands, BackgroundLayersShowHideAndToggle) {
  CommandRig r;
  cStage& stage = r.builder.Stage();
  stage.m_vBackground.resize(2);
  r.env.pStage = &stage;
  cChara& c = r.Add(10, 3, true);
  struct Case {
    int layer, op;
    int want0, want1;
  } cases[] = {
      {1, 1, 0, 1}, {2, 2, 0, 0}, {2, 2, 0, 1}, {1, 0, 1, 1},
      {0, 1, 1, 1},  // no layer 0
      {3, 1, 1, 1},  // beyond the stage's layers
      {1, 5, 1, 1},  // not an operation
  };
  for (const Case& k : cases) {
    cCmd cmd = Cmd(34, {k.layer, k.op});
    RunOnce(r, c, cmd);
    EXPECT_EQ(stage.m_vBackground[0].m_bShow, k.want0) << k.layer << " " << k.op;
    EXPECT_EQ(stage.m_vBackground[1].m_bShow, k.want1) << k.layer << " " << k.op;
  }
}

}  // namespace
}  // namespace zentrel
