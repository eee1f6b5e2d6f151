// The commands that put things over the stage: "game wait" (type 18) stops the game for
// p0 tenths of a second, "message" (type 19) opens a text window, "picture" (type 32)
// shows a picture of the picture database, "screen colour" (type 33) tints the screen.
// They fill the attempt's ScreenOverlays (script/overlays.h); a command that stops the
// game asks the attempt's wait service (ScriptEnv::modalWait) and continues when the wait
// is over. The drawing step (play/screen_overlays.h) steps and draws the records.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "script/command_exec.h"
#include "script/overlays.h"

namespace zentrel {

struct ScriptEnv;

CmdResult ExecuteGameWait(cChara& self, cFlowState* flow, cCmdState& cmd);
// The continuation flag comes from the flow (its message wait) or, in an item's list, from
// an earlier message of the same pick-up.
CmdResult ExecuteMessage(cChara& self, cFlowState* flow, cCmdState& cmd);
CmdResult ExecutePicture(cChara& self, cFlowState* flow, cCmdState& cmd);
CmdResult ExecuteScreenColour(cChara& self, cFlowState* flow, cCmdState& cmd);

// Writes the values of variable references into a text (CP932): "#C3." is common
// variable 3, "#S12_4Z" stage variable 12 four digits wide with zeros, "_3P" three wide
// with a plus sign. At most four digits of a number are read; a reference to a number
// outside 1-1000 (or a stage variable the attempt does not have) stays as it is.
std::string SubstituteVariables(std::string_view text, const ScriptEnv& env);

// Runs a wait that stops the game through the attempt's service (none: no wait) and
// counts it.
void RunModalWait(ScriptEnv& env, const ModalWaitRequest& wait);

// Removes the message or picture record with a serial (nothing when it is gone already).
void RemoveMessage(ScreenOverlays& o, int serial);
void RemovePicture(ScreenOverlays& o, int serial);

// Appends the pick-up display of an item: its graphic rising over the hero for a while.
void ShowPickUp(ScriptEnv& env, const cChara& hero, int graphicSrc, int graphic);
inline constexpr int kPickUpFrames = 30;

// One drawn frame of the screen tint: the level to draw with (255: nothing to draw) and its
// colour (0xRRGGBB). Unless the game is stopped the tint's counters advance; it ends by
// itself (restore done, flashes done, strength 0).
int StepTint(ScreenTint& tint, bool stopped, uint32_t& rgb);

}  // namespace zentrel
