// The demo's third stage as a whole-program fixture of messages, pictures and the tint:
// walking right the hero takes two coins (their pick-up display rises), touches the
// signpost (a game wait of 0.5 s, then its message stops the game until the decide key),
// sees the title picture small for two seconds and takes the fire flower (a golden flash).
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "demo/demo_project.h"
#include "run_util.h"

namespace zentrel {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

class DemoMessageTest : public DemoSuite {
 protected:
  static void SetUpTestSuite() {
    DemoSuite::SetUpTestSuite();
    lead_ = Play("0 -\n", 120)["programFrames"].get<int>() - Play("0 -\n", 120)["frames"].get<int>();
  }

  // Plays the third stage with scripted input for `frames` program frames; extra options
  // (a screenshot) may be given.
  static json Play(const std::string& input, int frames, const std::string& extra = "") {
    return PlayDemo(input, frames, extra + " " + Quote(NativePathOf(demo::kDemoStage3)));
  }
  // Input lines with frames relative to the first play frame.
  static std::string Line(int from, int to, const char* what) {
    return std::to_string(lead_ + from) + "-" + std::to_string(lead_ + to) + " " + what + "\n";
  }
  static std::string Right() { return Line(0, 900, "right"); }
  static int At(int playFrame) { return lead_ + playFrame; }

  static const json* FindMessage(const json& d, const char* kind) {
    for (const json& m : d["messages"])
      if (m["kind"] == kind) return &m;
    return nullptr;
  }

  static int lead_;
};
int DemoMessageTest::lead_ = 0;

TEST_F(DemoMessageTest, TheSignpostsWaitAndMessageStopTheGameUntilTheDecideKey) {
  // Play frame 71 touches the signpost: its game wait of 0.5 s stops the game for 31 frames.
  const json before = Play(Right(), At(70));
  EXPECT_EQ(before["modalWait"]["count"], 0);
  const json wait = Play(Right(), At(75));
  ASSERT_FALSE(wait.is_discarded());
  EXPECT_EQ(wait["modalWait"]["running"], true);
  EXPECT_EQ(wait["modalWait"]["count"], 1);
  const json* record = FindMessage(wait, "wait");
  ASSERT_NE(record, nullptr) << wait["messages"].dump();
  const json later = Play(Right(), At(85));
  EXPECT_EQ(later["frames"], wait["frames"]) << "no play frame runs while the game stands";
  EXPECT_EQ(later["hero"]["x"], wait["hero"]["x"]);
  EXPECT_EQ((*FindMessage(later, "wait"))["remaining"].get<int>(), (*record)["remaining"].get<int>() - 10);
  EXPECT_EQ(Play(Right(), At(102))["modalWait"]["count"], 1) << "the wait's 31st frame";

  // The next play frame opens the message; it waits for the key.
  const json message = Play(Right(), At(130));
  EXPECT_EQ(message["modalWait"]["running"], true);
  EXPECT_EQ(message["modalWait"]["count"], 2);
  EXPECT_EQ(message["frames"], wait["frames"].get<int>() + 1);
  const json* text = FindMessage(message, "text");
  ASSERT_NE(text, nullptr) << message["messages"].dump();
  EXPECT_NE((*text)["text"].get<std::string>().find("Coins so far: 2"), std::string::npos) << (*text)["text"];
  EXPECT_EQ((*text)["stopsGame"], true);
  ASSERT_TRUE((*text)["screen"].is_object());
  // Above the signpost (column 9 at camera x), kept inside the screen.
  EXPECT_LT((*text)["screen"]["y"].get<int>() + (*text)["screen"]["height"].get<int>(), 480 - 96);
  EXPECT_TRUE(message["pictures"].empty());

  // Decide (held for six frames: it does not make the hero jump afterwards) closes it; the
  // title picture shows at a quarter of its size with a parting line for two seconds.
  const std::string decide = Right() + Line(150, 155, "b1");
  const json closed = Play(decide, At(170));
  EXPECT_EQ(closed["modalWait"]["running"], false);
  EXPECT_EQ(closed["modalWait"]["count"], 2);
  EXPECT_GT(closed["frames"].get<int>(), message["frames"].get<int>());
  EXPECT_NEAR(closed["hero"]["y"].get<double>(), before["hero"]["y"].get<double>(), 1.0);
  EXPECT_FALSE(closed["hero"]["flags"]["jumping"].get<bool>());
  ASSERT_EQ(closed["pictures"].size(), 1u);
  EXPECT_EQ(closed["pictures"][0]["picture"], 1);
  EXPECT_EQ(closed["pictures"][0]["screen"]["width"], 160);
  EXPECT_EQ(closed["pictures"][0]["screen"]["height"], 120);
  const json* bye = FindMessage(closed, "text");
  ASSERT_NE(bye, nullptr);
  EXPECT_NE((*bye)["text"].get<std::string>().find("See you"), std::string::npos);
  const json gone = Play(decide, At(300));
  EXPECT_TRUE(gone["pictures"].empty());
  EXPECT_EQ(FindMessage(gone, "text"), nullptr);
}

TEST_F(DemoMessageTest, OnlyANewPressAfterTheOpeningDelayClosesTheMessage) {
  // The message opens at the 104th frame after play started; it ignores the key for 10 frames.
  struct Case {
    const char* name;
    std::string input;
    bool closed;
  } cases[] = {
      {"held as it opens", Right() + Line(95, 140, "b1"), false},
      {"pressed during the delay", Right() + Line(106, 106, "b1"), false},
      {"pressed after the delay", Right() + Line(120, 120, "b1"), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const json d = Play(c.input, At(150));
    ASSERT_FALSE(d.is_discarded());
    EXPECT_EQ(d["modalWait"]["count"], 2);
    EXPECT_EQ(d["modalWait"]["running"], !c.closed);
  }
}

TEST_F(DemoMessageTest, CoinsRiseAsTheyAreTakenAndTheFireFlowerFlashesTheScreen) {
  const json coins = Play(Right(), At(30));
  int rising = 0;
  for (const json& m : coins["messages"]) rising += m["kind"] == "pickUp";
  EXPECT_EQ(rising, 2) << coins["messages"].dump();
  EXPECT_EQ(coins["variables"]["stage"]["2"], 2) << "the coins' lists count them";
  EXPECT_EQ(FindMessage(Play(Right(), At(70)), "pickUp"), nullptr) << "gone after 30 frames";

  const std::string walk = Right() + Line(150, 150, "b1");
  const json flash = Play(walk, At(240));
  EXPECT_EQ(flash["tint"]["active"], true) << flash["tint"].dump();
  EXPECT_EQ(flash["tint"]["colour"], json::array({255, 224, 96}));
  EXPECT_LT(flash["tint"]["level"].get<int>(), 255);
  EXPECT_EQ(Play(walk, At(320))["tint"]["active"], false) << "two flashes, then it ends";
}

// A message window and a picture, compared with the pictures kept in tests/e2e/golden/.
// ZENTREL_UPDATE_GOLDEN=1 rewrites them (look at them before committing).
TEST_F(DemoMessageTest, TheMessageWindowAndThePictureMatchTheGoldenPictures) {
  struct Case {
    int frame;
    const char* golden;
  } cases[] = {{At(120), "demo_message.png"}, {At(170), "demo_picture.png"}};
  const std::string decide = Right() + Line(150, 150, "b1");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.golden);
    const fs::path shot = Scratch() / c.golden;
    Play(decide, c.frame, "--screenshot " + Quote(shot.string()));
    CheckGoldenScreenshot(shot, c.golden);
  }
}

}  // namespace
}  // namespace zentrel
