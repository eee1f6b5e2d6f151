// Replays by the whole program on the demo: scripted plays recorded with --record and played
// back headless with --replay agree at every state-hash checkpoint and end in the same
// state; a replay plays its own stage even after the stage file changed; a play that
// differs from its recording ends with exit code 3; a bad replay file is refused.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>

#include "data/record.h"
#include "play/replay.h"
#include "demo/demo_project.h"
#include "run_util.h"
#include "stage/stage.h"
#include "support/temp_dir.h"

namespace zentrel {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Frames before the first play frame: the fade-in and the start banner.
constexpr int kLeadIn = 90;

class ReplayRunTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new TempDir();
    RunResult r = RunCommand(ProgramPath("zentrel4-tool") + " make-demo " + Quote(Demo().string()));
    ASSERT_EQ(r.exitCode, 0) << r.output;
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  static fs::path Demo() { return dir_->path() / "demo"; }
  static fs::path Out(const std::string& name) { return dir_->path() / name; }

  static json ReadDump(const fs::path& p) {
    std::ifstream in(p);
    return json::parse(in, nullptr, false);
  }
  // Plays a stage with scripted input for `frames` program frames, recording the last
  // attempt into `replay`; returns the dump.
  static json Record(const std::string& stage, const std::string& input, int frames, const fs::path& replay,
                     const std::string& extra = "") {
    const fs::path script = Out("input.txt");
    std::ofstream(script) << input;
    const fs::path dump = Out("record.json");
    fs::remove(dump);
    fs::remove(replay);
    RunResult r = RunCommand("cd " + Quote(Demo().string()) + " && " + ProgramPath("zentrel4") +
                             " --headless --input " + Quote(script.string()) + " --frames " + std::to_string(frames) +
                             " --record " + Quote(replay.string()) + " --dump " + Quote(dump.string()) + " " +
                             extra + " " + Quote(NativePathOf(stage)));
    EXPECT_EQ(r.exitCode, 0) << r.output;
    return ReadDump(dump);
  }
  // Plays a replay back headless; the exit code goes to *code.
  static json Playback(const fs::path& replay, int* code = nullptr, std::string* output = nullptr,
                       const std::string& extra = "") {
    const fs::path dump = Out("playback.json");
    fs::remove(dump);
    RunResult r = RunCommand("cd " + Quote(Demo().string()) + " && " + ProgramPath("zentrel4") +
                             " --headless --replay " + Quote(replay.string()) + " --dump " + Quote(dump.string()) +
                             " " + extra);
    if (code) *code = r.exitCode;
    else EXPECT_EQ(r.exitCode, 0) << r.output;
    if (output) *output = r.output;
    return ReadDump(dump);
  }
  // The state of the play: the dump without what names the run (program frames, the
  // attempt's number, the stage file, the replay section).
  static std::string PlayPart(json d) {
    for (const char* key : {"programFrames", "attempt", "stage", "replay"}) d.erase(key);
    return d.dump(1);
  }
  // Scripted input with varied directions and buttons over the play frames.
  static std::string VariedInput(uint32_t seed, int frames) {
    std::mt19937 rng(seed);
    const char* inputs[] = {"right", "left", "up", "down", "b1", "b2", "b3", "right b1", "left b2", "-"};
    std::ostringstream s;
    for (int f = kLeadIn; f < frames;) {
      const int len = 1 + static_cast<int>(rng() % 40);
      s << f << "-" << f + len - 1 << " " << inputs[rng() % 10] << "\n";
      if (rng() % 3 == 0) s << f << " " << inputs[rng() % 10] << "\n";  // overlapping taps
      f += len;
    }
    return s.str();
  }
  // The playback agreed with the recording at every checkpoint. When the recorded attempt
  // was still running as the recording ended (not when a miss had restarted the stage), the
  // final states are the same too: true then.
  static bool ExpectSamePlay(const json& recorded, const json& played, const std::string& what) {
    EXPECT_FALSE(recorded.is_discarded()) << what;
    EXPECT_FALSE(played.is_discarded()) << what;
    if (recorded.is_discarded() || played.is_discarded()) return false;
    const json& rr = recorded["replay"];
    const json& pr = played["replay"];
    EXPECT_EQ(rr["recording"], true) << what;
    EXPECT_EQ(pr["playback"], true) << what;
    EXPECT_EQ(pr["ended"], true) << what;
    EXPECT_EQ(pr["checkpointsMatched"], pr["checkpoints"]) << what;
    EXPECT_TRUE(pr["mismatchFrame"].is_null()) << what;
    if (rr["frames"] == 0) return false;  // the stage had restarted: an earlier attempt was recorded
    EXPECT_EQ(pr["frames"], rr["frames"]) << what;
    EXPECT_EQ(pr["checkpoints"], rr["checkpoints"]) << what;
    EXPECT_EQ(PlayPart(played), PlayPart(recorded)) << what;
    return true;
  }

