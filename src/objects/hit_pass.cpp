#include "objects/hit_pass.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <vector>

#include "data/database.h"
#include "objects/chara.h"
#include "objects/hooks.h"
#include "objects/shot.h"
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

// The parent an attack character acts for (null when it acts for nobody or its parent
// has left).
cChara* ActingParent(const cChara& a) {
  if (!a.m_bAttackChara || a.m_nParent == 0) return nullptr;
  cChara* p = a.World().FindByIdentity(a.m_nParent);
  return p != nullptr && !p->m_bDying ? p : nullptr;
}

// The touch of `toucher` on `touched`: the touched character's trigger 6 names the
// toucher, or the parent an attack character acts for (which gets trigger 24).
void TouchEvents(cChara& touched, cChara& toucher) {
  if (cChara* p = ActingParent(toucher)) {
    FireTrigger(touched, FlowTrigger::TouchChara, p, 0);
    FireTrigger(*p, FlowTrigger::AttackHit, &touched, toucher.m_nAttackId);
    return;
  }
  FireTrigger(touched, FlowTrigger::TouchChara, &toucher, 0);
}

// The hit triggers of an attack of power `power` and impact `impact` on `victim`; the
// victim names `other`, and an attacking `owner` gets 20-23 with `attackId`.
void HitEvents(cChara& victim, cChara* other, cChara* owner, int attackId, long long power, int impact, int damage,
               bool applied) {
  if (power != 0) {
    FireTrigger(victim, FlowTrigger::Damage, other, 0);
    if (damage > 0) FireTrigger(victim, FlowTrigger::DamageDealt, other, 0);
    if (owner != nullptr) {
      FireTrigger(*owner, FlowTrigger::AttackDamage, &victim, attackId);
      if (damage > 0) FireTrigger(*owner, FlowTrigger::AttackDamageDealt, &victim, attackId);
    }
  }
  if (impact != 0) {
    FireTrigger(victim, FlowTrigger::Impact, other, 0);
    if (applied) FireTrigger(victim, FlowTrigger::ImpactApplied, other, 0);
    if (owner != nullptr) {
      FireTrigger(*owner, FlowTrigger::AttackImpact, &victim, attackId);
      if (applied) FireTrigger(*owner, FlowTrigger::AttackImpactApplied, &victim, attackId);
    }
  }
}

cChara* OwnerOf(const cObjectWorld& w, const cShot& s) {
  if (s.m_nOwner == 0) return nullptr;
  cChara* o = w.FindByIdentity(s.m_nOwner);
  return o != nullptr && !o->m_bDying ? o : nullptr;
}

bool ShotOnScreen(const cObjectWorld& w, const cShot& s) {
  const Box b = s.CellRect();
  const double cx = w.m_CamX.m_dPos, cy = w.m_CamY.m_dPos;
  return cx <= b.right && b.left < cx + cObjectWorld::kScreenW && cy <= b.bottom && b.top < cy + cObjectWorld::kScreenH;
}

bool Alive(const cShot& s) { return !s.m_bEnded && !s.m_bGone; }

// Shot N against character C (the shot walk of the pass): kHitGoOn or the result that
// ends the pass. `vanish` is set when a bullet that does not pierce hit.
int ShotAgainst(cObjectWorld& w, cShot& n, cChara& c, const HitPassOptions& o, bool& vanish) {
  if (!Alive(n)) return kHitGoOn;
  if (o.onScreenOnly && (!ShotOnScreen(w, n) || !c.m_bOnScreen)) return kHitGoOn;
  if (!c.m_bInPlay || c.m_bDying || c.m_bInvincible == 2) return kHitGoOn;
  if (!BoxesOverlap(n.HitRect(), c.BodyBox())) return kHitGoOn;
  if (n.HasHit(c.m_nIdentity)) return kHitGoOn;
  const bool harmful = n.Harmful();
  if (harmful && c.IsInvincible()) return kHitGoOn;
  cChara* owner = OwnerOf(w, n);
  FireTrigger(c, FlowTrigger::ShotHit, owner, 0);
  if (owner != nullptr && n.m_Def.m_bAttack) FireTrigger(*owner, FlowTrigger::AttackHit, &c, n.m_Def.m_nAttackId);
  // A harmless shot only touches when the system data says so.
  if (!harmful && o.harmlessTouchOnly) return kHitGoOn;
  const ShotHitResult hit = ShotHit(c, n);
  ShotHitEvents(c, n, hit.damage, hit.impactApplied);
  if (hit.died) {
    if (c.m_bCpu) Sound(o, kSoundCpuDeath);
    const int r = ProcessDeath(w, c);
    if (r != kHitGoOn) return r;
  } else {
    Sound(o, kSoundHit);
    if (o.harmlessTouchOnly || harmful) c.StartDamageTimer();
  }
  if (n.m_bSword) {
    n.m_vHit.push_back(c.m_nIdentity);
  } else {
    const bool pierce = c.Def().m_bBlockChara ? n.m_Def.m_bPierceBlock != 0 : n.m_Def.m_bPierce != 0;
    if (pierce) n.m_vHit.push_back(c.m_nIdentity);
    else vanish = true;
  }
  const int source = n.m_Def.m_nItemSource;
  if ((source == 1 || source == 2) && o.takeShotItem && w.Hero() != nullptr) {
    const int r = o.takeShotItem(*w.Hero(), source, n.m_Def.m_nItem);
    if (r == 1) return kHitCleared;
    if (r == 2) return kHitHeroDied;
  }
  return kHitGoOn;
}

