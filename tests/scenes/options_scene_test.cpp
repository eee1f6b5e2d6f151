// The options screen and the file chooser run by the scene manager on the demo project with
// input given frame by frame: the rows and value texts, editing with wrap-around, cancel
// restoring the value and the volume, the file written when the screen is left, the key
// configuration, and the chooser's list, choice, cancel and refused names.
#include <gtest/gtest.h>

#include <filesystem>
#include <algorithm>
#include <fstream>
#include <map>
#include <memory>
#include <vector>

#include "app/project_load.h"
#include "data/paths.h"
#include "demo/demo_project.h"
#include "input/input.h"
#include "input/input_script.h"
#include "input/key_config.h"
#include "platform/cp932.h"
#include "platform/files.h"
#include "platform/null/virtual_clock.h"
#include "play/project_data.h"
#include "render/dd.h"
#include "render/surface_load.h"
#include "scenes/file_chooser.h"
#include "scenes/options_scene.h"
#include "scenes/placeholder_scene.h"
#include "scenes/scene_manager.h"
#include "scenes/title_scene.h"
#include "scene_fixture.h"
#include "support/fresh_state.h"
#include "support/temp_dir.h"

namespace zentrel {
namespace {

namespace fs = std::filesystem;

struct FrameInput {
  uint16_t dir = 0, buttons = 0;
  std::string typed;
  bool enter = false;
  int backspaces = 0;
};

class OptionsSceneTest : public SceneFixture {
 protected:
  void SetUp() override {
    EnterDemo();
    KeyConfigDefault(project_.m_KeyConfig);
    FrameServices services;
    // Frame n gets input_[n] (nothing when none is given).
    services.pollInput = [this](bool) {
      const FrameInput in = input_.count(frame_) ? input_[frame_] : FrameInput{};
      pads_[0].m_wDir = in.dir;
      pads_[0].m_wButton = in.buttons;
      manager_->typed.text = in.typed;
      manager_->typed.enter = in.enter;
      manager_->typed.backspaces = in.backspaces;
      ++frame_;
    };
    services.playSound = [this](int s) { sounds_.push_back(s); };
    services.setEffectVolume = [this](int level) { volumes_.push_back(level); };
    services.setMusicOn = [this](bool on) { music_.push_back(on); };
    services.option = &project_.m_Option;
    services.keyConfig = &project_.m_KeyConfig;
    StartManager(
        [](cSceneManager& m, SceneType type) -> std::unique_ptr<cScene> {
          if (type == SceneType::Options) return std::make_unique<cOptionsScene>(m, nullptr);
          if (type == SceneType::Title) return std::make_unique<cTitleScene>(m, nullptr);
          return std::make_unique<PlaceholderScene>(m, type, nullptr);
        },
        services);
    manager_->currentType = SceneType::Options;
  }
  cOptionsScene& Scene() { return *static_cast<cOptionsScene*>(manager_->scene(SceneType::Options)); }
  // Runs frames until the options list takes input, then one frame per given input (a frame
  // with nothing between them, so that each press counts).
  void Press(std::initializer_list<FrameInput> presses) {
    for (FrameInput p : presses) {
      input_[frame_] = p;
      manager_->Frame();
      manager_->Frame();
    }
  }
  void Open() {
    for (int i = 0; i < 20 && !(manager_->scene(SceneType::Options) && Scene().state() == cOptionsScene::kList); ++i)
      manager_->Frame();
    ASSERT_EQ(Scene().state(), cOptionsScene::kList);
    manager_->Frame();
  }

  std::map<long long, FrameInput> input_;
  long long frame_ = 0;
  std::vector<int> sounds_, volumes_;
  std::vector<bool> music_;
};

FrameInput Held(uint16_t dir, uint16_t buttons) {
  FrameInput in;
  in.dir = dir;
  in.buttons = buttons;
  return in;
}
const FrameInput kUp = Held(4, 0), kDown = Held(8, 0), kDecide = Held(0, 1), kCancel = Held(0, 2);

TEST_F(OptionsSceneTest, RowsAndValueTexts) {
  cSystemData& sys = project_.m_SystemData;
  cSystemIni ini;
  // The demo's list is empty: the defaults, without the replay items; the keys row before "back".
  EXPECT_EQ(OptionRows(sys, ini), (std::vector<int>{0, 1, 2, 3, 4, 5, kOptionKeysRow, 9}));
  sys.SetEntry(kSysReplayRecording, 1);
  EXPECT_EQ(OptionRows(sys, ini), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, kOptionKeysRow, 9}));
  // The project's shown flags; a forced replay key shows its item; none shown gives item 0.
  sys.m_lstOptionItem.assign(10, cMenuItem{});
  EXPECT_EQ(OptionRows(sys, ini), (std::vector<int>{0, kOptionKeysRow}));
  ini.m_bReplay_AutomaticMessageProgress = 1;
  EXPECT_EQ(OptionRows(sys, ini), (std::vector<int>{8, kOptionKeysRow}));
  sys.m_lstOptionItem[9].m_bShown = 1;
  EXPECT_EQ(OptionRows(sys, ini), (std::vector<int>{8, kOptionKeysRow, 9}));

