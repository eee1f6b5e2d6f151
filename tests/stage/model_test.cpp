// The stage model: inheritance, the hero, the block map, saving, and damaged files.
#include <gtest/gtest.h>

#include <random>

#include "data/database.h"
#include "platform/dialog.h"
#include "platform/fatal.h"
#include "platform/files.h"
#include "stage/block_map.h"
#include "stage/stage.h"
#include "support/fresh_state.h"
#include "support/stage_builder.h"
#include "support/temp_dir.h"
#include "bytes.h"

namespace zentrel {
namespace {

using testing::Bytes;

// Where two files first differ (for readable failures), or -1.
long FirstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  // When one file is a prefix of the other, the answer is the shorter length: {1, 2} against {1,
  // 2, 3} gives 2. Only files equal in length and content give -1.
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i)
    if (a[i] != b[i]) return static_cast<long>(i);
  return a.size() == b.size() ? -1 : static_cast<long>(n);
}

// Without a common palette argument the stage is resolved against a freshly constructed one, so
// nothing leaks in from another test.
StageLoad Load(cStage& stage, const std::vector<uint8_t>& file, const cCommonPalette& common = cCommonPalette(),
               std::string* error = nullptr) {
  return LoadStageBytes(stage, file, "test", common, 0, error);
}

// --- inheritance ---------------------------------------------------------------------------

TEST(StageModel, InheritanceIndexOutOfRangeClearsTheSource) {
  // With three palette entries the valid indices are 0 to 2. So 3 is the first one past the end,
  // and -32768 is the lowest value the 16-bit field can hold.
  for (int index : {5, 3, -1, -32768}) {
    SCOPED_TRACE(index);
    StageBuilder b(20, 15);  // a stage palette of 3 blocks
    b.Block(1, 1).Edit([&](cStage& s) {
      cBlockDef& d = s.m_vBlock.back();
      d.m_nInheritSrc = kInheritStage;
      d.m_nInheritIdx = static_cast<int16_t>(index);
      // With all groups flagged, a copy from some wrong entry could replace the block's values.
      // The surviving graphic 7 and name show that nothing was copied.
      d.m_vFlag.assign(11, 1);
      d.m_nGraphic = 7;
      d.m_szName = "own";
    });
    cStage s;
    ASSERT_EQ(Load(s, b.Bytes()), StageLoad::Ok);
    const cBlockDef& d = s.m_vBlock[0];
    EXPECT_EQ(d.m_nInheritSrc, 0);
    EXPECT_EQ(d.m_nInheritIdx, 0);
    EXPECT_EQ(d.m_nGraphic, 7);
    EXPECT_EQ(d.m_szName, "own");
  }
}

TEST(StageModel, InheritanceCopiesOnlyTheFlaggedGroups) {
  StageBuilder b(20, 15);
  b.Edit([](cStage& s) {
    cCharaDef& src = s.m_vCharaPal[1];
    src.m_vFlow = {MakeFlow(4, {Cmd(1).Time(3)}), MakeFlow(0, {})};
    src.m_nMaxHp = 500;
    src.m_szName = "source";
  });
  b.Chara(3, 3).EditChara([](cCharaDef& c) {
    c.m_nInheritSrc = kInheritStage;
    c.m_nInheritIdx = 1;
    c.m_vFlow.clear();
    c.m_nMaxHp = 5;
    c.m_szName = "mine";
    c.m_vFlag.assign(37, 0);
    // Flag 36, the last of 37, covers the flows. The two flows must arrive from the source while
    // hit points 5 and the name stay, although the source has 500 and another name.
    c.m_vFlag[36] = 1;
  });
  b.Edit([](cStage& s) {  // the placed one was copied before the source changed: undo that
    // With the list empty before saving, the two flows found after loading can only come from
    // inheritance.
    s.m_vChara.back().m_vFlow.clear();
  });
  cStage s;
  ASSERT_EQ(Load(s, b.Bytes()), StageLoad::Ok);
  const cCharaDef& c = s.m_vChara.back();
  ASSERT_EQ(c.m_vFlow.size(), 2u);
  EXPECT_EQ(c.m_vFlow[0].m_nTrigger, 4);
  EXPECT_EQ(c.m_nMaxHp, 5);
  EXPECT_EQ(c.m_szName, "mine");

  // Flag groups of characters reach fields of several table columns.
  cCharaDef d, src;
  src.m_nOperator = 0;
  src.m_nProp28 = 9;
  src.m_nSide = 4;
  src.m_nGraphic = 12;
  src.m_nGraphicSrc = 3;
  src.m_nCellBase = 8;
  src.m_nBrake = 150;
  src.m_nRangeTest = 2;
  d.m_vFlag.assign(37, 0);
  // These three groups together have to carry the six fields checked first below. Their neighbours
  // 2 and 32 stay off, so m_nSide and m_nRangeTest keep 1 and 0 although the source holds 4 and 2.
  d.m_vFlag[1] = d.m_vFlag[9] = d.m_vFlag[31] = 1;
  d.m_nInheritSrc = kInheritCommon;
  d.m_nInheritIdx = 0;
  std::vector<cCharaDef> common{src};
  // Called directly, without a file. The stage palette is empty, so a lookup in the wrong palette
  // would find no entry 0 to copy.
  ResolveInheritance(d, common, {});
  EXPECT_EQ(d.m_nOperator, 0);
  EXPECT_EQ(d.m_nProp28, 9);
  EXPECT_EQ(d.m_nGraphic, 12);
  EXPECT_EQ(d.m_nGraphicSrc, 3);
  EXPECT_EQ(d.m_nCellBase, 8);
  EXPECT_EQ(d.m_nBrake, 150);
  EXPECT_EQ(d.m_nSide, 1) << "group 2 not flagged";
  EXPECT_EQ(d.m_nRangeTest, 0) << "group 32 not flagged";
}

