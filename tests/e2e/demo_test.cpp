// The demo project as the fixture of whole-program runs: make-demo writes it, the runtime
// loads it without a report-log error, its stages survive inspect and a load-save round
// trip byte for byte, and the first frames of each stage look as recorded.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "data/database.h"
#include "data/paths.h"
#include "demo/demo_project.h"
#include "demo/stage_builder.h"
#include "platform/files.h"
#include "run_util.h"
#include "stage/stage.h"

namespace zentrel {
namespace {

namespace fs = std::filesystem;

class DemoTest : public DemoSuite {
 protected:
};

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::stringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Every line of the report log is one of the start-up report's own lines (no load failure,
// no refused picture, sound or tune).
void ExpectOnlyStartUpLines(const fs::path& report, int frames, const std::string& what) {
  const std::string last = "Frames : " + std::to_string(frames);
  const char* known[] = {"App : ver ", "OS : ",  "CPU : ",   "Mem Total : ", "Mem Free : ", "Vir Total : ",
                         "Vir Free : ", "HD Free : ", "Display : ", "System Font : ", "VSync : ", "Device HAL-",
                         "X8R8G8B8",   "Mode : ", "Bpp : ",   "Font 0 : ", "Font 1 : ", "Font 2 : ", last.c_str()};
  for (const std::string& line : Lines(ReadText(report))) {
    bool ok = false;
    for (const char* k : known) ok = ok || line.rfind(k, 0) == 0;
    EXPECT_TRUE(ok) << what << ": unexpected report line: " << line;
  }
}

TEST_F(DemoTest, LoadsWithoutASingleReportLogError) {
  RunResult r = RunCommand(ProgramPath("zentrel4") + " --headless --frames 60 --project " + Quote(Demo().string()));
  ASSERT_EQ(r.exitCode, 0) << r.output;
  ExpectOnlyStartUpLines(Demo() / "Report_Game.txt", 60, "the title");
  // Each story stage played a while (walking, the sword and the bolt; the sound mixed into a
  // file): its pictures, sounds and tunes load without a line either.
  const fs::path script = Scratch() / "report.txt";
  std::ofstream(script) << "90-300 right\n100-300 b3\n120-300 b2\n";
  for (const char* stage : demo::kDemoStoryStages) {
    r = RunCommand("cd " + Quote(Demo().string()) + " && " + ProgramPath("zentrel4") + " --headless --frames 300 --input " +
                   Quote(script.string()) + " --audio-dump " + Quote((Scratch() / "report.wav").string()) + " " +
                   Quote(NativePathOf(stage)));
    ASSERT_EQ(r.exitCode, 0) << stage << "\n" << r.output;
    ExpectOnlyStartUpLines(Demo() / "Report_Game.txt", 300, stage);
  }
}

TEST_F(DemoTest, StagesPassInspectAndSaveBackToTheSameBytes) {
  for (const char* stage : demo::kDemoStoryStages) {
    const fs::path path = Demo() / NativePathOf(stage);
    RunResult r = RunCommand(ProgramPath("zentrel4-tool") + " inspect " + Quote(path.string()));
    EXPECT_EQ(r.exitCode, 0) << stage << "\n" << r.output.substr(0, 400);
    EXPECT_NE(r.output.find("\"S1\""), std::string::npos) << stage;

    ScopedCwd cwd(Demo());
    cCommonPalette common;
    cDatabase db;
    ASSERT_TRUE(LoadCommonPalette(common, g_Path.m_szCommonPalette));
    ASSERT_TRUE(LoadDatabases(db, g_Path.m_szDatabase));
    cStage loaded;
    std::string error;
    ASSERT_EQ(LoadStageFile(loaded, stage, common, db.m_lstBgm.size(), &error), StageLoad::Ok) << error;
    EXPECT_GE(loaded.FindHero(), 0);
    std::vector<unsigned char> file;
    ASSERT_TRUE(ReadWholeFile(stage, file));
    const std::vector<uint8_t> saved = RecordFileBytes(loaded);
    EXPECT_TRUE(saved == std::vector<uint8_t>(file.begin(), file.end())) << stage;
  }
}

// The first frames of each stage, compared with the pictures kept in tests/e2e/golden/.
// ZENTREL_UPDATE_GOLDEN=1 rewrites them (look at them before committing).
TEST_F(DemoTest, FirstFramesOfEachStageMatchTheGoldenPictures) {
  struct Case {
    const char* stage;
    const char* golden;
    const char* input;  // scripted input ("" none)
    int frames;
  } cases[] = {{demo::kDemoStage1, "demo_stage1.png", "", 30},
               {demo::kDemoStage2, "demo_stage2.png", "", 30},
               // The sword road mid-swing (the blade drawn from the sword's picture).
               {demo::kDemoStage4, "demo_sword_road.png", "92- b3\n", 108},
               // Turned left: the blade from the other picture, on the hero's left.
               {demo::kDemoStage4, "demo_sword_left.png", "92-94 left\n96- b3\n", 114},
               // The castle keep: the boss walking at the hero.
               {demo::kDemoStage7, "demo_castle_keep.png", "", 150}};
  for (const Case& c : cases) {
    const fs::path shot = Scratch() / c.golden;
    const fs::path script = Scratch() / "first_frames.txt";
    std::ofstream(script) << c.input << "0 -\n";
    RunResult r = RunCommand("cd " + Quote(Demo().string()) + " && " + ProgramPath("zentrel4") + " --headless --frames " +
                             std::to_string(c.frames) + " --input " + Quote(script.string()) + " --screenshot " +
                             Quote(shot.string()) + " " + Quote(NativePathOf(c.stage)));
    ASSERT_EQ(r.exitCode, 0) << r.output;
    CheckGoldenScreenshot(shot, c.golden);
  }
}

// Scripted play of a stage (the first unless named), played directly. Input frames count program frames; `lead` of them pass
// (fade-in, start banner) before the first play frame.
class DemoPlayTest : public DemoTest {
 protected:
  static nlohmann::json Play(const std::string& input, int frames, const std::string& stage = demo::kDemoStage1) {
    return PlayDemo(input, frames, stage.empty() ? "" : Quote(NativePathOf(stage)));
  }
  static int Lead() {
    const nlohmann::json still = Play("0 -\n", 120);
    return still["programFrames"].get<int>() - still["frames"].get<int>();
  }
  static std::string Line(int from, int to, const char* what) {
    return std::to_string(from) + "-" + std::to_string(to) + " " + what + "\n";
  }
};

// A scripted play of each stage (tests/e2e/golden/demo_play.input: walking, jumping,
// turning, a miss and the next attempt) ends in exactly the recorded state: the whole
// state dump but the stage's file name is compared with tests/e2e/golden/. The play is a
// function of the project, the stage, the seed and the input, so any change here is a
// change of what the game does. ZENTREL_UPDATE_GOLDEN=1 rewrites the dumps.
TEST_F(DemoPlayTest, ScriptedPlayOfEachStageEndsInTheGoldenState) {
  struct Case {
    const char* stage;
    int frames;
    const char* golden;
  } cases[] = {{demo::kDemoStage1, 600, "demo_stage1.dump.json"}, {demo::kDemoStage2, 500, "demo_stage2.dump.json"}};
  const fs::path goldenDir = fs::path(ZENTREL_SOURCE_DIR) / "tests" / "e2e" / "golden";
  const bool update = std::getenv("ZENTREL_UPDATE_GOLDEN") != nullptr;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stage);
    const fs::path dump = Scratch() / c.golden;
    fs::remove(dump);
    RunResult r = RunCommand("cd " + Quote(Demo().string()) + " && " + ProgramPath("zentrel4") +
                             " --headless --input " + Quote((goldenDir / "demo_play.input").string()) + " --frames " +
                             std::to_string(c.frames) + " --dump " + Quote(dump.string()) + " " +
                             Quote(NativePathOf(c.stage)));
    ASSERT_EQ(r.exitCode, 0) << r.output;
    if (update) {
      fs::copy_file(dump, goldenDir / c.golden, fs::copy_options::overwrite_existing);
      continue;
    }
    nlohmann::json got = nlohmann::json::parse(ReadText(dump), nullptr, false);
    nlohmann::json want = nlohmann::json::parse(ReadText(goldenDir / c.golden), nullptr, false);
    ASSERT_FALSE(got.is_discarded());
    ASSERT_FALSE(want.is_discarded());
    got.erase("stage");  // an absolute path that depends on where the test runs
    want.erase("stage");
    EXPECT_GT(got["frames"].get<int>(), 100) << "the play got going";
    if (got != want) {
      const fs::path kept = fs::path(ZENTREL_BINARY_DIR) / (std::string("failed_") + c.golden);
      fs::copy_file(dump, kept, fs::copy_options::overwrite_existing);
      ADD_FAILURE() << "the state differs from tests/e2e/golden/" << c.golden << "; this run's dump: " << kept
                    << "\n" << nlohmann::json::diff(want, got).dump(1).substr(0, 2000);
    }
  }
}

