// Bringing the parameter lists of commands from older formats up to the current layout.
// Each step below applies to files older than the version it names, in the order given;
// after them every parameter list has the length its command type has today.
#include <algorithm>
#include <array>

#include "stage/flow_records.h"

namespace zentrel {

namespace {

// Parameters per character command type 0-39 in the current format.
constexpr std::array<int, kCommandTypeCount> kCharaParamCount = {
    0, 0, 0, 0, 0, 0, 0, 0, 0, 1,    // 0-9
    5, 0, 0, 0, 0, 0, 4, 11, 1, 19,  // 10-19
    0, 16, 22, 5, 3, 2, 3, 1, 2, 9,  // 20-29
    3, 3, 16, 8, 2, 1, 2, 0, 5, 2,   // 30-39
};

// The parameter list with the editing words of the steps: absent entries read as 0 and
// are never created by a conditional change.
class Params {
 public:
  explicit Params(std::vector<int32_t>& v) : v_(v) {}
  int32_t Get(size_t k) const { return k < v_.size() ? v_[k] : 0; }
  void Set(size_t k, int32_t value) {
    if (k >= v_.size()) v_.resize(k + 1, 0);
    v_[k] = value;
  }
  void Add(size_t k, int32_t by) {
    if (k < v_.size()) v_[k] += by;
  }
  void Resize(size_t n) { v_.resize(n, 0); }
  // Resizes to n, moves the entries from k up by one (the last one falls off), stores value at k.
  void Insert(size_t k, int32_t value, size_t n) {
    Resize(n);
    if (k >= n) return;
    for (size_t i = n - 1; i > k; --i) v_[i] = v_[i - 1];
    v_[k] = value;
  }
  void Clear() { v_.clear(); }

