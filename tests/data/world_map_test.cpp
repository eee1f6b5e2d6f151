// The world map file: layout, version fix-ups, damaged files and the cell lookup.
#include "data/world_map.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include <vector>

#include "data/paths.h"
#include "platform/cp932.h"
#include "platform/dialog.h"
#include "platform/fatal.h"
#include "platform/files.h"
#include "data/record.h"
#include "support/fresh_state.h"
#include "support/temp_dir.h"

namespace zentrel {
namespace {

// Checks a world map from three sides: the exact bytes SaveToFile writes, what LoadWorldMap takes
// back from them, and how CellChip reads the cells in memory. The file tests share one path: a map
// built in code is saved, its bytes are compared or altered, and the result is loaded into the
// fixture's map. Files go to a temporary directory made current for each test. The directory
// member must stay declared before the one that enters it, since members are built in that order
// and destroyed in reverse.
class WorldMapFile : public ::testing::Test {
 protected:
  TempDir dir;
  ScopedCwd cwd{dir.path()};
  RecordedBoxes dialog;
  cWorldMap loaded;  // what the loads under test fill
  void SetUp() override { InvalidatePathCache(); }
  // A failed read is recorded without stopping the test, because gtest's ASSERT macros cannot be
  // used in a function that returns a value.
  std::vector<uint8_t> Bytes(const std::string& path) {
    std::vector<unsigned char> b;
    EXPECT_TRUE(ReadWholeFile(path, b));
    return {b.begin(), b.end()};
  }
  // Writes through a plain stream to plant arbitrary bytes, then drops the path cache so that the
  // next load looks the file up afresh.
  void WriteBytes(const std::string& path, const std::vector<uint8_t>& b) {
    std::ofstream(dir.path() / path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    InvalidatePathCache();
  }
};

// Appends the low byte first. The cast to unsigned keeps the shifts on the plain bit pattern, so
// -5 becomes fb ff ff ff.
void Le(std::vector<uint8_t>& out, int32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
}

// The later fields get values that mostly differ from each other, so a swapped or skipped field
// shows up. The negative one checks that the sign survives.
cMapVariant Variant(int kind, int stage, const char* name, const char* path) {
  cMapVariant v;
  v.m_nKind = kind;
  v.m_nIcon = 1;
  v.m_nStage = stage;
  v.m_bPassable = 1;
  v.m_bReplay = 1;
  v.m_nAfterClear = 2;
  v.m_nRequiredStage = 3;
  v.m_nVariable = 4;
  v.m_nValue = -5;
  v.m_nCompare = 6;
  v.m_nMinTotal = 700;
  v.m_bRanking = 1;
  v.m_nRanking = 8;
  v.m_nRanking2 = 9;
  v.m_szName = name;
  v.m_szStagePath = path;
  return v;
}

cWorldMap SampleMap() {
  cWorldMap m;
  m.m_nWidth = 3;
  m.m_nHeight = 2;
  m.m_nValue3 = 77;
  m.m_nRowShift = 2;
  m.m_nStartX = 1;
  m.m_nStartY = 1;
  m.m_nBackColor = 16;
  m.m_bBackPicture = 1;
  m.m_szText1 = "memo";
  m.m_szName = Utf8ToCp932("草原");
  m.m_lstChip.resize(2);
  m.m_lstChip[0].m_nValue1 = 11;
  m.m_lstChip[0].m_bImpassable = 1;
  m.m_lstChip[0].m_nPicture = 4;
  m.m_lstChip[0].m_szName = Utf8ToCp932("移動不可");
  m.m_lstChip[0].m_szText2 = "x";
  m.m_lstChip[1].m_nPicture = 5;
  // With a row shift of 2 the rows start at indices 0 and 4. The map is three wide, so both 9s lie
  // in the unused fourth cell of a row.
  m.m_lstCell = {0, 1, 1, 9, 1, 0, 0, 9};
  cMapPoint p;
  p.m_nX = 2;
  p.m_nY = 1;
  p.m_szText1 = "pt";
  p.m_lstVariant = {Variant(0, 1, "A", "data\\stg4\\a.stg4_960"), Variant(2, 0, "B", "")};
  m.m_lstPoint = {p};
  cMapPoint q;
  q.m_nX = 7;
  m.m_lstPoint2 = {q};
  return m;
}

TEST_F(WorldMapFile, DefaultMapIsHeaderEightZeroIntsTwoEmptyTextsAndFourEmptyLists) {
  cWorldMap m;
  ASSERT_TRUE(m.SaveToFile("WorldMap.dat"));
  std::vector<uint8_t> want;
  Le(want, 960);
  Le(want, 8);
  for (int i = 0; i < 8; ++i) Le(want, 0);
  Le(want, 2);
  // An empty text is stored as the length 1 with no byte after it, unlike a filled text, whose
  // characters and terminator follow the length.
  Le(want, 1);
  Le(want, 1);
  for (int i = 0; i < 4; ++i) Le(want, 0);  // chips, cells, points, second points
  EXPECT_EQ(Bytes("WorldMap.dat"), want);
}

TEST_F(WorldMapFile, FieldsAndTailAreStoredInLayoutOrder) {
  cWorldMap m = SampleMap();
  m.m_lstPoint2.clear();
  ASSERT_TRUE(m.SaveToFile("WorldMap.dat"));
  std::vector<uint8_t> want;
  Le(want, 960);
  Le(want, 8);
  for (int v : {3, 2, 77, 2, 1, 1, 16, 1}) Le(want, v);
  Le(want, 2);
  Le(want, 5);
  for (char c : std::string("memo")) want.push_back(static_cast<uint8_t>(c));
  want.push_back(0);
  const std::string name = Utf8ToCp932("草原");
  // The stored length counts CP932 bytes, not characters, plus the terminator.
  Le(want, static_cast<int32_t>(name.size() + 1));
  want.insert(want.end(), name.begin(), name.end());
  want.push_back(0);
  const std::vector<uint8_t> got = Bytes("WorldMap.dat");
  // Guards the next line, which would step past the end of a shorter file.
  ASSERT_GE(got.size(), want.size());
  EXPECT_EQ(std::vector<uint8_t>(got.begin(), got.begin() + static_cast<long>(want.size())), want);
  // Tail: chip count, first chip body (3 fields 11, 1, 4).
  std::vector<uint8_t> chip;
  Le(chip, 2);
  Le(chip, 3);
  for (int v : {11, 1, 4}) Le(chip, v);
  // The number of texts that follow the chip's three fields: its name and its second text.
  Le(chip, 2);
  EXPECT_EQ(std::vector<uint8_t>(got.begin() + static_cast<long>(want.size()),
                                 got.begin() + static_cast<long>(want.size() + chip.size())),
            chip);
  // A variant of the current version has 14 fields.
  const std::vector<uint8_t> variantHead = [] {
    std::vector<uint8_t> v;
    Le(v, 14);
    for (int x : {0, 1, 1, 1, 1, 2, 3, 4, -5, 6, 700, 1, 8, 9}) Le(v, x);
    return v;
  }();
  // Searched for instead of computed, because the variant's offset depends on the chips, cells and
  // point data before it.
  EXPECT_NE(std::search(got.begin(), got.end(), variantHead.begin(), variantHead.end()), got.end());
}

TEST_F(WorldMapFile, RoundTripKeepsEveryMemberAndRewritesTheSameBytes) {
  cWorldMap m = SampleMap();
  ASSERT_TRUE(m.SaveToFile("WorldMap.dat"));
  ASSERT_TRUE(LoadWorldMap(loaded, "WorldMap.dat"));
  const cWorldMap& r = loaded;
  EXPECT_EQ(r.m_nWidth, 3);
  EXPECT_EQ(r.m_nHeight, 2);
  EXPECT_EQ(r.m_nValue3, 77);
  EXPECT_EQ(r.m_nRowShift, 2);
  EXPECT_EQ(r.m_nBackColor, 16);
  EXPECT_EQ(r.m_szText1, "memo");
  EXPECT_EQ(Cp932ToUtf8(r.m_szName), "草原");
  ASSERT_EQ(r.m_lstChip.size(), 2u);
  EXPECT_EQ(r.m_lstChip[0].m_nValue1, 11);
  EXPECT_EQ(r.m_lstChip[0].m_szText2, "x");
  EXPECT_EQ(r.m_lstChip[1].m_nPicture, 5);
  EXPECT_EQ(r.m_lstCell, (std::vector<int32_t>{0, 1, 1, 9, 1, 0, 0, 9}));
  ASSERT_EQ(r.m_lstPoint.size(), 1u);
  ASSERT_EQ(r.m_lstPoint[0].m_lstVariant.size(), 2u);
  const cMapVariant& v = r.m_lstPoint[0].m_lstVariant[0];
  EXPECT_EQ(v.m_nMinTotal, 700);
  EXPECT_EQ(v.m_nRanking2, 9);
  EXPECT_EQ(v.m_szStagePath, "data\\stg4\\a.stg4_960");
  EXPECT_EQ(r.m_lstPoint[0].m_lstVariant[1].m_nKind, cMapVariant::kKindBlocking);
  ASSERT_EQ(r.m_lstPoint2.size(), 1u);
  EXPECT_EQ(r.m_lstPoint2[0].m_nX, 7);

  cWorldMap copy = loaded;
  ASSERT_TRUE(copy.SaveToFile("Again.dat"));
  // Comparing bytes also covers stored members not checked by name above, such as the start
  // position: a value lost in loading would change the second file.
  EXPECT_EQ(Bytes("Again.dat"), Bytes("WorldMap.dat"));
  EXPECT_TRUE(dialog.texts.empty());
}

TEST_F(WorldMapFile, OlderVersionsGetTheirFixUps) {
  struct Case {
    int version;
    size_t chips;
    int minTotal, ranking, ranking2;
  };
  // Older than 812: exactly ten fixed chip types whatever the file held; 208 and older:
  // no minimum total; before 209 no ranking fields; before 758 no second ranking number.
  for (const Case& c : {Case{960, 2, 700, 8, 9}, Case{812, 2, 700, 8, 9}, Case{811, 10, 700, 8, 9},
                        Case{757, 10, 700, 8, 0}, Case{209, 10, 700, 8, 0}, Case{208, 10, 0, 0, 0}}) {
    SCOPED_TRACE(c.version);
    cWorldMap m = SampleMap();
    ASSERT_TRUE(m.SaveToFile("Old.dat", c.version));
    ASSERT_TRUE(LoadWorldMap(loaded, "Old.dat"));
    ASSERT_EQ(loaded.m_lstChip.size(), c.chips);
    const cMapVariant& v = loaded.m_lstPoint.at(0).m_lstVariant.at(0);
    EXPECT_EQ(v.m_nMinTotal, c.minTotal);
    EXPECT_EQ(v.m_nRanking, c.ranking);
    EXPECT_EQ(v.m_nRanking2, c.ranking2);
    // This field lies before the version-dependent ones and the path after them, so a reader that
    // took the wrong number of fields would spoil the path.
    EXPECT_EQ(v.m_nCompare, 6);
    EXPECT_EQ(v.m_szStagePath, "data\\stg4\\a.stg4_960");
    if (c.chips == 10) {
      for (int i = 0; i < 10; ++i) {
        const cMapChip& chip = loaded.m_lstChip[static_cast<size_t>(i)];
        EXPECT_EQ(chip.m_nPicture, i);
        EXPECT_EQ(chip.m_bImpassable != 0, i < 5);
        EXPECT_EQ(Cp932ToUtf8(chip.m_szName), i < 5 ? "移動不可" : "移動可");
        EXPECT_EQ(chip.m_szText2, "");
      }
    }
  }
}

TEST_F(WorldMapFile, DamagedFilesAreRefusedAndKeepTheLoadedMap) {
  cWorldMap m = SampleMap();
  ASSERT_TRUE(m.SaveToFile("Good.dat"));
  ASSERT_TRUE(LoadWorldMap(loaded, "Good.dat"));
  const std::vector<uint8_t> good = Bytes("Good.dat");

  // Every truncation of the file (the last int list count included).
  for (size_t len = 0; len < good.size(); ++len) {
    WriteBytes("Cut.dat", std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(len)));
    // Made anew for each length, so an error text left by an earlier cut cannot satisfy the check.
    LoadStatus status;
    EXPECT_FALSE(LoadWorldMap(loaded, "Cut.dat", &status)) << len;
    EXPECT_FALSE(status.error.empty()) << len;
  }
  EXPECT_EQ(loaded.m_lstCell.size(), 8u) << "a failed load leaves the loaded map alone";

