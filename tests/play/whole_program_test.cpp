// Direct play of a stage by the whole program, headless, with the state dump.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "play_fixture.h"

namespace zentrel::playtest {
namespace {

nlohmann::json ReadJson(const fs::path& p) {
  std::ifstream in(p);
  return nlohmann::json::parse(in, nullptr, false);
}

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Frames before play: a fade-in of 10 frames and the start banner of 80.
constexpr int kLeadIn = 90;

TEST(WholeProgram, DirectPlayRunsTheStageAndDumpsItsState) {
  StageBuilder b(40, 15);
  b.Floor().Hero(2, 13).Chara(20, 13).Chara(5, 13).Item(10, 12).Edit([](cStage& s) {
    s.m_bTimeLimit = 1;
    s.m_nTimeLimit = 30;
  });
  ProjectDir project(b);
  ASSERT_TRUE(project.ok);
  const fs::path dump = project.path() / "state.json";
  ASSERT_EQ(RunHeadless(project, kLeadIn + 120, dump.string()), 0);
  const nlohmann::json j = ReadJson(dump);
  ASSERT_FALSE(j.is_discarded()) << ReadFile(dump);
  EXPECT_EQ(j["format"], 5);
  EXPECT_EQ(j["programFrames"], kLeadIn + 120);
  EXPECT_EQ(j["sceneState"], 2);
  EXPECT_EQ(j["attempt"], 1);
  EXPECT_EQ(j["frames"], 120);
  EXPECT_EQ(j["stepsPerFrame"], 10);
  EXPECT_EQ(j["steps"], 1200);
  EXPECT_EQ(j["settings"]["S88"], 10);
  EXPECT_EQ(j["settings"]["S15"], 1);
  EXPECT_EQ(j["settings"]["S16"], 30);
  EXPECT_EQ(j["playTime"], 200);
  EXPECT_EQ(j["timeLeft"], 28);
  EXPECT_EQ(j["timeLimitOn"], true);
  EXPECT_EQ(j["miss"], "none");
  EXPECT_EQ(j["camera"]["x"]["pos"], 320.0);  // the hero near the left edge
  EXPECT_EQ(j["camera"]["y"]["pos"], 320.0);
  EXPECT_EQ(j["camera"]["x"]["max"], 320 + 1280);
  const nlohmann::json& hero = j["hero"];
  EXPECT_EQ(hero["identity"], 1);
  EXPECT_EQ(hero["x"], (2 + 10) * 32.0);
  EXPECT_NEAR(hero["y"].get<double>(), (13 + 10) * 32.0, 1.0);  // standing on the floor
  EXPECT_EQ(hero["hp"], 10);
  EXPECT_EQ(hero["flags"]["dying"], false);
  EXPECT_TRUE(hero["facing"] == "left" || hero["facing"] == "right");
  ASSERT_EQ(j["characters"].size(), 2u);
  EXPECT_EQ(j["characters"][0]["x"], (20 + 10) * 32.0);
  EXPECT_EQ(j["characters"][0]["flags"]["drawn"], false);  // right of the screen
  EXPECT_EQ(j["characters"][1]["flags"]["drawn"], true);
  EXPECT_EQ(j["characters"][1]["flags"]["inPlay"], true);
  EXPECT_TRUE(j["characters"][1].contains("cell"));
  EXPECT_TRUE(j["characters"][1].contains("speedX"));
  ASSERT_EQ(j["items"].size(), 1u);
  EXPECT_EQ(j["items"][0]["drawn"], true);
}

TEST(WholeProgram, AStageStartedByTheEditorShowsNoStartBanner) {
  StageBuilder b(40, 15);
  b.Floor().Hero(2, 13);
  ProjectDir project(b);
  ASSERT_TRUE(project.ok);
  const fs::path dump = project.path() / "state.json";
  ASSERT_EQ(RunHeadless(project, 40, dump.string(), "", true), 0);
  const nlohmann::json j = ReadJson(dump);
  // 10 frames of fade-in, one frame in which the banner state hands over to play.
  EXPECT_EQ(j["frames"], 29);
}

TEST(WholeProgram, TheSameRunGivesTheSameDump) {
  StageBuilder b(40, 15);
  b.Floor().Hero(2, 13).Chara(8, 5).Chara(9, 2).Edit([](cStage& s) {
    s.m_bAutoScrollX = 1;
    s.m_nAutoScrollX = 13;
  });
  ProjectDir project(b);
  ASSERT_TRUE(project.ok);
  const fs::path a = project.path() / "a.json", c = project.path() / "b.json";
  ASSERT_EQ(RunHeadless(project, kLeadIn + 150, a.string()), 0);
  ASSERT_EQ(RunHeadless(project, kLeadIn + 150, c.string()), 0);
  EXPECT_EQ(ReadFile(a), ReadFile(c));
  EXPECT_NE(ReadFile(a).find("\"frames\": 150"), std::string::npos);
}

TEST(WholeProgram, AMissStartsTheStageAgainInDirectPlay) {
  StageBuilder b(40, 15);
  b.Hero(2, 3);  // no floor: the hero falls out of the map
  ProjectDir project(b);
  ASSERT_TRUE(project.ok);
  const fs::path dump = project.path() / "state.json";
  ASSERT_EQ(RunHeadless(project, kLeadIn + 80, dump.string()), 0);
  nlohmann::json j = ReadJson(dump);
  ASSERT_FALSE(j.is_discarded());
  EXPECT_EQ(j["miss"], "fell");
  EXPECT_EQ(j["hero"]["flags"]["dying"], true);
  EXPECT_EQ(j["attempt"], 1);

  ASSERT_EQ(RunHeadless(project, kLeadIn + 200, dump.string()), 0);
  j = ReadJson(dump);
  EXPECT_EQ(j["attempt"], 2);
  EXPECT_EQ(j["miss"], "none");
  EXPECT_EQ(j["hero"]["flags"]["dying"], false);
}

TEST(WholeProgram, AStageWithoutAHeroEndsTheProgramWithItsMessage) {
  StageBuilder b(40, 15);
  b.Floor().Chara(5, 13);
  ProjectDir project(b);
  ASSERT_TRUE(project.ok);
  const fs::path dump = project.path() / "state.json";
  EXPECT_EQ(RunHeadless(project, 50, dump.string()), 1);
  const std::string report = ReadFile(project.path() / "Report_Game.txt");
  EXPECT_NE(report.find("主人公が配置されていないのでプレイできません！"), std::string::npos) << report;
}

TEST(WholeProgram, ADamagedStageFileEndsTheProgramWithItsMessage) {
  StageBuilder b(40, 15);
  b.Floor().Hero(2, 13);
  ProjectDir project(b);
  ASSERT_TRUE(project.ok);
  fs::resize_file(project.stagePath, fs::file_size(project.stagePath) - 2);  // the end marker is cut
  EXPECT_EQ(RunHeadless(project, 50, ""), 1);
  const std::string report = ReadFile(project.path() / "Report_Game.txt");
  EXPECT_NE(report.find("が破損しています！"), std::string::npos) << report;
}

TEST(WholeProgram, ADumpThatCannotBeWrittenIsReportedAndFailsTheRun) {
  StageBuilder b(40, 15);
  b.Floor().Hero(2, 13);
  ProjectDir project(b);
  ASSERT_TRUE(project.ok);
  const fs::path dump = project.path() / "no" / "such" / "folder" / "state.json";
  EXPECT_EQ(RunHeadless(project, 20, dump.string()), 1);
  EXPECT_FALSE(fs::exists(dump));
  const std::string report = ReadFile(project.path() / "Report_Game.txt");
  EXPECT_NE(report.find("cannot write the state dump"), std::string::npos) << report;
}

}  // namespace
}  // namespace zentrel::playtest

