// Shots in the hit pass: the hit table of a frame, shots against characters (damage after
// defence, knock-back, piercing, invincible characters, harmless shots), the attack
// triggers of owners and parents, cancelling shots and where hit effects appear.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <vector>

#include "data/database.h"
#include "objects/fixture.h"
#include "objects/hit_pass.h"
#include "objects/shot.h"

namespace zentrel {
namespace {

using objtest::AddCpu;
using objtest::AddHero;
using objtest::ColX;
using objtest::Empty;
using objtest::RowY;

// A bullet of `side` with its 16 × 16 cell (and hit box) at (x, y), flying right.
cShot& AddShot(ObjectHarness& h, double x, double y, int side, int power = 1) {
  // The definition carries a side of its own beside the shot's, so both are set alike. The world
  // takes ownership, and the returned reference is good only until a pass sweeps the shot away.
  auto s = std::make_unique<cShot>();
  s->m_nSide = side;
  s->m_Def.m_nSide = static_cast<int8_t>(side);
  s->m_Def.m_nPower = power;
  s->m_dX = x;
  s->m_dY = y;
  s->m_dVX = 1;
  return h.World().AddShot(std::move(s));
}

// Runs one hit pass the way the tests below need it: activity is refreshed first, so objects added
// or changed since the last pass are seen in their present state.
int Pass(ObjectHarness& h, HitPassOptions o = {}) {
  h.World().UpdateActivity();
  return HitPass(h.World(), o);
}

// The marked steps are i * steps / checks, truncated, for i below checks: 7 steps with 4 checks
// give 0, 1, 3 and 5. Zero checks, or at least as many checks as steps, mark the whole frame;
// INT_MAX shows that a huge count does not overflow.
TEST(ShotHitTable, MarksTheStepsOfAFrameOnWhichShotsHit) {
  struct Case {
    int steps, checks;
    std::vector<int> marked;
  } cases[] = {
      {5, 2, {0, 2}},          {10, 3, {0, 3, 6}}, {5, 0, {0, 1, 2, 3, 4}}, {10, 1, {0}},
      {4, 3, {0, 1, 2}},       {3, 2, {0, 1}},     {3, 7, {0, 1, 2}},       {2, INT_MAX, {0, 1}},
      {7, 4, {0, 1, 3, 5}},
  };
  ObjectHarness h(Empty(10, 10).Stage());
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "L=" << c.steps << " S24=" << c.checks);
    MotionConstants k;
    k.nSteps = c.steps;
    h.World().SetConstants(k);
    h.World().BuildShotHitTable(c.checks);
    std::vector<int> got;
    for (int i = 0; i < c.steps; ++i)
      if (h.World().ShotHitStep(i)) got.push_back(i);
    EXPECT_EQ(got, c.marked);
  }
}

// Damage is power minus defence, never below 0: 5 - 2 = 3, while 5 - 8 gives 0. The reported
// figure stops at 999999 although the victim had only 10 points to lose, so it is not limited by
// the points left.
TEST(ShotHitRule, DamageAfterDefenceAndKnockBackAlongTheFlight) {
  struct Case {
    int power, defence, invincible;
    int hpLost, reported;
  } cases[] = {
      {5, 8, 0, 0, 0},  // no damage, but the impact still knocks back
      {5, 2, 0, 3, 3},
      {5, 2, 1, 0, 0},  // invincible by definition: hit, no damage
      {1000000, 0, 0, 10, 999999},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "power " << k.power << " defence " << k.defence);
    ObjectHarness h(Empty(20, 15).Stage());
    cChara& v = AddCpu(h, ColX(3), RowY(3));
    v.m_nHp = v.m_nMaxHp = 10;
    v.m_nDefence = k.defence;
    v.m_bInvincible = k.invincible;
    cShot& s = AddShot(h, ColX(3) + 8, RowY(3) + 8, 1, k.power);
    s.m_Def.m_nImpact = 4;
    // Nothing in this test moves the shot, so its movement per step is set by hand. Only the x
    // part is given, hence the push is expected on x alone.
    s.m_dStepX = 2;
    const ShotHitResult r = ShotHit(v, s);
    EXPECT_EQ(10 - v.m_nHp, k.hpLost);
    EXPECT_EQ(r.damage, k.reported);
    EXPECT_TRUE(r.impactApplied);
    EXPECT_GT(v.m_dImpactX, 0);  // pushed the way the bullet flies
    EXPECT_EQ(v.m_dImpactY, 0);
  }
}