  cOptionData o;
  struct Case {
    int item, value;
    const char* text;
  } cases[] = {{8, 21, "OFF"}, {8, 3, "1.5"}, {8, 0, "0.0"}, {8, 20, "10.0"}, {1, 0, "OFF"}, {2, 1, "ON"},
               {0, 23, "23"}, {4, 2, "自動登録（登録名入力）"}, {6, 1, "ステージクリア時のみ"}, {7, 2, "同じリプレイをリピート"}};
  for (const Case& c : cases) {
    *OptionValue(o, c.item) = c.value;
    EXPECT_EQ(Cp932ToUtf8(OptionValueText(sys, o, c.item)), c.text) << c.item << " " << c.value;
  }
  // The project's option texts replace the defaults.
  sys.m_lstOptionText = {"", "", "manual fixed"};
  o.m_nRankingMode = 2;
  EXPECT_EQ(OptionValueText(sys, o, 4), "manual fixed");
  // Value texts never start left of x = 224.
  EXPECT_EQ(OptionValueX("SE"), 224);
  EXPECT_EQ(OptionValueX(Utf8ToCp932("リプレイのメッセージ自動進行秒数")), 16 * (16 + 6));
}

TEST_F(OptionsSceneTest, EditingWrapsCancelRestoresAndLeavingWritesTheFile) {
  Open();
  // Colour: down on 0 gives 23, up on 23 gives 0, then down again and decide: 23.
  Press({kDecide, kDown});
  EXPECT_EQ(project_.m_Option.m_nColor, 23);
  Press({kUp});
  EXPECT_EQ(project_.m_Option.m_nColor, 0);
  Press({kDown, kDecide});
  EXPECT_EQ(project_.m_Option.m_nColor, 23);
  // The volume (row 3): each change reaches the sound at once; cancel restores both.
  Press({kDown, kDown, kDown, kDecide, kUp, kUp});
  EXPECT_EQ(project_.m_Option.m_nSoundVolume, 9);
  EXPECT_EQ(volumes_, (std::vector<int>{8, 9}));
  Press({kCancel});
  EXPECT_EQ(project_.m_Option.m_nSoundVolume, 7);
  EXPECT_EQ(volumes_.back(), 7);
  // Music off, then leave: the switch and the file come together.
  Press({kUp, kDecide, kUp, kDecide});
  EXPECT_EQ(project_.m_Option.m_bMusic, 0);
  EXPECT_FALSE(FileExists(g_Path.m_szOption));
  EXPECT_TRUE(music_.empty());
  // (Item 5, the ranking name, opens the name entry box: a whole-program test types into it.)
  Press({kCancel});
  for (int i = 0; i < 6; ++i) manager_->Frame();
  EXPECT_EQ(manager_->currentType, SceneType::Title);
  EXPECT_EQ(music_, (std::vector<bool>{false}));
  cOptionData saved;
  ASSERT_TRUE(LoadOptionData(g_Path.m_szOption, saved));
  EXPECT_EQ(saved.m_nColor, 23);
  EXPECT_EQ(saved.m_nSoundVolume, 7);
  EXPECT_EQ(saved.m_bMusic, 0);
}

TEST_F(OptionsSceneTest, KeyConfigurationTakesTheNextKeyAndIsWritten) {
  // The input layer counts frames only through InputUpdate: drive it from pollInput.
  manager_->services().pollInput = [this](bool) {
    InputUpdate(pads_, false, 60, project_.m_KeyConfig);
    const FrameInput in = input_.count(frame_) ? input_[frame_] : FrameInput{};
    pads_[0].m_wDir = in.dir;
    pads_[0].m_wButton = in.buttons;
    ++frame_;
  };
  Open();
  // The keys row is the seventh; button 2 is its sixth row.
  Press({kDown, kDown, kDown, kDown, kDown, kDown, kDecide});
  ASSERT_EQ(Scene().state(), cOptionsScene::kKeys);
  Press({kDown, kDown, kDown, kDown, kDown, kDecide});
  EXPECT_TRUE(Scene().waitingForKey());
  // Q is held a few frames later (frames of the input layer's own count).
  InputScript script;
  std::string error;
  const int64_t at = InputFrameCount() + 3;
  ASSERT_TRUE(script.Parse(std::to_string(at) + "-" + std::to_string(at + 1) + " key:Q\n", "keys", error)) << error;
  InputSetScript(&script);
  for (int i = 0; i < 6; ++i) manager_->Frame();
  EXPECT_FALSE(Scene().waitingForKey());
  EXPECT_EQ(project_.m_KeyConfig.aEntry[5].nCode, 'Q');
  EXPECT_EQ(project_.m_KeyConfig.bUseKeyConfig, 1);
  EXPECT_FALSE(FileExists(g_Path.m_szKeyConfig));
  Press({kCancel});
  EXPECT_EQ(Scene().state(), cOptionsScene::kList);
  KEYCONFIG saved;
  ASSERT_TRUE(KeyConfigLoad(g_Path.m_szKeyConfig, saved));
  EXPECT_EQ(saved.aEntry[5].nCode, 'Q');
  EXPECT_EQ(saved.aEntry[4].nCode, 'Z');
  EXPECT_EQ(saved.bUseKeyConfig, 1);
  InputSetScript(nullptr);
}

