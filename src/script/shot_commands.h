// The shot command: a character fires a group of bullets laid out in a formation, repeated
// as clone groups with shifted settings. Each bullet becomes a shot object of the world
// (objects/shot.h) that the stage play moves and the hit pass tests.
//
// Angles are degrees: 0 points left, 90 up, 180 right, 270 down; the velocity of angle a
// is (-cos a, -sin a) × speed. Placements are in map dots; speeds in dots per frame until
// MakeBullet turns them into dots per step.
#pragma once

#include <cstddef>
#include <vector>

#include "script/command_exec.h"

namespace zentrel {

class cChara;
class cEdShot;
class cShot;
struct cFlowState;
struct cCmdState;

// Formations.
enum class ShotFormation : int { LineA = 0, LineB = 1, Fan = 2, Lightning = 3, Burst = 4, Surround = 5 };

// The most shots a stage keeps at once; a command that would fire more makes none.
constexpr size_t kMaxLiveShots = 20000;

// One bullet of a formation: the top-left of its 16 × 16 cell in map dots and its
// velocity in dots per frame.
struct ShotPlacement {
  double x = 0, y = 0;
  double vx = 0, vy = 0;
};

// The settings of one clone group.
struct ShotGroup {
  int clone = 0;          // clone value c of the group
  double angle = 0;       // angle offset (mirrored, spread added)
  double speed = 0;       // dots per frame
  double offsetX = 0, offsetY = 0;
  int range = 0;          // "飛距離(hbl)" with the group's increase
  int life = 0;           // "存在時間(1/10s)" with the group's increase
};

// The base angle of a resolved direction (ResolveMoveDirection's codes): left 0, up 90,
// right 180, down 270 and the diagonals between; a shooter without a direction fires the
// way it faces.
double BaseAngle(int direction, int facing);

// The placements of one formation for a shooter (box and facing), a base angle (the
// direction's, or the aim's), a group, and the reference character (lightning and
// surround; null: those formations place nothing).
std::vector<ShotPlacement> FormationPlacements(const cEdShot& def, const cChara& shooter, double base,
                                               const ShotGroup& group, const cChara* reference);

// Makes one bullet of `def` for the shooter from a placement and appends it to the
// world's shot list. Null when the list is full.
cShot* MakeBullet(cChara& shooter, const cEdShot& def, const ShotGroup& group, const ShotPlacement& p);

// The executor of "ショット": every tenth of a second it plays the command's sound and
// fires its clone groups.
CmdResult ExecuteShot(cChara& self, cFlowState* flow, cCmdState& cmd);
// Fires the command's groups once (what ExecuteShot does when it acts).
void FireShots(cChara& self, cFlowState* flow, const cEdShot& def);

// The executor of "ソード": at the command's first step it plays the command's sound and
// gives the character a sword of the command's sword type (none when the type has no
// frames or the database no types); the sword then runs its frames on its own.
CmdResult ExecuteSword(cChara& self, cFlowState* flow, cCmdState& cmd);
// Makes the sword (null when there is none to make).
cShot* MakeSword(cChara& owner, const cEdShot& def);

}  // namespace zentrel