int ShotsAgainstCharacters(cObjectWorld& w, const std::array<std::vector<cShot*>, kSides>& shots,
                           const std::array<std::vector<cChara*>, kSides>& charas, const HitPassOptions& o) {
  for (int sw = 0; sw < kSides; ++sw) {
    for (int d = 0; d < kSides; ++d) {
      if (d == sw) continue;
      for (cShot* n : shots[static_cast<size_t>(sw)]) {
        bool vanish = false;
        const Box hit = n->HitRect();  // a shot does not move during the pass
        for (cChara* c : charas[static_cast<size_t>(d)]) {
          if (!BoxesOverlap(hit, c->BodyBox())) continue;  // the cheapest test first
          const int r = ShotAgainst(w, *n, *c, o, vanish);
          if (r != kHitGoOn) return r;
        }
        // A bullet that hit without piercing leaves before the next side is examined.
        if (vanish && !n->m_bEnded) n->m_bGone = true;
      }
    }
  }
  return kHitGoOn;
}

// Shots of sides j < k cancel each other when at least one has the cancel flag.
void CancelShots(const std::array<std::vector<cShot*>, kSides>& shots) {
  // The shots of each side that cancel: a shot without the flag meets only these (in the
  // same order), which spares the pairs that can never cancel.
  std::array<std::vector<cShot*>, kSides> cancelling;
  for (int k = 0; k < kSides; ++k)
    for (cShot* u : shots[static_cast<size_t>(k)])
      if (u->m_Def.m_bCancel) cancelling[static_cast<size_t>(k)].push_back(u);
  for (int j = 0; j < kSides; ++j) {
    for (int k = j + 1; k < kSides; ++k) {
      for (cShot* s : shots[static_cast<size_t>(j)]) {
        if (!Alive(*s)) continue;
        bool vanish = false;
        const auto& others = s->m_Def.m_bCancel ? shots[static_cast<size_t>(k)] : cancelling[static_cast<size_t>(k)];
        if (others.empty()) continue;
        for (cShot* u : others) {
          if (!Alive(*u)) continue;
          const bool cs = s->m_Def.m_bCancel != 0, cu = u->m_Def.m_bCancel != 0;
          if (!cs && !cu) continue;
          if (!BoxesOverlap(s->HitRect(), u->HitRect())) continue;
          if (cs && cu) {
            const int a = s->m_Def.m_nCancelValue, b = u->m_Def.m_nCancelValue;
            if (b >= a) vanish = true;
            if (b <= a) u->m_bGone = true;
          } else if (cs) {
            vanish = true;
          } else {
            u->m_bGone = true;
          }
        }
        // S still meets the rest of side k before it leaves.
        if (vanish) s->m_bGone = true;
      }
    }
  }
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
  if (!immuneR) TouchEvents(r, u);
  if (!immuneU) TouchEvents(u, r);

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
  cChara* parent = ActingParent(attacker);
  HitEvents(victim, parent != nullptr ? parent : &attacker, parent, attacker.m_nAttackId, attacker.m_nBodyPower,
            attacker.m_nBodyImpact, damage, impactApplied);
}

ShotHitResult ShotHit(cChara& victim, cShot& shot) {
  ShotHitResult result;
  const cObjectWorld& w = victim.World();
  long long d = shot.m_Def.m_nPower;
  if (d > 0) d = std::clamp<long long>(d - victim.m_nDefence, 0, 999999);
  result.damage = victim.m_bInvincible ? 0 : static_cast<int>(std::clamp<long long>(d, INT_MIN, INT_MAX));
  result.died = victim.ChangeHP(-d, false, true) != 0;
  if (shot.m_Def.m_nEffect != 0 && w.m_Hooks.showHitEffect)
    w.m_Hooks.showHitEffect(shot.m_Def.m_nEffect, victim.BodyBox(), shot.HitRect(), shot.m_nSize);
  double dx = 0, dy = 0;
  if (shot.m_bSword) {
    dx = shot.m_nDir == 1 ? 1 : -1;
  } else {
    // Along the bullet's flight (its velocity before its first step).
    dx = shot.m_dStepX;
    dy = shot.m_dStepY;
    if (dx == 0 && dy == 0) {
      dx = shot.m_dVX;
      dy = shot.m_dVY;
    }
  }
  result.impactApplied = KnockBack(victim, shot.m_Def.m_nImpact, dx, dy);
  return result;
}

