// zentrel4-tool inspect, run as the program authors use.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <map>
#include <set>
#include <sstream>

#include "data/database.h"
#include "data/settings.h"
#include "data/sysdata.h"
#include "platform/cp932.h"
#include "platform/files.h"
#include "render/surface_load.h"
#include "support/mini_project.h"
#include "support/stage_builder.h"
#include "support/temp_dir.h"

namespace zentrel {
namespace {

namespace fs = std::filesystem;

// Checks the JSON report of the inspect command for single data files and, with --project, for a
// whole project folder. The single-file tests write a record, run the tool on it and compare the
// parsed output with what was stored. The project test builds a small game, inspects it, then
// deletes two files that start-up needs and inspects it again. Exit codes tell the outcomes apart:
// 0 for success, 1 for data that fails to load, 2 for a wrong call.
struct ToolRun {
  int code = -1;
  std::string out, err;
};

class Inspect : public ::testing::Test {
 protected:
  TempDir dir;
  ScopedCwd cwd{dir.path()};

  // args goes through the shell unquoted, so spaces separate arguments and file names must not
  // contain shell characters. Standard output is read to its end before pclose waits for the
  // process, and only then is the error file read, when it is complete.
  ToolRun Tool(const std::string& args) {
    const std::string tool = std::string(ZENTREL_BINARY_DIR) + "/zentrel4-tool";
    EXPECT_TRUE(fs::exists(tool)) << "build the zentrel4-tool target first";
    const std::string errFile = (dir.path() / "stderr.txt").string();
    ToolRun r;
    FILE* p = ::popen((tool + " " + args + " 2>" + errFile).c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    const int status = ::pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream e(errFile);
    std::stringstream ss;
    // With an empty error file this insertion sets the fail bit of ss, but str() still returns the
    // empty string that a quiet run should give.
    ss << e.rdbuf();
    r.err = ss.str();
    return r;
  }
};

TEST_F(Inspect, SystemDataWithNamedEntriesAndDecodedTexts) {
  cSystemData sys;
  // The record holds its text in CP932 while the JSON is UTF-8, so the equal title below shows
  // that the tool converted it.
  sys.m_szTitle = Utf8ToCp932("テストゲーム");
  sys.SetEntry(22, 1);
  sys.SetEntry(36, 12);
  ASSERT_TRUE(sys.SaveToFile("System.dat"));
  const ToolRun r = Tool("inspect System.dat");
  ASSERT_EQ(r.code, 0) << r.err;
  const auto j = nlohmann::ordered_json::parse(r.out);
  EXPECT_EQ(j["kind"], "system");
  EXPECT_EQ(j["formatVersion"], 960);
  const auto& rec = j["record"];
  EXPECT_EQ(rec["entry1"], "テストゲーム");
  EXPECT_EQ(rec["entry22"], 1);
  EXPECT_EQ(rec["entry36"], 12);
  EXPECT_EQ(rec["list11"][0]["label"], "はじめから");
  EXPECT_EQ(rec["list15"][0]["key"], "Direct3D");
  // Stored order: the first key is entry 2, and every entry of the table is there.
  EXPECT_EQ(rec.begin().key(), "entry2");
  int entries = 0;
  // rfind with position 0 looks only at the start of the key, so "entry22" adds one and "list11"
  // adds nothing.
  for (auto it = rec.begin(); it != rec.end(); ++it) entries += it.key().rfind("entry", 0) == 0;
  EXPECT_EQ(entries, 95);
}

TEST_F(Inspect, DatabaseListsNestAndKindComesFromTheName) {
  // Two sets with values only in the second: a reader that lost its place after the first set
  // would not find -3 and 9 at index 1.
  std::vector<cDbAnimeSet> sets(2);
  sets[1].m_nOffset1 = -3;
  sets[1].m_lstAnime[0].m_lstFrame.resize(2);
  sets[1].m_lstAnime[0].m_lstFrame[1].m_nCell = 9;
  fs::create_directory(dir.path() / "database");
  InvalidatePathCache();
  ASSERT_TRUE(SaveRecordListFile("database\\ANIMESET.DAT", sets));
  const ToolRun r = Tool("inspect database/ANIMESET.DAT");
  ASSERT_EQ(r.code, 0) << r.err;
  const auto j = nlohmann::json::parse(r.out);
  EXPECT_EQ(j["kind"], "animeset");
  ASSERT_EQ(j["entries"].size(), 2u);
  EXPECT_EQ(j["entries"][1]["cellOffset1"], -3);
  EXPECT_EQ(j["entries"][1]["slots"][0]["name"], "立ち");
  EXPECT_EQ(j["entries"][1]["slots"][0]["frames"][1]["cell"], 9);
  EXPECT_FALSE(j.contains("unreadBytes"));

  // Character effects show their five values as one array.
  std::vector<cDbCharaEffect> fx(1);
  fx[0].m_nValue[4] = 7;
  ASSERT_TRUE(SaveRecordListFile("fx.bin", fx));
  // The name fx.bin tells nothing about its contents, so the kind has to be given.
  const ToolRun r2 = Tool("inspect --as charaeffect fx.bin");
  ASSERT_EQ(r2.code, 0) << r2.err;
  EXPECT_EQ(nlohmann::json::parse(r2.out)["entries"][0]["values"], nlohmann::json({0, 0, 0, 0, 7}));
}

TEST_F(Inspect, ErrorsAndExitCodes) {
  // Unknown name without --as: usage error naming the kinds.
  std::ofstream("mystery.bin") << "x";
  ToolRun r = Tool("inspect mystery.bin");
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.err.find("--as"), std::string::npos);
  EXPECT_NE(r.err.find("animeset"), std::string::npos);

