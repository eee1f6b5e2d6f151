// Summons (blocks, characters, items laid out by a formation) and the warp.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "command_fixture.h"
#include "script/summon_commands.h"
#include "stage/stage.h"

namespace zentrel {
namespace {

// A rig whose summons reach the stage palette, the block map and an item list.
struct SummonRig {
  explicit SummonRig(int steps = 1) : r(steps) {}
  void Start() {
    r.Start();
    r.env.pStage = &r.harness->Stage();
    r.env.pMap = &r.harness->Map();
    r.env.addItem = [this](const cItemDef& def, double x, double y, int lifetime) {
      items.push_back(Item{def.m_szName, x, y, lifetime});
    };
    r.env.setLifetime = [this](cChara& c, int steps) { lifetimes.emplace_back(c.m_nIdentity, steps); };
  }
  // A summon command of `type` placing one thing (a burst of `count`) at the summoner's
  // body centre moved by (dx, dy), so the placement's top-left is the summoner's box
  // top-left plus (dx, dy) for a one-cell summoner.
  cCmd Summon(int type, SummonSettings s, int dx, int dy, int tenths = 0) {
    s.formation = 4;
    s.offsetX = dx;
    s.offsetY = dy;
    s.palette = 1;
    cCmd cmd = Cmd(type).Time(tenths);
    WriteSummonSettings(*cmd.m_spShot, s);
    return cmd;
  }
  void Run(cChara& c, cCmd& cmd, int steps = 1) {
    cCmdState st = r.State(c, cmd);
    for (int i = 0; i < steps; ++i) r.Exec(c, st);
  }
  const cBlockDef& CellDef(int column, int row) { return r.harness->Map().Cell(r.harness->Map().CellIndex(column, row)); }

