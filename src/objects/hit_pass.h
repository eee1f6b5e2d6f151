// The per-step hit pass of a stage, in this order:
//   1. shots against the characters of other sides (only on the steps the shot hit table
//      marks): damage, knock-back, hit effect, the shot's item, the hit triggers of the
//      victim and of an attacking owner (20-24); a bullet that does not pierce vanishes
//      after the walk over the side it hit;
//   2. the sweep of shots that ended meanwhile;
//   3. characters of different sides that touch each other raise their touch triggers,
//      hurt each other with their body attacks, raise the hit triggers and then either
//      die or ignore the same attacker for a while (an attack character's touches and
//      hits count for its parent);
//   4. shots of different sides cancel each other by their cancel strengths.
//
// Sides are walked in ascending order (0-7); within a side, objects keep the world's list
// order. A character takes part when it is in play in this step (active, living), is not
// a block character (for body contacts) and, with the on-screen rule, is on the screen.
// The pass ends at once when a death clears the stage or the hero dies.
#pragma once

#include <functional>

#include "objects/hooks.h"

namespace zentrel {

class cChara;
class cObjectWorld;
class cShot;

// What the pass reports.
enum HitPassResult : int { kHitGoOn = 0, kHitCleared = 1, kHitHeroDied = 2 };

// System sound slots the pass plays.
constexpr int kSoundHit = 7;
constexpr int kSoundCpuDeath = 9;

struct HitPassOptions {
  bool onScreenOnly = false;  // only characters on the screen in this step take part
  bool eventsAtOnce = false;  // each victim's hit events right after its own body hit
  bool shotsHit = true;       // shots hit characters in this step (the shot hit table)
  bool harmlessTouchOnly = false;  // a harmless shot only raises trigger 9 (system entry 61)
  // The hero takes the item a shot hands out (source 1 common, 2 stage palette, entry):
  // 0, 1 (the stage was cleared) or 2 (the hero died). Empty: nothing is taken.
  std::function<int(cChara& hero, int source, int index)> takeShotItem;
  // Plays a system sound slot. Empty: silent.
  std::function<void(int slot)> playSound;
};

// One hit pass over the world's characters and shots: kHitGoOn, kHitCleared or
// kHitHeroDied.
int HitPass(cObjectWorld& world, const HitPassOptions& options);

// What a shot's hit did to its victim.
struct ShotHitResult {
  bool died = false;
  int damage = 0;  // reported damage (0 for a victim that is invincible by its definition)
  bool impactApplied = false;
};

// A shot's hit on a character: damage after defence, the hit effect, knock-back along the
// bullet's flight (a sword's facing).
ShotHitResult ShotHit(cChara& victim, cShot& shot);
// The hit triggers of a shot's hit: the victim's 1-4 (the owner as the other party) and,
// for a shot with the attack flag, the owner's 20-23 with the shot's attack ID.
void ShotHitEvents(cChara& victim, const cShot& shot, int damage, bool impactApplied);

// Where a hit effect is shown and how large (ShowHitEffect).
struct HitEffectPlace {
  double x = 0, y = 0;     // top-left in map dots
  int width = 0, height = 0;
  bool scaled = false;
};

// Places hit effect `effect` centred on the contact of the victim's and attacker's boxes,
// shifted by two random draws of up to 4 × h dots (h the size factor for an effect that
// is enlarged, else 1), and hands it to the world's placeHitEffect hook. The draws happen
// whether or not anything is shown. An effect number outside the database shows nothing.
HitEffectPlace ShowHitEffect(cObjectWorld& world, int effect, const Box& victim, const Box& attacker, int sizeFactor);

// The hit triggers of a body contact of `attacker` on `victim` with the reported damage and
// whether an impact was applied: 1 (and 2 when damage > 0) for a body attack with power,
// 3 (and 4 when applied) for one with impact; the attacker is the other party.
void BodyHitEvents(cChara& victim, cChara& attacker, int damage, bool impactApplied);

// The death of a character met in the pass: the hero's is reported (kHitHeroDied) for the
// stage play to process as a miss; a computer character's is processed here
// (kHitCleared when that cleared the stage, else kHitGoOn).
int ProcessDeath(cObjectWorld& world, cChara& c);

}  // namespace zentrel
