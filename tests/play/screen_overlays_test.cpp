// The drawing step of messages, pictures and the tint: how long timed windows last, where
// windows are placed (keeping inside the screen, scrolling with the stage or not, following
// a character), the refresh of variable references and the tint's pixel formula.
#include <gtest/gtest.h>

#include <string>

#include "demo/bmp_writer.h"
#include "play/screen_overlays.h"
#include "play_fixture.h"
#include "platform/cp932.h"
#include "render/dd.h"
#include "render/font.h"
#include "script/command_exec.h"
#include "script/flow_state.h"

namespace zentrel::playtest {
namespace {

struct OverlayRig : PlayRig {
  PictureCache pictures;
  StageBuilder b{40, 15};
  OverlayRig() {
    b.Floor().Hero(2, 13).Chara(10, 13);
    Start(b, 1);
  }
  // Runs a command as the character's flow would (index 0: the hero).
  void Run(cCmd cmd, size_t chara = 0) {
    cCmdState st;
    st.m_pCmd = &cmd;
    cChara& c = chara == 0 ? *play.Hero() : Chara(chara);
    ExecuteCommand(c, nullptr, st);
  }
  void Step(int n, bool stopped = false, Font* font = nullptr) {
    for (int i = 0; i < n; ++i) StepOverlays(play, stopped, font, pictures);
  }
  std::vector<MessageRecord>& Messages() { return play.Overlays().vMessage; }
};

// p0 placement, p1/p2 X/Y, p5 keep inside, p6 duration, p7 time, p10 fixed, p18 unit.
CmdBuilder Window(const std::string& text, int place, int duration = 1, int time = 0) {
  return Cmd(19).Text(text).Param(0, place).Param(6, duration).Param(7, time);
}

TEST(ScreenOverlays, ATimedMessageLastsSixtyOneDrawnFramesAndStandsWhileAnotherStopsTheGame) {
  OverlayRig r;
  r.Run(Window("one second", 0, 2, 10));
  r.Step(60);
  ASSERT_EQ(r.Messages().size(), 1u);
  EXPECT_EQ(r.Messages()[0].nRemaining, 0);
  // Frames drawn while the game is stopped by another window do not count for it.
  r.Step(5, true);
  ASSERT_EQ(r.Messages().size(), 1u);
  r.Step(1);
  EXPECT_TRUE(r.Messages().empty()) << "the 61st drawn frame ends it";

  // A record that stops the game counts even in the frames of its own wait.
  r.Run(Window("stopping", 0, 2, 1).Param(8, 0));
  r.Messages()[0].bStopGame = true;
  r.Step(7, true);
  EXPECT_TRUE(r.Messages().empty());
}

TEST(ScreenOverlays, KeepInsideMovesAWindowBackOntoTheScreen) {
  Font font;
  // Seven lines of 14 dots: the window is 100 dots high.
  ASSERT_TRUE(font.Init(Utf8ToCp932("ＭＳ ゴシック"), 0, 14, 14, 14, 255, nullptr, 0, 0, nullptr, 0));
  const std::string text = "a\nb\nc\nd\ne\nf\ng";
  struct Case {
    int y, want;
  } cases[] = {{470, 380}, {5, 20}, {200, 200}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.y);
    OverlayRig r;
    r.Run(Window(text, 7).Param(1, 10).Param(2, c.y).Param(5, 1).Param(10, 1).Param(18, 1));
    r.Step(1, false, &font);
    ASSERT_EQ(r.Messages().size(), 1u);
    EXPECT_EQ(r.Messages()[0].nH, 100);
    EXPECT_EQ(r.Messages()[0].nScreenY, c.want);
    EXPECT_EQ(r.Messages()[0].nScreenX, 10);
  }
}

TEST(ScreenOverlays, ScreenPlacementsScrollWithTheStageUnlessFixedAndAttachedOnesFollow) {
  OverlayRig r;
  r.Run(Window("scrolls", 0));
  r.Run(Window("stays", 0).Param(10, 1));
  r.Run(Window("follows", 1), 1);
  r.Step(1);
  const int x0 = r.Messages()[0].nScreenX, fixed0 = r.Messages()[1].nScreenX, follow0 = r.Messages()[2].nScreenX;
  EXPECT_EQ(x0, 320 - 1);  // an empty window (no font) of 2 × 2 in the screen's centre
  r.play.World().m_CamX.m_dPos += 100;
  r.Chara(1).m_dX += 40;
  r.Step(1);
  EXPECT_EQ(r.Messages()[0].nScreenX, x0 - 100);
  EXPECT_EQ(r.Messages()[1].nScreenX, fixed0);
  EXPECT_EQ(r.Messages()[2].nScreenX, follow0 - 100 + 40);
  // A window attached to a character that has gone ends with it.
  r.Chara(1).m_bDying = 1;
  r.play.World().RemoveDying();
  r.Step(1);
  EXPECT_EQ(r.Messages().size(), 2u);
}

TEST(ScreenOverlays, EveryPlacementPutsTheWindowWhereItBelongs) {
  // Without a font a window is 2 × 2; the camera stands at (400, 330); the character the
  // windows are attached to has its 32 × 32 box at stage (640, 736).
  struct Case {
    int place, unit, X, Y;
    int x, y;
  } cases[] = {
      {2, 0, 0, 0, 255 + 3, 439 - 2},             // below it
      {3, 0, 0, 0, 255 + 3, 421 - 2},             // on its centre
      {8, 0, 5, 3, 175 + 3, 111 - 2},             // screen point in blocks, centred
      {8, 1, 100, 50, 99 + 3, 49 - 2},            // screen point in dots, centred
      {9, 0, 2, 1, -16 + 3, 22 - 2},              // stage point in blocks, top-left
      {9, 1, 5, 6, -75 + 3, -4 - 2},              // stage point in dots, top-left
      {10, 0, 2, 1, -1 + 3, 37 - 2},              // stage point in blocks, centred
      {10, 1, 100, 20, 19 + 3, 9 - 2},            // stage point in dots, centred
      {7, 2, 100, 20, 0, 0},                      // no such unit: the position stays
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.place * 10 + c.unit);
    OverlayRig r;
    r.Chara(1).m_dX = 640;
    r.Chara(1).m_dY = 736;
    r.play.World().m_CamX.m_dPos = 400;
    r.play.World().m_CamY.m_dPos = 330;
    r.Run(Window("", c.place).Param(1, c.X).Param(2, c.Y).Param(3, 3).Param(4, -2).Param(18, c.unit), 1);
    r.Step(1);
    ASSERT_EQ(r.Messages().size(), 1u);
    EXPECT_EQ(r.Messages()[0].nScreenX, c.x);
    EXPECT_EQ(r.Messages()[0].nScreenY, c.y);
  }
}

