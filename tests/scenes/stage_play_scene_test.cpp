// The stage play scene's ends of an attempt on small generated stages: lives and misses,
// game over, the clear's totals and extra lives, the pause menu.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "app/project_load.h"
#include "data/sysdata.h"
#include "input/input.h"
#include "platform/fatal.h"
#include "input/pad.h"
#include "objects/effect_records.h"
#include "platform/null/virtual_clock.h"
#include "play/project_data.h"
#include "render/dd.h"
#include "render/surface_load.h"
#include "scenes/placeholder_scene.h"
#include "scenes/scene_manager.h"
#include "scenes/stage_play_scene.h"
#include "scene_fixture.h"
#include "support/temp_dir.h"
#include "support/fresh_state.h"
#include "demo/demo_project.h"
#include "support/stage_builder.h"

namespace zentrel {
namespace {

// Small stages: the hero falls out of the map at once, stands on a floor over an item that
// clears the stage when taken, or just stands.
enum class Kind { Fall, Clear, Stand, Message, Effect };
void WriteStage(const char* path, Kind kind) {
  StageBuilder b(20, 15);
  if (kind != Kind::Fall) b.Floor();
  b.Hero(3, 12);
  b.Edit([](cStage& s) {
    s.m_vItemPal[1].m_vCmd = {ItemCmd(2, {0})};
    s.m_bClearBanner = 0;
  });
  if (kind == Kind::Clear) b.Item(3, 12, 1);
  // The hero's first play step opens a message that stops the game until the decide key.
  if (kind == Kind::Message)
    b.Edit([](cStage& s) {
      s.m_vChara[static_cast<size_t>(s.FindHero())].m_vFlow.push_back(MakeFlow(0, {Cmd(19).Text("hi").Param(8, 1)}));
    });
  // The hero's first play step plays effect 1 at the screen's centre, stopping the game.
  if (kind == Kind::Effect)
    b.Edit([](cStage& s) {
      s.m_vChara[static_cast<size_t>(s.FindHero())].m_vFlow.push_back(
          MakeFlow(0, {Cmd(29, {1, 0, 0, 0, 0, 0, 100, 1, 0})}));
    });
  ASSERT_TRUE(b.SaveTo(path));
}

class StagePlaySceneTest : public SceneFixture {
 protected:
  void Start(GameMode mode, PlayKind kind, Kind stage, int lives, const std::string& script = "") {
    EnterDemo();
    WriteStage("data\\stg4\\Test.stg4_960", stage);
    project_.m_SystemData.SetEntry(kSysPauseAllowed, 1);
    project_.m_SystemData.SetEntry(kSysExtraLifeStep, 100);
    if (!script.empty()) {
      std::ofstream("input.txt") << script;
      std::string why;
      ASSERT_TRUE(InputLoadScript("input.txt", why)) << why;
    }
    FrameServices services;
    services.pollInput = [this](bool) { InputUpdate(pads_, false, 60, project_.m_KeyConfig); };
    StartManager(
        [](cSceneManager& m, SceneType type) -> std::unique_ptr<cScene> {
          if (type == SceneType::StagePlay) {
            StagePlayConfig config;
            config.stagePath = "data\\stg4\\Test.stg4_960";
            return std::make_unique<cStagePlayScene>(m, config);
          }
          return std::make_unique<PlaceholderScene>(m, type, nullptr);
        },
        services);
    manager_->currentType = SceneType::StagePlay;
    manager_->gameMode = mode;
    manager_->playKind = kind;
    manager_->playState.m_nLives = lives;
    manager_->playState.m_nStageNumber = 1;
  }
  void TearDown() override {
    SceneFixture::TearDown();
    InputSetScript(nullptr);
  }
  cStagePlayScene& Scene() { return *static_cast<cStagePlayScene*>(manager_->stagePlayScene()); }
  // Frames until the stage has started its n-th attempt (at most `limit`).
  bool RunUntilAttempt(int n, int limit = 600) {
    for (int i = 0; i < limit; ++i) {
      manager_->Frame();
      if (manager_->stagePlayScene() && Scene().attempts() >= n) return true;
    }
    ADD_FAILURE() << "attempt " << n << " never started";
    return false;
  }
  // Frames until the scene is in `state` (at most `limit`); false when it never got there.
  bool RunUntil(int state, int limit = 600) {
    for (int i = 0; i < limit; ++i) {
      manager_->Frame();
      if (manager_->stagePlayScene() && Scene().state() == state) return true;
    }
    std::string texts;
    for (const std::string& t : boxes_.texts) texts += t + " | ";
    std::ifstream report("Report_Game.txt");
    texts += std::string(std::istreambuf_iterator<char>(report), {});
    ADD_FAILURE() << "scene state " << (manager_->stagePlayScene() ? Scene().state() : -9) << ", boxes: " << texts;
    return false;
  }
};

TEST_F(StagePlaySceneTest, AMissTakesALifeAndTheLastOneEndsTheGame) {
  Start(GameMode::FreePlay, PlayKind::Direct, Kind::Fall, /*lives*/ 2);
  ASSERT_TRUE(RunUntil(cStagePlayScene::kPlay));
  EXPECT_EQ(Scene().attempts(), 1);
  // The hero falls out; after the death a life goes and the stage starts again.
  ASSERT_TRUE(RunUntilAttempt(2));
  EXPECT_EQ(manager_->playState.m_nLives, 1);
  EXPECT_EQ(manager_->playState.m_nMisses, 1);
  ASSERT_TRUE(RunUntilAttempt(3));
  EXPECT_EQ(manager_->playState.m_nLives, 0);
  // No life left: game over, which waits for the decide key.
  ASSERT_TRUE(RunUntil(cStagePlayScene::kGameOver));
  EXPECT_EQ(manager_->playState.m_nLives, 0);
  for (int i = 0; i < 30; ++i) manager_->Frame();
  EXPECT_EQ(Scene().state(), cStagePlayScene::kGameOver);
}

TEST_F(StagePlaySceneTest, DirectPlayAndUnlimitedLivesNeverRunOut) {
  for (bool direct : {true, false}) {
    SCOPED_TRACE(direct ? "direct play" : "unlimited");
    Start(GameMode::FreePlay, PlayKind::Direct, Kind::Fall, direct ? 0 : cPlayState::kUnlimitedLives);
    manager_->directPlay = direct;
    ASSERT_TRUE(RunUntilAttempt(4));
    EXPECT_EQ(manager_->playState.m_nLives, cPlayState::kUnlimitedLives);  // direct play: unlimited
    TearDown();
  }
}

TEST_F(StagePlaySceneTest, AClearAddsTheStageScoreAndGivesExtraLives) {
  Start(GameMode::FreePlay, PlayKind::Direct, Kind::Clear, 3);
  ASSERT_TRUE(RunUntil(cStagePlayScene::kBanner));
  manager_->playState.m_nTotalScore = 190;  // a chain in progress
  Scene().Play().World().m_nStageScore = 30;  // as if enemies had been defeated
  ASSERT_TRUE(RunUntil(cStagePlayScene::kResult));
  const cPlayState& ps = manager_->playState;
  EXPECT_EQ(ps.m_nTotalScore, 220);
  EXPECT_EQ(ps.m_nLives, 4);  // the total passed 200
  EXPECT_EQ(Scene().Play().Overlays().nModalWaits, 1) << "the game stands while the extra life shows";
  EXPECT_GT(ps.m_nPlayTimeTotal, -1);
  EXPECT_EQ(ps.m_nHpTotal, Scene().Play().Hero()->m_nHp);
}

TEST_F(StagePlaySceneTest, SpacePausesAndTheMenuReturnsToPlay) {
  // Space held on frame 120 (after the start banner), cancel (button 2) on frame 130.
  Start(GameMode::FreePlay, PlayKind::Direct, Kind::Stand, 3,
        "120 key:SPACE\n121 -\n130 b2\n131 -\n");
  ASSERT_TRUE(RunUntil(cStagePlayScene::kPause, 125));
  const int frames = Scene().Play().m_nFrameCount;
  for (int i = 0; i < 5; ++i) manager_->Frame();
  EXPECT_EQ(Scene().state(), cStagePlayScene::kPause);
  EXPECT_EQ(Scene().Play().m_nFrameCount, frames);  // the play stands still
  ASSERT_TRUE(RunUntil(cStagePlayScene::kPlay, 20));
}

TEST_F(StagePlaySceneTest, AnExtraLifeStopsTheGameForThirtyOneFrames) {
  Start(GameMode::FreePlay, PlayKind::Direct, Kind::Clear, 3);
  int modalFrames = 0;
  manager_->services().modalFrameDone = [&] {
    ++modalFrames;
    return true;
  };
  ASSERT_TRUE(RunUntil(cStagePlayScene::kBanner));
  Scene().Play().World().m_nStageScore = 250;  // passes 100 and 200
  ASSERT_TRUE(RunUntil(cStagePlayScene::kResult));
  EXPECT_EQ(manager_->playState.m_nLives, 5);
  EXPECT_EQ(modalFrames, 2 * 31);
}

TEST_F(StagePlaySceneTest, AMessageWaitsForANewDecidePressAndKeepsTheInputRecord) {
  // The message opens in the first play frame (after the fade and the banner); button 1 is
  // held from before it opens, then pressed anew.
  Start(GameMode::FreePlay, PlayKind::Direct, Kind::Message, 3, "80-120 b1\n140 b1\n");
  std::vector<int> sounds;
  manager_->services().playSound = [&](int slot) { sounds.push_back(slot); };
  ASSERT_TRUE(RunUntil(cStagePlayScene::kPlay));
  const long long before = manager_->frameCounter();
  manager_->Frame();  // the play frame that opens the message returns when the wait is over
  EXPECT_EQ(Scene().Play().Overlays().nModalWaits, 1);
  EXPECT_TRUE(Scene().Play().Overlays().vMessage.empty());
  // The held key did not end it; the new press on input frame 140 (program frame 141) did.
  EXPECT_EQ(manager_->frameCounter(), 141);
  EXPECT_GT(manager_->frameCounter(), before + 10);
  EXPECT_EQ(Scene().m_bSkipInput, 1);
  EXPECT_EQ(sounds, (std::vector<int>{11, 12})) << "the window opens, the decide key closes it";
  // The frame's input record is back as it was when the wait began.
  EXPECT_EQ(manager_->Pad(0).m_wButton, 1);
}

TEST_F(StagePlaySceneTest, ClosingTheWindowEndsTheWaitFirstAndThenThePlayAsksToClose) {
  Start(GameMode::FreePlay, PlayKind::Direct, Kind::Message, 3);
  int events = 0;
  manager_->services().modalEvents = [&] { return ++events < 5; };
  ASSERT_TRUE(RunUntil(cStagePlayScene::kPlay));
  manager_->Frame();
  EXPECT_EQ(events, 5);
  EXPECT_TRUE(Scene().closing());
  EXPECT_TRUE(Scene().Play().Overlays().vMessage.empty());
  EXPECT_FALSE(ClosePosted());
  manager_->Frame();
  EXPECT_TRUE(ClosePosted());
  TakeClosePosted();
}

TEST_F(StagePlaySceneTest, AnEffectThatStopsTheGameHoldsItUntilItsAnimationHasPlayed) {
  Start(GameMode::FreePlay, PlayKind::Direct, Kind::Effect, 3);
  int modalFrames = 0;
  manager_->services().modalFrameDone = [&] {
    ++modalFrames;
    return true;
  };
  ASSERT_TRUE(RunUntil(cStagePlayScene::kPlay));
  const int length = EffectAnimationFrames(project_.m_Database, 1);
  ASSERT_GT(length, 0);
  manager_->Frame();  // the play frame that starts the effect returns when the wait is over
  EXPECT_EQ(Scene().Play().Overlays().nModalWaits, 1);
  // A timed wait of n frames stands for n + 1 drawn frames, like the game-wait command's.
  EXPECT_EQ(modalFrames, length + 1);
  // The effect's own animation ran while the game stood, and has ended.
  EXPECT_EQ(Scene().Play().Effects().recordsAdded, 1);
  EXPECT_TRUE(Scene().Play().Effects().records.empty());
}

}  // namespace
}  // namespace zentrel
