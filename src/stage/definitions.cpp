/*
 * Saves and loads block, character and item definitions, upgrades those from older files, and
 * copies property groups between them. RegisterFields lists the plain fields for a file version
 * and Tail handles the cell, the flag list and the nested records. FixUp then brings older data to
 * the current layout. ResolveInheritance in the header calls CopyGroup once for each non-zero
 * flag, so the case numbers below are positions in the flag list. FixUp has to come before
 * inheritance, because it moves flags to their current positions and shifts graphic numbers that a
 * source entry may already have had shifted.
 */
#include "stage/definitions.h"

#include <algorithm>

namespace zentrel {

namespace {

// Older editors stored shot-sheet graphic numbers one lower.
template <class Def>
void ShiftShotGraphic(Def& def, int fileVersion) {
  // Only source 3 is shifted, and the result stops at 119: 5 becomes 6, 118 becomes 119 and 119
  // stays. The step is not repeatable, since a second run on the same record would shift the
  // number again.
  if (fileVersion < 219 && def.m_nGraphicSrc == 3)
    def.m_nGraphic = static_cast<int16_t>(std::min(def.m_nGraphic + 1, 119));
}

// A flag added in a later format: the list is brought to `count` entries, then the new
// flag is inserted at `pos` with value 1 (the last flag falls off).
void InsertFlag(std::vector<uint8_t>& flags, size_t count, size_t pos) {
  // Padding comes first, so a shorter old list gains zeros at its end and the entry that falls off
  // is one of those. A list of 34 entries brought to 37 can take three insertions without losing a
  // stored flag. `pos` must be below `count`, as the write at `pos` is unchecked.
  flags.resize(count, 0);
  // Runs from the end down so each entry is read before it is overwritten; going upwards would
  // smear one value over the rest.
  for (size_t i = count - 1; i > pos; --i) flags[i] = flags[i - 1];
  // With 1 here, a definition that has a source takes the new group from that source.
  flags[pos] = 1;
}

}  // namespace

// --- cBlockDef -----------------------------------------------------------------------------

void cBlockDef::RegisterFields(int v) {
  cRecord::RegisterFields(v);
  AddField(m_nInheritSrc, "inheritSrc");
  AddField(m_nInheritIdx, "inheritIdx");
  AddField(m_nCondMode, "condMode");
  AddField(m_bCondKeep, "condKeep");
  AddField(m_nGraphic, "graphic");
  AddField(m_nGraphicSrc, "graphicSrc");
  AddField(m_nProp8, "prop8");
  AddField(m_nProp9, "prop9");
  AddField(m_nProp10, "prop10");
  AddField(m_nProp11, "prop11");
  AddField(m_nProp12, "prop12");
  AddField(m_nHitKind, "hitKind");
  AddField(m_nPassSide, "passSide");
  AddField(m_nStandKind, "standKind");
  AddField(m_nStandValue, "standValue");
  AddField(m_nItemSrc, "itemSrc");
  AddField(m_nItemIdx, "itemIdx");
  AddField(m_bSummonGuard, "summonGuard");
  AddText(m_szName, "name");
}

void cBlockDef::Tail(RecordTail& io) {
  TailShort(io, "column", m_nColumn);
  TailShort(io, "row", m_nRow);
  io.ByteList("flags", m_vFlag);
  io.RecordList("conditions", m_vCond);
}

void cBlockDef::FixUp(int fileVersion) { ShiftShotGraphic(*this, fileVersion); }

// Groups 0-10 match the 11 flags of kFlagCount. The inheritance source and index, the cell and the
// flag list belong to no group, so a placed block keeps its own.
void CopyGroup(cBlockDef& d, const cBlockDef& s, int group) {
  switch (group) {
    case 0: d.m_szName = s.m_szName; break;
    // The mode says how the list is judged, so the conditions travel with it. The list is replaced
    // as a whole, not merged.
    case 1:
      d.m_vCond = s.m_vCond;
      d.m_nCondMode = s.m_nCondMode;
      d.m_bCondKeep = s.m_bCondKeep;
      break;
    // A graphic number means something only together with its source: 5 is one picture among
    // blocks and another among items.
    case 2:
      d.m_nGraphicSrc = s.m_nGraphicSrc;
      d.m_nGraphic = s.m_nGraphic;
      d.m_nProp8 = s.m_nProp8;
      break;
    case 3: d.m_nProp9 = s.m_nProp9; break;
    case 4: d.m_nProp10 = s.m_nProp10; break;
    case 5:
      d.m_nProp11 = s.m_nProp11;
      d.m_nProp12 = s.m_nProp12;
      break;
    case 6: d.m_nHitKind = s.m_nHitKind; break;
    case 7: d.m_nPassSide = s.m_nPassSide; break;
    case 8:
      d.m_nStandKind = s.m_nStandKind;
      d.m_nStandValue = s.m_nStandValue;
      break;
    case 9:
      d.m_nItemSrc = s.m_nItemSrc;
      d.m_nItemIdx = s.m_nItemIdx;
      break;
    case 10: d.m_bSummonGuard = s.m_bSummonGuard; break;
    default: break;
  }
}

// Tests the number alone, whatever the graphic source. It belongs after ResolveInheritance,
// because group 2 can bring in a graphic of 0 and groups 6 and 10 can set the two cleared fields
// again.
void ApplyEmptyBlockRule(cBlockDef& def) {
  if (def.m_nGraphic == 0) {
    def.m_nHitKind = 0;
    def.m_bSummonGuard = 0;
  }
}

// --- cCharaDef -----------------------------------------------------------------------------

void cCharaDef::RegisterFields(int v) {
  cRecord::RegisterFields(v);
  AddField(m_nInheritSrc, "inheritSrc");
  AddField(m_nInheritIdx, "inheritIdx");
  AddField(m_nCondMode, "condMode");
  AddField(m_bCondKeep, "condKeep");
  AddField(m_nProp6, "prop6");
  AddField(m_nProp7, "prop7");
  AddField(m_nProp8, "prop8");
  AddField(m_nProp9, "prop9");
  AddField(m_nProp10, "prop10");
  AddField(m_nProp11, "prop11");
  AddField(m_nProp12, "prop12");
  AddField(m_nProp13, "prop13");
  AddField(m_nGraphic, "graphic");
  AddField(m_nGraphicSrc, "graphicSrc");
  AddField(m_nCellBase, "cellBase");
  AddField(m_nAnimeSet, "animeSet");
  AddField(m_nZ, "z");
  AddField(m_nProp19, "prop19");
  AddField(m_nStartEffect, "startEffect");
  // A field behind a version test is not registered for older files, so FixUp supplies its value
  // under the same version number. The two limits must be changed together.
  if (v >= 196) AddField(m_nStartEffectMode, "startEffectMode");
  AddField(m_bStartEffectRepeat, "startEffectRepeat");
  AddField(m_nDeathEffect, "deathEffect");
  if (v >= 196) AddField(m_nDeathEffectMode, "deathEffectMode");
  AddField(m_bMark, "markShown");
  AddField(m_nMark, "mark");
  AddField(m_nOperator, "operator");
  AddField(m_nProp28, "prop28");
  AddField(m_nSide, "side");
  AddField(m_nCharaId, "charaId");
  AddField(m_nFlying, "flying");
  AddField(m_nProp32, "prop32");
  AddField(m_bInvincible, "invincible");
  if (v >= 285) AddField(m_nInvincibleTint, "invincibleTint");
  AddField(m_bBlockChara, "blockChara");
  AddField(m_nSize, "size");
  if (v >= 210) AddField(m_nProp37, "prop37");
  AddField(m_nProp38, "prop38");
  AddField(m_nSight, "sight");
  AddField(m_nMaxHp, "maxHp");
  AddField(m_nMaxSp, "maxSp");
  AddField(m_nBrake, "brake");
  if (v >= 201) AddField(m_nProp43, "prop43");
  AddField(m_nBodyPower, "bodyPower");
  AddField(m_nBodyImpact, "bodyImpact");
  AddField(m_nBodyEffect, "bodyEffect");
  if (v >= 168) AddField(m_nDefence, "defence");
  AddField(m_nImpactResist, "impactResist");
  AddField(m_nScore, "score");
  AddField(m_nProp50, "prop50");
  AddField(m_bRangeGroup, "rangeGroupOn");
  AddField(m_nRangeGroup, "rangeGroup");
  AddField(m_nRangeTest, "rangeTest");
  AddField(m_bStayInRange, "stayInRange");
  AddText(m_szName, "name");
}

void cCharaDef::Tail(RecordTail& io) {
  TailShort(io, "column", m_nColumn);
  TailShort(io, "row", m_nRow);
  // An index into the placed items, so it is no part of any inherited group.
  io.Int("boundItem", m_nBoundItem);
  io.ByteList("flags", m_vFlag);
  io.RecordList("conditions", m_vCond);
  io.RecordList("flows", m_vFlow);
}

// The insertions run from the oldest format to the newest, each position being the one valid in
// its own format. For a file before 168 the defence flag goes in at 27, moves to 28 when 24 is
// inserted and to 29 when 21 is inserted, which is its case in CopyGroup. Another order would
// leave flags on the wrong groups.
void cCharaDef::FixUp(int fileVersion) {
  if (fileVersion < 168) {
    m_nDefence = 0;
    InsertFlag(m_vFlag, kFlagCount, 27);
  }
  if (fileVersion < 196) {
    m_nStartEffectMode = 0;
    m_nDeathEffectMode = 0;
  }
  // The flag enters at 24 and ends at 25 once the 210 step has run, matching group 25.
  if (fileVersion < 201) {
    m_nProp43 = 0;
    InsertFlag(m_vFlag, kFlagCount, 24);
  }
  // Values from 2 up move by one, so 2 becomes 3 while 0 and 1 stay. Files before 201 are
  // unaffected, as the step above has just set 0.
  if (fileVersion < 206 && m_nProp43 >= 2) ++m_nProp43;
  if (fileVersion < 210) {
    m_nProp37 = 0;
    InsertFlag(m_vFlag, kFlagCount, 21);
  }
  ShiftShotGraphic(*this, fileVersion);
  // Older files get 1 here, not the 0 that a new definition starts with.
  if (fileVersion < 285) m_nInvincibleTint = 1;
}

// Groups 0-36 match the 37 flags. Their order is not the field order: the brake is group 31,
// though it is registered before the body fields of groups 26-28. A group added in the middle
// moves all later numbers, so it needs a larger kFlagCount and an InsertFlag step in FixUp for
// older files.
void CopyGroup(cCharaDef& d, const cCharaDef& s, int group) {
  switch (group) {
    case 0: d.m_szName = s.m_szName; break;
    case 1:
      d.m_nOperator = s.m_nOperator;
      d.m_nProp28 = s.m_nProp28;
      break;
    case 2: d.m_nSide = s.m_nSide; break;
    case 3: d.m_nCharaId = s.m_nCharaId; break;
    case 4:
      d.m_vCond = s.m_vCond;
      d.m_nCondMode = s.m_nCondMode;
      d.m_bCondKeep = s.m_bCondKeep;
      break;
    case 5: d.m_nProp6 = s.m_nProp6; break;
    case 6: d.m_nProp7 = s.m_nProp7; break;
    case 7:
      d.m_nProp8 = s.m_nProp8;
      d.m_nProp9 = s.m_nProp9;
      d.m_nProp12 = s.m_nProp12;
      break;
    case 8:
      d.m_nProp10 = s.m_nProp10;
      d.m_nProp11 = s.m_nProp11;
      d.m_nProp13 = s.m_nProp13;
      break;
    case 9:
      d.m_nGraphicSrc = s.m_nGraphicSrc;
      d.m_nGraphic = s.m_nGraphic;
      d.m_nCellBase = s.m_nCellBase;
      break;
    case 10: d.m_nAnimeSet = s.m_nAnimeSet; break;
    case 11: d.m_nZ = s.m_nZ; break;
    case 12: d.m_nProp19 = s.m_nProp19; break;
    case 13:
      d.m_nStartEffect = s.m_nStartEffect;
      d.m_nStartEffectMode = s.m_nStartEffectMode;
      d.m_bStartEffectRepeat = s.m_bStartEffectRepeat;
      break;
    case 14:
      d.m_nDeathEffect = s.m_nDeathEffect;
      d.m_nDeathEffectMode = s.m_nDeathEffectMode;
      break;
    case 15:
      d.m_bMark = s.m_bMark;
      d.m_nMark = s.m_nMark;
      break;
    case 16: d.m_nProp32 = s.m_nProp32; break;
    case 17: d.m_nFlying = s.m_nFlying; break;
    case 18:
      d.m_bInvincible = s.m_bInvincible;
      d.m_nInvincibleTint = s.m_nInvincibleTint;
      break;
    case 19: d.m_bBlockChara = s.m_bBlockChara; break;
    case 20: d.m_nSize = s.m_nSize; break;
    case 21: d.m_nProp37 = s.m_nProp37; break;
    case 22:
      d.m_nProp38 = s.m_nProp38;
      d.m_nSight = s.m_nSight;
      break;
    case 23: d.m_nMaxHp = s.m_nMaxHp; break;
    case 24: d.m_nMaxSp = s.m_nMaxSp; break;
    case 25: d.m_nProp43 = s.m_nProp43; break;
    case 26: d.m_nBodyPower = s.m_nBodyPower; break;
    case 27: d.m_nBodyImpact = s.m_nBodyImpact; break;
    case 28: d.m_nBodyEffect = s.m_nBodyEffect; break;
    case 29: d.m_nDefence = s.m_nDefence; break;
    case 30: d.m_nImpactResist = s.m_nImpactResist; break;
    case 31: d.m_nBrake = s.m_nBrake; break;
    case 32:
      d.m_nRangeTest = s.m_nRangeTest;
      d.m_bStayInRange = s.m_bStayInRange;
      break;
    case 33:
      d.m_bRangeGroup = s.m_bRangeGroup;
      d.m_nRangeGroup = s.m_nRangeGroup;
      break;
    case 34: d.m_nScore = s.m_nScore; break;
    case 35: d.m_nProp50 = s.m_nProp50; break;
    case 36: d.m_vFlow = s.m_vFlow; break;
    default: break;
  }
}

// --- cItemDef ------------------------------------------------------------------------------

void cItemDef::RegisterFields(int v) {
  // The version only reaches the base class, as no item field depends on it; FixUp therefore has
  // no missing values to fill.
  cRecord::RegisterFields(v);
  AddField(m_nInheritSrc, "inheritSrc");
  AddField(m_nInheritIdx, "inheritIdx");
  AddField(m_nCondMode, "condMode");
  AddField(m_bCondKeep, "condKeep");
  AddField(m_nProp6, "prop6");
  AddField(m_nProp7, "prop7");
  AddField(m_nGraphic, "graphic");
  AddField(m_nGraphicSrc, "graphicSrc");
  AddField(m_nProp10, "prop10");
  AddField(m_nProp11, "prop11");
  AddField(m_nProp12, "prop12");
  AddField(m_nProp13, "prop13");
  AddField(m_nProp14, "prop14");
  AddField(m_bPickShow, "pickShow");
  AddField(m_nPickKind, "pickKind");
  AddField(m_nProp17, "prop17");
  AddField(m_nPickSound, "pickSound");
  AddText(m_szName, "name");
}

void cItemDef::Tail(RecordTail& io) {
  TailShort(io, "column", m_nColumn);
  TailShort(io, "row", m_nRow);
  io.ByteList("flags", m_vFlag);
  io.RecordList("conditions", m_vCond);
  io.RecordList("commands", m_vCmd);
}

void cItemDef::FixUp(int fileVersion) { ShiftShotGraphic(*this, fileVersion); }

// Groups 0-12 match the 13 flags. Groups 8-10 run opposite to the registration order: prop17, pick
// kind, then pick show.
void CopyGroup(cItemDef& d, const cItemDef& s, int group) {
  switch (group) {
    case 0: d.m_szName = s.m_szName; break;
    case 1:
      d.m_vCond = s.m_vCond;
      d.m_nCondMode = s.m_nCondMode;
      d.m_bCondKeep = s.m_bCondKeep;
      break;
    case 2: d.m_nProp6 = s.m_nProp6; break;
    case 3: d.m_nProp7 = s.m_nProp7; break;
    case 4:
      d.m_nGraphicSrc = s.m_nGraphicSrc;
      d.m_nGraphic = s.m_nGraphic;
      d.m_nProp10 = s.m_nProp10;
      break;
    case 5: d.m_nProp11 = s.m_nProp11; break;
    case 6: d.m_nProp12 = s.m_nProp12; break;
    case 7:
      d.m_nProp13 = s.m_nProp13;
      d.m_nProp14 = s.m_nProp14;
      break;
    case 8: d.m_nProp17 = s.m_nProp17; break;
    case 9: d.m_nPickKind = s.m_nPickKind; break;
    case 10: d.m_bPickShow = s.m_bPickShow; break;
    case 11: d.m_nPickSound = s.m_nPickSound; break;
    // Replaces the whole command list, so the item's own commands are lost when this flag is set.
    case 12: d.m_vCmd = s.m_vCmd; break;
    default: break;
  }
}

}  // namespace zentrel
