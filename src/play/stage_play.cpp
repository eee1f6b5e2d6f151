#include "play/stage_play.h"

#include <algorithm>

#include "data/database.h"
#include "data/sysdata.h"
#include "input/input.h"
#include "objects/hit_pass.h"
#include "play/play_state.h"
#include "script/conditions.h"
#include "script/flows.h"
#include "script/movement_commands.h"
#include "script/script_env.h"
#include "stage/stage.h"

namespace zentrel {

cStagePlay::cStagePlay() = default;
cStagePlay::~cStagePlay() = default;

void cStagePlay::Start(const cStage& stage, const cSystemData& sysdata, const cDatabase& db) {
  m_pSys = &sysdata;
  m_pDb = &db;
  m_mapState.clear();
  m_vItem.clear();
  m_vSummonedItemDef.clear();
  m_pWorld.reset();  // the old world refers to the old map and stage
  if (&stage != &m_Stage) m_Stage = stage;
  m_Map.Build(m_Stage);
  m_pWorld = std::make_unique<cObjectWorld>();
  m_pWorld->Setup(m_Stage, m_Map, sysdata);
  m_pWorld->m_pAnimDb = &db;
  // The characters' flows and conditions run through the script layer.
  InstallScriptHooks(*m_pWorld, m_Env);
  // A computer character's bound item is taken at its death; the item pick-up command
  // takes items of the palettes.
  m_pWorld->m_Hooks.takeItem = [this](cChara& hero, int placed) {
    if (placed < 0 || static_cast<size_t>(placed) >= m_Stage.m_vItem.size()) return 0;
    return TakeItem(m_Stage.m_vItem[static_cast<size_t>(placed)], true, hero);
  };
  m_Env.takePaletteItem = [this](cChara& hero, int palette, int index) {
    const cItemDef* def = palette == 0 || palette == 1 ? PaletteItem(palette + 1, index) : nullptr;
    return def ? TakeItem(*def, true, hero) : 0;
  };
  InstallAttemptServices();
  // Hit effects are placed (with their random draws) whether or not they are shown.
  m_pWorld->m_pEffects = &db.m_lstEffect;
  m_pWorld->m_Hooks.showHitEffect = [w = m_pWorld.get()](int effect, const Box& v, const Box& a, int size) {
    ShowHitEffect(*w, effect, v, a, size);
  };
  // Effects: hit effects become effect records; characters start their effects (at
  // creation, at death and by commands) from the prepared character effects.
  m_Effects = StageEffects{};
  m_Env.pEffects = &m_Effects;
  m_pWorld->m_Hooks.placeHitEffect = [this](int effect, double x, double y, int w, int h, bool scaled) {
    AddEffectRecord(m_Effects, *m_pDb, effect, x, y, w, h, scaled, false);
  };
  m_pWorld->m_Hooks.startEffect = [this](cChara& c, int effect, int mode, bool repeat) {
    StartEffect(c.m_Effect, m_pDb->m_lstCharaEffectPrep, effect, mode, repeat);
    if (c.m_Effect.Running()) ++m_Effects.charaEffectsStarted;
  };
  if (m_WorldSetup) m_WorldSetup(*this, *m_pWorld);
  // What every attempt starts from: no input until the first frame, the stage variables
  // and the random generator's seed.
  m_Env.pSys = &sysdata;
  m_Env.pDb = &db;
  m_Env.pPad = nullptr;
  m_Env.current = ScriptCurrent{};
  m_Env.clear = StageClearRequest{};
  m_Env.overlays = ScreenOverlays{};
  m_Env.ResetStageVariables();
  m_vTouched.clear();
  m_nTakeDepth = 0;
  m_nSeed = m_SeedSource ? m_SeedSource() : 0;
  m_Env.random.Seed(m_nSeed);
  // The hero first, the cameras centred on it, then the other characters.
  m_pWorld->CreateCharacters(m_Stage);
  // Placed items (bound items wait for their character's death).
  std::vector<bool> bound(m_Stage.m_vItem.size(), false);
  for (const cCharaDef& c : m_Stage.m_vChara)
    if (c.m_nBoundItem >= 0 && static_cast<size_t>(c.m_nBoundItem) < bound.size())
      bound[static_cast<size_t>(c.m_nBoundItem)] = true;
  int identity = 1;
  for (size_t i = 0; i < m_Stage.m_vItem.size(); ++i) {
    if (bound[i]) continue;
    const cItemDef& d = m_Stage.m_vItem[i];
    PlayItem it;
    it.def = &d;
    it.placed = static_cast<int>(i);
    it.identity = identity++;
    it.x = cObjectWorld::CellX(d.m_nColumn);
    it.y = cObjectWorld::CellY(d.m_nRow);
    m_vItem.push_back(it);
  }
  m_nNextItemIdentity = identity;
  // The flows that run before the stage starts (characters they summon wait for the play).
  const size_t placed = m_pWorld->Charas().size();
  for (size_t i = 0; i < placed; ++i) FireTrigger(*m_pWorld->Charas()[i], FlowTrigger::BeforeStart);

  m_nFrameRate = m_Stage.m_nFps > 0 ? m_Stage.m_nFps : 60;
  m_Counters = PlayCounters{};
  m_Counters.StartTimeLimit(m_Stage.m_bTimeLimit != 0, m_Stage.m_nTimeLimit);
  m_nFrameCount = m_nStepIndex = m_nStepCount = 0;
  m_Result = FrameResult::Continue;
  m_Miss = MissCause::None;
}

void cStagePlay::InstallAttemptServices() {
  // The system statuses the status commands and code read and change.
  m_Env.systemStatus = [this](int status, int32_t& value) {
    switch (status) {
      case kSysTime: value = m_Counters.timeLeft; return true;
      case kSysScrollX: value = m_Stage.m_nAutoScrollX; return true;
      case kSysScrollY: value = m_Stage.m_nAutoScrollY; return true;
      case kSysScore: value = static_cast<int32_t>(m_pWorld->m_nStageScore); return true;
      // Lives belong to the game in progress; a stage played on its own has unlimited lives.
      case kSysLives: value = m_pPlayState ? m_pPlayState->m_nLives : cPlayState::kUnlimitedLives; return true;
      default: return false;
    }
  };
  m_Env.setSystemStatus = [this](int status, int32_t value) {
    cObjectWorld& w = *m_pWorld;
    switch (status) {
      case kSysTime: m_Counters.timeLeft = value; break;
      case kSysScrollX:
        m_Stage.m_nAutoScrollX = value;
        w.m_CamX.SetAuto(m_Stage.m_bAutoScrollX != 0, value, w.m_K.nSteps);
        break;
      case kSysScrollY:
        m_Stage.m_nAutoScrollY = value;
        w.m_CamY.SetAuto(m_Stage.m_bAutoScrollY != 0, value, w.m_K.nSteps);
        break;
      case kSysScore: w.m_nStageScore = value; break;
      case kSysLives:
        if (m_pPlayState) m_pPlayState->m_nLives = value;
        break;
      default: break;
    }
  };
  // What the summons create from and put into.
  m_Env.pCommon = m_pCommon;
  m_Env.pStage = &m_Stage;
  m_Env.pMap = &m_Map;
  m_Env.vToggledCells.clear();
  m_Env.addItem = [this](const cItemDef& def, double x, double y, int lifetime) {
    // A summoned item keeps its own copy of the definition: the palettes may change.
    m_vSummonedItemDef.push_back(std::make_unique<cItemDef>(def));
    PlayItem it;
    it.def = m_vSummonedItemDef.back().get();
    it.identity = m_nNextItemIdentity++;
    it.x = x;
    it.y = y;
    it.lifetime = lifetime;
    m_vItem.push_back(it);
  };
  m_Env.setLifetime = [this](cChara& c, int lifetime) { StateOf(c).lifetime = lifetime; };
}

PlayCharaState& cStagePlay::StateOf(const cChara& c) {
  auto it = m_mapState.find(c.m_nIdentity);
  if (it != m_mapState.end()) return it->second;
  return m_mapState[c.m_nIdentity];
}

const PlayCharaState* cStagePlay::FindState(const cChara& c) const {
  auto it = m_mapState.find(c.m_nIdentity);
  return it == m_mapState.end() ? nullptr : &it->second;
}

int cStagePlay::CellOf(const cChara& c) const { return ShownCell(c.m_Anim); }

bool cStagePlay::HeroDying() const {
  const cHero* h = Hero();
  return h != nullptr && h->m_bDying != 0;
}

// --- the frame -----------------------------------------------------------------------------------

FrameResult cStagePlay::PlayFrame(const cPad& input) {
  m_Result = FrameResult::Continue;
  if (!m_pWorld) return m_Result;
  // The frame's input, for the flows' key conditions and the movements that read keys.
  struct InputScope {
    ScriptEnv& env;
    InputScope(ScriptEnv& e, const cPad& pad) : env(e) { env.pPad = &pad; }
    ~InputScope() { env.pPad = nullptr; }
  } scope(m_Env, input);
  ++m_nFrameCount;
  m_Counters.PlayTimeTick();
  // A time limit that runs out while the hero is already dying starts no second death.
  const bool timeUp = m_Counters.TimeTick();
  // The time warning: once a second while the time left is within the stage's threshold.
  if (m_Counters.secondEnded && m_Counters.timeLeft > 0 && m_Counters.timeLeft <= m_Stage.m_nTimeWarning &&
      m_Env.commandSound)
    m_Env.commandSound(kTimeWarningSound);
  if (timeUp && !HeroDying()) {
    Miss(MissCause::TimeUp);
    return m_Result;
  }
  // The per-frame marks of the flows, for the hero and every character that is not dying.
  for (const auto& c : m_pWorld->Charas())
    if (c.get() == m_pWorld->Hero() || !c->m_bDying) ClearFrameMarks(*c);
  const int steps = m_pWorld->m_K.nSteps;
  for (int s = 1; s <= steps && m_Result == FrameResult::Continue; ++s) {
    m_nStepIndex = s;
    RunStep();
  }
  return m_Result;
}

void cStagePlay::AdvanceFrameTimers(bool stopped) {
  if (!m_pWorld) return;
  // The hero and the characters drawn in this frame animate, as each is drawn.
  if (!stopped)
    for (const auto& c : m_pWorld->Charas())
      if (c.get() == m_pWorld->Hero() || c->m_bDrawn) AdvanceAnim(c->m_Anim);
  AdvanceEffectRecords(m_Effects, stopped);
}

void cStagePlay::StepEffectTimers() {
  if (!m_pWorld) return;
  // A character effect advances in each frame its character is drawn.
  for (const auto& c : m_pWorld->Charas()) {
    if (!c->m_Effect.Running() || !(c.get() == m_pWorld->Hero() || c->m_bDrawn)) continue;
    StepEffect(c->m_Effect, m_pDb->m_lstCharaEffectPrep);
  }
  StepEffect(m_Effects.screen, m_pDb->m_lstScrEffectPrep);
}

void cStagePlay::Miss(MissCause cause) {
  m_Miss = cause;
  cHero* h = Hero();
  // The hero's death: trigger 5, its dying flows, the score and the dying mark. A death
  // that cleared the stage meanwhile is a clear.
  if (h && !h->m_bDying && m_pWorld->ProcessCharacterDeath(*h) == 1) {
    m_Result = FrameResult::Clear;
    return;
  }
  m_Result = FrameResult::Miss;
}

void cStagePlay::RunStep() {
  cObjectWorld& w = *m_pWorld;
  if (m_nStepIndex < 1) m_nStepIndex = 1;
  ++m_nStepCount;

  // Who takes part in this step.
  w.UpdateActivity();
  UpdateItemActivity();
  if (!HeroDying()) CountLifetimes();

  // Every character starts its step: screen-edge marks cleared, position remembered.
  for (const auto& c : w.Charas()) {
    if (c.get() == w.Hero()) continue;
    PlayCharaState& st = StateOf(*c);
    st.edgeLeft = st.edgeRight = st.edgeTop = st.edgeBottom = 0;
    c->BeginStep();
  }
  if (cHero* h = w.Hero()) {
    PlayCharaState& st = StateOf(*h);
    st.edgeLeft = st.edgeRight = st.edgeTop = st.edgeBottom = 0;
    h->BeginStep();
  }

  // Auto-scroll (a fixed axis only clamps).
  w.m_CamX.Step();
  w.m_CamY.Step();

  const bool heroDying = HeroDying();
  // Characters in play that take part in contacts, then the hero, then the others (the
  // block characters). A death processed here does not change the list: removal waits
  // for the step's end.
  const size_t n = w.Charas().size();
  if (!heroDying) {
    for (size_t i = 0; i < n && m_Result == FrameResult::Continue; ++i) {
      cChara& c = *w.Charas()[i];
      if (&c == w.Hero() || c.m_bDying || !c.m_bInPlay || c.Def().m_bBlockChara) continue;
      StepCharacter(c);
    }
    if (m_Result != FrameResult::Continue) return;
    if (cHero* h = w.Hero()) StepHero(*h);
    if (m_Result != FrameResult::Continue) return;
  }
  for (size_t i = 0; i < n && m_Result == FrameResult::Continue; ++i) {
    cChara& c = *w.Charas()[i];
    if (&c == w.Hero() || c.m_bDying || !c.m_bInPlay || !c.Def().m_bBlockChara) continue;
    StepCharacter(c);
  }
  if (m_Result != FrameResult::Continue) return;

  StepShots();
  if (m_nStepIndex == 1 && !HeroDying()) RemoveOutOfArea();

  // The hero's block item, then characters of different sides touch and hurt each other.
  if (!HeroDying()) {
    if (cHero* h = w.Hero()) {
      const int r = BlockItem(*h);
      if (r == 1) m_Result = FrameResult::Clear;
      else if (r == 2) Miss(MissCause::Died);
      if (m_Result != FrameResult::Continue) return;
    }
    HitPassOptions hits;
    hits.onScreenOnly = m_Stage.m_bOnScreenHits != 0;
    hits.eventsAtOnce = m_pSys != nullptr && m_pSys->Entry(60) != 0;
    hits.harmlessTouchOnly = m_pSys != nullptr && m_pSys->Entry(61) != 0;
    hits.shotsHit = w.ShotHitStep(m_nStepIndex - 1);
    // A shot's item: a temporary active item made from the palette's definition.
    hits.takeShotItem = [this](cChara& hero, int source, int index) {
      const cItemDef* def = PaletteItem(source, index);
      return def != nullptr ? TakeItem(*def, true, hero) : 0;
    };
    hits.playSound = m_Env.commandSound;
    const int r = HitPass(w, hits);
    if (r == kHitCleared) m_Result = FrameResult::Clear;
    else if (r == kHitHeroDied) Miss(MissCause::Died);
    if (m_Result != FrameResult::Continue) return;
    // The hero picks up the items it touches.
    if (cHero* h = w.Hero()) {
      const int p = PickUpItems(*h);
      // Items taken once leave before a clear or a miss is reported.
      std::erase_if(m_vItem, [](const PlayItem& it) { return it.removed; });
      if (p == 1) m_Result = FrameResult::Clear;
      else if (p == 2) Miss(MissCause::Died);
      if (m_Result != FrameResult::Continue) return;
    }
  }
  w.RemoveDying();
  PruneStates();
  std::erase_if(m_vItem, [](const PlayItem& it) { return it.removed; });
}

void cStagePlay::StepShots() {
  cObjectWorld& w = *m_pWorld;
  const bool firstStep = m_nStepIndex == 1;
  for (const auto& up : w.Shots()) {
    cShot& s = *up;
    if (s.m_bEnded || s.m_bGone) {
      s.m_bGone = true;
      continue;
    }
    if (s.m_bSword) {
      // A sword moves with its owner: no flight, no block or area test.
      if (StepSword(w, s)) s.m_bGone = true;
      continue;
    }
    if (StepShot(w, s)) {
      s.m_bGone = true;
      continue;
    }
    MoveShot(w, s);
    if (ShotInSolidBlock(w, s)) {
      s.m_bGone = true;
      continue;
    }
    // Area rule 4 holds the hero's shots, rule 5 the computer characters'.
    if (firstStep && ShotOutOfRange(w, s, m_Stage.m_AreaRule[s.m_bOwnerHero ? 3 : 4])) s.m_bGone = true;
  }
  w.EraseShots();
}

void cStagePlay::StepCharacter(cChara& c) {
  cObjectWorld& w = *m_pWorld;
  FireTrigger(c, FlowTrigger::Always);
  bool died = c.RunFlows(false) || c.m_nHp <= 0;
  // A stage-clear command in the flows ends the frame as a clear.
  if (w.m_bStageCleared) {
    m_Result = FrameResult::Clear;
    return;
  }
  // Removed by its own commands (vanishing): it leaves at the step's end without dying.
  if (c.m_bDying) return;
  // The flow pass decides the basic animation (a movement's request, else standing/flying).
  ChooseBaseSlot(c.m_Anim, c, TakeMoveAnimeRequest(c));
  if (!died) {
    CarryRider(c);
    c.MoveX();
    if (ScreenEdgesX(c) == 2) died = true;
    c.ApplyGravity();
    const AreaCode codeY = c.MoveY();
    RecordUnderCell(c);
    if (ScreenEdgesY(c) == 2) died = true;
    if (!c.Def().m_bBlockChara && BlockCharaContact(c) != 0) died = true;
    c.EndMoves();
    if (c.m_BlockResult == BlockResult::Killed || codeY == AreaCode::Fell) died = true;  // only the hero can be crushed
  }
  if (died) {
    if (w.ProcessCharacterDeath(c) == 1) m_Result = FrameResult::Clear;
    return;
  }
  c.TickTimers();
}

void cStagePlay::StepHero(cHero& h) {
  FireTrigger(h, FlowTrigger::Always);
  const bool heroDied = h.RunFlows(false) || h.m_nHp <= 0;
  if (m_pWorld->m_bStageCleared) {
    m_Result = FrameResult::Clear;
    return;
  }
  ChooseBaseSlot(h.m_Anim, h, TakeMoveAnimeRequest(h));
  if (heroDied) {
    Miss(MissCause::Died);
    return;
  }
  // Block standing effects (a block's item may end the stage).
  if (const int r = BlockEffect(h)) {
    if (r == 1) m_Result = FrameResult::Clear;
    else Miss(MissCause::Died);
    return;
  }
  CarryRider(h);
  h.MoveX();
  if (h.m_BlockResult == BlockResult::Killed) return Miss(MissCause::Block);
  if (ScreenEdgesX(h) == 2) return Miss(MissCause::ScreenBottom);
  if (h.m_BlockResult == BlockResult::Killed) return Miss(MissCause::Block);
  h.ApplyGravity();
  const AreaCode codeY = h.MoveY();
  RecordUnderCell(h);
  if (codeY == AreaCode::Fell) return Miss(MissCause::Fell);
  if (h.m_BlockResult == BlockResult::Killed) return Miss(MissCause::Block);
  if (ScreenEdgesY(h) == 2) return Miss(MissCause::ScreenBottom);
  if (h.m_BlockResult == BlockResult::Killed) return Miss(MissCause::Block);
  if (const int contact = BlockCharaContact(h)) return Miss(contact == 3 ? MissCause::Crushed : MissCause::Block);
  if (h.SqueezedX() || h.SqueezedY()) return Miss(MissCause::Crushed);
  h.EndMoves();
  h.TickTimers();
}

void cStagePlay::RecordUnderCell(cChara& c) {
  c.m_nPrevUnderCell = c.m_nUnderCell;
  if (c.m_bOnGround) {
    c.m_nUnderCell = c.m_nStandCell;
    return;
  }
  // A standing character lands only every few steps (gravity takes it less than a dot
  // into its block); in between it still stands on the cell right under its feet.
  c.m_nUnderCell = -1;
  if (c.m_bFlying || c.m_bJumping || c.m_dSpeedY < 0) return;
  const double y = c.m_dBottom + 1;
  const PickedCell pc = c.PickCell(c.m_dLeft, y, c.m_dRight, y);
  if (pc.kind != 0) c.m_nUnderCell = pc.index;
}

// --- screen edges ----------------------------------------------------------------------------------

int cStagePlay::ScreenEdgesX(cChara& c) {
  cCamera& cam = m_pWorld->m_CamX;
  if (!cam.m_bAuto) return 0;
  PlayCharaState& st = StateOf(c);
  const double left = cam.m_dPos;
  if (c.m_dX < left) {
    c.m_dX = left;
    st.edgeLeft = 1;
  } else if (c.m_dX + c.m_nWidth - 1 >= left + 640) {
    c.m_dX = left + 639 - (c.m_nWidth - 1);
    st.edgeRight = 1;
  } else {
    return 0;
  }
  c.UpdateBoxX();
  c.AfterMoveX();
  return 0;
}

int cStagePlay::ScreenEdgesY(cChara& c) {
  cCamera& cam = m_pWorld->m_CamY;
  if (!cam.m_bAuto) return 0;
  PlayCharaState& st = StateOf(c);
  const double top = cam.m_dPos;
  int result = 0;
  if (c.m_dY < top) {
    c.m_dY = top;
    st.edgeTop = 1;
  } else if (c.m_dY + c.m_nHeight - 1 >= top + 480) {
    c.m_dY = top + 479 - (c.m_nHeight - 1);
    st.edgeBottom = 1;
    result = 2;  // pushed up from the bottom edge: the object is lost
  } else {
    return 0;
  }
  c.UpdateBoxY();
  c.AfterMoveY();
  return result;
}

// --- items, lifetimes, removal -------------------------------------------------------------------

void cStagePlay::UpdateItemActivity() {
  cObjectWorld& w = *m_pWorld;
  const double cx = w.m_CamX.m_dPos, cy = w.m_CamY.m_dPos;
  cHero* hero = w.Hero();
  for (PlayItem& it : m_vItem) {
    const cItemDef& d = *it.def;
    bool active = true;
    if (!d.m_vCond.empty() && !(d.m_bCondKeep && it.appeared)) {
      const auto& test = w.m_Hooks.testConditions;
      active = !test || hero == nullptr || test(d.m_vCond, d.m_nCondMode, *hero);
      if (active) it.appeared = 1;
    }
    it.active = active ? 1 : 0;
    it.drawn = active && cx <= it.x + 31 && it.x < cx + 640 && cy <= it.y + 31 && it.y < cy + 480;
  }
}

void cStagePlay::CountLifetimes() {
  cObjectWorld& w = *m_pWorld;
  std::vector<cChara*> expired;
  for (const auto& c : w.Charas()) {
    if (c.get() == w.Hero() || c->m_bDying) continue;
    PlayCharaState& st = StateOf(*c);
    if (st.lifetime == INT_MAX) continue;
    if (--st.lifetime < 0) expired.push_back(c.get());
  }
  for (cChara* c : expired) Remove(*c);
  if (!expired.empty()) w.RemoveDying();
  for (PlayItem& it : m_vItem)
    if (it.lifetime != INT_MAX && --it.lifetime < 0) it.removed = true;
  std::erase_if(m_vItem, [](const PlayItem& it) { return it.removed; });
}

void cStagePlay::PruneStates() {
  if (m_mapState.size() <= m_pWorld->Charas().size()) return;
  std::map<int, PlayCharaState> kept;
  for (const auto& c : m_pWorld->Charas()) {
    auto it = m_mapState.find(c->m_nIdentity);
    if (it != m_mapState.end()) kept.emplace(it->first, std::move(it->second));
  }
  m_mapState.swap(kept);
}

void cStagePlay::Remove(cChara& c) {
  if (&c == m_pWorld->Hero()) return;
  c.m_bDying = 1;  // RemoveDying takes it out and clears references to it
  c.m_bDeathEffect = 0;
  m_mapState.erase(c.m_nIdentity);
}

void cStagePlay::RemoveOutOfArea() {
  const cStage& s = m_Stage;
  cObjectWorld& w = *m_pWorld;
  const bool charas = s.m_nS29 != 0, blockCharas = s.m_nS30 != 0, items = s.m_nS32 != 0;
  if (charas || blockCharas) {
    for (const auto& c : w.Charas()) {
      if (c.get() == w.Hero() || c->m_bDying) continue;
      const bool block = c->Def().m_bBlockChara != 0;
      if (block ? !blockCharas : !charas) continue;
      if (c->OutOfRange(s.m_AreaRule[block ? 1 : 0])) Remove(*c);
    }
  }
  if (items) {
    const cAreaRule& r = s.m_AreaRule[2];
    const double sx = w.m_CamX.m_dPos, sy = w.m_CamY.m_dPos;
    for (PlayItem& it : m_vItem) {
      if (it.drawn) continue;
      const double l = it.x, t = it.y, rr = it.x + 31, b = it.y + 31;
      bool out = (r.m_bLeft && sx - r.m_nLeft * 32.0 >= rr) || (r.m_bRight && sx + r.m_nRight * 32.0 + 640 <= l) ||
                 (r.m_bBottom && sy + r.m_nBottom * 32.0 + 480 <= t) || (r.m_bTop && sy - r.m_nTop * 32.0 >= b);
      if (out) it.removed = true;
    }
  }
}

}  // namespace zentrel