TEST_F(DemoPlayTest, WalkingRightCoversTwoAndAHalfDotsAFrame) {
  // The hero's walk: speed 50 (5 dots a frame) at two steps per frame, one step a frame.
  const int lead = Lead();
  const nlohmann::json a = Play(Line(lead, lead + 99, "right"), lead + 50);
  const nlohmann::json b = Play(Line(lead, lead + 99, "right"), lead + 100);
  ASSERT_FALSE(a.is_discarded());
  ASSERT_FALSE(b.is_discarded());
  EXPECT_DOUBLE_EQ(b["hero"]["x"].get<double>() - a["hero"]["x"].get<double>(), 50 * 2.5);
  EXPECT_EQ(b["hero"]["facing"], "right");
  EXPECT_DOUBLE_EQ(b["hero"]["y"].get<double>(), a["hero"]["y"].get<double>());  // still on the ground
}

TEST_F(DemoPlayTest, AJumpRisesFiveHalfBlocks) {
  const int lead = Lead();
  const double ground = Play("0 -\n", lead + 20)["hero"]["y"].get<double>();
  double top = ground;
  for (int k = 14; k <= 26; ++k) {
    const nlohmann::json j = Play(Line(lead + 10, lead + 10, "b1"), lead + 10 + k);
    top = std::min(top, j["hero"]["y"].get<double>());
  }
  // 5 hbl = 80 dots, within one step's fall of the apex.
  EXPECT_NEAR(ground - top, 80.0, 2.0);
}