// Two enemies that one bullet can reach at once. Relative to ColX(4), a bullet placed at +14
// covers 14 to 29, which meets the body starting at 0 and the one starting at 20. With 5 points
// each, a hit of power 1 leaves 4.
struct TwoEnemies {
  TwoEnemies() : h(Empty(20, 15).Stage()) {
    hero = &AddHero(h, ColX(1), RowY(3));
    a = &AddCpu(h, ColX(4), RowY(3));
    b = &AddCpu(h, ColX(4) + 20, RowY(3));  // bodies apart, both under the bullet
    for (cChara* c : {a, b}) c->m_nHp = c->m_nMaxHp = 5;
  }
  // The three pointers refer to characters living in this harness, so they must not be used after
  // it is gone.
  ObjectHarness h;
  cChara* hero;
  cChara* a;
  cChara* b;
};

// The first hit does not use the bullet up: removal waits until the remaining characters have been
// checked, so both enemies lose a point in the same pass and the hit sound is asked for twice.
TEST(ShotsAgainstCharacters, ABulletThatDoesNotPierceHitsEveryEnemyItOverlapsThenVanishes) {
  TwoEnemies t;
  AddShot(t.h, ColX(4) + 14, RowY(3) + 10, 1);
  std::vector<int> sounds;
  HitPassOptions o;
  o.playSound = [&](int slot) { sounds.push_back(slot); };
  EXPECT_EQ(Pass(t.h, o), kHitGoOn);
  EXPECT_EQ(t.a->m_nHp, 4);
  EXPECT_EQ(t.b->m_nHp, 4);
  EXPECT_TRUE(t.h.World().Shots().empty());
  EXPECT_EQ(sounds, (std::vector<int>{kSoundHit, kSoundHit}));
}

// The bullet remembers the identities it has hit. Without that list three passes would take 3
// points from each enemy, leaving 2 instead of 4.
TEST(ShotsAgainstCharacters, APiercingBulletHitsEachEnemyOnceForItsWholeLife) {
  TwoEnemies t;
  cShot& s = AddShot(t.h, ColX(4) + 14, RowY(3) + 10, 1);
  s.m_Def.m_bPierce = 1;
  for (int i = 0; i < 3; ++i) Pass(t.h);
  EXPECT_EQ(t.a->m_nHp, 4);
  EXPECT_EQ(t.b->m_nHp, 4);
  // This must stop the test on failure, because the next line reads the shot through its
  // reference.
  ASSERT_EQ(t.h.World().Shots().size(), 1u);
  EXPECT_EQ(s.m_vHit, (std::vector<int>{t.a->m_nIdentity, t.b->m_nIdentity}));
}

TEST(ShotsAgainstCharacters, WhoIsPassedAndWhoOnlyRaisesTriggers) {
  TwoEnemies t;
  t.a->m_nSide = 1;        // the shot's own side: never touched
  t.b->m_bInvincible = 2;  // passed by shots without any trigger
  cShot& s = AddShot(t.h, ColX(4) + 14, RowY(3) + 10, 1);
  Pass(t.h);
  EXPECT_TRUE(t.h.TriggersOf(*t.a).empty());
  EXPECT_TRUE(t.h.TriggersOf(*t.b).empty());
  // Passing a character does not use up a bullet, even one that does not pierce, so the same shot
  // serves the second half.
  EXPECT_EQ(t.h.World().Shots().size(), 1u);
  // Invincible by definition (value 1): hit, its triggers raised, no damage reported.
  t.b->m_bInvincible = 1;
  Pass(t.h);
  // Damage is raised even when no points are lost; DamageDealt is missing because it needs real
  // damage.
  EXPECT_EQ(t.h.TriggersOf(*t.b), (std::vector<FlowTrigger>{FlowTrigger::ShotHit, FlowTrigger::Damage}));
  EXPECT_EQ(t.b->m_nHp, 5);
  EXPECT_TRUE(t.h.World().Shots().empty());
  (void)s;
}

