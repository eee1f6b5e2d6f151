// Whole-program runs of the options screen, the key configuration screen, the file chooser of
// the file-dialog mode and the window's own keys (F12 screenshot, Tab fast-forward) on the
// demo project.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/paths.h"
#include "data/settings.h"
#include "data/sysdata.h"
#include "demo/demo_project.h"
#include "input/key_config.h"
#include "run_util.h"

namespace zentrel {
namespace {

namespace fs = std::filesystem;

class OptionsE2eTest : public DemoSuite {
 protected:
  // Title (rows: new game, continue, challenge, free play, replay, options, quit) to the
  // options screen: five steps down and decide; the options list takes input from frame 70 on.
  static std::string ToOptions() { return "20 down\n22 down\n24 down\n26 down\n28 down\n30 b1\n"; }
  // The demo's System.ini without Replay_On: the project's own replay and file-dialog
  // switches (system data entries 11, 12 and 14) then hold as the system data sets them.
  static void ReplaysBySystemData(const fs::path& project) {
    std::ofstream(project / "System.ini") << "Direct3D=1\nWindowMode=1\nBpp=0\nVSync=2\nShowFps=0\nEnglish=0\n"
                                              "D3D_FontCache=1\nExit\n";
  }
  static std::vector<unsigned char> Bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
  }
  static int32_t IntAt(const std::vector<unsigned char>& b, size_t at) {
    return static_cast<int32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24);
  }
};

// Colour down from 0 wraps to 23, the volume goes up twice, music is switched off; cancel
// leaves the screen and writes Option.dat with exactly those values.
TEST_F(OptionsE2eTest, OptionsAreEditedAndWrittenWhenTheScreenIsLeft) {
  fs::remove(Demo() / "user_data" / "Option.dat");
  const fs::path shot = Scratch() / "options.png";
  const std::string input = ToOptions() +
                            "70 b1\n72 down\n74 b1\n"                       // colour 0 -> 23
                            "76 down\n78 down\n80 down\n82 b1\n84 up\n86 up\n88 b1\n"  // volume 7 -> 9
                            "90 up\n92 b1\n94 up\n96 b1\n"                  // music on -> off
                            "100 b2\n";                                     // back to the title
  const nlohmann::json dump = PlayDemo(input, 98, "--screenshot " + Quote(shot.string() + "@97"));
  ASSERT_TRUE(dump.is_object());
  EXPECT_EQ(dump["scene"]["type"], 7);
  // Nothing is written while the screen is open.
  EXPECT_FALSE(fs::exists(Demo() / "user_data" / "Option.dat"));
  CheckGoldenScreenshot(shot, "options_screen.png");

  const nlohmann::json after = PlayDemo(input, 140, "");
  EXPECT_EQ(after["scene"]["type"], 0);
  const std::vector<unsigned char> b = Bytes(Demo() / "user_data" / "Option.dat");
  ASSERT_EQ(b.size(), 4u + 4 + 8 * 4 + 4 + 4 + 4);
  EXPECT_EQ(IntAt(b, 0), 960);
  EXPECT_EQ(IntAt(b, 4), 8);
  EXPECT_EQ(IntAt(b, 8), 1);    // pad re-scan untouched
  EXPECT_EQ(IntAt(b, 12), 23);  // colour
  EXPECT_EQ(IntAt(b, 16), 0);   // music off
  EXPECT_EQ(IntAt(b, 20), 9);   // volume
  EXPECT_EQ(IntAt(b, 24), 0);
  EXPECT_EQ(IntAt(b, 36), 21);  // message auto-progress default

  // The next start reads them: the volume row shows 9 and goes on from there.
  const std::string again = ToOptions() + "70 down\n72 down\n74 down\n76 b1\n78 up\n80 b1\n82 b2\n";
  PlayDemo(again, 130, "");
  const std::vector<unsigned char> b2 = Bytes(Demo() / "user_data" / "Option.dat");
  ASSERT_EQ(b2.size(), b.size());
  EXPECT_EQ(IntAt(b2, 20), 10);
  EXPECT_EQ(IntAt(b2, 12), 23);
}

