/*
 * Lays out flows, conditions and commands as stored records that can be read from every supported
 * format. For each class, RegisterFields lists the plain fields present in format v, Tail handles
 * attached records and lists, and FixUp converts values from older formats once they have been
 * read. The order of the AddField and Tail calls is the order in the file, so moving a line or
 * changing a version test shifts everything read after it. Flows hold commands and commands can
 * hold flows, so reading, copying and destroying them recurse through both classes.
 */
#include "stage/flow_records.h"

#include <algorithm>

#include "platform/log.h"

namespace zentrel {

// The low byte goes first whatever the machine's byte order, and the value passes through uint16_t
// so that shifting never touches a sign: -2 becomes 0xFFFE, is written as FE FF and reads back as
// -2. The name matters only when describing.
void TailShort(RecordTail& io, const char* name, int16_t& value) {
  switch (io.GetMode()) {
    case RecordTail::Mode::Read: {
      uint8_t b[2];
      // A failed read leaves value as it was, so the caller must look at the reader's state and
      // not at the value.
      if (io.Reader()->ReadBytes(b, 2)) value = static_cast<int16_t>(static_cast<uint16_t>(b[0] | (b[1] << 8)));
      return;
    }
    case RecordTail::Mode::Write: {
      const uint16_t u = static_cast<uint16_t>(value);
      const uint8_t b[2] = {static_cast<uint8_t>(u), static_cast<uint8_t>(u >> 8)};
      io.Writer()->WriteBytes(b, 2);
      return;
    }
    case RecordTail::Mode::Describe: io.Visitor()->Int(name, value); return;
  }
}

// --- cCond ---------------------------------------------------------------------------------

void cCond::RegisterFields(int v) {
  cRecord::RegisterFields(v);
  AddField(m_nKind, "kind");
  AddField(m_nValue, "value");
  // The two branches exclude each other. A file of format 100 holds kind, value, two obsolete
  // 16-bit values, compare, percent and shape, in that order.
  if (v >= 110) {
    AddField(m_nRandLow, "randLow");
    AddField(m_nRandHigh, "randHigh");
    AddField(m_nSubject, "subject");
    AddField(m_nStatus, "status");
    AddField(m_nLeftKind, "leftKind");
    AddField(m_nScope, "scope");
    AddField(m_nIndex, "index");
    AddField(m_nOpKind, "opKind");
    AddField(m_nOpSubject, "opSubject");
    AddField(m_nOpStatus, "opStatus");
    AddField(m_nOpScope, "opScope");
    AddField(m_nOpIndex, "opIndex");
  } else {
    // Registered although nothing uses them: their bytes must be consumed, or compare would be
    // read from the wrong place.
    AddField(m_nObsolete[0], "obsolete1");
    AddField(m_nObsolete[1], "obsolete2");
  }
  AddField(m_nCompare, "compare");
  if (v >= 43) AddField(m_bPercent, "percent");
  if (v >= 883) {
    AddField(m_nCoord, "coord");
    AddField(m_nOpCoord, "opCoord");
  }
  if (v >= 893) {
    AddField(m_nRefPoint, "refPoint");
    AddField(m_nOpRefPoint, "opRefPoint");
  }
  AddField(m_nShape, "shape");
}

// --- cKeyCond ------------------------------------------------------------------------------

void cKeyCond::RegisterFields(int v) {
  cRecord::RegisterFields(v);
  AddField(m_bRelative, "relative");
  AddField(m_nShortest, "shortest");
  AddField(m_nLongest, "longest");
  AddField(m_bAnyLength, "anyLength");
  AddField(m_nCombination, "combination");
}

void cKeyCond::Tail(RecordTail& io) { io.ByteList("keys", m_vKey); }

// --- cCondList -----------------------------------------------------------------------------

void cCondList::RegisterFields(int v) {
  cRecord::RegisterFields(v);
  AddField(m_bUse, "use");
  AddField(m_nCondMode, "condMode");
}

void cCondList::Tail(RecordTail& io) {
  // A command carries this record from 764 on, but the conditions came with 766. In files of 764
  // and 765 it therefore consists of use and condMode alone, and reading a list there would take
  // bytes that belong to the command's flows.
  if (io.Version() >= 766) io.RecordList("conditions", m_vCond);
}

// --- cEdMove -------------------------------------------------------------------------------

void cEdMove::RegisterFields(int v) {
  cRecord::RegisterFields(v);
  AddField(m_nAimMode, "aimMode");  // 0 by direction, 1 towards a target point
  AddField(m_nDir, "dir");
  AddField(m_nAngle, "angle");
  AddField(m_nAngleAdd, "angleAdd");
  if (v >= 158) AddField(m_bAngleMirror, "angleMirror");
  AddField(m_bUseX, "useX");
  AddField(m_bUseY, "useY");
  AddField(m_nTargetXBl, "targetXBl");
  AddField(m_nTargetYBl, "targetYBl");
  AddField(m_nTargetXDot, "targetXDot");
  AddField(m_nTargetYDot, "targetYDot");
  AddField(m_nCoord, "coord");
  if (v >= 891) AddField(m_nUnit, "unit");
  if (v >= 892) AddField(m_nRefPoint, "refPoint");
  AddField(m_bStopAtTarget, "stopAtTarget");
  AddField(m_bNoX, "noX");
  AddField(m_bNoY, "noY");
  AddField(m_bMirrorX, "mirrorX");
  AddField(m_bMirrorY, "mirrorY");
  AddField(m_bReverseOnTurn, "reverseOnTurn");
  AddField(m_bStopOnArrive, "stopOnArrive");
  if (v >= 162) AddField(m_bKeepFacing, "keepFacing");
  AddField(m_nSpeedMode, "speedSpec");
  AddField(m_nSpeed, "speed");
  AddField(m_nSpeedAdd, "speedAdd");
  AddField(m_nDist, "dist");
  AddField(m_nDistAdd, "distAdd");
  if (v >= 159) AddField(m_nDistUnit, "distUnit");
  AddField(m_nParam, "param");
  AddField(m_nParamAdd, "paramAdd");
  AddField(m_bInertia, "inertia");
  AddField(m_nInertiaMax, "inertiaMax");
  AddField(m_dInertiaBrake, "inertiaBrake");
  if (v >= 162) AddField(m_nMoveAnime, "moveAnime");
  if (v >= 767) AddField(m_nTarget, "target");
}

void cEdMove::FixUp(int fileVersion) {
  // Fields that the old format did not hold are not filled by reading, so they get their neutral
  // value here.
  if (fileVersion < 158) m_bAngleMirror = 0;
  if (fileVersion < 159) m_nDistUnit = 0;
  if (fileVersion < 162) {
    m_bKeepFacing = 0;
    m_nMoveAnime = 0;
  }
  // Renumbers value 1 in files from 162 to 829. Older files have just been given 0 and pass
  // through unchanged, and a 1 in a file from 830 on keeps its present meaning.
  if (fileVersion < 830 && m_nMoveAnime == 1) m_nMoveAnime = 2;
}

// --- cEdShot -------------------------------------------------------------------------------

void cEdShot::RegisterFields(int v) {
  cRecord::RegisterFields(v);
  AddField(m_nGraphic, "graphic");
  AddField(m_nZ, "z");
  // The whole array of three values is registered as one entry, unlike the obsolete pair of cCond,
  // which is registered element by element.
  AddField(m_nFormationValue, "formationValue");
  if (v >= 671) AddField(m_nReference, "reference");
  AddField(m_nCount, "count");
  AddField(m_nClones, "clones");
  if (v >= 767) AddField(m_nAimSlot, "aimSlot");
  AddField(m_nAngle, "angle");
  AddField(m_nAngleAdd, "angleAdd");
  if (v >= 158) AddField(m_bAngleMirror, "angleMirror");
  AddField(m_nSpread, "spread");
  AddField(m_nFormation, "formation");
  AddField(m_nDir, "dir");
  AddField(m_nOffsetX, "offsetX");
  AddField(m_nOffsetXAdd, "offsetXAdd");
  AddField(m_nOffsetY, "offsetY");
  AddField(m_nOffsetYAdd, "offsetYAdd");
  AddField(m_bMirrorX, "mirrorX");
  AddField(m_bMirrorY, "mirrorY");
  AddField(m_nSwordType, "swordType");
  AddField(m_bAim, "aim");
  AddField(m_nSide, "side");
  AddField(m_nMoveType, "moveType");
  AddField(m_nForceMode, "forceMode");
  AddField(m_bReverseDir, "reverseDir");
  AddField(m_nBlockMode, "blockMode");
  AddField(m_bKeepHero, "keepHero");
  AddField(m_bKeepChara, "keepChara");
  AddField(m_nMoveValue, "moveValue");
  if (v >= 767) AddField(m_nMoveSlot, "moveSlot");
  if (v >= 211) AddField(m_bScrollSync, "scrollSync");
  AddField(m_nSpeed, "speed");
  AddField(m_nSpeedAdd, "speedAdd");
  if (v >= 213) {
    AddField(m_bAccel, "accel");
    AddField(m_nAccel, "accelAmount");
    AddField(m_nAccelAdd, "accelAdd");
  }
  AddField(m_nRange, "range");
  AddField(m_bRange, "rangeOn");
  AddField(m_nRangeAdd, "rangeAdd");
  AddField(m_bLife, "lifeOn");
  AddField(m_nSwordSize, "swordSize");
  AddField(m_nLife, "life");
  AddField(m_nLifeAdd, "lifeAdd");
  AddField(m_bCancel, "cancel");
  AddField(m_bPierce, "pierce");
  if (v >= 636) AddField(m_bPierceBlock, "pierceBlock");
  AddField(m_nPalette, "palette");
  AddField(m_nCancelValue, "cancelValue");
  AddField(m_nPower, "power");
  AddField(m_nSummon, "summon");
  AddField(m_nImpact, "impact");
  AddField(m_nEffect, "effect");
  AddField(m_nItemSource, "itemSource");
  AddField(m_nItem, "item");
  // The spare values stay registered so that they survive loading and saving, and so that attack
  // and attackId are found at their place behind them.
  AddField(m_nSpare55, "spare55");
  AddField(m_nSpare56, "spare56");
  if (v >= 197) AddField(m_nSpare57, "spare57");
  AddField(m_nSpare58, "spare58");
  AddField(m_nSpare59, "spare59");
  AddField(m_nSpare60, "spare60");
  AddField(m_nSpare61, "spare61");
  AddField(m_nSpare62, "spare62");
  if (v >= 762) {
    AddField(m_bAttack, "attack");
    AddField(m_nAttackId, "attackId");
  }
}

// --- cCmd ----------------------------------------------------------------------------------

namespace {
template <class T>
std::shared_ptr<T> DeepCopy(const std::shared_ptr<T>& p) {
  return p ? std::make_shared<T>(*p) : nullptr;
}
}  // namespace

// The special members are defined here, not in the header, because the header declares m_vFlow
// while cFlow is still an incomplete type.
cCmd::cCmd() = default;
// Written out because the default copy would share the three attached records. Copying m_vFlow
// copies each nested flow and, through its commands, comes back to this constructor, so the whole
// tree is duplicated. A member added to the class must be added to this list too, or copies
// silently lose it.
cCmd::cCmd(const cCmd& o)
    : cRecord(o),
      m_nSet(o.m_nSet),
      m_nType(o.m_nType),
      m_szText(o.m_szText),
      m_nTime(o.m_nTime),
      m_nTimeAdd(o.m_nTimeAdd),
      m_bNoWait(o.m_bNoWait),
      m_nSound(o.m_nSound),
      m_bSoundOnScreen(o.m_bSoundOnScreen),
      m_nAnime(o.m_nAnime),
      m_spMove(DeepCopy(o.m_spMove)),
      m_spShot(DeepCopy(o.m_spShot)),
      m_spCondList(DeepCopy(o.m_spCondList)),
      m_vFlow(o.m_vFlow),
      m_vParam(o.m_vParam) {}
cCmd& cCmd::operator=(const cCmd& o) {
  if (this != &o) {
    // The copy is complete before the old contents go. If copying throws, this command is
    // unchanged, and assigning from a command nested in its own flows works, since the source is
    // still alive while it is copied. The next line picks the move assignment, so it does not
    // recurse.
    cCmd copy(o);
    *this = std::move(copy);
  }
  return *this;
}
// A move hands over the attached records and lists without copying them. Being noexcept, it lets a
// growing vector of commands move its elements rather than deep-copy them.
cCmd::cCmd(cCmd&&) noexcept = default;
cCmd& cCmd::operator=(cCmd&&) noexcept = default;
cCmd::~cCmd() = default;

void cCmd::RegisterFields(int v) {
  cRecord::RegisterFields(v);
  AddField(m_nSet, "set");
  AddField(m_nType, "type");
  AddField(m_nTime, "time");
  AddField(m_nTimeAdd, "timeAdd");
  AddField(m_bNoWait, "noWait");
  AddField(m_nSound, "sound");
  AddField(m_bSoundOnScreen, "soundOnScreen");
  AddField(m_nAnime, "anime");
  AddText(m_szText, "text");
}

// The three attached records come first, then the nested flows, then the parameters. A file before
// 764 has no condition list at all, so m_spCondList is left alone.
void cCmd::Tail(RecordTail& io) {
  io.Optional("move", m_spMove);
  io.Optional("shot", m_spShot);
  if (io.Version() >= 764) io.Optional("condList", m_spCondList);
  if (io.Reading()) {
    // A damaged file must not nest deeper than the stack allows.
    if (!io.Reader()->EnterNested(kMaxFlowNesting, "commands carrying flows nest too deeply")) return;
    io.RecordList("flows", m_vFlow);
    io.Reader()->LeaveNested();
  } else {
    io.RecordList("flows", m_vFlow);
  }
  io.IntList("params", m_vParam);
}

// The parameter layout depends on the set and type, and the conversion also adjusts the attached
// movement and shot, so it gets the whole command.
void cCmd::FixUp(int fileVersion) { FixUpCommandParams(*this, fileVersion); }

// --- cFlow ---------------------------------------------------------------------------------

void cFlow::RegisterFields(int v) {
  cRecord::RegisterFields(v);
  AddField(m_nFlowId, "flowId");
  AddField(m_nGroup, "group");
  AddField(m_bTestPlayOnly, "testPlayOnly");
  AddField(m_nCondMode, "condMode");
  AddField(m_bCondOnce, "condOnce");
  AddField(m_nTrigger, "trigger");
  if (v >= 762) AddField(m_bSetTarget, "setTarget");
  if (v >= 767) AddField(m_nSetTargetSlot, "setTargetSlot");
  AddField(m_nKeyGap, "keyGap");
  AddField(m_bKeyHold, "keyHold");
  if (v >= 676) AddText(m_szName, "name");
}

void cFlow::Tail(RecordTail& io) {
  io.RecordList("conditions", m_vCond);
  io.RecordList("keyConditions", m_vKeyCond);
  io.RecordList("commands", m_vCmd);
}

void cFlow::FixUp(int fileVersion) {
  // The trigger numbers moved as triggers were added; bring old numbers to today's.
  int t = m_nTrigger;
  // The steps run from oldest to newest, and each expects the numbering left by the one before, so
  // their order must not change. Trigger 16 from format 100 goes 17, 19, 22 and then 23, 24, 25,
  // 26.
  if (fileVersion < 132 && t > 10) ++t;
  // Files before 163 keep their group only for trigger 0.
  if (fileVersion < 163 && t != 0) m_nGroup = 0;
  if (fileVersion < 164 && t > 4) t += 2;
  if (fileVersion < 762 && t > 17) t += 3;
  if (fileVersion < 900) {
    // Each test looks at the number already raised by the previous line, not at the stored one: 2
    // ends as 3, 3 as 5, 18 as 20, 19 as 22 and 20 as 24. Turning these into else branches or
    // reordering them would give other results.
    if (t >= 2) ++t;
    if (t >= 4) ++t;
    if (t >= 21) ++t;
    if (t >= 23) ++t;
  }
  m_nTrigger = static_cast<uint8_t>(t);
  if (fileVersion < 762) m_bSetTarget = 0;
  if (fileVersion < 767) m_nSetTargetSlot = 0;
  // The memo name is the author's note; play never uses it.
  m_szName.clear();
}

}  // namespace zentrel
