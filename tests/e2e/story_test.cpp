// The story mode as a player meets it in the demo: the title, a new game in a save slot,
// the world map, a stage entered from a point and cleared, back on the map with the point
// cleared and the path opened; the locked gate, the locked castle and its boss, the title's items, saving from the
// story menu and continuing from the slot. Checked through the state dump; the title and
// the map against golden pictures.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "data/paths.h"
#include "data/sysdata.h"
#include "data/world_map.h"
#include "play/play_state.h"
#include "run_util.h"

namespace zentrel {
namespace {

namespace fs = std::filesystem;

class StoryTest : public DemoSuite {
 protected:

  // Runs the demo from its title with the scripted input for `frames` frames; the dump.
  // Each run starts without saved games unless they are kept (a run's autosave would
  // change what the next run's slot list offers).
  static nlohmann::json Run(const std::string& input, int frames, const std::string& extra = "",
                            bool keepSaves = false) {
    if (!keepSaves) fs::remove_all(Demo() / "user_data" / "story");
    return PlayDemo(input, frames, extra);
  }

  // A saved game in slot 0: the cursor at (x, y), the given stages cleared, some totals.
  static void SeedSlot(int x, int y, std::initializer_list<int> cleared) {
    fs::create_directories(Demo() / "user_data" / "story");
    ScopedCwd cwd(Demo());
    cSystemData sys;
    cWorldMap map;
    ASSERT_TRUE(LoadSystemData(sys, g_Path.m_szSystem));
    ASSERT_TRUE(LoadWorldMap(map, g_Path.m_szWorldMap));
    cPlayState ps;
    ps.Clear();
    ps.m_nMapX = ps.m_nPrevMapX = x;
    ps.m_nMapY = ps.m_nPrevMapY = y;
    ps.m_nLives = ps.m_nStartLives = 5;
    ps.m_nTotalScore = 4321;
    ps.m_nPlayTimeTotal = 999;
    for (int n : cleared) ps.MarkStageCleared(n);
    ps.m_nLastSlot = 0;
    ASSERT_TRUE(SaveSlot(ps, 0, SaveTime{2026, 5, 0, 17, 9, 30, 0, 0}, sys, map));
  }

};

// Title (fade-in 10 frames) -> new game -> slot 1 -> the map (from frame ~52).
const char* kNewGameInSlot1 = "20 b1\n30 b1\n";
// Title -> continue -> slot 1 -> the map (from frame ~48).
const char* kContinueSlot1 = "15 down\n20 b1\n25 b1\n";

// Walks the map: one cell per line (the menu repeat lets a held direction act only on its
// first frame), ten frames apart from `from`.
std::string Walk(int from, std::initializer_list<const char*> steps) {
  std::string s;
  for (const char* step : steps) {
    s += std::to_string(from) + " " + step + "\n";
    from += 10;
  }
  return s;
}

TEST_F(StoryTest, ANewGameWalksToAPointPlaysItsStageAndComesBackWithThePathOpened) {
  // On the map: two steps right stand on the green hill, which must be played: its menu opens.
  std::string input = std::string(kNewGameInSlot1) + Walk(60, {"right", "right"});
  nlohmann::json d = Run(input, 75);
  ASSERT_FALSE(d.is_discarded());
  EXPECT_EQ(d["scene"]["name"], "world map");
  EXPECT_EQ(d["scene"]["state"], 2) << "the stage menu";
  EXPECT_EQ(d["scene"]["menuCursor"].size(), 2u) << "the stage menu's cursor on top of the map's";
  EXPECT_EQ(d["scene"]["map"]["x"], 4);
  EXPECT_EQ(d["scene"]["map"]["y"], 7);
  EXPECT_EQ(d["scene"]["map"]["facing"], 3);
  EXPECT_EQ(d["scene"]["map"]["point"], "みどりの丘");
  EXPECT_EQ(d["playState"]["lastSlot"], 0);
  EXPECT_EQ(d["playState"]["autoSave"], true);
  EXPECT_EQ(d["playState"]["lives"], 3);

  // Decide: the stage. Its first play frame tells how long the way there took.
  input += "80 b1\n";
  d = Run(input, 300);
  ASSERT_FALSE(d.is_discarded());
  EXPECT_EQ(d["scene"]["name"], "stage play");
  EXPECT_EQ(d["sceneState"], 2);
  EXPECT_EQ(d["playState"]["stageIndex"], 1);
  EXPECT_EQ(NativePathOf(d["stage"].get<std::string>()), "data/stg4/Stage1.stg4_960");
  const int lead = d["programFrames"].get<int>() - d["frames"].get<int>();

  // The stage's winning route, the result left with decide, back on the map.
  input += std::to_string(lead) + "-" + std::to_string(lead + 920) + " right\n";
  for (int f : {160, 200, 280, 526, 628, 888}) input += std::to_string(lead + f) + "-" + std::to_string(lead + f + 12) + " b1\n";
  const int result = lead + 1020;
  input += std::to_string(result) + " b1\n";
  d = Run(input, result + 40);
  ASSERT_FALSE(d.is_discarded());
  EXPECT_EQ(d["scene"]["name"], "world map");
  EXPECT_EQ(d["scene"]["state"], 1);
  EXPECT_EQ(d["scene"]["map"]["x"], 4);
  EXPECT_EQ(d["playState"]["clearedStages"], nlohmann::json::array({1}));
  EXPECT_GT(d["playState"]["totalScore"].get<int>(), 0);
  // Autosave: the game went into slot 1 on the way back.
  EXPECT_TRUE(fs::exists(Demo() / "user_data" / "story" / "Story01.dat"));

  // The path north has opened: the cloud slope stands at its end now; standing on a
  // cleared point opens no menu.
  input += Walk(result + 40, {"right", "right", "up", "up", "up"});
  d = Run(input, result + 100);
  ASSERT_FALSE(d.is_discarded());
  EXPECT_EQ(d["scene"]["state"], 1);
  EXPECT_EQ(d["scene"]["map"]["x"], 6);
  EXPECT_EQ(d["scene"]["map"]["y"], 4);
  EXPECT_EQ(d["scene"]["map"]["point"], "くもの坂");
  EXPECT_EQ(d["scene"]["map"]["pointStage"], 2);
}

TEST_F(StoryTest, TheGateBlocksUntilTheMeadowIsClearedThenOpensOntoTheSwordRoad) {
  // The gate across the river opens once the first area's last stage (the meadow, map
  // stage 3) is cleared; then it is the second area's first stage, which must be played.
  struct Case {
    std::initializer_list<int> cleared;
    int wantX;
    const char* wantPoint;
  } cases[] = {{{1}, 11, nullptr}, {{1, 2}, 11, nullptr}, {{1, 2, 3}, 12, "つるぎの道"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wantX);
    SeedSlot(11, 7, c.cleared);
    const nlohmann::json d = Run(std::string(kContinueSlot1) + Walk(60, {"right"}), 75, "", true);
    ASSERT_FALSE(d.is_discarded());
    EXPECT_EQ(d["scene"]["name"], "world map");
    EXPECT_EQ(d["scene"]["map"]["x"], c.wantX);
    EXPECT_EQ(d["scene"]["map"]["facing"], 3);
    if (c.wantPoint) EXPECT_EQ(d["scene"]["map"]["point"], c.wantPoint);
    else EXPECT_TRUE(d["scene"]["map"]["point"].is_null());
  }
}

TEST_F(StoryTest, TheCastleStaysLockedUntilTheWarpGardenIsClearedThenPlaysTheBossStage) {
  // Beside the castle with the sword road cleared: the castle's chip cannot be entered.
  SeedSlot(15, 7, {1, 2, 3, 4});
  nlohmann::json d = Run(std::string(kContinueSlot1) + Walk(60, {"right"}), 75, "", true);
  ASSERT_FALSE(d.is_discarded());
  EXPECT_EQ(d["scene"]["name"], "world map");
  EXPECT_EQ(d["scene"]["map"]["x"], 15);
  // With the warp garden (and the cloud bridge it leads into) cleared, the castle's point is
  // there, must be played, and decide plays the keep with the boss.
  SeedSlot(15, 7, {1, 2, 3, 4, 5});
  d = Run(std::string(kContinueSlot1) + Walk(60, {"right"}) + "80 b1\n", 200, "", true);
  ASSERT_FALSE(d.is_discarded());
  EXPECT_EQ(d["scene"]["name"], "stage play");
  EXPECT_EQ(d["playState"]["stageIndex"], 6);
  EXPECT_EQ(NativePathOf(d["stage"].get<std::string>()), "data/stg4/Stage7.stg4_960");
  bool boss = false;
  for (const auto& c : d["characters"]) boss = boss || (c["name"] == "mushroom king" && c["hp"] == 6);
  EXPECT_TRUE(boss) << "the boss with its six HP";
  // A game saved on the castle's point, which must be played: the map enters it as soon as
  // it has faded in.
  SeedSlot(16, 7, {1, 2, 3, 4, 5});
  d = Run(kContinueSlot1, 90, "", true);
  ASSERT_FALSE(d.is_discarded());
  EXPECT_EQ(d["scene"]["name"], "stage play");
  EXPECT_EQ(NativePathOf(d["stage"].get<std::string>()), "data/stg4/Stage7.stg4_960");
}

TEST_F(StoryTest, ASavedSlotLoadsBackToTheSameMapPositionAndTotals) {
  SeedSlot(7, 7, {1});
  // Continue, one step left, the story menu (cancel), "save", down to slot 3, decide, up to
  // "save", decide; the slot list again: cancel; the menu: cancel, back to the map.
  std::string input = std::string(kContinueSlot1) + Walk(60, {"left"}) +
                      "80 b2\n110 b1\n120 down\n130 down\n140 b1\n150 up\n160 b1\n170 b2\n";
  nlohmann::json d = Run(input, 175, "", true);
  ASSERT_FALSE(d.is_discarded());
  EXPECT_EQ(d["scene"]["name"], "story menu");
  EXPECT_EQ(d["scene"]["state"], 1);
  EXPECT_EQ(d["playState"]["lastSlot"], 2);
  ASSERT_TRUE(fs::exists(Demo() / "user_data" / "story" / "Story03.dat"));

  // Continue from slot 3: the map where the game was saved, with its totals.
  d = Run("15 down\n20 b1\n22 down\n24 down\n26 b1\n", 60, "", true);
  ASSERT_FALSE(d.is_discarded());
  EXPECT_EQ(d["scene"]["name"], "world map");
  EXPECT_EQ(d["scene"]["map"]["x"], 6);
  EXPECT_EQ(d["scene"]["map"]["y"], 7);
  EXPECT_EQ(d["scene"]["map"]["facing"], 2);
  EXPECT_EQ(d["playState"]["totalScore"], 4321);
  EXPECT_EQ(d["playState"]["playTimeTotal"], 999);
  EXPECT_EQ(d["playState"]["lives"], 5);
  EXPECT_EQ(d["playState"]["clearedStages"], nlohmann::json::array({1}));
  EXPECT_EQ(d["playState"]["lastSlot"], 2);

  // A used slot cannot start a new game; an empty one cannot be continued.
  d = Run("20 b1\n25 down\n27 down\n30 b1\n", 50, "", true);
  EXPECT_EQ(d["scene"]["name"], "title menu");
  EXPECT_EQ(d["scene"]["state"], 2) << "still choosing a slot";
  d = Run("15 down\n20 b1\n25 down\n30 b1\n", 50, "", true);
  EXPECT_EQ(d["scene"]["state"], 3) << "still choosing a slot";
}

TEST_F(StoryTest, TheTitleLeadsToEveryModeAndItsMenusMatchTheGoldenPictures) {
  // The items below the story: each fades to its scene (the placeholders of the modes still
  // to come), so that a player is never stuck.
  struct Mode {
    int downs;
    const char* scene;
  } modes[] = {{2, "challenge"}, {3, "free play"}, {4, "replay list"}, {5, "options"}};
  for (const Mode& m : modes) {
    std::string input;
    for (int i = 0; i < m.downs; ++i) input += std::to_string(14 + 2 * i) + " down\n";
    input += "30 b1\n";
    const nlohmann::json d = Run(input, 60);
    EXPECT_EQ(d["scene"]["name"], m.scene);
    // Cancel there leads back to the title, with the cursor on the mode just chosen.
    const nlohmann::json back = Run(input + "70 b2\n", 100);
    EXPECT_EQ(back["scene"]["name"], "title menu");
    EXPECT_EQ(back["scene"]["menuCursor"][0]["row"], m.downs);
  }
  // The last item ends the program.
  const nlohmann::json quit = Run("14 down\n16 down\n18 down\n20 down\n22 down\n24 down\n30 b1\n", 300);
  ASSERT_FALSE(quit.is_discarded());
  EXPECT_LT(quit["programFrames"].get<int>(), 300) << "the program closed itself";
  // The title and the map, as a player first sees them.
  struct Shot {
    const char* name;
    int frame;
  } shots[] = {{"demo_title.png", 14}, {"demo_map.png", 70}};
  std::string extra;
  for (const Shot& s : shots) extra += " --screenshot " + Quote((Scratch() / s.name).string() + "@" + std::to_string(s.frame));
  Run(std::string(kNewGameInSlot1) + "62 right\n", 72, extra);
  for (const Shot& s : shots) CheckGoldenScreenshot(Scratch() / s.name, s.name);
}

}  // namespace
}  // namespace zentrel
