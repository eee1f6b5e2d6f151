#include "stage/stage.h"

#include <algorithm>
#include <cstdint>

#include "data/database.h"
#include "platform/cp932.h"
#include "platform/files.h"
#include "platform/log.h"

namespace zentrel {


// --- cAreaRule -----------------------------------------------------------------------------

void cAreaRule::RegisterFields(int v) {
  cRecord::RegisterFields(v);
  AddField(m_bLeft, "leftOn");
  if (v >= 125) {
    AddField(m_bRight, "rightOn");
    AddField(m_bTop, "topOn");
    AddField(m_bBottom, "bottomOn");
  }
  AddField(m_nLeft, "left");
  AddField(m_nRight, "right");
  AddField(m_nTop, "top");
  AddField(m_nBottom, "bottom");
}

void cAreaRule::Set(int32_t l, int32_t r, int32_t t, int32_t b, int32_t dl, int32_t dr, int32_t dt, int32_t db) {
  m_bLeft = l;
  m_bRight = r;
  m_bTop = t;
  m_bBottom = b;
  m_nLeft = dl;
  m_nRight = dr;
  m_nTop = dt;
  m_nBottom = db;
}

// --- cBackground ---------------------------------------------------------------------------

void cBackground::RegisterFields(int v) {
  cRecord::RegisterFields(v);
  if (v >= 62) AddField(m_bShow, "show");
  AddField(m_bFill, "fill");
  AddField(m_nFillColor, "fillColor");
  AddField(m_nPlane, "plane");
  if (v < 62) {
    AddField(m_nObsolete[0], "obsolete1");
    AddField(m_nObsolete[1], "obsolete2");
  }
  if (v >= 61) {
    AddField(m_dScrollX, "scrollX");
    AddField(m_dScrollY, "scrollY");
    AddField(m_bAutoX, "autoXOn");
    AddField(m_bAutoY, "autoYOn");
  }
  if (v >= 876) {
    AddField(m_dAutoX, "autoX");
    AddField(m_dAutoY, "autoY");
  }
  if (v >= 62) {
    AddField(m_dOffsetX, "offsetX");
    AddField(m_dOffsetY, "offsetY");
  }
  AddText(m_szBitmap, "bitmap");
}

void cBackground::FixUp(int fileVersion) {
  // Older layers with automatic movement kept its speed in the scroll rate.
  if (fileVersion < 876) {
    if (m_bAutoX) {
      m_dAutoX = m_dScrollX;
      m_dScrollX = 1.0;
    }
    if (m_bAutoY) {
      m_dAutoY = m_dScrollY;
      m_dScrollY = 1.0;
    }
  }
}

// --- cVarName ------------------------------------------------------------------------------

void cVarName::RegisterFields(int v) {
  cRecord::RegisterFields(v);
  AddText(m_szName, "name");
}

// --- cCommonPalette ------------------------------------------------------------------------

cCommonPalette::cCommonPalette() : m_vBlock(2), m_vChara(2), m_vItem(2) { Normalize(); }

void cCommonPalette::Tail(RecordTail& io) {
  io.RecordList("blocks", m_vBlock);
  io.RecordList("charas", m_vChara);
  io.RecordList("items", m_vItem);
}

void cCommonPalette::FixUp(int) { Normalize(); }

void cCommonPalette::Normalize() {
  if (!m_vBlock.empty()) m_vBlock[0] = cBlockDef();
  if (!m_vChara.empty()) m_vChara[0] = cCharaDef();
  if (!m_vItem.empty()) m_vItem[0] = cItemDef();
  for (auto& d : m_vBlock) std::fill(d.m_vFlag.begin(), d.m_vFlag.end(), 0);
  for (auto& d : m_vChara) std::fill(d.m_vFlag.begin(), d.m_vFlag.end(), 0);
  for (auto& d : m_vItem) std::fill(d.m_vFlag.begin(), d.m_vFlag.end(), 0);
  if (m_vBlock.size() < 2) m_vBlock.resize(2);
  if (m_vChara.size() < 2) m_vChara.resize(2);
  if (m_vItem.size() < 2) m_vItem.resize(2);
  for (auto& d : m_vBlock) ApplyEmptyBlockRule(d);
}

// --- cStage --------------------------------------------------------------------------------

cStage::cStage() : m_vBlockPal(2), m_vCharaPal(2), m_vItemPal(2), m_vBackground(1), m_vVarName(kStageVarCount) {
  m_AreaRule[3].Set(1, 1, 1, 1, 0, 0, 0, 0);
  m_AreaRule[4].Set(1, 1, 1, 1, 10, 10, 10, 10);
  m_vBackground[0].m_bFill = 1;
  for (auto& d : m_vBlockPal) ApplyEmptyBlockRule(d);
  RecomputeDerived();
}

void cStage::RegisterFields(int v) {
  cRecord::RegisterFields(v);
  AddText(m_szName, "S1");
  AddField(m_nWidth, "S2");
  AddField(m_nS3, "S3");
  AddField(m_nS4, "S4");
  AddField(m_nHeight, "S5");
  AddField(m_bLimitLeft, "S6");
  AddField(m_bLimitRight, "S7");
  AddField(m_bLimitTop, "S8");
  AddField(m_bLimitBottom, "S9");
  AddField(m_nLimitLeft, "S10");
  AddField(m_nLimitRight, "S11");
  AddField(m_nLimitTop, "S12");
  AddField(m_nLimitBottom, "S13");
  AddField(m_nFps, "S14");
  AddField(m_bTimeLimit, "S15");
  AddField(m_nTimeLimit, "S16");
  AddField(m_nTimeWarning, "S17");
  AddField(m_bAutoScrollX, "S18");
  AddField(m_bAutoScrollY, "S19");
  AddField(m_nAutoScrollX, "S20");
  AddField(m_nAutoScrollY, "S21");
  AddField(m_dGravity, "S22");
  AddField(m_nHitLevel, "S23");
  AddField(m_nShotChecks, "S24");
  AddField(m_nBgm, "S25");
  if (v >= 166) AddField(m_nS26, "S26");
  if (v >= 199) AddField(m_nS27, "S27");
  AddField(m_bLayered, "S28");
  AddField(m_nS29, "S29");
  AddField(m_nS30, "S30");
  if (v >= 183) AddField(m_nS31, "S31");
  if (v >= 184) AddField(m_nS32, "S32");
  AddField(m_bStartBanner, "S33");
  if (v >= 225) AddField(m_bStartBanner2, "S34");
  AddField(m_bClearBanner, "S35");
  AddField(m_bGameOverBanner, "S36");
  if (v >= 200) {
    AddField(m_nBodyW, "S37");
    AddField(m_nBodyH, "S38");
    AddField(m_nBodyW2, "S39");
    AddField(m_nBodyH2, "S40");
  }
  AddField(m_nS41, "S41");
  AddField(m_nS42, "S42");
  if (v >= 155) {
    AddField(m_nS43, "S43");
    AddField(m_nS44, "S44");
  }
  AddField(m_nS45, "S45");
  AddField(m_nS46, "S46");
  AddField(m_nS47, "S47");
  AddField(m_nS48, "S48");
  if (v >= 200) {
    AddField(m_bBodyBottom, "S49");
    AddField(m_bBodyBottom2, "S50");
  }
  if (v >= 155) {
    AddField(m_nS51, "S51");
    AddField(m_nS52, "S52");
  }
  if (v >= 200) AddField(m_nS53, "S53");
  AddField(m_nS54, "S54");
  AddField(m_nS55, "S55");
  AddField(m_nS56, "S56");
  if (v >= 200) AddField(m_nS57, "S57");
  AddField(m_nS58, "S58");
  AddField(m_nS59, "S59");
  AddField(m_nS60, "S60");
  if (v >= 200) {
    AddField(m_nAttackW, "S61");
    AddField(m_nAttackH, "S62");
    AddField(m_nAttackW2, "S63");
    AddField(m_nAttackH2, "S64");
  }
  AddField(m_nS65, "S65");
  AddField(m_nS66, "S66");
  if (v >= 155) {
    AddField(m_nS67, "S67");
    AddField(m_nS68, "S68");
  }
  AddField(m_nS69, "S69");
  AddField(m_nS70, "S70");
  if (v >= 200) {
    AddField(m_nS71, "S71");
    AddField(m_nS72, "S72");
  }
  if (v >= 155) {
    AddField(m_nS73, "S73");
    AddField(m_nS74, "S74");
  }
  AddField(m_nS75, "S75");
  AddField(m_nS76, "S76");
  AddField(m_nHeroShotW, "S77");
  AddField(m_nHeroShotH, "S78");
  AddField(m_nS79, "S79");
  AddField(m_nS80, "S80");
  AddField(m_nCpuShotW, "S81");
  AddField(m_nCpuShotH, "S82");
  AddField(m_nS83, "S83");
  AddField(m_nS84, "S84");
  AddField(m_nS85, "S85");
  AddField(m_nWidthDots, "S86");
  AddField(m_nHeightDots, "S87");
  AddField(m_nSteps, "S88");
  AddField(m_dSteps, "S89");
  AddField(m_dSteps2, "S90");
  AddField(m_dSpeedLimit, "S91");
  AddField(m_dGravityStep, "S92");
  AddField(m_dSpeedLimitStep, "S93");
  AddField(m_nAirborne, "S94");
  AddField(m_bOnScreenHits, "S95");
  AddField(m_nHeroSameAttacker, "S96");
  AddField(m_nHeroInvincible, "S97");
  AddField(m_nCpuSameAttacker, "S98");
  AddField(m_nCpuInvincible, "S99");
}

namespace {

// Reads a counted list of definitions (with reserved words for placed objects), with room
// for the elements made up front: a large map holds tens of thousands of placed blocks.
template <class Def>
void ReadDefinitionList(RecordTail& io, const char* name, std::vector<Def>& list, bool reservedWords) {
  if (!io.Reading()) {
    io.RecordList(name, list, reservedWords);
    return;
  }
  RecordReader& in = *io.Reader();
  int32_t count = 0;
  if (!in.ReadCount(count, reservedWords ? 12 : 8, name)) return;
  // A definition's body is at least 50 bytes, so a damaged count cannot reserve much more
  // than the file's size.
  list.clear();
  list.reserve(std::min<size_t>(static_cast<size_t>(count), in.Remaining() / 50 + 1));
  for (int32_t i = 0; i < count; ++i) {
    if (reservedWords) {
      int32_t reserved;
      if (!in.ReadInt(reserved)) return;
    }
    if (!list.emplace_back().Load(in)) return;  // every element starts as a new definition
  }
}

// A file before 754 without the list of variable names: the bytes left are exactly the end
// marker (173 and later) or none (before 173). A stored list, even an empty one, takes at
// least its count in front of the marker, so the two forms cannot be confused. Only a stage
// file ends with its stage: a stage body inside a larger file (a replay) is read with its list.
bool VarNamesAbsent(const RecordReader& in) {
  return in.Remaining() == (in.Version() >= 173 ? sizeof(int32_t) : 0u);
}

}  // namespace

void cStage::Tail(RecordTail& io) {
  io.IntList("ranking", m_vRanking);
  static const char* const kRuleNames[5] = {"areaRule1", "areaRule2", "areaRule3", "areaRule4", "areaRule5"};
  for (int i = 0; i < 5; ++i) {
    io.Record(kRuleNames[i], m_AreaRule[static_cast<size_t>(i)]);
    if (!io.Ok()) return;
  }
  // Entry 0 of each palette list is the "nothing" definition: its stored fields are
  // replaced right after reading; its conditions, flows and commands stay.
  ReadDefinitionList(io, "paletteBlocks", m_vBlockPal, false);
  if (io.Reading() && io.Ok() && !m_vBlockPal.empty()) ResetPaletteEntry0(m_vBlockPal[0]);
  ReadDefinitionList(io, "paletteCharas", m_vCharaPal, false);
  if (io.Reading() && io.Ok() && !m_vCharaPal.empty()) ResetPaletteEntry0(m_vCharaPal[0]);
  ReadDefinitionList(io, "paletteItems", m_vItemPal, false);
  if (io.Reading() && io.Ok() && !m_vItemPal.empty()) ResetPaletteEntry0(m_vItemPal[0]);
  ReadDefinitionList(io, "blocks", m_vBlock, true);
  ReadDefinitionList(io, "charas", m_vChara, true);
  ReadDefinitionList(io, "items", m_vItem, true);
  io.RecordList("backgrounds", m_vBackground);
  // The variable names are stored in every format; a file before 754 may also end right
  // after the backgrounds (nothing but the end marker, or nothing at all before 173,
  // follows). Either way the fix-up of 754 gives such a file 1000 empty names.
  if (!io.Reading() || io.Version() >= 754 || !VarNamesAbsent(*io.Reader()))
    io.RecordList("varNames", m_vVarName);
  if (io.Version() >= 173) {
    if (io.GetMode() == RecordTail::Mode::Write) m_nEndMarker = kStageEndMarker;
    io.Int("endMarker", m_nEndMarker);
  }
}

void cStage::FixUp(int v) {
  if (v < 155) {
    m_nS43 = m_nS41;
    m_nS44 = m_nS42;
    m_nS67 = m_nS65;
    m_nS68 = m_nS66;
    m_nS51 = m_nS52 = m_nS73 = m_nS74 = 0;
  }
  if (v < 166) m_nS26 = 1;
  if (v < 181) {
    m_vRanking.resize(kRankingCount, 0);
    m_vRanking[3] = 0;
    m_vRanking[4] = 0;
  }
  if (v < 183) m_nS31 = 1;
  if (v < 184) m_nS32 = 0;
  if (v < 199) m_nS27 = 0;
  if (v < 200) {
    m_nBodyW = 16;
    m_nBodyH = 24;
    m_nBodyW2 = 16;
    m_nBodyH2 = 16;
    m_bBodyBottom = 1;
    m_bBodyBottom2 = 0;
    m_nS53 = 0;
    m_nS57 = 5;
    m_nAttackW = 16;
    m_nAttackH = 30;
    m_nAttackW2 = 16;
    m_nAttackH2 = 30;
    m_nS71 = 1;
    m_nS72 = 1;
  }
  if (v < 225) m_bStartBanner2 = 0;
  if (v < 754) m_vVarName.assign(kStageVarCount, cVarName());
  // The background fix-up of format 876 is applied by each layer as it is read.
}

bool cStage::Save(RecordWriter& out) {
  NormalizeOwn();
  return cRecord::Save(out);
}

void cStage::SetHitCheckLevel(int level) {
  m_nHitLevel = level;
  RecomputeDerived();
}

void cStage::RecomputeDerived() {
  // Levels 1-10 run L = level steps with a limit of 6 dots per step; 11-19 run level - 10
  // steps with a limit of 60 dots per frame; 20 and above count like 1-10. A level below 1
  // (only a damaged file has one) runs one step, and no level runs more than 1000 steps
  // per frame, so outside data cannot stall or divide the frame by zero.
  const int level = m_nHitLevel;
  int steps;
  double limit;
  if (level >= 11 && level <= 19) {
    steps = level - 10;
    limit = 60.0;
  } else {
    steps = std::clamp(level, 1, 1000);
    limit = 6.0 * steps;
  }
  m_nSteps = steps;
  m_dSteps = steps;
  m_dSteps2 = static_cast<double>(steps) * steps;
  m_dSpeedLimit = limit;
  m_dGravityStep = m_dGravity / m_dSteps2;
  m_dSpeedLimitStep = m_dSpeedLimit / m_dSteps;
  m_nAirborne = 8 * steps;
}

void cStage::NormalizeOwn() {
  // Scroll limits: only upper bounds.
  auto atMost = [](int32_t& value, long long limit) {
    if (value > limit) value = static_cast<int32_t>(std::max<long long>(limit, INT32_MIN));
  };
  atMost(m_nLimitLeft, static_cast<long long>(m_nWidth) - 20);
  atMost(m_nLimitRight, static_cast<long long>(m_nWidth) - 1);
  atMost(m_nLimitTop, static_cast<long long>(m_nHeight) - 15);
  atMost(m_nLimitBottom, static_cast<long long>(m_nHeight) - 1);
  RecomputeDerived();
  if (m_vBlockPal.size() < 2) m_vBlockPal.resize(2);
  if (m_vCharaPal.size() < 2) m_vCharaPal.resize(2);
  if (m_vItemPal.size() < 2) m_vItemPal.resize(2);
}

void cStage::Normalize(const cCommonPalette& common, size_t bgmCount) {
  NormalizeOwn();
  if (m_nBgm < 0 || static_cast<size_t>(m_nBgm) >= bgmCount) m_nBgm = 0;
  // Each definition copies its source's current contents, in list order.
  for (auto& d : m_vBlockPal) ResolveInheritance(d, common.m_vBlock, m_vBlockPal);
  for (auto& d : m_vCharaPal) ResolveInheritance(d, common.m_vChara, m_vCharaPal);
  for (auto& d : m_vItemPal) ResolveInheritance(d, common.m_vItem, m_vItemPal);
  for (auto& d : m_vBlock) ResolveInheritance(d, common.m_vBlock, m_vBlockPal);
  for (auto& d : m_vChara) ResolveInheritance(d, common.m_vChara, m_vCharaPal);
  for (auto& d : m_vItem) ResolveInheritance(d, common.m_vItem, m_vItemPal);
  for (auto& d : m_vBlockPal) ApplyEmptyBlockRule(d);
  for (auto& d : m_vBlock) ApplyEmptyBlockRule(d);
}

int cStage::FindHero() const {
  for (size_t i = 0; i < m_vChara.size(); ++i)
    if (m_vChara[i].m_nOperator == 0 && m_vChara[i].m_nGraphic != 0) return static_cast<int>(i);
  return -1;
}

bool cStage::GeometryValid() const {
  if (m_nWidth < 1 || m_nHeight < 1 || m_nWidth > kMaxMapSide || m_nHeight > kMaxMapSide) return false;
  long long stride = 1;
  while (stride < m_nWidth + 20) stride <<= 1;
  return stride * (m_nHeight + 20) <= kMaxMapCells;
}

// --- loading -------------------------------------------------------------------------------

namespace {
int32_t ReadLe32(const uint8_t* p) {
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                              static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
}
}  // namespace

bool StageEndOk(const std::vector<uint8_t>& bytes) {
  if (bytes.size() < 4) return false;  // not even a version header
  const uint32_t version = static_cast<uint32_t>(ReadLe32(bytes.data()));
  if (version > static_cast<uint32_t>(kFormatVersion)) return true;  // refused by the load itself
  if (version < 174) return true;
  if (bytes.size() < 8) return false;  // no room for a marker after the header
  return ReadLe32(bytes.data() + bytes.size() - 4) == kStageEndMarker;
}

StageLoad LoadStageBytes(cStage& stage, std::vector<uint8_t> bytes, const std::string& name,
                         const cCommonPalette& common, size_t bgmCount, std::string* error) {
  auto fail = [&](StageLoad result, const std::string& why) {
    if (error) *error = name + ": " + why;
    return result;
  };
  if (!StageEndOk(bytes)) return fail(StageLoad::Damaged, "the end marker is missing");
  LoadStatus status;
  auto in = OpenBytesForRead(std::move(bytes), name, &status);
  if (!in) {
    if (status.TooNew()) return fail(StageLoad::TooNew, "newer than this program");
    return fail(StageLoad::Unreadable, "no version header");
  }
  cStage loaded;
  if (!loaded.Load(*in)) return fail(StageLoad::Damaged, in->Error());
  if (!loaded.GeometryValid())
    return fail(StageLoad::Damaged, Format("impossible map size %d x %d", loaded.m_nWidth, loaded.m_nHeight));
  loaded.Normalize(common, bgmCount);
  loaded.m_szPath = name;
  stage = std::move(loaded);
  return StageLoad::Ok;
}

StageLoad LoadStageFile(cStage& stage, const std::string& path, const cCommonPalette& common, size_t bgmCount,
                        std::string* error) {
  std::vector<unsigned char> bytes;
  if (path.empty() || !ReadWholeFile(path, bytes)) {
    if (error) *error = (path.empty() ? std::string("err") : path) + ": cannot be opened";
    return StageLoad::Unreadable;
  }
  return LoadStageBytes(stage, std::move(bytes), path, common, bgmCount, error);
}

bool LoadCommonPalette(cCommonPalette& palette, const std::string& path, std::string* error) {
  cCommonPalette loaded;
  LoadStatus status;
  auto in = OpenForRead(path, &status);
  if (!in) {
    if (error) *error = status.error;
    return false;
  }
  if (!loaded.Load(*in)) {
    if (error) *error = path + ": " + in->Error();
    return false;
  }
  palette = std::move(loaded);
  return true;
}


}  // namespace zentrel
