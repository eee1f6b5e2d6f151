// Start-up loading of the project data: each part fills its piece of ProjectData, and a
// part that cannot be read shows the box the player sees (the loaders themselves show
// nothing).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/project_load.h"
#include "data/paths.h"
#include "platform/cp932.h"
#include "platform/files.h"
#include "support/fresh_state.h"
#include "support/mini_project.h"
#include "support/temp_dir.h"

namespace zentrel {
namespace {

namespace fs = std::filesystem;

// Each test runs inside its own freshly written project, because the loaders use paths relative to
// the working directory.
class ProjectLoad : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(WriteMiniProject(dir_.path(), "ミニ"));
    InvalidatePathCache();
  }
  // The temporary stream closes at the end of its statement, so the bytes are on disk before the
  // path cache is dropped.
  void Write(const std::string& name, const std::string& bytes) {
    std::ofstream(dir_.path() / name, std::ios::binary) << bytes;
    InvalidatePathCache();
  }
  TempDir dir_;
  // Built from dir_, so it must stay declared after it; members are destroyed in reverse order,
  // which ends this one before the folder object.
  ScopedCwd cwd_{dir_.path()};
};

TEST_F(ProjectLoad, AWholeProjectFillsEveryPart) {
  RecordedBoxes boxes;
  ProjectData p;
  ASSERT_TRUE(LoadProjectDatabases(p));
  ASSERT_TRUE(LoadProjectSystemData(p));
  EXPECT_TRUE(ReadProjectSystemIni(p));
  LoadProjectKeyConfig(p);
  ASSERT_TRUE(LoadProjectWorldMap(p));
  ASSERT_TRUE(LoadProjectCommonPalette(p));
  EXPECT_EQ(Cp932ToUtf8(p.m_SystemData.m_szTitle), "ミニ");
  EXPECT_EQ(p.m_SystemIni.m_nWindowMode, 1);
  EXPECT_EQ(p.m_KeyConfig.nEntryCount, kKeyConfigEntries) << "no KeyConfig.dat: the default keys";
  EXPECT_TRUE(boxes.texts.empty());
}

TEST_F(ProjectLoad, EachPartThatCannotBeReadShowsItsBox) {
  // The damage is a function so that it happens only when its row's turn comes. The four version
  // bytes are given with an explicit length, since a plain literal would stop at the first zero
  // byte. The database row expects two boxes, the file's and then a general one.
  struct Case {
    const char* name;
    std::function<void()> damage;
    std::function<bool(ProjectData&)> load;
    std::vector<std::string> boxes;
  } cases[] = {
      {"database", [] { fs::remove("data/database/Sound.dat"); }, LoadProjectDatabases,
       {"data\\database\\Sound.dat の読み込みに失敗しました！", "データベースの読み込みに失敗…"}},
      {"system data too new", [this] { Write("data/System.dat", std::string("\xC1\x03\0\0", 4)); },
       LoadProjectSystemData,
       {"data\\System.dat の読み込みに失敗しました！\n実行ファイル(.exe)より上位のバージョンのファイルは使用できません。"}},
      {"world map", [] { fs::remove("data/WorldMap.dat"); }, LoadProjectWorldMap,
       {"data\\WorldMap.dat のロードに失敗！"}},
      {"common palette", [this] { Write("data/CommonPalette.cplt4", "xx"); }, LoadProjectCommonPalette,
       {"data\\CommonPalette.cplt4 のロードに失敗！"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.damage();
    InvalidatePathCache();
    // A new recorder for each row starts the count at zero, so boxes from earlier rows cannot
    // satisfy this one.
    RecordedBoxes boxes;
    ProjectData p;
    EXPECT_FALSE(c.load(p));
    // The program's message, then the reason in English on its own line.
    ASSERT_EQ(boxes.texts.size(), c.boxes.size());
    // Only the start of each text is compared, as a reason may follow it. The reason, opened by
    // "(" on a new line, is required in the first box only.
    for (size_t i = 0; i < c.boxes.size(); ++i) {
      EXPECT_EQ(boxes.texts[i].substr(0, c.boxes[i].size()), c.boxes[i]);
      if (i == 0) {
        EXPECT_NE(boxes.texts[i].find("\n("), std::string::npos) << boxes.texts[i];
      }
    }
    ASSERT_TRUE(WriteMiniProject(dir_.path(), "ミニ"));  // whole again for the next case
    InvalidatePathCache();
  }
}

TEST_F(ProjectLoad, ABadSystemIniShowsItsBoxAndKeepsTheDefaults) {
  Write("System.ini", "WindowMode=1\nReplay_On=1\n");  // no "Exit" line
  RecordedBoxes boxes;
  ProjectData p;
  // The system data is loaded first because a good settings file later changes entries in it.
  ASSERT_TRUE(LoadProjectSystemData(p));
  EXPECT_FALSE(ReadProjectSystemIni(p));
  EXPECT_EQ(boxes.texts, std::vector<std::string>{"System.ini の読み込みに失敗しました！\n"
                                                  "(System.ini: the line \"Exit\" that ends the settings is missing)"});
  // The file did say WindowMode=1 before it broke off, so a 0 here proves that a failed read
  // leaves no partial values behind.
  EXPECT_EQ(p.m_SystemIni.m_nWindowMode, 0) << "the default, not the half-read file";
  EXPECT_EQ(p.m_SystemIni.m_bReplay_On, 0);

  // A good file's replay key reaches the system data's recording switches.
  Write("System.ini", "WindowMode=1\nReplay_On=1\nExit\n");
  // The same ProjectData is used again: a failed read does not prevent a later one from
  // succeeding.
  EXPECT_TRUE(ReadProjectSystemIni(p));
  EXPECT_EQ(p.m_SystemIni.m_nWindowMode, 1);
  // The single key Replay_On=1 sets both entry 11 and entry 12.
  EXPECT_EQ(p.m_SystemData.Entry(11), 1);
  EXPECT_EQ(p.m_SystemData.Entry(12), 1);
}

}  // namespace
}  // namespace zentrel
