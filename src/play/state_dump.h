// The game state of a running stage as JSON (the headless run's --dump): counters, cameras
// and every character. The keys are documented in docs/state-dump.md.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace zentrel {

class cStagePlay;
class cPlayState;

// The scene that runs when the dump is written (filled by the scene layer).
struct DumpScene {
  bool present = false;
  int type = -1;
  std::string name;
  int state = -1;
  std::vector<std::array<int, 4>> menuCursor;  // the cursor stack, first record first: column, row, x, y
  // The world map's cursor, when the world map runs.
  bool map = false;
  int mapX = 0, mapY = 0, mapDir = 0;
  std::string point;      // the name of the point under the cursor (UTF-8; empty: none)
  int pointStage = 0;     // its stage number (0: none)
  // The replay list, when it runs.
  bool replayList = false;
  int replaySort = 0;       // sort mode 0-3
  int replayCount = 0;      // entries
  int replayFirstRow = 0;   // the first visible row
  std::string replayName;   // the entry under the cursor (UTF-8; empty: none)
  // The challenge and free-play lists: the rows listed, the first one shown, the file of the
  // row under the cursor (UTF-8).
  bool list = false;
  int listCount = 0, firstVisible = 0;
  std::string listEntry;
};

// The replay side of the run (filled by the scene layer).
// The layout number of the dump ("format"): raised whenever a key is added or changed. The
// replays' state hashes are taken over the dump's text, so they carry this number too.
inline constexpr int kStateDumpFormat = 5;

struct DumpReplay {
  bool present = false;
  bool recording = false;      // the attempt is being recorded
  bool playback = false;       // a replay is being played back
  long long frames = 0;        // frames recorded / played back in this attempt
  int checkpoints = 0;         // state-hash checkpoints recorded / in the file
  int checkpointsMatched = 0;  // checkpoints compared equal in playback
  int mismatchFrame = -1;      // the first play frame whose state differs (-1: none)
  bool comparable = true;      // the file's checkpoints were made over this program's state layout
  bool ended = false;          // the replay's input is exhausted
  // Playback from the replay list: the entry played (-1: not from the list), its name
  // (UTF-8), the list's length and the replays started in this playback.
  int listIndex = -1;
  std::string name;
  int listSize = 0;
  int replaysPlayed = 0;
};

struct DumpHeader {
  long long programFrames = 0;  // frames the program ran
  int sceneState = -1;          // the stage play scene's state
  int attempt = 0;              // attempts of the stage since the scene started (1: the first)
  std::string stagePath;        // UTF-8
  const cPlayState* playState = nullptr;  // the game in progress (null: not shown)
  DumpScene scene;
  DumpReplay replay;
};

std::string StateDumpJson(const cStagePlay& play, const DumpHeader& header);
// Writes the dump to a native path (atomically). False when it cannot be written.
bool WriteStateDump(const cStagePlay& play, const DumpHeader& header, const std::string& nativePath);

}  // namespace zentrel
