// A headless stage of objects for tests and benchmarks: the block map built from a stage,
// the object world with its characters, and the per-step loop of the stage play in its
// object part (no window, no drawing, no shots or items).
//
//   StageBuilder b(20, 15);
//   b.Floor().Hero(2, 12);
//   ObjectHarness h(b.Stage());          // level and gravity from the stage
//   h.World().m_Hooks.runFlows = ...;    // stand-in for flows: set speeds, jumps ...
//   h.Frames(30);
//   h.Hero()->m_dY ...; h.Triggers() ...
//
// One step, in the stage play's order: activity marks; every character's step start;
// auto-scroll; each computer character in play gets trigger 0 and its flow pass, then
// moves (MoveX, gravity, MoveY), its impacts decay and its timers count down; then the
// hero the same way, followed by the squeeze checks. A character whose flow pass reports
// it dead, whose HP is 0, that a block killed or that fell out of the map has its death
// processed; a computer character that died is removed at the end of the step. The hero's
// death is a miss (MissReason) and ends its steps.
#pragma once

#include <functional>
#include <vector>

#include "data/sysdata.h"
#include "objects/world.h"
#include "stage/block_map.h"
#include "stage/stage.h"
#include "support/kind_printers.h"

namespace zentrel {

struct TriggerRecord {
  int identity;  // the object's
  FlowTrigger trigger;
  int other;     // identity of the other party, 0 none
  int key;
  int step;      // harness step count when raised
};

enum class MissReason { None, Block, Fell, Crushed, Hp };

class ObjectHarness {
 public:
  // The stage is copied; its derived settings are recomputed from S22/S23. sysdata null: a
  // new system data (every switch off).
  explicit ObjectHarness(const cStage& stage, const cSystemData* sysdata = nullptr);

  cObjectWorld& World() { return world_; }
  cBlockMap& Map() { return map_; }
  cStage& Stage() { return stage_; }
  cHero* Hero() { return world_.Hero(); }
  // The i-th character in creation order (the hero first when placed).
  cChara& Chara(size_t i) { return *world_.Charas().at(i); }
  size_t Count() const { return world_.Charas().size(); }

  void Step();
  void Frame();
  void Frames(int n);
  int StepCount() const { return steps_; }

  // Recorded FireTrigger calls (recording on by default).
  const std::vector<TriggerRecord>& Triggers() const { return triggers_; }
  void ClearTriggers() { triggers_.clear(); }
  // The triggers raised on one object, in order, leaving out Always.
  std::vector<FlowTrigger> TriggersOf(const cChara& c) const;
  bool m_bRecordTriggers = true;
  // Also call this for every raised trigger (after recording).
  std::function<void(cChara&, FlowTrigger, cChara*, int)> m_OnTrigger;

  MissReason Miss() const { return miss_; }
  int Deaths() const { return deaths_; }

 private:
  [[gnu::noinline]] void Record(const cChara& object, FlowTrigger trigger, const cChara* other, int key);
  // Moves one character; true when it died by the move (block, fall, crush).
  bool MoveOne(cChara& c, MissReason& why);

  cStage stage_;
  cBlockMap map_;
  cSystemData sys_;
  cObjectWorld world_;
  std::vector<TriggerRecord> triggers_;
  int steps_ = 0;
  MissReason miss_ = MissReason::None;
  int deaths_ = 0;
};

}  // namespace zentrel