TEST(StageModel, PlacedObjectsInheritFromTheCommonPalette) {
  cCommonPalette common;
  // Makes index 2 the last valid one. The common palette is not part of the stage file; it is
  // handed to the loader separately.
  common.m_vItem.resize(3);
  common.m_vItem[2].m_vCmd.push_back(ItemCmd(20, {5}));
  common.m_vItem[2].m_nPickSound = 4;
  StageBuilder b(20, 15);
  b.Item(2, 2).Edit([](cStage& s) {
    cItemDef& i = s.m_vItem.back();
    i.m_nInheritSrc = kInheritCommon;
    i.m_nInheritIdx = 2;
    i.m_vFlag.assign(13, 0);
    i.m_vFlag[12] = 1;  // the command list
    i.m_vFlag[11] = 1;  // the pick-up sound
  });
  cStage s;
  ASSERT_EQ(Load(s, b.Bytes(), common), StageLoad::Ok);
  const cItemDef& i = s.m_vItem.back();
  ASSERT_EQ(i.m_vCmd.size(), 1u);
  EXPECT_EQ(i.m_vCmd[0].m_nType, 20);
  EXPECT_EQ(i.m_nPickSound, 4);
  // A link that resolves keeps its source, unlike the out-of-range case, where source and index
  // are both set to 0.
  EXPECT_EQ(i.m_nInheritSrc, kInheritCommon);
  EXPECT_EQ(i.m_nGraphic, 1) << "its own graphic";
}

TEST(StageModel, InheritedCommandsAreOwnCopies) {
  cItemDef src;
  src.m_vCmd.push_back(Cmd(11));
  src.m_vCmd[0].m_spShot->m_nGraphic = 3;
  cItemDef d;
  // The index is not set, so the default has to select the only entry, stage[0].
  d.m_nInheritSrc = kInheritStage;
  d.m_vFlag.assign(13, 0);
  d.m_vFlag[12] = 1;
  std::vector<cItemDef> stage{src};
  ResolveInheritance(d, {}, stage);
  // The shot hangs on a pointer. If the copy shared it with the palette entry, this write would
  // change the source's 3 to 9 too, and with it every object that inherits from it.
  d.m_vCmd[0].m_spShot->m_nGraphic = 9;
  EXPECT_EQ(stage[0].m_vCmd[0].m_spShot->m_nGraphic, 3);
}

// --- the hero ------------------------------------------------------------------------------

TEST(StageModel, FindHero) {
  // The result is an index into m_vChara, and the first match wins: characters 0 and 1 are not
  // heroes, 2 and 3 are. Taking the graphic from 2 moves the answer to 3, and changing the
  // operator of 3 leaves none, which gives -1.
  StageBuilder b(20, 15);
  b.Chara(1, 1).Chara(2, 2).Hero(3, 3).Hero(4, 4);
  EXPECT_EQ(b.Stage().FindHero(), 2);
  b.Stage().m_vChara[2].m_nGraphic = 0;  // a player character without a graphic is no hero
  EXPECT_EQ(b.Stage().FindHero(), 3);
  b.Stage().m_vChara[3].m_nOperator = 1;
  EXPECT_EQ(b.Stage().FindHero(), -1);
}

// --- the block map -------------------------------------------------------------------------

