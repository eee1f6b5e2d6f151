// Body contacts of the hit pass: who touches whom, the damage, knock-back and triggers
// of a contact, immunity against the same attacker, deaths and the end of the stage.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "objects/fixture.h"
#include "objects/hit_pass.h"

namespace zentrel {
namespace {

using objtest::AddCpu;
using objtest::AddHero;
using objtest::ColX;
using objtest::Empty;
using objtest::Place;
using objtest::RowY;

void SetLife(cChara& c, int hp, int power, int impact) {
  c.m_nHp = c.m_nMaxHp = hp;
  c.m_nBodyPower = power;
  c.m_nBodyImpact = impact;
}

// The hero (side 1) with the enemy (side 2) overlapping it by half a block from the right,
// the enemy walking left into it.
struct Meeting {
  static cStage Stage(int level) {
    StageBuilder b = Empty(20, 15, level);
    b.Edit([](cStage& s) {
      s.m_nHeroSameAttacker = s.m_nCpuSameAttacker = 30;
      s.m_nHeroInvincible = s.m_nCpuInvincible = 0;
    });
    return b.Stage();
  }
  explicit Meeting(int level = 1) : h(Stage(level)) {
    hero = &AddHero(h, ColX(3), RowY(3));
    enemy = &AddCpu(h, ColX(3) + 10, RowY(3));
    SetLife(*hero, 3, 2, 0);
    SetLife(*enemy, 10, 1, 5);
    enemy->m_dSpeedX = -1.0;
  }
  int Pass(HitPassOptions o = {}) {
    h.World().UpdateActivity();
    return HitPass(h.World(), o);
  }
  ObjectHarness h;
  cChara* hero;
  cChara* enemy;
};

TEST(BodyContact, BothSidesHurtEachOtherOnceThenIgnoreEachOther) {
  Meeting m;
  m.enemy->m_nDefence = 1;
  std::vector<int> sounds;
  HitPassOptions o;
  o.playSound = [&](int slot) { sounds.push_back(slot); };
  ASSERT_EQ(m.Pass(o), kHitGoOn);
  EXPECT_EQ(m.hero->m_nHp, 2);   // the enemy's power 1
  EXPECT_EQ(m.enemy->m_nHp, 9);  // the hero's power 2 less the defence 1
  EXPECT_LT(m.hero->m_dImpactX, 0.0);  // knocked back the way the enemy walks
  EXPECT_EQ(m.enemy->m_dImpactX, 0.0);  // the hero has no impact
  // Touch first, then the hit events; the hero's impact triggers because one was applied.
  using enum FlowTrigger;
  EXPECT_EQ(m.h.TriggersOf(*m.hero), (std::vector<FlowTrigger>{TouchChara, Damage, DamageDealt, Impact, ImpactApplied}));
  EXPECT_EQ(m.h.TriggersOf(*m.enemy), (std::vector<FlowTrigger>{TouchChara, Damage, DamageDealt}));
  for (const TriggerRecord& t : m.h.Triggers())
    EXPECT_EQ(t.other, t.identity == m.hero->m_nIdentity ? m.enemy->m_nIdentity : m.hero->m_nIdentity);
  EXPECT_EQ(sounds, (std::vector<int>{kSoundHit}));

  // Still overlapping: each ignores the other (no touch either) until its immunity ends.
  m.h.ClearTriggers();
  const int heroImmune = m.hero->m_vImmunity.at(0).steps;
  ASSERT_GT(heroImmune, 1);
  for (int i = 1; i < heroImmune; ++i) {
    m.hero->TickTimers();
    m.enemy->TickTimers();
    ASSERT_EQ(m.Pass(), kHitGoOn);
  }
  EXPECT_EQ(m.hero->m_nHp, 2);
  EXPECT_TRUE(m.h.Triggers().empty());
  m.hero->TickTimers();
  m.enemy->TickTimers();
  ASSERT_EQ(m.Pass(), kHitGoOn);
  EXPECT_EQ(m.hero->m_nHp, 1);
}

TEST(BodyContact, EventsRightAfterEachHitWhenSwitchedOn) {
  // With the switch, the hero's hit triggers see the enemy not yet hurt; without it, hurt.
  for (bool atOnce : {false, true}) {
    SCOPED_TRACE(atOnce);
    Meeting m;
    int enemyHpAtHeroDamage = -1;
    m.h.m_OnTrigger = [&](cChara& c, FlowTrigger trig, cChara*, int) {
      if (&c == m.hero && trig == FlowTrigger::Damage) enemyHpAtHeroDamage = m.enemy->m_nHp;
    };
    HitPassOptions o;
    o.eventsAtOnce = atOnce;
    ASSERT_EQ(m.Pass(o), kHitGoOn);
    EXPECT_EQ(enemyHpAtHeroDamage, atOnce ? 10 : 8);
  }
}

TEST(BodyContact, PairsThatDoNotTakePart) {
  struct Case {
    const char* name;
    std::function<void(Meeting&)> setup;
    HitPassOptions options;
  };
  HitPassOptions onScreen;
  onScreen.onScreenOnly = true;
  const std::vector<Case> cases = {
      {"same side", [](Meeting& m) { m.enemy->m_nSide = m.hero->m_nSide; }, {}},
      {"apart", [](Meeting& m) { Place(*m.enemy, ColX(3) + 32, RowY(3)); }, {}},
      {"not in play", [](Meeting& m) { m.h.World().m_Hooks.testConditions = [](auto&, int, cChara&) { return false; }; }, {}},
      {"dying", [](Meeting& m) { m.enemy->m_bDying = 1; }, {}},
      {"off the screen with the on-screen rule", [](Meeting& m) {
         // In play (range ignored) but not drawn.
         m.enemy->m_bIgnoreRangeX = 1;
         m.h.World().m_CamX.m_dPos = ColX(5);
       }, onScreen},
      {"side outside 0-7", [](Meeting& m) { m.enemy->m_nSide = 9; }, {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Meeting m;
    if (std::string(k.name) == "not in play") {
      // A definition with an appearance condition that does not hold.
      cCharaDef def = m.h.Stage().m_vCharaPal[1];
      def.m_vCond.resize(1);
      m.enemy->m_bDying = 1;
      m.enemy = &m.h.World().AddCharacter(def, ColX(3) + 10, RowY(3));
      SetLife(*m.enemy, 10, 1, 5);
    }
    k.setup(m);
    EXPECT_EQ(m.Pass(k.options), kHitGoOn);
    EXPECT_EQ(m.hero->m_nHp, 3);
    EXPECT_EQ(m.enemy->m_nHp, 10);
    EXPECT_TRUE(m.h.TriggersOf(*m.hero).empty());
  }
  // A block character never touches by body.
  Meeting m;
  cCharaDef def = m.h.Stage().m_vCharaPal[1];
  def.m_bBlockChara = 1;
  m.enemy->m_bDying = 1;
  cChara& block = m.h.World().AddCharacter(def, ColX(3) + 10, RowY(3));
  SetLife(block, 10, 1, 5);
  EXPECT_EQ(m.Pass(), kHitGoOn);
  EXPECT_EQ(m.hero->m_nHp, 3);
}

TEST(BodyContact, DeathsEndThePassOrAreProcessed) {
  // The enemy dies: its death is processed (trigger 5, dying) and the pass goes on.
  {
    Meeting m;
    m.enemy->m_nHp = 2;
    std::vector<int> sounds;
    HitPassOptions o;
    o.playSound = [&](int slot) { sounds.push_back(slot); };
    EXPECT_EQ(m.Pass(o), kHitGoOn);
    EXPECT_TRUE(m.enemy->m_bDying);
    EXPECT_EQ(m.h.TriggersOf(*m.enemy).back(), FlowTrigger::Death);
    EXPECT_EQ(sounds, (std::vector<int>{kSoundHit, kSoundCpuDeath}));
    EXPECT_EQ(m.hero->m_nHp, 2);
  }
  // The hero dies: reported to the stage play, which processes the miss.
  {
    Meeting m;
    m.hero->m_nHp = 1;
    EXPECT_EQ(m.Pass(), kHitHeroDied);
    EXPECT_EQ(m.hero->m_nHp, 0);
    EXPECT_FALSE(m.hero->m_bDying);
  }
  // A death that clears the stage ends the pass before the next pair.
  {
    Meeting m;
    m.enemy->m_nHp = 2;
    m.h.World().m_bStageCleared = 1;
    cChara& third = AddCpu(m.h, ColX(3) + 12, RowY(3));
    third.m_nSide = 3;
    SetLife(third, 10, 1, 0);
    EXPECT_EQ(m.Pass(), kHitCleared);
    EXPECT_EQ(third.m_nHp, 10);
  }
}

}  // namespace
}  // namespace zentrel