// The ranking name row opens the name entry box on the current name ("aaa"): three
// Backspaces empty it, the typed name confirmed with Return is the option's fixed name,
// written with the others when the screen is left.
TEST_F(OptionsE2eTest, TheRankingNameRowTakesATypedName) {
  fs::remove(Demo() / "user_data" / "Option.dat");
  const std::string input = ToOptions() +
                            "70 down\n72 down\n74 down\n76 down\n78 down\n80 b1\n"  // the ranking name row
                            "84 key:BACK\n86 key:BACK\n88 key:BACK\n90 text:Zed\n100 key:RETURN\n"
                            "110 b2\n";  // back to the title
  const nlohmann::json dump = PlayDemo(input, 150, "");
  EXPECT_EQ(dump["scene"]["type"], 0);
  cOptionData saved;
  ASSERT_TRUE(LoadOptionData((Demo() / "user_data" / "Option.dat").string(), saved));
  EXPECT_EQ(saved.m_szRankingName, "Zed");
}

// With replays recorded (Replay_On=1) the replay options are shown: the auto-save option set
// to "always" on the options screen makes the next start save the attempt that ended in a
// miss; the ranking mode chosen is stored with it.
TEST_F(OptionsE2eTest, ReplayAutoSaveOptionIsUsedByTheRecording) {
  const fs::path copy = Scratch() / "replays";
  fs::remove_all(copy);
  fs::copy(Demo(), copy, fs::copy_options::recursive);
  {
    std::ofstream ini(copy / "System.ini", std::ios::binary);
    ini << "Direct3D=1\nWindowMode=1\nBpp=0\nVSync=2\nShowFps=0\nReplay_On=1\nExit\n";
  }
  // Title rows now hold the replay item: options is the sixth. Option rows: 0-8, keys, back.
  const fs::path script = Scratch() / "autosave.txt";
  std::ofstream(script) << "20 down\n22 down\n24 down\n26 down\n28 down\n30 b1\n"
                           "70 down\n72 down\n74 down\n76 down\n78 b1\n80 up\n82 b1\n"  // ranking mode 1
                           "84 down\n86 down\n88 b1\n90 up\n92 up\n94 b1\n"             // auto-save 2
                           "100 b2\n";
  RunResult r = RunCommand("cd " + Quote(copy.string()) + " && " + ProgramPath("zentrel4") + " --headless --input " +
                           Quote(script.string()) + " --frames 140");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const std::vector<unsigned char> b = Bytes(copy / "user_data" / "Option.dat");
  ASSERT_GE(b.size(), 40u);
  EXPECT_EQ(IntAt(b, 24), 1);  // ranking mode
  EXPECT_EQ(IntAt(b, 28), 2);  // replay auto-save: always

  auto replays = [&copy] {
    int n = 0;
    for (const auto& e : fs::directory_iterator(copy / "user_data" / "rpl4")) n += e.path().extension().string().rfind(".rpl4_", 0) == 0;
    return n;
  };
  EXPECT_EQ(replays(), 0);
  const fs::path input = fs::path(ZENTREL_SOURCE_DIR) / "tests" / "e2e" / "golden" / "demo_play.input";
  RunResult play = RunCommand("cd " + Quote(copy.string()) + " && " + ProgramPath("zentrel4") + " --headless --input " +
                              Quote(input.string()) + " --frames 600 " + Quote(NativePathOf(demo::kDemoStage1)));
  ASSERT_EQ(play.exitCode, 0) << play.output;
  EXPECT_GE(replays(), 1) << "the attempt that ended was not saved";
}