TEST(StageModel, BlockMapCellIndexWithMargins) {
  StageBuilder b(20, 15);
  b.Block(0, 0).Block(19, 14).Block(5, 5, 1).Block(5, 5, 2);
  cBlockMap map;
  // Build returns how many blocks it skipped. The grid has ten extra cells on each side: 20 + 20 =
  // 40 columns are rounded up to a stride of 64, and 15 + 20 = 35 rows are kept as they are. A
  // cell's index is (y + 10) * 64 + (x + 10).
  EXPECT_EQ(map.Build(b.Stage()), 0);
  EXPECT_EQ(map.Stride(), 64);
  EXPECT_EQ(map.Rows(), 35);
  EXPECT_EQ(map.CellCount(), 64u * 35u);
  EXPECT_EQ(map.CellIndex(-10, -10), 0);
  EXPECT_EQ(map.CellIndex(0, 0), 10 * 64 + 10);
  EXPECT_EQ(map.CellIndex(19, 14), 24 * 64 + 29);
  EXPECT_EQ(map.CellIndex(29, 24), 34 * 64 + 39);
  EXPECT_TRUE(map.InGrid(-10, 24));
  // Column 30 still fits into the stride of 64, but the margin ends at 29. Columns added by the
  // rounding do not belong to the grid.
  EXPECT_FALSE(map.InGrid(30, 0));
  EXPECT_EQ(map.Cell(map.CellIndex(0, 0)).m_nGraphic, 1);
  EXPECT_EQ(map.Cell(map.CellIndex(19, 14)).m_nHitKind, 1);
  EXPECT_EQ(map.Cell(map.CellIndex(5, 5)).m_nGraphic, 2) << "the later block wins";
  // An empty cell is not simply a default cBlockDef: the default hit kind is 1, as the golden
  // table shows, and here it must be 0.
  const cBlockDef& empty = map.Cell(map.CellIndex(-10, -10));
  EXPECT_EQ(empty.m_nGraphic, 0);
  EXPECT_EQ(empty.m_nHitKind, 0);
  EXPECT_EQ(empty.m_bSummonGuard, 0);

  // Widths at a power of two: 44 needs 64, 12 needs 32.
  StageBuilder wide(44, 1), narrow(12, 1);
  map.Build(wide.Stage());
  EXPECT_EQ(map.Stride(), 64);
  map.Build(narrow.Stage());
  EXPECT_EQ(map.Stride(), 32);
  EXPECT_EQ(map.Rows(), 21);
}

TEST(StageModel, BlockMapSkipsCellsOutsideTheMapAndChecksIndices) {
  StageBuilder b(20, 15);
  // The first three lie in the margin, where CellIndex still works, and (-11, -11) lies beyond it.
  // All four are skipped, because blocks count only inside the map itself.
  b.Block(-1, 0).Block(20, 3).Block(3, 15).Block(-11, -11).Block(2, 2);
  cBlockMap map;
  EXPECT_EQ(map.Build(b.Stage()), 4);
  EXPECT_EQ(map.Cell(map.CellIndex(2, 2)).m_nGraphic, 1);
  EXPECT_EQ(map.Cell(map.CellIndex(-1, 0)).m_nGraphic, 0);

  // A bad index still yields a usable empty cell besides raising the error. The error has to be
  // taken before the next check, which would otherwise see this one.
  EXPECT_EQ(map.Cell(-1).m_nGraphic, 0);
  EXPECT_TRUE(TakeFatalError()) << "an index outside the grid is a fatal data error";
  // CellCount is one past the last valid index, the nearest value that has to be refused.
  map.SetCell(static_cast<long long>(map.CellCount()), b.Stage().m_vBlockPal[1]);
  EXPECT_TRUE(TakeFatalError());
  map.SetCell(map.CellIndex(7, 7), b.Stage().m_vBlockPal[1]);
  EXPECT_EQ(map.Cell(map.CellIndex(7, 7)).m_nGraphic, 1);
  map.ClearCell(map.CellIndex(7, 7));
  EXPECT_EQ(map.Cell(map.CellIndex(7, 7)).m_nGraphic, 0);
}

// --- saving --------------------------------------------------------------------------------

