/*
 * Checks how backslash-separated CP932 paths are taken apart and matched to real files, and how
 * files are listed, read, deleted and written atomically. Tests that touch the disk enter their
 * own temporary folder first, because the paths they pass are relative. The fault tests hold a
 * FileFaultPlan object while they call the file functions: it records the steps taken and can make
 * one of them fail, and it must be gone before ordinary writes resume.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>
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
  // Without a dot there is no extension, and the call returns false.
  EXPECT_FALSE(GetExtension(s, "bgm\\Title"));

  // Only the last "." counts, wherever it is.
  EXPECT_TRUE(ChangeExtension(s, "a.b\\c", "mid"));
  // The last dot is in the folder part, so everything from there on is replaced, "\c" included.
  EXPECT_EQ(s, "a.mid");
  // A null extension removes the old one together with its dot.
  EXPECT_TRUE(ChangeExtension(s, "x\\y.stg4_960", nullptr));
  EXPECT_EQ(s, "x\\y");

  // The number goes before the last dot; a name without an extension is refused, as the last case
  // shows.
  EXPECT_TRUE(MakeNumberedName(s, "replay.rpl4_960", 2));
  EXPECT_EQ(s, "replay (2).rpl4_960");
  EXPECT_FALSE(MakeNumberedName(s, "replay", 2));

  // The two functions split at the last backslash, and StripFileName keeps it, so the two results
  // joined give the path again.
  EXPECT_EQ(StripFolder("data\\stg4\\a.stg4_960"), "a.stg4_960");
  EXPECT_EQ(StripFileName("data\\stg4\\a.stg4_960"), "data\\stg4\\");
  EXPECT_EQ(StripFolder("plain"), "plain");
}

TEST(Paths, TrailByte5CIsNotASeparator) {
  // "表" is 0x95 0x5C in CP932: its trail byte looks like "\".
  const std::string hyo = "\x95\x5C";
  // A search for the last "\" byte would cut inside the character and return ".dat". The scan has
  // to step over lead and trail bytes as pairs.
  const std::string path = "data\\" + hyo + ".dat";
  EXPECT_EQ(StripFolder(path), hyo + ".dat");
  EXPECT_EQ(StripFileName("dir\\x" + hyo), "dir\\");
  EXPECT_EQ(Cp932ToUtf8(hyo), "表");
}

TEST(Paths, ResolverMatchesCaseSeparatorsAndShiftJisNames) {
  TempDir dir;
  std::filesystem::create_directories(dir.path() / "Data" / "Stg4");
  std::ofstream(dir.path() / "Data" / "Stg4" / "ステージ.STG4_960") << "x";
  // From here on relative paths resolve inside the temporary folder.
  ScopedCwd cwd(dir.path());

  // "ステージ" in CP932.
  const std::string stage = "\x83\x58\x83\x65\x81\x5B\x83\x57";
  // Differs from the disk in letter case, separator and encoding all at once.
  const std::string path = "data\\stg4\\" + stage + ".stg4_960";
  EXPECT_TRUE(FileExists(path));
  // The result is spelled as on disk, not as asked for.
  EXPECT_EQ(NativePath(path), "Data/Stg4/ステージ.STG4_960");
  // A folder counts as existing too.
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
  // The files were made with ofstream, behind the resolver's back, so what it remembers of the
  // folder has to be dropped.
  InvalidatePathCache();
  std::string found;
  // Version 960 itself does not exist; the digits after "stg4_" are compared, and 012 beats 001.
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
  // One level further down: the listing below must leave it out, and DeleteFolder must remove it
  // as well.
  ASSERT_TRUE(WriteFileAtomic("sub\\deeper\\c.rkg", body.data(), body.size()));

  std::vector<std::string> list;
  EXPECT_TRUE(ListFiles(list, "sub\\", "rkg"));
  // The extension matches in either letter case, and each name keeps the folder it was asked with.
  EXPECT_EQ(list, (std::vector<std::string>{"sub\\A.RKG", "sub\\b.rkg"}));
  EXPECT_FALSE(ListFiles(list, "sub\\", "mid"));

  std::vector<unsigned char> bytes;
  ASSERT_TRUE(ReadWholeFile("SUB\\b.rkg", bytes));
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), body);
  // No temporary files are left behind.
  int entries = 0;
  // Adds 1 for a regular file and 0 for the "deeper" folder, so a leftover temporary file would
  // make it 3.
  for (auto& e : std::filesystem::directory_iterator(dir.path() / "sub")) entries += e.is_regular_file();
  EXPECT_EQ(entries, 2);

  EXPECT_TRUE(DeleteFolder("sub"));
  EXPECT_FALSE(FileExists("sub"));
  // Deleting a folder that is already gone reports failure.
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
  // The star makes "stg4" a prefix of the extension. Capitals sort before small letters, so
  // "B.STG4_1" comes first.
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
  // A null pointer is allowed with size 0, and the file is still created.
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

// The names in a folder, sorted.
std::vector<std::string> FolderNames(const std::filesystem::path& folder) {
  // Sorted because directory iteration has no fixed order.
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<unsigned char> BytesOf(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  // Stream-buffer iterators take every byte as it is, without skipping whitespace.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A failure at every step of an atomic write (a file of three chunks: three writes) keeps the
// previous file byte for byte, or keeps a new file from appearing at all, leaves no
// temporary file, says why, and counts as failed; after it the next write works.
TEST(FileFaults, EveryStepOfAnAtomicWriteCanFailWithoutHarm) {
  TempDir dir;
  ScopedCwd cwd(dir.path());
  const std::vector<unsigned char> previous = {'o', 'l', 'd', 0, 1, 2};
  // Two full chunks and 100 bytes more: three writes.
  std::vector<unsigned char> next(2 * kWriteChunkBytes + 100);
  for (size_t i = 0; i < next.size(); ++i) next[i] = static_cast<unsigned char>(i * 7);

  int steps = 0;
  {
    // A plan without a number fails nothing and only records. Its block ends before the armed
    // plans begin.
    FileFaultPlan dryRun;
    ASSERT_TRUE(WriteFileAtomic("save.dat", next.data(), next.size()));
    steps = dryRun.steps();
    std::vector<FileStep> writes;
    for (FileStep s : dryRun.taken())
      if (s == FileStep::Write) writes.push_back(s);
    EXPECT_EQ(writes.size(), 3u);
    EXPECT_EQ(dryRun.taken().front(), FileStep::OpenTemporary);
    EXPECT_EQ(dryRun.taken().back(), FileStep::Rename);
  }
  // Pins the step count the loop below runs over; a step added to the atomic write changes it.
  ASSERT_EQ(steps, 8);
  for (bool hadPrevious : {true, false}) {
    for (int failAt = 1; failAt <= steps; ++failAt) {
      std::filesystem::remove(dir.path() / "save.dat");
      if (hadPrevious) {
        // Written before the plan exists, so these steps are neither counted nor failed.
        ASSERT_TRUE(WriteFileAtomic("save.dat", previous.data(), previous.size()));
      }
      FileFaultPlan plan(failAt);
      EXPECT_FALSE(WriteFileAtomic("save.dat", next.data(), next.size())) << "step " << failAt;
      // Proves the write got as far as the armed step and did not fail for another reason.
      EXPECT_TRUE(plan.injected());
      SCOPED_TRACE("failed at step " + std::to_string(failAt) + " (" + FileStepName(plan.taken().back()) + ")");
      EXPECT_FALSE(LastWriteError().empty());
      if (hadPrevious) {
        // The exact list catches a leftover temporary file as well as a missing save.
        EXPECT_EQ(FolderNames(dir.path()), std::vector<std::string>{"save.dat"});
        EXPECT_EQ(BytesOf(dir.path() / "save.dat"), previous);
      } else {
        EXPECT_TRUE(FolderNames(dir.path()).empty());
      }
    }
  }
  ASSERT_TRUE(WriteFileAtomic("save.dat", next.data(), next.size()));
  EXPECT_EQ(BytesOf(dir.path() / "save.dat"), next);
}

TEST(FileFaults, AFolderCreationCanFailAndNothingIsCountedWithoutAPlan) {
  TempDir dir;
  ScopedCwd cwd(dir.path());
  {
    // Armed for step 1, which is the folder creation itself.
    FileFaultPlan plan(1);
    EXPECT_FALSE(CreateFolder("made"));
    EXPECT_EQ(plan.taken(), std::vector<FileStep>{FileStep::CreateFolder});
    EXPECT_TRUE(CreateFolder("made"));  // only the armed step fails
  }
  EXPECT_TRUE(IsFolder("made"));
  // The plan ended with its block, so these calls run normally.
  EXPECT_TRUE(CreateFolder("made\\inner"));
  const std::string body = "x";
  EXPECT_TRUE(WriteFileAtomic("made\\inner\\a.dat", body.data(), body.size()));
}

}  // namespace
}  // namespace zentrel
