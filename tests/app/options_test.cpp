/*
 * Exercises the command-line parser through small argument lists, then the lookup of a demo folder
 * relative to the program. Most parser tests go through one helper that puts the program's name in
 * front of the arguments; the help test calls the parser directly because it also needs the help
 * flag. Expected failures are matched by a piece of their message, so the surrounding wording may
 * change. The demo lookup runs against real folders built in a temporary directory.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "app/installed_demo.h"
#include "app/options.h"
#include "support/temp_dir.h"

namespace zentrel {
namespace {

// The list is taken by value, so inserting the program's name at index 0, where argv[0] belongs,
// leaves the caller's list alone. The help result is dropped here.
bool Parse(std::vector<const char*> args, Options& o, std::string& error) {
  args.insert(args.begin(), "zentrel4");
  bool help = false;
  return ParseOptions(static_cast<int>(args.size()), const_cast<char**>(args.data()), o, error, help);
}

TEST(Options, ParsesTheCommandLine) {
  Options o;
  std::string error;
  // The text after @ becomes the frame, so "shot.png@30" gives the file shot.png and frame 30.
  // Without an @ the frame is -1.
  ASSERT_TRUE(Parse({"--project", "game", "--headless", "--frames", "120", "--screenshot", "shot.png@30",
                     "--dump", "s.json", "--screenshot", "end.png", "--audio-dump", "heard.wav", "stage.stg4_960"},
                    o, error));
  EXPECT_EQ(o.project, "game");
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.frames, 120);
  ASSERT_EQ(o.screenshots.size(), 2u) << "every --screenshot is kept";
  EXPECT_EQ(o.screenshots[0].file, "shot.png");
  EXPECT_EQ(o.screenshots[0].frame, 30);
  EXPECT_EQ(o.screenshots[1].file, "end.png");
  EXPECT_EQ(o.screenshots[1].frame, -1);
  EXPECT_EQ(o.dumpFile, "s.json");
  EXPECT_EQ(o.audioDump, "heard.wav");
  EXPECT_EQ(o.stage, "stage.stg4_960");
}

TEST(Options, TheDeveloperLogIsOffUnlessAskedFor) {
  Options o;
  std::string error;
  ASSERT_TRUE(Parse({"stage.stg4_960"}, o, error));
  EXPECT_FALSE(o.log.has_value());
  ASSERT_TRUE(Parse({"--log", "all:warn,script:trace"}, o, error)) << error;
  ASSERT_TRUE(o.log.has_value());
  // The selection "all:warn,script:trace" sets every category to Warn, and the script part then
  // overrides it for Script alone.
  for (size_t i = 0; i < kLogCategoryCount; ++i)
    EXPECT_EQ((*o.log)[i], static_cast<LogCategory>(i) == LogCategory::Script ? LogLevel::Trace : LogLevel::Warn)
        << LogCategoryName(static_cast<LogCategory>(i));
}

TEST(Options, RejectsBadInputWithAMessage) {
  // Rows such as "--screenshot" followed by "--headless" pin the rule that a following option is
  // not swallowed as the value.
  struct Case {
    std::vector<const char*> args;
    const char* message;
  } cases[] = {
      {{"--frames", "ten"}, "--frames needs a number"},
      {{"--frames"}, "--frames needs a value"},
      {{"--screenshot", "a.png@x"}, "frame number"},
      {{"--screenshot", "--headless"}, "--screenshot needs a value"},
      {{"--dump", "--frames", "3"}, "--dump needs a value"},
      {{"--audio-dump"}, "--audio-dump needs a value"},
      {{"--bogus"}, "unknown option --bogus"},
      {{"a.stg4_960", "b.stg4_960"}, "only one stage"},
      {{"--answer", "maybe"}, "yes or no"},
      {{"--log"}, "--log needs a value"},
      {{"--log", "scirpt"}, "unknown log category 'scirpt'"},
      {{"--log", "script:loud"}, "unknown log level 'loud'"},
      {{"--log", ""}, "--log: the log selection is empty"},
      {{"--demo", "--project", "game"}, "--demo and --project cannot be given together"},
  };
  for (const Case& c : cases) {
    Options o;
    std::string error;
    EXPECT_FALSE(Parse(c.args, o, error)) << c.message;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
}

TEST(Options, HelpAndVersionEndTheParse) {
  // Parsing stops successfully at help or version, so the bad arguments behind them, "--bogus" and
  // "--frames x", raise no error. The last row has neither and leaves both flags false.
  struct Case {
    std::vector<const char*> args;
    bool help, version;
  } cases[] = {
      {{"--help"}, true, false},
      {{"-h", "--bogus"}, true, false},
      {{"--version", "--frames", "x"}, false, true},
      {{"--demo", "--headless"}, false, false},
  };
  for (const Case& c : cases) {
    std::vector<const char*> args = c.args;
    args.insert(args.begin(), "zentrel4");
    Options o;
    std::string error;
    bool help = false;
    EXPECT_TRUE(ParseOptions(static_cast<int>(args.size()), const_cast<char**>(args.data()), o, error, help))
        << error;
    EXPECT_EQ(help, c.help) << c.args[0];
    EXPECT_EQ(o.version, c.version) << c.args[0];
  }
  EXPECT_EQ(VersionText(), "zentrel4 960\n");
}

// The relative path starts at the program's folder: usr/bin plus ../share/zentrel4/demo must come
// back as usr/share/zentrel4/demo, with the ".." resolved. An empty program path finds nothing.
TEST(InstalledDemo, IsFoundBesideTheProgramWhereverItIsInstalled) {
  TempDir dir;
  const std::filesystem::path usr = dir.path() / "usr";
  std::filesystem::create_directories(usr / "bin");
  std::filesystem::create_directories(usr / "share/zentrel4/demo/data");
  std::filesystem::create_directories(usr / "share/zentrel4/empty");
  const std::string exe = (usr / "bin/zentrel4").string();
  EXPECT_EQ(InstalledDemoFolderFor(exe, "../share/zentrel4/demo"), (usr / "share/zentrel4/demo").string());
  EXPECT_EQ(InstalledDemoFolderFor(exe, "../share/zentrel4/empty"), "") << "a folder without data/ is no project";
  EXPECT_EQ(InstalledDemoFolderFor(exe, "../share/zentrel4/missing"), "");
  EXPECT_EQ(InstalledDemoFolderFor("", "../share/zentrel4/demo"), "");
}

}  // namespace
}  // namespace zentrel