  // Missing, damaged and too-new files: the loader's message and exit code 1.
  r = Tool("inspect Boot.dat");
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("Boot.dat の読み込みに失敗しました！"), std::string::npos) << r.err;

  std::ofstream("Window.dat", std::ios::binary).write("\xC0\x03\0\0\x05\0\0\0\1\0\0\0", 12);
  r = Tool("inspect Window.dat");
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("Window.dat の読み込みに失敗しました！"), std::string::npos) << r.err;
  // A failed load prints no partial JSON, so a script reading standard output gets nothing to
  // parse.
  EXPECT_TRUE(r.out.empty());

  std::ofstream("System.dat", std::ios::binary).write("\xC1\x03\0\0\0\0\0\0", 8);
  r = Tool("inspect System.dat");
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("実行ファイル(.exe)より上位のバージョンのファイルは使用できません。"), std::string::npos) << r.err;
}

TEST_F(Inspect, OldVersionsShowTheirVersionAndUnreadBytesAreCounted) {
  cBootData boot;
  boot.m_nDrawMode = 1;
  ASSERT_TRUE(boot.SaveToFile("Boot.dat"));
  {
    // Append mode puts the three zeros behind the complete record, where the loader does not read
    // them. They come back as unreadBytes 3.
    std::ofstream f("Boot.dat", std::ios::binary | std::ios::app);
    f.write("\0\0\0", 3);
  }
  // Version 900 in the header: the same layout for this record.
  {
    std::fstream f("Boot.dat", std::ios::binary | std::ios::in | std::ios::out);
    f.write("\x84\x03", 2);
  }
  const ToolRun r = Tool("inspect Boot.dat");
  ASSERT_EQ(r.code, 0) << r.err;
  const auto j = nlohmann::json::parse(r.out);
  EXPECT_EQ(j["formatVersion"], 900);
  EXPECT_EQ(j["record"]["drawMode"], 1);
  EXPECT_EQ(j["unreadBytes"], 3);
}

TEST_F(Inspect, OptionFileShowsTheFieldsOfItsVersion) {
  cOptionData o;
  o.m_nSoundVolume = 3;
  o.m_szRankingName = "zz";
  // Saving as 951, one version before padRescan is stored, leaves that field out of the file. The
  // 1 expected below therefore has to come from the record's default.
  ASSERT_TRUE(o.SaveToFile("Option.dat", 951));
  const ToolRun r = Tool("inspect Option.dat");
  ASSERT_EQ(r.code, 0) << r.err;
  const auto j = nlohmann::json::parse(r.out);
  EXPECT_EQ(j["kind"], "option");
  EXPECT_EQ(j["formatVersion"], 951);
  EXPECT_EQ(j["record"]["padRescan"], 1);  // stored from 952 on: the default
  // Passes when the key is absent or its count is 0.
  EXPECT_FALSE(j.contains("unreadBytes") && j["unreadBytes"] != 0) << r.out;
  EXPECT_EQ(j["record"]["soundVolume"], 3);
  EXPECT_EQ(j["record"]["rankingName"], "zz");
}

