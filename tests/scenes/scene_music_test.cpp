// Each scene asks for its music slot when it starts (scenes whose screens are not built
// yet play their slot's own file).
#include <gtest/gtest.h>

#include <vector>

#include "platform/null/virtual_clock.h"
#include "play/project_data.h"
#include "render/dd.h"
#include "scenes/placeholder_scene.h"
#include "scenes/scene_manager.h"

namespace zentrel {
namespace {

TEST(SceneMusic, EachSceneStartsItsSlotsMusic) {
  ASSERT_TRUE(DDInit(1, 640, 480, 32, 0, 1, 1, 60, 0, nullptr, nullptr, 0));
  ProjectData project;
  VirtualClock clock;
  std::vector<int> slots;
  FrameServices services;
  services.clock = &clock;
  services.slotMusic = [&](int slot) { slots.push_back(slot); };
  cSceneManager manager(
      project, [](cSceneManager& m, SceneType type) { return std::make_unique<PlaceholderScene>(m, type, nullptr); },
      services);
  const SceneType order[] = {SceneType::Title, SceneType::WorldMap, SceneType::StoryMenu, SceneType::Challenge,
                             SceneType::FreePlay, SceneType::ReplayList, SceneType::Options};
  for (SceneType t : order) {
    manager.currentType = t;
    manager.Frame();
  }
  EXPECT_EQ(slots, (std::vector<int>{0, 1, 1, 2, 3, 4, 5}));
  EXPECT_EQ(SceneMusicSlot(SceneType::StagePlay), -1);  // the stage plays its own BGM number
  manager.DestroyAll();
  DDEnd();
}

}  // namespace
}  // namespace zentrel
