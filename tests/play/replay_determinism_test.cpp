// Replays are exact: fifty scripted plays of every demo stage with varied input, each
// recorded frame by frame, written as a replay file, read back and played back by a fresh
// attempt from the file's stage, seed and play state, agree at every state-hash checkpoint
// and end in a byte-identical state dump.
//
// The plays run on the attempt itself (the play frame, the draw step's timers, the state
// hash of the replay files), without pictures, so that 150 of them take seconds; the whole
// program's recording and playback paths are played by the e2e replay tests.
#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "app/project_load.h"
#include "demo/demo_project.h"
#include "input/pad.h"
#include "play/project_data.h"
#include "play/replay.h"
#include "play/stage_load.h"
#include "play/stage_play.h"
#include "play/state_dump.h"
#include "support/fresh_state.h"
#include "support/temp_dir.h"

namespace zentrel {
namespace {

constexpr int kPlaysPerStage = 50;

// One attempt with what a play needs around it: the game in progress and the common variables.
struct Attempt {
  cPlayState state;
  std::vector<int32_t> common = std::vector<int32_t>(1001, 0);
  cStagePlay play;
  cPad pad;

  Attempt(const ProjectData& project, const cStage& stage, const cPlayState& start, uint32_t seed) : state(start) {
    play.SetSeedSource([seed] { return seed; });
    play.SetCommonVariables(&common);
    play.SetPlayState(&state);
    play.SetCommonPalette(&project.m_CommonDefs);
    play.SetStageNumber(state.m_nStageNumber);
    play.SetPicturePreparer([](int) { return true; });
    play.Start(stage, project.m_SystemData, project.m_Database);
  }
  // One frame with these input words; true while the attempt goes on.
  bool Frame(uint16_t dir, uint16_t button) {
    pad.m_wDir = dir;
    pad.m_wButton = button;
    pad.m_nDirNum = DirBitsToNum(dir);
    PadFinish(pad);
    const FrameResult r = play.PlayFrame(pad);
    play.AdvanceFrameTimers();
    play.StepEffectTimers();
    return r != FrameResult::Clear;
  }
  bool Checkpoint() const { return play.m_nFrameCount > 0 && play.m_nFrameCount % kReplayCheckpointFrames == 0; }
  uint64_t Hash() const { return ReplayStateHash(play, state); }
  std::string Dump() const {
    DumpHeader h;
    h.playState = &state;
    return StateDumpJson(play, h);
  }
};

// Varied input: directions, both buttons and their mixes, each held for 1-30 frames.
std::vector<std::pair<uint16_t, uint16_t>> VariedInput(uint32_t seed, int frames) {
  static const std::pair<uint16_t, uint16_t> kInputs[] = {
      {kDirRight, 0}, {kDirLeft, 0}, {kDirUp, 0}, {kDirDown, 0}, {0, 1},
      {0, 2},         {kDirRight, 1}, {kDirLeft, 2}, {kDirRight | kDirUp, 3}, {0, 0},
      {kDirRight, 4}, {kDirLeft, 4 | 2}};  // button 3: the sword of the second area
  std::mt19937 rng(seed);
  std::vector<std::pair<uint16_t, uint16_t>> words;
  while (static_cast<int>(words.size()) < frames) {
    const auto w = kInputs[rng() % std::size(kInputs)];
    for (int n = 1 + static_cast<int>(rng() % 30); n > 0; --n) words.push_back(w);
  }
  words.resize(static_cast<size_t>(frames));
  return words;
}

TEST(ReplayDeterminism, FiftyScriptedPlaysOfEachDemoStagePlayBackExactly) {
  TempDir dir;
  ScopedCwd cwd(dir.path());
  RecordedBoxes boxes;
  std::string error;
  ASSERT_TRUE(demo::WriteDemoProject(".", error)) << error;
  ProjectData project;
  ASSERT_TRUE(LoadProjectDatabases(project));
  ASSERT_TRUE(LoadProjectSystemData(project));
  ASSERT_TRUE(LoadProjectCommonPalette(project));

  // Every story stage: the sword, the warp, the nest's summons and the boss included.
  const auto& stages = demo::kDemoStoryStages;
  const int stageCount = static_cast<int>(std::size(stages));
  int checkpoints = 0, cleared = 0;
  for (int s = 0; s < stageCount; ++s) {
    cStage stage;
    ASSERT_TRUE(LoadStageForPlay(stages[s], false, project.m_CommonDefs, project.m_Database, stage).ok());
    cPlayState start;
    start.m_nStageNumber = 1;
    start.m_nLives = start.m_nStartLives = cPlayState::kUnlimitedLives;
    for (int i = 0; i < kPlaysPerStage; ++i) {
      const std::string what = std::string(stages[s]) + " play " + std::to_string(i);
      SCOPED_TRACE(what);
      const uint32_t seed = 7919u * static_cast<uint32_t>(s * kPlaysPerStage + i) + 1;
      const int frames = 120 + (i * 53) % 400;

      // Record: every frame's words, the state hash every 60 play frames.
      Attempt rec(project, stage, start, seed);
      cReplay replay;
      replay.m_nSeed = static_cast<int32_t>(rec.play.seed());
      std::vector<ReplayCheckpoint> marks;
      for (const auto& [dir, button] : VariedInput(seed, frames)) {
        replay.RecordFrame(dir, button);
        const bool going = rec.Frame(dir, button);
        if (rec.Checkpoint()) marks.push_back({rec.play.m_nFrameCount, rec.Hash()});
        if (!going) {
          replay.m_bClear = 1;
          ++cleared;
          break;
        }
      }
      const std::string recorded = rec.Dump();
      const std::string file = "play.rpl4_960";
      cStage played = stage;
      cPlayState startCopy = start;
      ASSERT_TRUE(WriteReplay(file, played, replay, startCopy, marks));

      // Play back from the file: its stage, seed, play state and words.
      ReplayFile loaded;
      ASSERT_EQ(LoadReplay(loaded, file, project.m_CommonDefs, project.m_Database.m_lstBgm.size(), &error),
                ReplayLoad::Ok)
          << error;
      ASSERT_TRUE(loaded.hasPlayState);
      ASSERT_EQ(loaded.checkpoints, marks);
      Attempt back(project, loaded.stage, loaded.playState, static_cast<uint32_t>(loaded.replay.m_nSeed));
      ReplayCursor cursor;
      uint16_t dir = 0, button = 0;
      size_t next = 0;
      while (cursor.Next(loaded.replay, dir, button)) {
        back.Frame(dir, button);
        if (!back.Checkpoint()) continue;
        ASSERT_LT(next, marks.size()) << "an extra checkpoint at frame " << back.play.m_nFrameCount;
        ASSERT_EQ(back.play.m_nFrameCount, marks[next].frame);
        ASSERT_EQ(back.Hash(), marks[next].hash) << "the play differs at frame " << back.play.m_nFrameCount;
        ++next;
      }
      EXPECT_EQ(next, marks.size());
      EXPECT_EQ(back.play.m_nFrameCount, rec.play.m_nFrameCount);
      EXPECT_EQ(back.Dump(), recorded);
      checkpoints += static_cast<int>(next);
      std::filesystem::permissions(file, std::filesystem::perms::owner_all);  // the next play writes it again
    }
  }
  // The plays reach well into the stages.
  EXPECT_GE(checkpoints, stageCount * kPlaysPerStage * 3);
  RecordProperty("cleared", cleared);
}

}  // namespace
}  // namespace zentrel
