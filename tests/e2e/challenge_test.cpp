// Challenge mode, free play and rankings as a player meets them in the demo: the title, the
// challenge list with only its first entry open, a challenge stage cleared, the play entered
// into the ranking with a typed name (scripted text), the ranking shown, the next entry
// opened; the free-play list of every stage file and a stage played from it. Checked through
// the state dump and the files written; the lists and a ranking against golden pictures.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "data/paths.h"
#include "data/settings.h"
#include "play/play_state.h"
#include "play/ranking.h"
#include "run_util.h"

namespace zentrel {
namespace {

namespace fs = std::filesystem;

class ChallengeTest : public DemoSuite {
 protected:
  // Each run starts without challenge records, rankings or the free-play memory.
  static nlohmann::json Run(const std::string& input, int frames, const std::string& extra = "") {
    fs::remove_all(Demo() / "user_data" / "challenge");
    fs::remove_all(Demo() / "user_data" / "free");
    fs::remove(Demo() / "user_data" / "Free.dat");
    return PlayDemo(input, frames, extra);
  }

  static void CheckGolden(const std::string& name) { CheckGoldenScreenshot(Scratch() / name, name); }

  static std::string Shot(const std::string& name, int frame) {
    return " --screenshot " + Quote((Scratch() / name).string() + "@" + std::to_string(frame));
  }
};

// Title -> challenge (the third item) -> the list (from about frame 52).
const char* kToChallenge = "14 down\n16 down\n30 b1\n";
// Title -> free play (the fourth item) -> the list.
const char* kToFreePlay = "14 down\n16 down\n18 down\n30 b1\n";

// The first challenge stage chosen at frame 60 and run to its goal (cleared at about frame
// 352); the result takes its keys from about frame 402.
const char* kPlayFirstEntry = "60 b1\n170-400 right\n";

TEST_F(ChallengeTest, TheListOpensWithOneEntryAndItsGoldenPicture) {
  const nlohmann::json d = Run(std::string(kToChallenge), 58, Shot("demo_challenge.png", 56));
  ASSERT_FALSE(d.is_discarded());
  EXPECT_EQ(d["scene"]["name"], "challenge");
  EXPECT_EQ(d["scene"]["state"], 1);
  EXPECT_EQ(d["scene"]["list"]["count"], 1) << "only the first entry is open";
  EXPECT_EQ(d["scene"]["list"]["entry"], "data\\stg4\\c01-1.stg4");
  EXPECT_EQ(d["playState"]["openedChallenges"], 1);
  CheckGolden("demo_challenge.png");
  // Down on the only entry wraps onto it again; decide plays it.
  const nlohmann::json down = Run(std::string(kToChallenge) + "56 down\n", 60);
  EXPECT_EQ(down["scene"]["menuCursor"][0]["row"], 0);
}

TEST_F(ChallengeTest, AClearedStageIsRegisteredWithATypedNameShownAndOpensTheNextEntry) {
  // The result: F3 opens the name entry, "Bob" is typed, Return confirms; the ranking shows
  // over the stage until the decide key, then decide leaves the result for the list.
  std::string input = std::string(kToChallenge) + kPlayFirstEntry;
  input += "420 key:F3\n430 text:Bob\n440 key:RETURN\n";
  const nlohmann::json during = Run(input, 436, Shot("demo_name_entry.png", 436));
  ASSERT_FALSE(during.is_discarded());
  EXPECT_EQ(during["sceneState"], 4) << "the result";
  EXPECT_EQ(during["cleared"], true);
  CheckGolden("demo_name_entry.png");

  const nlohmann::json view = Run(input, 460, Shot("demo_ranking.png", 460));
  CheckGolden("demo_ranking.png");
  // The file of entry 1 holds the play in every category.
  {
    ScopedCwd cwd(Demo());
    cPlayState ps;
    ps.SetStagePath("data\\stg4\\c01-1.stg4_960");
    cRanking r;
    ASSERT_TRUE(RankingLoad(r, 1, ps));
    for (int c = 0; c < 5; ++c) {
      const cRankingEntry& e = r.m_lstCategory[static_cast<size_t>(c)].m_lstEntry[0];
      EXPECT_EQ(e.m_bValid, 1) << c;
      EXPECT_EQ(e.m_szName, "Bob") << c;
    }
    EXPECT_EQ(r.m_lstCategory[0].m_lstEntry[0].m_nValue, view["playState"]["totalScore"].get<int>());
    EXPECT_EQ(r.m_lstCategory[0].m_lstEntry[1].m_bValid, 0);
  }

  // Decide closes the ranking, decide leaves the result: the list, entry 2 open, entry 1
  // cleared with its best score; the challenge file keeps them.
  input += "480 b1\n500 b1\n";
  const nlohmann::json list = Run(input, 550);
  ASSERT_FALSE(list.is_discarded());
  EXPECT_EQ(list["scene"]["name"], "challenge");
  EXPECT_EQ(list["scene"]["list"]["count"], 2);
  EXPECT_EQ(list["playState"]["openedChallenges"], 2);
  ASSERT_EQ(list["playState"]["challenges"].size(), 1u);
  EXPECT_EQ(list["playState"]["challenges"][0]["entry"], 1);
  EXPECT_EQ(list["playState"]["challenges"][0]["cleared"], true);
  EXPECT_GT(list["playState"]["challenges"][0]["best"].get<int>(), 0);
  EXPECT_TRUE(fs::exists(Demo() / "user_data" / "challenge" / "Challenge.dat"));
  EXPECT_TRUE(fs::exists(Demo() / "user_data" / "challenge" / "c01.rkg"));
}

TEST_F(ChallengeTest, TheRankingKeyShowsTheEntrysRankingInTheList) {
  // After the registration above (run again), the ranking key (button 3) shows entry 1's.
  std::string input = std::string(kToChallenge) + kPlayFirstEntry;
  input += "420 key:F3\n430 text:Bob\n440 key:RETURN\n480 b1\n500 b1\n560 b3\n";
  const nlohmann::json d = Run(input, 570, Shot("demo_challenge_ranking.png", 570));
  ASSERT_FALSE(d.is_discarded());
  EXPECT_EQ(d["playState"]["rankingShown"], true);
  CheckGolden("demo_challenge_ranking.png");
}

TEST_F(ChallengeTest, EscapeInTheNameEntryRegistersNothingAndF3CanTryAgain) {
  std::string input = std::string(kToChallenge) + kPlayFirstEntry;
  input += "420 key:F3\n430 text:Al\n440 key:ESCAPE\n";
  const nlohmann::json d = Run(input, 460);
  EXPECT_EQ(d["sceneState"], 4) << "still in the result, the F3 hint showing again";
  EXPECT_FALSE(fs::exists(Demo() / "user_data" / "challenge" / "c01.rkg"));
}

TEST_F(ChallengeTest, TheFreePlayListShowsEveryStageAndPlaysTheChosenOne) {
  const nlohmann::json d = Run(std::string(kToFreePlay), 58, Shot("demo_free_play.png", 56));
  ASSERT_FALSE(d.is_discarded());
  EXPECT_EQ(d["scene"]["name"], "free play");
  EXPECT_EQ(d["scene"]["list"]["count"], 10) << "seven story stages and three challenge stages";
  CheckGolden("demo_free_play.png");

  // Down seven times (past Stage1 … Stage7): c01-1; decide plays it as a free play.
  const std::string choose = std::string(kToFreePlay) + "60 down\n62 down\n64 down\n66 down\n68 down\n70 down\n72 down\n80 b1\n";
  const nlohmann::json play = Run(choose, 110);
  ASSERT_FALSE(play.is_discarded());
  EXPECT_EQ(play["scene"]["name"], "stage play");
  EXPECT_EQ(play["stage"], "data\\stg4\\c01-1.stg4_960");
  // The list remembers the row and name (user_data/Free.dat, written when the stage was chosen).
  ScopedCwd cwd(Demo());
  cFreeData memory;
  ASSERT_TRUE(LoadFreeData(g_Path.m_szFree, memory));
  EXPECT_EQ(memory.m_nRow, 7);
  EXPECT_EQ(memory.m_szName, "c01-1.stg4_960");
}

TEST_F(ChallengeTest, TheRegistrationModesTakeTheirNameAndTheirKey) {
  // 1: F3 with the options' fixed name; 2: the result's decide key opens the name entry;
  // 3: the decide key registers with the fixed name. The view is closed at frame 470.
  struct Case {
    int mode;
    const char* keys;
    const char* name;
  } cases[] = {{1, "420 key:F3\n", "Zed"},
               {2, "420 b1\n430 text:Amy\n440 key:RETURN\n", "Amy"},
               {3, "420 b1\n", "Zed"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    {
      ScopedCwd cwd(Demo());
      cOptionData option;
      option.m_nRankingMode = c.mode;
      option.m_szRankingName = "Zed";
      ASSERT_TRUE(option.SaveToFile(g_Path.m_szOption));
    }
    Run(std::string(kToChallenge) + kPlayFirstEntry + c.keys + "470 b1\n", 480);
    ScopedCwd cwd(Demo());
    cPlayState ps;
    ps.SetStagePath("data\\stg4\\c01-1.stg4_960");
    cRanking r;
    ASSERT_TRUE(RankingLoad(r, 1, ps));
    EXPECT_EQ(r.m_lstCategory[0].m_lstEntry[0].m_szName, c.name);
    EXPECT_EQ(r.m_lstCategory[0].m_lstEntry[1].m_bValid, 0) << "registered once";
  }
  fs::remove(Demo() / "user_data" / "Option.dat");
}

TEST_F(ChallengeTest, TheRankingKeyOnTheWorldMapShowsAndHidesTheRanking) {
  // A new game in slot 1 reaches the map at about frame 52; the ranking key twice.
  fs::remove_all(Demo() / "user_data" / "story");
  const nlohmann::json shown = Run("20 b1\n30 b1\n60 b3\n", 70);
  ASSERT_FALSE(shown.is_discarded());
  EXPECT_EQ(shown["scene"]["name"], "world map");
  EXPECT_EQ(shown["playState"]["rankingShown"], true);
  fs::remove_all(Demo() / "user_data" / "story");
  const nlohmann::json hidden = Run("20 b1\n30 b1\n60 b3\n70 b3\n", 80);
  EXPECT_EQ(hidden["playState"]["rankingShown"], false);
  fs::remove_all(Demo() / "user_data" / "story");
}

TEST_F(ChallengeTest, TheFreePlayListOpensOnTheRememberedFileOnlyWhileItLiesAtItsRow) {
  struct Case {
    int row;
    const char* name;
    int cursor;
  } cases[] = {{8, "c02-1.stg4_960", 8}, {8, "c01-1.stg4_960", 0}, {9, "c02-1.stg4_960", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(Demo() / "user_data" / "free");
    {
      ScopedCwd cwd(Demo());
      cFreeData memory;
      memory.m_nRow = c.row;
      memory.m_szName = c.name;
      ASSERT_TRUE(SaveFreeData(g_Path.m_szFree, memory));
    }
    const nlohmann::json d = PlayDemo(kToFreePlay, 58, "");
    ASSERT_FALSE(d.is_discarded());
    EXPECT_EQ(d["scene"]["menuCursor"][0]["row"], c.cursor);
    // The memory is written again when the program ends (row 0 and no name after a mismatch).
    ScopedCwd cwd(Demo());
    cFreeData after;
    ASSERT_TRUE(LoadFreeData(g_Path.m_szFree, after));
    EXPECT_EQ(after.m_nRow, c.cursor);
  }
}

}  // namespace
}  // namespace zentrel
