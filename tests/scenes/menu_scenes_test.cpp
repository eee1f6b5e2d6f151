// The title menu, the world map and the story menu run by the scene manager on the demo
// project: mouse clicks on their items, the way back from a stage through the pause menu,
// and the story menu's autosave without a slot.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/project_load.h"
#include "demo/demo_project.h"
#include "platform/fatal.h"
#include "platform/null/virtual_clock.h"
#include "play/project_data.h"
#include "render/dd.h"
#include "render/surface_load.h"
#include "scenes/menu_draw.h"
#include "scenes/placeholder_scene.h"
#include "scenes/scene_manager.h"
#include "scenes/story_menu_scene.h"
#include "scenes/title_scene.h"
#include "scenes/world_map_scene.h"
#include "scene_fixture.h"
#include "support/fresh_state.h"
#include "support/temp_dir.h"

namespace zentrel {
namespace {

class MenuScenesTest : public SceneFixture {
 protected:
  void SetUp() override {
    EnterDemo();
    FrameServices services;
    services.playSound = [this](int s) { sounds_.push_back(s); };
    StartManager(
        [](cSceneManager& m, SceneType type) -> std::unique_ptr<cScene> {
          switch (type) {
            case SceneType::Title: return std::make_unique<cTitleScene>(m, nullptr);
            case SceneType::WorldMap: return std::make_unique<cWorldMapScene>(m, nullptr);
            case SceneType::StoryMenu: return std::make_unique<cStoryMenuScene>(m, nullptr);
            default: return std::make_unique<PlaceholderScene>(m, type, nullptr);
          }
        },
        services);
  }
  // Frames until the scene of `type` is in `state`; false when it never got there.
  bool RunUntil(SceneType type, int state, int limit = 60) {
    for (int i = 0; i < limit; ++i) {
      if (manager_->currentType == type && manager_->scene(type) && manager_->scene(type)->state() == state) return true;
      manager_->Frame();
    }
    return false;
  }
  void Click(int x, int y, bool right = false) {
    manager_->click.choose = !right;
    manager_->click.cancel = right;
    manager_->click.x = x;
    manager_->click.y = y;
    manager_->Frame();
  }

