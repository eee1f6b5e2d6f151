// Every save of the runtime with a disk that fails: one row per save, run once unarmed to
// count the steps it takes on disk, then once with a failure at each of those steps. After
// every failure the previous file must be byte for byte what it was, the folder must hold
// no temporary file, the save must say it failed, and the player must be told the way that
// save tells: a box in the story mode, a report-log line elsewhere.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/project_load.h"
#include "data/paths.h"
#include "data/settings.h"
#include "demo/demo_project.h"
#include "input/key_config.h"
#include "platform/cp932.h"
#include "platform/fatal.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/null/virtual_clock.h"
#include "play/play_state.h"
#include "play/project_data.h"
#include "play/ranking.h"
#include "play/replay.h"
#include "render/dd.h"
#include "render/png_write.h"
#include "render/surface_load.h"
#include "scenes/placeholder_scene.h"
#include "scenes/scene_manager.h"
#include "scenes/title_scene.h"
#include "scenes/world_map_scene.h"
#include "scene_fixture.h"
#include "support/fresh_state.h"
#include "support/temp_dir.h"

namespace zentrel {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> NamesIn(const fs::path& folder) {
  std::vector<std::string> names;
  if (fs::is_directory(folder))
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// How a save tells the player that it failed.
enum class Told { Box, ReportLog, Caller };

struct SaveRow {
  const char* name;
  std::string path;            // the file the save writes (project path)
  std::function<bool()> save;  // the save as the game runs it; true when it succeeded
  Told told;
  std::string message;         // what the box or the report-log line holds
  bool makesFolder = false;    // the save creates the file's folder when it is missing
};

class SaveFaultsTest : public SceneFixture {
 protected:
  void SetUp() override {
    EnterDemo("game");
    CreateUserFolders();
    StartManager([](cSceneManager& m, SceneType type) -> std::unique_ptr<cScene> {
      switch (type) {
        case SceneType::Title: return std::make_unique<cTitleScene>(m, nullptr);
        case SceneType::WorldMap: return std::make_unique<cWorldMapScene>(m, nullptr);
        default: return std::make_unique<PlaceholderScene>(m, type, nullptr);
      }
    });
  }

  // Back from a stage with autosave on: the world map saves the game into the last slot as
  // it starts (the title in between ends the previous world map scene).
  bool AutosaveThroughTheWorldMap() {
    manager_->currentType = SceneType::Title;
    manager_->Frame();
    cPlayState& ps = manager_->playState;
    ps.m_bAutoSave = 1;
    ps.m_nLastSlot = 0;
    ps.m_bBackToMap = 1;
    manager_->previousType = SceneType::StagePlay;
    manager_->currentType = SceneType::WorldMap;
    const size_t boxesBefore = boxes_.texts.size();
    manager_->Frame();
    return boxes_.texts.size() == boxesBefore;
  }

  std::vector<SaveRow> Rows() {
    const cSystemData& sys = project_.m_SystemData;
    const cWorldMap& map = project_.m_WorldMap;
    std::vector<SaveRow> rows;
    rows.push_back({"story autosave", StorySlotPath(0), [this] { return AutosaveThroughTheWorldMap(); }, Told::Box,
                    "セーブに失敗しました！"});
    rows.push_back({"story slot", StorySlotPath(4),
                    [this, &sys, &map] { return SaveSlot(manager_->playState, 4, SaveTime{}, sys, map); },
                    Told::ReportLog, "could not be written; the previous one is kept"});
    rows.push_back({"challenge", kChallengeSavePath,
                    [this, &sys, &map] { return SaveChallenge(manager_->playState, SaveTime{}, sys, map); },
                    Told::ReportLog, "could not be written; the previous one is kept"});
    rankingState_.SetStagePath("data\\stg4\\c01.stg4_960");
    rows.push_back({"ranking", RankingFileName(2, rankingState_),
                    [this] { return RankingSave(manager_->ranking, 2, rankingState_); }, Told::ReportLog,
                    "could not be written; the previous one is kept", true});
    rows.push_back({"replay", "user_data\\rpl4\\saved.rpl4_960",
                    [] {
                      RecordedAttempt a;
                      a.replay.m_bClear = 1;
                      return WriteReplay("user_data\\rpl4\\saved.rpl4_960", a.stage, a.replay, a.start, {});
                    },
                    Told::Caller, "", true});
    rows.push_back({"Free.dat", g_Path.m_szFree, [this] { return SaveFreeData(g_Path.m_szFree, manager_->freePlay); },
                    Told::ReportLog, "Free.dat could not be written"});
    rows.push_back({"Replay.dat", g_Path.m_szReplay,
                    [this] { return SaveReplayListData(g_Path.m_szReplay, manager_->replay.memory); }, Told::ReportLog,
                    "Replay.dat could not be written"});
    rows.push_back({"Option.dat", g_Path.m_szOption,
                    [this] { return SaveOptionData(g_Path.m_szOption, project_.m_Option); }, Told::ReportLog,
                    "Option.dat could not be written"});
    rows.push_back({"KeyConfig.dat", g_Path.m_szKeyConfig,
                    [] {
                      KEYCONFIG keys;
                      KeyConfigDefault(keys);
                      return KeyConfigSave(g_Path.m_szKeyConfig, keys);
                    },
                    Told::ReportLog, "KeyConfig.dat could not be written"});
    rows.push_back({"Window.dat", g_Path.m_szWindow,
                    [] {
                      cWindowData w;
                      w.m_nLeft = 100;
                      w.m_nWidth = 640;
                      return SaveWindowData(g_Path.m_szWindow, w);
                    },
                    Told::ReportLog, "Window.dat could not be written"});
    rows.push_back({"Boot.dat", g_Path.m_szBoot,
                    [] {
                      cBootData b;
                      return SaveBootData(g_Path.m_szBoot, b);
                    },
                    Told::ReportLog, "Boot.dat could not be written"});
    rows.push_back({"screenshot", "user_data\\screenshots\\shot.png",
                    [] { return WriteSurfacePng(g_BackBuffer, NativePath("user_data\\screenshots\\shot.png")); },
                    Told::Caller, "", false});
    return rows;
  }

