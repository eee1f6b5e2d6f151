// The commands that put things over the stage: variable references in texts, the message
// records the message and game-wait commands make, the waits they ask for, IDs, pictures
// and the screen tint's levels.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "command_fixture.h"
#include "platform/cp932.h"
#include "script/message_commands.h"

namespace zentrel {
namespace {

TEST(SubstituteVariables, WritesTheValuesOfReferencesAsTheyAreFormatted) {
  struct Case {
    const char* text;
    int common1, common3, stage12, common1000;
    const char* want;
  } cases[] = {
      {"#C3.", 0, 7, 0, 0, "7"},
      {"coins: #C3. left", 0, 7, 0, 0, "coins: 7 left"},
      {"#c3x", 0, 7, 0, 0, "7x"},
      {"#S12_4Z", 0, 0, 42, 0, "0042"},
      {"#C1_3P", 5, 0, 0, 0, "+  5"},
      {"#C1_3", -5, 0, 0, 0, "-  5"},
      {"#C1_3Z", -5, 0, 0, 0, "-005"},
      {"#C1_3", 12345, 0, 0, 0, "12345"},  // a width below the digit count is ignored
      {"#C1_37", 5, 0, 0, 0, "      5"}, // the last width digit counts
      {"#C1", INT_MIN, 0, 0, 0, "-2147483648"},
      {"#CS3", 0, 7, 0, 0, "7"},           // C wins over S
      {"#C0", 0, 0, 0, 0, "#C0"},          // no variable 0
      {"#C1001", 0, 0, 0, 0, "#C1001"},    // nor above 1000
      {"#3", 0, 7, 0, 0, "#3"},            // no kind
      {"#C10001", 0, 0, 0, 9, "91"},       // four digits are read, the fifth ends the reference
      {"#S1000", 0, 0, 0, 0, "#S1000"},    // the attempt's stage variables end at 999
      {"##C3", 0, 7, 0, 0, "#7"},
      {"#C3\x82", 0, 7, 0, 0, "7\x82"},    // a lone lead byte at the end is one byte
      {"\x82", 0, 0, 0, 0, "\x82"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ScriptEnv env;
    env.CommonVar()[1] = c.common1;
    env.CommonVar()[3] = c.common3;
    env.CommonVar()[1000] = c.common1000;
    env.vStageVar[12] = c.stage12;
    EXPECT_EQ(SubstituteVariables(c.text, env), c.want);
  }
}

TEST(SubstituteVariables, SkipsFullWidthCharactersAsOneCharacter) {
  ScriptEnv env;
  env.CommonVar()[2] = 3;
  const std::string text = Utf8ToCp932("コイン#C2枚");
  EXPECT_EQ(Cp932ToUtf8(SubstituteVariables(text, env)), "コイン3枚");
}

// A rig whose wait service records what it was asked and what the lists held meanwhile.
struct WaitRig {
  CommandRig r;
  std::vector<ModalWaitRequest> waits;
  std::vector<size_t> messagesDuringWait, picturesDuringWait;
  std::vector<int> sounds;
  explicit WaitRig(bool withService = true) {
    if (withService)
      r.env.modalWait = [this](const ModalWaitRequest& w) {
        waits.push_back(w);
        messagesDuringWait.push_back(r.env.overlays.vMessage.size());
        picturesDuringWait.push_back(r.env.overlays.vPicture.size());
        EXPECT_TRUE(r.env.overlays.bModalRunning);
      };
    r.env.commandSound = [this](int slot) { sounds.push_back(slot); };
    r.Start();
  }
  void Run(cCmd cmd, cFlowState* flow = nullptr) {
    cCmdState st = r.State(r.Hero(), cmd);
    r.Exec(r.Hero(), st, flow);
  }
  ScreenOverlays& o() { return r.env.overlays; }
};

// p0 placement, p6 duration, p7 time, p8 stop, p12/p13 ID, p15 close.
cCmd Message(const char* text, int duration, int time, bool stop, int id = -1, bool close = false) {
  CmdBuilder b = Cmd(19).Text(text).Param(6, duration).Param(7, time).Param(8, stop ? 1 : 0);
  if (id >= 0) b.Param(12, 1).Param(13, id);
  if (close) b.Param(15, 1);
  return b;
}

TEST(GameWaitCommand, StopsTheGameForItsTimeWithARecordThatDrawsNothing) {
  WaitRig w;
  w.Run(Cmd(18, {5}));
  ASSERT_EQ(w.waits.size(), 1u);
  EXPECT_EQ(w.waits[0].kind, 0);
  EXPECT_FALSE(w.waits[0].waitKey);
  EXPECT_EQ(w.waits[0].frames, 30);  // 0.5 s: the wait ends when 30 falls below 0
  EXPECT_EQ(w.waits[0].initialDelay, 0);
  EXPECT_EQ(w.messagesDuringWait[0], 1u);
  EXPECT_TRUE(w.o().vMessage.empty()) << "the record goes with the wait";
  EXPECT_EQ(w.o().nModalWaits, 1);
  EXPECT_FALSE(w.o().bModalRunning);
}

TEST(MessageCommand, AMessageThatStopsTheGameWaitsForTheKeyOrItsTime) {
  struct Case {
    const char* name;
    int duration, time;
    bool continued;
    ModalWaitRequest want;
    std::vector<int> sounds;
    bool opening;
  } cases[] = {
      {"until the key, first of its flow", 0, 0, false, {1, true, 0, 10}, {11}, true},
      {"until the key, after a waiting message", 0, 0, true, {1, true, 0, 0}, {}, false},
      {"timed 1.5 s", 2, 15, false, {1, false, 90, 0}, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WaitRig w;
    cFlowState flow;
    flow.m_bMessageWait = c.continued;
    bool opening = false;
    w.r.env.modalWait = [&](const ModalWaitRequest& req) {
      w.waits.push_back(req);
      ASSERT_EQ(w.o().vMessage.size(), 1u);
      opening = w.o().vMessage[0].bOpening;
      EXPECT_EQ(w.o().vMessage[0].szText, "hello");
    };
    w.Run(Message("hello", c.duration, c.time, true), &flow);
    ASSERT_EQ(w.waits.size(), 1u);
    EXPECT_EQ(w.waits[0].kind, c.want.kind);
    EXPECT_EQ(w.waits[0].waitKey, c.want.waitKey);
    EXPECT_EQ(w.waits[0].frames, c.want.frames);
    EXPECT_EQ(w.waits[0].initialDelay, c.want.initialDelay);
    EXPECT_EQ(w.sounds, c.sounds);
    EXPECT_EQ(opening, c.opening);
    EXPECT_TRUE(w.o().vMessage.empty());
  }
}

TEST(MessageCommand, WithoutStoppingTheGameTheWindowStaysAndNothingWaits) {
  WaitRig w;
  w.r.env.CommonVar()[1] = 4;
  w.Run(CmdBuilder(Message("coins #C1", 2, 10, false)).Param(9, 1).Param(17, 0));
  EXPECT_TRUE(w.waits.empty());
  ASSERT_EQ(w.o().vMessage.size(), 1u);
  const MessageRecord& m = w.o().vMessage[0];
  EXPECT_EQ(m.szText, "coins 4");
  EXPECT_EQ(m.szRawText, "coins #C1");
  EXPECT_EQ(m.nRemaining, 60);
  // One frame only.
  w.Run(CmdBuilder(Message("flash", 2, 10, false)).Param(17, 1));
  EXPECT_EQ(w.o().vMessage.back().nRemaining, 1);
}

TEST(MessageCommand, WithoutAWaitServiceAStoppingMessageDoesNotHang) {
  WaitRig w(false);
  w.Run(Message("hello", 0, 0, true));
  EXPECT_TRUE(w.o().vMessage.empty());
  EXPECT_EQ(w.o().nModalWaits, 0);
}

TEST(MessageCommand, AnIdReplacesItsWindowInPlaceAndClosesIt) {
  WaitRig w;
  w.Run(Message("first", 1, 0, false, 7));
  w.Run(Message("other", 1, 0, false, 8));
  w.Run(Message("second", 1, 0, false, 7));
  ASSERT_EQ(w.o().vMessage.size(), 2u);
  EXPECT_EQ(w.o().vMessage[0].szText, "second");  // the same list position
  EXPECT_EQ(w.o().vMessage[1].szText, "other");
  w.Run(Message("", 0, 0, false, 99, true));       // no window with ID 99: nothing
  EXPECT_EQ(w.o().vMessage.size(), 2u);
  w.Run(CmdBuilder(Message("", 0, 0, false, -1, true)).Param(13, 7));  // close without the ID flag: nothing
  EXPECT_EQ(w.o().vMessage.size(), 2u);
  w.Run(Message("", 0, 0, false, 7, true));
  ASSERT_EQ(w.o().vMessage.size(), 1u);
  EXPECT_EQ(w.o().vMessage[0].szText, "other");
}

TEST(MessageCommand, AttachedPlacementsFollowTheObjectOrTheHero) {
  WaitRig w;
  cChara& e = w.r.Add(10, 12, false);
  for (int place : {1, 4, 0}) {
    cCmd cmd = CmdBuilder(Message("x", 1, 0, false)).Param(0, place);
    cCmdState st = w.r.State(e, cmd);
    w.r.Exec(e, st);
  }
  ASSERT_EQ(w.o().vMessage.size(), 3u);
  EXPECT_EQ(w.o().vMessage[0].nAttached, e.m_nIdentity);
  EXPECT_EQ(w.o().vMessage[1].nAttached, w.r.Hero().m_nIdentity);
  EXPECT_EQ(w.o().vMessage[2].nAttached, 0);
}

TEST(MessageCommand, TheMessagesOfAnItemListContinueEachOther) {
  WaitRig w;
  std::vector<cCmd> list = {ItemCmd(4, {}), ItemCmd(4, {})};
  for (cCmd& c : list) c = CmdBuilder{c}.Text("hi").Param(8, 1);
  ExecuteItemCommands(w.r.Hero(), list);
  ASSERT_EQ(w.waits.size(), 2u);
  EXPECT_EQ(w.waits[0].initialDelay, 10);
  EXPECT_EQ(w.waits[1].initialDelay, 0);
  EXPECT_EQ(w.sounds, std::vector<int>{11});
}

TEST(MessageCommand, NothingHappensWhileTheWindowCloses) {
  WaitRig w;
  w.r.env.bClosing = true;
  w.Run(Message("hello", 0, 0, true));
  w.Run(Cmd(18, {5}));
  w.Run(Cmd(33, {255, 0, 0, 100, 0, 10, 0, 0}));
  EXPECT_TRUE(w.o().vMessage.empty());
  EXPECT_TRUE(w.waits.empty());
  EXPECT_FALSE(w.o().tint.bActive);
}

// p0 picture, p1 placement, p6 pass, p7 scale, p8 duration, p9 time, p10 stop, p12/p13 ID.
cCmd Picture(int picture, int id = -1, bool stop = false, int duration = 1) {
  CmdBuilder b = Cmd(32).Param(0, picture).Param(7, 100).Param(8, duration).Param(9, 5).Param(10, stop ? 1 : 0);
  if (id >= 0) b.Param(12, 1).Param(13, id);
  return b;
}

TEST(PictureCommand, ShowsReplacesAndRemovesPictures) {
  WaitRig w;
  std::vector<int> prepared;
  w.r.env.preparePicture = [&](int n) {
    prepared.push_back(n);
    return n != 9;  // picture 9 cannot be loaded
  };
  w.Run(Picture(1, 3));
  w.Run(Picture(2));
  w.Run(Picture(2, 3));  // replaces ID 3 in its place
  ASSERT_EQ(w.o().vPicture.size(), 2u);
  EXPECT_EQ(w.o().vPicture[0].nPicture, 2);
  EXPECT_EQ(w.o().vPicture[0].nId, 3);
  w.Run(Picture(9));
  EXPECT_EQ(w.o().vPicture.size(), 2u) << "a picture that cannot be loaded is not shown";
  w.Run(Picture(0, 3));  // picture 0 with an ID removes that one
  ASSERT_EQ(w.o().vPicture.size(), 1u);
  EXPECT_FALSE(w.o().vPicture[0].bHasId);
  w.Run(Picture(1));
  w.Run(Picture(0));     // picture 0 without an ID removes every picture
  EXPECT_TRUE(w.o().vPicture.empty());
  EXPECT_EQ(prepared, (std::vector<int>{1, 2, 2, 9, 1}));
}

TEST(PictureCommand, APictureThatStopsTheGameWaitsAndGoesWithTheWait) {
  WaitRig w;
  w.Run(Picture(1, -1, true, 0));
  w.Run(Picture(1, -1, true, 2));
  ASSERT_EQ(w.waits.size(), 2u);
  EXPECT_EQ(w.waits[0].kind, 3);
  EXPECT_TRUE(w.waits[0].waitKey);
  EXPECT_EQ(w.waits[0].initialDelay, 0);
  EXPECT_FALSE(w.waits[1].waitKey);
  EXPECT_EQ(w.waits[1].frames, 30);
  EXPECT_EQ(w.picturesDuringWait, (std::vector<size_t>{1, 1}));
  EXPECT_TRUE(w.o().vPicture.empty());
}

// Steps a tint n times (not stopped) and returns the levels drawn.
std::vector<int> Levels(ScreenTint& t, int n, bool stopped = false) {
  std::vector<int> levels;
  uint32_t rgb = 0;
  for (int i = 0; i < n; ++i) levels.push_back(StepTint(t, stopped, rgb));
  return levels;
}

TEST(ScreenColourCommand, TheTintRampsHoldsRestoresAndFlashes) {
  WaitRig w;
  ScreenTint& t = w.o().tint;
  // Red at 100 % over 1.0 s: level 127 at frame 30, full red from frame 60 on.
  w.Run(Cmd(33, {255, 0, 0, 100, 0, 10, 0, 0}));
  std::vector<int> red = Levels(t, 80);
  EXPECT_EQ(red[0], 255);
  EXPECT_EQ(red[30], 127);
  EXPECT_EQ(red[59], 4);
  EXPECT_EQ(red[60], 0);
  EXPECT_EQ(red[79], 0);
  EXPECT_TRUE(t.bActive);
  uint32_t rgb = 0;
  StepTint(t, false, rgb);
  EXPECT_EQ(rgb, 0xFF0000u);
  // While the game is stopped the tint stands.
  w.Run(Cmd(33, {0, 0, 255, 100, 0, 10, 0, 0}));
  Levels(t, 10);
  EXPECT_EQ(Levels(t, 3, true), (std::vector<int>{212, 212, 212}));
  // A restore over 0.5 s fades back from where the tint stood, in 30 frames.
  w.Run(Cmd(33, {0, 0, 0, 0, 1, 5, 0, 0}));
  std::vector<int> back = Levels(t, 31);
  EXPECT_EQ(back[0], 212);
  EXPECT_LT(back[29], 255);
  EXPECT_EQ(back[30], 255) << "ended";
  EXPECT_FALSE(t.bActive);
  // A restore with no tint running is ignored.
  w.Run(Cmd(33, {0, 0, 0, 0, 1, 5, 0, 0}));
  EXPECT_FALSE(t.bActive);
  // Three flashes over 0.5 s: three ramps, then the tint ends.
  w.Run(Cmd(33, {255, 255, 255, 50, 0, 5, 1, 3}));
  std::vector<int> flash = Levels(t, 93);
  EXPECT_FALSE(t.bActive);
  int ramps = 0;
  for (size_t i = 1; i < flash.size(); ++i) ramps += flash[i] == 255 && flash[i - 1] < 255;
  EXPECT_EQ(ramps, 3);
  // Strength 0 ends once its time is over.
  w.Run(Cmd(33, {255, 0, 0, 0, 0, 1, 0, 0}));
  Levels(t, 6);
  EXPECT_FALSE(t.bActive);
}

}  // namespace
}  // namespace zentrel
