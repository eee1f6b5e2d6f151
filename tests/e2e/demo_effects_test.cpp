// The demo's effects seen through the state dump of whole-program runs: sparks where the
// hero's shots hit, a defeated enemy bursting apart (staying on the stage while it does)
// with a puff of smoke, the switch's wobble, and the screen shaking when the cannon fires.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

#include "demo/demo_project.h"
#include "run_util.h"

namespace zentrel {
namespace {

namespace fs = std::filesystem;

class DemoEffectsTest : public DemoSuite {
 protected:
  // Plays `stage` (given on the command line) for `frames` program frames with `input`.
  static nlohmann::json Play(const std::string& input, int frames, const std::string& stage) {
    return PlayDemo(input, frames, Quote(NativePathOf(stage)));
  }
  // Program frames before the first play frame (fade-in, start banner).
  static int Lead(const std::string& stage) {
    const nlohmann::json still = Play("0 -\n", 120, stage);
    return still["programFrames"].get<int>() - still["frames"].get<int>();
  }
  static std::string Line(int from, int to, const char* what) {
    return std::to_string(from) + "-" + std::to_string(to) + " " + what + "\n";
  }
  static const nlohmann::json* Named(const nlohmann::json& d, const char* name) {
    for (const nlohmann::json& c : d["characters"])
      if (c["name"] == name) return &c;
    return nullptr;
  }
};

TEST_F(DemoEffectsTest, ShotsSparkAndDefeatedEnemiesBurstInSmoke) {
  const std::string stage = demo::kDemoStage1;
  const int lead = Lead(stage);
  // At the start only the switch's wobble runs (from its creation), for ever.
  const nlohmann::json start = Play("0 -\n", lead + 10, stage);
  ASSERT_FALSE(start.is_discarded());
  EXPECT_EQ(start["effects"]["recordsAdded"], 0);
  EXPECT_EQ(start["effects"]["screen"], nullptr);
  const nlohmann::json* sw = Named(start, "switch");
  ASSERT_NE(sw, nullptr);
  ASSERT_TRUE((*sw)["effect"].is_object());
  EXPECT_EQ((*sw)["effect"]["kind"], 4);
  EXPECT_TRUE((*sw)["effect"]["repeat"].get<bool>());

  // Walk up to the slime patrolling from column 17 (over the fire flower) and fire at it
  // (one hit defeats it).
  std::string input = Line(lead, lead + 110, "right");
  for (int f = lead + 20; f < lead + 300; f += 20) input += Line(f, f + 1, "b2");
  bool sawBurst = false, sawSmoke = false;
  int defeatFrame = -1;
  for (int frames = lead + 180; frames <= lead + 280 && !(sawBurst && sawSmoke); frames += 6) {
    const nlohmann::json d = Play(input, frames, stage);
    ASSERT_FALSE(d.is_discarded());
    const nlohmann::json* slime = Named(d, "slime");
    if (slime != nullptr && (*slime)["flags"]["dying"].get<bool>()) {
      // Dying, it stays on the stage while its burst runs.
      EXPECT_TRUE((*slime)["deathEffect"].get<bool>());
      EXPECT_EQ((*slime)["effect"]["kind"], 1);
      sawBurst = true;
      if (defeatFrame < 0) defeatFrame = frames;
    }
    for (const nlohmann::json& r : d["effects"]["records"])
      if (r["number"] == 2) sawSmoke = true;  // the smoke over the defeated slime
  }
  EXPECT_TRUE(sawBurst);
  EXPECT_TRUE(sawSmoke);
  ASSERT_GT(defeatFrame, 0);
  // The hit that defeated it threw a spark (effect 1) and its death a puff of smoke; the
  // burst (0.5 s) is over a second later and the slime has left.
  const nlohmann::json after = Play(input, defeatFrame + 60, stage);
  EXPECT_GE(after["effects"]["recordsAdded"].get<int>(), 2);
  EXPECT_GE(after["effects"]["charaEffectsStarted"].get<int>(), 2);  // the wobble and the burst
  const nlohmann::json* first = Named(after, "slime");
  // The other slime of the stage patrols far to the right; the defeated one is gone.
  if (first != nullptr) {
    EXPECT_GT((*first)["x"].get<double>(), (40 + 10) * 32.0);
  }
}

TEST_F(DemoEffectsTest, TheCannonShakesTheScreenWhenItFires) {
  const std::string stage = demo::kDemoStage2;
  const int lead = Lead(stage);
  // The climb of the lift takes the hero past the cannon's cloud.
  const std::string input = Line(lead, lead + 208, "right") + Line(lead + 170, lead + 182, "b1");
  bool shaking = false;
  int started = 0;
  for (int frames = lead + 300; frames <= lead + 700 && !shaking; frames += 10) {
    const nlohmann::json d = Play(input, frames, stage);
    ASSERT_FALSE(d.is_discarded());
    started = d["effects"]["screenEffectsStarted"].get<int>();
    const nlohmann::json& screen = d["effects"]["screen"];
    if (screen.is_object()) {
      EXPECT_EQ(screen["number"], 1);
      EXPECT_EQ(screen["kind"], 2);
      EXPECT_LT(screen["frame"].get<int>(), 18);  // a shake of 0.3 s
      shaking = true;
    }
  }
  EXPECT_TRUE(shaking);
  EXPECT_GE(started, 1);
}

}  // namespace
}  // namespace zentrel
