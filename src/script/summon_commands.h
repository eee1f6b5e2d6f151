// Summons and warp: "block summon" (type 13) writes blocks into the running block map,
// "character summon" (14) creates computer characters that become children of the
// summoner, "item summon" (15) creates items, all three laid out by a shot formation;
// "warp" (20) moves the object at once by a direction and a distance, from one of its
// targets, or to coordinates. The summons act every tenth of a second of their command's
// time, the warp at every step.
#pragma once

#include <cstdint>
#include <vector>

#include "script/command_exec.h"

namespace zentrel {

class cChara;
class cEdShot;
class cEdMove;

// The summon settings of a command's shot record, by name. They are kept in the shot
// record's stored fields; ReadSummonSettings / WriteSummonSettings are the one place that
// knows which field holds what.
struct SummonSettings {
  // The formation (the shot command's): 0 line across the direction, 1 column in front,
  // 2 fan, 3 rows from above, 4 burst, 5 ring; its three own values; placements 1-127.
  int formation = 0;
  int formationValue[3] = {0, 0, 0};
  int count = 1;
  int direction = 0;      // movement directions (0 front, 1 back, 4 front Y, 5 back Y, 12 input …)
  bool aim = false;       // the direction points at the target in aimSlot
  int aimSlot = 0;        // 0-3
  int reference = 0;      // rows and ring: 0 the target in aimSlot, 1 the hero, 2 the summoner
  int angleOffset = 0;    // degrees
  bool angleMirror = false;
  int offsetX = 0, offsetY = 0;  // dots: the formation's origin
  bool mirrorX = false, mirrorY = false;  // negated for a summoner facing right
  // What is summoned.
  int palette = 0;        // 0 common palette, 1 stage palette
  int entry = 0;          // entry number in that palette's list
  int blockMode = 0;      // 0 write, 1 erase, 2 write where empty, erase where present
  bool keepHero = false;  // no block where the hero would end up inside it
  bool keepCharas = false;  // the same for computer characters
  int forceMode = 0;      // 0 the definition's side, 1 the summoner's side, 2 `side`
  int side = 0;           // 0-7
  bool reverse = false;   // the summoned character faces away from the summoner's facing
  bool attack = false;    // the summoned character's touches count as the summoner's attack
  int attackId = 0;
  bool lifetimeOn = false;
  int lifetime = 0;       // tenths of a second
};
SummonSettings ReadSummonSettings(const cEdShot& shot);
void WriteSummonSettings(cEdShot& shot, const SummonSettings& s);

// One placement of a formation: the top-left point of a b × b square in map dots.
struct Placement {
  double x = 0, y = 0;
};
// The placements the formation of `s` makes for `self` (one group, clone value 0) with
// placement size b. This mirrors the shot formation: positions only, no velocities.
// Empty when a reference or aim target it needs is missing.
std::vector<Placement> FormationPlacements(const cChara& self, const SummonSettings& s, int b, int inputDir);

// The summons of one placement. SummonBlock's cell is ((x + 16.5) ÷ 32, (y + 16.5) ÷ 32);
// false when nothing was written or erased.
bool SummonBlock(cChara& self, const SummonSettings& s, double x, double y);
// Creates the character (and its clones) at the placement; the characters made.
int SummonCharacter(cChara& self, const SummonSettings& s, double x, double y);
// Creates the item at the placement when its box lies inside the map.
bool SummonItem(cChara& self, const SummonSettings& s, double x, double y);

// Executors of types 13, 14 and 15.
CmdResult ExecuteBlockSummon(cChara& self, cFlowState* flow, cCmdState& cmd);
CmdResult ExecuteCharaSummon(cChara& self, cFlowState* flow, cCmdState& cmd);
CmdResult ExecuteItemSummon(cChara& self, cFlowState* flow, cCmdState& cmd);

// The warp of a movement record: kinds (m_nAimMode) 0 direction and distance, 1-4 from
// target slot 1-4, 5 coordinates. `statusOperation`: requested by a status change (the
// absolute coordinates then follow behaviour switch 87 as well as 73). False when nothing
// moved: an empty target, an unknown kind, or a place outside the scroll limits or inside
// a solid block or block character (then everything is as before).
bool Warp(cChara& c, const cEdMove& m, bool statusOperation);
// Executor of type 20.
CmdResult ExecuteWarp(cChara& self, cFlowState* flow, cCmdState& cmd);

// Moves `c` so that its X (Y) read in coordinate kind `coordKind` (Y: reference point
// `refPoint`) relative to `current` becomes `value`; undone like any warp. False when it
// did not move.
bool WarpToCoordinate(cChara& c, bool yAxis, int coordKind, int refPoint, int32_t value, const cChara* current);

// True when the character's box overlaps a solid cell or a solid block character (the
// test that undoes warps and refuses summoned characters).
bool StuckInBlocks(const cChara& c);

}  // namespace zentrel
