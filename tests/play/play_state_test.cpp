// The play state record and its save files.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "data/sysdata.h"
#include "data/world_map.h"
#include "play/play_state.h"
#include "platform/files.h"
#include "stage/bytes.h"
#include "support/temp_dir.h"

namespace zentrel {
namespace {

namespace fs = std::filesystem;
using testing::Bytes;

// Exercises the play state record and its save slots: the exact bytes of a file, reading of an
// older version, refusal of bad files, the lives and stage-path rules, and saves cut short by a
// kill. Numbered builds a state with recognisable values for the tests that save and load, and
// ReadAll takes a whole file back as bytes for comparison. Those tests first make a temporary
// folder the current one, because the save paths are relative, and the slot tests create
// user_data/story before saving. SaveSlot also corrects the state it is given against the world
// map.
std::vector<uint8_t> ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// A play state whose every member holds its own order number (×10 + 1), texts by name.
cPlayState Numbered() {
  cPlayState s;
  // The position in this table is the member's order number, so the 14th, m_nLives, gets 141 and
  // the 44th, m_bReplayCleared, gets 441. The null pointers hold the places of the four texts;
  // dropping one would shift the later values away from the numbers the tests expect.
  int32_t* members[] = {&s.m_nMisses, &s.m_nMapX, &s.m_nMapY, &s.m_nAfterClear, &s.m_nRetries, &s.m_nAttempts,
                        nullptr, nullptr, &s.m_bVariation, &s.m_nVariationVar, &s.m_nVariationValue,
                        &s.m_nStageIndex, &s.m_nStageNumber, &s.m_nLives, &s.m_nStartLives, &s.m_nStageScore,
                        &s.m_nTotalScore, &s.m_nChallengeTotal, &s.m_nTimeTotal, &s.m_nPlayTimeTotal,
                        &s.m_nHpTotal, &s.m_nSpTotal, &s.m_bChain, &s.m_nNextStage, nullptr, &s.m_nBgm,
                        &s.m_bBgmLoop, &s.m_nMapDir, &s.m_bBackToMap, &s.m_nPrevMapX, &s.m_nPrevMapY,
                        &s.m_nOpenedChallenges, &s.m_nValue33, &s.m_nValue34, &s.m_nLastSlot, &s.m_bAutoSave,
                        nullptr, &s.m_bRankingShown, &s.m_nRankingPage, &s.m_bNextStartSet, &s.m_nNextStartX,
                        &s.m_nNextStartY, &s.m_nNextStartDir, &s.m_bReplayCleared};
  for (int i = 0; i < 44; ++i)
    if (members[i]) *members[i] = (i + 1) * 10 + 1;
  s.m_szRankingBase = "base";
  s.m_szStoryRanking = "story";
  s.m_szNextStagePath = "next.";
  s.m_szText37 = "t37";
  s.m_SaveTime = SaveTime{2026, 12, 1, 14, 3, 4, 5, 600};
  s.m_lstStage.assign(25, 0);
  s.m_lstStage[3] = 1;
  s.m_lstChallenge.resize(2);
  s.m_lstChallenge[1].m_bCleared = 1;
  s.m_lstChallenge[1].m_nBest = 1234;
  s.m_lstInt8 = {7};
  return s;
}

TEST(PlayState, FileLayoutMatchesTheTable) {
  TempDir dir;
  ScopedCwd cwd(dir.path());
  cPlayState s = Numbered();
  ASSERT_TRUE(s.SaveToFile("state.dat"));
  // The ints of the members in order (texts 7, 8, 25 and 37 left out), then the texts.
  Bytes want;
  want.i32(960);
  std::vector<int> ints;
  for (int order = 1; order <= 44; ++order)
    if (order != 7 && order != 8 && order != 25 && order != 37) ints.push_back(order * 10 + 1);
  want.i32(static_cast<int64_t>(ints.size()));
  for (int v : ints) want.i32(v);
  want.i32(4).text("base").text("story").text("next.").text("t37");
  // Tail: save time, per-stage table, carried characters, results, challenges, three lists.
  for (int v : {2026, 12, 1, 14, 3, 4, 5, 600}) want.i16(v);
  want.i32(25);
  for (int i = 0; i < 25; ++i) want.i32(i == 3 ? 1 : 0);
  want.i32(0).i32(0);                       // no carried characters, no results
  want.i32(2);                              // two challenge records: two ints, no texts each
  want.i32(2).i32(0).i32(0).i32(0);
  want.i32(2).i32(1).i32(1234).i32(0);
  want.i32(0).i32(0).i32(1).i32(7);
  EXPECT_EQ(ReadAll("state.dat"), want.vec());

  // Read back, it writes the same bytes again.
  cPlayState back;
  ASSERT_TRUE(back.LoadFromFile("state.dat"));
  EXPECT_EQ(back.m_bReplayCleared, 441);
  EXPECT_EQ(back.m_SaveTime, (SaveTime{2026, 12, 1, 14, 3, 4, 5, 600}));
  // Saving the loaded state again covers the members not compared singly above: one lost on
  // loading would change these bytes.
  ASSERT_TRUE(back.SaveToFile("again.dat"));
  EXPECT_EQ(ReadAll("again.dat"), want.vec());
}

// Passing 160 to SaveToFile writes the layout of that version, which is then loaded normally.
// Members the old layout lacks lose their Numbered values: m_bBgmLoop was 271 and comes back as 1,
// m_nHpTotal was 211 and comes back as 0.
TEST(PlayState, OlderFilesGetTheirFixUps) {
  TempDir dir;
  ScopedCwd cwd(dir.path());
  cPlayState s = Numbered();
  s.m_lstStage.assign(3, 1);
  ASSERT_TRUE(s.SaveToFile("old.dat", 160));  // before 166: no loop flag, no stage table
  cPlayState back;
  ASSERT_TRUE(back.LoadFromFile("old.dat"));
  EXPECT_EQ(back.m_bBgmLoop, 1);
  EXPECT_EQ(back.m_nHpTotal, 0);
  EXPECT_EQ(back.m_bAutoSave, 0);
  EXPECT_EQ(back.m_lstStage.size(), cPlayState::kMinStageTable);
  EXPECT_EQ(back.m_nLives, 141);  // what every version stores is kept
  EXPECT_EQ(back.m_szRankingBase, "base");
}

TEST(PlayState, SlotsAreWrittenWholeAndBadFilesAreRefusedUntouched) {
  TempDir dir;
  ScopedCwd cwd(dir.path());
  fs::create_directories("user_data/story");
  EXPECT_EQ(StorySlotPath(0), "user_data\\story\\Story01.dat");
  EXPECT_EQ(StorySlotPath(9), "user_data\\story\\Story10.dat");
  cSystemData sys;
  sys.SetEntry(kSysStartLives, 3);
  cWorldMap map;
  map.m_nWidth = 20;
  map.m_nHeight = 15;
  map.m_nStartX = 2;
  map.m_nStartY = 7;

  cPlayState s = Numbered();  // cursor (21, 31) lies outside the map
  ASSERT_TRUE(SaveSlot(s, 9, SaveTime{2027, 1, 0, 2, 3, 4, 0, 0}, sys, map));
  // SaveSlot changes the state passed in, not just the file: 21 is past the width of 20 and 31
  // past the height of 15, so the position becomes the map's start (2, 7).
  EXPECT_EQ(s.m_nMapX, 2);
  EXPECT_EQ(s.m_nMapY, 7);
  EXPECT_EQ(s.m_lstChallenge.size(), 40u);  // the project's entry count (40 when unset)
  EXPECT_EQ(s.m_nOpenedChallenges, 40);
  cPlayState back;
  ASSERT_EQ(LoadSlot(back, 9, sys, map), SaveRead::Ok);
  EXPECT_EQ(back.m_SaveTime.year, 2027);
  EXPECT_EQ(SlotLabel(back.m_SaveTime), "2027/01/02 03:04\n");
  const auto slots = ReadSaveSlots(sys, map);
  EXPECT_EQ(slots[9].state, SaveRead::Ok);
  EXPECT_EQ(slots[0].state, SaveRead::Missing);

  // Truncated, garbage, too new: refused; the state and the file stay as they were.
  const std::vector<uint8_t> good = ReadAll("user_data/story/Story10.dat");
  // The first bad file is half of the good one. The last keeps the good bytes after its first
  // four, so the version number 961 is the one thing that can cause its refusal.
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    SaveRead want;
  } cases[] = {
      {"truncated", std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(good.size() / 2)),
       SaveRead::Damaged},
      {"garbage after the header", Bytes().i32(960).raw(std::vector<uint8_t>(64, 0xEE)).vec(), SaveRead::Damaged},
      {"too new", Bytes().i32(961).raw(std::vector<uint8_t>(good.begin() + 4, good.end())).vec(), SaveRead::TooNew},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    {
      std::ofstream out("user_data/story/Story01.dat", std::ios::binary | std::ios::trunc);
      out.write(reinterpret_cast<const char*>(c.bytes.data()), static_cast<std::streamsize>(c.bytes.size()));
    }
    cPlayState kept = Numbered();
    EXPECT_EQ(LoadSlot(kept, 0, sys, map), c.want);
    // 141 is the value from Numbered, so a load that filled the state before finding the damage
    // would fail here.
    EXPECT_EQ(kept.m_nLives, 141);
    EXPECT_EQ(ReadAll("user_data/story/Story01.dat"), c.bytes);
  }
}

