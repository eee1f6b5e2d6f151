// Getting a stage file into play: the newest version of a name and the play copy.
#include <gtest/gtest.h>

#include "data/record.h"
#include "play/stage_load.h"
#include "play_fixture.h"
#include "stage/stage.h"

namespace zentrel::playtest {
namespace {

TEST(StageLoad, ResolvingTakesTheNewestVersionAndCopiesTheStage) {
  TempDir dir;
  ScopedCwd cwd(dir.path());
  fs::create_directories(dir.path() / "data" / "stg4");
  StageBuilder older(20, 15), newer(30, 15);
  older.Floor().Hero(1, 13);
  newer.Floor().Hero(2, 13).Chara(5, 13);
  ASSERT_TRUE(older.SaveTo((dir.path() / "data" / "stg4" / "one.stg4_003").string()));
  ASSERT_TRUE(newer.SaveTo((dir.path() / "data" / "stg4" / "one.stg4_012").string()));

  // The name's own extension is replaced by the newest "stg4_NNN".
  ASSERT_TRUE(LoadStageForPlay("data\\stg4\\one.stg4", true));
  EXPECT_EQ(g_szStagePath, "data\\stg4\\one.stg4_012");
  EXPECT_EQ(g_PlayStage.m_nWidth, 30);
  EXPECT_EQ(g_PlayStage.m_vChara.size(), 2u);

  // Without resolving the path is taken as it is.
  ASSERT_TRUE(LoadStageForPlay("data\\stg4\\one.stg4_003", false));
  EXPECT_EQ(g_PlayStage.m_nWidth, 20);

  // No version of the name: false, and nothing is shown or closed.
  EXPECT_FALSE(LoadStageForPlay("data\\stg4\\two.stg4", true));
  EXPECT_EQ(g_bFatalError, 0);
  EXPECT_EQ(g_PlayStage.m_nWidth, 20);
}

}  // namespace
}  // namespace zentrel::playtest