TEST(ShotsAgainstCharacters, AHarmlessShotOnlyTouchesWhenTheSwitchSaysSoAndNeverVanishes) {
  TwoEnemies t;
  // Moving the second enemy to the shot's side leaves a single possible victim, so the triggers
  // counted below have one source.
  t.b->m_nSide = 1;
  AddShot(t.h, ColX(4) + 14, RowY(3) + 10, 1, 0);
  HitPassOptions o;
  o.harmlessTouchOnly = true;
  for (int i = 0; i < 3; ++i) Pass(t.h, o);
  EXPECT_EQ(t.h.TriggersOf(*t.a), std::vector<FlowTrigger>(3, FlowTrigger::ShotHit));
  EXPECT_EQ(t.h.World().Shots().size(), 1u);
  // Without the switch it applies in full: no trigger of damage, but it vanishes.
  Pass(t.h, HitPassOptions{});
  // Triggers pile up over passes because nothing clears them here: three from the touching passes
  // and one from the full hit.
  EXPECT_EQ(t.h.TriggersOf(*t.a).size(), 4u);
  EXPECT_TRUE(t.h.World().Shots().empty());
}

TEST(ShotsAgainstCharacters, NothingIsHitOnStepsTheTableLeavesOut) {
  TwoEnemies t;
  AddShot(t.h, ColX(4) + 14, RowY(3) + 10, 1);
  HitPassOptions o;
  // The same overlap costs a point in the tests above; here the option alone prevents it, and the
  // bullet is kept for a later step.
  o.shotsHit = false;
  Pass(t.h, o);
  EXPECT_EQ(t.a->m_nHp, 5);
  EXPECT_EQ(t.h.World().Shots().size(), 1u);
}

TEST(ShotsAgainstCharacters, AShotEndedByATriggerDuringThePassLeavesAtItsSweep) {
  TwoEnemies t;
  t.b->m_nSide = 1;
  cShot& s = AddShot(t.h, ColX(4) + 14, RowY(3) + 10, 1);
  // A piercing bullet would outlive its hit, so its absence at the end can only come from EndShot.
  s.m_Def.m_bPierce = 1;
  size_t during = 0;
  t.h.m_OnTrigger = [&](cChara&, FlowTrigger trigger, cChara*, int) {
    if (trigger != FlowTrigger::ShotHit) return;
    // Ending the shot inside the callback must not shrink the list, since the pass is still
    // working with it. The count starts at 0, so the 1 expected later also proves that the
    // callback ran.
    t.h.World().EndShot(s);
    during = t.h.World().Shots().size();
  };
  Pass(t.h);
  EXPECT_EQ(during, 1u);  // only marked while the pass runs
  EXPECT_TRUE(t.h.World().Shots().empty());
}

TEST(ShotAttack, TheOwnerOfAnAttackShotGetsItsTriggersWithTheAttackId) {
  TwoEnemies t;
  t.b->m_nSide = 1;
  // With no resistance the impact of 3 takes effect, and power 2 does real damage, so the full
  // chain of five triggers is raised on both sides.
  t.a->m_nImpactResist = 0;
  cShot& s = AddShot(t.h, ColX(4) + 14, RowY(3) + 10, 1, 2);
  s.m_nOwner = t.hero->m_nIdentity;
  s.m_Def.m_nImpact = 3;
  s.m_Def.m_bAttack = 1;
  s.m_Def.m_nAttackId = 5;
  Pass(t.h);
  std::vector<TriggerRecord> owner, victim;
  for (const TriggerRecord& r : t.h.Triggers()) {
    if (r.trigger == FlowTrigger::Always) continue;
    if (r.identity == t.hero->m_nIdentity) owner.push_back(r);
    if (r.identity == t.a->m_nIdentity) victim.push_back(r);
  }
  std::vector<FlowTrigger> ownerKinds, victimKinds;
  for (const TriggerRecord& r : owner) {
    ownerKinds.push_back(r.trigger);
    EXPECT_EQ(r.other, t.a->m_nIdentity);
    EXPECT_EQ(r.key, 5);
  }
  for (const TriggerRecord& r : victim) {
    victimKinds.push_back(r.trigger);
    // The victim is told of the owner, not of the shot, as the one who hit it.
    EXPECT_EQ(r.other, t.hero->m_nIdentity);
  }
  using enum FlowTrigger;
  EXPECT_EQ(ownerKinds, (std::vector<FlowTrigger>{AttackHit, AttackDamage, AttackDamageDealt, AttackImpact, AttackImpactApplied}));
  EXPECT_EQ(victimKinds, (std::vector<FlowTrigger>{ShotHit, Damage, DamageDealt, Impact, ImpactApplied}));
  // Without the attack flag the owner hears nothing.
  t.h.ClearTriggers();
  // The first shot vanished on its hit, so this one acts alone. It has the same owner and power,
  // but its attack flag is left unset.
  cShot& plain = AddShot(t.h, ColX(4) + 14, RowY(3) + 10, 1, 2);
  plain.m_nOwner = t.hero->m_nIdentity;
  Pass(t.h);
  EXPECT_TRUE(t.h.TriggersOf(*t.hero).empty());
}

