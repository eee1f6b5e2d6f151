/*
 * Runs an object world on the harness's own copies of the stage and system data. Frames goes down
 * through Frame and Step to MoveOne, while raised triggers come back through the fireTrigger hook
 * and are stored with the current step count. Miss and death results stay set across steps.
 */
#include "support/object_harness.h"

namespace zentrel {

ObjectHarness::ObjectHarness(const cStage& stage, const cSystemData* sysdata)
    : stage_(stage), sys_(sysdata ? *sysdata : cSystemData()) {
  // Comes first because the map and the world are both set up from this stage.
  stage_.RecomputeDerived();
  map_.Build(stage_);
  world_.Setup(stage_, map_, sys_);
  // Recording is out of line, so that a trigger with nothing to record or forward (the
  // benchmarks') costs the hook's call and two tests.
  world_.m_Hooks.fireTrigger = [this](cChara& object, FlowTrigger trigger, cChara* other, int key) {
    if (m_bRecordTriggers) Record(object, trigger, other, key);
    if (m_OnTrigger) m_OnTrigger(object, trigger, other, key);
  };
  // Runs after the hook is set, so a trigger raised during creation would be recorded, with step
  // 0.
  world_.CreateCharacters(stage_);
}

void ObjectHarness::Record(const cChara& object, FlowTrigger trigger, const cChara* other, int key) {
  triggers_.push_back(TriggerRecord{object.m_nIdentity, trigger, other ? other->m_nIdentity : 0, key, steps_});
}

std::vector<FlowTrigger> ObjectHarness::TriggersOf(const cChara& c) const {
  std::vector<FlowTrigger> out;
  for (const TriggerRecord& t : triggers_)
    if (t.identity == c.m_nIdentity && t.trigger != FlowTrigger::Always) out.push_back(t.trigger);
  return out;
}

// A block kill is reported ahead of a fall, and a fall ahead of crushing; a survivor leaves why
// untouched.
bool ObjectHarness::MoveOne(cChara& c, MissReason& why) {
  c.MoveX();
  c.ApplyGravity();
  const AreaCode codeY = c.MoveY();
  c.EndMoves();
  if (c.m_BlockResult == BlockResult::Killed) {
    why = MissReason::Block;
    return true;
  }
  if (codeY == AreaCode::Fell) {
    why = MissReason::Fell;
    return true;
  }
  // Only the hero is tested for being crushed between blocks.
  if (c.IsHero() && (c.SqueezedX() || c.SqueezedY())) {
    why = MissReason::Crushed;
    return true;
  }
  return false;
}

void ObjectHarness::Step() {
  ++steps_;
  world_.UpdateActivity();
  for (const auto& c : world_.Charas()) c->BeginStep();
  if (world_.m_CamX.m_bAuto) world_.m_CamX.Step();
  if (world_.m_CamY.m_bAuto) world_.m_CamY.Step();

  cHero* hero = world_.Hero();
  // A death processed here may not change the list: removal waits for the step's end.
  const size_t n = world_.Charas().size();
  // A character appended during the loop lies past n and waits for the next step.
  for (size_t i = 0; i < n; ++i) {
    cChara& c = *world_.Charas()[i];
    if (&c == hero || c.m_bDying || !c.m_bInPlay) continue;
    FireTrigger(c, FlowTrigger::Always);
    MissReason why = MissReason::None;
    // HP is read after the flows, so damage they deal counts at once and skips the move.
    bool died = c.RunFlows(false) || c.m_nHp <= 0;
    if (!died) died = MoveOne(c, why);
    if (died) {
      ++deaths_;
      world_.ProcessCharacterDeath(c);
      continue;
    }
    c.TickTimers();
  }

  if (hero && !hero->m_bDying) {
    FireTrigger(*hero, FlowTrigger::Always);
    MissReason why = MissReason::None;
    bool died = hero->RunFlows(false);
    if (died || hero->m_nHp <= 0) why = MissReason::Hp;
    else died = MoveOne(*hero, why);
    // Both are tested: with HP 0 and RunFlows false, died stays false and only why tells of the
    // death.
    if (died || why != MissReason::None) {
      miss_ = why;
      ++deaths_;
      world_.ProcessCharacterDeath(*hero);
    } else {
      hero->TickTimers();
    }
  }
  world_.RemoveDying();
}

void ObjectHarness::Frame() {
  // With nSteps 2, Frames(30) makes 60 steps; a miss does not stop them.
  for (int i = 0; i < world_.m_K.nSteps; ++i) Step();
}

void ObjectHarness::Frames(int n) {
  for (int i = 0; i < n; ++i) Frame();
}

}  // namespace zentrel
