// What the commands put over the running stage: message windows, pictures and the screen
// tint, and the wait that stops the game while the player reads. One ScreenOverlays
// belongs to one attempt (it lives in the attempt's ScriptEnv and is emptied at every
// start); the message and picture commands fill it, the stage drawing steps and draws it
// (play/screen_overlays.h).
//
// Timers count drawn frames. The drawing step keeps the records' placement (screen
// position and size) in them, so the state dump can show where a window is.
#pragma once

#include <string>
#include <vector>

namespace zentrel {

// A message record: kind 1 is a text window, kind 0 the game wait's record (draws
// nothing), kind 2 the pick-up display of an item (its graphic rising over the hero).
struct MessageRecord {
  enum Kind : int { kWait = 0, kText = 1, kPickUp = 2 };
  enum Duration : int { kUntilKey = 0, kUntilStageEnd = 1, kTimed = 2 };

  int nSerial = 0;         // unique within the attempt (the drawing keeps its picture by it)
  int nKind = kText;
  std::string szText;      // shown text (CP932), after substitution
  std::string szRawText;   // as the command gave it
  int nTextVersion = 0;    // grows whenever the shown text changes: the picture is redrawn
  int nPlace = 0;          // placement 0-10
  int nUnit = 0;           // unit of X and Y for placements 7-10: 0 blocks, 1 dots
  int nX = 0, nY = 0;
  int nOffsetX = 0, nOffsetY = 0;
  bool bKeepInside = false;
  bool bFixed = false;
  int nDuration = kUntilKey;
  int nRemaining = 0;      // frames left (timed)
  bool bStopGame = false;
  int nAttached = 0;       // identity of the character it is attached to; 0 none
  bool bContinued = false; // follows a message that waited for the decide key
  bool bSubstitute = false;
  bool bRefresh = false;
  int nRefreshPeriod = 0;
  bool bWindow = false;    // the window picture behind the text
  bool bHasId = false;
  int nId = 0;
  bool bOpening = false;   // the opening animation runs
  double dOpening = 0;     // its counter (frames drawn)
  bool bAnchored = false;  // the stage position below is kept
  int nAnchorX = 0, nAnchorY = 0;
  // Where the drawing step put it last (screen dots, top-left) and its size (text + 2).
  bool bPlaced = false;
  int nScreenX = 0, nScreenY = 0, nW = 0, nH = 0;
  // Pick-up display: the item's graphic and the stage dot it rises from.
  int nGraphicSrc = 0, nGraphic = 0;
  double dStageX = 0, dStageY = 0;
};

// A picture shown by the picture command.
struct PictureRecord {
  int nSerial = 0;
  int nPicture = 0;        // entry of the picture database
  int nPlace = 0;          // placement 0-6
  int nUnit = 0;           // unit of X and Y for placements 3-6
  int nX = 0, nY = 0;
  int nOffsetX = 0, nOffsetY = 0;
  int nScale = 100;        // percent (1-1000)
  int nPass = 0;           // 0 behind the objects, 1 in front of them
  int nDuration = 0;       // as MessageRecord::Duration
  int nAttached = 0;       // identity of the character it is attached to; 0 none
  int nRemaining = 0;
  bool bStopGame = false;
  bool bFixed = false;
  bool bHasId = false;
  int nId = 0;
  bool bHasCentre = false; // the attached character's centre below was taken
  double dCentreX = 0, dCentreY = 0;
  bool bAnchored = false;
  int nAnchorX = 0, nAnchorY = 0;
  bool bPlaced = false;
  int nScreenX = 0, nScreenY = 0, nW = 0, nH = 0;  // display size (scaled)
};

// The screen tint of the colour command.
struct ScreenTint {
  bool bActive = false;
  int nR = 0, nG = 0, nB = 0;
  int nStrength = 0;       // percent
  bool bRestore = false;
  int nTime = 0;           // frames
  bool bFlash = false;
  int nFlashes = 0;
  int k = 0;               // frame counter
  int r = 0;               // flashes done
  int nLevel = 255;        // the level last drawn: 255 leaves the screen, 0 the plain colour
  int nSavedR = 0, nSavedG = 0, nSavedB = 0, nSavedStrength = 0, nSavedLevel = 255;
};

// How a wait that stops the game ends: after `frames` frames (+1: the wait ends when the
// count falls below 0), or on a newly pressed decide key once the initial delay is over.
// Kind 1 (messages) ends with system sound 12, other kinds with system sound 1.
struct ModalWaitRequest {
  int kind = 0;
  bool waitKey = false;
  int frames = 0;
  int initialDelay = 0;
};

struct ScreenOverlays {
  std::vector<MessageRecord> vMessage;  // in display order
  std::vector<PictureRecord> vPicture;  // in display order
  ScreenTint tint;
  int nNextSerial = 1;
  // An earlier message of the item list that runs now has opened (the next one continues it).
  bool bItemMessageRan = false;
  ModalWaitRequest lastWait;  // the wait state the last wait left
  bool bModalRunning = false; // a wait stops the game now
  int nModalWaits = 0;        // waits run in this attempt
};

}  // namespace zentrel
