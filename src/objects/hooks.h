// Where the objects meet the flows, effects and items.
//
// Characters raise events (block contacts, hits, death) through one entry, FireTrigger,
// and ask for services that other subsystems provide (running their flows, testing
// condition lists, starting effects, handing over items). Those subsystems fill the hooks
// of the object world; a hook left empty does nothing, as documented per hook.
#pragma once

#include <functional>
#include <vector>

#include "stage/flow_kinds.h"

namespace zentrel {

class cChara;
class cCond;

// A box in map dots; right = left + width - 1, bottom = top + height - 1.
struct Box {
  double left = 0, top = 0, right = 0, bottom = 0;
};

struct ObjectHooks {
  // Starts the object's flows whose trigger is `trigger` (other party may be null; key is
  // the 8-bit sub-key). Empty: the event has no effect.
  std::function<void(cChara& object, FlowTrigger trigger, cChara* other, int key)> fireTrigger;
  // One flow pass of the object; true when the object is dead or removed after it.
  // Empty: the object has no flows and the result is false.
  std::function<bool(cChara& object, bool dying)> runFlows;
  // Tests a condition list (mode 0: all must hold, 1: at least one) for an object.
  // Empty: every condition list holds.
  std::function<bool(const std::vector<cCond>& list, int mode, cChara& object)> testConditions;
  // Starts a character effect on the object. Empty: nothing is shown.
  std::function<void(cChara& object, int effect, int runMode, bool repeat)> startEffect;
  // Shows a hit effect at a contact (the stage play places it with ShowHitEffect,
  // objects/hit_pass.h). Empty: nothing is shown.
  std::function<void(int effect, const Box& victim, const Box& attacker, int sizeFactor)> showHitEffect;
  // Starts a hit effect ShowHitEffect placed: effect number, the top-left of its picture
  // in map dots, its display size and whether it is enlarged. Empty: nothing is shown
  // (the placement and its random draws happen all the same).
  std::function<void(int effect, double x, double y, int width, int height, bool scaled)> placeHitEffect;
  // The hero takes a placed item (index into the stage's placed items); 1 when the stage
  // was cleared by it. Empty: the item is not taken and the result is 0.
  std::function<int(cChara& hero, int placedItem)> takeItem;
  // A random value in [min(a, b), max(a, b)] from the attempt's one generator. Empty:
  // the lower bound (nothing is drawn).
  std::function<int(int a, int b)> random;
  // A damage that did not kill, for the damage display. Empty: not shown.
  std::function<void(cChara& object, int damage)> showDamage;
};

// Raises trigger `trigger` on `object` through its world's hook.
void FireTrigger(cChara& object, FlowTrigger trigger, cChara* other = nullptr, int key = 0);

}  // namespace zentrel
