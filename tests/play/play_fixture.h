// Shared pieces of the stage play tests: a project folder with the demo's pictures and a
// stage file, whole-program runs in this process, and a running stage without a window.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/options.h"
#include "platform/fatal.h"
#include "platform/font_files.h"
#include "platform/platform.h"
#include "support/fresh_state.h"
#include "support/mini_project.h"
#include "support/stage_builder.h"
#include "support/temp_dir.h"

namespace zentrel::playtest {

namespace fs = std::filesystem;

// A project with the demo media and one stage file "data/stg4/test.stg4_960".
class ProjectDir {
 public:
  explicit ProjectDir(StageBuilder& stage) {
    ok = WriteMiniProject(dir_.path());
    fs::create_directories(dir_.path() / "data" / "stg4");
    stagePath = (dir_.path() / "data" / "stg4" / "test.stg4_960").string();
    ok = ok && stage.SaveTo(stagePath);
  }
  const fs::path& path() const { return dir_.path(); }
  bool ok = false;
  std::string stagePath;

 private:
  TempDir dir_;
};

// Runs the whole program headless in this process (the current folder is restored).
inline int RunHeadless(const ProjectDir& project, long long frames, const std::string& dump,
                       const std::string& screenshot = "", bool editor = false) {
  ScopedCwd keep(fs::current_path());
  Options o;
  o.project = project.path().string();
  o.stage = project.stagePath;
  o.headless = true;
  o.frames = frames;
  o.dumpFile = dump;
  if (!screenshot.empty()) o.screenshots.push_back({screenshot, -1});
  o.editor = editor;
  auto platform = CreateNullPlatform(true);
  const int code = RunGame(o, *platform);
  platform.reset();
  ReleaseFontFiles();  // as the program does when it ends
  TakeFatalError();    // the next run starts clean, as a new process would
  return code;
}

}  // namespace zentrel::playtest

#include "data/database.h"
#include "data/sysdata.h"
#include "input/pad.h"
#include "play/stage_play.h"

namespace zentrel::playtest {

// A frame's input record with nothing held.
inline const cPad kNoInput{};

// A running stage without a window: the play core with its own system data and databases.
struct PlayRig {
  cSystemData sys;
  cDatabase db;
  cStagePlay play;
  // Starts the play on the builder's stage at a hit-check level (its derived values recomputed).
  void Start(StageBuilder& b, int level = 10) {
    b.Stage().SetHitCheckLevel(level);
    play.Start(b.Stage(), sys, db);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) play.PlayFrame(kNoInput);
  }
  cChara& Chara(size_t i) { return *play.World().Charas().at(i); }
};

}  // namespace zentrel::playtest