StageBuilder RichStage() {
  // Fills as many kinds of nested data as possible, so that a field lost on the way through load
  // and save shows up: commands with attached records, key conditions, a flow inside an item
  // command, Japanese text and a background.
  StageBuilder b(60, 20);
  b.Name("ステージ１").Floor().Block(10, 17, 2).Hero(2, 18);
  // The lines below write through m_spMove, and for command 16 through m_spCondList, so Cmd has to
  // attach these records for the types used.
  cCmd move = Cmd(2).Time(10);
  move.m_spMove->m_nSpeed = 30;
  move.m_spMove->m_dInertiaBrake = 0.5;
  cCmd op = Cmd(16, {1, 2, 3, 4});
  op.m_spCondList->m_bUse = 1;
  op.m_spCondList->m_vCond.resize(1);
  op.m_spCondList->m_vCond[0].m_nKind = 2;
  cFlow keys = MakeFlow(1, {Cmd(10, {1, 2, 3, 4, 5}), Cmd(11).Time(5), Cmd(37).Text("$a = 1\n")}, 3);
  keys.m_vKeyCond.resize(2);
  keys.m_vKeyCond[1].m_vKey[4] = 1;
  keys.m_vCond.resize(1);
  keys.m_vCond[0].m_nCompare = 4;
  b.Chara(20, 18).Flow(MakeFlow(0, {move, op})).Flow(keys);
  b.Item(30, 17).Edit([](cStage& s) {
    s.m_vItem.back().m_vCmd.push_back(ItemCmd(1, {0, 0}));
    s.m_vItem.back().m_vCmd.back().m_vFlow.push_back(MakeFlow(2, {Cmd(1)}));
    // Refers to the item by its position, so it relies on the item above being the first one
    // placed.
    s.m_vChara.back().m_nBoundItem = 0;
    s.m_vVarName[3].m_szName = "coins";
    s.m_vBackground.push_back(cBackground());
    s.m_vBackground.back().m_szBitmap = "bmp\\sky.bmp";
    s.m_dGravity = 0.55;
    s.m_nBgm = 2;
  });
  return b;
}

TEST(StageModel, LoadingAndSavingACurrentFileGivesTheSameBytes) {
  StageBuilder b = RichStage();
  const std::vector<uint8_t> file = b.Bytes();
  cStage s;
  std::string error;
  ASSERT_EQ(LoadStageBytes(s, file, "test", cCommonPalette(), 3, &error), StageLoad::Ok) << error;
  EXPECT_EQ(s.m_szName, "ステージ１");
  EXPECT_EQ(s.m_nBgm, 2);
  // The hero is character 0 and the one with the flows is character 1, in the order RichStage adds
  // them.
  ASSERT_EQ(s.m_vChara.size(), 2u);
  EXPECT_EQ(s.m_vChara[1].m_vFlow[1].m_vKeyCond[1].m_vKey[4], 1);
  EXPECT_EQ(s.m_vChara[1].m_vFlow[1].m_vCmd[2].m_szText, "$a = 1\n");
  EXPECT_EQ(s.m_vItem[0].m_vCmd[0].m_vFlow.size(), 1u);
  EXPECT_EQ(FirstDifference(RecordFileBytes(s), file), -1);

  // And through real files.
  TempDir dir;
  // The relative paths below then land in the temporary directory. Declared after dir, this object
  // is destroyed before it, so the working directory guard ends before the directory's own
  // destructor runs.
  ScopedCwd cwd(dir.path());
  ASSERT_TRUE(CreateFolder("data"));
  ASSERT_TRUE(b.SaveTo("data\\test.stg4_000"));
  cStage t;
  ASSERT_EQ(LoadStageFile(t, "data\\test.stg4_000", cCommonPalette(), 3), StageLoad::Ok);
  EXPECT_EQ(t.m_szPath, "data\\test.stg4_000");
  ASSERT_TRUE(t.SaveToFile("data\\copy.stg4_000"));
  std::vector<unsigned char> a, c;
  ASSERT_TRUE(ReadWholeFile("data\\test.stg4_000", a));
  ASSERT_TRUE(ReadWholeFile("data\\copy.stg4_000", c));
  EXPECT_EQ(FirstDifference(a, c), -1);
}

TEST(StageModel, AnOlderFileIsSavedInTheCurrentFormat) {
  StageBuilder b = RichStage();
  cStage s;
  // Writes the rich stage in format 700. Saving must turn it into format 960, and a second load
  // and save must change nothing more, which shows that the conversion is complete after one pass.
  ASSERT_EQ(Load(s, b.Bytes(700)), StageLoad::Ok);
  const std::vector<uint8_t> saved = RecordFileBytes(s);
  EXPECT_EQ(Bytes().i32(960).vec(), std::vector<uint8_t>(saved.begin(), saved.begin() + 4));
  cStage again;
  ASSERT_EQ(Load(again, saved), StageLoad::Ok);
  EXPECT_EQ(FirstDifference(RecordFileBytes(again), saved), -1);
}

// --- damaged files -------------------------------------------------------------------------

