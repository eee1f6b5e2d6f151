// The effect commands: "run effect" (type 29) places an effect animation on the stage,
// "run character effect" (30) draws the current character through a character effect for a
// while, "run screen effect" (31) applies a screen effect to the stage's picture.
#pragma once

#include "script/command_exec.h"

namespace zentrel {

class cChara;
struct ScriptEnv;

// p0 effect (0 removes every running effect animation), p1 placement, p2/p3 position in the
// unit p8 (0 blocks, 1 dots), p4/p5 offsets in dots, p6 display scale in %, p7 stop the
// game while it plays.
CmdResult ExecuteEffect(cChara& self, cFlowState* flow, cCmdState& cmd);
// p0 character effect (0 ends the current object's effect), p1 run mode, p2 repeat.
CmdResult ExecuteCharaEffect(cChara& self, cFlowState* flow, cCmdState& cmd);
// p0 screen effect (0 ends the screen effect), p1 run mode, p2 repeat.
CmdResult ExecuteScreenEffect(cChara& self, cFlowState* flow, cCmdState& cmd);

// Where "run effect" puts an effect of display size (w, h): the top-left in map dots for
// placement p1 with position (X, Y) in unit `dots`, offsets (ox, oy), the camera
// (camX, camY), the stage's top-left (mapLeft, mapTop) in map dots and the centres of the
// current object's and the hero's boxes.
struct EffectPlacement {
  int placement = 0;
  int X = 0, Y = 0;
  bool dots = false;
  int ox = 0, oy = 0;
  int width = 0, height = 0;
  double camX = 0, camY = 0;
  double mapLeft = 0, mapTop = 0;
  double selfCX = 0, selfCY = 0;
  double heroCX = 0, heroCY = 0;
};
void PlaceEffect(const EffectPlacement& p, double& x, double& y);

}  // namespace zentrel
