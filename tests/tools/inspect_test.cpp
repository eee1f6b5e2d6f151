// zentrel4-tool inspect, run as the program authors use.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "data/database.h"
#include "data/settings.h"
#include "data/sysdata.h"
#include "platform/cp932.h"
#include "platform/files.h"
#include "support/stage_builder.h"
#include "support/temp_dir.h"

namespace zentrel {
namespace {

namespace fs = std::filesystem;

// Runs the built command-line tool as a child process on files the tests have just written, then
// checks its exit code, the JSON on its standard output and the messages on its standard error.
// Each test lives in a temporary folder that is also the current directory, so the short names
// used for saving and those passed to the tool mean the same files. Tool gathers the result in a
// ToolRun, where a code of -1 means that the process did not start or did not exit normally.
struct ToolRun {
  int code = -1;
  std::string out, err;
};

class Inspect : public ::testing::Test {
 protected:
  // Must stay above cwd: members are built in order of declaration, and cwd needs the finished
  // folder. They are destroyed in reverse, so cwd goes first.
  TempDir dir;
  ScopedCwd cwd{dir.path()};

  ToolRun Tool(const std::string& args) {
    const std::string tool = std::string(ZENTREL_BINARY_DIR) + "/zentrel4-tool";
    EXPECT_TRUE(fs::exists(tool)) << "build the zentrel4-tool target first";
    // popen hands back one stream only, so standard error goes through a file. The shell's >
    // empties it on each run, so a second call does not see old messages.
    const std::string errFile = (dir.path() / "stderr.txt").string();
    ToolRun r;
    FILE* p = ::popen((tool + " " + args + " 2>" + errFile).c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    const int status = ::pclose(p);
    // WEXITSTATUS has a meaning only after a normal exit; a process ended by a signal gives -1 and
    // so fails checks for 0, 1 or 2.
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream e(errFile);
    std::stringstream ss;
    ss << e.rdbuf();
    r.err = ss.str();
    return r;
  }
};

TEST_F(Inspect, SystemDataWithNamedEntriesAndDecodedTexts) {
  cSystemData sys;
  sys.m_szTitle = Utf8ToCp932("テストゲーム");
  sys.SetEntry(22, 1);
  sys.SetEntry(36, 12);
  ASSERT_TRUE(sys.SaveToFile("System.dat"));
  const ToolRun r = Tool("inspect System.dat");
  ASSERT_EQ(r.code, 0) << r.err;
  // ordered_json keeps the keys as printed. Plain json would sort them, and the check of the first
  // key below would test nothing.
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
  for (auto it = rec.begin(); it != rec.end(); ++it) entries += it.key().rfind("entry", 0) == 0;
  EXPECT_EQ(entries, 95);
}

TEST_F(Inspect, DatabaseListsNestAndKindComesFromTheName) {
  std::vector<cDbAnimeSet> sets(2);
  sets[1].m_nOffset1 = -3;
  sets[1].m_lstAnime[0].m_lstFrame.resize(2);
  sets[1].m_lstAnime[0].m_lstFrame[1].m_nCell = 9;
  fs::create_directory(dir.path() / "database");
  // The folder was just made directly through std::filesystem, so cached path lookups are dropped
  // before the save resolves its backslash path.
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

  // Little-endian C0 03 is 960, the current version, so the header is acceptable and the failure
  // comes from what follows it. The length is passed because the bytes contain zeros.
  std::ofstream("Window.dat", std::ios::binary).write("\xC0\x03\0\0\x05\0\0\0\1\0\0\0", 12);
  r = Tool("inspect Window.dat");
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("Window.dat の読み込みに失敗しました！"), std::string::npos) << r.err;
  EXPECT_TRUE(r.out.empty());

  // C1 03 is 961, one above the 960 that the first test reads back.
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
    std::ofstream f("Boot.dat", std::ios::binary | std::ios::app);
    f.write("\0\0\0", 3);
  }
  // Version 900 in the header: the same layout for this record.
  {
    // Opening with in and out together keeps the contents; out alone would empty the file. The
    // write replaces the first two bytes: 84 03 is 0x384, or 900.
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

TEST_F(Inspect, OlderStagesAreReadToTheirLastByte) {
  // Stages of every format store the list of variable names before the end marker.
  StageBuilder b(25, 15);
  b.Floor().Hero(2, 13);
  b.Stage().m_vVarName[4].m_szName = "coins";
  // 753 and 754 stand on either side of the version that first keeps the name "coins".
  for (int version : {150, 172, 173, 500, 753, 754, 960}) {
    SCOPED_TRACE(version);
    const std::string name = "Stage" + std::to_string(version) + ".stg4_" + std::to_string(version);
    ASSERT_TRUE(b.SaveTo(name, version));
    const ToolRun r = Tool("inspect " + name);
    ASSERT_EQ(r.code, 0) << r.err;
    const auto j = nlohmann::json::parse(r.out);
    // The streamed value is evaluated only when the check fails, so the key is looked up only if
    // it exists.
    EXPECT_FALSE(j.contains("unreadBytes")) << j["unreadBytes"];
    EXPECT_EQ(j["formatVersion"], version);
    // Older files show the 1000 empty names of their fix-up.
    ASSERT_EQ(j["record"]["varNames"].size(), 1000u);
    EXPECT_EQ(j["record"]["varNames"][4]["name"], version >= 754 ? "coins" : "");
    EXPECT_EQ(j["model"]["hero"], 0);
  }
}

}  // namespace
}  // namespace zentrel