TEST(StageModel, ImpossibleMapSizesAreDamaged) {
  // Width 16383 passes and 16384 does not. At width 16383 a height of 400 passes and 600 fails, so
  // the height has a limit too. With the largest int as height, adding the margin rows in int
  // arithmetic would overflow.
  struct Case {
    int w, h;
    StageLoad expect;
  } cases[] = {{0, 10, StageLoad::Damaged},     {10, 0, StageLoad::Damaged},       {-5, 10, StageLoad::Damaged},
               {16384, 10, StageLoad::Damaged}, {16383, 400, StageLoad::Ok},        {16383, 600, StageLoad::Damaged},
               {1, 1, StageLoad::Ok},           {10, 2147483647, StageLoad::Damaged}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
    StageBuilder b(1, 1);
    b.Edit([&](cStage& s) {
      s.m_nWidth = c.w;
      s.m_nHeight = c.h;
    });
    cStage s;
    EXPECT_EQ(Load(s, b.Bytes()), c.expect);
  }
}

TEST(StageModel, CommonPaletteFile) {
  TempDir dir;
  ScopedCwd cwd(dir.path());
  ASSERT_TRUE(CreateFolder("data"));
  cCommonPalette p;
  p.m_vChara.resize(4);
  p.m_vChara[3].m_nMaxHp = 33;
  ASSERT_TRUE(p.SaveToFile("data\\CommonPalette.cplt4"));
  cCommonPalette q;
  ASSERT_TRUE(LoadCommonPalette(q, "data\\CommonPalette.cplt4"));
  EXPECT_EQ(q.m_vChara.size(), 4u);
  EXPECT_EQ(q.m_vChara[3].m_nMaxHp, 33);
  std::string error;
  EXPECT_FALSE(LoadCommonPalette(q, "data\\none.cplt4", &error));
  EXPECT_FALSE(error.empty());
  // A failed load must leave the palette as it was: q still holds the four characters from the
  // successful load.
  EXPECT_EQ(q.m_vChara.size(), 4u) << "kept on failure";
}

TEST(StageModel, DeeplyNestedCommandsAreRefused) {
  // Each turn wraps the command so far in a flow of a new item command, so depth 2 gives three
  // commands inside one another. The copies make each level independent of the loop variables.
  auto nested = [](int depth) {
    cCmd inner = ItemCmd(1, {0, 0});
    for (int i = 0; i < depth; ++i) {
      cCmd outer = ItemCmd(1, {0, 0});
      outer.m_vFlow.push_back(MakeFlow(0, {inner}));
      inner = outer;
    }
    StageBuilder b(20, 15);
    b.Hero(1, 1).Item(2, 2).Edit([&](cStage& s) { s.m_vItem.back().m_vCmd.push_back(inner); });
    return b.Bytes();
  };
  cStage s;
  EXPECT_EQ(Load(s, nested(kMaxFlowNesting - 1)), StageLoad::Ok);
  EXPECT_EQ(Load(s, nested(kMaxFlowNesting + 5)), StageLoad::Damaged);
}

TEST(StageModel, TruncatedAndCorruptedFilesNeverCrash) {
  StageBuilder b = RichStage();
  const std::vector<uint8_t> file = b.Bytes();
  cStage s;
  // Every cut keeps the marker at the end so that the body itself is tested.
  for (size_t n = 0; n + 4 < file.size(); n += 7) {
    std::vector<uint8_t> cut(file.begin(), file.begin() + static_cast<long>(n));
    cut.insert(cut.end(), file.end() - 4, file.end());
    EXPECT_NE(Load(s, cut), StageLoad::Ok) << n;
  }
  // The fixed seed gives the same damage on every run, so a failure can be repeated.
  std::mt19937 rng(1234);
  int ok = 0;
  for (int i = 0; i < 3000; ++i) {
    std::vector<uint8_t> m = file;
    const int flips = 1 + static_cast<int>(rng() % 4);
    // Spares the first four bytes, the format number, and the last four, the marker. In a file of
    // 100 bytes the positions run from 4 to 95. Damage there would end most loads before the body
    // is read.
    for (int k = 0; k < flips; ++k) m[4 + rng() % (m.size() - 8)] = static_cast<uint8_t>(rng());
    // Changed bytes may still form an acceptable stage. Whatever the loader accepts must then also
    // survive building the map and saving.
    if (Load(s, m) == StageLoad::Ok) {
      ++ok;
      cBlockMap map;
      map.Build(s);
      (void)RecordFileBytes(s);
    }
  }
  // Makes sure that the map and save steps above ran at least once.
  EXPECT_GT(ok, 0);
}

}  // namespace
}  // namespace zentrel