TEST(PlayState, LivesRuleStagePathAndStageMarks) {
  cSystemData sys;
  sys.SetEntry(kSysStartLives, 5);      // story
  sys.SetEntry(kSysStartLives + 1, 2);  // challenge
  sys.SetEntry(kSysUnlimitedLives + 1, 0);
  struct Case {
    bool unlimited;
    int kind, lives, startLives, wantLives, wantStart;
  } cases[] = {
      {false, 0, 3, 4, 3, 4},                   // nothing to do
      {false, 0, 999999, 999999, 5, 5},         // saved while unlimited: the starting lives
      {false, 1, 999999, 999999, 2, 2},
      {true, 0, 3, 4, 999999, 999999},          // unlimited now
  };
  for (const Case& c : cases) {
    // Writes the switch for this case's kind anew, so a setting from an earlier case does not
    // carry over. The kind is added to the entry number: kind 0 has 5 starting lives, kind 1 has
    // 2.
    sys.SetEntry(kSysUnlimitedLives + c.kind, c.unlimited ? 1 : 0);
    cPlayState s;
    s.m_nLives = c.lives;
    s.m_nStartLives = c.startLives;
    s.ApplyLivesRule(sys, c.kind);
    EXPECT_EQ(s.m_nLives, c.wantLives);
    EXPECT_EQ(s.m_nStartLives, c.wantStart);
  }

  struct PathCase {
    const char* path;
    const char* base;
    int chain;
  } paths[] = {
      {"data\\stg4\\c03-1.stg4_960", "data\\stg4\\c03.", 1},
      {"data\\stg4\\c03-2.stg4_960", "data\\stg4\\c03-2.", 0},
      {"data\\stg4\\boss.stg4_960", "data\\stg4\\boss.", 0},
  };
  // A name ending in -1 starts a chain: the suffix is cut from the ranking base and m_bChain is
  // set. With -2 the suffix stays in the base and m_bChain is 0.
  for (const PathCase& p : paths) {
    cPlayState s;
    s.SetStagePath(p.path);
    EXPECT_EQ(s.m_szRankingBase, p.base);
    EXPECT_EQ(s.m_bChain, p.chain);
  }

  cPlayState s;
  EXPECT_FALSE(s.StageCleared(30));
  s.MarkStageCleared(30);
  EXPECT_TRUE(s.StageCleared(30));
  EXPECT_FALSE(s.StageCleared(-1));
}

