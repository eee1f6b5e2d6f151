/*
 * Builds small stages in code and turns records into bytes. The constructor fills tiny palettes;
 * the placing calls copy a palette entry, set its cell and append it to the stage, and each
 * returns the builder so calls can be chained. Flow and EditChara act on the character placed
 * last, so they must follow Chara or Hero. Bytes and SaveTo write the result out.
 */
#include "demo/stage_builder.h"

#include "platform/files.h"

namespace zentrel {

// The body alone, without the leading version number that RecordFileBytes adds.
std::vector<uint8_t> RecordBodyBytes(cRecord& record, int version) {
  RecordWriter out(version);
  record.Save(out);
  return out.Bytes();
}

std::vector<uint8_t> RecordFileBytes(cRecord& record, int version) {
  RecordWriter out(version);
  // The version comes first and must equal the one given to the writer, which shapes the rest.
  out.WriteInt(version);
  record.Save(out);
  return out.Bytes();
}

namespace {
CmdBuilder MakeCmd(int set, int type, std::vector<int32_t> params) {
  CmdBuilder b;
  b.cmd.m_nSet = static_cast<int8_t>(set);
  b.cmd.m_nType = static_cast<int8_t>(type);
  const int n = CommandParamCount(set, type);
  // Short lists are filled up with zeros and longer ones are kept whole. A negative count leaves
  // the list as given.
  if (n >= 0 && params.size() < static_cast<size_t>(n)) params.resize(static_cast<size_t>(n), 0);
  b.cmd.m_vParam = std::move(params);
  // Shifts item commands from type 2 on into the numbering of set 0, so item type 5 becomes 20 and
  // shares its case below. Lower item types get −1 and match nothing.
  const int t = set == 1 ? (type >= 2 ? type + 15 : -1) : type;
  // Attaches an empty sub-record to the types that carry one; callers fill it in through the
  // returned builder.
  if (set == 0 && ((t >= 2 && t <= 10))) b.cmd.m_spMove = std::make_shared<cEdMove>();
  if (t == 20) b.cmd.m_spMove = std::make_shared<cEdMove>();
  if (set == 0 && (t >= 11 && t <= 15)) b.cmd.m_spShot = std::make_shared<cEdShot>();
  if (set == 0 && t == 16) b.cmd.m_spCondList = std::make_shared<cCondList>();
  return b;
}
}  // namespace

CmdBuilder Cmd(int type, std::vector<int32_t> params) { return MakeCmd(0, type, std::move(params)); }
CmdBuilder ItemCmd(int type, std::vector<int32_t> params) { return MakeCmd(1, type, std::move(params)); }

cFlow MakeFlow(int trigger, std::initializer_list<cCmd> commands, int flowId) {
  cFlow f;
  f.m_nTrigger = static_cast<uint8_t>(trigger);
  f.m_nFlowId = static_cast<int8_t>(flowId);
  f.m_vCmd.assign(commands.begin(), commands.end());
  return f;
}

cKeyCond HeldKey(int pattern) {
  cKeyCond k;
  k.m_bAnyLength = 1;
  // pattern is used directly as an index, so it must lie within m_vKey.
  k.m_vKey[static_cast<size_t>(pattern)] = 1;
  return k;
}

StageBuilder::StageBuilder(int width, int height) {
  cStage& s = stage_;
  s.m_szName = "test";
  s.m_nWidth = width;
  s.m_nHeight = height;
  s.m_nWidthDots = width * 32;
  s.m_nHeightDots = height * 32;
  // The limits are the last column and row, not counts: a width of 20 gives 640 dots and a right
  // limit of 19.
  s.m_nLimitRight = width - 1;
  s.m_nLimitBottom = height - 1;

  // Entry 0 stays at its defaults in all three palettes; the named entries start at 1.
  s.m_vBlockPal.resize(3);
  s.m_vBlockPal[1].m_szName = "wall";
  s.m_vBlockPal[1].m_nGraphic = 1;
  s.m_vBlockPal[1].m_nHitKind = 1;
  s.m_vBlockPal[2].m_szName = "cloud";
  s.m_vBlockPal[2].m_nGraphic = 2;
  s.m_vBlockPal[2].m_nHitKind = 0;

  s.m_vCharaPal.resize(3);
  s.m_vCharaPal[1].m_szName = "enemy";
  s.m_vCharaPal[1].m_nGraphic = 1;
  s.m_vCharaPal[1].m_nSide = 2;
  // Hero relies on this entry being number 2.
  s.m_vCharaPal[2].m_szName = "hero";
  s.m_vCharaPal[2].m_nGraphic = 1;
  s.m_vCharaPal[2].m_nOperator = 0;
  s.m_vCharaPal[2].m_nSide = 1;

  s.m_vItemPal.resize(2);
  s.m_vItemPal[1].m_szName = "coin";
  s.m_vItemPal[1].m_nGraphic = 1;
}

StageBuilder& StageBuilder::Name(const std::string& name) {
  stage_.m_szName = name;
  return *this;
}

StageBuilder& StageBuilder::Floor(int row, int block) {
  // Any negative row means the bottom one.
  if (row < 0) row = stage_.m_nHeight - 1;
  for (int c = 0; c < stage_.m_nWidth; ++c) Block(c, row, block);
  return *this;
}

StageBuilder& StageBuilder::Block(int column, int row, int block) {
  // A full copy, so later palette changes do not reach placed blocks. An unknown or negative
  // number throws, and placing twice on a cell adds two blocks.
  cBlockDef d = stage_.m_vBlockPal.at(static_cast<size_t>(block));
  d.m_nColumn = static_cast<int16_t>(column);
  d.m_nRow = static_cast<int16_t>(row);
  stage_.m_vBlock.push_back(std::move(d));
  return *this;
}

StageBuilder& StageBuilder::Hero(int column, int row) { return Chara(column, row, 2); }

StageBuilder& StageBuilder::Chara(int column, int row, int chara) {
  cCharaDef d = stage_.m_vCharaPal.at(static_cast<size_t>(chara));
  d.m_nColumn = static_cast<int16_t>(column);
  d.m_nRow = static_cast<int16_t>(row);
  stage_.m_vChara.push_back(std::move(d));
  return *this;
}

StageBuilder& StageBuilder::Flow(const cFlow& flow) {
  // Needs at least one placed character, as back() on an empty list is undefined.
  stage_.m_vChara.back().m_vFlow.push_back(flow);
  return *this;
}

StageBuilder& StageBuilder::EditChara(const std::function<void(cCharaDef&)>& edit) {
  // Changes the placed copy only; its palette entry stays as it was.
  edit(stage_.m_vChara.back());
  return *this;
}

StageBuilder& StageBuilder::Item(int column, int row, int item) {
  cItemDef d = stage_.m_vItemPal.at(static_cast<size_t>(item));
  d.m_nColumn = static_cast<int16_t>(column);
  d.m_nRow = static_cast<int16_t>(row);
  stage_.m_vItem.push_back(std::move(d));
  return *this;
}

StageBuilder& StageBuilder::Edit(const std::function<void(cStage&)>& edit) {
  edit(stage_);
  return *this;
}

std::vector<uint8_t> StageBuilder::Bytes(int version) {
  // Written as given, like an editor writes it: the stage's own Save would normalize it
  // against the program's common palette and BGM list first.
  // The derived settings S88-S94 are kept in step with S22 and S23, as an editor keeps them.
  stage_.RecomputeDerived();
  RecordWriter out(version);
  out.WriteInt(version);
  // The qualified name selects the base class's Save even where the stage overrides it.
  stage_.cRecord::Save(out);
  return out.Bytes();
}

bool StageBuilder::SaveTo(const std::string& path, int version) {
  const std::vector<uint8_t> bytes = Bytes(version);
  return WriteFileAtomic(path, bytes.data(), bytes.size());
}

}  // namespace zentrel