  struct Item {
    std::string name;
    double x, y;
    int lifetime;
  };
  CommandRig r;
  std::vector<Item> items;
  std::vector<std::pair<int, int>> lifetimes;
};

TEST(SummonSettings, SurviveTheShotRecord) {
  SummonSettings s;
  s.formation = 5;
  s.formationValue[0] = 6;
  s.count = 12;
  s.direction = 12;
  s.offsetX = -40;
  s.offsetY = 7;
  s.palette = 1;
  s.entry = 300;
  s.blockMode = 2;
  s.keepHero = true;
  s.forceMode = 2;
  s.side = 5;
  s.reverse = true;
  s.attack = true;
  s.attackId = 9;
  s.lifetimeOn = true;
  s.lifetime = 1234;
  cEdShot shot;
  WriteSummonSettings(shot, s);
  const SummonSettings back = ReadSummonSettings(shot);
  EXPECT_EQ(back.formation, 5);
  EXPECT_EQ(back.formationValue[0], 6);
  EXPECT_EQ(back.count, 12);
  EXPECT_EQ(back.direction, 12);
  EXPECT_EQ(back.offsetX, -40);
  EXPECT_EQ(back.offsetY, 7);
  EXPECT_EQ(back.entry, 300);
  EXPECT_EQ(back.blockMode, 2);
  EXPECT_TRUE(back.keepHero);
  EXPECT_FALSE(back.keepCharas);
  EXPECT_EQ(back.side, 5);
  EXPECT_TRUE(back.reverse);
  EXPECT_EQ(back.attackId, 9);
  EXPECT_EQ(back.lifetime, 1234);
}

TEST(Formation, PlacesLinesColumnsAndRings) {
  SummonRig rig;
  rig.Start();
  cChara& e = rig.r.Add(10, 5, true);  // flying: a 16 x 16 body in the middle of its cell
  const double cx = e.m_dX + 16, cy = e.m_dY + 16;
  auto at = [](const std::vector<Placement>& v) {
    std::vector<std::pair<double, double>> out;
    for (const Placement& p : v) out.emplace_back(p.x, p.y);
    return out;
  };
  using Points = std::vector<std::pair<double, double>>;
  SummonSettings line;
  line.formation = 0;
  line.count = 3;
  line.direction = 6;  // up: a row just above the body
  EXPECT_EQ(at(FormationPlacements(e, line, 32, 0)),
            (Points{{cx - 48, cy - 40}, {cx - 16, cy - 40}, {cx + 16, cy - 40}}));
  SummonSettings column;
  column.formation = 1;
  column.count = 2;
  column.formationValue[0] = 1;  // one hbl apart
  EXPECT_EQ(at(FormationPlacements(e, column, 32, 0)), (Points{{cx + 8, cy - 24}, {cx + 8, cy - 72}}));
  SummonSettings ring;
  ring.formation = 5;
  ring.count = 4;
  ring.reference = 2;  // around the summoner
  ring.formationValue[0] = 2;
  EXPECT_EQ(at(FormationPlacements(e, ring, 32, 0)),
            (Points{{cx - 48, cy - 16}, {cx - 16, cy - 48}, {cx + 16, cy - 16}, {cx - 16, cy + 16}}));
  // A ring around a target that is not there places nothing.
  e.m_nTarget[0] = 0;  // (every character starts aiming at the hero)
  ring.reference = 0;
  EXPECT_TRUE(FormationPlacements(e, ring, 32, 0).empty());
}

TEST(BlockSummon, WritesAndErasesButLeavesProtectedCellsAlone) {
  SummonRig rig;
  rig.r.builder.Edit([](cStage& s) {
    s.m_vBlockPal[2].m_nHitKind = 1;      // a solid "summoned" block
    s.m_vBlockPal.resize(4);
    s.m_vBlockPal[3] = s.m_vBlockPal[1];  // a protected wall
    s.m_vBlockPal[3].m_bSummonGuard = 1;
  });
  rig.r.builder.Block(12, 5, 3);
  rig.Start();
  cChara& e = rig.r.Add(10, 5, true);
  SummonSettings s;
  s.entry = 2;
  // Two cells right: written.
  cCmd write = rig.Summon(13, s, 64, 0);
  rig.Run(e, write);
  EXPECT_EQ(rig.CellDef(12, 5).m_bSummonGuard, 1);  // the protected cell is untouched
  EXPECT_EQ(rig.CellDef(12, 5).m_nGraphic, 1);
  // One cell right: an empty cell gets the block.
  cCmd one = rig.Summon(13, s, 32, 0);
  rig.Run(e, one);
  EXPECT_EQ(rig.CellDef(11, 5).m_nGraphic, 2);
  EXPECT_EQ(rig.CellDef(11, 5).m_nColumn, 11);
  // Erasing works on unprotected cells only.
  s.blockMode = 1;
  cCmd erase = rig.Summon(13, s, 32, 0);
  rig.Run(e, erase);
  EXPECT_EQ(rig.CellDef(11, 5).m_nGraphic, 0);
  cCmd eraseGuarded = rig.Summon(13, s, 64, 0);
  rig.Run(e, eraseGuarded);
  EXPECT_EQ(rig.CellDef(12, 5).m_bSummonGuard, 1);
  // A place outside the map: nothing.
  s.blockMode = 0;
  cCmd outside = rig.Summon(13, s, -32 * 12, 0);
  rig.Run(e, outside);
}

TEST(BlockSummon, ModeTwoTogglesACellOncePerAction) {
  SummonRig rig;
  rig.Start();
  cChara& e = rig.r.Add(10, 5, true);
  SummonSettings s;
  s.entry = 1;
  s.blockMode = 2;
  s.count = 2;  // two placements in the same cell
  cCmd cmd = rig.Summon(13, s, 32, 0, 5);  // 0.5 s: five actions
  cCmdState st = rig.r.State(e, cmd);
  std::vector<int> seen;
  for (int i = 0; i < st.m_nTotal; ++i) {
    const int before = rig.CellDef(11, 5).m_nGraphic;
    rig.r.Exec(e, st);
    const int after = rig.CellDef(11, 5).m_nGraphic;
    if (before != after) seen.push_back(after);
  }
  EXPECT_EQ(seen, (std::vector<int>{1, 0, 1, 0, 1}));
}

TEST(BlockSummon, KeepSettingsRefuseACellACharacterIsIn) {
  for (bool keep : {true, false}) {
    SCOPED_TRACE(keep);
    SummonRig rig;
    rig.Start();
    cChara& hero = rig.r.Hero();
    const int column = static_cast<int>(hero.m_dX / 32) - 10, row = static_cast<int>(hero.m_dY / 32) - 10;
    cChara& e = rig.r.Add(column - 1, row, true);
    SummonSettings s;
    s.entry = 1;
    s.keepHero = keep;
    cCmd cmd = rig.Summon(13, s, 32, 0);  // onto the hero's cell
    rig.Run(e, cmd);
    EXPECT_EQ(rig.CellDef(column, row).m_nGraphic, keep ? 0 : 1);
  }
}

TEST(CharaSummon, CreatesAChildNudgedOutOfBlocks) {
  SummonRig rig(2);
  rig.r.builder.Block(12, 6);  // the cell below the first placement
  rig.r.builder.Block(14, 5);  // the cell of the second: every nudge overlaps it
  rig.Start();
  cChara& e = rig.r.Add(10, 5, true, false);
  const size_t before = rig.r.World().Charas().size();
  SummonSettings s;
  s.entry = 1;  // the stage palette's enemy (computer operated)
  s.forceMode = 2;
  s.side = 6;
  s.reverse = true;
  s.lifetimeOn = true;
  s.lifetime = 5;
  // One dot into the block below: moved up one dot.
  cCmd cmd = rig.Summon(14, s, 64, 1);
  rig.Run(e, cmd);
  ASSERT_EQ(rig.r.World().Charas().size(), before + 1);
  cChara& c = *rig.r.World().Charas().back();
  EXPECT_EQ(c.m_dX, e.m_dX + 64);
  EXPECT_EQ(c.m_dY, e.m_dY);
  EXPECT_EQ(c.m_nParent, e.m_nIdentity);
  EXPECT_EQ(c.m_nTarget[0], rig.r.Hero().m_nIdentity);
  EXPECT_EQ(c.m_nSide, 6);
  EXPECT_EQ(c.m_nDir, 1);  // reversed from the summoner's left
  EXPECT_EQ(rig.lifetimes, (std::vector<std::pair<int, int>>{{c.m_nIdentity, 5 * 6 * 2}}));
  // Wedged between blocks on every nudge: not created.
  cCmd corner = rig.Summon(14, s, 128, 1);
  rig.Run(e, corner);
  EXPECT_EQ(rig.r.World().Charas().size(), before + 1);
  // A player-operated definition makes nothing.
  s.entry = 2;
  cCmd hero = rig.Summon(14, s, 0, -96);
  rig.Run(e, hero);
  EXPECT_EQ(rig.r.World().Charas().size(), before + 1);
}

TEST(ItemSummon, CreatesItemsInsideTheMapOnly) {
  SummonRig rig;
  rig.Start();
  cChara& e = rig.r.Add(10, 5, true);
  SummonSettings s;
  s.entry = 1;
  s.lifetimeOn = true;
  s.lifetime = 2;
  cCmd cmd = rig.Summon(15, s, 32, 0);
  rig.Run(e, cmd);
  ASSERT_EQ(rig.items.size(), 1u);
  EXPECT_EQ(rig.items[0].name, "coin");
  EXPECT_EQ(rig.items[0].x, e.m_dX + 32);
  EXPECT_EQ(rig.items[0].lifetime, 12);
  cCmd outside = rig.Summon(15, s, -32 * 11, 0);
  rig.Run(e, outside);
  EXPECT_EQ(rig.items.size(), 1u);
  s.entry = 7;  // beyond the palette
  cCmd missing = rig.Summon(15, s, 32, 0);
  rig.Run(e, missing);
  EXPECT_EQ(rig.items.size(), 1u);
}

TEST(Summon, ActsEveryTenthOfASecondWithItsSound) {
  SummonRig rig(2);
  rig.Start();
  std::vector<int> sounds;
  rig.r.env.commandSound = [&sounds](int slot) { sounds.push_back(slot); };
  cChara& e = rig.r.Add(10, 5, true);
  SummonSettings s;
  s.entry = 1;
  cCmd cmd = rig.Summon(15, s, 32, 0, 3);  // 0.3 s
  cmd.m_nSound = 4;
  rig.Run(e, cmd, 3 * 6 * 2);
  EXPECT_EQ(rig.items.size(), 3u);
  EXPECT_EQ(sounds, (std::vector<int>{20, 20, 20}));
}

// --- warp ---------------------------------------------------------------------------------------

cCmd WarpCmd(int kind, int dir, int dist) {
  cEdMove m;
  m.m_nAimMode = static_cast<int8_t>(kind);
  m.m_nDir = static_cast<int8_t>(dir);
  m.m_nDist = static_cast<int16_t>(dist);
  return Cmd(20).Move(m);
}

TEST(Warp, MovesByDirectionAndDistanceUnlessAWallIsThere) {
  struct Case {
    const char* name;
    int dir, dist;
    double dx, dy;
  } cases[] = {
      {"right 4 hbl", 3, 4, 64, 0},
      {"up-right 4 hbl", 10, 4, 64 / std::sqrt(2.0), -64 / std::sqrt(2.0)},
      {"front (facing right)", 0, 2, 32, 0},
      {"down-left 2 hbl", 9, 2, -32 / std::sqrt(2.0), 32 / std::sqrt(2.0)},
      {"into the wall", 2, 4, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SummonRig rig;
    rig.r.builder.Block(8, 5);
    rig.Start();
    cChara& e = rig.r.Add(10, 5, true);
    const double x = e.m_dX, y = e.m_dY, left = e.m_dLeft, bottom = e.m_dBottom;
    cCmd cmd = WarpCmd(0, c.dir, c.dist);
    rig.Run(e, cmd);
    EXPECT_NEAR(e.m_dX, x + c.dx, 1e-9);
    EXPECT_NEAR(e.m_dY, y + c.dy, 1e-9);
    if (c.dx == 0 && c.dy == 0) {
      EXPECT_EQ(e.m_dLeft, left);
      EXPECT_EQ(e.m_dBottom, bottom);
    }
  }
}

TEST(Warp, FromATargetAndToCoordinates) {
  SummonRig rig;
  rig.Start();
  cChara& e = rig.r.Add(10, 5, true);
  cChara& t = rig.r.Add(4, 3, true, false);
  // Kind 1: centred on target 1, then 2 hbl to its front (it faces left).
  e.m_nTarget[0] = t.m_nIdentity;
  cCmd from = WarpCmd(1, 0, 2);
  rig.Run(e, from);
  EXPECT_EQ(e.m_dX, t.m_dX - 32);
  EXPECT_EQ(e.m_dY, t.m_dY);
  // An empty slot: nothing.
  cCmd none = WarpCmd(2, 0, 2);
  const double x = e.m_dX;
  rig.Run(e, none);
  EXPECT_EQ(e.m_dX, x);
  // Kind 5, absolute (bl) 5, 3, lower centre: the box's bottom on the cell's bottom edge.
  cChara& w = rig.r.Add(12, 2, false);
  cEdMove m;
  m.m_nAimMode = 5;
  m.m_nCoord = 1;
  m.m_nRefPoint = 1;
  m.m_bUseX = m.m_bUseY = 1;
  m.m_nTargetXBl = 5;
  m.m_nTargetYBl = 3;
  cCmd abs = Cmd(20).Move(m);
  rig.Run(w, abs);
  EXPECT_EQ(static_cast<int>(w.m_dX), cObjectWorld::CellX(5));
  EXPECT_EQ(static_cast<int>(w.m_dBottom), cObjectWorld::CellY(3) + 31);
}

}  // namespace
}  // namespace zentrel
