// The stored records of flows, conditions and commands: cCond, cKeyCond, cCondList,
// cEdMove, cEdShot, cCmd and cFlow. They appear inside definitions (characters carry
// flows, blocks and items carry conditions, items carry commands) and inside commands
// (a command can carry flows of its own). Their meaning belongs to the script layer;
// this header fixes how they are stored, read from older formats and brought up to date.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/record.h"
#include "stage/flow_kinds.h"

namespace zentrel {

// Reads or writes a 16-bit value in a class's tail (column and row of placed objects).
void TailShort(RecordTail& io, const char* name, int16_t& value);

// One condition. Stored in this order; the fields from m_nRandLow to m_nOpIndex exist
// from format 110 on (older files hold two obsolete 16-bit values in their place).
class cCond : public cRecord {
 public:
  int8_t m_nKind = 0;          // 1-7
  int32_t m_nValue = 0;        // compared constant (distance in hbl for kind 7)
  int32_t m_nRandLow = 0;      // from 110
  int32_t m_nRandHigh = 0;     // from 110
  int8_t m_nSubject = 0;       // from 110
  int8_t m_nStatus = 0;        // from 110
  int8_t m_nLeftKind = 0;      // from 110
  int8_t m_nScope = 0;         // from 110
  int16_t m_nIndex = 0;        // from 110
  int8_t m_nOpKind = 0;        // from 110
  int8_t m_nOpSubject = 0;     // from 110
  int8_t m_nOpStatus = 0;      // from 110
  int8_t m_nOpScope = 0;       // from 110
  int16_t m_nOpIndex = 0;      // from 110
  int8_t m_nCompare = 0;       // 0-7
  int8_t m_bPercent = 0;       // from 43
  int8_t m_nCoord = 0;         // from 883
  int8_t m_nOpCoord = 0;       // from 883
  int8_t m_nRefPoint = 0;      // from 893
  int8_t m_nOpRefPoint = 0;    // from 893
  int8_t m_nShape = 0;

  void RegisterFields(int version) override;

 private:
  int16_t m_nObsolete[2] = {};  // read from files before 110 and dropped
};

// One step of a key-input sequence.
class cKeyCond : public cRecord {
 public:
  static constexpr int kKeyCount = 19;
  int8_t m_bRelative = 0;
  int16_t m_nShortest = 0;
  int16_t m_nLongest = 0;
  int8_t m_bAnyLength = 0;
  int8_t m_nCombination = 0;
  std::vector<uint8_t> m_vKey = std::vector<uint8_t>(kKeyCount, 0);  // 0 ignore, 1 pressed, 2 released

  cKeyCond() = default;
  cKeyCond(const cKeyCond&) = default;
  cKeyCond& operator=(const cKeyCond&) = default;
  // Moves never throw (the record base copies nothing), so lists of them grow by moving.
  cKeyCond(cKeyCond&&) noexcept = default;
  cKeyCond& operator=(cKeyCond&&) noexcept = default;

  void RegisterFields(int version) override;

 protected:
  void Tail(RecordTail& io) override;
};

// The conditions of a command ("フローの操作").
class cCondList : public cRecord {
 public:
  int8_t m_bUse = 0;
  int8_t m_nCondMode = 0;
  std::vector<cCond> m_vCond;  // stored from 766

  cCondList() = default;
  cCondList(const cCondList&) = default;
  cCondList& operator=(const cCondList&) = default;
  // Moves never throw (the record base copies nothing), so lists of them grow by moving.
  cCondList(cCondList&&) noexcept = default;
  cCondList& operator=(cCondList&&) noexcept = default;

  void RegisterFields(int version) override;

 protected:
  void Tail(RecordTail& io) override;
};

// Movement settings of the movement, jump and warp commands (35 stored fields).
class cEdMove : public cRecord {
 public:
  int8_t m_nAimMode = 0;    // 0 by direction, 1 towards a target point (warps: more ways)
  int8_t m_nDir = 0;
  int16_t m_nAngle = 0;
  int16_t m_nAngleAdd = 0;
  int8_t m_bAngleMirror = 0;  // from 158
  int8_t m_bUseX = 0;
  int8_t m_bUseY = 0;
  int16_t m_nTargetXBl = 0;
  int16_t m_nTargetYBl = 0;
  int16_t m_nTargetXDot = 0;
  int16_t m_nTargetYDot = 0;
  int8_t m_nCoord = 0;
  int8_t m_nUnit = 0;      // from 891
  int8_t m_nRefPoint = 0;  // from 892
  int8_t m_bStopAtTarget = 0;
  int8_t m_bNoX = 0;
  int8_t m_bNoY = 0;
  int8_t m_bMirrorX = 0;
  int8_t m_bMirrorY = 0;
  int8_t m_bReverseOnTurn = 0;
  int8_t m_bStopOnArrive = 0;
  int8_t m_bKeepFacing = 0;  // from 162
  int8_t m_nSpeedMode = 0;  // which of speed, time and distance are given (per command)
  int16_t m_nSpeed = 0;
  int16_t m_nSpeedAdd = 0;
  int16_t m_nDist = 0;
  int16_t m_nDistAdd = 0;
  int8_t m_nDistUnit = 0;  // from 159
  int16_t m_nParam = 0;
  int16_t m_nParamAdd = 0;
  int8_t m_bInertia = 0;
  int16_t m_nInertiaMax = 0;
  double m_dInertiaBrake = 0;
  int8_t m_nMoveAnime = 0;  // from 162
  int8_t m_nTarget = 0;     // from 767

