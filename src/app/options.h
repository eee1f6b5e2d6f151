// The command line of zentrel4.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/dev_log.h"

namespace zentrel {

struct Options {
  std::string project;       // --project DIR (empty: the current folder)
  bool demo = false;         // --demo: the installed demo, whatever the current folder
  std::string stage;         // a stage to play directly (native path as given)
  bool headless = false;     // --headless
  long long frames = -1;     // --frames N (-1: no limit)
  std::string inputFile;     // --input FILE (scripted input)
  std::string replayFile;    // --replay FILE
  std::string recordFile;    // --record FILE
  // --screenshot FILE[@FRAME], as often as wanted: after that frame (-1: at the end).
  struct Screenshot {
    std::string file;
    long long frame = -1;
  };
  std::vector<Screenshot> screenshots;
  std::string dumpFile;      // --dump FILE
  std::string audioDump;     // --audio-dump FILE (the mixed sound as a WAV file, no device)
  bool editor = false;       // --editor
  std::string editorNotify;  // --editor-notify FILE
  bool answerYes = true;     // --answer yes|no (headless boxes)
  std::optional<DevLogLevels> log;  // --log CATEGORY[:LEVEL][,...] (unset: ZENTREL_LOG decides)
  bool version = false;      // --version: print the program's version and end
};

// Parses argv. False with a message in error for bad options; help set for --help (or -h),
// version for --version (either ends the parse).
bool ParseOptions(int argc, char** argv, Options& out, std::string& error, bool& help);
const char* UsageText();
// "zentrel4 VERSION\n".
std::string VersionText();

}  // namespace zentrel
