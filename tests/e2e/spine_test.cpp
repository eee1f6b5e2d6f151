// The program as a whole: headless runs, bad project folders, a real window under Xvfb.
#include <gtest/gtest.h>
#include <png.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "data/settings.h"
#include "demo/sheets.h"
#include "run_util.h"
#include "support/mini_project.h"
#include "support/temp_dir.h"

namespace zentrel {
namespace {

namespace fs = std::filesystem;

// The title picture the mini project has (the demo's), as the screen shows it.
uint32_t TitlePixel(int x, int y) {
  static const demo::Canvas title = demo::PaintTitle();
  return 0xFF000000u | title.Get(x, y);
}
// Points of the title picture away from its menu.
constexpr int kTitlePoints[][2] = {{40, 100}, {600, 20}, {5, 300}, {635, 300}, {320, 470}, {100, 420}};

std::vector<uint32_t> ReadPng(const fs::path& p, int& w, int& h) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  std::vector<uint32_t> pixels;
  if (!png_image_begin_read_from_file(&image, p.c_str())) return pixels;
  image.format = PNG_FORMAT_BGRA;  // little-endian 0xAARRGGBB
  pixels.resize(static_cast<size_t>(image.width) * image.height);
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) pixels.clear();
  w = static_cast<int>(image.width);
  h = static_cast<int>(image.height);
  return pixels;
}

class SpineTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(WriteMiniProject(dir_.path())); }
  TempDir dir_;
};

TEST_F(SpineTest, HeadlessRunWritesTheTestPictureAndTheReport) {
  const fs::path shot = dir_.path() / "out.png";
  RunResult r = RunCommand(ProgramPath("zentrel4") + " --headless --frames 120 --log app:info --project " +
                           Quote(dir_.path().string()) + " --screenshot " + Quote(shot.string()));
  ASSERT_EQ(r.exitCode, 0) << r.output;
  // The developer log says when the first frame was shown (scripts/startup_time.sh reads it).
  const size_t said = r.output.find("first frame presented at ");
  ASSERT_NE(said, std::string::npos) << r.output;
  EXPECT_GT(std::stod(r.output.substr(said + 25)), 1.6e9);  // seconds on the wall clock
  int w = 0, h = 0;
  std::vector<uint32_t> px = ReadPng(shot, w, h);
  ASSERT_EQ(w, 640);
  ASSERT_EQ(h, 480);
  // After the fade-in the title shows its picture at full strength.
  for (const auto& p : kTitlePoints)
    EXPECT_EQ(px[static_cast<size_t>(p[1] * 640 + p[0])], TitlePixel(p[0], p[1])) << p[0] << "," << p[1];

  const std::string report = ReadText(dir_.path() / "Report_Game.txt");
  EXPECT_EQ(report.rfind("App : ver 960\n", 0), 0u) << report;
  EXPECT_NE(report.find("\nOS : "), std::string::npos);
  EXPECT_NE(report.find("\nHD Free : "), std::string::npos);
  EXPECT_NE(report.find("\nFrames : 120\n"), std::string::npos) << report;
  EXPECT_FALSE(fs::exists(dir_.path() / "EC_Game.txt"));
}

TEST_F(SpineTest, ScreenshotAtAFrameShowsTheFadeIn) {
  const fs::path shot = dir_.path() / "early.png";
  RunResult r = RunCommand(ProgramPath("zentrel4") + " --headless --frames 20 --project " +
                           Quote(dir_.path().string()) + " --screenshot " + Quote(shot.string() + "@5"));
  ASSERT_EQ(r.exitCode, 0) << r.output;
  int w = 0, h = 0;
  std::vector<uint32_t> px = ReadPng(shot, w, h);
  ASSERT_EQ(px.size(), 640u * 480u);
  // Frame 5 of a 10-frame fade: the title picture at half strength.
  for (const auto& p : kTitlePoints) {
    const uint32_t full = TitlePixel(p[0], p[1]);
    uint32_t half = 0xFF000000u;
    for (int shift : {0, 8, 16}) half |= (((full >> shift) & 0xFFu) * 128 / 256) << shift;
    EXPECT_EQ(px[static_cast<size_t>(p[1] * 640 + p[0])], half) << p[0] << "," << p[1];
  }
}

TEST_F(SpineTest, BadProjectFoldersAreRefusedWithAMessage) {
  RunResult missing = RunCommand(ProgramPath("zentrel4") + " --headless --frames 1 --project " +
                                 Quote((dir_.path() / "nowhere").string()));
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_NE(missing.output.find("project folder not found"), std::string::npos) << missing.output;

  const fs::path empty = dir_.path() / "empty";
  fs::create_directories(empty);
  RunResult notProject =
      RunCommand(ProgramPath("zentrel4") + " --headless --frames 1 --project " + Quote(empty.string()));
  EXPECT_EQ(notProject.exitCode, 1);
  EXPECT_NE(notProject.output.find("not a project folder"), std::string::npos) << notProject.output;
  EXPECT_FALSE(fs::exists(empty / "Report_Game.txt")) << "nothing is written into a folder that is no project";

  RunResult badOption = RunCommand(ProgramPath("zentrel4") + " --frames x");
  EXPECT_EQ(badOption.exitCode, 2);
}