  static TempDir* dir_;
};
TempDir* ReplayRunTest::dir_ = nullptr;

// Plays per stage: each run takes about half a second in a Debug build, so the demo's three
// stages get eight plays each (48 runs).
constexpr int kPlaysPerStage = 8;

TEST_F(ReplayRunTest, ScriptedPlaysOfEveryDemoStageReplayExactly) {
  const char* stages[] = {demo::kDemoStage1, demo::kDemoStage2, demo::kDemoStage3};
  int checkpoints = 0, sameEnd = 0;
  for (int s = 0; s < 3; ++s) {
    for (int i = 0; i < kPlaysPerStage; ++i) {
      const std::string what = std::string(stages[s]) + " play " + std::to_string(i);
      const int frames = kLeadIn + 150 + 40 * i;
      const fs::path replay = Out("play.rpl4_960");
      const json recorded = Record(stages[s], VariedInput(1000u * s + i, frames), frames, replay);
      const json played = Playback(replay);
      sameEnd += ExpectSamePlay(recorded, played, what) ? 1 : 0;
      if (!played.is_discarded()) checkpoints += played["replay"]["checkpoints"].get<int>();
    }
  }
  // Most plays end in the recorded attempt (the others missed and restarted the stage).
  EXPECT_GE(sameEnd, 3 * kPlaysPerStage / 2);
  EXPECT_GE(checkpoints, 3 * kPlaysPerStage * 2);
}

// A headless run without a screenshot draws no pixels, but every timer and random draw of
// the drawing step still runs: the same plays with and without pixels leave the same dumps and
// the same replay files (checkpoint hashes included), and each plays the other's replay back.
TEST_F(ReplayRunTest, RunsWithAndWithoutPixelsPlayTheSame) {
  struct Play {
    const char* stage;
    std::string input;
    int frames;
  };
  const int frames = kLeadIn + 600;
  const std::vector<Play> plays = {
      {demo::kDemoStage1, VariedInput(11, frames), frames},
      {demo::kDemoStage2, VariedInput(12, frames), frames},
      {demo::kDemoStage3, VariedInput(13, frames), frames},
      // The third stage's signpost: a message that stops the game, its picture and tint.
      {demo::kDemoStage3, std::to_string(kLeadIn) + "-900 right\n" + std::to_string(kLeadIn + 125) + " b1\n" +
                              std::to_string(kLeadIn + 200) + "-" + std::to_string(kLeadIn + 400) + " left b1\n",
       kLeadIn + 600},
  };
  auto bytes = [](const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::vector<char>((std::istreambuf_iterator<char>(in)), {});
  };
  const std::string pixels = "--screenshot " + Quote(Out("end.png").string());
  for (size_t i = 0; i < plays.size(); ++i) {
    const Play& p = plays[i];
    const std::string what = std::string(p.stage) + " play " + std::to_string(i);
    const fs::path withPixels = Out("pixels.rpl4_960"), without = Out("nopixels.rpl4_960");
    fs::remove(Out("end.png"));
    const json drawn = Record(p.stage, p.input, p.frames, withPixels, pixels);
    EXPECT_TRUE(fs::exists(Out("end.png"))) << what;
    const json headless = Record(p.stage, p.input, p.frames, without);
    ASSERT_FALSE(drawn.is_discarded()) << what;
    ASSERT_FALSE(headless.is_discarded()) << what;
    EXPECT_EQ(headless.dump(1), drawn.dump(1)) << what;
    EXPECT_GE(drawn["replay"]["checkpoints"].get<int>(), 1) << what;
    EXPECT_EQ(bytes(without), bytes(withPixels)) << what << ": the replays (and their checkpoint hashes) differ";
    // Cross playback: the replay recorded without pixels, played with them, and the reverse.
    for (const auto& [replay, extra] : {std::pair{without, pixels}, std::pair{withPixels, std::string()}}) {
      const json played = Playback(replay, nullptr, nullptr, extra);
      ASSERT_FALSE(played.is_discarded()) << what;
      EXPECT_EQ(played["replay"]["checkpointsMatched"], played["replay"]["checkpoints"]) << what;
      EXPECT_TRUE(played["replay"]["mismatchFrame"].is_null()) << what;
    }
  }
}

TEST_F(ReplayRunTest, AMessageThatStopsTheGameIsReplayedWithItsKey) {
  // Walking right on the third stage the signpost's message stops the game until button 1.
  const std::string input = std::to_string(kLeadIn) + "-900 right\n" + std::to_string(kLeadIn + 125) + " b1\n";
  const fs::path replay = Out("message.rpl4_960");
  const json recorded = Record(demo::kDemoStage3, input, kLeadIn + 300, replay);
  ASSERT_FALSE(recorded.is_discarded());
  EXPECT_EQ(recorded["modalWait"]["count"], 2);
  EXPECT_EQ(recorded["modalWait"]["running"], false) << "the key closed the message";
  EXPECT_TRUE(ExpectSamePlay(recorded, Playback(replay), "message"));
}