TEST_F(Inspect, OlderStagesAreReadToTheirLastByte) {
  // Stages of every format store the list of variable names before the end marker.
  StageBuilder b(25, 15);
  b.Floor().Hero(2, 13);
  b.Stage().m_vVarName[4].m_szName = "coins";
  for (int version : {150, 172, 173, 500, 753, 754, 960}) {
    SCOPED_TRACE(version);
    // The version is part of the extension too, as in Stage150.stg4_150, and the kind must be
    // recognised from each of these names.
    const std::string name = "Stage" + std::to_string(version) + ".stg4_" + std::to_string(version);
    ASSERT_TRUE(b.SaveTo(name, version));
    const ToolRun r = Tool("inspect " + name);
    ASSERT_EQ(r.code, 0) << r.err;
    const auto j = nlohmann::json::parse(r.out);
    EXPECT_FALSE(j.contains("unreadBytes")) << j["unreadBytes"];
    EXPECT_EQ(j["formatVersion"], version);
    // Older files show the 1000 empty names of their fix-up.
    ASSERT_EQ(j["record"]["varNames"].size(), 1000u);
    EXPECT_EQ(j["record"]["varNames"][4]["name"], version >= 754 ? "coins" : "");
    EXPECT_EQ(j["model"]["hero"], 0);
  }
}

// Every file and folder under dir, relative to it.
std::set<std::string> Listing(const fs::path& dir) {
  // A set sorts the names, so two listings compare equal whatever order the directory iterator
  // returns. It holds names only, not sizes or contents.
  std::set<std::string> names;
  for (const auto& e : fs::recursive_directory_iterator(dir)) names.insert(fs::relative(e.path(), dir).string());
  return names;
}

