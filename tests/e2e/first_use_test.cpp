// What a new user meets: messages on the terminal, command-line paths that mean what they
// say, outputs that fail loudly, an installed (read-only) game that still starts, and a
// demo that never overwrites a project.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "run_util.h"
#include "support/mini_project.h"
#include "support/stage_builder.h"
#include "support/temp_dir.h"

namespace zentrel {
namespace {

namespace fs = std::filesystem;

// The output holds a line that starts with prefix.
bool HasLine(const std::string& output, const std::string& prefix) {
  // Text in the middle of a line does not count: rfind with start position 0 can match only at the
  // very beginning, which covers the first line, and the search for a newline plus prefix covers
  // the later ones.
  return output.rfind(prefix, 0) == 0 || output.find("\n" + prefix) != std::string::npos;
}

// Each test gets a temporary folder of its own with a freshly written mini project in it. The
// folder name "game" matters, since tests reach the project as ../game and expect it again as the
// last part of the per-user paths.
class FirstUse : public ::testing::Test {
 protected:
  void SetUp() override {
    project_ = dir_.path() / "game";
    ASSERT_TRUE(WriteMiniProject(project_));
  }
  // Only builds the command text and starts nothing. Callers hand it to RunCommand, which lets
  // them put cd, env, timeout or setpriv in front.
  std::string Run(const std::string& args) { return ProgramPath("zentrel4") + " " + args; }
  TempDir dir_;
  fs::path project_;
};

TEST_F(FirstUse, HeadlessFailuresSayWhyOnTheTerminal) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> damage;
    std::vector<std::string> lines;  // each must appear on its own line of standard error
  } cases[] = {
      {"database", [](const fs::path& p) { fs::remove(p / "data" / "database" / "Sound.dat"); },
       {"zentrel4: data\\database\\Sound.dat の読み込みに失敗しました！ (", "zentrel4: データベースの読み込みに失敗…"}},
      {"system data", [](const fs::path& p) { std::ofstream(p / "data" / "System.dat") << "xx"; },
       {"zentrel4: data\\System.dat の読み込みに失敗しました！ ("}},
      {"scripted input", [](const fs::path& p) { std::ofstream(p / "in.txt") << "0 sideways\n"; },
       {"zentrel4: scripted input: "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one project folder and the previous case has damaged it, so the project is
    // written again before the next damage is done.
    ASSERT_TRUE(WriteMiniProject(project_));
    c.damage(project_);
    // The extra --input argument is chosen by comparing the case's name, so renaming "scripted
    // input" in the table would run that case without its script.
    const RunResult r = RunCommand(Run("--headless --frames 2 --project " + Quote(project_.string()) +
                                       (std::string(c.name) == "scripted input"
                                            ? " --input " + Quote((project_ / "in.txt").string())
                                            : std::string())));
    EXPECT_EQ(r.exitCode, 1) << r.output;
    for (const std::string& line : c.lines)
      EXPECT_TRUE(HasLine(r.output, line)) << "missing: " << line << "\n" << r.output;
    EXPECT_EQ(r.output.back(), '\n');
  }
}

TEST_F(FirstUse, CommandLinePathsAreRelativeToTheStartFolder) {
  // Run from a folder beside the project: the dump and the screenshots land there.
  const fs::path work = dir_.path() / "work";
  fs::create_directories(work);
  // The cd happens in the command's own shell, so the test process keeps its working folder. Since
  // work and game are siblings, ../game names the project from there.
  RunResult r = RunCommand("cd " + Quote(work.string()) + " && " +
                           Run("--headless --frames 12 --project ../game --dump state.json --screenshot a.png@5 "
                               "--screenshot b.png"));
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_TRUE(fs::exists(work / "state.json"));
  EXPECT_TRUE(fs::exists(work / "a.png")) << "every --screenshot is honoured";
  EXPECT_TRUE(fs::exists(work / "b.png"));
  // Together with the check on work, this shows that --project does not move relative output paths
  // into the project.
  EXPECT_FALSE(fs::exists(project_ / "state.json"));

  // A stage is looked up in the start folder first, then in the project folder.
  fs::create_directories(project_ / "data" / "stg4");
  StageBuilder b(20, 15);
  b.Floor().Hero(2, 13);
  ASSERT_TRUE(b.SaveTo((project_ / "data" / "stg4" / "one.stg4_960").string()));
  // The work folder has no data folder, so the relative stage path can be found only through the
  // project folder.
  r = RunCommand("cd " + Quote(work.string()) + " && " +
                 Run("--headless --frames 2 --project ../game --dump s2.json data/stg4/one.stg4_960"));
  EXPECT_EQ(r.exitCode, 0) << r.output;
  // The exit code alone would not show that the stage was played. This is a plain text search, so
  // it depends on the dump's spacing after the colon.
  EXPECT_NE(ReadText(work / "s2.json").find("\"started\": true"), std::string::npos) << "the project's stage plays";
  // The name is written with backslashes, and the error message must repeat it exactly as given.
  const std::string stage = "data\\stg4\\none.stg4_960";
  r = RunCommand("cd " + Quote(work.string()) + " && " + Run("--headless --frames 2 --project ../game " + Quote(stage)));
  EXPECT_EQ(r.exitCode, 1) << "a stage that exists nowhere is an error";
  EXPECT_NE(r.output.find("stage file not found: " + stage), std::string::npos) << r.output;
}

// The unwritable paths lie in a folder that does not exist. Unlike a permission bit, that stops
// root as well, so the result does not depend on who runs the test.
TEST_F(FirstUse, OutputsThatCannotBeWrittenFailTheRun) {
  const std::string base = "--headless --frames 3 --project " + Quote(project_.string());
  RunResult r = RunCommand(Run(base + " --dump /nonexistent/folder/state.json"));
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.output.find("cannot write the state dump /nonexistent/folder/state.json"), std::string::npos)
      << r.output;
  r = RunCommand(Run(base + " --screenshot /nonexistent/folder/a.png"));
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.output.find("screenshot: cannot write /nonexistent/folder/a.png"), std::string::npos) << r.output;
  // The target folder is writable here, so the frame number is what fails: the run ends after 3
  // frames and frame 50 is never reached.
  r = RunCommand(Run(base + " --screenshot " + Quote((dir_.path() / "late.png").string() + "@50")));
  EXPECT_EQ(r.exitCode, 1) << "a screenshot after the last frame was never taken";
  EXPECT_NE(r.output.find("was not taken"), std::string::npos) << r.output;
  // Exit code 2 sets a command line that cannot be understood apart from a run that failed, which
  // gives 1.
  r = RunCommand(Run("--screenshot --headless"));
  EXPECT_EQ(r.exitCode, 2) << "an option is no file name";
}