TEST_F(DemoPlayTest, FallingIntoThePitIsAMiss) {
  // Right all the way, jumping every 40 frames to get over the stone steps.
  const int lead = Lead();
  std::string input = Line(lead, lead + 800, "right");
  for (int f = lead + 110; f < lead + 800; f += 40) input += Line(f, f, "b1");
  const nlohmann::json d = Play(input, lead + 360);  // the slime's knock-back slows it a little
  ASSERT_FALSE(d.is_discarded());
  EXPECT_EQ(d["miss"], "fell") << d["hero"].dump();
  EXPECT_TRUE(d["hero"]["flags"]["dying"].get<bool>());
  // The pit is columns 25-27 of the map.
  EXPECT_GE(d["hero"]["x"].get<double>(), (25 + 10) * 32.0 - 32);
  EXPECT_LE(d["hero"]["x"].get<double>(), (28 + 10) * 32.0);
}

TEST_F(DemoPlayTest, SpacePausesThePlayUntilTheMenuIsLeft) {
  // Space after 30 play frames opens the pause menu; the play stands still while it is
  // open; cancel (button 2) returns to play.
  const int lead = Lead();
  const std::string pause = std::to_string(lead + 30) + " key:SPACE\n" + std::to_string(lead + 31) + " -\n";
  const nlohmann::json paused = Play(pause, lead + 60);
  ASSERT_FALSE(paused.is_discarded());
  EXPECT_EQ(paused["sceneState"], 3);
  EXPECT_EQ(paused["frames"], 30);
  const nlohmann::json back = Play(pause + std::to_string(lead + 60) + " b2\n" + std::to_string(lead + 61) + " -\n",
                                   lead + 90);
  EXPECT_EQ(back["sceneState"], 2);
  EXPECT_GT(back["frames"].get<int>(), 30);
  EXPECT_EQ(back["playState"]["lives"], 999999);  // a stage played directly has no lives to lose
}