TEST_F(OptionsSceneTest, FileChooserListsChoosesCancelsAndRefusesNames) {
  fs::create_directories("user_data/rpl4/sub.rpl4_960");  // a folder is never listed
  std::ofstream("user_data/rpl4/b.rpl4_960") << "b";
  std::ofstream("user_data/rpl4/a.RPL4_900") << "a";
  std::ofstream("user_data/rpl4/c.txt") << "c";
  InvalidatePathCache();
  EXPECT_EQ(ListChooserFiles("user_data\\rpl4\\", "rpl4_"), (std::vector<std::string>{"a.RPL4_900", "b.rpl4_960"}));
  EXPECT_EQ(ListChooserFiles("data\\stg4\\", "stg4_").size(), 10u);  // the demo's seven story and three challenge stages

  struct NameCase {
    const char* typed;
    bool ok;
    const char* result;
  } names[] = {{"play", true, "play.rpl4_960"}, {"play.rpl4_960", true, "play.rpl4_960"}, {"", false, ""},
               {"..", false, ""},             {"../x", false, ""},                    {"a/b", false, ""},
               {"a\\b", false, ""},           {".hidden", false, ""},                 {"c:x", false, ""},
               {"tab\tname", false, ""}};
  for (const NameCase& c : names) {
    std::string name = c.typed;
    EXPECT_EQ(CheckSaveName(name, "rpl4_960"), c.ok) << c.typed;
    if (c.ok) {
      EXPECT_EQ(name, c.result);
    }
  }

  // Open: down once and decide gives the second stage; cancel gives nothing.
  input_[frame_ + 1] = kDown;
  input_[frame_ + 3] = kDecide;
  std::string path;
  ASSERT_TRUE(RunFileChooser(*manager_, nullptr, StageChooserRequest(), path));
  EXPECT_EQ(path, demo::kDemoStage2);
  input_[frame_ + 1] = kCancel;
  EXPECT_FALSE(RunFileChooser(*manager_, nullptr, StageChooserRequest(), path));
  EXPECT_FALSE(manager_->dialogOpen);

  // Save: a name that leaves the folder buzzes and the dialog stays; Backspace takes the
  // bad part away again and Return saves under the proposed name.
  sounds_.clear();
  FrameInput bad, fix, good;
  bad.typed = "/../evil";
  bad.enter = true;
  fix.backspaces = 8;
  good.enter = true;
  input_[frame_ + 1] = bad;
  input_[frame_ + 2] = fix;
  input_[frame_ + 3] = good;
  std::string saved;
  ASSERT_TRUE(RunFileChooser(*manager_, nullptr, ReplaySaveRequest("2026_0101_000000_S"), saved));
  EXPECT_EQ(saved, "user_data\\rpl4\\2026_0101_000000_S.rpl4_960");
  EXPECT_EQ(std::count(sounds_.begin(), sounds_.end(), 3), 1);
}

// The title's file-dialog mode: free play opens the chooser over the stages, the replay item
// over the replays; what is chosen goes to the stage play scene, a cancel stays on the title.
TEST_F(OptionsSceneTest, TitleFileDialogModeChoosesStagesAndReplays) {
  project_.m_SystemData.SetEntry(kSysFileDialogMode, 1);
  project_.m_SystemIni.m_bReplay_On = project_.m_SystemIni.m_nReplay_On = 1;  // the replay item is shown
  fs::create_directories("user_data/rpl4");
  std::ofstream("user_data/rpl4/2026_0101_000000_x.rpl4_960") << "r";
  InvalidatePathCache();
  manager_->currentType = SceneType::Title;
  for (int i = 0; i < 20 && !(manager_->scene(SceneType::Title) && manager_->scene(SceneType::Title)->state() == cTitleScene::kMenu); ++i)
    manager_->Frame();
  auto& title = *static_cast<cTitleScene*>(manager_->scene(SceneType::Title));
  ASSERT_EQ(title.shownItems(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
  // Free play (row 3): cancel in the chooser keeps the title's menu.
  Press({kDown, kDown, kDown});
  input_[frame_ + 3] = kCancel;
  Press({kDecide});
  while (manager_->dialogOpen) manager_->Frame();
  EXPECT_EQ(title.state(), cTitleScene::kMenu);
  EXPECT_TRUE(manager_->stagePath.empty());
  // The replay item (row 4): its one file is chosen and played.
  Press({kDown});
  input_[frame_ + 3] = kDecide;
  Press({kDecide});
  EXPECT_EQ(manager_->replayPath, "user_data\\rpl4\\2026_0101_000000_x.rpl4_960");
  EXPECT_EQ(manager_->nextType, SceneType::StagePlay);
  EXPECT_EQ(manager_->gameMode, GameMode::Replay);
  EXPECT_EQ(title.state(), cTitleScene::kFadeOut);
}

}  // namespace
}  // namespace zentrel
