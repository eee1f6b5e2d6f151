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

// Shot, sword and summon settings (64 stored fields). The first ones are the shot's
// graphic, its layer and the formation's three values; the others are kept by stored
// position (m_nF<n> is the n-th stored field) until the shot code names them.
class cEdShot : public cRecord {
 public:
  static constexpr int kFieldCount = 64;
  int8_t m_nGraphic = 0;          // 1 "グラフィック"
  int8_t m_nZ = 0;                // 2 "Z座標"
  int16_t m_nFormationValue[3] = {};  // 3 "フォーメーション固有1"-"3" (one entry)
  int8_t m_nF4 = 0;   // from 671
  int8_t m_nF5 = 0, m_nF6 = 0;
  int8_t m_nF7 = 0;   // from 767
  int16_t m_nF8 = 0, m_nF9 = 0;
  int8_t m_nF10 = 0;  // from 158
  int16_t m_nF11 = 0;
  int8_t m_nF12 = 0, m_nF13 = 0;
  int16_t m_nF14 = 0, m_nF15 = 0, m_nF16 = 0, m_nF17 = 0;
  int8_t m_nF18 = 0, m_nF19 = 0;
  int16_t m_nF20 = 0;
  int8_t m_nF21 = 0, m_nF22 = 0, m_nF23 = 0, m_nF24 = 0, m_nF25 = 0, m_nF26 = 0, m_nF27 = 0, m_nF28 = 0;
  int16_t m_nF29[3] = {};  // one entry
  int8_t m_nF30 = 0;       // from 767
  int8_t m_nF31 = 0;       // from 211
  int16_t m_nF32 = 0, m_nF33 = 0;
  int8_t m_nF34 = 0;                 // from 213
  int16_t m_nF35 = 0, m_nF36 = 0;    // from 213
  int16_t m_nF37 = 0;
  int8_t m_nF38 = 0;
  int16_t m_nF39 = 0;
  int8_t m_nF40 = 0, m_nF41 = 0;
  int16_t m_nF42 = 0, m_nF43 = 0;
  int8_t m_nF44 = 0, m_nF45 = 0;
  int8_t m_nF46 = 0;  // from 636
  int8_t m_nF47 = 0, m_nF48 = 0;
  int32_t m_nF49 = 0;
  int16_t m_nF50 = 0;
  int8_t m_nF51 = 0;
  int16_t m_nF52 = 0;
  int8_t m_nF53 = 0;
  int16_t m_nF54 = 0;
  int8_t m_nF55 = 0, m_nF56 = 0;
  int8_t m_nF57 = 0;  // from 197
  int8_t m_nF58 = 0;
  int16_t m_nF59 = 0;
  int8_t m_nF60 = 0, m_nF61 = 0, m_nF62 = 0;
  int8_t m_nF63 = 0, m_nF64 = 0;  // from 762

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