TEST_F(DemoPlayTest, TouchingAnEnemyCostsHp) {
  // Right from column 3 into the slime patrolling from column 17 (body power 1, no jump).
  const int lead = Lead();
  const nlohmann::json d = Play(Line(lead, lead + 400, "right"), lead + 200);
  ASSERT_FALSE(d.is_discarded());
  const nlohmann::json& hero = d["hero"];
  EXPECT_EQ(hero["maxHp"], 3);
  EXPECT_LT(hero["hp"].get<int>(), hero["maxHp"].get<int>()) << hero.dump();
  // Met before the stones of column 20.
  EXPECT_LT(hero["x"].get<double>(), (20 + 10) * 32.0) << hero.dump();
}

// The first stage can be won as a player would: right held all the way, a jump over the
// slime, the stones and the pit, the spring up to the platform, jumps over the spike pit
// and the gap and onto the goal.
TEST_F(DemoPlayTest, TheFirstStageIsWonByScriptedInput) {
  const int lead = Lead();
  std::string input = Line(lead, lead + 2000, "right");
  for (int f : {160, 200, 280, 526, 628, 888}) input += Line(lead + f, lead + f + 12, "b1");
  const nlohmann::json d = Play(input, lead + 920);
  ASSERT_FALSE(d.is_discarded());
  EXPECT_EQ(d["result"], "clear") << d["hero"].dump();
  EXPECT_EQ(d["cleared"], true);
  EXPECT_EQ(d["sceneState"], 4);  // the result with the clear banner
  EXPECT_EQ(d["attempt"], 1);     // no life lost on the way
  EXPECT_EQ(d["nextStage"]["number"], 2);
  EXPECT_EQ(d["miss"], "none");
  EXPECT_GT(d["hero"]["hp"].get<int>(), 0);
  // The spring took the hero up to the platform, where it took the two coins.
  for (const nlohmann::json& item : d["items"]) EXPECT_FALSE(item["x"] == (34 + 10) * 32.0 && item["y"] == (7 + 10) * 32.0);
}

// The input of the first stage's winning route (play starts after `lead` frames), without
// jumps listed in `skip`.
std::string WinningInput(int lead, std::initializer_list<int> skip = {}) {
  std::string input = std::to_string(lead) + "-" + std::to_string(lead + 2000) + " right\n";
  for (int f : {160, 200, 280, 526, 628, 888}) {
    if (std::find(skip.begin(), skip.end(), f) != skip.end()) continue;
    input += std::to_string(lead + f) + "-" + std::to_string(lead + f + 12) + " b1\n";
  }
  return input;
}

// Each coin's pick-up list adds 100 to the stage score (a status operation on the system's
// score): the two coins of the platform the spring throws the hero onto.
TEST_F(DemoPlayTest, CoinsAddToTheStageScoreThroughTheirCommands) {
  const int lead = Lead();
  const nlohmann::json before = Play(WinningInput(lead), lead + 380);
  const nlohmann::json after = Play(WinningInput(lead), lead + 420);
  ASSERT_FALSE(before.is_discarded());
  ASSERT_FALSE(after.is_discarded());
  EXPECT_EQ(before["stageScore"], 0);
  EXPECT_EQ(after["stageScore"], 200);
  EXPECT_EQ(before["items"].size(), after["items"].size() + 2);
}