// The key configuration screen (the row before "back"): button 1 becomes Q, written to
// KeyConfig.dat with the table switched on; under a real window the next start obeys it:
// Q decides on the title (the new-game slot list opens).
TEST_F(OptionsE2eTest, KeyConfigurationIsWrittenAndObeyedAfterARestart) {
  fs::remove(Demo() / "user_data" / "KeyConfig.dat");
  const std::string input = ToOptions() +
                            // the keys row, below the three replay options
                            "70 down\n72 down\n74 down\n76 down\n78 down\n80 down\n82 down\n84 down\n86 down\n88 b1\n"
                            "100 down\n102 down\n104 down\n106 down\n108 b1\n"              // button 1
                            "120 key:Q\n"                                                   // the new key
                            "130 b2\n140 b2\n";                                             // back, back
  const fs::path shot = Scratch() / "keys.png";  // waiting for the key of button 1
  const nlohmann::json dump = PlayDemo(input, 180, "--screenshot " + Quote(shot.string() + "@115"));
  EXPECT_EQ(dump["scene"]["type"], 0);
  CheckGoldenScreenshot(shot, "key_config_screen.png");
  const std::vector<unsigned char> b = Bytes(Demo() / "user_data" / "KeyConfig.dat");
  ASSERT_EQ(b.size(), kKeyConfigFileSize);
  KEYCONFIG k;
  ASSERT_TRUE(KeyConfigFromBytes(b.data(), b.size(), k));
  EXPECT_EQ(k.bUseKeyConfig, 1);
  EXPECT_EQ(k.aEntry[4].nDevice, kKeyDeviceKeyboard);
  EXPECT_EQ(k.aEntry[4].nCode, 'Q');
  EXPECT_EQ(k.aEntry[0].nCode, 0x25);  // the rest as the fixed keys were
  EXPECT_EQ(k.aEntry[5].nCode, 'X');

  if (RunCommand("command -v Xvfb && command -v xdotool").exitCode != 0) GTEST_SKIP() << "Xvfb/xdotool missing";
  const fs::path dumpFile = Scratch() / "keys.json";
  fs::remove(dumpFile);
  const std::string script =
      "cd " + Quote(Demo().string()) + " && SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 " +
      Quote(ProgramPath("zentrel4")) + " --frames 480 --dump " + Quote(dumpFile.string()) + " & pid=$!; " +
      "for i in $(seq 1 200); do wid=$(xdotool search --onlyvisible --class zentrel4 2>/dev/null | head -1); "
      "[ -n \"$wid\" ] && break; sleep 0.1; done; [ -n \"$wid\" ] || { kill $pid; echo nowindow; exit 3; }; "
      "xdotool windowfocus --sync $wid; sleep 2; xdotool keydown q; sleep 0.3; xdotool keyup q; wait $pid; echo rc=$?";
  RunResult r = RunUnderXvfb(script, 60);
  ASSERT_NE(r.output.find("rc=0"), std::string::npos) << r.output;
  const nlohmann::json keys = nlohmann::json::parse(ReadText(dumpFile), nullptr, false);
  ASSERT_TRUE(keys.is_object()) << r.output;
  EXPECT_EQ(keys["scene"]["type"], 0);
  EXPECT_EQ(keys["scene"]["state"], 2) << "Q did not decide on the title";
}

// With the file-dialog mode on (system data entry 14), free play opens the chooser over the
// demo's stages; the second one is played at once.
TEST_F(OptionsE2eTest, FileChooserListsTheStagesAndPlaysTheChosenOne) {
  const fs::path copy = Scratch() / "dialogs";
  fs::remove_all(copy);
  fs::copy(Demo(), copy, fs::copy_options::recursive);
  {
    ScopedCwd cwd(copy);
    cSystemData sys;
    ASSERT_TRUE(sys.LoadFromFile(g_Path.m_szSystem));
    sys.SetEntry(kSysFileDialogMode, 1);
    ASSERT_TRUE(sys.SaveToFile(g_Path.m_szSystem));
  }
  ReplaysBySystemData(copy);
  const fs::path script = Scratch() / "chooser.txt";
  std::ofstream(script) << "20 down\n22 down\n24 down\n30 b1\n"  // free play
                           "40 down\n60 b1\n";                  // the second stage
  const fs::path shot = Scratch() / "chooser.png", dump = Scratch() / "chooser.json";
  RunResult r = RunCommand("cd " + Quote(copy.string()) + " && " + ProgramPath("zentrel4") + " --headless --input " +
                           Quote(script.string()) + " --frames 260 --dump " + Quote(dump.string()) + " --screenshot " +
                           Quote(shot.string() + "@50"));
  ASSERT_EQ(r.exitCode, 0) << r.output;
  CheckGoldenScreenshot(shot, "file_chooser.png");
  const nlohmann::json j = nlohmann::json::parse(ReadText(dump), nullptr, false);
  ASSERT_TRUE(j.is_object());
  EXPECT_EQ(j["scene"]["type"], 6);
  EXPECT_NE(j["stage"].get<std::string>().find("Stage2"), std::string::npos) << j["stage"];
  EXPECT_GT(j["frames"].get<int>(), 0);
}