  // An absurd chip count, a wrong field count, a newer version, a missing file.
  std::vector<uint8_t> huge = good;
  // Offset of the chip count: version, field count, eight fields, text count, then both texts with
  // their lengths. The name takes four bytes in CP932, which gives 62.
  const size_t tail = 4 + 4 + 32 + 4 + (4 + 5) + (4 + Utf8ToCp932("草原").size() + 1);
  // Little-endian 0x7fffffff, over two thousand million chips in a file of a few hundred bytes.
  huge[tail] = 0xff, huge[tail + 1] = 0xff, huge[tail + 2] = 0xff, huge[tail + 3] = 0x7f;
  WriteBytes("Huge.dat", huge);
  EXPECT_FALSE(LoadWorldMap(loaded, "Huge.dat"));
  std::vector<uint8_t> fields = good;
  // Byte 4 is the low byte of the header's field count, raised from 8 to 9.
  fields[4] = 9;
  WriteBytes("Fields.dat", fields);
  EXPECT_FALSE(LoadWorldMap(loaded, "Fields.dat"));
  std::vector<uint8_t> newer = good;
  newer[0] = 0xc1;  // 961
  WriteBytes("New.dat", newer);
  LoadStatus status;
  EXPECT_FALSE(LoadWorldMap(loaded, "New.dat", &status));
  EXPECT_TRUE(status.TooNew());
  EXPECT_FALSE(LoadWorldMap(loaded, "Missing.dat"));
  EXPECT_EQ(loaded.m_lstCell.size(), 8u);
  EXPECT_TRUE(dialog.texts.empty()) << "the loader shows nothing; start-up shows the box";
  EXPECT_EQ(g_bFatalError, 0) << "a bad map file is a start-up failure, not a crash";
}

// Coordinates are clamped first, then the index is (y << shift) + x. So (100, 100) becomes (2, 1),
// index 6, chip 22, and (3, 0) gives 12, not the unused 99.
TEST_F(WorldMapFile, CellLookupClampsToTheMapAndUsesTheRowShift) {
  cWorldMap m;
  m.m_nWidth = 3;
  m.m_nHeight = 2;
  m.m_nRowShift = 2;  // rows are 4 cells apart; the fourth cell of a row is unused
  m.m_lstCell = {10, 11, 12, 99, 20, 21, 22, 99};
  struct Case {
    int x, y, chip;
  };
  for (const Case& c : {Case{0, 0, 10}, Case{2, 0, 12}, Case{1, 1, 21}, Case{2, 1, 22}, Case{3, 0, 12},
                        Case{-1, 0, 10}, Case{1, -5, 11}, Case{1, 2, 21}, Case{100, 100, 22}, Case{-3, 9, 20}}) {
    EXPECT_EQ(m.CellChip(c.x, c.y), c.chip) << c.x << "," << c.y;
  }
  // Coordinates off the map are ordinary input and raise no error.
  EXPECT_EQ(g_bFatalError, 0);

  // A map whose cells do not cover its size is reported, never read outside.
  cWorldMap shortMap = m;
  // Only indices 0 to 4 remain, so (2, 1) at index 6 has no cell. The lookup raises the fatal
  // error and answers with the first cell, 10.
  shortMap.m_lstCell.resize(5);
  EXPECT_EQ(shortMap.CellChip(2, 1), 10);
  EXPECT_TRUE(TakeFatalError());
  cWorldMap badShift = m;
  // Shifting a 32-bit int by 40 is undefined in C++, so such a shift has to be caught before it is
  // used.
  badShift.m_nRowShift = 40;
  EXPECT_EQ(badShift.CellChip(0, 1), 10);
  EXPECT_TRUE(TakeFatalError());
  cWorldMap empty;
  // With no first cell to fall back on, the answer is -1, and the error is raised here too.
  EXPECT_EQ(empty.CellChip(0, 0), -1);
  EXPECT_EQ(g_bFatalError, 1);
}

}  // namespace
}  // namespace zentrel