  void RegisterFields(int version) override;

 protected:
  void FixUp(int fileVersion) override;
};

// Shot, sword and summon settings (64 stored fields, in stored order). Shots use the
// formation, movement and hit values; swords the side, layer, hit values, sword type and
// size; the summons the formation, their palette entry and their own modes. The fields
// at the end without a use are kept as stored.
class cEdShot : public cRecord {
 public:
  static constexpr int kFieldCount = 64;
  int8_t m_nGraphic = 0;              // "グラフィック" 1-120 (0 taken as 1)
  int8_t m_nZ = 0;                    // "Z座標" drawing layer 0-7
  int16_t m_nFormationValue[3] = {};  // "フォーメーション固有1"-"3" (one entry)
  int8_t m_nReference = 0;    // from 671: lightning and surround: 0 the aim slot's target, 1 the hero, 2 the shooter
  int8_t m_nCount = 0;        // "発射数" bullets per formation (summons: "数")
  int8_t m_nClones = 0;       // "発射数に対する分身数" clone groups after the first
  int8_t m_nAimSlot = 0;      // from 767: target slot the aim uses
  int16_t m_nAngle = 0;       // "角度のズレ" degrees
  int16_t m_nAngleAdd = 0;    // "分身値による角度のズレ"
  int8_t m_bAngleMirror = 0;  // from 158: the offset becomes 360 - angle for a shooter facing right
  int16_t m_nSpread = 0;      // "分散角度" random spread of each group's angle
  int8_t m_nFormation = 0;    // 0 line A, 1 line B, 2 fan, 3 lightning, 4 burst, 5 surround
  int8_t m_nDir = 0;          // direction, as the movement directions
  int16_t m_nOffsetX = 0, m_nOffsetXAdd = 0;  // "発射位置のズレX(dot)" and its increase per clone group
  int16_t m_nOffsetY = 0, m_nOffsetYAdd = 0;  // "発射位置のズレY(dot)" and its increase per clone group
  int8_t m_bMirrorX = 0, m_bMirrorY = 0;      // the offset's axis is negated for a shooter facing right
  int16_t m_nSwordType = 0;   // sword: entry of the sword-type database
  int8_t m_bAim = 0;          // the firing direction aims at the aim slot's target
  int8_t m_nSide = 0;         // "勢力" 0-7
  int8_t m_nMoveType = 0;     // movement type 0-9
  int8_t m_nForceMode = 0;    // character summons: 0 the definition's side, 1 the summoner's, 2 "勢力"
  int8_t m_bReverseDir = 0;   // character summons: face away from the summoner
  int8_t m_nBlockMode = 0;    // block summons: 0 write, 1 erase, 2 toggle
  int8_t m_bKeepHero = 0;     // block summons: no block where the hero would be inside it
  int8_t m_bKeepChara = 0;    // block summons: the same for computer characters
  int16_t m_nMoveValue[3] = {};  // "移動タイプ固有1"-"3" (one entry)
  int8_t m_nMoveSlot = 0;     // from 767: target slot of movement types 3 and 6
  int8_t m_bScrollSync = 0;   // from 211: the bullet moves with the auto-scroll
  int16_t m_nSpeed = 0;       // "速度" tenths of a dot per frame
  int16_t m_nSpeedAdd = 0;    // "分身値による増加速度"
  int8_t m_bAccel = 0;        // from 213: acceleration on
  int16_t m_nAccel = 0;       // from 213: "加速度"
  int16_t m_nAccelAdd = 0;    // from 213: "分身値による増加加速度"
  int16_t m_nRange = 0;       // "飛距離(hbl)"
  int8_t m_bRange = 0;        // range on
  int16_t m_nRangeAdd = 0;    // "分身値による増加飛距離"
  int8_t m_bLife = 0;         // lifetime on
  int8_t m_nSwordSize = 0;    // sword: size factor (0 taken as 1)
  int16_t m_nLife = 0;        // "存在時間(1/10s)"
  int16_t m_nLifeAdd = 0;     // "分身値よる増加存在時間"
  int8_t m_bCancel = 0;       // cancels shots of other sides with "消滅値"
  int8_t m_bPierce = 0;       // keeps flying after hitting a character
  int8_t m_bPierceBlock = 0;  // from 636: keeps flying after hitting a block character
  int8_t m_nPalette = 0;      // summons: 0 common palette, 1 stage palette
  int8_t m_nCancelValue = 0;  // "消滅値" 1-9
  int32_t m_nPower = 0;       // "威力"
  int16_t m_nSummon = 0;      // summons: entry of the palette list
  int8_t m_nImpact = 0;       // "衝撃"
  int16_t m_nEffect = 0;      // "エフェクト" hit effect, 0 none
  int8_t m_nItemSource = 0;   // "取得アイテム" source: 0 none, 1 common palette, 2 stage palette
  int16_t m_nItem = 0;        // "取得アイテム" entry
  int8_t m_nSpare55 = 0, m_nSpare56 = 0;
  int8_t m_nSpare57 = 0;      // from 197
  int8_t m_nSpare58 = 0;
  int16_t m_nSpare59 = 0;
  int8_t m_nSpare60 = 0, m_nSpare61 = 0, m_nSpare62 = 0;
  int8_t m_bAttack = 0;       // from 762: the hits count as attacks of the owner (triggers 20-24)
  int8_t m_nAttackId = 0;     // from 762: key of those triggers: 0 every flow, else the flow ID