// The switch at the platform's end: its code sets stage variable 1 and adds 500 points, a
// block summon fills the spike pit of column 45 with grass and an item summon drops a coin
// at column 47. Without the jump over the spike pit the hero now walks across it.
TEST_F(DemoPlayTest, TheSwitchRunsCodeAndSummonsABridgeAndACoin) {
  const int lead = Lead();
  const nlohmann::json d = Play(WinningInput(lead), lead + 440);
  ASSERT_FALSE(d.is_discarded());
  EXPECT_EQ(d["variables"]["stage"]["1"], 1);
  EXPECT_EQ(d["stageScore"], 200 + 500);
  bool summonedCoin = false;
  for (const nlohmann::json& item : d["items"])
    if (item["placed"] == -1 && item["x"] == (47 + 10) * 32.0 && item["y"] == (11 + 10) * 32.0) summonedCoin = true;
  EXPECT_TRUE(summonedCoin) << d["items"].dump();

  const nlohmann::json walked = Play(WinningInput(lead, {526}), lead + 620);
  ASSERT_FALSE(walked.is_discarded());
  EXPECT_EQ(walked["miss"], "none");
  EXPECT_EQ(walked["attempt"], 1);
  EXPECT_GT(walked["hero"]["x"].get<double>(), (46 + 10) * 32.0);
  EXPECT_EQ(walked["stageScore"], 200 + 500 + 100);  // the dropped coin was taken on the way
}

// The second stage is won by the lift: walk right and jump onto it, ride it up to the goal
// ledge, then left and a jump onto the goal.
TEST_F(DemoPlayTest, TheSecondStageIsWonByRidingTheLift) {
  const int lead = Lead();
  const std::string input = Line(lead, lead + 208, "right") + Line(lead + 170, lead + 182, "b1") +
                            Line(lead + 760, lead + 910, "left") + Line(lead + 780, lead + 792, "b1");
  const nlohmann::json d = Play(input, lead + 820, demo::kDemoStage2);
  ASSERT_FALSE(d.is_discarded());
  EXPECT_EQ(d["result"], "clear") << d["hero"].dump();
  EXPECT_EQ(d["sceneState"], 4);
  EXPECT_EQ(d["attempt"], 1);
  EXPECT_EQ(d["nextStage"]["number"], 2);  // direct play counts the stage played as number 1
}


// --- Shots in the demo ------------------------------------------------------------------------

// Button 2 fires the hero's bolt; the fire flower on the way turns it into a fan of three
// fireballs (one aims up, one down).
TEST_F(DemoPlayTest, ButtonTwoFiresTheBoltAndTheFireFlowerMakesItAFan) {
  const int lead = Lead();
  const nlohmann::json bolt = Play(Line(lead + 10, lead + 11, "b2"), lead + 14);
  ASSERT_FALSE(bolt.is_discarded());
  ASSERT_EQ(bolt["shots"].size(), 1u) << bolt["shots"].dump();
  EXPECT_EQ(bolt["shots"][0]["graphic"], 1);
  EXPECT_EQ(bolt["shots"][0]["owner"], 1);
  EXPECT_DOUBLE_EQ(bolt["shots"][0]["speedX"].get<double>(), 4.0);  // 8 dots a frame at L = 2
  const nlohmann::json fan = Play(Line(lead, lead + 60, "right") + Line(lead + 70, lead + 71, "b2"), lead + 72);
  ASSERT_FALSE(fan.is_discarded());
  ASSERT_EQ(fan["shots"].size(), 3u) << fan["shots"].dump();
  std::vector<double> rise;
  for (const nlohmann::json& s : fan["shots"]) {
    EXPECT_EQ(s["graphic"], 2);
    EXPECT_GT(s["speedX"].get<double>(), 0);
    rise.push_back(s["speedY"].get<double>());
  }
  EXPECT_LT(rise[0], 0);
  EXPECT_NEAR(rise[1], 0, 1e-9);
  EXPECT_GT(rise[2], 0);
}