 private:
  std::vector<int32_t>& v_;
};

// Status shift of "ステータスの操作" for status numbers above n.
void StatusShift(Params& p, int n) {
  if (p.Get(0) == 0 && p.Get(3) != 2 && p.Get(4) > n) p.Add(4, 1);
  if (p.Get(6) == 2 && p.Get(12) != 2 && p.Get(13) > n) p.Add(13, 1);
}

// The character command type the fix-up steps treat a command as: every command that is
// not an item command counts as a character command.
CommandType FixUpType(const cCmd& cmd) {
  if (!InSet(cmd, CommandSet::Item)) return ToCommandType(cmd.m_nType);
  return cmd.m_nType >= 2 ? ToCommandType(cmd.m_nType + kItemCommandTypeOffset) : CommandType::Unknown;
}

}  // namespace

CommandType CharaTypeOf(const cCmd& cmd) {
  if (InSet(cmd, CommandSet::Chara)) return ToCommandType(cmd.m_nType);
  if (InSet(cmd, CommandSet::Item) && cmd.m_nType >= 2 && cmd.m_nType <= 24)
    return ToCommandType(cmd.m_nType + kItemCommandTypeOffset);
  return CommandType::Unknown;
}

int CommandParamCount(int set, int type) {
  if (set == static_cast<int>(CommandSet::Item)) {
    if (type == static_cast<int>(ItemCommandType::None)) return 0;
    if (type == static_cast<int>(ItemCommandType::FlowChange)) return 2;
    if (type >= 2 && type <= 24) return kCharaParamCount[static_cast<size_t>(type + kItemCommandTypeOffset)];
    return -1;
  }
  if (type >= 0 && type < static_cast<int>(kCharaParamCount.size())) return kCharaParamCount[static_cast<size_t>(type)];
  return -1;
}

void FixUpCommandParams(cCmd& cmd, int fileVersion) {
  using enum CommandType;
  const bool item = InSet(cmd, CommandSet::Item);
  if (fileVersion < kFormatVersion) {
    if (fileVersion < 734) {
      // Vanish (item type 9) came in: the types from it on moved up one.
      if (!item && cmd.m_nType >= Number(Vanish)) ++cmd.m_nType;
      if (item && cmd.m_nType >= Number(Vanish) - kItemCommandTypeOffset) ++cmd.m_nType;
    }
    // The steps name character types; an item command of type t takes those of t + 15.
    const CommandType T = FixUpType(cmd);
    Params p(cmd.m_vParam);
    auto older = [&](int v) { return fileVersion < v; };

    if (older(145) && T == StageClear) p.Resize(11);
    if (older(166) && T == Music) {
      p.Resize(2);
      p.Set(1, 1);
    }
    if (older(168) && T == StatusOperation) StatusShift(p, 9);
    if (older(189) && T == TargetSetting) p.Insert(2, 0, 16);
    if (older(194) && T == Picture) p.Insert(6, 1, 16);
    if (older(195) && (T == CharaEffect || T == ScreenEffect)) p.Insert(1, 0, 3);
    if (older(203) && !item && (T == CharaSummon || T == ItemSummon)) p.Clear();
    if (older(203) && !item && T == FlowOperation) p.Resize(4);
    if (older(203) && T == StatusOperation) StatusShift(p, 4);
    if (older(210) && T == StatusOperation2 && p.Get(0) != 2 && p.Get(1) > 5) p.Add(1, 1);
    if (older(219) && T == GraphicChange && p.Get(0) == 3) p.Set(1, std::min(p.Get(1) + 1, 119));
    if (older(220) && !item && T == Shot && cmd.m_spShot)
      cmd.m_spShot->m_nGraphic = static_cast<int8_t>(std::min(cmd.m_spShot->m_nGraphic + 1, 119));
    if (older(514) && !item && T == ChargeMove && cmd.m_spMove) {
      cmd.m_spMove->m_nAngle = 0;
      cmd.m_spMove->m_nAngleAdd = 0;
      cmd.m_spMove->m_bAngleMirror = 1;
    }
    if (older(545) && T == Message) {
      p.Resize(19);
      p.Set(10, 1);
    }
    if (older(545) && T == Picture) {
      p.Resize(16);
      p.Set(11, 0);
    }
    if (older(546) && T == Message) p.Set(10, (p.Get(0) == 0 || p.Get(0) == 7) ? 1 : 0);
    if (older(547) && T == Message) {
      p.Resize(19);
      p.Set(11, 0);
      p.Set(12, 0);
      p.Set(13, 0);
      p.Set(14, 1);
      p.Set(15, 0);
    }
    if (older(547) && T == Picture) {
      p.Resize(16);
      p.Set(12, 0);
      p.Set(13, 0);
    }
    if (older(556) && T == Message) {
      p.Resize(19);
      p.Set(16, 1);
    }
    if (older(722) && T == StageClear && p.Get(0) > 1) p.Add(0, 1);
    if (older(723) && T == Message) {
      p.Resize(19);
      p.Set(17, 0);
    }
    if (older(723) && T == Picture) {
      p.Resize(16);
      p.Set(14, 0);
    }
    if (older(726) && T == Arrangement) {
      p.Resize(5);
      p.Set(0, Number(Shot));  // the arrangement's target type
    }
    if (older(727) && T == Arrangement && ToCommandType(p.Get(0)) == Shot) {
      for (int n : {1, 2, 3, 13, 14, 15, 16})
        if (p.Get(1) > n) p.Add(1, 1);
    }
    if (older(734) && T == Arrangement && p.Get(0) >= Number(Vanish)) p.Add(0, 1);
    if (older(747) && T == TargetSetting) {
      p.Resize(16);
      p.Set(10, 0);
      p.Set(11, 1);
      p.Set(14, 0);
    }
    if (older(760) && !item && T == FlowOperation) {
      p.Resize(4);
      p.Set(3, 0);
    }
    if (older(764) && !item && T == FlowOperation) {
      cmd.m_spCondList = std::make_shared<cCondList>();
      cmd.m_spCondList->m_bUse = 0;
    }
    if (older(767) && !item && T == Turn && p.Get(0) > 3) p.Add(0, 6);
    if (older(767) && T == Warp && cmd.m_spMove && cmd.m_spMove->m_nAimMode > 1) cmd.m_spMove->m_nAimMode += 3;
    if (older(767) && T == TargetSetting) p.Insert(0, 0, 16);
    if (older(767) && T == StatusOperation) {
      if (p.Get(0) == 0 && p.Get(3) > 1) p.Add(3, 3);
      if (p.Get(6) == 2 && p.Get(12) > 1) p.Add(12, 3);
    }
    if (older(767) && T == StatusOperation2 && p.Get(0) > 1) p.Add(0, 3);
    if (older(820) && T == StatusOperation2) p.Resize(5);
    if (older(879) && T == Animation) {
      p.Resize(2);
      p.Set(1, 0);
    }
    if (older(882) && T == Warp && cmd.m_spMove) {
      cmd.m_spMove->m_bUseX = 1;
      cmd.m_spMove->m_bUseY = 1;
    }
    if (older(882) && T == StatusOperation) {
      p.Resize(22);
      p.Set(18, 0);
      p.Set(19, 0);
      if (p.Get(0) == 0 && p.Get(3) != 5 && p.Get(4) > 5) p.Add(4, 2);
      if (p.Get(6) == 2 && p.Get(12) != 5 && p.Get(13) > 5) p.Add(13, 2);
    }
    if (older(891) && T == Message) {
      p.Resize(19);
      if (p.Get(0) == 8) p.Set(0, 9);
    }
    if (older(891) && T == Effect) {
      p.Resize(9);
      if (p.Get(1) == 4) p.Set(1, 5);
    }
    if (older(891) && T == Picture) {
      p.Resize(16);
      if (p.Get(1) == 4) p.Set(1, 5);
    }
    if (older(892) && T == Warp && cmd.m_spMove) cmd.m_spMove->m_nRefPoint = 2;
    if (older(892) && T == StatusOperation) {
      p.Resize(22);
      p.Set(20, 2);
      p.Set(21, 0);
    }
    if (older(898) && T == Arrangement && ToCommandType(p.Get(0)) == Picture && p.Get(1) >= 0) p.Add(1, 1);
    if (older(899) && T == Arrangement) {
      const CommandType target = ToCommandType(p.Get(0));
      if (target == Shot) {
        if (p.Get(1) > 13) p.Add(1, 1);
      } else if (target == BlockSummon || target == CharaSummon || target == ItemSummon || target == Effect) {
        if (p.Get(1) >= 0) p.Add(1, 1);
      } else if (target == StatusOperation) {
        if (p.Get(1) >= 0) p.Add(1, 2);
      }
    }
    if (older(915) && T == StageClear) p.Resize(11);
    if (older(944) && T == StageClear) {
      p.Resize(11);
      p.Set(10, 1);
    }
  }
  // Every command holds exactly the parameters of its type (types outside the tables,
  // which the editor never writes, keep what they have).
  const int n = CommandParamCount(cmd.m_nSet, cmd.m_nType);
  if (n >= 0) cmd.m_vParam.resize(static_cast<size_t>(n), 0);
}

}  // namespace zentrel
