// Replays as a player watches them in the demo (with Replay_On): the title's replay item
// opens the list of the recorded replays (sorted, the key help shown), the sort key changes
// the order, decide plays the replay under the cursor and the next one follows by the playback
// order; the pause menu's next, previous and list items; a message that stood for seconds in
// the recording advances by itself; what the list remembers survives the program
// (user_data/Replay.dat).
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "data/paths.h"
#include "data/sysdata.h"
#include "demo/demo_project.h"
#include "run_util.h"
#include "support/temp_dir.h"

namespace zentrel {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Title (fade-in 10 frames) -> four times down to the replay item -> decide; the list is
// shown from frame ~52.
constexpr const char* kToList = "20 down\n24 down\n28 down\n32 down\n40 b1\n";
constexpr int kListShown = 60;
// Decide in the list at frame 70: the stage play starts (fade-in, start banner) and plays
// from about frame 172.
constexpr int kDecide = 70;

class ReplayListTest : public DemoSuite {
 protected:
  static void SetUpTestSuite() {
    DemoSuite::SetUpTestSuite();
    // Three replays: a short walk on each stage; the third stage's signpost message stands
    // for 300 frames before the recorded decide key closes it.
    const std::string walk = "90-400 right\n120 b1\n";
    const std::string message = "90-1000 right\n" + std::to_string(90 + 125 + 300) + " b1\n";
    Record(demo::kDemoStage1, walk, 260, "a_hill.rpl4_960", 3000);
    Record(demo::kDemoStage2, walk, 260, "b_cloud.rpl4_960", 1000);
    Record(demo::kDemoStage3, message, 90 + 125 + 360, "c_sign.rpl4_960", 2000);
    WriteIni("");
  }
  // System.ini with replays on and the given further keys.
  static void WriteIni(const std::string& keys) {
    std::ofstream(Demo() / "System.ini") << "Direct3D=1\nWindowMode=1\nShowFps=0\nReplay_On=1\n" << keys << "Exit\n";
  }
  // Records a stage played with `input` into user_data/rpl4/<name>, with a fixed
  // modification time (seconds after a fixed date) so that the time sort is known.
  static void Record(const char* stage, const std::string& input, int frames, const std::string& name, int age) {
    const fs::path folder = Demo() / "user_data" / "rpl4";
    fs::create_directories(folder);
    const fs::path script = Scratch() / "record.txt";
    std::ofstream(script) << input;
    RunResult r = RunCommand("cd " + Quote(Demo().string()) + " && " + ProgramPath("zentrel4") + " --headless --input " +
                             Quote(script.string()) + " --frames " + std::to_string(frames) + " --record " +
                             Quote((folder / name).string()) + " " + Quote(NativePathOf(stage)));
    ASSERT_EQ(r.exitCode, 0) << r.output;
    fs::last_write_time(folder / name, fs::file_time_type(std::chrono::seconds(1700000000 + age)));
  }
  // A run from the title; the list's memory of earlier runs is forgotten unless kept.
  static json Run(const std::string& input, int frames, const std::string& extra = "", bool keepMemory = false) {
    if (!keepMemory) fs::remove(Demo() / "user_data" / "Replay.dat");
    return PlayDemo(input, frames, extra);
  }
  static std::string At(int frame, const char* what) { return std::to_string(frame) + " " + what + "\n"; }
};

TEST_F(ReplayListTest, TheListShowsTheRecordedReplaysSortedAndTheSortKeyChangesTheOrder) {
  const fs::path shot = Scratch() / "replay_list.png";
  const json d = Run(kToList, kListShown + 10, " --screenshot " + Quote(shot.string()));
  ASSERT_FALSE(d.is_discarded());
  EXPECT_EQ(d["scene"]["name"], "replay list");
  EXPECT_EQ(d["scene"]["state"], 1);
  const json& list = d["scene"]["replayList"];
  EXPECT_EQ(list["sort"], 3) << "newest first";
  EXPECT_EQ(list["count"], 3);
  EXPECT_EQ(list["underCursor"], "a_hill.rpl4_960");

  // The sort key (button 3) steps through the four orders and wraps; the cursor stays on its
  // replay; down moves it in the order shown.
  struct Step {
    int sorts;
    int sort;
    const char* afterDown;  // under the cursor after one step down
  } steps[] = {{1, 0, "b_cloud.rpl4_960"}, {2, 1, "c_sign.rpl4_960"}, {3, 2, "b_cloud.rpl4_960"}, {4, 3, "c_sign.rpl4_960"}};
  for (const Step& s : steps) {
    std::string input = kToList;
    for (int i = 0; i < s.sorts; ++i) input += At(62 + 2 * i, "b3");
    const json sorted = Run(input, 75);
    EXPECT_EQ(sorted["scene"]["replayList"]["sort"], s.sort) << s.sorts;
    EXPECT_EQ(sorted["scene"]["replayList"]["underCursor"], "a_hill.rpl4_960") << s.sorts;
    const json moved = Run(input + At(76, "down"), 80);
    EXPECT_EQ(moved["scene"]["replayList"]["underCursor"], s.afterDown) << s.sorts;
  }
  // Cancel goes back to the title; refresh (button 5) reads the folder again.
  EXPECT_EQ(Run(std::string(kToList) + At(62, "b2"), 80)["scene"]["name"], "title menu");
  const json refreshed = Run(std::string(kToList) + At(62, "b5"), 70);
  EXPECT_EQ(refreshed["scene"]["replayList"]["count"], 3);

  // The list as the player sees it.
  CheckGoldenScreenshot(shot, "replay_list.png");
}

TEST_F(ReplayListTest, AReplayPlaysAndTheNextFollowsByThePlaybackOrder) {
  // Newest first: a_hill (170 play frames), then c_sign, then b_cloud, then a_hill again.
  const std::string input = std::string(kToList) + At(kDecide, "b1");
  const json first = Run(input, 300);
  ASSERT_FALSE(first.is_discarded());
  EXPECT_EQ(first["scene"]["name"], "stage play");
  EXPECT_EQ(first["replay"]["playback"], true);
  EXPECT_EQ(first["replay"]["name"], "a_hill.rpl4_960");
  EXPECT_EQ(first["replay"]["listIndex"], 0);
  EXPECT_EQ(first["replay"]["listSize"], 3);
  EXPECT_GE(first["replay"]["checkpointsMatched"].get<int>(), 1);
  EXPECT_TRUE(first["replay"]["mismatchFrame"].is_null());
  // After its 170 frames the next replay starts with the start banner.
  const json second = Run(input, 360);
  EXPECT_EQ(second["replay"]["name"], "c_sign.rpl4_960");
  EXPECT_EQ(second["replay"]["replaysPlayed"], 2);
  EXPECT_EQ(second["sceneState"], 1) << "the start banner";
  // Playback order 2 plays the same replay again.
  WriteIni("Replay_PlaybackOrder=2\n");
  const json same = Run(input, 360);
  EXPECT_EQ(same["replay"]["name"], "a_hill.rpl4_960");
  EXPECT_EQ(same["replay"]["replaysPlayed"], 2);
  WriteIni("");
  // Leaving through the pause menu's title item ends the playback.
  const json left = Run(input + At(220, "key:SPACE") + At(224, "up") + At(228, "b1"), 260);
  EXPECT_EQ(left["scene"]["name"], "title menu");
}

TEST_F(ReplayListTest, ThePauseMenuOffersTheNextAndPreviousReplayAndTheList) {
  // In playback the pause menu holds: title, back, retry, next, previous, list; the cursor
  // starts on "back". Space pauses even when the game forbids pausing in live play.
  {
    ScopedCwd cwd(Demo());
    cSystemData sys;
    ASSERT_TRUE(LoadSystemData(sys, g_Path.m_szSystem));
    sys.SetEntry(kSysPauseAllowed, 0);
    ASSERT_TRUE(sys.SaveToFile(g_Path.m_szSystem));
  }
  const std::string play = std::string(kToList) + At(kDecide, "b1") + At(200, "key:SPACE");
  struct Case {
    int downs;
    const char* scene;
    const char* replay;  // null: no replay plays
  } cases[] = {{2, "stage play", "c_sign.rpl4_960"},   // next
               {3, "stage play", "b_cloud.rpl4_960"},  // previous (wraps to the last)
               {4, "replay list", nullptr}};           // the list
  for (const Case& c : cases) {
    std::string input = play;
    for (int i = 0; i < c.downs; ++i) input += At(204 + 2 * i, "down");
    input += At(214, "b1");
    const json d = Run(input, 250);
    ASSERT_FALSE(d.is_discarded());
    EXPECT_EQ(d["scene"]["name"], c.scene) << c.downs;
    if (c.replay) {
      EXPECT_EQ(d["replay"]["name"], c.replay) << c.downs;
      EXPECT_EQ(d["sceneState"], 1) << "the start banner";
    } else {
      EXPECT_EQ(d["scene"]["replayList"]["underCursor"], "a_hill.rpl4_960");
    }
  }
  const json paused = Run(play, 204);
  EXPECT_EQ(paused["sceneState"], 3) << "paused";
  // Live play of the same stage cannot be paused.
  const json live = PlayDemo(At(150, "key:SPACE"), 154, Quote(NativePathOf(demo::kDemoStage1)));
  EXPECT_EQ(live["sceneState"], 2);
}

TEST_F(ReplayListTest, AMessageAdvancesByItselfAndThePlayStaysTheRecordedOne) {
  // c_sign is the second newest: the second row.
  const std::string input = std::string(kToList) + At(62, "down") + At(kDecide, "b1");
  // The message opens about 72 play frames in (after a half-second wait, about program frame 275) and stood 350 frames in
  // the recording. With the progress off (21) it still stands at frame 300; with 1 it
  // advances at once: the
  // rest of its recorded frames are run unseen, the play goes on exactly as recorded.
  WriteIni("Replay_AutomaticMessageProgress=21\n");
  const json waiting = Run(input, 300);
  WriteIni("Replay_AutomaticMessageProgress=1\n");
  const json advanced = Run(input, 300);
  WriteIni("");
  ASSERT_FALSE(waiting.is_discarded());
  ASSERT_FALSE(advanced.is_discarded());
  EXPECT_EQ(waiting["replay"]["name"], "c_sign.rpl4_960");
  EXPECT_EQ(advanced["replay"]["name"], "c_sign.rpl4_960");
  EXPECT_EQ(waiting["modalWait"]["running"], true);
  EXPECT_EQ(advanced["modalWait"]["running"], false);
  EXPECT_GT(advanced["frames"].get<int>(), waiting["frames"].get<int>()) << "the play went on";
  EXPECT_GT(advanced["replay"]["frames"].get<int>(), waiting["replay"]["frames"].get<int>() + 200);
  EXPECT_TRUE(advanced["replay"]["mismatchFrame"].is_null());
  EXPECT_EQ(advanced["replay"]["checkpointsMatched"], 1) << "the checkpoint of play frame 60 agreed";
}

TEST_F(ReplayListTest, WhatTheListRemembersSurvivesTheProgram) {
  // Sort by name descending (two sort presses: c, b, a), one up from a_hill, play it, quit.
  const std::string input = std::string(kToList) + At(62, "b3") + At(64, "b3") + At(66, "up") + At(kDecide, "b1");
  Run(input, 120);
  std::ifstream in(Demo() / "user_data" / "Replay.dat", std::ios::binary);
  ASSERT_TRUE(in.good()) << "Replay.dat is written when the program ends";
  // The next run's list: the same order, the cursor on the replay played last.
  const json back = Run(kToList, kListShown + 10, "", /*keepMemory*/ true);
  EXPECT_EQ(back["scene"]["replayList"]["sort"], 1);
  EXPECT_EQ(back["scene"]["replayList"]["underCursor"], "b_cloud.rpl4_960");
  EXPECT_EQ(back["scene"]["menuCursor"][0]["row"], 1);
}

}  // namespace
}  // namespace zentrel
