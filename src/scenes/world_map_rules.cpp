/*
 * Decides which points of the story map count, where the cursor may move and what a game or stage
 * starts with. PointAt asks ActiveVariant about the points on a cell, CellEnterable builds on
 * PointAt, and StepMapCursor on CellEnterable, so the variant conditions also steer walking. The
 * last two functions fill the play state for a new game and for one stage.
 */
#include "scenes/world_map_rules.h"

#include <algorithm>
#include <cstdlib>

#include "input/pad.h"
#include "data/sysdata.h"
#include "play/play_state.h"

namespace zentrel {

bool MapVariableTest(int compare, int32_t v, int32_t x) {
  // Widened to 64 bits because the absolute value of the smallest int32_t does not fit in 32.
  const long long ax = std::llabs(static_cast<long long>(x));
  switch (compare) {
    case 0: return v == x;
    case 1: return v != x;
    case 2: return x >= v;
    case 3: return v >= x;
    case 4: return v < x;
    case 5: return x < v;
    // v = 0 is caught before the remainder, which would divide by zero. With v = 3, x = -6 gives 6
    // % 3 = 0 and passes.
    case 6: return v == 0 || ax % std::llabs(static_cast<long long>(v)) == 0;
    case 7: return v != 0 && ax % std::llabs(static_cast<long long>(v)) != 0;
    default: return false;
  }
}

const cMapVariant* ActiveVariant(const cMapPoint& point, const MapConditions& cond) {
  for (const cMapVariant& v : point.m_lstVariant) {
    if (v.m_nRequiredStage > 0 && !(cond.playState && cond.playState->StageCleared(v.m_nRequiredStage))) continue;
    if (v.m_nVariable != 0) {
      // A number outside the list, negative ones included, tests the value 0 instead of failing.
      int32_t x = 0;
      if (cond.variables && v.m_nVariable > 0 && static_cast<size_t>(v.m_nVariable) < cond.variables->size())
        x = (*cond.variables)[static_cast<size_t>(v.m_nVariable)];
      if (!MapVariableTest(v.m_nCompare, v.m_nValue, x)) continue;
    }
    const int32_t total = cond.playState ? cond.playState->m_nChallengeTotal : 0;
    if (total < v.m_nMinTotal) continue;
    return &v;
  }
  return nullptr;
}

MapPointHere PointAt(const cWorldMap& map, int x, int y, const MapConditions& cond) {
  for (const cMapPoint& p : map.m_lstPoint) {
    // A point whose variants all fail does not end the search; a later point on the same cell can
    // still be found.
    if (p.m_nX != x || p.m_nY != y) continue;
    if (const cMapVariant* v = ActiveVariant(p, cond)) {
      MapPointHere here;
      here.point = &p;
      here.variant = v;
      return here;
    }
  }
  return {};
}

bool CellEnterable(const cWorldMap& map, int x, int y, const MapConditions& cond) {
  // An active point overrules the chip beneath it, so a non-blocking point on an impassable chip
  // can be reached.
  if (const MapPointHere here = PointAt(map, x, y, cond)) return here.variant->m_nKind != cMapVariant::kKindBlocking;
  if (map.m_lstCell.empty()) return true;
  const int32_t chip = map.CellChip(x, y);
  if (chip < 0 || static_cast<size_t>(chip) >= map.m_lstChip.size()) return true;  // an unknown chip blocks nothing
  return map.m_lstChip[static_cast<size_t>(chip)].m_bImpassable == 0;
}

bool StepMapCursor(const cWorldMap& map, MapCursor& cursor, uint16_t dir, const MapConditions& cond) {
  int dx = 0, dy = 0;
  if (dir & kDirLeft) dx = -1, cursor.dir = MapCursor::kLeft;
  else if (dir & kDirRight) dx = 1, cursor.dir = MapCursor::kRight;
  else if (dir & kDirUp) dy = -1, cursor.dir = MapCursor::kUp;
  else if (dir & kDirDown) dy = 1, cursor.dir = MapCursor::kDown;
  else return false;
  if (map.m_nWidth <= 0 || map.m_nHeight <= 0) return false;  // a map without cells: nowhere to go
  int nx = cursor.x + dx, ny = cursor.y + dy;
  if (nx < 0) nx = 0;
  if (ny < 0) ny = 0;
  if (nx > map.m_nWidth - 1) nx = map.m_nWidth - 1;
  if (ny > map.m_nHeight - 1) ny = map.m_nHeight - 1;
  // At x = 0 a step left is clamped back to 0 and ends here: no move, though the facing has
  // turned. The previous cell is thus kept from the last real move.
  if ((nx == cursor.x && ny == cursor.y) || !CellEnterable(map, nx, ny, cond)) return false;
  cursor.prevX = cursor.x;
  cursor.prevY = cursor.y;
  cursor.x = nx;
  cursor.y = ny;
  return true;
}

bool MustPlay(const cMapVariant& v, const cPlayState& ps) {
  return v.m_nKind == cMapVariant::kKindStage && !ps.StageCleared(v.m_nStage) && v.m_bPassable == 0;
}

// Any variant that passes MustPlay passes this too.
bool MayEnter(const cMapVariant& v, const cPlayState& ps) {
  return v.m_nKind == cMapVariant::kKindStage && (!ps.StageCleared(v.m_nStage) || v.m_bReplay != 0);
}

}  // namespace zentrel

namespace zentrel {

void StartNewStoryGame(cPlayState& ps, const cSystemData& sys, const cWorldMap& map) {
  ps.Clear();
  ps.m_nMapX = ps.m_nPrevMapX = map.m_nStartX;
  ps.m_nMapY = ps.m_nPrevMapY = map.m_nStartY;
  ps.m_nMapDir = MapCursor::kDown;
  ps.m_nLives = ps.m_nStartLives = UnlimitedLives(sys, 0) ? cPlayState::kUnlimitedLives : StartingLives(sys, 0);
  // -1 fails the slot range test of the world map's autosave.
  ps.m_nLastSlot = -1;
  ps.m_bAutoSave = 0;
  ps.Normalize(sys, map);
}

void SetUpStoryStage(cPlayState& ps, const cSystemData& sys, const cMapVariant& v, const std::string& stagePath) {
  ps.m_nAfterClear = v.m_nAfterClear;
  // The point's story ranking: its flag and numbers name the ranking file.
  ps.m_bVariation = v.m_bRanking;
  ps.m_nVariationVar = v.m_nRanking;
  ps.m_nVariationValue = v.m_nRanking2;
  ps.SetStagePath(stagePath);
  ps.m_nStageNumber = 1;
  ps.m_nStageIndex = v.m_nStage;
  ps.m_nNextStage = 0;
  ps.m_szNextStagePath.clear();
  ps.m_bBackToMap = 0;
  int32_t lives;
  // A carried count is capped one below the unlimited marker, so it cannot turn into unlimited
  // lives.
  if (UnlimitedLives(sys, 0)) lives = cPlayState::kUnlimitedLives;
  else if (sys.Entry(kSysLivesCarryOver) != 0) lives = std::clamp(ps.m_nLives, 0, cPlayState::kUnlimitedLives - 1);
  else lives = StartingLives(sys, 0);
  ps.m_nLives = ps.m_nStartLives = lives;
}

}  // namespace zentrel