void ShotHitEvents(cChara& victim, const cShot& shot, int damage, bool impactApplied) {
  cChara* owner = OwnerOf(victim.World(), shot);
  HitEvents(victim, owner, shot.m_Def.m_bAttack ? owner : nullptr, shot.m_Def.m_nAttackId, shot.m_Def.m_nPower,
            shot.m_Def.m_nImpact, damage, impactApplied);
}

HitEffectPlace ShowHitEffect(cObjectWorld& w, int effect, const Box& v, const Box& a, int f) {
  HitEffectPlace p;
  int h = 1;
  bool known = false;
  if (w.m_pEffects != nullptr && effect >= 0 && static_cast<size_t>(effect) < w.m_pEffects->size()) {
    const cDbEffect& e = (*w.m_pEffects)[static_cast<size_t>(effect)];
    known = true;
    if (e.m_bScale) h = f;
    p.scaled = e.m_bScale != 0 && f > 1;
    p.width = p.scaled ? f * e.m_nCellWidth : e.m_nCellWidth;
    p.height = p.scaled ? f * e.m_nCellHeight : e.m_nCellHeight;
  }
  // The contact: the boxes' intersection, or nothing when they do not meet.
  double left = 0, top = 0, right = 0, bottom = 0;
  if (BoxesOverlap(v, a)) {
    left = std::max(v.left, a.left);
    top = std::max(v.top, a.top);
    right = std::min(v.right, a.right);
    bottom = std::min(v.bottom, a.bottom);
  }
  const auto half = [](double span) { return static_cast<long long>(std::floor(span)) >> 1; };
  p.x = left + static_cast<double>(half(right - left + 1)) - (p.width >> 1);
  p.y = top + static_cast<double>(half(bottom - top + 1)) - (p.height >> 1);
  const int spread = 4 * std::clamp(h, -100000, 100000);
  if (w.m_Hooks.random) {
    p.x += w.m_Hooks.random(-spread, spread);
    p.y += w.m_Hooks.random(-spread, spread);
  }
  if (known && w.m_Hooks.placeHitEffect) w.m_Hooks.placeHitEffect(effect, p.x, p.y, p.width, p.height, p.scaled);
  return p;
}

int ProcessDeath(cObjectWorld& world, cChara& c) {
  if (!c.m_bCpu || &c == world.Hero()) return kHitHeroDied;
  if (c.m_bDying) return kHitGoOn;
  return world.ProcessCharacterDeath(c) == 1 ? kHitCleared : kHitGoOn;
}

namespace {
int HitPassSides(cObjectWorld& world, const HitPassOptions& options);
}  // namespace

int HitPass(cObjectWorld& world, const HitPassOptions& options) {
  // While the pass runs, a shot taken away by a flow is only marked ended.
  struct PassMark {
    cObjectWorld& w;
    explicit PassMark(cObjectWorld& world) : w(world) { w.m_bHitPass = true; }
    ~PassMark() {
      w.m_bHitPass = false;
      w.EraseShots();
    }
  } mark(world);
  return HitPassSides(world, options);
}

namespace {

int HitPassSides(cObjectWorld& world, const HitPassOptions& options) {
  // The side lists, taken once: characters and shots a trigger creates during the pass
  // join the next one, and the pointers stay valid because removal waits for the end.
  std::array<std::vector<cChara*>, kSides> side;
  for (const auto& c : world.Charas())
    if (c->m_nSide >= 0 && c->m_nSide < kSides) side[static_cast<size_t>(c->m_nSide)].push_back(c.get());
  std::array<std::vector<cShot*>, kSides> shots;
  for (const auto& s : world.Shots())
    if (s->m_nSide >= 0 && s->m_nSide < kSides && !s->m_bGone) shots[static_cast<size_t>(s->m_nSide)].push_back(s.get());
  if (options.shotsHit) {
    const int r = ShotsAgainstCharacters(world, shots, side, options);
    if (r != kHitGoOn) return r;
  }
  // The shots that ended meanwhile leave before the body contacts.
  for (const auto& s : world.Shots())
    if (s->m_bEnded) s->m_bGone = true;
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
  CancelShots(shots);
  return kHitGoOn;
}

}  // namespace

}  // namespace zentrel
