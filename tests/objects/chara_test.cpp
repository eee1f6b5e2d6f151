// Characters: creation from a definition, HP, body contacts, knock-back, damage timers,
// appearance, range and play, out-of-range rules and death.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "objects/fixture.h"

namespace zentrel {
namespace {

using objtest::AddCpu;
using objtest::AddHero;
using objtest::ColX;
using objtest::Empty;
using objtest::Place;
using objtest::RowY;

TEST(Creation, RuntimeValuesComeFromThePlacedDefinition) {
  StageBuilder b = Empty(20, 15, 2);
  b.Hero(1, 13).Chara(5, 7).EditChara([](cCharaDef& d) {
    d.m_nMaxHp = 40;
    d.m_nMaxSp = 7;
    d.m_nBrake = 20;
    d.m_nDefence = 3;
    d.m_nBodyPower = 9;
    d.m_nBodyImpact = 4;
    d.m_nImpactResist = 2;
    d.m_nScore = 150;
    d.m_nFlying = 3;
    d.m_nRangeTest = 1;
    d.m_nSize = 2;
    d.m_nCharaId = 12;
  });
  b.Edit([](cStage& s) {
    s.m_nBodyW2 = 20;
    s.m_nBodyH2 = 10;
    s.m_bBodyBottom2 = 0;
  });
  ObjectHarness h(b.Stage());
  ASSERT_EQ(h.Count(), 2u);
  ASSERT_NE(h.Hero(), nullptr);
  EXPECT_EQ(&h.Chara(0), h.Hero());
  EXPECT_EQ(h.Hero()->m_bCpu, 0);
  EXPECT_EQ(h.Hero()->m_dX, ColX(1));
  EXPECT_EQ(h.Hero()->m_dY, RowY(13));
  // Standing body box: 16 x 24 on the cell's bottom edge.
  const Box body = h.Hero()->BodyBox();
  EXPECT_EQ(body.left, ColX(1) + 8);
  EXPECT_EQ(body.bottom, RowY(13) + 31);
  EXPECT_EQ(body.top, RowY(13) + 8);

  cChara& c = h.Chara(1);
  EXPECT_FALSE(c.IsHero());
  EXPECT_EQ(c.m_bCpu, 1);
  EXPECT_EQ(c.m_nHp, 40);
  EXPECT_EQ(c.m_nSp, 7);
  EXPECT_EQ(c.m_nCharaId, 12);
  EXPECT_DOUBLE_EQ(c.m_dBrake, 20 * 0.01 / 4);
  EXPECT_EQ(c.m_bFlying, 1);
  EXPECT_EQ(c.m_nBlockMode, 2);
  EXPECT_EQ(c.m_bIgnoreRangeY, 1);
  EXPECT_EQ(c.m_bIgnoreRangeX, 0);
  EXPECT_EQ(c.m_nWidth, 64);
  // Flying body box 20 x 10, centred vertically, doubled by the size factor.
  EXPECT_EQ(c.m_nBodyW, 40);
  EXPECT_EQ(c.m_nBodyH, 20);
  EXPECT_EQ(c.m_nBodyX, 12);
  EXPECT_EQ(c.m_nBodyY, 22);
  EXPECT_NE(c.m_nIdentity, h.Hero()->m_nIdentity);
}

TEST(ChangeHP, HealingDamageInvincibilityAndDeath) {
  ObjectHarness h(Empty(10, 10).Stage());
  cChara& c = AddCpu(h, ColX(2), RowY(2));
  std::vector<int> shown;
  h.World().m_Hooks.showDamage = [&](cChara&, int d) { shown.push_back(d); };
  c.m_nMaxHp = 100;
  c.m_nHp = 90;
  EXPECT_EQ(c.ChangeHP(50, false, true), 0);
  EXPECT_EQ(c.m_nHp, 100);
  EXPECT_EQ(c.ChangeHP(-30, false, true), 0);
  EXPECT_EQ(c.m_nHp, 70);
  EXPECT_EQ(c.ChangeHP(-5, false, false), 0);
  EXPECT_EQ(shown, (std::vector<int>{30}));  // only notified damage is shown
  c.m_bInvincible = 1;
  EXPECT_EQ(c.ChangeHP(-1000, false, true), 0);
  EXPECT_EQ(c.m_nHp, 65);
  EXPECT_EQ(c.ChangeHP(20, false, true), 0);  // healing still works
  EXPECT_EQ(c.m_nHp, 85);
  EXPECT_EQ(c.ChangeHP(-1000, true, true), 1);  // ignoring invincibility
  EXPECT_EQ(c.m_nHp, 0);
  // Extreme deltas neither wrap nor overflow.
  c.m_nHp = 10;
  c.m_bInvincible = 0;
  EXPECT_EQ(c.ChangeHP(-(1LL << 40), false, false), 1);
  c.m_nHp = 10;
  EXPECT_EQ(c.ChangeHP(1LL << 40, false, false), 0);
  EXPECT_EQ(c.m_nHp, 100);
}

TEST(KnockBackRule, StrengthResistanceAndDirection) {
  struct Case {
    const char* name;
    int level;
    int strength;
    int resist;
    double dx, dy;
    double ix, iy;
    bool applied;
  };
  const double s4 = (std::sqrt(513.0) - 1) / 2;     // 10.825: 4 hbl at level 1
  const double s2 = (std::sqrt(257.0) - 1) / 2;     // 2 hbl at level 1
  const double s20 = (std::sqrt(2561.0) - 1) / 2;   // held at 20
  const double s4l10 = (std::sqrt(5121.0) - 1) / 20;
  const double s3 = (std::sqrt(385.0) - 1) / 2;
  const Case cases[] = {
      {"4 right, L1", 1, 4, 0, 2.0, 0, s4, 0, true},
      {"4 right, L10", 10, 4, 0, 0.3, 0, s4l10, 0, true},
      {"4 diagonal", 1, 4, 0, -1.0, 1.0, -s2, s2, true},
      {"12 against 15", 1, 12, 15, 1.0, 0, 0.7, 0, false},  // impacts left as they were
      {"-25 held at -20", 1, -25, 0, 1.0, 0, -s20, 0, true},
      {"5 against 2", 1, 5, 2, 0, -3.0, 0, -s3, true},
      {"standing attacker", 1, 6, 0, 0, 0, 0, 0, false},  // no direction: impacts stop
      {"strength 0", 1, 0, 0, 1.0, 0, 0.7, 0, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    ObjectHarness h(Empty(10, 10, k.level).Stage());
    cChara& v = AddCpu(h, ColX(2), RowY(2));
    v.m_nImpactResist = k.resist;
    v.m_dImpactX = 0.7;  // a knock-back still running
    EXPECT_EQ(KnockBack(v, k.strength, k.dx, k.dy), k.applied);
    EXPECT_NEAR(v.m_dImpactX, k.ix, 1e-9);
    EXPECT_NEAR(v.m_dImpactY, k.iy, 1e-9);
    EXPECT_EQ(v.m_bKnockBack, k.applied ? 1 : 0);
  }
}

TEST(KnockBackRule, StopsOpposingInertiaAndSpeedAndResetsTheAppliedImpact) {
  for (bool sw89 : {false, true}) {
    ObjectHarness h(Empty(10, 10).Stage());
    h.World().m_Sw.bKeepAppliedImpact = sw89;
    cChara& v = AddCpu(h, ColX(2), RowY(2));
    v.m_dInertiaX = 1.5;
    v.m_dInertiaY = 0.5;
    v.m_dSpeedY = 2.0;
    v.m_dAppliedImpactY = -1.0;
    KnockBack(v, 4, -1.0, -1.0);  // left and up
    EXPECT_EQ(v.m_dInertiaX, 0.0);
    EXPECT_EQ(v.m_dInertiaY, 0.0);
    EXPECT_EQ(v.m_dSpeedY, 0.0);
    EXPECT_EQ(v.m_dAppliedImpactY, sw89 ? -1.0 : 0.0);
    v.m_dInertiaX = -1.5;  // same direction: kept
    KnockBack(v, 4, -1.0, 0.0);
    EXPECT_EQ(v.m_dInertiaX, -1.5);
  }
}

TEST(BodyHitRule, DamageDefenceInvincibilityAndKnockBack) {
  struct Case {
    const char* name;
    int power, defence, impact;
    int invincible;
    double atkSpeedX;
    int hpAfter;
    int reported;
    bool knocked;
  };
  const Case cases[] = {
      {"5 against 8", 5, 8, 3, 0, 2.0, 50, 0, true},
      {"plain hit", 12, 2, 3, 0, 2.0, 40, 10, true},
      {"nothing", 0, 0, 0, 0, 2.0, 50, 0, false},
      {"invincible", 12, 2, 3, 1, 2.0, 50, 0, true},
      {"standing attacker", 12, 2, 3, 0, 0.0, 40, 10, false},
      {"huge power", 2000000000, 0, 0, 0, 1.0, 0, 999999, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    ObjectHarness h(Empty(10, 10).Stage());
    cChara& victim = AddCpu(h, ColX(2), RowY(2));
    cChara& attacker = AddCpu(h, ColX(3), RowY(2));
    victim.m_nMaxHp = victim.m_nHp = 50;
    victim.m_nDefence = k.defence;
    victim.m_bInvincible = k.invincible;
    attacker.m_nBodyPower = k.power;
    attacker.m_nBodyImpact = k.impact;
    attacker.m_dSpeedX = k.atkSpeedX;
    const BodyHitResult r = BodyHit(victim, attacker);
    EXPECT_EQ(victim.m_nHp, k.hpAfter);
    EXPECT_EQ(r.damage, k.reported);
    EXPECT_EQ(r.died, k.hpAfter == 0);
    EXPECT_EQ(r.impactApplied, k.knocked);
    EXPECT_EQ(victim.m_dImpactX != 0, k.knocked);
  }
}

TEST(BodyHitRule, VerticalPartOnlyForFlyersAndFastFallers) {
  ObjectHarness h(Empty(10, 10, 1).Stage());
  cChara& victim = AddCpu(h, ColX(2), RowY(2));
  cChara& attacker = AddCpu(h, ColX(3), RowY(2));
  attacker.m_nBodyImpact = 4;
  attacker.m_dSpeedX = 1.0;
  attacker.m_dSpeedY = 3.0;  // below 8 frames of free fall (3.2 at level 1)
  BodyHit(victim, attacker);
  EXPECT_EQ(victim.m_dImpactY, 0.0);
  EXPECT_GT(victim.m_dImpactX, 10.8);
  attacker.m_dSpeedY = 3.2;
  BodyHit(victim, attacker);
  EXPECT_GT(victim.m_dImpactY, 0.0);
  // A flying kind of attacker keeps the vertical part at any speed.
  cCharaDef flyDef = h.Stage().m_vCharaPal[1];
  flyDef.m_nFlying = 2;
  cChara& flyer = h.World().AddCharacter(flyDef, ColX(4), RowY(2));
  flyer.m_nBodyImpact = 4;
  flyer.m_dSpeedY = -0.5;
  flyer.m_dSpeedX = 0;
  BodyHit(victim, flyer);
  EXPECT_EQ(victim.m_dImpactX, 0.0);
  EXPECT_LT(victim.m_dImpactY, 0.0);
}

TEST(BodyHitRule, ShowsTheAttackersHitEffect) {
  ObjectHarness h(Empty(10, 10).Stage());
  cChara& victim = AddCpu(h, ColX(2), RowY(2));
  cCharaDef def = h.Stage().m_vCharaPal[1];
  def.m_nBodyEffect = 7;
  def.m_nSize = 2;
  cChara& attacker = h.World().AddCharacter(def, ColX(3), RowY(2));
  std::vector<int> shown;
  h.World().m_Hooks.showHitEffect = [&](int effect, const Box& v, const Box& a, int size) {
    shown = {effect, static_cast<int>(v.left), static_cast<int>(a.left), size};
  };
  BodyHit(victim, attacker);
  EXPECT_EQ(shown, (std::vector<int>{7, static_cast<int>(ColX(2)) + 8, static_cast<int>(ColX(3)) + 16, 2}));
}

TEST(DamageTimers, ImmunityAndInvincibilityStepsPerLevel) {
  struct Case {
    int level;
    bool hero;
    int immunitySteps;   // S96 / S98 frames x L
    int invincibleSteps; // S97 / S99 frames x L
  };
  // S96 = 30, S97 = 3, S98 = 12, S99 = 0.
  const Case cases[] = {{2, true, 60, 6}, {1, true, 30, 3}, {10, true, 300, 30}, {2, false, 24, 0}, {10, false, 120, 0}};
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "level " << k.level << (k.hero ? " hero" : " cpu"));
    StageBuilder b = Empty(10, 10, k.level);
    b.Edit([](cStage& s) {
      s.m_nHeroSameAttacker = 30;
      s.m_nHeroInvincible = 3;
      s.m_nCpuSameAttacker = 12;
      s.m_nCpuInvincible = 0;
    });
    ObjectHarness h(b.Stage());
    cChara& v = k.hero ? AddHero(h, ColX(1), RowY(1)) : AddCpu(h, ColX(1), RowY(1));
    cChara& a = AddCpu(h, ColX(3), RowY(1));
    cChara& other = AddCpu(h, ColX(5), RowY(1));
    v.AddImmunity(a);
    EXPECT_EQ(v.m_nDamageTimer, k.invincibleSteps);
    for (int i = 1; i < k.immunitySteps; ++i) {
      v.TickTimers();
      ASSERT_TRUE(v.IsImmuneTo(a)) << i;
      EXPECT_EQ(v.IsImmuneTo(other), i < k.invincibleSteps) << i;
      EXPECT_EQ(v.IsInvincible(), i < k.invincibleSteps) << i;
    }
    v.TickTimers();
    EXPECT_FALSE(v.IsImmuneTo(a));
    EXPECT_TRUE(v.m_vImmunity.empty());
    EXPECT_EQ(v.m_nDamageTimer, 0);
  }
}

TEST(DamageTimers, RepeatedHitsRefreshOneEntryAndNegativeFramesGiveNone) {
  StageBuilder b = Empty(10, 10, 1);
  b.Edit([](cStage& s) { s.m_nCpuSameAttacker = -5; });
  ObjectHarness h(b.Stage());
  cChara& v = AddHero(h, ColX(1), RowY(1));
  cChara& cpu = AddCpu(h, ColX(3), RowY(1));
  v.AddImmunity(cpu);
  for (int i = 0; i < 10; ++i) v.TickTimers();
  v.AddImmunity(cpu);
  ASSERT_EQ(v.m_vImmunity.size(), 1u);
  EXPECT_EQ(v.m_vImmunity[0].steps, 30);
  cpu.AddImmunity(v);  // -5 frames: no immunity at all
  EXPECT_FALSE(cpu.IsImmuneTo(v));
}

TEST(Activity, AppearanceConditionsAndTheKeepMark) {
  StageBuilder b = Empty(20, 15);
  b.Hero(1, 5).Chara(3, 5).EditChara([](cCharaDef& d) { d.m_vCond.resize(1); })
      .Chara(4, 5).EditChara([](cCharaDef& d) {
        d.m_vCond.resize(1);
        d.m_bCondKeep = 1;
      });
  ObjectHarness h(b.Stage());
  bool holds = true;
  h.World().m_Hooks.testConditions = [&](const std::vector<cCond>&, int, cChara&) { return holds; };
  cChara& plain = h.Chara(1);
  cChara& kept = h.Chara(2);
  h.World().UpdateActivity();
  EXPECT_EQ(plain.m_bActive, 1);
  EXPECT_EQ(kept.m_bActive, 1);
  holds = false;
  h.World().UpdateActivity();
  EXPECT_EQ(plain.m_bActive, 0);
  EXPECT_EQ(plain.m_bInPlay, 0);
  EXPECT_EQ(kept.m_bActive, 1);  // stays once its conditions held
  EXPECT_EQ(h.Hero()->m_bActive, 1);
  // An inactive character takes no part in the step: it does not fall.
  const double y = plain.m_dY;
  h.Step();
  EXPECT_EQ(plain.m_dY, y);
  EXPECT_NE(kept.m_dY, RowY(5));
}

TEST(Activity, RangeGroupsJumpsAndStayingInRange) {
  StageBuilder b = Empty(80, 15);
  b.Floor().Hero(2, 13);
  // 0: in range, group 5; 1: far away, group 5; 2: far away, no group; 3: far, stays in
  // range once in play; 4: far away flyer.
  b.Chara(10, 13).EditChara([](cCharaDef& d) {
    d.m_bRangeGroup = 1;
    d.m_nRangeGroup = 5;
  });
  b.Chara(60, 13).EditChara([](cCharaDef& d) {
    d.m_bRangeGroup = 1;
    d.m_nRangeGroup = 5;
  });
  b.Chara(61, 13);
  b.Chara(62, 13).EditChara([](cCharaDef& d) {
    d.m_bRangeGroup = 1;
    d.m_nRangeGroup = 5;
    d.m_bStayInRange = 1;
  });
  b.Chara(63, 5).EditChara([](cCharaDef& d) { d.m_nFlying = 2; });
  ObjectHarness h(b.Stage());
  cObjectWorld& w = h.World();
  w.UpdateActivity();
  EXPECT_EQ(h.Chara(1).m_bInRange, 1);
  EXPECT_EQ(h.Chara(2).m_bInRange, 0);
  EXPECT_EQ(h.Chara(2).m_bInPlay, 1);  // brought in by its group
  EXPECT_EQ(h.Chara(3).m_bInPlay, 0);
  EXPECT_EQ(h.Chara(4).m_bInPlay, 1);
  EXPECT_EQ(h.Chara(4).m_bIgnoreRangeX, 1);  // stays in range from now on
  EXPECT_EQ(h.Chara(5).m_bInPlay, 0);
  // A jumping walker out of range stays in play; a flyer never does.
  h.Chara(3).m_bJumping = 1;
  h.Chara(5).m_bJumping = 1;
  w.UpdateActivity();
  EXPECT_EQ(h.Chara(3).m_bInPlay, 1);
  EXPECT_EQ(h.Chara(5).m_bInPlay, 0);
  // A falling walker needs to have been in play before.
  h.Chara(3).m_bJumping = 0;
  h.Chara(3).m_bFalling = 1;
  w.UpdateActivity();
  EXPECT_EQ(h.Chara(3).m_bInPlay, 1);  // it was in play in the previous step
  // Group member 0 leaves the screen: the member that now stays in range keeps the group
  // in play; without it the group is out.
  Place(h.Chara(1), ColX(40), RowY(13));
  w.UpdateActivity();
  EXPECT_EQ(h.Chara(4).m_bInPlay, 1);
  EXPECT_EQ(h.Chara(2).m_bInPlay, 1);
  h.Chara(4).m_bIgnoreRangeX = 0;
  w.UpdateActivity();
  EXPECT_EQ(h.Chara(2).m_bInPlay, 0);
  EXPECT_EQ(h.Chara(4).m_bInPlay, 0);
  // A member later in the list brings the earlier ones into play in the same step.
  Place(h.Chara(4), ColX(12), RowY(13));
  h.Chara(3).m_bFalling = 0;
  w.UpdateActivity();
  EXPECT_EQ(h.Chara(4).m_bInRange, 1);
  EXPECT_EQ(h.Chara(1).m_bInRange, 0);
  EXPECT_EQ(h.Chara(1).m_bInPlay, 1);
  EXPECT_EQ(h.Chara(2).m_bInPlay, 1);
  EXPECT_EQ(h.Chara(3).m_bInPlay, 0);  // not in the group
}

TEST(OutOfRangeRule, DistancesFromTheScreenAndTheGridEdge) {
  StageBuilder b = Empty(100, 40);
  ObjectHarness h(b.Stage());
  cObjectWorld& w = h.World();
  w.m_CamX.m_dPos = 1000;
  w.m_CamY.m_dPos = 600;
  cChara& c = AddCpu(h, 0, 0);
  cAreaRule rule;
  rule.Set(1, 1, 1, 1, 2, 3, 1, 0);
  struct Case {
    double x, y;
    bool out;
  };
  // Rule: left 2 blocks, right 3, top 1, bottom 0 beyond the screen (1000..1639, 600..1079).
  const Case cases[] = {
      {1000, 700, false},
      {905, 700, true},    // right edge 936 at 1000 - 64
      {906, 700, false},
      {1736, 700, true},   // left edge at 1000 + 640 + 96
      {1735, 700, false},
      {1200, 1080, true},  // top at the screen's bottom edge (distance 0)
      {1200, 1079, false},
      {1200, 537, true},   // bottom edge 568 at 600 - 32
      {1200, 538, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.x << "," << k.y);
    Place(c, k.x, k.y);
    EXPECT_EQ(c.OutOfRange(rule), k.out);
  }
  // Without flags only the grid's edge counts, and there it always does ...
  cAreaRule none;
  Place(c, 0, 700);
  EXPECT_TRUE(c.OutOfRange(none));
  Place(c, 3000, 700);
  EXPECT_FALSE(c.OutOfRange(none));
  Place(c, 3000, (40 + 20) * 32 - 32);  // bottom edge on the grid's last row
  EXPECT_TRUE(c.OutOfRange(none));
  // ... unless the object was on screen at the start of the step.
  c.m_bOnScreen = 1;
  EXPECT_FALSE(c.OutOfRange(none));
}

TEST(Death, TriggerFlowsScoreItemReferencesAndEffect) {
  StageBuilder b = Empty(20, 15);
  b.Hero(1, 5).Chara(6, 5).EditChara([](cCharaDef& d) {
    d.m_nScore = 700;
    d.m_nBoundItem = 0;
    d.m_nDeathEffect = 9;
    d.m_nDeathEffectMode = 2;
  });
  b.Item(6, 5);
  ObjectHarness h(b.Stage());
  cObjectWorld& w = h.World();
  cChara& enemy = h.Chara(1);
  w.m_nStageScore = 999500;
  h.Hero()->m_nTarget[2] = enemy.m_nIdentity;
  enemy.m_nParent = h.Hero()->m_nIdentity;
  std::vector<std::string> log;
  w.m_Hooks.runFlows = [&](cChara& c, bool dying) {
    log.push_back("flows " + std::to_string(c.m_nIdentity) + (dying ? " dying" : ""));
    return false;
  };
  w.m_Hooks.takeItem = [&](cChara& hero, int item) {
    log.push_back("take " + std::to_string(item) + (hero.IsHero() ? " hero" : ""));
    return 0;
  };
  w.m_Hooks.startEffect = [&](cChara&, int effect, int mode, bool repeat) {
    log.push_back("effect " + std::to_string(effect) + " " + std::to_string(mode) + (repeat ? " repeat" : ""));
  };
  EXPECT_EQ(w.ProcessCharacterDeath(enemy), 0);
  EXPECT_EQ(h.TriggersOf(enemy), (std::vector<FlowTrigger>{FlowTrigger::Death}));
  const std::string id = std::to_string(enemy.m_nIdentity);
  EXPECT_EQ(log, (std::vector<std::string>{"flows " + id + " dying", "take 0 hero", "effect 9 2"}));
  EXPECT_EQ(w.m_nStageScore, 999999);  // clamped
  EXPECT_EQ(h.Hero()->m_nTarget[2], 0);
  EXPECT_EQ(enemy.m_bDying, 1);
  w.RemoveDying();
  EXPECT_EQ(h.Count(), 1u);
}

TEST(BlockCharacters, TheListFollowsCreationAndRemovalInListOrder) {
  StageBuilder b = Empty(20, 15);
  auto block = [](cCharaDef& d) { d.m_bBlockChara = 1; };
  b.Hero(1, 5).Chara(3, 5).EditChara(block).Chara(5, 5).Chara(7, 5).EditChara(block).Chara(9, 5).EditChara(block);
  ObjectHarness h(b.Stage());
  cObjectWorld& w = h.World();
  cChara &first = h.Chara(1), &plain = h.Chara(2), &second = h.Chara(3), &third = h.Chara(4);
  EXPECT_EQ(w.BlockCharas(), (std::vector<cChara*>{&first, &second, &third}));
  // The first leaves; the third is dying but shows its death effect on the screen, so it stays.
  first.m_bDying = 1;
  plain.m_bDying = 1;
  third.m_bDying = 1;
  third.m_bDeathEffect = 1;
  third.m_Effect.number = 4;
  third.m_bDrawn = 1;
  w.RemoveDying();
  EXPECT_EQ(w.BlockCharas(), (std::vector<cChara*>{&second, &third}));
  EXPECT_EQ(h.Count(), 3u);  // the hero, the second and the third
  // A block character made later comes last; its effect over, the third leaves.
  cCharaDef def = second.Def();
  cChara& made = w.AddCharacter(def, 0, 0);
  third.m_Effect.number = 0;
  w.RemoveDying();
  EXPECT_EQ(w.BlockCharas(), (std::vector<cChara*>{&second, &made}));
  EXPECT_EQ(h.Count(), 3u);
}

TEST(World, CharactersAreFoundByIdentityAfterRemovalsAndLaterCreations) {
  StageBuilder b = Empty(20, 15);
  b.Hero(1, 5);
  for (int i = 0; i < 9; ++i) b.Chara(2 + i, 5);
  ObjectHarness h(b.Stage());
  cObjectWorld& w = h.World();
  std::vector<int> gone;
  for (size_t i : {1u, 4u, 5u, 9u}) {
    h.Chara(i).m_bDying = 1;
    gone.push_back(h.Chara(i).m_nIdentity);
  }
  w.RemoveDying();
  const cCharaDef def = h.Chara(1).Def();
  for (int i = 0; i < 3; ++i) w.AddCharacter(def, 0, 0);
  for (const auto& c : w.Charas()) EXPECT_EQ(w.FindByIdentity(c->m_nIdentity), c.get());
  for (int id : gone) EXPECT_EQ(w.FindByIdentity(id), nullptr);
  for (int id : {0, -1, w.Charas().back()->m_nIdentity + 1}) EXPECT_EQ(w.FindByIdentity(id), nullptr);
}

TEST(Death, AnItemThatClearsTheStageEndsTheProcessing) {
  StageBuilder b = Empty(20, 15);
  b.Hero(1, 5).Chara(6, 5).EditChara([](cCharaDef& d) { d.m_nBoundItem = 0; });
  b.Item(6, 5);
  ObjectHarness h(b.Stage());
  cObjectWorld& w = h.World();
  w.m_Hooks.takeItem = [](cChara&, int) { return 1; };
  cChara& enemy = h.Chara(1);
  EXPECT_EQ(w.ProcessCharacterDeath(enemy), 1);
  EXPECT_EQ(enemy.m_bDying, 0);  // the stage ends; nothing more happens to it
  // A bound item index outside the placed items binds nothing.
  StageBuilder b2 = Empty(20, 15);
  b2.Chara(6, 5).EditChara([](cCharaDef& d) { d.m_nBoundItem = 3; });
  ObjectHarness h2(b2.Stage());
  EXPECT_EQ(h2.Chara(0).m_nBoundItem, -1);
}

TEST(Death, TheHarnessProcessesDeathsFromHpBlocksAndFalls) {
  StageBuilder b = Empty(20, 15);
  b.Floor().Hero(1, 13);
  b.Edit([](cStage& s) {
    s.m_vBlockPal.push_back(s.m_vBlockPal[1]);
    s.m_vBlockPal[3].m_nHitKind = 2;
  });
  b.Block(5, 13, 3);
  b.Chara(3, 12);  // will be killed by HP
  ObjectHarness h(b.Stage());
  h.Chara(1).m_nHp = 0;
  h.Step();
  EXPECT_EQ(h.Count(), 1u);  // removed after its death
  EXPECT_EQ(h.Deaths(), 1);
  // The hero walks into the fatal block.
  h.World().m_Hooks.runFlows = [](cChara& c, bool) {
    c.m_dSpeedX += 3;
    return false;
  };
  for (int i = 0; i < 60 && h.Miss() == MissReason::None; ++i) h.Step();
  EXPECT_EQ(h.Miss(), MissReason::Block);
  EXPECT_EQ(h.Hero()->m_bDying, 1);
  EXPECT_EQ(h.TriggersOf(*h.Hero()).back(), FlowTrigger::Death);
}

TEST(Death, FallingOutOfTheMapIsAMiss) {
  StageBuilder b = Empty(10, 6);
  b.Hero(2, 1);
  ObjectHarness h(b.Stage());
  for (int i = 0; i < 200 && h.Miss() == MissReason::None; ++i) h.Step();
  EXPECT_EQ(h.Miss(), MissReason::Fell);
}

}  // namespace
}  // namespace zentrel
