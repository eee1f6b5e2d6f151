// Getting a stage file into play: the newest version of a name, one read of the file, the
// hero check, and the message and close that each failure brings.
#include <gtest/gtest.h>

#include "data/database.h"
#include "platform/files.h"
#include "play/stage_load.h"
#include "play_fixture.h"
#include "scenes/stage_play_scene.h"
#include "stage/stage.h"

namespace zentrel::playtest {
namespace {

using Status = StageForPlay::Status;

TEST(StageLoad, ResolvingTakesTheNewestVersion) {
  TempDir dir;
  ScopedCwd cwd(dir.path());
  fs::create_directories(dir.path() / "data" / "stg4");
  StageBuilder older(20, 15), newer(30, 15);
  older.Floor().Hero(1, 13);
  newer.Floor().Hero(2, 13).Chara(5, 13);
  ASSERT_TRUE(older.SaveTo((dir.path() / "data" / "stg4" / "one.stg4_003").string()));
  ASSERT_TRUE(newer.SaveTo((dir.path() / "data" / "stg4" / "one.stg4_012").string()));
  const cCommonPalette common;
  const cDatabase db;
  cStage stage;

  // The name's own extension is replaced by the newest "stg4_NNN".
  StageForPlay r = LoadStageForPlay("data\\stg4\\one.stg4", true, common, db, stage);
  ASSERT_TRUE(r.ok()) << r.detail;
  EXPECT_EQ(r.path, "data\\stg4\\one.stg4_012");
  EXPECT_EQ(stage.m_nWidth, 30);
  EXPECT_EQ(stage.m_vChara.size(), 2u);

  // Without resolving the path is taken as it is.
  ASSERT_TRUE(LoadStageForPlay("data\\stg4\\one.stg4_003", false, common, db, stage).ok());
  EXPECT_EQ(stage.m_nWidth, 20);

  // No version of the name: nothing to show, and the stage is kept.
  r = LoadStageForPlay("data\\stg4\\two.stg4", true, common, db, stage);
  EXPECT_EQ(r.status, Status::NoVersion);
  EXPECT_EQ(r.Message(), "");
  EXPECT_FALSE(r.Fatal());
  EXPECT_EQ(stage.m_nWidth, 20);
}

TEST(StageLoad, EachFailureHasItsMessageAndOnlyDamageOrNoHeroCloses) {
  TempDir dir;
  ScopedCwd cwd(dir.path());
  ASSERT_TRUE(CreateFolder("data"));
  StageBuilder b(20, 15);
  b.Floor().Hero(1, 13);
  ASSERT_TRUE(b.SaveTo("data\\ok.stg4_000"));
  std::vector<uint8_t> bad = b.Bytes();
  bad.back() = 0;  // the end marker is wrong
  ASSERT_TRUE(WriteFileAtomic("data\\bad.stg4_000", bad.data(), bad.size()));
  std::vector<uint8_t> newer = b.Bytes();
  newer[0] = 0xC1;  // 961
  ASSERT_TRUE(WriteFileAtomic("data\\new.stg4_000", newer.data(), newer.size()));
  std::vector<uint8_t> cut(b.Bytes());
  cut.erase(cut.begin() + 200, cut.end() - 4);  // end marker kept, body cut short
  ASSERT_TRUE(WriteFileAtomic("data\\cut.stg4_000", cut.data(), cut.size()));
  StageBuilder noHero(20, 15);
  noHero.Floor().Chara(3, 13);
  ASSERT_TRUE(noHero.SaveTo("data\\nohero.stg4_000"));

  const cCommonPalette common;
  const cDatabase db;
  cStage stage;
  ASSERT_TRUE(LoadStageForPlay("data\\ok.stg4_000", false, common, db, stage).ok());
  ASSERT_EQ(stage.m_vChara.size(), 1u);

  struct Case {
    const char* path;
    Status status;
    std::string message;
    bool fatal;
  } cases[] = {
      {"data\\missing.stg4_000", Status::Unreadable, "ステージファイル data\\missing.stg4_000 の読み込みに失敗しました！",
       false},
      {"data\\bad.stg4_000", Status::Damaged, "ステージファイル data\\bad.stg4_000 が破損しています！", true},
      {"data\\cut.stg4_000", Status::Damaged, "ステージファイル data\\cut.stg4_000 が破損しています！", true},
      {"data\\new.stg4_000", Status::TooNew,
       "data\\new.stg4_000 の読み込みに失敗しました！\n実行ファイル(.exe)より上位のバージョンのファイルは使用できません。", false},
      {"data\\nohero.stg4_000", Status::NoHero, "主人公が配置されていないのでプレイできません！", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const StageForPlay r = LoadStageForPlay(c.path, false, common, db, stage);
    EXPECT_EQ(r.status, c.status);
    EXPECT_FALSE(r.detail.empty()) << "the report log gets the reason";
    EXPECT_EQ(stage.m_vChara.size(), 1u) << "the loaded stage is kept";
    // What the player sees: the box, then the close for damaged stages.
    RecordedBoxes boxes;
    ShowStageLoadFailure(r);
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_EQ(boxes.texts[0], c.message);
    EXPECT_EQ(TakeFatalError(), c.fatal);
  }
}

}  // namespace
}  // namespace zentrel::playtest