// F12 writes the picture into user_data/screenshots/ (two presses, two files), and a replay
// played back with Tab held runs faster than real time and still agrees with its recording.
TEST_F(OptionsE2eTest, ScreenshotKeyAndFastForwardUnderAWindow) {
  if (RunCommand("command -v Xvfb && command -v xdotool").exitCode != 0) GTEST_SKIP() << "Xvfb/xdotool missing";
  const fs::path replay = Scratch() / "ff.rpl4_960";
  const fs::path input = fs::path(ZENTREL_SOURCE_DIR) / "tests" / "e2e" / "golden" / "demo_play.input";
  RunResult rec = RunCommand("cd " + Quote(Demo().string()) + " && " + ProgramPath("zentrel4") + " --headless --input " +
                             Quote(input.string()) + " --frames 500 --record " + Quote(replay.string()) + " " +
                             Quote(NativePathOf(demo::kDemoStage1)));
  ASSERT_EQ(rec.exitCode, 0) << rec.output;
  fs::remove_all(Demo() / "user_data" / "screenshots");
  const fs::path dumpFile = Scratch() / "ff.json";
  fs::remove(dumpFile);
  const std::string script =
      "cd " + Quote(Demo().string()) + " && SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 " +
      Quote(ProgramPath("zentrel4")) + " --frames 1500 --replay " + Quote(replay.string()) + " --dump " +
      Quote(dumpFile.string()) + " & pid=$!; start=$(date +%s%N); " +
      "for i in $(seq 1 200); do wid=$(xdotool search --onlyvisible --class zentrel4 2>/dev/null | head -1); "
      "[ -n \"$wid\" ] && break; sleep 0.1; done; [ -n \"$wid\" ] || { kill $pid; echo nowindow; exit 3; }; "
      "xdotool windowfocus --sync $wid; sleep 0.5; xdotool key F12; xdotool key F12; xdotool keydown Tab; "
      "wait $pid; rc=$?; end=$(date +%s%N); xdotool keyup Tab; echo rc=$rc ms=$(( (end - start) / 1000000 ))";
  RunResult r = RunUnderXvfb(script, 90);
  ASSERT_NE(r.output.find("rc=0"), std::string::npos) << r.output;
  // 1500 frames take 25 s at 60 a second; held Tab lets them run unpaced.
  const size_t at = r.output.find("ms=");
  ASSERT_NE(at, std::string::npos);
  EXPECT_LT(std::stol(r.output.substr(at + 3)), 20000) << r.output;
  const nlohmann::json j = nlohmann::json::parse(ReadText(dumpFile), nullptr, false);
  ASSERT_TRUE(j.is_object()) << r.output;
  // In a window a replay starts again when it ends: every pass so far agreed with the
  // recording (a difference would be in the report log), the one running too.
  EXPECT_TRUE(j["replay"]["mismatchFrame"].is_null()) << j["replay"];
  EXPECT_GE(j["replay"]["replaysPlayed"].get<int>(), 2) << j["replay"];
  EXPECT_EQ(ReadText(Demo() / "Report_Game.txt").find("the play differs from its recording"), std::string::npos);
  int pngs = 0;
  for (const auto& e : fs::directory_iterator(Demo() / "user_data" / "screenshots")) {
    EXPECT_EQ(e.path().extension(), ".png");
    EXPECT_EQ(ReadText(e.path()).substr(1, 3), "PNG");
    ++pngs;
  }
  EXPECT_EQ(pngs, 2);
}

