// The per-step hit pass between the characters of a stage: characters of different sides
// that touch each other raise their touch triggers, hurt each other with their body
// attacks (damage, knock-back, hit effect), raise the hit triggers and then either die or
// ignore the same attacker for a while.
//
// Sides are walked in ascending order (0-7); within a side, characters keep the world's
// list order. A character takes part when it is in play in this step (active, living),
// is not a block character and, with the on-screen rule, is on the screen. The pass ends
// at once when a death clears the stage or the hero dies.
#pragma once

#include <functional>

namespace zentrel {

class cChara;
class cObjectWorld;

// What the pass reports.
enum HitPassResult : int { kHitGoOn = 0, kHitCleared = 1, kHitHeroDied = 2 };

// System sound slots the pass plays.
constexpr int kSoundHit = 7;
constexpr int kSoundCpuDeath = 9;

struct HitPassOptions {
  bool onScreenOnly = false;  // only characters on the screen in this step take part
  bool eventsAtOnce = false;  // each victim's hit events right after its own body hit
  // Plays a system sound slot. Empty: silent.
  std::function<void(int slot)> playSound;
};

// One hit pass over the world's characters: kHitGoOn, kHitCleared or kHitHeroDied.
int HitPass(cObjectWorld& world, const HitPassOptions& options);

// The hit triggers of a body contact of `attacker` on `victim` with the reported damage and
// whether an impact was applied: 1 (and 2 when damage > 0) for a body attack with power,
// 3 (and 4 when applied) for one with impact; the attacker is the other party.
void BodyHitEvents(cChara& victim, cChara& attacker, int damage, bool impactApplied);

// The death of a character met in the pass: the hero's is reported (kHitHeroDied) for the
// stage play to process as a miss; a computer character's is processed here
// (kHitCleared when that cleared the stage, else kHitGoOn).
int ProcessDeath(cObjectWorld& world, cChara& c);

}  // namespace zentrel
