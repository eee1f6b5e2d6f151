// Files of older formats: each is written through the record stream's own per-version
// registration (or byte by byte where an old layout differs) and read back up to date.
#include <gtest/gtest.h>

#include "data/database.h"
#include "stage/stage.h"
#include "support/stage_builder.h"
#include "bytes.h"

namespace zentrel {
namespace {

using testing::Bytes;

template <class R>
bool LoadFile(R& record, const std::vector<uint8_t>& file) {
  auto in = OpenBytesForRead(file, "test");
  return in && record.Load(*in);
}

// A record written at `version` and read back.
template <class R>
R RoundTrip(R& record, int version) {
  R loaded;
  EXPECT_TRUE(LoadFile(loaded, RecordFileBytes(record, version))) << "version " << version;
  return loaded;
}

cStage LoadStageOk(const std::vector<uint8_t>& file, size_t bgmCount = 0) {
  cStage stage;
  std::string error;
  EXPECT_EQ(LoadStageBytes(stage, file, "test", cCommonPalette(), bgmCount, &error), StageLoad::Ok) << error;
  return stage;
}

TEST(StageFixUp, EndMarkerFrom174) {
  StageBuilder b(20, 15);
  b.Floor().Hero(1, 13);
  std::vector<uint8_t> v172 = b.Bytes(172);
  std::vector<uint8_t> v173 = b.Bytes(173);
  std::vector<uint8_t> v174 = b.Bytes(174);
  EXPECT_EQ(v173.size(), v172.size() + 4) << "the marker is written from 173 on";
  EXPECT_TRUE(StageEndOk(v172));
  LoadStageOk(v172);
  LoadStageOk(v173);
  LoadStageOk(v174);

  // 174 with anything else in its last four bytes is refused before it is read.
  std::vector<uint8_t> bad = v174;
  bad.back() ^= 1;
  EXPECT_FALSE(StageEndOk(bad));
  cStage stage;
  stage.m_szName = "kept";
  EXPECT_EQ(LoadStageBytes(stage, bad, "bad", cCommonPalette(), 0), StageLoad::Damaged);
  EXPECT_EQ(stage.m_szName, "kept") << "a refused file leaves the stage as it was";

  // A newer file passes the check whatever its end and is refused as too new, not damaged.
  std::vector<uint8_t> newer = bad;
  newer[0] = 0xC1;  // 961
  newer[1] = 0x03;
  EXPECT_TRUE(StageEndOk(newer));
  std::string error;
  EXPECT_EQ(LoadStageBytes(stage, newer, "new", cCommonPalette(), 0, &error), StageLoad::TooNew);
  EXPECT_EQ(error, "new: newer than this program");
  EXPECT_EQ(stage.m_szName, "kept");

  // A 173 file need not end with the marker (the check starts at 174).
  std::vector<uint8_t> v173bad = v173;
  v173bad.back() ^= 1;
  EXPECT_TRUE(StageEndOk(v173bad));

  // Too short for the check: damaged, whatever the header says.
  EXPECT_FALSE(StageEndOk(Bytes().i32(960).vec()));
  EXPECT_FALSE(StageEndOk(Bytes().i32(960).i8(1).i8(2).vec()));
  EXPECT_FALSE(StageEndOk({1, 2}));
  EXPECT_EQ(LoadStageBytes(stage, Bytes().i32(960).vec(), "short", cCommonPalette(), 0), StageLoad::Damaged);
}

// A stage file of `version` whose list of variable names (the last list before the end
// marker) is replaced by `names`; an empty `names` leaves no list at all. The list is
// spliced in byte by byte, so the layout is checked independently of the stage's writer.
std::vector<uint8_t> WithVarNames(int version, const Bytes& names) {
  StageBuilder b(30, 15);
  b.Floor().Hero(1, 13);
  b.Stage().m_vVarName.clear();
  std::vector<uint8_t> file = b.Bytes(version);
  // The written file ends with the empty list's count (and the marker from 173 on).
  Bytes end;
  end.i32(0);
  if (version >= 173) end.i32(kStageEndMarker);
  const std::vector<uint8_t>& tail = end.vec();
  EXPECT_TRUE(file.size() > tail.size() && std::equal(tail.begin(), tail.end(), file.end() - static_cast<long>(tail.size())))
      << "version " << version << ": list 12 is written in every format";
  file.resize(file.size() - tail.size());
  file.insert(file.end(), names.vec().begin(), names.vec().end());
  if (version >= 173) {
    const Bytes marker = Bytes().i32(kStageEndMarker);
    file.insert(file.end(), marker.vec().begin(), marker.vec().end());
  }
  return file;
}

TEST(StageFixUp, VariableNamesAreStoredInEveryFormat) {
  // Two names, as the layout stores them: count, then each cVarName body.
  Bytes twoNames;
  twoNames.i32(2).i32(0).i32(1).text("coins").i32(0).i32(1).text("lives");
  const Bytes emptyList = Bytes().i32(0);
  const Bytes noList;
  struct Case {
    int version;
    const Bytes* names;
    StageLoad result;
    const char* name1;  // variable 1's name after loading
  };
  const Case cases[] = {
      // Before 754 the list is read (and then replaced by 1000 empty names) or, as a file
      // may also have it, absent: the marker (or, before 173, the file's end) follows.
      {150, &twoNames, StageLoad::Ok, ""},  {150, &noList, StageLoad::Ok, ""},   {172, &emptyList, StageLoad::Ok, ""},
      {173, &twoNames, StageLoad::Ok, ""},  {173, &noList, StageLoad::Ok, ""},   {174, &twoNames, StageLoad::Ok, ""},
      {174, &noList, StageLoad::Ok, ""},    {500, &twoNames, StageLoad::Ok, ""}, {500, &emptyList, StageLoad::Ok, ""},
      {500, &noList, StageLoad::Ok, ""},    {753, &twoNames, StageLoad::Ok, ""}, {753, &noList, StageLoad::Ok, ""},
      // From 754 on the names are kept, and the list must be there.
      {754, &twoNames, StageLoad::Ok, "lives"}, {960, &twoNames, StageLoad::Ok, "lives"},
      {754, &noList, StageLoad::Damaged, ""},   {960, &noList, StageLoad::Damaged, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "version " << c.version << ", list of " << c.names->vec().size() << " bytes");
    const std::vector<uint8_t> file = WithVarNames(c.version, *c.names);
    // Every byte of the file is read: nothing is left over in front of a marker.
    {
      cStage raw;
      auto in = OpenBytesForRead(file, "raw");
      ASSERT_TRUE(in);
      EXPECT_EQ(raw.Load(*in), c.result == StageLoad::Ok);
      if (c.result == StageLoad::Ok) {
        EXPECT_TRUE(in->AtEnd()) << in->Remaining() << " bytes unread";
        EXPECT_EQ(raw.m_nEndMarker, kStageEndMarker);
      }
    }
    cStage stage;
    std::string error;
    ASSERT_EQ(LoadStageBytes(stage, file, "test", cCommonPalette(), 0, &error), c.result) << error;
    if (c.result != StageLoad::Ok) continue;
    ASSERT_EQ(stage.m_vVarName.size(), c.version < 754 ? 1000u : 2u);
    EXPECT_EQ(stage.m_vVarName[1].m_szName, c.name1);
    EXPECT_EQ(stage.FindHero(), 0);
  }
}

TEST(StageFixUp, ScrollLimitClampsAndDerivedSettings) {
  StageBuilder b(100, 30);
  b.Edit([](cStage& s) {
    s.m_nLimitLeft = 90;
    s.m_nLimitRight = 500;
    s.m_nLimitTop = 29;
    s.m_nLimitBottom = 7;
    s.m_nHitLevel = 5;
    s.m_dGravity = 0.5;
  });
  cStage s = LoadStageOk(b.Bytes());
  EXPECT_EQ(s.m_nLimitLeft, 80);
  EXPECT_EQ(s.m_nLimitRight, 99);
  EXPECT_EQ(s.m_nLimitTop, 15);
  EXPECT_EQ(s.m_nLimitBottom, 7) << "only upper bounds";

  // Stored derived values are ignored: damage them in the file.
  b.Stage().m_nHitLevel = 5;
  b.Stage().m_dGravity = 0.5;
  std::vector<uint8_t> file = b.Bytes();
  const size_t s88 = 4 + 4 + 85 * 4 + 8;  // header, N, S2-S87 (85 ints and the double S22)
  ASSERT_EQ(file[s88], 5);
  file[s88] = 77;
  file[s88 + 4 + 3 * 8 + 2] = 0x7f;      // inside S92
  file[s88 + 4 + 5 * 8] = 1;             // S94
  cStage again = LoadStageOk(file);
  EXPECT_EQ(again.m_nSteps, 5);
  EXPECT_DOUBLE_EQ(again.m_dGravityStep, 0.5 / 25);
  EXPECT_DOUBLE_EQ(again.m_dSpeedLimitStep, 6.0);
  EXPECT_EQ(again.m_nAirborne, 40);

  struct Case {
    int level, steps;
    double limitStep;
  } cases[] = {{1, 1, 6}, {10, 10, 6}, {11, 1, 60}, {19, 9, 60.0 / 9}, {20, 20, 6}, {0, 1, 6}, {-5, 1, 6}};
  for (const Case& c : cases) {
    cStage t;
    t.SetHitCheckLevel(c.level);
    EXPECT_EQ(t.m_nSteps, c.steps) << c.level;
    EXPECT_DOUBLE_EQ(t.m_dSpeedLimitStep, c.limitStep) << c.level;
    EXPECT_DOUBLE_EQ(t.m_dSteps2, double(c.steps) * c.steps);
    EXPECT_EQ(t.m_nAirborne, 8 * c.steps);
  }
}

TEST(StageFixUp, BgmNumberOutsideTheDatabaseIsReset) {
  StageBuilder b(20, 15);
  b.Edit([](cStage& s) { s.m_nBgm = 7; });
  cStage s;
  ASSERT_TRUE(LoadFile(s, b.Bytes()));  // read only: no normalisation yet
  EXPECT_EQ(s.m_nBgm, 7);
  s.Normalize(cCommonPalette(), 5);
  EXPECT_EQ(s.m_nBgm, 0);
  s.m_nBgm = 4;
  s.Normalize(cCommonPalette(), 5);
  EXPECT_EQ(s.m_nBgm, 4);
  s.m_nBgm = -1;
  s.Normalize(cCommonPalette(), 5);
  EXPECT_EQ(s.m_nBgm, 0);
}

TEST(StageFixUp, PaletteFillUpAndEntryZeroReset) {
  StageBuilder b(20, 15);
  b.Edit([](cStage& s) {
    s.m_vBlockPal.resize(1);
    s.m_vItemPal.clear();
    cCharaDef& zero = s.m_vCharaPal[0];
    zero.m_szName = "nobody";
    zero.m_nMaxHp = 999;
    zero.m_nGraphic = 5;
    zero.m_vFlag.assign(37, 1);
    zero.m_vFlow.push_back(MakeFlow(3, {Cmd(1).Time(4)}));
    zero.m_vCond.resize(2);
  });
  cStage s = LoadStageOk(b.Bytes());  // the builder writes the lists as they are
  ASSERT_EQ(s.m_vBlockPal.size(), 2u);
  ASSERT_EQ(s.m_vItemPal.size(), 2u);
  EXPECT_EQ(s.m_vItemPal[1].m_nGraphicSrc, 2) << "appended entries are new definitions";
  const cCharaDef& zero = s.m_vCharaPal[0];
  EXPECT_EQ(zero.m_szName, "");
  EXPECT_EQ(zero.m_nMaxHp, 10);
  EXPECT_EQ(zero.m_nGraphic, 0);
  EXPECT_EQ(zero.m_vFlag, std::vector<uint8_t>(37, 0));
  ASSERT_EQ(zero.m_vFlow.size(), 1u) << "entry 0 keeps its flows and conditions";
  EXPECT_EQ(zero.m_vFlow[0].m_nTrigger, 3);
  EXPECT_EQ(zero.m_vCond.size(), 2u);
  // The "nothing" block is empty: graphic 0 neither stops nor protects.
  EXPECT_EQ(s.m_vBlockPal[0].m_nHitKind, 0);
  EXPECT_EQ(s.m_vBlockPal[1].m_nHitKind, 0);
}

TEST(StageFixUp, SettingsOfOlderStages) {
  StageBuilder b(30, 20);
  b.Hero(1, 1).Edit([](cStage& s) {
    s.m_nS41 = 3;
    s.m_nS42 = 4;
    s.m_nS65 = 5;
    s.m_nS66 = 6;
    s.m_vRanking = {1, 1, 1, 1, 1};
    s.m_vVarName[5].m_szName = "hp";
  });
  struct Expect {
    int version;
    int s43, s67, s26, s31, s32, s27, s34, bodyH, s57;
    int rank3;
    std::string var5;
  };
  // Fields a version lacks take the values of the fix-ups; later ones are as stored.
  b.Stage().m_nS43 = 9;
  b.Stage().m_nS67 = 9;
  b.Stage().m_nS26 = 7;
  b.Stage().m_nS31 = 7;
  b.Stage().m_nS32 = 7;
  b.Stage().m_nS27 = 7;
  b.Stage().m_bStartBanner2 = 7;
  b.Stage().m_nBodyH = 40;
  b.Stage().m_nS57 = 7;
  const Expect cases[] = {
      {150, 3, 5, 1, 1, 0, 0, 0, 24, 5, 0, ""},     {160, 9, 9, 1, 1, 0, 0, 0, 24, 5, 0, ""},
      {180, 9, 9, 7, 1, 0, 0, 0, 24, 5, 0, ""},     {198, 9, 9, 7, 7, 7, 0, 0, 24, 5, 1, ""},
      {224, 9, 9, 7, 7, 7, 7, 0, 40, 7, 1, ""},     {753, 9, 9, 7, 7, 7, 7, 7, 40, 7, 1, ""},
      {754, 9, 9, 7, 7, 7, 7, 7, 40, 7, 1, "hp"},   {960, 9, 9, 7, 7, 7, 7, 7, 40, 7, 1, "hp"},
  };
  for (const Expect& e : cases) {
    SCOPED_TRACE(e.version);
    cStage s = LoadStageOk(b.Bytes(e.version));
    EXPECT_EQ(s.m_nS43, e.s43);
    EXPECT_EQ(s.m_nS44, e.version < 155 ? 4 : 0);
    EXPECT_EQ(s.m_nS67, e.s67);
    EXPECT_EQ(s.m_nS26, e.s26);
    EXPECT_EQ(s.m_nS31, e.s31);
    EXPECT_EQ(s.m_nS32, e.s32);
    EXPECT_EQ(s.m_nS27, e.s27);
    EXPECT_EQ(s.m_bStartBanner2, e.s34);
    EXPECT_EQ(s.m_nBodyH, e.bodyH);
    EXPECT_EQ(s.m_nS57, e.s57);
    ASSERT_EQ(s.m_vRanking.size(), 5u);
    EXPECT_EQ(s.m_vRanking[3], e.rank3);
    EXPECT_EQ(s.m_vRanking[4], e.rank3);
    ASSERT_EQ(s.m_vVarName.size(), 1000u);
    EXPECT_EQ(s.m_vVarName[5].m_szName, e.var5);
  }
}

TEST(StageFixUp, CharaFlagInsertsAtTheirVersions) {
  // 34 flags 10..43 as stored by an old editor; each insert puts a 1 at its position.
  cCharaDef d;
  d.m_vFlag.clear();
  for (int i = 0; i < 34; ++i) d.m_vFlag.push_back(static_cast<uint8_t>(10 + i));
  d.m_nDefence = 50;
  d.m_nStartEffectMode = 3;
  d.m_nProp43 = 2;
  d.m_nProp37 = 4;
  d.m_nInvincibleTint = 6;

  auto withOnesAt = [&](std::initializer_list<int> positions, size_t keep) {
    std::vector<uint8_t> want(d.m_vFlag.begin(), d.m_vFlag.begin() + static_cast<long>(keep));
    want.resize(37 - positions.size(), 0);
    for (int p : positions) want.insert(want.begin() + p, 1);
    return want;
  };
  cCharaDef v167 = RoundTrip(d, 167);
  EXPECT_EQ(v167.m_vFlag, withOnesAt({21, 25, 29}, 34));
  EXPECT_EQ(v167.m_nDefence, 0);
  EXPECT_EQ(v167.m_nStartEffectMode, 0);
  EXPECT_EQ(v167.m_nProp43, 0);
  EXPECT_EQ(v167.m_nProp37, 0);
  EXPECT_EQ(v167.m_nInvincibleTint, 1);

  // A 200 file stored 35 flags: inserts at 24 and then 21.
  d.m_vFlag.push_back(44);
  cCharaDef v200 = RoundTrip(d, 200);
  EXPECT_EQ(v200.m_vFlag, withOnesAt({21, 25}, 35));
  EXPECT_EQ(v200.m_nDefence, 50);

  // 205: field 43 of 2 or more moves up by one; 209: one insert at 21.
  d.m_vFlag.push_back(45);
  cCharaDef v205 = RoundTrip(d, 205);
  EXPECT_EQ(v205.m_nProp43, 3);
  EXPECT_EQ(v205.m_vFlag, withOnesAt({21}, 36));
  d.m_nProp43 = 1;
  EXPECT_EQ(RoundTrip(d, 205).m_nProp43, 1);

  d.m_vFlag.push_back(46);
  cCharaDef v284 = RoundTrip(d, 284);
  EXPECT_EQ(v284.m_vFlag, d.m_vFlag) << "37 flags since 210";
  EXPECT_EQ(v284.m_nInvincibleTint, 1);
  EXPECT_EQ(RoundTrip(d, 285).m_nInvincibleTint, 6);
}

TEST(StageFixUp, ShotSheetGraphicNumbersBefore219) {
  struct Case {
    int version, source, stored, expect;
  } cases[] = {{218, 3, 50, 51}, {218, 3, 118, 119}, {218, 3, 119, 119}, {218, 0, 50, 50}, {219, 3, 50, 50}};
  for (const Case& c : cases) {
    cBlockDef block;
    block.m_nGraphicSrc = static_cast<int8_t>(c.source);
    block.m_nGraphic = static_cast<int16_t>(c.stored);
    cCharaDef chara;
    chara.m_nGraphicSrc = block.m_nGraphicSrc;
    chara.m_nGraphic = block.m_nGraphic;
    cItemDef item;
    item.m_nGraphicSrc = block.m_nGraphicSrc;
    item.m_nGraphic = block.m_nGraphic;
    EXPECT_EQ(RoundTrip(block, c.version).m_nGraphic, c.expect);
    EXPECT_EQ(RoundTrip(chara, c.version).m_nGraphic, c.expect);
    EXPECT_EQ(RoundTrip(item, c.version).m_nGraphic, c.expect);
  }
}

TEST(StageFixUp, FlowTriggerRenumbering) {
  struct Case {
    int version, stored, expect;
  } cases[] = {
      {131, 10, 14}, {131, 11, 16}, {163, 5, 9},  {761, 17, 19}, {761, 18, 25},
      {899, 1, 1},   {899, 2, 3},   {899, 3, 5},  {899, 20, 24}, {899, 22, 26}, {900, 20, 20},
  };
  for (const Case& c : cases) {
    cFlow f;
    f.m_nTrigger = static_cast<uint8_t>(c.stored);
    f.m_szName = "memo";
    cFlow got = RoundTrip(f, c.version);
    EXPECT_EQ(got.m_nTrigger, c.expect) << "version " << c.version << " trigger " << c.stored;
    EXPECT_EQ(got.m_szName, "") << "the memo name is not kept";
  }
  // Before 163 a flow with a trigger leaves its exclusive group.
  cFlow grouped;
  grouped.m_nGroup = 3;
  EXPECT_EQ(RoundTrip(grouped, 162).m_nGroup, 3);
  grouped.m_nTrigger = 1;
  EXPECT_EQ(RoundTrip(grouped, 162).m_nGroup, 0);
  EXPECT_EQ(RoundTrip(grouped, 163).m_nGroup, 3);
}

TEST(StageFixUp, OldConditionLayout) {
  // Before 110: kind, value, two obsolete shorts, comparison, percent (from 43), shape.
  cCond c;
  ASSERT_TRUE(LoadFile(c, Bytes().i32(100).i32(7).i8(4).i32(-8).i16(111).i16(222).i8(3).i8(1).i8(2).i32(0)));
  EXPECT_EQ(c.m_nKind, 4);
  EXPECT_EQ(c.m_nValue, -8);
  EXPECT_EQ(c.m_nCompare, 3);
  EXPECT_EQ(c.m_bPercent, 1);
  EXPECT_EQ(c.m_nShape, 2);
  EXPECT_EQ(c.m_nRandLow, 0);
  EXPECT_EQ(c.m_nIndex, 0);
  EXPECT_EQ(c.m_nOpIndex, 0);
  // It is held in the current layout afterwards: 21 fields.
  EXPECT_EQ(RecordBodyBytes(c).size(), Bytes().i32(21).zeros(32).i32(0).vec().size());

  cCond before43;
  ASSERT_TRUE(LoadFile(before43, Bytes().i32(42).i32(6).i8(1).i32(5).i16(0).i16(0).i8(2).i8(6).i32(0)));
  EXPECT_EQ(before43.m_nCompare, 2);
  EXPECT_EQ(before43.m_nShape, 6);

  // 110-882: no coordinate kinds yet.
  cCond modern;
  modern.m_nOpIndex = 12;
  modern.m_nShape = 5;
  modern.m_nCoord = 2;
  cCond v882 = RoundTrip(modern, 882);
  EXPECT_EQ(v882.m_nOpIndex, 12);
  EXPECT_EQ(v882.m_nShape, 5);
  EXPECT_EQ(v882.m_nCoord, 0);
}

TEST(StageFixUp, BackgroundBefore876) {
  cBackground bg;
  bg.m_bAutoX = 1;
  bg.m_dScrollX = 2.5;
  bg.m_dScrollY = 0.5;
  bg.m_szBitmap = "sky.bmp";
  cBackground v875 = RoundTrip(bg, 875);
  EXPECT_DOUBLE_EQ(v875.m_dAutoX, 2.5);
  EXPECT_DOUBLE_EQ(v875.m_dScrollX, 1.0);
  EXPECT_DOUBLE_EQ(v875.m_dAutoY, 0.0) << "no vertical movement: left alone";
  EXPECT_DOUBLE_EQ(v875.m_dScrollY, 0.5);
  EXPECT_EQ(v875.m_szBitmap, "sky.bmp");
  bg.m_dAutoX = 4;
  cBackground v876 = RoundTrip(bg, 876);
  EXPECT_DOUBLE_EQ(v876.m_dAutoX, 4);
  EXPECT_DOUBLE_EQ(v876.m_dScrollX, 2.5);

  // Before 62: no shown flag, two obsolete ints after field 4, no offsets.
  cBackground v61;
  ASSERT_TRUE(LoadFile(v61, Bytes()
                                .i32(61).i32(9).i32(1).i32(12).i32(1).i32(77).i32(88)
                                .f64(0.25).f64(0.75).i32(0).i32(1)
                                .i32(1).text("a.bmp")));
  EXPECT_EQ(v61.m_bFill, 1);
  EXPECT_EQ(v61.m_nFillColor, 12);
  EXPECT_EQ(v61.m_nPlane, 1);
  EXPECT_DOUBLE_EQ(v61.m_dScrollX, 0.25);
  EXPECT_DOUBLE_EQ(v61.m_dAutoY, 0.75) << "moved by the 876 fix-up";
  EXPECT_DOUBLE_EQ(v61.m_dScrollY, 1.0);
  EXPECT_EQ(v61.m_szBitmap, "a.bmp");
}

TEST(StageFixUp, MovementFieldsOfOlderFiles) {
  cEdMove m;
  m.m_bAngleMirror = 1;
  m.m_nDistUnit = 1;
  m.m_bKeepFacing = 1;
  m.m_nMoveAnime = 1;
  m.m_nTarget = 3;
  cEdMove v157 = RoundTrip(m, 157);
  EXPECT_EQ(v157.m_bAngleMirror, 0);
  EXPECT_EQ(v157.m_nDistUnit, 0);
  EXPECT_EQ(v157.m_bKeepFacing, 0);
  EXPECT_EQ(v157.m_nMoveAnime, 0);
  EXPECT_EQ(v157.m_nTarget, 0);
  cEdMove v829 = RoundTrip(m, 829);
  EXPECT_EQ(v829.m_nMoveAnime, 2);
  EXPECT_EQ(v829.m_bKeepFacing, 1);
  EXPECT_EQ(RoundTrip(m, 830).m_nMoveAnime, 1);
}

// --- command parameters ------------------------------------------------------------------

cCmd LoadCmd(cCmd cmd, int version) { return RoundTrip(cmd, version); }

TEST(StageFixUp, CommandParameterLists) {
  struct Case {
    const char* what;
    int version, set, type;
    std::vector<int32_t> stored;
    int expectType;
    std::vector<int32_t> expect;
  } cases[] = {
      {"stage clear grows to 11, next stage moves, p10 = 1", 144, 0, 17, {5}, 17, {6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
      {"BGM gets its loop flag", 165, 0, 35, {3}, 36, {3, 1}},
      {"types above 23 renumbered before 734", 733, 0, 24, {4, 5}, 25, {4, 5}},
      {"item types above 8 renumbered", 733, 1, 9, {1}, 10, {1, 0}},
      {"target setting: inserts at 2, the 747 defaults, insert at 0",
       188, 0, 21, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, 21,
       {0, 1, 2, 0, 3, 4, 5, 6, 7, 8, 9, 0, 1, 12, 13, 0}},
      {"character effect: insert 0 at 1", 194, 0, 29, {7, 8}, 30, {7, 0, 8}},
      {"summons emptied before 203", 202, 0, 14, {1, 2}, 14, {}},
      {"graphic change on the shot sheet", 218, 0, 25, {3, 118, 5}, 26, {3, 119, 5}},
      {"status shifts above 9 and 4, then the 882 and 892 layout",
       167, 0, 22, {0, 0, 0, 1, 10, 0, 2, 0, 0, 0, 0, 0, 1, 3}, 22,
       {0, 0, 0, 1, 14, 0, 2, 0, 0, 0, 0, 0, 1, 3, 0, 0, 0, 0, 0, 0, 2, 0}},
      {"arrangement before 726 targets shots, parameters renumbered",
       725, 0, 37, {0, 14}, 38, {11, 22, 0, 0, 0}},
      {"arrangement of type 22 before 899", 898, 0, 38, {22, 3, 0, 0, 0}, 38, {22, 5, 0, 0, 0}},
      {"arrangement of type 11 below 14 stays", 898, 0, 38, {11, 13, 0, 0, 0}, 38, {11, 13, 0, 0, 0}},
      {"message defaults of 545-723", 544, 0, 19, {0}, 19, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 0, 0}},
      {"message kind 8 becomes 9 before 891", 890, 0, 19, std::vector<int32_t>(19, 0), 19, {}},
      {"turn directions above 3 move by 6", 766, 0, 9, {4}, 9, {10}},
      {"status operation 2: kinds above 1 move by 3, list cut to 5", 766, 0, 23, {2, 6, 0, 0, 0, 9}, 23, {5, 6, 0, 0, 0}},
      {"item target setting uses the character rows", 700, 1, 6, {1}, 6,
       {0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0}},
      {"current files are only brought to their type's length", 960, 0, 19, {1, 2, 3}, 19,
       {1, 2, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    cCmd cmd;
    cmd.m_nSet = static_cast<int8_t>(c.set);
    cmd.m_nType = static_cast<int8_t>(c.type);
    cmd.m_vParam = c.stored;
    if (std::string(c.what).find("kind 8") != std::string::npos) cmd.m_vParam[0] = 8;
    cCmd got = LoadCmd(cmd, c.version);
    EXPECT_EQ(got.m_nType, c.expectType);
    if (std::string(c.what).find("kind 8") != std::string::npos) {
      ASSERT_EQ(got.m_vParam.size(), 19u);
      EXPECT_EQ(got.m_vParam[0], 9);
    } else {
      EXPECT_EQ(got.m_vParam, c.expect);
    }
  }
}

TEST(StageFixUp, CommandAttachmentsOfOlderFiles) {
  // Shot graphic before 220.
  cCmd shot = Cmd(11);
  shot.m_spShot->m_nGraphic = 50;
  EXPECT_EQ(LoadCmd(shot, 219).m_spShot->m_nGraphic, 51);
  shot.m_spShot->m_nGraphic = 119;
  EXPECT_EQ(LoadCmd(shot, 219).m_spShot->m_nGraphic, 119);
  EXPECT_EQ(LoadCmd(shot, 220).m_spShot->m_nGraphic, 119);

  // Charge movement before 514.
  cCmd charge = Cmd(5);
  charge.m_spMove->m_nAngle = 45;
  charge.m_spMove->m_nAngleAdd = 5;
  cCmd c513 = LoadCmd(charge, 513);
  EXPECT_EQ(c513.m_spMove->m_nAngle, 0);
  EXPECT_EQ(c513.m_spMove->m_nAngleAdd, 0);
  EXPECT_EQ(c513.m_spMove->m_bAngleMirror, 1);
  EXPECT_EQ(LoadCmd(charge, 514).m_spMove->m_nAngle, 45);

  // Warp: the movement kinds, used axes and reference point.
  cCmd warp = Cmd(20);
  warp.m_spMove->m_nAimMode = 2;
  cCmd w766 = LoadCmd(warp, 766);
  EXPECT_EQ(w766.m_spMove->m_nAimMode, 5);
  EXPECT_EQ(w766.m_spMove->m_bUseX, 1);
  EXPECT_EQ(w766.m_spMove->m_nRefPoint, 2);
  cCmd w891 = LoadCmd(warp, 891);
  EXPECT_EQ(w891.m_spMove->m_nAimMode, 2);
  EXPECT_EQ(w891.m_spMove->m_bUseY, 0);
  EXPECT_EQ(w891.m_spMove->m_nRefPoint, 2);

  // Flow operation before 764: stored without a condition list, gets an unused one.
  cCmd op = Cmd(16, {1, 2, 3, 4});
  op.m_spCondList.reset();
  cCmd o763 = LoadCmd(op, 763);
  ASSERT_TRUE(o763.m_spCondList);
  EXPECT_EQ(o763.m_spCondList->m_bUse, 0);
  EXPECT_EQ(o763.m_vParam, (std::vector<int32_t>{1, 2, 3, 4}));
  EXPECT_EQ(LoadCmd(op, 759).m_vParam, (std::vector<int32_t>{1, 2, 3, 0}));

  // A condition list stored in 764-765 has no conditions of its own yet.
  cCmd listed = Cmd(16);
  listed.m_spCondList->m_bUse = 1;
  listed.m_spCondList->m_vCond.resize(2);
  cCmd l765 = LoadCmd(listed, 765);
  EXPECT_EQ(l765.m_spCondList->m_bUse, 1);
  EXPECT_TRUE(l765.m_spCondList->m_vCond.empty());
  EXPECT_EQ(LoadCmd(listed, 766).m_spCondList->m_vCond.size(), 2u);

  // Flows carried by a command are brought up to date too.
  cCmd change = ItemCmd(1, {0, 0});
  change.m_vFlow.push_back(MakeFlow(2, {Cmd(35, {3})}));  // "BGMの再生" was type 35 then
  cCmd ch = LoadCmd(change, 165);
  ASSERT_EQ(ch.m_vFlow.size(), 1u);
  EXPECT_EQ(ch.m_vFlow[0].m_nTrigger, 3);
  EXPECT_EQ(ch.m_vFlow[0].m_vCmd[0].m_nType, 36);
  EXPECT_EQ(ch.m_vFlow[0].m_vCmd[0].m_vParam, (std::vector<int32_t>{3, 1}));
}

TEST(StageFixUp, CommonPaletteAfterLoading) {
  cCommonPalette p;
  p.m_vBlock.resize(1);
  p.m_vBlock[0].m_nGraphic = 9;
  p.m_vBlock[0].m_vCond.resize(3);
  p.m_vChara.resize(3);
  p.m_vChara[0].m_nMaxHp = 55;
  p.m_vChara[0].m_vFlow.push_back(MakeFlow(0, {}));
  p.m_vChara[2].m_vFlag.assign(37, 1);
  p.m_vChara[2].m_nMaxHp = 77;
  p.m_vItem.clear();
  std::vector<uint8_t> file;
  {
    RecordWriter out;
    out.WriteInt(960);
    p.cRecord::Save(out);  // as stored, before any clean-up
    file = out.Bytes();
  }
  cCommonPalette q;
  ASSERT_TRUE(LoadFile(q, file));
  ASSERT_EQ(q.m_vBlock.size(), 2u);
  EXPECT_EQ(q.m_vBlock[0].m_nGraphic, 0);
  EXPECT_TRUE(q.m_vBlock[0].m_vCond.empty()) << "entry 0 of the common palette is a new definition";
  EXPECT_EQ(q.m_vBlock[0].m_nHitKind, 0) << "an empty block";
  EXPECT_EQ(q.m_vChara[0].m_nMaxHp, 10);
  EXPECT_TRUE(q.m_vChara[0].m_vFlow.empty());
  EXPECT_EQ(q.m_vChara[2].m_nMaxHp, 77);
  EXPECT_EQ(q.m_vChara[2].m_vFlag, std::vector<uint8_t>(37, 0)) << "the common palette inherits from nothing";
  EXPECT_EQ(q.m_vItem.size(), 2u);
}

}  // namespace
}  // namespace zentrel