  void RegisterFields(int version) override;
};

class cFlow;

// One command of a flow or of an item's pick-up list.
class cCmd : public cRecord {
 public:
  int8_t m_nSet = 0;   // CommandSet: 0 character command, 1 item command
  int8_t m_nType = 0;  // type within the set (CommandType, ItemCommandType)
  std::string m_szText;
  int16_t m_nTime = 0;     // tenths of a second
  int16_t m_nTimeAdd = 0;  // per clone value
  int8_t m_bNoWait = 0;
  int16_t m_nSound = 0;
  int8_t m_bSoundOnScreen = 0;
  int16_t m_nAnime = 0;
  std::shared_ptr<cEdMove> m_spMove;
  std::shared_ptr<cEdShot> m_spShot;
  std::shared_ptr<cCondList> m_spCondList;  // stored from 764
  std::vector<cFlow> m_vFlow;
  std::vector<int32_t> m_vParam;

  cCmd();
  // Copies are deep: the attached movement, shot and condition list are copied too, so
  // each object's commands can be changed on their own.
  cCmd(const cCmd& other);
  cCmd& operator=(const cCmd& other);
  cCmd(cCmd&&) noexcept;
  cCmd& operator=(cCmd&&) noexcept;
  ~cCmd() override;

  void RegisterFields(int version) override;

 protected:
  void Tail(RecordTail& io) override;
  void FixUp(int fileVersion) override;
};

// One flow: trigger, conditions, key sequence and commands.
class cFlow : public cRecord {
 public:
  std::string m_szName;  // memo name, from 676; emptied after loading
  int8_t m_nFlowId = 0;
  int8_t m_nGroup = 0;
  int8_t m_bTestPlayOnly = 0;
  int8_t m_nCondMode = 0;
  int8_t m_bCondOnce = 0;
  uint8_t m_nTrigger = 0;       // FlowTrigger (TriggerOf)
  int8_t m_bSetTarget = 0;      // from 762
  int8_t m_nSetTargetSlot = 0;  // from 767
  int8_t m_nKeyGap = 0;
  int8_t m_bKeyHold = 0;
  std::vector<cCond> m_vCond;
  std::vector<cKeyCond> m_vKeyCond;
  std::vector<cCmd> m_vCmd;

  cFlow() = default;
  cFlow(const cFlow&) = default;
  cFlow& operator=(const cFlow&) = default;
  // Moves never throw (the record base copies nothing), so lists of them grow by moving.
  cFlow(cFlow&&) noexcept = default;
  cFlow& operator=(cFlow&&) noexcept = default;

  void RegisterFields(int version) override;

 protected:
  void Tail(RecordTail& io) override;
  void FixUp(int fileVersion) override;
};

// True when the command belongs to `set`.
inline bool InSet(const cCmd& cmd, CommandSet set) { return cmd.m_nSet == static_cast<int8_t>(set); }
// True for an item command of `type`.
inline bool IsItemCommand(const cCmd& cmd, ItemCommandType type) {
  return InSet(cmd, CommandSet::Item) && cmd.m_nType == static_cast<int8_t>(type);
}
// The character command type a command runs as: a character command's own type; an item
// command's type t (2-24) as t + kItemCommandTypeOffset. Unknown for item types 0 (none)
// and 1 (flow change) and for numbers outside the tables.
CommandType CharaTypeOf(const cCmd& cmd);
// The flow's trigger.
inline FlowTrigger TriggerOf(const cFlow& flow) { return static_cast<FlowTrigger>(flow.m_nTrigger); }

// Number of parameters a command of (set, type) holds in the current format; -1 for a
// type outside the tables.
int CommandParamCount(int set, int type);

// Brings the parameter list of a command read from a file of format fileVersion up to
// the current layout (renumbering, inserts, resizes, the movement and shot adjustments).
void FixUpCommandParams(cCmd& cmd, int fileVersion);

// Deepest nesting of commands carrying flows that a file may hold.
constexpr int kMaxFlowNesting = 32;

}  // namespace zentrel