namespace zentrel::playtest {
namespace {

// A computer character's stage-clear command ends the stage: the scene shows the result
// and the dump the clear with the next stage the command named.
TEST(WholeProgram, AStageClearCommandEndsTheStageWithTheClearInTheDump) {
  StageBuilder b(40, 15);
  b.Floor().Hero(2, 13).Chara(6, 13).Flow(MakeFlow(0, {Cmd(2).Time(2), Cmd(17, {1, 7})}));
  ProjectDir project(b);
  ASSERT_TRUE(project.ok);
  const fs::path dump = project.path() / "state.json";
  ASSERT_EQ(RunHeadless(project, kLeadIn + 30, dump.string()), 0);
  const nlohmann::json j = ReadJson(dump);
  ASSERT_FALSE(j.is_discarded()) << ReadFile(dump);
  EXPECT_EQ(j["sceneState"], 4);  // the result
  EXPECT_EQ(j["result"], "clear");
  EXPECT_EQ(j["cleared"], true);
  EXPECT_EQ(j["nextStage"]["number"], 7);
  EXPECT_EQ(j["miss"], "none");
  EXPECT_LT(j["frames"].get<int>(), 30);  // the play stopped at the clear
}

}  // namespace
}  // namespace zentrel::playtest

namespace zentrel::playtest {
namespace {

// A conveyor under the standing hero: the dump shows the effect and the distance it
// pushed the hero (speed 20: 2 dots a frame), and a kind-1 item the hero stands on.
TEST(WholeProgram, AConveyorPushesTheHeroAndTheDumpShowsTheEffect) {
  StageBuilder b(60, 15);
  b.Edit([](cStage& s) {
    cBlockDef d = s.m_vBlockPal.at(1);
    d.m_nStandKind = 5;
    d.m_nStandValue = 20;
    s.m_vBlockPal.resize(4, d);
    s.m_vBlockPal[3] = d;
    s.m_vItemPal[1].m_nPickKind = 1;
  });
  b.Floor(14, 3).Hero(2, 13).Item(2, 13);
  ProjectDir project(b);
  ASSERT_TRUE(project.ok);
  auto run = [&](int frames) {
    const fs::path dump = project.path() / "state.json";
    EXPECT_EQ(RunHeadless(project, kLeadIn + frames, dump.string()), 0);
    return ReadJson(dump);
  };
  const nlohmann::json a = run(20), b40 = run(40);
  ASSERT_FALSE(a.is_discarded());
  ASSERT_FALSE(b40.is_discarded());
  EXPECT_NEAR(b40["hero"]["x"].get<double>() - a["hero"]["x"].get<double>(), 40.0, 1e-6);
  EXPECT_EQ(b40["hero"]["blockEffect"]["kind"], 5);
  EXPECT_EQ(b40["hero"]["riding"], false);
  // The item stays (kind 1) and was taken once, at the first touch.
  ASSERT_EQ(b40["items"].size(), 1u);
  EXPECT_EQ(b40["items"][0]["taken"], 1);
  EXPECT_EQ(b40["touchedItems"].size(), 0u);  // the conveyor carried the hero off it
}

}  // namespace
}  // namespace zentrel::playtest
