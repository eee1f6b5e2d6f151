// Block, character and item definitions. The same three classes serve the common palette,
// a stage's palette and the objects placed on a stage's map (a placed object is a full
// definition plus its cell). A definition may inherit groups of its properties from an
// entry of the common palette or of the stage palette: its flag list holds one byte per
// property group, and a non-zero byte takes that group from the source entry.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/record.h"
#include "stage/flow_records.h"

namespace zentrel {

// Inheritance sources.
enum : int8_t { kInheritNone = 0, kInheritCommon = 1, kInheritStage = 2 };

class cBlockDef : public cRecord {
 public:
  static constexpr int kFlagCount = 11;
  int8_t m_nInheritSrc = 0;     // 1
  int16_t m_nInheritIdx = 0;    // 2
  std::string m_szName;         // 3
  int8_t m_nCondMode = 0;       // 4: 0 all conditions, 1 at least one
  int8_t m_bCondKeep = 0;       // 5: stays active once the conditions held
  int16_t m_nGraphic = 0;       // 6
  int8_t m_nGraphicSrc = 0;     // 7: 0 block, 1 character, 2 item, 3 shot sheet, 4 own bitmap
  int16_t m_nProp8 = 0;         // 8  (carried unchanged)
  int8_t m_nProp9 = 0;          // 9  (carried unchanged)
  int8_t m_nProp10 = 0;         // 10 (carried unchanged)
  int8_t m_nProp11 = 0;         // 11 (carried unchanged)
  int16_t m_nProp12 = 0;        // 12 (carried unchanged)
  int8_t m_nHitKind = 1;        // 13: 0 passes, 1 solid, 2 solid and fatal to the hero
  uint8_t m_nPassSide = 255;    // 14: side whose characters pass; 255 none
  int8_t m_nStandKind = 0;      // 15: standing effect 0-5
  int32_t m_nStandValue = 0;    // 16
  int8_t m_nItemSrc = 0;        // 17: 0 none, 1 common palette, 2 stage palette
  int16_t m_nItemIdx = 0;       // 18
  int8_t m_bSummonGuard = 0;    // 19: block summons leave the cell alone
  // Tail.
  int16_t m_nColumn = 0, m_nRow = 0;  // placed blocks: the cell
  std::vector<uint8_t> m_vFlag = std::vector<uint8_t>(kFlagCount, 0);
  std::vector<cCond> m_vCond;

  cBlockDef() = default;
  cBlockDef(const cBlockDef&) = default;
  cBlockDef& operator=(const cBlockDef&) = default;
  // Moves never throw (the record base copies nothing), so lists of them grow by moving.
  cBlockDef(cBlockDef&&) noexcept = default;
  cBlockDef& operator=(cBlockDef&&) noexcept = default;

  void RegisterFields(int version) override;

 protected:
  void Tail(RecordTail& io) override;
  void FixUp(int fileVersion) override;
};

class cCharaDef : public cRecord {
 public:
  static constexpr int kFlagCount = 37;
  int8_t m_nInheritSrc = 0;          // 1
  int16_t m_nInheritIdx = 0;         // 2
  std::string m_szName;              // 3
  int8_t m_nCondMode = 0;            // 4
  int8_t m_bCondKeep = 0;            // 5
  int8_t m_nProp6 = 0;               // 6  (carried unchanged)
  int8_t m_nProp7 = 0;               // 7  (carried unchanged)
  int16_t m_nProp8 = 0;              // 8  (carried unchanged)
  int16_t m_nProp9 = 0;              // 9  (carried unchanged)
  int16_t m_nProp10 = 0;             // 10 (carried unchanged)
  int16_t m_nProp11 = 0;             // 11 (carried unchanged)
  int8_t m_nProp12 = 0;              // 12 (carried unchanged)
  int8_t m_nProp13 = 0;              // 13 (carried unchanged)
  int16_t m_nGraphic = 0;            // 14: the hero needs a non-zero value
  int8_t m_nGraphicSrc = 1;          // 15
  int16_t m_nCellBase = 0;           // 16
  int16_t m_nAnimeSet = 0;           // 17
  int8_t m_nZ = 3;                   // 18: drawing layer 0-7
  int8_t m_nProp19 = 0;              // 19 (carried unchanged)
  int16_t m_nStartEffect = 0;        // 20
  int8_t m_nStartEffectMode = 0;     // 21 (from 196)
  int8_t m_bStartEffectRepeat = 1;   // 22
  int16_t m_nDeathEffect = 0;        // 23
  int8_t m_nDeathEffectMode = 0;     // 24 (from 196)
  int8_t m_bMark = 0;                // 25
  int16_t m_nMark = 0;               // 26: 0-119
  int8_t m_nOperator = 1;            // 27: 0 the player, 1 the computer
  int8_t m_nProp28 = 0;              // 28 (carried unchanged)
  int8_t m_nSide = 1;                // 29: side 0-7
  int8_t m_nCharaId = 0;             // 30: 0-99
  int8_t m_nFlying = 0;              // 31: 0 walks, 1-3 flies with block mode 0-2
  int8_t m_nProp32 = 1;              // 32 (carried unchanged)
  int8_t m_bInvincible = 0;          // 33
  int8_t m_nInvincibleTint = 0;      // 34 (from 285)
  int8_t m_bBlockChara = 0;          // 35
  int8_t m_nSize = 1;                // 36: 1-10
  int8_t m_nProp37 = 0;              // 37 (from 210; carried unchanged)
  int8_t m_nProp38 = 0;              // 38 (carried unchanged)
  int8_t m_nSight = 0;               // 39: hbl, 0-40
  int32_t m_nMaxHp = 10;             // 40
  int32_t m_nMaxSp = 0;              // 41
  int16_t m_nBrake = 10;             // 42: ease of stopping 0-200
  int8_t m_nProp43 = 0;              // 43 (from 201; carried unchanged)
  int32_t m_nBodyPower = 0;          // 44
  int8_t m_nBodyImpact = 0;          // 45: -20..20
  int16_t m_nBodyEffect = 0;         // 46
  int32_t m_nDefence = 0;            // 47 (from 168)
  int8_t m_nImpactResist = 0;        // 48: 0-20
  int32_t m_nScore = 0;              // 49
  int8_t m_nProp50 = 1;              // 50 (carried unchanged)
  int8_t m_bRangeGroup = 0;          // 51
  int16_t m_nRangeGroup = 0;         // 52
  int8_t m_nRangeTest = 0;           // 53
  int8_t m_bStayInRange = 0;         // 54
  // Tail.
  int16_t m_nColumn = 0, m_nRow = 0;  // placed characters: created at the centre of this cell
  int32_t m_nBoundItem = -1;          // placed characters: index into the placed items, -1 none
  std::vector<uint8_t> m_vFlag = std::vector<uint8_t>(kFlagCount, 0);
  std::vector<cCond> m_vCond;         // appearance conditions
  std::vector<cFlow> m_vFlow;

