// Movement commands: straight, ground turn-back, circle, charge, homing, dodging the
// screen edges, stop, turn and jump, and ApplyMove, the common end of every movement step.
// They only set a character's speeds and jumps; the physics that moves it (units, gravity,
// block collision) is objects/physics.h and cChara.
//
// Every movement computes a step velocity (dots per step) and a facing request and hands
// them to ApplyMove, which turns the character, adds the velocity to its movement speed
// (or, in inertia mode, accelerates it) and asks for the moving or standing animation.
// Angles are degrees: 0 points left, 90 up, 180 right, 270 down; the velocity of angle a
// is (-cos a, -sin a) × speed, y growing downwards.
//
// A character's mirrored movement (the angle mirror and the X / Y mirror flags of a
// movement) applies while it faces right: movements are authored for a character facing
// left.
#pragma once

#include "script/command_exec.h"

namespace zentrel {

class cChara;
class cEdMove;
struct cFlowState;
struct cCmdState;

// Facing requests.
enum : int { kFaceNone = 0, kFaceLeft = 1, kFaceRight = 2 };

// The object's clone value (characters placed on the map have 0).
int CloneValue(const cChara& c);

// Executors of the movement command types, StraightMove to Jump (one call per step of
// the command).
CmdResult ExecuteStraightMove(cChara& self, cFlowState* flow, cCmdState& cmd);
CmdResult ExecuteGroundTurnMove(cChara& self, cFlowState* flow, cCmdState& cmd);
CmdResult ExecuteCircleMove(cChara& self, cFlowState* flow, cCmdState& cmd);
CmdResult ExecuteChargeMove(cChara& self, cFlowState* flow, cCmdState& cmd);
CmdResult ExecuteHomingMove(cChara& self, cFlowState* flow, cCmdState& cmd);
CmdResult ExecuteDodgeMove(cChara& self, cFlowState* flow, cCmdState& cmd);
CmdResult ExecuteStopMove(cChara& self, cFlowState* flow, cCmdState& cmd);
CmdResult ExecuteTurn(cChara& self, cFlowState* flow, cCmdState& cmd);
CmdResult ExecuteJump(cChara& self, cFlowState* flow, cCmdState& cmd);

// The common end of a movement step: facing (unless the movement keeps it or the
// character's direction is fixed and forceFacing is false), then the velocity (inertia
// mode: an acceleration of the character's inertia, clamped to the movement's largest
// speed; accelerating along an axis switches that axis's braking off for the current
// step), then the animation request.
void ApplyMove(cChara& self, const cEdMove& move, double vx, double vy, int facing, bool forceFacing);

// Animation requests of a flow pass: slot (0 standing, 1 moving, 2 flying, 3 flying and
// moving) with priority; a request does not replace one of higher priority made in the
// same pass. TakeMoveAnimeRequest returns the pass's request (-1 none) and clears it; the
// flow pass's end hands it to the base-animation choice.
void RequestMoveAnime(cChara& self, int slot, int priority);
int TakeMoveAnimeRequest(cChara& self);

// The direction a movement of direction `dir` goes for the character: 0 none, else a
// numpad-like code (1 up-left, 2 up, 3 up-right, 4 left, 6 right, 7 down-left, 8 down,
// 9 down-right). inputDir: the flow's input direction at start (for dir 12).
int ResolveMoveDirection(const cChara& c, int dir, int inputDir);

// Distance in dots a movement covers ("距離", with its clone increase, × 16 for hbl).
double MoveDistance(const cChara& c, const cEdMove& m);

}  // namespace zentrel