// The fans defeat the slime coming towards the hero, for the slime's score.
TEST_F(DemoPlayTest, TheHerosShotsDefeatTheSlimeForItsScore) {
  const int lead = Lead();
  std::string input = Line(lead, lead + 79, "right");
  for (int f = 90; f <= 410; f += 20) input += Line(lead + f, lead + f + 2, "b2");
  const nlohmann::json d = Play(input, lead + 420);
  ASSERT_FALSE(d.is_discarded());
  EXPECT_EQ(d["stageScore"], 100);
  int slimes = 0;
  for (const nlohmann::json& c : d["characters"]) slimes += c["name"] == "slime";
  EXPECT_EQ(slimes, 1) << "the second slime waits further on";
  EXPECT_GE(d["shotsMade"].get<int>(), 3 * 15);
  EXPECT_EQ(d["hero"]["hp"], 3);
}

// The cannon on the second stage fires at the hero riding the lift past it (its orbs do not
// reach that far: the stage is still won by the lift).
TEST_F(DemoPlayTest, TheCannonFiresAtTheHeroRidingPast) {
  const int lead = Lead();
  const std::string input = Line(lead, lead + 208, "right") + Line(lead + 170, lead + 182, "b1");
  const nlohmann::json d = Play(input, lead + 640, demo::kDemoStage2);
  ASSERT_FALSE(d.is_discarded());
  int cannon = 0;
  for (const nlohmann::json& c : d["characters"])
    if (c["name"] == "cannon") cannon = c["identity"].get<int>();
  ASSERT_NE(cannon, 0);
  EXPECT_GT(d["shotsMade"].get<int>(), 0);
  for (const nlohmann::json& s : d["shots"]) EXPECT_EQ(s["owner"], cannon);
  EXPECT_EQ(d["hero"]["hp"], 3);
}

// --- The second area --------------------------------------------------------------------------

// The sword road's first slime, met walking right: with button 3 held the sword takes it
// out before it touches the hero (its 100 points, the hero unhurt); without, the hero is hurt.
TEST_F(DemoPlayTest, TheSwordDefeatsTheSlimeThatWouldOtherwiseHurtTheHero) {
  const int lead = Lead();
  struct Case {
    bool sword;
    int slimes, score;
    bool hurt;
  } cases[] = {{true, 1, 100, false}, {false, 2, 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sword);
    std::string input = Line(lead, lead + 140, "right");
    if (c.sword) input += Line(lead + 30, lead + 140, "b3");
    const nlohmann::json d = Play(input, lead + 140, demo::kDemoStage4);
    ASSERT_FALSE(d.is_discarded());
    int slimes = 0;
    for (const nlohmann::json& ch : d["characters"]) slimes += ch["name"] == "slime";
    EXPECT_EQ(slimes, c.slimes);
    EXPECT_EQ(d["stageScore"], c.score);
    EXPECT_EQ(d["hero"]["hp"].get<int>() < 3, c.hurt);
    EXPECT_EQ(d["shotsMade"].get<int>() > 0, c.sword) << "each swing is a sword object";
  }
}

// The warp garden: walking right onto the pad puts the hero beyond the wall it cannot
// jump, where the nest has let out a slime (a summoned one, with its lifetime).
TEST_F(DemoPlayTest, TheWarpPadCarriesTheHeroPastTheWallWhereTheNestSummonsSlimes) {
  const int lead = Lead();
  const std::string input = Line(lead, lead + 200, "right");
  const double wall = 18 * 32 + 320;  // the wall's column in map dots (the map's margin before it)
  nlohmann::json d = Play(input, lead + 100, demo::kDemoStage5);
  ASSERT_FALSE(d.is_discarded());
  EXPECT_LT(d["hero"]["x"].get<double>(), wall);
  d = Play(input, lead + 200, demo::kDemoStage5);
  ASSERT_FALSE(d.is_discarded());
  EXPECT_GT(d["hero"]["x"].get<double>(), wall + 32);
  int summoned = 0;
  for (const nlohmann::json& ch : d["characters"]) summoned += ch["name"] == "slime" && !ch["lifetime"].is_null();
  EXPECT_GE(summoned, 1);
}

}  // namespace
}  // namespace zentrel
