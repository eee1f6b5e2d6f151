// Default bodies of every stage record against bytes written out from the layout tables.
#include <gtest/gtest.h>

#include "stage/stage.h"
#include "support/stage_builder.h"
#include "bytes.h"

namespace zentrel {
namespace {

using testing::Bytes;
using testing::Field;
using testing::PutFields;

// The qualified call picks the base class Save whatever the dynamic type is, so a derived record's
// override does not run and only the stored fields and lists reach the writer.
std::vector<uint8_t> Body(cRecord& r) {
  RecordWriter out;
  r.cRecord::Save(out);  // the record's own body, without the stage's normalisation
  return out.Bytes();
}

// Field tables: width (8 = double) and default of each stored field, in stored order.
const std::vector<Field> kBlockFields = {{1, 0}, {2, 0}, {1, 0}, {1, 0}, {2, 0}, {1, 0}, {2, 0}, {1, 0}, {1, 0},
                                        {1, 0}, {2, 0}, {1, 1}, {1, 255}, {1, 0}, {4, 0}, {1, 0}, {2, 0}, {1, 0}};
// The trailing numbers count from 1 and skip 3, so numbers up to 54 leave 53 entries. That is the
// count CharaBody writes by hand; the one text follows after all of these.
const std::vector<Field> kCharaFields = {
    {1, 0}, {2, 0},                                  // 1-2
    {1, 0}, {1, 0}, {1, 0}, {1, 0},                  // 4-7
    {2, 0}, {2, 0}, {2, 0}, {2, 0}, {1, 0}, {1, 0},  // 8-13
    {2, 0}, {1, 1}, {2, 0}, {2, 0}, {1, 3}, {1, 0},  // 14-19
    {2, 0}, {1, 0}, {1, 1}, {2, 0}, {1, 0},          // 20-24
    {1, 0}, {2, 0}, {1, 1}, {1, 0}, {1, 1}, {1, 0},  // 25-30
    {1, 0}, {1, 1}, {1, 0}, {1, 0}, {1, 0}, {1, 1},  // 31-36
    {1, 0}, {1, 0}, {1, 0}, {4, 10}, {4, 0}, {2, 10},  // 37-42
    {1, 0}, {4, 0}, {1, 0}, {2, 0}, {4, 0}, {1, 0},  // 43-48
    {4, 0}, {1, 1}, {1, 0}, {2, 0}, {1, 0}, {1, 0},  // 49-54
};
// The 17 entries have to agree with the literal count in ItemBody, because PutFields writes the
// values but not how many there are.
const std::vector<Field> kItemFields = {{1, 0}, {2, 0}, {1, 0}, {1, 0}, {2, 0}, {2, 0}, {2, 0}, {1, 2}, {2, 0},
                                       {1, 6}, {1, 0}, {1, 0}, {2, 0}, {1, 1}, {1, 0}, {1, 1}, {2, 0}};

// The shape shared by the three definitions: count of numbers, the numbers, count of texts, the
// text, two shorts, then flag bytes behind their own count and the empty lists. A block has 11
// flag bytes and one list.
Bytes BlockBody(int hitKind = 1) {
  std::vector<Field> f = kBlockFields;
  // Counted from 0, entry 11 is the third one in the table's second row, {1, 1}. The palette tests
  // pass 0 here.
  f[11].value = hitKind;
  Bytes b;
  b.i32(18);
  PutFields(b, f).i32(1).text("");
  return b.i16(0).i16(0).i32(11).zeros(11).i32(0);
}
// Differs from a block by the -1 between the shorts and the flags, by 37 flag bytes instead of 11,
// and by a second empty list.
Bytes CharaBody() {
  Bytes b;
  b.i32(53);
  PutFields(b, kCharaFields).i32(1).text("");
  return b.i16(0).i16(0).i32(-1).i32(37).zeros(37).i32(0).i32(0);
}
Bytes ItemBody() {
  Bytes b;
  b.i32(17);
  PutFields(b, kItemFields).i32(1).text("");
  return b.i16(0).i16(0).i32(13).zeros(13).i32(0).i32(0);
}

TEST(StageGolden, DefinitionBodies) {
  // Ties the table to the literal 53 in CharaBody, so a lost or doubled entry is reported as such
  // and not as a puzzling byte mismatch.
  ASSERT_EQ(kCharaFields.size(), 53u);
  cBlockDef block;
  cCharaDef chara;
  cItemDef item;
  EXPECT_EQ(Body(block), BlockBody().vec());
  EXPECT_EQ(Body(chara), CharaBody().vec());
  EXPECT_EQ(Body(item), ItemBody().vec());
}

TEST(StageGolden, FlowConditionAndCommandBodies) {
  cCond cond;
  // The widths add up to 32 bytes. They make 21 fields when the first 13 bytes are one field each
  // and the eight other terms are one field each. The final 0 says that there are no texts.
  EXPECT_EQ(Body(cond), Bytes().i32(21).zeros(1 + 4 * 3 + 4 + 2 + 4 + 2 + 1 + 1 + 4 + 1).i32(0).vec());

  cKeyCond key;
  EXPECT_EQ(Body(key), Bytes().i32(5).i8(0).i16(0).i16(0).i8(0).i8(0).i32(0).i32(19).zeros(19).vec());

  cCondList list;
  EXPECT_EQ(Body(list), Bytes().i32(2).i8(0).i8(0).i32(0).i32(0).vec());

  cEdMove move;
  Bytes m;
  // Written by hand, so it must stay equal to the number of table entries below. The single entry
  // of width 8 is a double.
  m.i32(35);
  PutFields(m, {{1, 0}, {1, 0}, {2, 0}, {2, 0}, {1, 0}, {1, 0}, {1, 0}, {2, 0}, {2, 0}, {2, 0}, {2, 0}, {1, 0},
                {1, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 0}, {2, 0},
                {2, 0}, {2, 0}, {2, 0}, {1, 0}, {2, 0}, {2, 0}, {1, 0}, {2, 0}, {8, 0}, {1, 0}, {1, 0}});
  EXPECT_EQ(Body(move), m.i32(0).vec());

  // 64 entries; the two "short x3" entries are one entry of three elements each.
  cEdShot shot;
  // Since every default is 0, only the sum of the widths reaches the expected bytes: 97 for these
  // 64 entries.
  const std::vector<int> widths = {1, 1, 6, 1, 1, 1, 1, 2, 2, 1, 2, 1, 1, 2, 2, 2, 2, 1, 1, 2, 1, 1,
                                   1, 1, 1, 1, 1, 1, 6, 1, 1, 2, 2, 1, 2, 2, 2, 1, 2, 1, 1, 2, 2, 1,
                                   1, 1, 1, 1, 4, 2, 1, 2, 1, 2, 1, 1, 1, 1, 2, 1, 1, 1, 1, 1};
  ASSERT_EQ(widths.size(), 64u);
  size_t total = 0;
  for (int w : widths) total += static_cast<size_t>(w);
  EXPECT_EQ(Body(shot), Bytes().i32(64).zeros(total).i32(0).vec());

  cCmd cmd;
  EXPECT_EQ(Body(cmd), Bytes()
                           .i32(8).i8(0).i8(0).i16(0).i16(0).i8(0).i16(0).i8(0).i16(0)
                           .i32(1).text("")
                           .i32(0).i32(0).i32(0)  // no movement, shot, condition list
                           .i32(0).i32(0)         // no flows, no parameters
                           .vec());

  cFlow flow;
  // Ten fields in ten bytes, so each is one byte wide. After the text come three empty lists; the
  // model tests fill a flow's commands, conditions and key conditions.
  EXPECT_EQ(Body(flow), Bytes().i32(10).zeros(10).i32(1).text("").i32(0).i32(0).i32(0).vec());
}

TEST(StageGolden, SmallRecords) {
  cAreaRule rule;
  EXPECT_EQ(Body(rule), Bytes().i32(8).zeros(32).i32(0).vec());
  cBackground bg;
  Bytes b;
  b.i32(12).i32(1).i32(0).i32(0).i32(0).f64(1.0).f64(1.0).i32(0).i32(0).f64(0).f64(0).f64(0).f64(0);
  EXPECT_EQ(Body(bg), b.i32(1).text("").vec());
  cVarName name;
  EXPECT_EQ(Body(name), Bytes().i32(0).i32(1).text("").vec());
}

TEST(StageGolden, CommonPaletteFile) {
  cCommonPalette palette;
  Bytes expect;
  // A record file puts the format number in front of the body. The palette itself has no numbers
  // and no texts, hence the two zeros.
  expect.i32(960).i32(0).i32(0);
  // Entry 0 and the appended defaults have graphic 0: an empty block that passes.
  expect.i32(2).raw(BlockBody(0)).raw(BlockBody(0));
  // Characters and items keep their plain default bodies here; the changed hit kind concerns
  // blocks alone.
  expect.i32(2).raw(CharaBody()).raw(CharaBody());
  expect.i32(2).raw(ItemBody()).raw(ItemBody());
  EXPECT_EQ(RecordFileBytes(palette), expect.vec());
}

TEST(StageGolden, NewStageBody) {
  // S2-S99 in stored order (S1 is the only text).
  std::vector<Field> s;
  for (int i = 2; i <= 13; ++i) s.push_back({4, 0});
  s.insert(s.end(), {{4, 60}, {4, 0}, {4, 200}, {4, 20}, {4, 0}, {4, 0}, {4, 0}, {4, 0}, {8, 0.4}, {4, 10},
                     {4, 0}, {4, 0}, {4, 1}, {4, 0}, {4, 1}, {4, 0}, {4, 0}, {4, 1}, {4, 0}, {4, 0}, {4, 1},
                     {4, 1}, {4, 1}, {4, 16}, {4, 24}, {4, 16}, {4, 16}});              // S14-S40
  for (int i = 41; i <= 48; ++i) s.push_back({4, 0});
  s.insert(s.end(), {{4, 1}, {4, 0}});                                                   // S49-S50
  for (int i = 51; i <= 56; ++i) s.push_back({4, 0});
  s.push_back({4, 5});                                                                   // S57
  for (int i = 58; i <= 60; ++i) s.push_back({4, 0});
  s.insert(s.end(), {{4, 16}, {4, 30}, {4, 16}, {4, 30}});                               // S61-S64
  for (int i = 65; i <= 70; ++i) s.push_back({4, 0});
  s.insert(s.end(), {{4, 1}, {4, 1}});                                                   // S71-S72
  for (int i = 73; i <= 84; ++i) s.push_back({4, 0});
  s.insert(s.end(), {{4, 1}, {4, 0}, {4, 0}});                                           // S85-S87
  // The quotient is spelled out because the comparison is byte for byte, and a rounded decimal
  // could differ in the last bit of the double.
  s.insert(s.end(), {{4, 10}, {8, 10.0}, {8, 100.0}, {8, 60.0}, {8, 0.4 / 100.0}, {8, 6.0}, {4, 80}});  // S88-S94
  s.insert(s.end(), {{4, 1}, {4, 30}, {4, 0}, {4, 30}, {4, 0}});                         // S95-S99
  ASSERT_EQ(s.size(), 98u);

  Bytes expect;
  expect.i32(98);
  PutFields(expect, s).i32(1).text("");
  expect.i32(5).i32(1).i32(1).i32(1).i32(1).i32(1);
  for (int i = 0; i < 3; ++i) expect.i32(8).zeros(32).i32(0);
  // Together with the three default rules above this makes five area rules, written without a list
  // count in front. Here the first four numbers are 1; in the next rule the last four are 10 as
  // well.
  expect.i32(8).i32(1).i32(1).i32(1).i32(1).zeros(16).i32(0);
  expect.i32(8).i32(1).i32(1).i32(1).i32(1).i32(10).i32(10).i32(10).i32(10).i32(0);
  expect.i32(2).raw(BlockBody(0)).raw(BlockBody(0));
  expect.i32(2).raw(CharaBody()).raw(CharaBody());
  expect.i32(2).raw(ItemBody()).raw(ItemBody());
  expect.i32(0).i32(0).i32(0);  // nothing placed
  expect.i32(1).i32(12).i32(1).i32(1).i32(0).i32(0).f64(1.0).f64(1.0).i32(0).i32(0).f64(0).f64(0).f64(0).f64(0)
      .i32(1).text("");
  // A thousand variable names, each with the same body as the default cVarName in SmallRecords: no
  // numbers and one empty text.
  expect.i32(1000);
  for (int i = 0; i < 1000; ++i) expect.i32(0).i32(1).text("");
  // The closing marker, the last four bytes of the body; the truncation test in model_test.cpp
  // puts it back on each shortened file.
  expect.i32(123456789);

  cStage stage;
  EXPECT_EQ(Body(stage), expect.vec());
}

}  // namespace
}  // namespace zentrel
