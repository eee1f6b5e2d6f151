// The demo played as a whole by scripted input, as a player would: an option changed on the
// options screen; a new game from the title through every story stage of both areas (the
// gate, the sword road, the warp garden and the cloud bridge it leads into, the castle's
// boss) to the end of the last one, each stage checked through the state dump; the boss
// fight recorded and played back as a replay; a ranking name registered at the last
// result; the option still in force after the restarts.
//
// Every run starts the program afresh and replays the input from the title, so the script
// grows stage by stage: where a stage starts is read from the dump of a run that ends just
// after it (the program frames before its first play frame), and the stage's own route is
// written relative to that.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "data/settings.h"
#include "demo/demo_project.h"
#include "play/play_state.h"
#include "play/ranking.h"
#include "run_util.h"
#include "support/temp_dir.h"

namespace zentrel {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

std::string Line(int from, int to, const char* what) {
  return std::to_string(from) + "-" + std::to_string(to) + " " + what + "\n";
}
std::string At(int frame, const char* what) { return std::to_string(frame) + " " + what + "\n"; }

// Walks the map: one cell per line, ten frames apart from `from` (a held direction acts
// on its first frame only).
std::string Walk(int from, std::initializer_list<const char*> steps) {
  std::string s;
  for (const char* step : steps) {
    s += At(from, step);
    from += 10;
  }
  return s;
}

// A story stage as the playthrough plays it: where it lies on the map, its file, the route
// that wins it (frames from the stage's first play frame), and by when its result screen
// takes the decide key.
struct StoryStage {
  int number;             // the map point's stage number (0: entered from the stage before)
  const char* file;
  std::function<std::string(int lead)> route;
  int resultKey;          // frames after the lead: the result screen's decide
};

std::string Jumps(int lead, std::initializer_list<int> frames) {
  std::string s;
  for (int f : frames) s += Line(lead + f, lead + f + 12, "b1");
  return s;
}

const std::vector<StoryStage>& Stages() {
  static const std::vector<StoryStage> stages = {
      // 1-1: run right, jumping the slime, the stone steps, the pit, the spike pit and the goal's foot.
      {1, demo::kDemoStage1,
       [](int l) { return Line(l, l + 920, "right") + Jumps(l, {160, 200, 280, 526, 628, 888}); }, 950},
      // 1-2: onto the lift at the right edge, up to the goal ledge and left to the goal.
      {2, demo::kDemoStage2,
       [](int l) {
         return Line(l, l + 208, "right") + Jumps(l, {170}) + Line(l + 760, l + 840, "left") + Jumps(l, {780});
       },
       850},
      // 1-3: the signpost's message is closed with button 1; a jump onto the goal's foot.
      {3, demo::kDemoStage3, [](int l) { return Line(l, l + 410, "right") + At(l + 125, "b1") + Jumps(l, {315}); },
       420},
      // 2-1: the sword swung all the way (button 3 held), over the stone and onto the goal's foot.
      {4, demo::kDemoStage4,
       [](int l) { return Line(l, l + 550, "right") + Line(l + 30, l + 550, "b3") + Jumps(l, {150, 515}); }, 600},
      // 2-2: the warp pad carries the hero past the wall; the nest's slime meets the sword.
      {5, demo::kDemoStage5, [](int l) { return Line(l, l + 320, "right") + Line(l + 30, l + 320, "b3"); }, 380},
      // 2-3 (2-2's goal leads straight into it): over the cloud, the gap and onto the goal's foot.
      {0, demo::kDemoStage6,
       [](int l) { return Line(l, l + 430, "right") + Line(l + 30, l + 430, "b3") + Jumps(l, {228, 400}); }, 490},
      // 2-4: the boss is held off by bolts (button 2 every 20 frames) and the swinging sword.
      {6, demo::kDemoStage7,
       [](int l) {
         std::string s = Line(l + 10, l + 940, "b3");
         for (int f = 20; f < 940; f += 20) s += Line(l + f, l + f + 1, "b2");
         return s;
       },
       960},
  };
  return stages;
}

class PlaythroughTest : public DemoSuite {
 protected:
  // A run from the title; the saved games of earlier runs are removed first (a run's
  // autosave would change the slot list the next run meets).
  static json Run(const std::string& input, int frames, const std::string& extra = "") {
    fs::remove_all(Demo() / "user_data" / "story");
    return PlayDemo(input, frames, extra);
  }
  static json Dump(const fs::path& p) { return json::parse(ReadText(p), nullptr, false); }
};

// Title rows with replays on: new game, continue, challenge, free play, replay, options, quit.
// Five steps down and decide open the options; the list takes input from frame 70 on.
const char* kToOptions = "20 down\n22 down\n24 down\n26 down\n28 down\n32 b1\n";

TEST_F(PlaythroughTest, TheWholeStoryIsPlayedFromTheTitleToTheBossWithAReplayARankingAndAKeptOption) {
  // --- An option: the sound volume up one step (7 -> 8), kept when the screen is left.
  fs::remove(Demo() / "user_data" / "Option.dat");
  const std::string volumeUp = std::string(kToOptions) + "70 down\n72 down\n74 down\n76 b1\n78 up\n80 b1\n82 b2\n";
  json d = PlayDemo(volumeUp, 130, "");
  ASSERT_FALSE(d.is_discarded());
  EXPECT_EQ(d["scene"]["name"], "title menu");
  cOptionData option;
  ASSERT_TRUE(LoadOptionData((Demo() / "user_data" / "Option.dat").string(), option));
  const int volume = option.m_nSoundVolume;
  EXPECT_EQ(volume, 8);

  // --- The story: a new game in slot 1, two steps right onto the green hill (its menu), decide.
  std::string input = "20 b1\n30 b1\n" + Walk(60, {"right", "right"}) + At(80, "b1");
  int now = 80;
  std::vector<int> cleared;
  int point = 0;  // the map point whose stage (or chain) is being played
  int bossScore = -1;
  // The map walks between the points, each time back on the map: to the cloud slope (north
  // of the crossing, passable: decide opens its menu, decide again enters), the meadow, the
  // gate (now the sword road), the warp garden, and (after 2-3, which follows 2-2 at once)
  // the castle.
  const std::vector<std::vector<const char*>> walks = {
      {"right", "right", "up", "up", "up", "b1", "b1"}, {"down", "down", "down", "right", "right", "b1"},
      {"right", "right", "right", "right", "b1"},       {"right", "right", "b1"},
      {"right", "right", "b1"},
  };
  const fs::path replay = Scratch() / "boss.rpl4_960";
  for (size_t i = 0; i < Stages().size(); ++i) {
    const StoryStage& st = Stages()[i];
    SCOPED_TRACE(st.file);
    // The stage has started: its first play frames tell where its route begins.
    d = Run(input, now + 200);
    ASSERT_FALSE(d.is_discarded());
    ASSERT_EQ(d["scene"]["name"], "stage play") << d["scene"].dump();
    ASSERT_EQ(NativePathOf(d["stage"].get<std::string>()), NativePathOf(st.file));
    const int lead = d["programFrames"].get<int>() - d["frames"].get<int>();
    input += st.route(lead);
    const bool last = i + 1 == Stages().size();
    const int result = lead + st.resultKey;
    // The last stage is recorded (the last attempt of the run is the boss fight).
    d = Run(input, result, last ? "--record " + Quote(replay.string()) : "");
    ASSERT_FALSE(d.is_discarded());
    EXPECT_EQ(d["cleared"], true) << d["hero"].dump();
    EXPECT_EQ(d["result"], "clear");
    EXPECT_EQ(d["miss"], "none");
    if (st.number != 0) {
      EXPECT_EQ(d["playState"]["stageIndex"], st.number);
    }
    if (st.number == 5) {
      // The warp garden's goal names the next stage file of its chain.
      EXPECT_EQ(NativePathOf(d["nextStage"]["path"].get<std::string>()) + "stg4_960", NativePathOf(demo::kDemoStage6));
    }
    if (last) {
      bossScore = d["stageScore"].get<int>();
      break;
    }
    // Decide leaves the result: back on the map with the point cleared, or on into the
    // chain's next stage.
    input += At(result, "b1");
    now = result + 80;
    d = Run(input, now);
    ASSERT_FALSE(d.is_discarded());
    if (st.number != 0) point = st.number;
    if (Stages()[i + 1].number == 0) {
      EXPECT_EQ(d["scene"]["name"], "stage play");
      EXPECT_EQ(d["playState"]["stageIndex"], st.number) << "the chain plays on the same map point";
    } else {
      EXPECT_EQ(d["scene"]["name"], "world map");
      cleared.push_back(point);
      EXPECT_EQ(d["playState"]["clearedStages"], json(cleared));
      const std::vector<const char*>& steps = walks[cleared.size() - 1];
      for (const char* step : steps) {
        now += 10;
        input += At(now, step);
      }
      if (st.number == 3) {
        // The gate has opened onto the second area: the cursor stands on the sword road.
        const json gate = Run(input, now + 5);
        EXPECT_EQ(gate["scene"]["map"]["x"], 12);
        EXPECT_EQ(gate["scene"]["map"]["point"], "つるぎの道");
      }
    }
  }

  // --- The end of the last story stage: the ranking. F3 opens the name entry, "Joy" (a
  // ranking name holds three letters) is typed and confirmed; the ranking is shown until decide, decide leaves the result for
  // the map with every story stage cleared.
  const int end = d["programFrames"].get<int>();
  input += At(end + 10, "key:F3") + At(end + 20, "text:Joy") + At(end + 30, "key:RETURN") + At(end + 60, "b1") +
           At(end + 90, "b1");
  d = Run(input, end + 150);
  ASSERT_FALSE(d.is_discarded());
  EXPECT_EQ(d["scene"]["name"], "world map");
  EXPECT_EQ(d["playState"]["clearedStages"], json({1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(d["playState"]["mapX"], 16);
  {
    ScopedCwd cwd(Demo());
    cPlayState ps;
    ps.SetStagePath(demo::kDemoStage7);
    cRanking ranking;
    ASSERT_TRUE(RankingLoad(ranking, 0, ps));
    const cRankingEntry& best = ranking.m_lstCategory[0].m_lstEntry[0];
    EXPECT_EQ(best.m_bValid, 1);
    EXPECT_EQ(best.m_szName, "Joy");
    EXPECT_EQ(best.m_nValue, d["playState"]["totalScore"].get<int>());
  }

  // --- The boss fight's replay plays back to the same end, every state hash agreeing.
  ASSERT_TRUE(fs::exists(replay));
  const fs::path dump = Scratch() / "playback.json";
  fs::remove(dump);
  const RunResult back = RunCommand("cd " + Quote(Demo().string()) + " && " + ProgramPath("zentrel4") +
                                    " --headless --replay " + Quote(replay.string()) + " --dump " + Quote(dump.string()));
  EXPECT_EQ(back.exitCode, 0) << back.output;
  const json played = Dump(dump);
  ASSERT_FALSE(played.is_discarded());
  EXPECT_EQ(played["stageScore"], bossScore) << "the playback is the boss fight";
  EXPECT_GE(played["replay"]["checkpoints"].get<int>(), 1);
  EXPECT_EQ(played["replay"]["checkpointsMatched"], played["replay"]["checkpoints"]);
  EXPECT_TRUE(played["replay"]["mismatchFrame"].is_null());
  EXPECT_EQ(played["cleared"], true) << "the boss falls in the playback too";

  // --- The option outlived every restart: Option.dat still holds it, and the options
  // screen goes on from it (one more step up gives 9).
  ASSERT_TRUE(LoadOptionData((Demo() / "user_data" / "Option.dat").string(), option));
  EXPECT_EQ(option.m_nSoundVolume, volume);
  PlayDemo(volumeUp, 130, "");
  ASSERT_TRUE(LoadOptionData((Demo() / "user_data" / "Option.dat").string(), option));
  EXPECT_EQ(option.m_nSoundVolume, volume + 1);
}

}  // namespace
}  // namespace zentrel