TEST_F(SpineTest, ProjectFileFailuresAtStartUp) {
  const std::string run = ProgramPath("zentrel4") + " --headless --frames 2 --project " + Quote(dir_.path().string());
  // System.ini without its "Exit" line: the box, then the defaults; the game goes on.
  {
    std::ofstream ini(dir_.path() / "System.ini", std::ios::binary);
    ini << "WindowMode=1\n";
  }
  RunResult r = RunCommand(run);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(ReadText(dir_.path() / "Report_Game.txt").find("System.ini の読み込みに失敗しました！"), std::string::npos);

  // A missing palette picture ends start-up with the picture's message.
  fs::rename(dir_.path() / "bmp" / "Palette.bmp", dir_.path() / "bmp" / "Palette.bak");
  r = RunCommand(run);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(ReadText(dir_.path() / "Report_Game.txt").find("Palette.bmp の読み込みに失敗！"), std::string::npos)
      << ReadText(dir_.path() / "Report_Game.txt");
  fs::rename(dir_.path() / "bmp" / "Palette.bak", dir_.path() / "bmp" / "Palette.bmp");

  // A missing world map ends start-up with its message.
  fs::rename(dir_.path() / "data" / "WorldMap.dat", dir_.path() / "data" / "WorldMap.bak");
  r = RunCommand(run);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(ReadText(dir_.path() / "Report_Game.txt").find("WorldMap.dat のロードに失敗！"), std::string::npos)
      << ReadText(dir_.path() / "Report_Game.txt");
  fs::rename(dir_.path() / "data" / "WorldMap.bak", dir_.path() / "data" / "WorldMap.dat");

  // A missing common palette ends start-up with its message.
  fs::rename(dir_.path() / "data" / "CommonPalette.cplt4", dir_.path() / "data" / "CommonPalette.bak");
  r = RunCommand(run);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(ReadText(dir_.path() / "Report_Game.txt").find("CommonPalette.cplt4 のロードに失敗！"), std::string::npos)
      << ReadText(dir_.path() / "Report_Game.txt");
  fs::rename(dir_.path() / "data" / "CommonPalette.bak", dir_.path() / "data" / "CommonPalette.cplt4");

  // A missing database ends start-up with the file's message and the database message.
  fs::remove(dir_.path() / "data" / "database" / "Sound.dat");
  r = RunCommand(run);
  EXPECT_EQ(r.exitCode, 1);
  const std::string report = ReadText(dir_.path() / "Report_Game.txt");
  EXPECT_NE(report.find("Sound.dat の読み込みに失敗しました！"), std::string::npos) << report;
  EXPECT_NE(report.find("データベースの読み込みに失敗…"), std::string::npos) << report;
}

TEST_F(SpineTest, EditorNotificationsAreWrittenToTheNotifyFile) {
  const fs::path notify = dir_.path() / "notify.txt";
  RunResult r = RunCommand(ProgramPath("zentrel4") + " --headless --frames 2 --editor --editor-notify " +
                           Quote(notify.string()) + " --project " + Quote(dir_.path().string()));
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(ReadText(notify), "1 1\n0 1\n");
  // A failed start-up tells the editor so.
  fs::remove(dir_.path() / "data" / "System.dat");
  fs::remove(notify);
  r = RunCommand(ProgramPath("zentrel4") + " --headless --frames 2 --editor --editor-notify " +
                 Quote(notify.string()) + " --project " + Quote(dir_.path().string()));
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(ReadText(notify), "1 1\n0 0\n");
}

TEST_F(SpineTest, AMissingFreeStageSettingIsLoggedAndTheTitleShown) {
  {
    std::ofstream ini(dir_.path() / "System.ini", std::ios::binary);
    ini << "Direct3D=1\nWindowMode=1\nBpp=0\nVSync=0\nShowFps=0\nFreeStage=missing.stg4_960\nExit\n";
  }
  RunResult r = RunCommand("cd " + Quote(dir_.path().string()) + " && " + ProgramPath("zentrel4") +
                           " --headless --frames 3");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(ReadText(dir_.path() / "Report_Game.txt").find("missing.stg4_960」の読み込みに失敗しました！"),
            std::string::npos);
}