// A save killed at any moment leaves either the old or the new file, never a damaged one.
TEST(PlayState, KillingTheProgramDuringASaveNeverDamagesTheSlot) {
  TempDir dir;
  ScopedCwd cwd(dir.path());
  fs::create_directories("user_data/story");
  cSystemData sys;
  cWorldMap map;
  map.m_nWidth = map.m_nHeight = 100;
  cPlayState s = Numbered();
  s.m_lstResult.resize(200);  // a larger file: the write takes a while
  // A complete file has to exist before the first kill, because a child may die before it finishes
  // a save of its own.
  ASSERT_TRUE(SaveSlot(s, 0, SaveTime{}, sys, map));
  for (int round = 0; round < 40; ++round) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The child saves until it is killed and has no way out of the loop; leaving it would run
      // the rest of the test in a second process.
      for (int i = 0;; ++i) {
        s.m_nTotalScore = i;
        SaveSlot(s, 0, SaveTime{}, sys, map);
      }
    }
    // The delay varies so that the kill can hit different points of a save: round 0 waits 200
    // microseconds, round 30 waits 200 + 2910 = 3110, and round 31 wraps to 207.
    usleep(static_cast<useconds_t>(200 + round * 97 % 3000));
    kill(child, SIGKILL);
    int status = 0;
    // Waits until the child is really gone, so that it cannot still be writing when the slot is
    // read, and leaves no zombie process behind.
    waitpid(child, &status, 0);
    cPlayState back;
    ASSERT_EQ(LoadSlot(back, 0, sys, map), SaveRead::Ok) << "round " << round;
    EXPECT_EQ(back.m_lstResult.size(), 200u);
  }
}

}  // namespace
}  // namespace zentrel