  // Puts the previous file in place (or removes it, and with makeFolderMissing its folder).
  void Prepare(const SaveRow& row, const std::string& previous, bool makeFolderMissing) {
    const fs::path native = NativePath(row.path);
    fs::create_directories(native.parent_path());
    fs::permissions(native.parent_path(), fs::perms::owner_all, fs::perm_options::add);
    fs::remove(native);  // a written replay is read-only
    if (makeFolderMissing) {
      fs::remove_all(native.parent_path());
    } else {
      std::ofstream(native, std::ios::binary) << previous;
    }
    InvalidatePathCache();
    ASSERT_TRUE(ReportOpen((dir_.path() / "Report_Game.txt").string()));
    boxes_.texts.clear();
  }

  void CheckTold(const SaveRow& row) {
    const std::string report = ReadAll(dir_.path() / "Report_Game.txt");
    switch (row.told) {
      case Told::Box:
        ASSERT_EQ(boxes_.texts.size(), 1u) << report;
        EXPECT_NE(boxes_.texts[0].find(row.message), std::string::npos) << boxes_.texts[0];
        break;
      case Told::ReportLog:
        EXPECT_NE(report.find(row.message), std::string::npos) << report;
        break;
      case Told::Caller:
        break;
    }
  }

  cPlayState rankingState_;  // a free play of the first demo stage
};

TEST_F(SaveFaultsTest, AFailureAtEveryStepOfEverySaveKeepsThePreviousFileAndIsTold) {
  for (const SaveRow& row : Rows()) {
    SCOPED_TRACE(row.name);
    const std::string previous = std::string("the previous ") + row.name + std::string(3, '\0') + "\xff";
    const fs::path native = NativePath(row.path);
    for (bool folderMissing : {false, true}) {
      if (folderMissing && !row.makesFolder) continue;
      SCOPED_TRACE(folderMissing ? "its folder missing" : "over the previous file");
      Prepare(row, previous, folderMissing);
      int steps = 0;
      {
        FileFaultPlan dryRun;
        ASSERT_TRUE(row.save());
        steps = dryRun.steps();
      }
      ASSERT_TRUE(fs::exists(native));
      ASSERT_NE(ReadAll(native), previous);
      EXPECT_GE(steps, folderMissing ? 7 : 6);
      for (int failAt = 1; failAt <= steps; ++failAt) {
        Prepare(row, previous, folderMissing);
        const std::vector<std::string> before = NamesIn(native.parent_path());
        FileFaultPlan plan(failAt);
        SCOPED_TRACE("failing step " + std::to_string(failAt) + " of " + std::to_string(steps));
        EXPECT_FALSE(row.save());
        ASSERT_TRUE(plan.injected());
        SCOPED_TRACE(FileStepName(plan.taken().back()));
        if (folderMissing) {
          EXPECT_FALSE(fs::exists(native));
          EXPECT_TRUE(NamesIn(native.parent_path()).empty());
        } else {
          EXPECT_EQ(ReadAll(native), previous);
          EXPECT_EQ(NamesIn(native.parent_path()), before);
        }
        CheckTold(row);
      }
    }
  }
}

// A save that cannot be written while the game is closing after a fatal error is refused
// without touching the file and without a report line (nothing is saved after a fatal error).
TEST_F(SaveFaultsTest, NothingIsWrittenOrReportedAfterAFatalError) {
  const std::string previous = "kept";
  std::ofstream(NativePath(g_Path.m_szFree), std::ios::binary) << previous;
  ASSERT_TRUE(ReportOpen((dir_.path() / "Report_Game.txt").string()));
  FatalClose();
  FileFaultPlan plan;
  EXPECT_FALSE(SaveFreeData(g_Path.m_szFree, manager_->freePlay));
  EXPECT_EQ(plan.steps(), 0);
  EXPECT_EQ(ReadAll(NativePath(g_Path.m_szFree)), previous);
  EXPECT_EQ(ReadAll(dir_.path() / "Report_Game.txt"), "");
  EXPECT_TRUE(TakeFatalError());
}

}  // namespace
}  // namespace zentrel