TEST_F(Inspect, ProjectShowsWhatStartUpLoadedWithoutChangingIt) {
  // The game gets a subfolder of its own because Tool writes stderr.txt into dir; there it stays
  // out of the listings compared below.
  const fs::path game = dir.path() / "game";
  ASSERT_TRUE(WriteMiniProject(game, "テストゲーム"));
  {
    // Three animations, one of two frames, and two BGM entries.
    ScopedCwd in(game);
    cDatabase db;
    db.m_lstAnime.resize(3);
    db.m_lstAnime[1].m_lstFrame.resize(2);
    db.m_lstBgm.resize(2);
    ASSERT_TRUE(SaveDatabases(db, g_Path.m_szDatabase));
    // A relative name, which lands in the game folder only while the guard of this block is alive.
    // After the block the current directory is dir again, as "--project game" needs.
    std::ofstream("System.ini", std::ios::binary) << "Direct3D=1\nWindowMode=1\nShowFps=2\nReplay_On=1\nExit\n";
  }
  fs::rename(game / "bmp" / "Block.bmp", game / "bmp" / "BLOCK.BMP");  // found whatever its case
  // Font.bmp is the optional picture: start-up must still succeed, with found set to false, no
  // message and an empty report.
  fs::remove(game / "bmp" / "Font.bmp");
  fs::create_directories(game / "data" / "stg4");
  StageBuilder b(20, 15);
  b.Floor().Hero(1, 13);
  ASSERT_TRUE(b.SaveTo((game / "data" / "stg4" / "One.stg4_960").string()));
  const std::set<std::string> before = Listing(game);

  ToolRun r = Tool("inspect --project game");
  ASSERT_EQ(r.code, 0) << r.err << r.out;
  nlohmann::json j = nlohmann::json::parse(r.out);
  EXPECT_EQ(j["startUp"], true);
  EXPECT_EQ(j["systemData"]["title"], "テストゲーム");
  EXPECT_EQ(j["systemData"]["entries"]["11"], 1) << "Replay_On of System.ini reaches the system data";
  EXPECT_EQ(j["databases"]["counts"]["anime"], 3);
  EXPECT_EQ(j["databases"]["counts"]["bgm"], 2);
  EXPECT_EQ(j["databases"]["animeFrameTables"].size(), 3u);
  {
    ScopedCwd in(game);
    cDatabase db;
    ASSERT_TRUE(LoadDatabases(db, g_Path.m_szDatabase));
    BuildDatabaseTables(db);
    // The expected sizes come from loading the same files here and building the tables with the
    // program's own functions, so no frame counts are written into the test.
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(j["databases"]["animeFrameTables"][i], db.m_lstAnimeTable[i].size());
  }
  // Refers into j, so it must not be used after j is assigned the second report. The list has 11
  // keys although System.ini has five lines, so it also covers keys that the file leaves out.
  const nlohmann::json& keys = j["systemIni"]["keys"];
  ASSERT_EQ(keys.size(), 11u);
  EXPECT_EQ(keys[7]["key"], "ShowFps");
  EXPECT_EQ(keys[7]["value"], 2);
  EXPECT_EQ(keys[1]["value"], 1);
  EXPECT_EQ(j["systemIni"]["replay"]["Replay_On"], 1);
  EXPECT_EQ(j["systemIni"]["replay"]["Replay_PlaybackOrder"], nullptr);
  EXPECT_EQ(j["keyConfig"]["source"], "defaults");
  EXPECT_EQ(j["keyConfig"]["entries"].size(), 12u);
  EXPECT_EQ(j["worldMap"]["loaded"], true);
  EXPECT_EQ(j["commonPalette"]["blocks"], 2);
  EXPECT_EQ(j["stages"], nlohmann::json::array({"One.stg4_960"}));
  EXPECT_EQ(j["transparentColour"], "#FF00FF");
  std::map<std::string, nlohmann::json> pictures;
  // Keyed by file name, so the checks do not depend on list order. Two entries for one file would
  // merge here and make the count below fall short.
  for (const auto& p : j["pictures"]) pictures[p["file"]] = p;
  ASSERT_EQ(pictures.size(), FixedPictures().size());
  EXPECT_EQ(pictures["bmp/Block.bmp"]["found"], true);
  EXPECT_EQ(pictures["bmp/Block.bmp"]["need"], "stageStart");
  // A width above zero shows that the renamed BLOCK.BMP was really opened, not just listed.
  EXPECT_GT(pictures["bmp/Block.bmp"]["width"].get<int>(), 0);
  EXPECT_EQ(pictures["bmp/Font.bmp"]["found"], false);
  EXPECT_FALSE(pictures["bmp/Font.bmp"].contains("message")) << "optional";
  EXPECT_EQ(j["report"], nlohmann::json::array());
  EXPECT_EQ(Listing(game), before) << "nothing is created or changed";

  // Without the system picture and the world map start-up stops: the report says so.
  fs::remove(game / "bmp" / "System.bmp");
  fs::remove(game / "data" / "WorldMap.dat");
  r = Tool("inspect --project game");
  // Unlike a single file that fails to load, a project that cannot start still prints its full
  // report along with exit code 1.
  EXPECT_EQ(r.code, 1);
  j = nlohmann::json::parse(r.out);
  EXPECT_EQ(j["startUp"], false);
  EXPECT_EQ(j["worldMap"]["loaded"], false);
  // The databases are still reported as loaded, so the report covers the good parts as well as the
  // failures.
  EXPECT_EQ(j["databases"]["loaded"], true);
  const nlohmann::json& system = j["pictures"][1];
  EXPECT_EQ(system["file"], "bmp/System.bmp");
  EXPECT_EQ(system["found"], false);
  EXPECT_NE(system["message"].get<std::string>().find("(expected bmp/System.bmp in the project folder"), std::string::npos);
  EXPECT_EQ(j["transparentColour"], nullptr);
  // dump() turns the report into one string, so the message is found whatever the shape of its
  // entries. By default it leaves UTF-8 text unescaped, which the Japanese search text relies on.
  EXPECT_NE(j["report"].dump().find("WorldMap.dat のロードに失敗！"), std::string::npos) << j["report"];

  r = Tool("inspect --project missing");
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.err.find("not found"), std::string::npos);
}

}  // namespace
}  // namespace zentrel