// A real window under a virtual X server: it starts, presents frames and closes on Escape
// (the title asks nothing) and on SIGTERM. (The X server's GL driver keeps allocations for
// the life of the process; leak checking is for our own code, in the headless runs.)
TEST_F(SpineTest, WindowUnderXvfbClosesOnEscapeAndTerm) {
  if (RunCommand("command -v Xvfb && command -v xdotool").exitCode != 0) GTEST_SKIP() << "Xvfb/xdotool missing";
  const std::string prog = ProgramPath("zentrel4");
  const std::string script =
      "cd " + Quote(dir_.path().string()) +
      " && ASAN_OPTIONS=detect_leaks=0 SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy " + Quote(prog) + " & pid=$!; "
      "for i in $(seq 1 100); do wid=$(xdotool search --onlyvisible --class zentrel4 2>/dev/null | head -1); "
      "[ -n \"$wid\" ] && break; sleep 0.1; done; [ -n \"$wid\" ] || { kill $pid; echo nowindow; exit 3; }; "
      "sleep 1; echo title=$(xdotool getwindowname $wid); xdotool key --window $wid Escape; "
      "for i in $(seq 1 50); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done; "
      "kill -0 $pid 2>/dev/null && { kill -9 $pid; echo stillrunning; exit 4; }; wait $pid; echo rc=$?";
  RunResult r = RunUnderXvfb(script, 60);
  ASSERT_NE(r.output.find("rc=0"), std::string::npos) << r.output;
  // The window carries the game's title from the system data.
  EXPECT_NE(r.output.find("title=テストゲーム"), std::string::npos) << r.output;
  const std::string report = ReadText(dir_.path() / "Report_Game.txt");
  EXPECT_NE(report.find("Frames : "), std::string::npos);
  EXPECT_EQ(report.find("Frames : 0\n"), std::string::npos) << report;
  // Closing a window stores its place for the next start.
  EXPECT_TRUE(fs::exists(dir_.path() / "user_data" / "Window.dat"));

  const std::string term =
      "cd " + Quote(dir_.path().string()) + " && ASAN_OPTIONS=detect_leaks=0 SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy " + Quote(prog) +
      " & pid=$!; sleep 1.5; kill -TERM $pid; "
      "for i in $(seq 1 50); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done; "
      "kill -0 $pid 2>/dev/null && { kill -9 $pid; echo stillrunning; exit 4; }; wait $pid; echo rc=$?";
  RunResult t = RunUnderXvfb(term, 60);
  EXPECT_NE(t.output.find("rc=0"), std::string::npos) << t.output;
}

// Under a bare X server (no window manager): a stored place off the screen is brought onto
// it and then kept from start to start; Alt+Enter makes the window cover the screen and a
// second Alt+Enter gives it back its place and size.
TEST_F(SpineTest, WindowPlaceAndFullScreenWithoutAWindowManager) {
  if (RunCommand("command -v Xvfb && command -v xdotool").exitCode != 0) GTEST_SKIP() << "Xvfb/xdotool missing";
  const fs::path windowDat = dir_.path() / "user_data" / "Window.dat";
  fs::create_directories(windowDat.parent_path());
  cWindowData stored;
  stored.m_nLeft = 5000;
  stored.m_nTop = -300;
  stored.m_nWidth = 640;
  stored.m_nHeight = 480;
  ASSERT_TRUE(SaveWindowData(windowDat.string(), stored));

  const std::string prog = ProgramPath("zentrel4");
  // The window is looked up again for every reading: the first window the program's class
  // shows may be one SDL replaces while the program starts.
  const std::string geometry =
      "wid=$(xdotool search --onlyvisible --class zentrel4 2>/dev/null | tail -1); "
      "eval $(xdotool getwindowgeometry --shell $wid); echo \"$1=$X,$Y ${WIDTH}x$HEIGHT\"";
  const std::string script =
      "cd " + Quote(dir_.path().string()) + " && geo() { " + geometry + "; } && " +
      "for run in 1 2; do "
      "ASAN_OPTIONS=detect_leaks=0 SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy " + Quote(prog) + " & pid=$!; "
      "for i in $(seq 1 100); do wid=$(xdotool search --class zentrel4 2>/dev/null | head -1); "
      "[ -n \"$wid\" ] && break; sleep 0.1; done; [ -n \"$wid\" ] || { kill $pid; echo nowindow; exit 3; }; "
      "sleep 1; geo start$run; "
      "if [ $run = 1 ]; then xdotool key alt+Return; sleep 1; geo full; xdotool key alt+Return; sleep 1; geo back; fi; "
      "xdotool key Escape; "
      "for i in $(seq 1 50); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done; "
      "kill -0 $pid 2>/dev/null && { kill -9 $pid; echo stillrunning; exit 4; }; wait $pid; echo rc$run=$?; "
      "done";
  RunResult r = RunUnderXvfb(script, 90);
  ASSERT_NE(r.output.find("rc1=0"), std::string::npos) << r.output;
  ASSERT_NE(r.output.find("rc2=0"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("start1=160,0 640x480"), std::string::npos) << r.output;  // moved onto the screen
  EXPECT_NE(r.output.find("full=0,0 800x600"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("back=160,0 640x480"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("start2=160,0 640x480"), std::string::npos) << r.output;  // and kept there
  cWindowData saved;
  ASSERT_TRUE(LoadWindowData(windowDat.string(), saved));
  EXPECT_EQ(saved.m_nLeft, 160);
  EXPECT_EQ(saved.m_nTop, 0);
  EXPECT_EQ(saved.m_nWidth, 640);
  EXPECT_EQ(saved.m_nHeight, 480);
}

}  // namespace
}  // namespace zentrel
