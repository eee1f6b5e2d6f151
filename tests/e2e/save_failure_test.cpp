// Saves that fail in a whole run, through the callers the game uses: a replay saved with F1
// into a replay folder that cannot be made, and the memories written when the program ends
// (Free.dat, Replay.dat) where a folder stands in their place. The player is told in the
// report log and on the terminal; nothing the player had is lost.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "demo/demo_project.h"
#include "run_util.h"
#include "support/temp_dir.h"

namespace zentrel {
namespace {

namespace fs = std::filesystem;

class SaveFailureRun : public ::testing::Test {
 protected:
  void SetUp() override {
    demo_ = dir_.path() / "demo";
    RunResult made = RunCommand(ProgramPath("zentrel4-tool") + " make-demo " + Quote(demo_.string()));
    ASSERT_EQ(made.exitCode, 0) << made.output;
  }
  RunResult Run(const std::string& input, int frames, const std::string& args) {
    const fs::path script = dir_.path() / "input.txt";
    std::ofstream(script) << input;
    RunResult r = RunCommand("cd " + Quote(demo_.string()) + " && timeout -k 5 60 " + ProgramPath("zentrel4") +
                             " --headless --input " + Quote(script.string()) + " --frames " + std::to_string(frames) +
                             " " + args);
    r.output += "\n--- report log ---\n" + ReadText(demo_ / "Report_Game.txt");
    return r;
  }
  TempDir dir_;
  fs::path demo_;
};

// A replay that cannot be written ends the game (nothing more is saved) and says which file.
TEST_F(SaveFailureRun, AReplayThatCannotBeWrittenIsNamedAndEndsTheGame) {
  std::ofstream(demo_ / "System.ini") << "Direct3D=1\nWindowMode=1\nReplay_On=1\nReplay_AutomaticSave=0\nExit\n";
  fs::create_directories(demo_ / "user_data");
  std::ofstream(demo_ / "user_data" / "rpl4") << "a file where the replay folder belongs";
  const int play = 90;  // the fade-in and the start banner
  const RunResult r = Run(std::to_string(play) + "-" + std::to_string(play + 30) + " right\n" +
                              std::to_string(play + 20) + " key:F1\n",
                          play + 60, Quote(NativePathOf(demo::kDemoStage1)));
  EXPECT_EQ(r.exitCode, 1) << r.output;
  EXPECT_NE(r.output.find("Replay : user_data\\rpl4\\"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("cannot be written"), std::string::npos) << r.output;
  EXPECT_EQ(ReadText(demo_ / "user_data" / "rpl4"), "a file where the replay folder belongs");
  EXPECT_EQ(r.output.find("Sanitizer"), std::string::npos) << r.output;
}

// The memories written at the end: each failure has its report-log line, the run still ends
// normally, and what stands in their place is untouched.
TEST_F(SaveFailureRun, TheMemoriesWrittenAtTheEndNameTheirFileWhenTheyFail) {
  for (const char* name : {"Free.dat", "Replay.dat"}) {
    fs::create_directories(demo_ / "user_data" / name / "inside");
  }
  const RunResult r = Run("", 20, "");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  for (const char* name : {"Free.dat", "Replay.dat"}) {
    SCOPED_TRACE(name);
    EXPECT_NE(r.output.find(std::string("user_data\\") + name + " could not be written ("), std::string::npos)
        << r.output;
    EXPECT_TRUE(fs::is_directory(demo_ / "user_data" / name / "inside"));
  }
  // No temporary file is left beside them.
  for (const auto& e : fs::directory_iterator(demo_ / "user_data"))
    EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
}

}  // namespace
}  // namespace zentrel