TEST(ShotAttack, AnAttackCharacterTouchesAndHurtsForItsParent) {
  ObjectHarness h(Empty(20, 15).Stage());
  cChara& hero = AddHero(h, ColX(3), RowY(3));
  hero.m_nHp = hero.m_nMaxHp = 5;
  // The parent stands seven columns from the hero, so the triggers it gets can only come through
  // the attack character.
  cChara& parent = AddCpu(h, ColX(10), RowY(3));
  cChara& attack = AddCpu(h, ColX(3) + 8, RowY(3));
  attack.m_nBodyPower = 1;
  attack.m_nParent = parent.m_nIdentity;
  attack.m_bAttackChara = 1;
  attack.m_nAttackId = 4;
  Pass(h);
  std::vector<TriggerRecord> seen;
  for (const TriggerRecord& r : h.Triggers())
    if (r.trigger != FlowTrigger::Always && r.identity != attack.m_nIdentity) seen.push_back(r);
  using enum FlowTrigger;
  // The order is part of the check: the hero's and the parent's triggers interleave, contact first
  // and then damage.
  const std::vector<std::pair<int, FlowTrigger>> want = {
      {hero.m_nIdentity, TouchChara}, {parent.m_nIdentity, AttackHit},      {hero.m_nIdentity, Damage},
      {hero.m_nIdentity, DamageDealt}, {parent.m_nIdentity, AttackDamage}, {parent.m_nIdentity, AttackDamageDealt}};
  ASSERT_EQ(seen.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(seen[i].identity, want[i].first);
    EXPECT_EQ(seen[i].trigger, want[i].second);
    // The hero names the parent; the parent names the hero with the attack ID.
    if (seen[i].identity == hero.m_nIdentity) EXPECT_EQ(seen[i].other, parent.m_nIdentity);
    else {
      EXPECT_EQ(seen[i].other, hero.m_nIdentity);
      EXPECT_EQ(seen[i].key, 4);
    }
  }
}

// With both flags set the weaker shot vanishes, and equal strengths remove both. With one flag set
// the flagged shot vanishes whatever the strengths: 3 against an unflagged 9 and an unflagged 9
// against 3 both remove the 3.
TEST(ShotCancel, TheCancelStrengthsDecideWhichShotsVanish) {
  struct Case {
    int flagS, strengthS, flagU, strengthU;
    bool sGone, uGone;
  } cases[] = {
      {1, 3, 1, 3, true, true},   {1, 2, 1, 5, true, false}, {1, 5, 1, 2, false, true},
      {1, 3, 0, 9, true, false},  {0, 9, 1, 3, false, true}, {0, 0, 0, 0, false, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.flagS << "/" << k.strengthS << " vs " << k.flagU << "/" << k.strengthU);
    ObjectHarness h(Empty(20, 15).Stage());
    cShot& s = AddShot(h, ColX(3), RowY(3), 1);
    cShot& u = AddShot(h, ColX(3) + 6, RowY(3) + 6, 2);
    s.m_Def.m_bCancel = static_cast<int8_t>(k.flagS);
    s.m_Def.m_nCancelValue = static_cast<int8_t>(k.strengthS);
    u.m_Def.m_bCancel = static_cast<int8_t>(k.flagU);
    u.m_Def.m_nCancelValue = static_cast<int8_t>(k.strengthU);
    // The identities are copied before the pass, because a cancelled shot is destroyed and its
    // reference can no longer be read.
    const int sId = s.m_nIdentity, uId = u.m_nIdentity;
    Pass(h);
    bool sLeft = false, uLeft = false;
    for (const auto& shot : h.World().Shots()) {
      sLeft |= shot->m_nIdentity == sId;
      uLeft |= shot->m_nIdentity == uId;
    }
    EXPECT_EQ(!sLeft, k.sGone);
    EXPECT_EQ(!uLeft, k.uGone);
  }
}

