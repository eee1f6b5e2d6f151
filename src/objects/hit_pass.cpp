#include "objects/hit_pass.h"

#include <array>
#include <vector>

#include "objects/chara.h"
#include "objects/hooks.h"
#include "objects/world.h"

namespace zentrel {

namespace {

constexpr int kSides = 8;

bool Overlap(const Box& a, const Box& b) {
  return !(a.left > b.right || b.left > a.right || a.top > b.bottom || b.top > a.bottom);
}

bool TakesPart(const cChara& c, const HitPassOptions& o) {
  if (o.onScreenOnly && !c.m_bOnScreen) return false;
  if (c.Def().m_bBlockChara) return false;
  return c.m_bInPlay && !c.m_bDying;
}

void Sound(const HitPassOptions& o, int slot) {
  if (o.playSound) o.playSound(slot);
}

// After both body hits of a contact: a death (kHitCleared / kHitHeroDied may end the pass)
// or immunity against the same attacker.
int Aftermath(cObjectWorld& world, cChara& victim, cChara& attacker, bool died, const HitPassOptions& o) {
  if (!died) {
    victim.AddImmunity(attacker);
    return kHitGoOn;
  }
  if (victim.m_bCpu) Sound(o, kSoundCpuDeath);
  return ProcessDeath(world, victim);
}

// One contact of R (the lower side) and U: kHitGoOn or the result that ends the pass.
int Contact(cObjectWorld& world, cChara& r, cChara& u, const HitPassOptions& o) {
  if (!TakesPart(r, o) || !TakesPart(u, o)) return kHitGoOn;
  if (!Overlap(r.BodyBox(), u.BodyBox())) return kHitGoOn;
  const bool immuneR = r.IsImmuneTo(u);
  const bool immuneU = u.IsImmuneTo(r);
  // Touch events come before any damage.
  if (!immuneR) FireTrigger(r, FlowTrigger::TouchChara, &u, 0);
  if (!immuneU) FireTrigger(u, FlowTrigger::TouchChara, &r, 0);

  bool hitR = false, hitU = false;
  BodyHitResult resR, resU;
  if (!immuneR && (u.m_nBodyPower != 0 || u.m_nBodyImpact != 0)) {
    hitR = true;
    resR = BodyHit(r, u);
    if (o.eventsAtOnce) BodyHitEvents(r, u, resR.damage, resR.impactApplied);
  }
  if (!immuneU && (r.m_nBodyPower != 0 || r.m_nBodyImpact != 0)) {
    hitU = true;
    resU = BodyHit(u, r);
    if (o.eventsAtOnce) BodyHitEvents(u, r, resU.damage, resU.impactApplied);
  }
  if (!o.eventsAtOnce) {
    if (hitR) BodyHitEvents(r, u, resR.damage, resR.impactApplied);
    if (hitU) BodyHitEvents(u, r, resU.damage, resU.impactApplied);
  }
  if (hitR || hitU) Sound(o, kSoundHit);
  if (hitR) {
    const int res = Aftermath(world, r, u, resR.died, o);
    if (res != kHitGoOn) return res;
  }
  if (hitU) {
    const int res = Aftermath(world, u, r, resU.died, o);
    if (res != kHitGoOn) return res;
  }
  return kHitGoOn;
}

}  // namespace

void BodyHitEvents(cChara& victim, cChara& attacker, int damage, bool impactApplied) {
  if (attacker.m_nBodyPower != 0) {
    FireTrigger(victim, FlowTrigger::Damage, &attacker, 0);
    if (damage > 0) FireTrigger(victim, FlowTrigger::DamageDealt, &attacker, 0);
  }
  if (attacker.m_nBodyImpact != 0) {
    FireTrigger(victim, FlowTrigger::Impact, &attacker, 0);
    if (impactApplied) FireTrigger(victim, FlowTrigger::ImpactApplied, &attacker, 0);
  }
}

int ProcessDeath(cObjectWorld& world, cChara& c) {
  if (!c.m_bCpu || &c == world.Hero()) return kHitHeroDied;
  if (c.m_bDying) return kHitGoOn;
  return world.ProcessCharacterDeath(c) == 1 ? kHitCleared : kHitGoOn;
}

int HitPass(cObjectWorld& world, const HitPassOptions& options) {
  // The side lists, taken once: characters a trigger creates during the pass join the
  // next one, and the pointers stay valid because removal waits for the step's end.
  std::array<std::vector<cChara*>, kSides> side;
  for (const auto& c : world.Charas())
    if (c->m_nSide >= 0 && c->m_nSide < kSides) side[static_cast<size_t>(c->m_nSide)].push_back(c.get());
  for (int i = 0; i < kSides; ++i) {
    for (int j = i + 1; j < kSides; ++j) {
      for (cChara* r : side[static_cast<size_t>(i)]) {
        for (cChara* u : side[static_cast<size_t>(j)]) {
          const int res = Contact(world, *r, *u, options);
          if (res != kHitGoOn) return res;
        }
      }
    }
  }
  return kHitGoOn;
}

}  // namespace zentrel