TEST_F(FirstUse, WithoutADisplayTheWindowedProgramSaysSoAtOnce) {
  // Unsetting SDL_VIDEODRIVER matters too, because a driver named there could work without a
  // display. If the program hangs, timeout ends it after 20 seconds with status 124, which fails
  // the check for 1.
  const RunResult r = RunCommand("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 20 " +
                                 Run("--project " + Quote(project_.string())));
  EXPECT_EQ(r.exitCode, 1) << r.output;
  EXPECT_NE(r.output.find("no display available"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("--headless"), std::string::npos);
}

// An installed game: the project folder cannot be written, so the report log and the
// player's files go to the XDG folders. Root may write anywhere, so the program runs as
// an unprivileged user.
TEST_F(FirstUse, AReadOnlyProjectKeepsItsFilesInTheUsersFolders) {
  if (RunCommand("command -v setpriv").exitCode != 0) GTEST_SKIP() << "setpriv missing";
  const fs::path state = dir_.path() / "state", data = dir_.path() / "share";
  fs::create_directories(state);
  fs::create_directories(data);
  // The other user must be able to pass through the temporary folder and create files in both XDG
  // folders.
  for (const fs::path& p : {dir_.path(), state, data}) fs::permissions(p, fs::perms::all);
  // Capital X gives search permission on folders without making plain data files executable.
  RunCommand("chmod -R a+rX,a-w " + Quote(project_.string()));
  // HOME points nowhere, so files can end up in the expected places only by way of the two XDG
  // variables. The trailing space lets a command be appended directly.
  const std::string as = "setpriv --reuid=65534 --regid=65534 --clear-groups env HOME=/nonexistent XDG_STATE_HOME=" +
                         Quote(state.string()) + " XDG_DATA_HOME=" + Quote(data.string()) + " ";
  // A trial run of true separates a machine that does not allow the user switch, which skips the
  // test, from a failure of the program itself.
  if (RunCommand(as + "true").exitCode != 0) GTEST_SKIP() << "cannot switch to an unprivileged user here";
  const RunResult r = RunCommand(as + Run("--headless --frames 3 --project " + Quote(project_.string())));
  // Write permission comes back once the run is over, since an owner other than root cannot delete
  // entries from read-only folders.
  RunCommand("chmod -R u+w " + Quote(project_.string()));
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_FALSE(fs::exists(project_ / "Report_Game.txt"));
  const std::string report = ReadText(state / "zentrel4" / "game" / "Report_Game.txt");
  EXPECT_NE(report.find("Storage : the project folder cannot be written"), std::string::npos) << report;
  EXPECT_TRUE(fs::is_directory(data / "zentrel4" / "game" / "user_data")) << "the user folders are made there";
}

TEST(MakeDemo, RefusesAnExistingProjectUnlessForced) {
  TempDir dir;
  const std::string tool = ProgramPath("zentrel4-tool") + " make-demo ";
  const std::string target = Quote((dir.path() / "demo").string());
  // The later steps need the project this first call creates, so a failure here ends the test.
  ASSERT_EQ(RunCommand(tool + target).exitCode, 0);
  // Exactly the same command as before; only the existing project makes the outcome differ.
  const RunResult again = RunCommand(tool + target);
  EXPECT_EQ(again.exitCode, 1);
  EXPECT_NE(again.output.find("already holds a project"), std::string::npos) << again.output;
  EXPECT_EQ(RunCommand(tool + "--force " + target).exitCode, 0);
}

}  // namespace
}  // namespace zentrel
