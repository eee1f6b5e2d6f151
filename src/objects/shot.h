// Shots: the bullets characters fire and the swords they swing, objects of the stage that
// move after the characters and hit characters and other shots in the hit pass.
//
// A bullet lives in the world's shot list from its making (script/shot_commands.h) until
// its lifetime or range ends, it leaves its area, it overlaps a solid block or its hits
// make it vanish. Positions are map dots (the top-left of the 16 × 16 shot cell); speeds
// are dots per processing step.
//
// One processing step of a bullet, in the order the stage play runs it:
//   StepShot(world, shot)         movement type, acceleration, lifetime, range: true = ended
//   MoveShot(world, shot)         gravity of a falling bullet, the X and Y moves
//   ShotInSolidBlock(world, shot) a bullet overlapping a solid block is removed
#pragma once

#include <climits>
#include <cstdint>
#include <vector>

#include "objects/hooks.h"
#include "stage/flow_records.h"

namespace zentrel {

class cObjectWorld;
class cAreaRule;
class cChara;
class cDbSwordType;

// Movement types of bullets.
enum class ShotMove : int {
  Straight = 0,
  AimHero = 1,
  AimNearest = 2,
  AimTarget = 3,
  HomeHero = 4,
  HomeNearest = 5,        // stops homing when its character dies
  HomeTarget = 6,         // stops homing when its target is gone
  HomeNearestNext = 7,    // picks the next nearest character when its character dies
  Wave = 8,
  Fall = 9,
};

class cShot {
 public:
  static constexpr int kCell = 16;  // the bullet's cell: 16 × 16 dots

  bool m_bSword = false;
  int m_nIdentity = 0;        // unique within the attempt, 1 and up
  int m_nOwner = 0;           // identity of the shooter; 0 once it has left
  bool m_bOwnerHero = false;  // the hero's shot: its hit box and area rule are the hero's
  cEdShot m_Def;              // the command's settings as they were when it fired
  int m_nClone = 0;           // the clone group it was fired in
  int m_nSide = 0, m_nZ = 0, m_nGraphic = 1, m_nSize = 1;
  int m_nDir = 0;             // facing: 0 left, 1 right

  // Position and the hit rectangle inside the cell (a width or height of 0 or less hits
  // nothing).
  double m_dX = 0, m_dY = 0;
  int m_nW = kCell, m_nH = kCell;
  int m_nHitX = 0, m_nHitY = 0, m_nHitW = kCell, m_nHitH = kCell;

  // Movement: the bullet's own velocity, its acceleration (added to the accumulated
  // speed every step), the velocity of the last step and the flight speed s per step.
  double m_dVX = 0, m_dVY = 0;
  double m_dAX = 0, m_dAY = 0;
  double m_dAccX = 0, m_dAccY = 0;
  double m_dStepX = 0, m_dStepY = 0;
  double m_dSpeed = 0;
  int m_nMoveType = 0;
  int m_nTarget = 0;          // identity aimed at by types 2, 3, 5, 6, 7 (0 none)
  int m_nSteps = 0;           // steps flown
  int m_nTurnAt = -1;         // types 1-3, 9: the step of the orbit change (-1 done or none)
  int m_nHomeFrom = 0, m_nHomeTo = 0;  // types 4-7: steps of flight between which it homes
  bool m_bHomingOff = false;  // types 5, 6: the character homed at is gone
  bool m_bWaveReady = false;  // type 8: amplitude, phase and sideways direction are set
  double m_dWaveA = 0, m_dWaveW = 0, m_dWavePhase = 0, m_dSideX = 0, m_dSideY = 0;
  bool m_bFalling = false;    // type 9: the fall has begun (gravity acts)
  int m_nLife = INT_MAX;      // steps left to live; INT_MAX: unlimited
  int m_nRange = -1;          // range steps left; -1: no range

  // Sword: its sword type (the database outlives the attempt), the current frame and the
  // steps counted within it.
  const cDbSwordType* m_pSwordType = nullptr;
  int m_nFrame = 0, m_nFrameStep = 0;

  // Characters this shot has hit (identities); it never hits one twice.
  std::vector<int> m_vHit;
  bool m_bEnded = false;      // finished: the shot loop or the hit pass removes it
  bool m_bGone = false;       // taken out by the hit pass; erased at the pass's end

  Box HitRect() const {
    return Box{m_dX + m_nHitX, m_dY + m_nHitY, m_dX + m_nHitX + m_nHitW - 1, m_dY + m_nHitY + m_nHitH - 1};
  }
  Box CellRect() const { return Box{m_dX, m_dY, m_dX + m_nW - 1, m_dY + m_nH - 1}; }
  bool HasHit(int identity) const;
  // Power, impact or an item: the shot hurts (otherwise it only touches).
  bool Harmful() const { return m_Def.m_nPower != 0 || m_Def.m_nImpact != 0 || m_Def.m_nItemSource != 0; }
};

// Overlap of two inclusive boxes; a box whose right is left of its left (or bottom above
// its top) overlaps nothing.
inline bool BoxesOverlap(const Box& a, const Box& b) {
  if (a.left > b.right || b.left > a.right || a.top > b.bottom || b.top > a.bottom) return false;
  return a.right >= a.left && a.bottom >= a.top && b.right >= b.left && b.bottom >= b.top;
}

// The movement type, acceleration, facing, lifetime and range of one step: true when the
// bullet ended.
bool StepShot(cObjectWorld& world, cShot& shot);
// Gravity of a falling bullet, then the moves along X and Y by the step's velocity.
void MoveShot(cObjectWorld& world, cShot& shot);
// The hit rectangle (the cell's centre for an empty one) overlaps a solid block.
bool ShotInSolidBlock(const cObjectWorld& world, const cShot& shot);
// The step of a sword: it follows its owner's facing and box by its frame's placement and
// offsets and goes through its frames (duration × 6 × L steps each); true when its last
// frame has run or its owner is gone.
bool StepSword(cObjectWorld& world, cShot& sword);
// Puts a sword's box where its current frame places it around its owner.
void PlaceSword(cShot& sword, const cChara& owner);
// Out of the area of a rule: beyond its distances from the screen, or off the grid.
bool ShotOutOfRange(const cObjectWorld& world, const cShot& shot, const cAreaRule& rule);

}  // namespace zentrel