TEST(ScreenOverlays, PicturesAreScaledAndCentred) {
  TempDir dir;
  ScopedCwd cwd(dir.path());
  std::string error;
  ASSERT_TRUE(demo::WriteBytes("bmp/pic.bmp", demo::EncodeBmp24(64, 48, std::vector<demo::Colour>(64 * 48, 0xFF336699u)),
                               error))
      << error;
  struct Case {
    int scale, w, h;
  } cases[] = {{50, 32, 24}, {100, 64, 48}, {150, 96, 72}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scale);
    OverlayRig r;
    r.db.m_lstPicture.resize(2);
    r.db.m_lstPicture[1].m_szFile = "bmp\\pic.bmp";
    std::string file;
    ASSERT_TRUE(r.pictures.Prepare(r.db, 1, file));
    r.Run(Cmd(32).Param(0, 1).Param(7, c.scale).Param(8, 1).Param(11, 1));
    r.Step(1);
    ASSERT_EQ(r.play.Overlays().vPicture.size(), 1u);
    const PictureRecord& q = r.play.Overlays().vPicture[0];
    EXPECT_EQ(q.nW, c.w);
    EXPECT_EQ(q.nH, c.h);
    EXPECT_EQ(q.nScreenX, 320 - c.w / 2);
    EXPECT_EQ(q.nScreenY, 240 - c.h / 2);
  }
  PictureCache missing;
  cDatabase db;
  db.m_lstPicture.resize(2);
  db.m_lstPicture[1].m_szFile = "bmp\\none.bmp";
  std::string file;
  EXPECT_FALSE(missing.Prepare(db, 1, file));
  EXPECT_EQ(file, "bmp\\none.bmp");
}

TEST(ScreenOverlays, ReferencesAreRefreshedEveryPeriodWhenAsked) {
  OverlayRig r;
  r.play.Env().vStageVar[4] = 1;
  r.Run(Window("#S4", 0).Param(9, 1).Param(11, 1).Param(16, 2));
  r.Run(Window("#S4", 0).Param(9, 1));
  r.play.Env().vStageVar[4] = 9;
  r.play.m_nFrameCount = 3;
  r.Step(1);
  EXPECT_EQ(r.Messages()[0].szText, "1") << "not at a multiple of the period";
  r.play.m_nFrameCount = 4;
  r.Step(1);
  EXPECT_EQ(r.Messages()[0].szText, "9");
  EXPECT_EQ(r.Messages()[0].nTextVersion, 1);
  EXPECT_EQ(r.Messages()[1].szText, "1") << "no refresh asked";
}

TEST(ScreenOverlays, TheTintMixesTheColourIntoEveryPixel) {
  // Red at 100 % over 1.0 s: level 127 at frame 30 turns (0, 200, 0) into (128, 99, 0).
  EXPECT_EQ(DDTintPixel(0xFF00C800u, 0xFF0000u, 127), 0xFF806300u);
  EXPECT_EQ(DDTintPixel(0xFF123456u, 0xFF0000u, 0), 0xFFFF0000u);  // level 0: the plain colour
  OverlayRig r;
  r.Run(Cmd(33, {255, 0, 0, 100, 0, 10, 0, 0}));
  DDSURFACEDATA screen;
  AllocatePicture(screen, 4, 2, 0xFF00C800u, false);
  for (int i = 0; i < 30; ++i) DrawTint(r.play, false, nullptr);
  DrawTint(r.play, false, &screen);
  EXPECT_EQ(r.play.Overlays().tint.nLevel, 127);
  EXPECT_EQ(screen.Row(1)[3], 0xFF806300u);
  DDReleaseSurface(&screen);
}

}  // namespace
}  // namespace zentrel::playtest