TEST_F(ReplayRunTest, ReplaysAtHitCheckLevelsOneAndTenAndAfterTheStageFileChanged) {
  const cCommonPalette common;
  int steps[2] = {};
  for (int level : {1, 10}) {
    // A copy of the first stage at this level.
    const std::string path = "data\\stg4\\Level" + std::to_string(level) + ".stg4_960";
    cStage stage;
    ASSERT_EQ(LoadStageFile(stage, (Demo() / "data/stg4/Stage1.stg4_960").string(), common, 64), StageLoad::Ok);
    stage.SetHitCheckLevel(level);
    ASSERT_TRUE(stage.SaveToFile((Demo() / NativePathOf(path)).string()));
    const fs::path replay = Out("level.rpl4_960");
    const int frames = kLeadIn + 300;
    const json recorded = Record(path, VariedInput(77u + static_cast<uint32_t>(level), frames), frames, replay);
    ASSERT_FALSE(recorded.is_discarded());
    EXPECT_EQ(recorded["settings"]["S23"], level);
    steps[level == 1 ? 0 : 1] = recorded["stepsPerFrame"].get<int>();
    EXPECT_TRUE(ExpectSamePlay(recorded, Playback(replay), "level " + std::to_string(level)));

    // The stage file changes afterwards: the replay still plays the stage it embeds.
    fs::copy_file(Demo() / "data/stg4/Stage2.stg4_960", Demo() / NativePathOf(path),
                  fs::copy_options::overwrite_existing);
    const json again = Playback(replay);
    EXPECT_TRUE(ExpectSamePlay(recorded, again, "level " + std::to_string(level) + " after the stage changed"));
  }
  EXPECT_LT(steps[0], steps[1]);
}

