// The first playable hero, through the whole program: a stage whose hero walks right while
// the right key is held and jumps on button 1, played headless with scripted input; the
// state dump's position is the one the movement rules give.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "objects/physics.h"
#include "objects/world.h"
#include "run_util.h"
#include "support/mini_project.h"
#include "support/stage_builder.h"
#include "support/temp_dir.h"

namespace zentrel {
namespace {

namespace fs = std::filesystem;

constexpr int kSpeed = 30;      // tenths of a dot per frame: 3 dots per frame
constexpr int kJumpHbl = 2;     // 32 dots (within the speed limit of 6 dots per step)
constexpr int kHeroColumn = 2;

// The hero's two flows: while right is held (level), walk right for one step; when
// button 1 is pressed (edge), jump 4 hbl.
void HeroFlows(StageBuilder& b) {
  cEdMove walk;
  walk.m_nDir = 3;  // right
  walk.m_nSpeed = kSpeed;
  cFlow right = MakeFlow(0, {Cmd(2).Move(walk)});
  right.m_bKeyHold = 1;
  right.m_vKeyCond.push_back(HeldKey(2));  // direction pattern 2: right
  cFlow jump = MakeFlow(0, {Cmd(10, {0, 0, kJumpHbl, 0, 0}).Move(cEdMove{})});
  jump.m_bKeyHold = 0;
  jump.m_vKeyCond.push_back(HeldKey(11));  // button pattern 1
  b.Flow(right).Flow(jump);
}

nlohmann::json RunStage(const fs::path& dir, const std::string& stage, const std::string& input, int frames) {
  const fs::path script = dir / "input.txt";
  std::ofstream(script) << input;
  const fs::path dump = dir / "state.json";
  fs::remove(dump);
  RunResult r = RunCommand(ProgramPath("zentrel4") + " --headless --project " + Quote(dir.string()) + " --input " +
                           Quote(script.string()) + " --frames " + std::to_string(frames) + " --dump " +
                           Quote(dump.string()) + " " + Quote(stage));
  EXPECT_EQ(r.exitCode, 0) << r.output;
  std::ifstream in(dump);
  return nlohmann::json::parse(in, nullptr, false);
}

class HeroWalk : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(WriteMiniProject(dir_.path()));
    StageBuilder b(60, 15);
    b.Stage().SetHitCheckLevel(1);
    b.Floor().Hero(kHeroColumn, 13);
    HeroFlows(b);
    gravity_ = b.Stage().m_dGravity;
    fs::create_directories(dir_.path() / "data" / "stg4");
    stage_ = (dir_.path() / "data" / "stg4" / "walk.stg4_960").string();
    ASSERT_TRUE(b.SaveTo(stage_));
  }
  TempDir dir_;
  std::string stage_;
  double gravity_ = 0;
};

// Scripted input counts every program frame (fade-in and start banner included), so the
// play frames start `lead` frames into the script.
std::string Frames(int from, int to, const char* what) {
  return std::to_string(from) + "-" + std::to_string(to) + " " + what + "\n";
}

TEST_F(HeroWalk, WalksRightForSixtyFramesThenJumps) {
  // Standing still: the hero's box rests on the floor (row 13) in its column.
  const nlohmann::json still = RunStage(dir_.path(), stage_, "0 -\n", 120);  // past the fade-in and banner
  ASSERT_FALSE(still.is_discarded());
  ASSERT_TRUE(still["hero"].is_object()) << still.dump(1);
  const double x0 = cObjectWorld::CellX(kHeroColumn);
  const double ground = cObjectWorld::CellY(13);
  EXPECT_DOUBLE_EQ(still["hero"]["x"].get<double>(), x0);
  EXPECT_NEAR(still["hero"]["y"].get<double>(), ground, 1.0);
  // Program frames before the first play frame (fade-in and start banner).
  ASSERT_GT(still["frames"].get<int>(), 0);
  const int lead = still["programFrames"].get<int>() - still["frames"].get<int>();

  // Right held on 60 frames: 3 dots per frame, facing right.
  const nlohmann::json walked = RunStage(dir_.path(), stage_, Frames(lead, lead + 59, "right"), 60 + lead);
  ASSERT_FALSE(walked.is_discarded());
  EXPECT_DOUBLE_EQ(walked["hero"]["x"].get<double>(), x0 + 60 * 3.0);
  const double y0 = walked["hero"]["y"].get<double>();  // standing on the floor
  EXPECT_NEAR(y0, ground, 1.0);
  EXPECT_EQ(walked["hero"]["facing"], "right");

  // Then button 1 on frame 60: a 2-hbl jump. With one step per frame and gravity g per
  // step, k steps after the jump's start the hero is k v + g k (k + 1) / 2 away from where
  // it stood, v = (-g - sqrt(g (g + 8 × 32))) / 2.
  const double g = gravity_;
  const double v = JumpVelocityFor(kJumpHbl * 16.0, g);
  for (int k : {5, 12}) {
    const nlohmann::json jumped =
        RunStage(dir_.path(), stage_, Frames(lead, lead + 59, "right") + Frames(lead + 60, lead + 60, "b1"), 60 + k + lead);
    ASSERT_FALSE(jumped.is_discarded());
    EXPECT_DOUBLE_EQ(jumped["hero"]["x"].get<double>(), x0 + 60 * 3.0);
    EXPECT_NEAR(jumped["hero"]["y"].get<double>(), y0 + k * v + g * k * (k + 1) / 2.0, 1e-9) << "k " << k;
    EXPECT_TRUE(jumped["hero"]["flags"]["jumping"].get<bool>());
  }
}

}  // namespace
}  // namespace zentrel