  std::vector<int> sounds_;
};

TEST_F(MenuScenesTest, ClicksChooseTitleItemsAndSaveSlots) {
  ASSERT_TRUE(RunUntil(SceneType::Title, cTitleScene::kMenu));
  auto& title = *static_cast<cTitleScene*>(manager_->scene(SceneType::Title));
  ASSERT_EQ(title.shownItems(), (std::vector<int>{0, 1, 2, 3, 5, 6}));  // no replays in the demo
  const int x = title.menuX() + 48;
  // A click beside the menu does nothing; one on "new game" opens the slot list.
  Click(20, cTitleScene::kMenuY + 8);
  EXPECT_EQ(title.state(), cTitleScene::kMenu);
  Click(x, cTitleScene::kMenuY + 8);
  ASSERT_EQ(title.state(), cTitleScene::kNewGameSlot);
  // The right button goes back to the menu.
  Click(x, 10, true);
  EXPECT_EQ(title.state(), cTitleScene::kMenu);
  Click(x, cTitleScene::kMenuY + 8);
  ASSERT_EQ(title.state(), cTitleScene::kNewGameSlot);
  // The third slot's row starts a new game there.
  sounds_.clear();
  Click(cTitleScene::kSlotX + 40, cTitleScene::kSlotY + 2 * 16 + 5);
  EXPECT_EQ(title.state(), cTitleScene::kFadeOut);
  EXPECT_EQ(manager_->nextType, SceneType::WorldMap);
  EXPECT_EQ(manager_->playState.m_nLastSlot, 2);
  EXPECT_EQ(manager_->playState.m_bAutoSave, 1);
  EXPECT_EQ(sounds_, (std::vector<int>{1}));
  // On the map the right button opens the story menu (system sound 4).
  ASSERT_TRUE(RunUntil(SceneType::WorldMap, cWorldMapScene::kMap));
  sounds_.clear();
  Click(100, 100, true);
  EXPECT_EQ(manager_->nextType, SceneType::StoryMenu);
  EXPECT_EQ(sounds_, (std::vector<int>{4}));
  // The story menu's fourth item, "title", asks first; a click on its first row leaves.
  ASSERT_TRUE(RunUntil(SceneType::StoryMenu, cStoryMenuScene::kMenu));
  Click(cStoryMenuScene::kMenuX + 20, cStoryMenuScene::kMenuY + 3 * 16 + 4);
  ASSERT_EQ(manager_->scene(SceneType::StoryMenu)->state(), cStoryMenuScene::kToTitle);
  Click(320, 224 + 4);
  EXPECT_EQ(manager_->scene(SceneType::StoryMenu)->state(), cStoryMenuScene::kFadeOut);
  EXPECT_EQ(manager_->nextType, SceneType::Title);
}

TEST_F(MenuScenesTest, QuitPostsTheCloseAndOptionsLeadsToItsScene) {
  ASSERT_TRUE(RunUntil(SceneType::Title, cTitleScene::kMenu));
  auto& title = *static_cast<cTitleScene*>(manager_->scene(SceneType::Title));
  Click(title.menuX() + 48, cTitleScene::kMenuY + 4 * cTitleScene::kRowStep + 8);
  EXPECT_EQ(manager_->nextType, SceneType::Options);
  ASSERT_TRUE(RunUntil(SceneType::Options, 1));
  manager_->currentType = SceneType::Title;
  ASSERT_TRUE(RunUntil(SceneType::Title, cTitleScene::kMenu));
  auto& again = *static_cast<cTitleScene*>(manager_->scene(SceneType::Title));
  Click(again.menuX() + 48, cTitleScene::kMenuY + 5 * cTitleScene::kRowStep + 8);
  EXPECT_TRUE(ClosePosted());
  TakeClosePosted();
}

TEST_F(MenuScenesTest, BackThroughThePauseMenuTheCursorLeavesAnUnclearedPoint) {
  // The game left the green hill's stage through the pause menu: the cursor stands on the
  // hill (4, 7), having come from (3, 7).
  cPlayState& ps = manager_->playState;
  ps.m_nMapX = 4;
  ps.m_nMapY = 7;
  ps.m_nPrevMapX = 3;
  ps.m_nPrevMapY = 7;
  ps.m_bBackToMap = 1;
  manager_->previousType = SceneType::StagePlay;
  manager_->currentType = SceneType::WorldMap;
  ASSERT_TRUE(RunUntil(SceneType::WorldMap, cWorldMapScene::kMap));
  const auto& map = *static_cast<cWorldMapScene*>(manager_->scene(SceneType::WorldMap));
  EXPECT_EQ(map.cursor().x, 3);
  EXPECT_EQ(ps.m_nMapX, 3);
  EXPECT_EQ(ps.m_bBackToMap, 0);
  // Without the flag the hill would be entered at once (a stage that must be played).
  ps.m_nMapX = 4;
  manager_->previousType = SceneType::StagePlay;
  manager_->currentType = SceneType::Title;
  manager_->Frame();
  manager_->currentType = SceneType::WorldMap;
  manager_->previousType = SceneType::Title;
  for (int i = 0; i < 30 && manager_->currentType == SceneType::WorldMap; ++i) manager_->Frame();
  EXPECT_EQ(manager_->currentType, SceneType::StagePlay);
  EXPECT_EQ(ps.m_nStageIndex, 1);
}

TEST_F(MenuScenesTest, AutosaveWithoutASlotOnlySaysWhereToSaveFirst) {
  manager_->playState.m_nLastSlot = -1;
  manager_->currentType = SceneType::StoryMenu;
  ASSERT_TRUE(RunUntil(SceneType::StoryMenu, cStoryMenuScene::kMenu));
  Click(cStoryMenuScene::kMenuX + 20, cStoryMenuScene::kMenuY + 16 + 4);  // "autosave"
  cScene* menu = manager_->scene(SceneType::StoryMenu);
  ASSERT_EQ(menu->state(), cStoryMenuScene::kAutoSave);
  for (int i = 0; i < 5; ++i) manager_->Frame();
  EXPECT_EQ(menu->state(), cStoryMenuScene::kAutoSave);
  Click(320, 232 + 4);
  EXPECT_EQ(menu->state(), cStoryMenuScene::kMenu);
  EXPECT_EQ(manager_->playState.m_bAutoSave, 0);
  EXPECT_FALSE(std::filesystem::exists("user_data/story/Story01.dat"));
}

}  // namespace
}  // namespace zentrel

namespace zentrel {
namespace {

TEST(SaveSlotRows, UsedSlotsShowTheirSaveTimeAndOthersSayWhy) {
  SaveSlotInfo used;
  used.state = SaveRead::Ok;
  used.time = SaveTime{2026, 5, 0, 17, 9, 30, 12, 0};
  EXPECT_EQ(SlotRowText(2, used), "03  2026/05/17 09:30");
  EXPECT_EQ(SlotRowText(9, SaveSlotInfo{}), "10  ----");
  SaveSlotInfo damaged;
  damaged.state = SaveRead::Damaged;
  EXPECT_EQ(SlotRowText(0, damaged), "01  ????");
}

}  // namespace
}  // namespace zentrel
