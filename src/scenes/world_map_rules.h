// The rules of the story mode's world map that need no pixels: which variant of a point is
// active, where the cursor may go, and which points must be played before walking on.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/world_map.h"

namespace zentrel {

class cPlayState;

// What a map variant's conditions read: the game in progress and the common variables.
struct MapConditions {
  const cPlayState* playState = nullptr;
  const std::vector<int32_t>* variables = nullptr;  // null: every variable reads 0
};

// The variable test of a variant: x (the variable's value) against v by comparison 0-7:
// 0 v = x, 1 v != x, 2 x >= v, 3 v >= x, 4 v < x, 5 x < v, 6 |x| a multiple of v (v = 0
// passes), 7 |x| not a multiple of v (v = 0 fails). Another comparison number fails.
bool MapVariableTest(int compare, int32_t v, int32_t x);

// The first variant of the point whose conditions hold (required stage cleared, the
// variable test, the play state's total at least the minimum total), or null: the point is
// then treated as absent.
const cMapVariant* ActiveVariant(const cMapPoint& point, const MapConditions& cond);

// The point at a cell with an active variant (the first in the map's list), or null.
struct MapPointHere {
  const cMapPoint* point = nullptr;
  const cMapVariant* variant = nullptr;
  explicit operator bool() const { return variant != nullptr; }
};
MapPointHere PointAt(const cWorldMap& map, int x, int y, const MapConditions& cond);

// Whether the cursor may stand on a cell: a blocking point never, an active point always,
// otherwise when the cell's chip is not impassable.
bool CellEnterable(const cWorldMap& map, int x, int y, const MapConditions& cond);

// The cursor on the map: its cell, the cell before its last move, its facing.
struct MapCursor {
  static constexpr int kDown = 0, kUp = 1, kLeft = 2, kRight = 3;
  int x = 0, y = 0;
  int prevX = 0, prevY = 0;
  int dir = kDown;
};

// One step of the cursor for the direction bits (left, right, up, down: the first held
// one): the facing turns, the cell moves by one (kept on the map) and goes back when the
// new cell cannot be entered. True when the cursor stands on another cell afterwards.
bool StepMapCursor(const cWorldMap& map, MapCursor& cursor, uint16_t dir, const MapConditions& cond);

// A stage point that is neither cleared nor passable by its own flag: the player must
// choose it before walking on (and it is entered at once when the map opens on it).
bool MustPlay(const cMapVariant& v, const cPlayState& ps);
// A stage point may be entered unless it was cleared and its variant does not allow
// playing it again.
bool MayEnter(const cMapVariant& v, const cPlayState& ps);

}  // namespace zentrel

namespace zentrel {

class cSystemData;

// A new story game: everything reset, the cursor on the map's start cell facing down, the
// lives of play kind 0 (unlimited when the project says so), no save slot used yet.
void StartNewStoryGame(cPlayState& ps, const cSystemData& sys, const cWorldMap& map);

// Sets up the game in progress for the stage of a map point: its after-clear mode, the
// stage path (ranking base), stage 1 of its chain, the point's stage number, and the lives
// the stage starts with: unlimited; or, with the carry-over switch, the lives left (a
// stage's start takes no life here, so the lives left go on unchanged); or the starting
// lives of play kind 0.
void SetUpStoryStage(cPlayState& ps, const cSystemData& sys, const cMapVariant& v, const std::string& stagePath);

}  // namespace zentrel
