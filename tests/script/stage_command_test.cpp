// The stage-clear and item pick-up commands.
#include <gtest/gtest.h>

#include "command_fixture.h"
#include "script/stage_commands.h"
#include "support/fresh_state.h"

namespace zentrel {
namespace {

// Each row runs the clear command once from stage number 3. "Next" gives 3 + 1 = 4, a number is
// taken as given, and world clear gives 0. The path modes keep 3 and cut the text after its last
// dot, leaving the dot in place; a text without an extension gets one added, so both spellings end
// as the same path.
TEST(StageClearCommand, RecordsTheNextStageAndReportsTheClear) {
  struct Case {
    const char* name;
    int mode, number;
    const char* text;
    int wantNumber;
    const char* wantPath;
    size_t boxes;
  } cases[] = {
      {"next", 0, 0, "", 4, "", 0},
      {"by number", 1, 9, "", 9, "", 0},
      {"by path", 2, 0, "stg4\\Bonus.stg4_960", 3, "stg4\\Bonus.", 0},
      {"by path without extension", 2, 0, "stg4\\Bonus", 3, "stg4\\Bonus.", 0},
      {"by an empty path", 2, 0, "", 3, "", 1},  // a box; the clear still happens
      {"world clear", 3, 0, "", 0, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordedBoxes boxes;
    CommandRig r;
    r.Start();
    r.env.nStageNumber = 3;
    // A leftover path from an earlier clear: the rows that go by number expect an empty path, so
    // the command has to overwrite this one.
    r.env.clear.nextPath = "old.";
    cCmd cmd = Cmd(17, {c.mode, c.number}).Text(c.text);
    cCmdState st = r.State(r.Hero(), cmd);
    const CmdResult res = r.Exec(r.Hero(), st);
    EXPECT_EQ(res.nStatus, kCmdStageCleared);
    EXPECT_EQ(r.env.clear.nextStage, c.wantNumber);
    EXPECT_EQ(r.env.clear.nextPath, c.wantPath);
    EXPECT_EQ(boxes.texts.size(), c.boxes);
  }
}

TEST(StageClearCommand, SetsTheHerosStartAndTheReplayFlag) {
  CommandRig r;
  r.Start();
  // Differs from the 2 passed as the direction below, so the test can tell a resolved direction
  // from a copied parameter.
  r.Hero().m_nDir = 0;
  cCmd cmd = Cmd(17, {0, 0, 0, 0, 0, 1, 12, 7, 2, 0, 1});
  cCmdState st = r.State(r.Hero(), cmd);
  r.Exec(r.Hero(), st);
  EXPECT_TRUE(r.env.clear.startSet);
  EXPECT_EQ(r.env.clear.startX, 12);
  EXPECT_EQ(r.env.clear.startY, 7);
  EXPECT_EQ(r.env.clear.startDir, 0);  // "as at the clear": the hero faces left
  EXPECT_TRUE(r.env.clear.replayCleared);
  // Outside the story modes the world-map position is not touched.
  EXPECT_FALSE(r.env.clear.mapPosSet);
}

TEST(ItemPickUpCommand, TakesAPaletteItemThroughTheAttemptAndPassesItsResult) {
  CommandRig r;
  r.Start();
  std::vector<std::pair<int, int>> asked;
  // The callback's result decides the command's status: index 7 returns 1 and ends the stage,
  // index 3 returns 0 and the flow goes on. The hero is handed over even though another character
  // runs the command.
  r.env.takePaletteItem = [&asked](cChara& hero, int palette, int index) {
    EXPECT_TRUE(hero.IsHero());
    asked.emplace_back(palette, index);
    return index == 7 ? 1 : 0;
  };
  cChara& e = r.Add(10, 12, true);  // a character's flow gives the hero the item
  struct Case {
    int palette, index, wantStatus;
  } cases[] = {{0, 3, kCmdGoOn}, {1, 7, kCmdStageCleared}, {2, 3, kCmdGoOn}};
  for (const Case& c : cases) {
    cCmd cmd = Cmd(25, {c.palette, c.index});
    cCmdState st = r.State(e, cmd);
    EXPECT_EQ(r.Exec(e, st).nStatus, c.wantStatus);
  }
  // Palettes other than 0 and 1 take nothing.
  EXPECT_EQ(asked, (std::vector<std::pair<int, int>>{{0, 3}, {1, 7}}));
}

}  // namespace
}  // namespace zentrel
