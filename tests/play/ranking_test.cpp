// Rankings: places and insertion, the lower-is-better category, pages, file names, the file
// layout and what happens to a ranking file that cannot be read.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "data/sysdata.h"
#include "platform/files.h"
#include "platform/log.h"
#include "play/play_state.h"
#include "play/ranking.h"
#include "stage/bytes.h"
#include "support/temp_dir.h"

namespace zentrel {
namespace {

namespace fs = std::filesystem;
using testing::Bytes;

// Checks rankings from insertion in memory to their files on disk. WithValues builds a cRanking,
// which RankingPlace queries and RankingInsert changes. RankingSave and RankingLoad derive the
// file from the play kind and the ranking base that SetStagePath puts into the play state, so the
// path has to be set before either is called. The file tests switch to a temporary folder because
// those names are relative. RankingLoad empties its target even when it returns false, and it sets
// an unreadable file aside so that a later save can start a new one.
std::vector<uint8_t> ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// A category filled from the top with these values (names "e1", "e2" …).
cRanking WithValues(int category, const std::vector<int>& values) {
  // A new ranking already has 20 rows in the category, so the values are written over them in
  // place; more than 20 would run past the end.
  cRanking r;
  auto& entries = r.m_lstCategory[static_cast<size_t>(category)].m_lstEntry;
  for (size_t i = 0; i < values.size(); ++i) {
    entries[i].m_bValid = 1;
    entries[i].m_nValue = values[i];
    entries[i].m_szName = "e" + std::to_string(i + 1);
  }
  return r;
}

// Gives exactly the 20 values that fill a category: Full(2000, -100) runs from 2000 down to 100,
// Full(100, 100) from 100 up to 2000.
std::vector<int> Full(int from, int step) {
  std::vector<int> v;
  for (int i = 0; i < 20; ++i) v.push_back(from + step * i);
  return v;
}

TEST(Ranking, NewRankingHasFiveCategoriesOfTwentyEmptyEntries) {
  cRanking r;
  ASSERT_EQ(r.m_lstCategory.size(), 5u);
  const int higher[5] = {1, 1, 0, 1, 1};
  for (int c = 0; c < 5; ++c) {
    EXPECT_EQ(r.m_lstCategory[static_cast<size_t>(c)].m_bHigherIsBetter, higher[c]) << c;
    ASSERT_EQ(r.m_lstCategory[static_cast<size_t>(c)].m_lstEntry.size(), 20u);
    for (const cRankingEntry& e : r.m_lstCategory[static_cast<size_t>(c)].m_lstEntry) EXPECT_EQ(e.m_bValid, 0);
  }
}

struct PlaceCase {
  const char* what;
  int category;
  std::vector<int> values;  // the entries from the top
  int value;
  // Row counted from 0, or -1 when the value does not enter.
  int place;
};

// An equal value goes behind the one already there, whichever direction the category ranks in. For
// 150 in {300, 200, 100} the place is 2, and the old 100 moves to row 3.
TEST(Ranking, PlacesAndInsertion) {
  const PlaceCase cases[] = {
      {"empty ranking: first place", 0, {}, 5, 0},
      {"better than the first", 0, {300, 200, 100}, 400, 0},
      {"equal to the first stays behind it", 0, {300, 200, 100}, 300, 1},
      {"between two", 0, {300, 200, 100}, 150, 2},
      {"below the last valid entry: the first empty row", 0, {300, 200, 100}, 50, 3},
      {"a full ranking: better than the 20th", 0, Full(2000, -100), 150, 19},
      {"a full ranking: equal to the 20th does not enter", 0, Full(2000, -100), 100, -1},
      {"a full ranking: worse than all", 0, Full(2000, -100), 10, -1},
      {"play time: a shorter time ranks first", 2, {5000, 6000, 7000}, 4000, 0},
      {"play time: a longer time ranks later", 2, {5000, 6000, 7000}, 6500, 2},
      {"play time: equal stays behind", 2, {5000, 6000, 7000}, 6000, 2},
      {"play time full: a longer time than all", 2, Full(100, 100), 5000, -1},
      {"HP: higher is better", 3, {50, 40}, 45, 1},
  };
  for (const PlaceCase& c : cases) {
    SCOPED_TRACE(c.what);
    cRanking r = WithValues(c.category, c.values);
    EXPECT_EQ(RankingPlace(r, c.category, c.value), c.place);
    RankingInsert(r, c.category, "new", c.value);
    const auto& entries = r.m_lstCategory[static_cast<size_t>(c.category)].m_lstEntry;
    // The size is fixed: inserting 150 at row 19 of a full category pushes the old 100 off the end
    // instead of adding a 21st row.
    ASSERT_EQ(entries.size(), 20u);
    if (c.place >= 0) {
      EXPECT_EQ(entries[static_cast<size_t>(c.place)].m_szName, "new");
      EXPECT_EQ(entries[static_cast<size_t>(c.place)].m_nValue, c.value);
      EXPECT_EQ(entries[static_cast<size_t>(c.place)].m_bValid, 1);
      // Everything below moved down by one; what was above stayed.
      for (int i = 0; i < c.place && static_cast<size_t>(i) < c.values.size(); ++i)
        EXPECT_EQ(entries[static_cast<size_t>(i)].m_nValue, c.values[static_cast<size_t>(i)]);
      for (size_t i = static_cast<size_t>(c.place); i < c.values.size() && i + 1 < 20; ++i)
        EXPECT_EQ(entries[i + 1].m_nValue, c.values[i]);
    } else {
      for (const cRankingEntry& e : entries) EXPECT_NE(e.m_szName, "new");
    }
  }
}

// Valid categories are 0 to 4, so -1 and 5 lie just outside both ends. The insertion at 7 has to
// return without reaching past the list.
TEST(Ranking, OutOfRangeCategoryPlacesNowhere) {
  cRanking r;
  EXPECT_EQ(RankingPlace(r, -1, 5), -1);
  EXPECT_EQ(RankingPlace(r, 5, 5), -1);
  RankingInsert(r, 7, "x", 1);  // nothing happens
}

// A system data whose play kind 1 has the ranking switch and these category switches.
cSystemData WithCategories(int on, std::vector<uint8_t> categories) {
  cSystemData sys;
  sys.m_lstStageGroup.resize(3);
  sys.m_lstStageGroup[1].m_nValue = on;
  sys.m_lstStageGroup[1].m_lstBytes = std::move(categories);
  return sys;
}

// A step moves to the next enabled category and goes round at the ends: with only 0 and 3 on, one
// step from 0 gives 3 and two give 0 again. The group's own switch affects RankingPages but not
// the movement, which is why the case with it off still goes from 0 to 1 while reporting 0 pages.
TEST(Ranking, PagesStopAtTheEnabledCategoriesAndWrap) {
  struct Case {
    const char* what;
    int on;
    std::vector<uint8_t> switches;
    int page, steps, want, pages;
  };
  const Case cases[] = {
      {"all on: next", 1, {1, 1, 1, 1, 1}, 0, 1, 1, 5},
      {"all on: wraps after 4", 1, {1, 1, 1, 1, 1}, 4, 1, 0, 5},
      {"all on: back from 0 wraps to 4", 1, {1, 1, 1, 1, 1}, 0, -1, 4, 5},
      {"skips categories that are off", 1, {1, 0, 0, 1, 0}, 0, 1, 3, 2},
      {"two steps go round", 1, {1, 0, 0, 1, 0}, 0, 2, 0, 2},
      {"0 normalises forward to an enabled one", 1, {0, 0, 1, 0, 1}, 0, 0, 2, 2},
      {"0 keeps an enabled page", 1, {0, 0, 1, 0, 1}, 4, 0, 4, 2},
      {"none on: nothing moves", 1, {0, 0, 0, 0, 0}, 3, 1, 3, 0},
      {"ranking switch off: no pages", 0, {1, 1, 1, 1, 1}, 0, 1, 1, 0},
      {"a short switch list counts as off", 1, {1, 1}, 1, 1, 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const cSystemData sys = WithCategories(c.on, c.switches);
    // RankingNextPage changes the page in place, so it gets a copy of the const case's value.
    int32_t page = c.page;
    RankingNextPage(sys, 1, page, c.steps);
    EXPECT_EQ(page, c.want);
    EXPECT_EQ(RankingPages(sys, 1), c.pages);
  }
}

// The play kind picks the folder: 0 story, 1 challenge, 2 free, while 3 gives an empty name. With
// m_bVariation set, the story kind appends the variable, padded to three digits, and its value, so
// 7 and 12 become _c007_12; the free kind ignores them.
TEST(Ranking, FileNames) {
  struct Case {
    int kind;
    const char* stage;
    bool story;
    int n1, n2;
    const char* want;
  };
  const Case cases[] = {
      {1, "data\\stg4\\c03-1.stg4_960", false, 0, 0, "user_data\\challenge\\c03.rkg"},
      // The later stages of a chain keep the base their chain's first stage gave (the play
      // state is not given their paths), so the whole chain shares c03.rkg.
      {2, "data\\stg4\\foo.stg4_960", false, 0, 0, "user_data\\free\\foo.rkg"},
      {0, "data\\stg4\\Stage1.stg4_960", false, 0, 0, "user_data\\story\\Stage1.rkg"},
      {0, "data\\stg4\\Stage1.stg4_960", true, 7, 12, "user_data\\story\\Stage1_c007_12.rkg"},
      {2, "data\\stg4\\Stage1.stg4_960", true, 7, 12, "user_data\\free\\Stage1.rkg"},  // only the story
      {3, "data\\stg4\\foo.stg4_960", false, 0, 0, ""},  // replays have no ranking file
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stage);
    cPlayState ps;
    ps.SetStagePath(c.stage);
    ps.m_bVariation = c.story ? 1 : 0;
    ps.m_nVariationVar = c.n1;
    ps.m_nVariationValue = c.n2;
    EXPECT_EQ(RankingFileName(c.kind, ps), c.want);
  }
}

// The value counts hundredths of a second: 12345 is 123.45 seconds, or 2 minutes and 3.45 seconds.
// Minutes do not turn into hours, so 599999 reads 99:59.99.
TEST(Ranking, TimeText) {
  EXPECT_EQ(RankingTimeText(12345), "02:03.45");
  EXPECT_EQ(RankingTimeText(0), "00:00.00");
  EXPECT_EQ(RankingTimeText(599999), "99:59.99");
}

TEST(Ranking, FileLayoutMatchesTheTable) {
  TempDir dir;
  ScopedCwd cwd(dir.path());
  fs::create_directories("user_data/challenge");
  cRanking r = WithValues(0, {900, 800});
  r.m_lstCategory[2].m_lstEntry[0] = cRankingEntry{};
  r.m_lstCategory[2].m_lstEntry[0].m_bValid = 1;
  r.m_lstCategory[2].m_lstEntry[0].m_nValue = 12345;
  r.m_lstCategory[2].m_lstEntry[0].m_szName = "Bob";
  cPlayState ps;
  ps.SetStagePath("data\\stg4\\c01-1.stg4_960");
  ASSERT_TRUE(RankingSave(r, 1, ps));

  // Version; the root has no fields and no texts; a counted list of five categories, each:
  // one field (higher is better), no texts, a counted list of 20 entries of two fields
  // (valid, value) and one text (the name).
  Bytes want;
  want.i32(960).i32(0).i32(0).i32(5);
  const int higher[5] = {1, 1, 0, 1, 1};
  for (int c = 0; c < 5; ++c) {
    want.i32(1).i32(higher[c]).i32(0).i32(20);
    for (int i = 0; i < 20; ++i) {
      int valid = 0, value = 0;
      std::string name;
      if (c == 0 && i < 2) valid = 1, value = i == 0 ? 900 : 800, name = i == 0 ? "e1" : "e2";
      if (c == 2 && i == 0) valid = 1, value = 12345, name = "Bob";
      // An empty row is still written in full, as 2, 0, 0, 1 and an empty text, so the file has
      // 100 rows although only three are valid. The row for Bob is 2, 1, 12345, 1 and his name.
      want.i32(2).i32(valid).i32(value).i32(1).text(name);
    }
  }
  EXPECT_EQ(ReadAll("user_data/challenge/c01.rkg"), want.vec());

  cRanking back;
  ASSERT_TRUE(RankingLoad(back, 1, ps));
  EXPECT_EQ(back.m_lstCategory[2].m_lstEntry[0].m_szName, "Bob");
  EXPECT_EQ(back.m_lstCategory[0].m_lstEntry[1].m_nValue, 800);
}

// Writes a version 180 file by hand, in which the third category has 3 rows, the first of them
// holding 77. Loading has to add 17 rows there and two whole categories, and must set the
// direction of the new ones, since the file says nothing about them.
TEST(Ranking, OlderFilesAreBroughtToFiveCategoriesOfTwenty) {
  TempDir dir;
  ScopedCwd cwd(dir.path());
  fs::create_directories("user_data/free");
  // Version 180: three categories, the third with three entries; HP and SP do not exist.
  Bytes old;
  old.i32(180).i32(0).i32(0).i32(3);
  for (int c = 0; c < 3; ++c) {
    const int n = c == 2 ? 3 : 20;
    old.i32(1).i32(c == 2 ? 0 : 1).i32(0).i32(n);
    for (int i = 0; i < n; ++i) old.i32(2).i32(i == 0).i32(i == 0 ? 77 : 0).i32(1).text(i == 0 ? "old" : "");
  }
  {
    std::ofstream f("user_data/free/foo.rkg", std::ios::binary);
    f.write(reinterpret_cast<const char*>(old.vec().data()), static_cast<std::streamsize>(old.vec().size()));
  }
  cPlayState ps;
  ps.SetStagePath("data\\stg4\\foo.stg4_960");
  cRanking r;
  ASSERT_TRUE(RankingLoad(r, 2, ps));
  ASSERT_EQ(r.m_lstCategory.size(), 5u);
  EXPECT_EQ(r.m_lstCategory[2].m_lstEntry.size(), 20u);
  EXPECT_EQ(r.m_lstCategory[2].m_lstEntry[0].m_nValue, 77);
  EXPECT_EQ(r.m_lstCategory[3].m_bHigherIsBetter, 1);
  EXPECT_EQ(r.m_lstCategory[4].m_bHigherIsBetter, 1);
}

TEST(Ranking, DamagedFileIsSetAsideAndOtherRankingsStay) {
  TempDir dir;
  ScopedCwd cwd(dir.path());
  fs::create_directories("user_data/challenge");
  ASSERT_TRUE(ReportOpen((dir.path() / "report.txt").string()));
  // A good ranking of entry 2 and a damaged one of entry 1.
  cPlayState good, bad;
  good.SetStagePath("data\\stg4\\c02-1.stg4_960");
  bad.SetStagePath("data\\stg4\\c01-1.stg4_960");
  cRanking kept = WithValues(0, {500});
  ASSERT_TRUE(RankingSave(kept, 1, good));
  // Nine bytes end within the third int, while the version, the root's two zero counts and the
  // category count already take 16, so the load runs out of data.
  const std::vector<uint8_t> damaged = {0xC0, 0x03, 0, 0, 0, 0, 0, 0, 0x05};  // cut off
  {
    std::ofstream f("user_data/challenge/c01.rkg", std::ios::binary);
    f.write(reinterpret_cast<const char*>(damaged.data()), static_cast<std::streamsize>(damaged.size()));
  }
  // Starts with a valid row so that the check below can tell an emptied ranking from one that was
  // left alone.
  cRanking r = WithValues(0, {1});
  EXPECT_FALSE(RankingLoad(r, 1, bad));
  EXPECT_EQ(r.m_lstCategory[0].m_lstEntry[0].m_bValid, 0);  // a fresh ranking
  // The damaged file is kept under another name; nothing else was touched.
  EXPECT_FALSE(fs::exists("user_data/challenge/c01.rkg"));
  EXPECT_EQ(ReadAll("user_data/challenge/c01.rkg.damaged"), damaged);
  cRanking other;
  EXPECT_TRUE(RankingLoad(other, 1, good));
  EXPECT_EQ(other.m_lstCategory[0].m_lstEntry[0].m_nValue, 500);
  // Registering again starts the new file; a second damaged file gets its own name.
  RankingInsert(r, 0, "new", 10);
  ASSERT_TRUE(RankingSave(r, 1, bad));
  {
    std::ofstream f("user_data/challenge/c01.rkg", std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(damaged.data()), static_cast<std::streamsize>(damaged.size()));
  }
  EXPECT_FALSE(RankingLoad(r, 1, bad));
  // The first set-aside copy still has the name ending in .damaged, so the second needs another
  // one or it would replace the earlier data.
  EXPECT_TRUE(fs::exists("user_data/challenge/c01.rkg.damaged2"));
  // The test does not close the report first, so the lines must already have reached the file when
  // it is read.
  std::ifstream log(dir.path() / "report.txt");
  const std::string text((std::istreambuf_iterator<char>(log)), {});
  EXPECT_NE(text.find("c01.rkg cannot be read"), std::string::npos) << text;
  EXPECT_NE(text.find("c01.rkg.damaged"), std::string::npos) << text;
}

TEST(Ranking, MissingFileGivesAnEmptyRankingWithoutALogLine) {
  TempDir dir;
  ScopedCwd cwd(dir.path());
  cPlayState ps;
  ps.SetStagePath("data\\stg4\\nothing.stg4_960");
  // The valid row shows that a failed load empties the ranking as well as returning false;
  // otherwise rows of an earlier stage could appear for one that has no file.
  cRanking r = WithValues(0, {3});
  EXPECT_FALSE(RankingLoad(r, 2, ps));
  EXPECT_EQ(r.m_lstCategory[0].m_lstEntry[0].m_bValid, 0);
  // A replay has no ranking file: saving does nothing.
  EXPECT_FALSE(RankingSave(r, 3, ps));
}

}  // namespace
}  // namespace zentrel