  cCharaDef() = default;
  cCharaDef(const cCharaDef&) = default;
  cCharaDef& operator=(const cCharaDef&) = default;
  // Moves never throw (the record base copies nothing), so lists of them grow by moving.
  cCharaDef(cCharaDef&&) noexcept = default;
  cCharaDef& operator=(cCharaDef&&) noexcept = default;

  void RegisterFields(int version) override;

 protected:
  void Tail(RecordTail& io) override;
  void FixUp(int fileVersion) override;
};

class cItemDef : public cRecord {
 public:
  static constexpr int kFlagCount = 13;
  int8_t m_nInheritSrc = 0;   // 1
  int16_t m_nInheritIdx = 0;  // 2
  std::string m_szName;       // 3
  int8_t m_nCondMode = 0;     // 4
  int8_t m_bCondKeep = 0;     // 5
  int16_t m_nProp6 = 0;       // 6  (carried unchanged)
  int16_t m_nProp7 = 0;       // 7  (carried unchanged)
  int16_t m_nGraphic = 0;     // 8
  int8_t m_nGraphicSrc = 2;   // 9
  int16_t m_nProp10 = 0;      // 10 (carried unchanged)
  int8_t m_nProp11 = 6;       // 11 (carried unchanged)
  int8_t m_nProp12 = 0;       // 12 (carried unchanged)
  int8_t m_nProp13 = 0;       // 13 (carried unchanged)
  int16_t m_nProp14 = 0;      // 14 (carried unchanged)
  int8_t m_bPickShow = 1;     // 15
  int8_t m_nPickKind = 0;     // 16: 0 once, 1 at every new touch, 2 never taken
  int8_t m_nProp17 = 1;       // 17 (carried unchanged)
  int16_t m_nPickSound = 0;   // 18
  // Tail.
  int16_t m_nColumn = 0, m_nRow = 0;
  std::vector<uint8_t> m_vFlag = std::vector<uint8_t>(kFlagCount, 0);
  std::vector<cCond> m_vCond;
  std::vector<cCmd> m_vCmd;  // run when the item is taken

  cItemDef() = default;
  cItemDef(const cItemDef&) = default;
  cItemDef& operator=(const cItemDef&) = default;
  // Moves never throw (the record base copies nothing), so lists of them grow by moving.
  cItemDef(cItemDef&&) noexcept = default;
  cItemDef& operator=(cItemDef&&) noexcept = default;

  void RegisterFields(int version) override;

 protected:
  void Tail(RecordTail& io) override;
  void FixUp(int fileVersion) override;
};

// Copies flag group `group` of `src` into `dst` (groups outside the class's table do nothing).
void CopyGroup(cBlockDef& dst, const cBlockDef& src, int group);
void CopyGroup(cCharaDef& dst, const cCharaDef& src, int group);
void CopyGroup(cItemDef& dst, const cItemDef& src, int group);

// Applies def's inheritance against the two palettes' lists of its kind: an index outside
// the source list (negative included) clears source and index and copies nothing.
template <class Def>
void ResolveInheritance(Def& def, const std::vector<Def>& common, const std::vector<Def>& stage) {
  const std::vector<Def>* source = nullptr;
  if (def.m_nInheritSrc == kInheritCommon) source = &common;
  else if (def.m_nInheritSrc == kInheritStage) source = &stage;
  else return;
  const int k = def.m_nInheritIdx;
  if (k < 0 || static_cast<size_t>(k) >= source->size()) {
    def.m_nInheritSrc = 0;
    def.m_nInheritIdx = 0;
    return;
  }
  const Def& from = (*source)[static_cast<size_t>(k)];
  if (&from == &def) return;  // inheriting from itself changes nothing
  for (size_t i = 0; i < def.m_vFlag.size(); ++i)
    if (def.m_vFlag[i] != 0) CopyGroup(def, from, static_cast<int>(i));
}

// Gives a palette's entry 0 the field values of a new definition and an all-zero flag
// list of the class's length; its name becomes empty, its lists stay.
template <class Def>
void ResetPaletteEntry0(Def& def) {
  Def fresh;
  def.CopyFrom(fresh);
  def.m_vFlag.assign(Def::kFlagCount, 0);
}

// A block whose graphic number is 0 neither stops nor protects anything.
void ApplyEmptyBlockRule(cBlockDef& def);

}  // namespace zentrel
