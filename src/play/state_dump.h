// The game state of a running stage as JSON (the headless run's --dump): counters, cameras
// and every character. The keys are documented in docs/state-dump.md.
#pragma once

#include <string>

namespace zentrel {

class cStagePlay;
class cPlayState;

struct DumpHeader {
  long long programFrames = 0;  // frames the program ran
  int sceneState = -1;          // the stage play scene's state
  int attempt = 0;              // attempts of the stage since the scene started (1: the first)
  std::string stagePath;        // UTF-8
  const cPlayState* playState = nullptr;  // the game in progress (null: not shown)
};

std::string StateDumpJson(const cStagePlay& play, const DumpHeader& header);
// Writes the dump to a native path (atomically). False when it cannot be written.
bool WriteStateDump(const cStagePlay& play, const DumpHeader& header, const std::string& nativePath);

}  // namespace zentrel
