// Searches over the characters of a world that target setting and aimed shots share: the
// force lists (the characters of one side in creation order) and the nearest character
// by Manhattan distance between hit-box centres.
#pragma once

#include <functional>
#include <vector>

namespace zentrel {

class cChara;
class cObjectWorld;

// The characters of force (side) `force` in creation order, the hero included.
std::vector<cChara*> ForceList(const cObjectWorld& world, int force);
// The centre of a character's hit box in whole dots.
void HitCentre(const cChara& c, long long& x, long long& y);

// Which characters a nearest-character search looks at.
enum class SearchRange { OnScreenFirst = 0, All = 1, OnScreen = 2 };
// The active character of `list` that passes `passes` nearest to (px, py) by Manhattan
// distance between hit-box centres; the earlier one of the list on equal distance.
// OnScreenFirst looks off the screen only when nothing on it passes.
cChara* FindNearestCharacter(long long px, long long py, const std::vector<cChara*>& list, SearchRange range,
                             const std::function<bool(const cChara&)>& passes);
// The same over the characters of one force, without building the force list (aimed and
// homing shots ask at every step).
cChara* FindNearestInForce(long long px, long long py, const cObjectWorld& world, int force, SearchRange range,
                           const std::function<bool(const cChara&)>& passes);

}  // namespace zentrel