// If the first shot left as soon as it met its equal, the second opponent would find nothing to
// cancel against and would survive.
TEST(ShotCancel, AShotToVanishStillMeetsTheRestOfTheOtherSide) {
  ObjectHarness h(Empty(20, 15).Stage());
  cShot& s = AddShot(h, ColX(3), RowY(3), 1);
  s.m_Def.m_bCancel = 1;
  s.m_Def.m_nCancelValue = 2;
  for (int i = 0; i < 2; ++i) {
    cShot& u = AddShot(h, ColX(3) + 4, RowY(3), 2);
    u.m_Def.m_bCancel = 1;
    u.m_Def.m_nCancelValue = 2;
  }
  Pass(h);
  EXPECT_TRUE(h.World().Shots().empty());  // equal strengths: all three go
}

TEST(HitEffect, PlacedOnTheContactAndShiftedByTwoRandomDraws) {
  ObjectHarness h(Empty(20, 15).Stage());
  std::vector<cDbEffect> effects(3);
  effects[1].m_nCellWidth = effects[1].m_nCellHeight = 32;
  effects[2] = effects[1];
  effects[2].m_bScale = 1;
  h.World().m_pEffects = &effects;
  // The C library's generator from its first state.
  uint32_t state = 1;
  int draws = 0;
  h.World().m_Hooks.random = [&](int a, int b) {
    ++draws;
    // From state 1 the first two values are 41 and 18467. Drawn over -4 to 4 they give 41 % 9 - 4
    // = 1 and 18467 % 9 - 4 = 4, the offsets expected below.
    state = state * 214013u + 2531011u;
    return a + static_cast<int>((state >> 16) & 0x7fff) % (b - a + 1);
  };
  std::vector<double> shown;
  h.World().m_Hooks.placeHitEffect = [&](int e, double x, double y, int w, int hh, bool scaled) {
    shown = {double(e), x, y, double(w), double(hh), scaled ? 1.0 : 0.0};
  };
  // Victim 0..31 × 0..31, attacker 16..47 × 0..31: the contact 16..31 × 0..31.
  const Box victim{0, 0, 31, 31}, attacker{16, 0, 47, 31};
  HitEffectPlace p = ShowHitEffect(h.World(), 1, victim, attacker, 1);
  // Contact left edge, plus half its width of 16, minus half the effect's width of 32, plus the
  // first draw: 9. The y place works alike with the contact's height of 32 and the second draw: 4.
  EXPECT_EQ(p.x, 16 + 8 - 16 + 1);
  EXPECT_EQ(p.y, 0 + 16 - 16 + 4);
  EXPECT_EQ(shown, (std::vector<double>{1, p.x, p.y, 32, 32, 0}));
  // Enlarged by the size factor: 96 × 96, within 12 dots of the centred place.
  for (int i = 0; i < 20; ++i) {
    p = ShowHitEffect(h.World(), 2, victim, attacker, 3);
    EXPECT_EQ(p.width, 96);
    EXPECT_TRUE(p.scaled);
    EXPECT_LE(std::abs(p.x - (16 + 8 - 48)), 12);
    EXPECT_LE(std::abs(p.y - (0 + 16 - 48)), 12);
  }
  // An effect the database does not have shows nothing, but its draws are made.
  shown.clear();
  draws = 0;
  ShowHitEffect(h.World(), 9, victim, attacker, 1);
  EXPECT_TRUE(shown.empty());
  // Drawing even for an absent effect keeps the random sequence the same whether or not the effect
  // exists.
  EXPECT_EQ(draws, 2);
}

}  // namespace
}  // namespace zentrel
