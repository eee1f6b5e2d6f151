#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/cp932.h"
#include "platform/files.h"
#include "support/temp_dir.h"

namespace zentrel {
namespace {

TEST(Paths, ExtensionAndFolderOperations) {
  std::string s;
  EXPECT_TRUE(GetExtension(s, "bgm\\Title.mid"));
  EXPECT_EQ(s, "mid");
  EXPECT_FALSE(GetExtension(s, "bgm\\Title"));

  // Only the last "." counts, wherever it is.
  EXPECT_TRUE(ChangeExtension(s, "a.b\\c", "mid"));
  EXPECT_EQ(s, "a.mid");
  EXPECT_TRUE(ChangeExtension(s, "x\\y.stg4_960", nullptr));
  EXPECT_EQ(s, "x\\y");

  EXPECT_TRUE(MakeNumberedName(s, "replay.rpl4_960", 2));
  EXPECT_EQ(s, "replay (2).rpl4_960");
  EXPECT_FALSE(MakeNumberedName(s, "replay", 2));

  EXPECT_EQ(StripFolder("data\\stg4\\a.stg4_960"), "a.stg4_960");
  EXPECT_EQ(StripFileName("data\\stg4\\a.stg4_960"), "data\\stg4\\");
  EXPECT_EQ(StripFolder("plain"), "plain");
}

TEST(Paths, TrailByte5CIsNotASeparator) {
  // "表" is 0x95 0x5C in CP932: its trail byte looks like "\".
  const std::string hyo = "\x95\x5C";
  const std::string path = "data\\" + hyo + ".dat";
  EXPECT_EQ(StripFolder(path), hyo + ".dat");
  EXPECT_EQ(StripFileName("dir\\x" + hyo), "dir\\");
  EXPECT_EQ(Cp932ToUtf8(hyo), "表");
}

TEST(Paths, ResolverMatchesCaseSeparatorsAndShiftJisNames) {
  TempDir dir;
  std::filesystem::create_directories(dir.path() / "Data" / "Stg4");
  std::ofstream(dir.path() / "Data" / "Stg4" / "ステージ.STG4_960") << "x";
  ScopedCwd cwd(dir.path());

  // "ステージ" in CP932.
  const std::string stage = "\x83\x58\x83\x65\x81\x5B\x83\x57";
  const std::string path = "data\\stg4\\" + stage + ".stg4_960";
  EXPECT_TRUE(FileExists(path));
  EXPECT_EQ(NativePath(path), "Data/Stg4/ステージ.STG4_960");
  EXPECT_TRUE(FileExists("DATA/stg4"));
  EXPECT_FALSE(FileExists("data\\stg4\\missing.stg4_960"));
  // A missing file keeps its decoded name, so it can be created.
  EXPECT_EQ(NativePath("data\\new.txt"), "Data/new.txt");
}

TEST(Paths, FindLatestVersionTakesTheHighestNumber) {
  TempDir dir;
  ScopedCwd cwd(dir.path());
  std::ofstream("x.stg4_001") << "a";
  std::ofstream("x.stg4_012") << "b";
  InvalidatePathCache();
  std::string found;
  EXPECT_TRUE(FindLatestVersion(found, "x.stg4_960", "stg4"));
  EXPECT_EQ(found, "x.stg4_012");
  EXPECT_FALSE(FindLatestVersion(found, "y.stg4_960", "stg4"));
}

TEST(Files, ListDeleteAndAtomicWrite) {
  TempDir dir;
  ScopedCwd cwd(dir.path());
  ASSERT_TRUE(CreateFolder("sub"));
  ASSERT_TRUE(CreateFolder("sub\\deeper"));
  const std::string body = "hello";
  ASSERT_TRUE(WriteFileAtomic("sub\\b.rkg", body.data(), body.size()));
  ASSERT_TRUE(WriteFileAtomic("sub\\A.RKG", body.data(), body.size()));
  ASSERT_TRUE(WriteFileAtomic("sub\\deeper\\c.rkg", body.data(), body.size()));

  std::vector<std::string> list;
  EXPECT_TRUE(ListFiles(list, "sub\\", "rkg"));
  EXPECT_EQ(list, (std::vector<std::string>{"sub\\A.RKG", "sub\\b.rkg"}));
  EXPECT_FALSE(ListFiles(list, "sub\\", "mid"));

  std::vector<unsigned char> bytes;
  ASSERT_TRUE(ReadWholeFile("SUB\\b.rkg", bytes));
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), body);
  // No temporary files are left behind.
  int entries = 0;
  for (auto& e : std::filesystem::directory_iterator(dir.path() / "sub")) entries += e.is_regular_file();
  EXPECT_EQ(entries, 2);

  EXPECT_TRUE(DeleteFolder("sub"));
  EXPECT_FALSE(FileExists("sub"));
  EXPECT_FALSE(DeleteFolder("sub"));
}

TEST(Files, ListFilesWithAnExtensionPrefixFindsEveryVersion) {
  TempDir dir;
  ScopedCwd cwd(dir.path());
  const std::string body = "x";
  ASSERT_TRUE(CreateFolder("stg"));
  for (const char* name : {"stg\\a.stg4_960", "stg\\a.stg4_950", "stg\\B.STG4_1", "stg\\c.stg4", "stg\\d.stg", "stg\\e.txt",
                           "stg\\stg4.txt", "stg\\f.stg4_x.bak"})
    ASSERT_TRUE(WriteFileAtomic(name, body.data(), body.size()));
  std::vector<std::string> list;
  EXPECT_TRUE(ListFiles(list, "stg\\", "stg4*"));
  // Every extension that starts with stg4 (any letter case), sorted by name; not a name that
  // only holds "stg4" before its last dot.
  EXPECT_EQ(list, (std::vector<std::string>{"stg\\B.STG4_1", "stg\\a.stg4_950", "stg\\a.stg4_960", "stg\\c.stg4"}));
  list.clear();
  EXPECT_FALSE(ListFiles(list, "stg\\", "zip*"));
}

TEST(Files, AtomicWriteOfAnEmptyFile) {
  TempDir dir;
  ScopedCwd cwd(dir.path());
  ASSERT_TRUE(WriteFileAtomic("empty.dat", nullptr, 0));
  EXPECT_EQ(std::filesystem::file_size(dir.path() / "empty.dat"), 0u);
}

TEST(Files, AtomicWriteFailureKeepsTheOldFile) {
  TempDir dir;
  ScopedCwd cwd(dir.path());
  const std::string body = "old";
  ASSERT_TRUE(WriteFileAtomic("keep.dat", body.data(), body.size()));
  // A folder that does not exist: the write fails and nothing is touched.
  EXPECT_FALSE(WriteFileAtomic("nowhere\\keep.dat", body.data(), body.size()));
  std::vector<unsigned char> bytes;
  ASSERT_TRUE(ReadWholeFile("keep.dat", bytes));
  EXPECT_EQ(bytes.size(), 3u);
}

}  // namespace
}  // namespace zentrel