// A project that records replays and has the file-dialog mode: F1 in a stage opens the
// chooser in save mode with the replay's automatic name in its field; Backspace takes the
// extension away, the name gets "mine" typed after it, and Return saves it (the extension
// added again).
TEST_F(OptionsE2eTest, SaveKeyOpensTheSaveDialogInTheFileDialogMode) {
  if (RunCommand("command -v Xvfb && command -v xdotool").exitCode != 0) GTEST_SKIP() << "Xvfb/xdotool missing";
  const fs::path copy = Scratch() / "savedialog";
  fs::remove_all(copy);
  fs::copy(Demo(), copy, fs::copy_options::recursive);
  {
    ScopedCwd cwd(copy);
    cSystemData sys;
    ASSERT_TRUE(sys.LoadFromFile(g_Path.m_szSystem));
    sys.SetEntry(kSysReplayRecording, 1);
    sys.SetEntry(12, 1);
    sys.SetEntry(kSysFileDialogMode, 1);
    ASSERT_TRUE(sys.SaveToFile(g_Path.m_szSystem));
  }
  ReplaysBySystemData(copy);
  fs::remove_all(copy / "user_data" / "rpl4");
  fs::create_directories(copy / "user_data" / "rpl4");
  const std::string script =
      "cd " + Quote(copy.string()) + " || exit 2; SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 " +
      Quote(ProgramPath("zentrel4")) + " --frames 420 " + Quote(NativePathOf(demo::kDemoStage1)) + " & pid=$!; " +
      "for i in $(seq 1 200); do wid=$(xdotool search --onlyvisible --class zentrel4 2>/dev/null | head -1); "
      "[ -n \"$wid\" ] && break; sleep 0.1; done; [ -n \"$wid\" ] || { kill $pid; echo nowindow; exit 3; }; "
      "xdotool windowfocus --sync $wid; sleep 2.5; xdotool keydown F1; sleep 0.3; xdotool keyup F1; sleep 0.7; "
      "for i in 1 2 3 4 5 6 7 8 9; do xdotool key BackSpace; done; xdotool type mine; sleep 0.2; "
      "xdotool key Return; wait $pid; echo rc=$?";
  RunResult r = RunUnderXvfb(script, 60);
  ASSERT_NE(r.output.find("rc=0"), std::string::npos) << r.output;
  std::vector<std::string> saved;
  for (const auto& e : fs::directory_iterator(copy / "user_data" / "rpl4")) saved.push_back(e.path().filename().string());
  ASSERT_EQ(saved.size(), 1u) << r.output;
  EXPECT_NE(saved[0].find("Green Hillsmine.rpl4_960"), std::string::npos) << saved[0];
  EXPECT_EQ(saved[0].substr(saved[0].size() - 9), ".rpl4_960") << saved[0];
}

// F10 on a 1600 × 1200 screen: 200 %, then (300 % does not fit) back to 100 %, then 200 %
// again; the size is kept in Window.dat and the next start opens at it.
TEST_F(OptionsE2eTest, ZoomKeyCyclesTheWindowSizeAndItIsKept) {
  if (RunCommand("command -v Xvfb && command -v xdotool").exitCode != 0) GTEST_SKIP() << "Xvfb/xdotool missing";
  fs::remove(Demo() / "user_data" / "Window.dat");
  fs::remove(Demo() / "user_data" / "KeyConfig.dat");
  const std::string start =
      "SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 " + Quote(ProgramPath("zentrel4")) +
      " & pid=$!; for i in $(seq 1 200); do wid=$(xdotool search --onlyvisible --class zentrel4 2>/dev/null | head -1); "
      "[ -n \"$wid\" ] && break; sleep 0.1; done; [ -n \"$wid\" ] || { kill $pid; echo nowindow; exit 3; }; "
      "xdotool windowfocus --sync $wid; sleep 0.5; ";
  const std::string size = "eval $(xdotool getwindowgeometry --shell $wid); echo \"$1=${WIDTH}x$HEIGHT\"";
  const std::string quit = "xdotool key Escape; wait $pid; echo rc$1=$?; ";
  const std::string script = "cd " + Quote(Demo().string()) + " || exit 2; geo() { " + size + "; }; " + start +
                             "geo start1; xdotool key F10; sleep 0.5; geo zoom2; xdotool key F10; sleep 0.5; geo zoom1; "
                             "xdotool key F10; sleep 0.5; geo again2; " + quit + start + "geo start2; " + quit;
  RunResult r = RunCommand("XVFB_SCREEN=1600x1200x24 timeout -k 5 90 " +
                           Quote(std::string(ZENTREL_SOURCE_DIR) + "/tests/e2e/with_xvfb.sh") + " sh -c " + Quote(script));
  EXPECT_NE(r.output.find("start1=640x480"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("zoom2=1280x960"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("zoom1=640x480"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("again2=1280x960"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("start2=1280x960"), std::string::npos) << r.output;
}

}  // namespace
}  // namespace zentrel