TEST_F(ReplayRunTest, APlayThatDiffersFromItsRecordingEndsWithExitCode3) {
  const fs::path replay = Out("good.rpl4_960");
  const int frames = kLeadIn + 200;
  const json recorded = Record(demo::kDemoStage1, VariedInput(5, frames), frames, replay);
  ASSERT_FALSE(recorded.is_discarded());
  ASSERT_GE(recorded["replay"]["checkpoints"].get<int>(), 2);
  // The second checkpoint's hash changed by one bit: the file's last 12 bytes are the last
  // checkpoint (frame, hash), so count back from the end.
  std::ifstream in(replay, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
  const int count = recorded["replay"]["checkpoints"].get<int>();
  const size_t second = bytes.size() - 12 * static_cast<size_t>(count - 1);
  bytes[second + 4] ^= 1;
  const fs::path bad = Out("differs.rpl4_960");
  fs::remove(bad);
  std::ofstream(bad, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  int code = 0;
  const json played = Playback(bad, &code);
  EXPECT_EQ(code, 3);
  ASSERT_FALSE(played.is_discarded());
  EXPECT_EQ(played["replay"]["mismatchFrame"], 120);
  EXPECT_EQ(played["replay"]["checkpointsMatched"], count - 1);
  EXPECT_NE(ReadText(Demo() / "Report_Game.txt").find("differs from its recording at play frame 120"),
            std::string::npos);

  // The same file marked as checked over another state layout (the word before the count):
  // its hashes cannot be compared, so the play is not called different.
  std::vector<char> other = bytes;
  other[bytes.size() - 12 * static_cast<size_t>(count) - 8] ^= 0x40;
  const fs::path foreign = Out("other-layout.rpl4_960");
  fs::remove(foreign);
  std::ofstream(foreign, std::ios::binary).write(other.data(), static_cast<std::streamsize>(other.size()));
  const json unchecked = Playback(foreign, &code);
  EXPECT_EQ(code, 0);
  ASSERT_FALSE(unchecked.is_discarded());
  EXPECT_FALSE(unchecked["replay"]["comparable"].get<bool>());
  EXPECT_EQ(unchecked["replay"]["checkpointsMatched"], 0);
  EXPECT_TRUE(unchecked["replay"]["mismatchFrame"].is_null());
  EXPECT_NE(ReadText(Demo() / "Report_Game.txt").find("the play is not compared"), std::string::npos);

  // Damaged, truncated, too new and missing files are refused with the load message.
  struct Case {
    const char* name;
    size_t keep;      // bytes kept (0: all)
    bool tooNew;
    const char* says;
  } cases[] = {
      {"truncated.rpl4_960", bytes.size() / 2, false, "the replay file is damaged"},
      {"new.rpl4_960", 0, true, "上位のバージョン"},
      {"missing.rpl4_960", 0, false, "の読み込みに失敗しました"},
  };
  for (const Case& c : cases) {
    const fs::path p = Out(c.name);
    if (std::string(c.name) != "missing.rpl4_960") {
      std::vector<char> b = bytes;
      if (c.keep) b.resize(c.keep);
      if (c.tooNew) b[0] = static_cast<char>(0xC1);  // format 961
      std::ofstream(p, std::ios::binary).write(b.data(), static_cast<std::streamsize>(b.size()));
    }
    int rc = 0;
    std::string output;
    Playback(p, &rc, &output);
    EXPECT_EQ(rc, 1) << c.name;
    EXPECT_NE(output.find(c.says), std::string::npos) << c.name << ": " << output;
  }
}

TEST_F(ReplayRunTest, RecordingSavesOnTheKeysAndAtTheEndOfAnAttempt) {
  // A demo of its own with replays on and every attempt saved.
  TempDir own;
  const fs::path demo = own.path() / "demo";
  RunResult made = RunCommand(ProgramPath("zentrel4-tool") + " make-demo " + Quote(demo.string()));
  ASSERT_EQ(made.exitCode, 0) << made.output;
  std::ofstream(demo / "System.ini") << "Direct3D=1\nWindowMode=1\nReplay_On=1\nReplay_AutomaticSave=2\nExit\n";
  // F1 saves this attempt; F2 has no attempt before it and only buzzes; the pause menu's
  // retry ends the attempt (auto-save); in the next attempt F2 saves the one before.
  const int p = kLeadIn;
  std::ostringstream input;
  input << p << "-" << p + 30 << " right\n"
        << p + 10 << " key:F2\n"
        << p + 20 << " key:F1\n"
        << p + 40 << " key:SPACE\n"
        << p + 43 << " down\n"
        << p + 46 << " b1\n"
        << p + 47 + 100 << " key:F2\n";
  const fs::path script = own.path() / "input.txt";
  std::ofstream(script) << input.str();
  RunResult r = RunCommand("cd " + Quote(demo.string()) + " && " + ProgramPath("zentrel4") + " --headless --input " +
                           Quote(script.string()) + " --frames " + std::to_string(p + 200) + " " +
                           Quote(NativePathOf(demo::kDemoStage1)));
  ASSERT_EQ(r.exitCode, 0) << r.output;
  std::vector<fs::path> saved;
  for (const auto& e : fs::directory_iterator(demo / "user_data" / "rpl4")) saved.push_back(e.path());
  std::sort(saved.begin(), saved.end());
  ASSERT_EQ(saved.size(), 3u) << r.output;
  // "YYYY_MMDD_HHMMSS_<stage name>.rpl4_960"; saves within the same second are numbered.
  std::map<std::string, std::vector<std::string>> byStem;
  for (const fs::path& f : saved) {
    std::string name = f.filename().string();
    ASSERT_GT(name.size(), 17u + 9u);
    EXPECT_EQ(name.substr(4, 1) + name.substr(9, 1) + name.substr(16, 1), "___") << name;
    EXPECT_EQ(name.substr(name.size() - 9), ".rpl4_960") << name;
    EXPECT_EQ(fs::status(f).permissions() & fs::perms::owner_write, fs::perms::none) << name;
    name.resize(name.size() - 9);
    const size_t open = name.find(" (");
    byStem[name.substr(0, open)].push_back(name);
  }
  for (const auto& [stem, names] : byStem) {
    EXPECT_NE(stem.find("_1-1 Green Hills"), std::string::npos) << stem;
    std::vector<std::string> expected = {stem};
    for (size_t n = 2; n <= names.size(); ++n) expected.push_back(stem + " (" + std::to_string(n) + ")");
    EXPECT_TRUE(std::is_permutation(names.begin(), names.end(), expected.begin())) << stem;
  }
  // F1 saved the first attempt after 20 frames; the retry saved all of it; F2 saved it again.
  auto frames = [&](const fs::path& f) {
    ReplayFile file;
    std::string error;
    EXPECT_EQ(LoadReplay(file, f.string(), cCommonPalette{}, 64, &error), ReplayLoad::Ok) << error;
    return file.replay.Frames();
  };
  std::vector<long long> counts;
  for (const fs::path& f : saved) counts.push_back(frames(f));
  std::sort(counts.begin(), counts.end());
  EXPECT_EQ(counts[0], 20);
  EXPECT_LT(counts[0], counts[1]);
  EXPECT_EQ(counts[1], counts[2]);
  // Each plays back to its end.
  for (const fs::path& f : saved) {
    const json played = Playback(f);
    ASSERT_FALSE(played.is_discarded());
    EXPECT_EQ(played["replay"]["ended"], true);
    EXPECT_TRUE(played["replay"]["mismatchFrame"].is_null());
  }
}

}  // namespace
}  // namespace zentrel
