#include "objects/world.h"

#include <algorithm>
#include <cmath>

#include "data/sysdata.h"
#include "stage/block_map.h"
#include "stage/stage.h"

namespace zentrel {

namespace {
constexpr int kGroupCount = 65536;  // range-group numbers are 16-bit
}

// One bit per group: 65536 / 64 gives 1024 words.
cObjectWorld::cObjectWorld() : m_vGroupBits(kGroupCount / 64, 0) {
  m_CamX.Init(kScreenW, 0);
  m_CamY.Init(kScreenH, 0);
}

cObjectWorld::~cObjectWorld() = default;

void cObjectWorld::Setup(const cStage& stage, const cBlockMap& map, const cSystemData& sysdata) {
  // Comes first because the auto-scroll setup and BuildShotHitTable below read m_K.nSteps.
  m_K = MotionConstants::FromStage(stage);
  m_Sw = ObjectSwitches::FromSystemData(sysdata);
  m_pMap = &map;
  // The map's own size decides the grid (the stored map size in dots must agree with it).
  m_nMapW = map.Width() * 32;
  m_nMapH = map.Height() * 32;
  // A margin of ten 32-dot cells lies on each side. A map 20 columns wide has 640 dots, so the
  // grid has 1280 and the map proper spans 320 to 959.
  m_nGridW = m_nMapW + 640;
  m_nGridH = m_nMapH + 640;
  // The grid's cell (column + 10, row + 10) sits at ((row + 10) << shift) + column + 10.
  m_nShift = map.CellCount() == 0 ? -1 : map.Shift();
  // Done here even though CellHits refreshes on demand: that check compares only revision numbers,
  // and a newly set map could carry the same number as the previous one.
  RefreshCells();
  m_CamX.Init(kScreenW, map.Width());
  m_CamY.Init(kScreenH, map.Height());
  m_CamX.SetLimits(stage.m_bLimitLeft != 0, stage.m_nLimitLeft, stage.m_bLimitRight != 0, stage.m_nLimitRight);
  m_CamY.SetLimits(stage.m_bLimitTop != 0, stage.m_nLimitTop, stage.m_bLimitBottom != 0, stage.m_nLimitBottom);
  m_CamX.SetAuto(stage.m_bAutoScrollX != 0, stage.m_nAutoScrollX, m_K.nSteps);
  m_CamY.SetAuto(stage.m_bAutoScrollY != 0, stage.m_nAutoScrollY, m_K.nSteps);
  m_nStageBodyW = stage.m_nBodyW;
  m_nStageBodyH = stage.m_nBodyH;
  m_nStageBodyW2 = stage.m_nBodyW2;
  m_nStageBodyH2 = stage.m_nBodyH2;
  m_bStageBodyBottom = stage.m_bBodyBottom;
  m_bStageBodyBottom2 = stage.m_bBodyBottom2;
  m_nHeroSameAttacker = stage.m_nHeroSameAttacker;
  m_nHeroInvincible = stage.m_nHeroInvincible;
  m_nCpuSameAttacker = stage.m_nCpuSameAttacker;
  m_nCpuInvincible = stage.m_nCpuInvincible;
  m_nHeroShotW = stage.m_nHeroShotW;
  m_nHeroShotH = stage.m_nHeroShotH;
  m_nCpuShotW = stage.m_nCpuShotW;
  m_nCpuShotH = stage.m_nCpuShotH;
  BuildShotHitTable(stage.m_nShotChecks);
}

void cObjectWorld::BuildShotHitTable(int checks) {
  const int L = std::max(1, m_K.nSteps);
  m_vShotHitStep.assign(static_cast<size_t>(L), 0);
  // Every step is marked without a count, and also when the count reaches L (the
  // positions then fall on every step).
  if (checks <= 0 || checks >= L) {
    m_vShotHitStep.assign(static_cast<size_t>(L), 1);
    return;
  }
  // Positions 0, L / n, 2L / n ... (as doubles) mark their whole step; when fewer than n
  // steps were marked so, the last step is marked as well.
  int marked = 0;
  // Here checks is below L, so the stride exceeds 1 and no two positions share a step. With L = 10
  // and checks = 4 it is 2.5: steps 0, 2, 5 and 7 are marked, and k = 4 reaches 10 and ends the
  // loop.
  const double stride = static_cast<double>(L) / checks;
  for (int k = 0;; ++k) {
    const int step = static_cast<int>(std::floor(k * stride));
    if (step >= L) break;
    if (!m_vShotHitStep[static_cast<size_t>(step)]) ++marked;
    m_vShotHitStep[static_cast<size_t>(step)] = 1;
  }
  if (marked < checks) m_vShotHitStep[static_cast<size_t>(L - 1)] = 1;
}

cShot& cObjectWorld::AddShot(std::unique_ptr<cShot> shot) {
  shot->m_nIdentity = m_nNextShotIdentity++;
  ++m_nShotsMade;
  m_vShot.push_back(std::move(shot));
  // The reference survives growth of the vector, since the shot itself lives on the heap; it ends
  // when EraseShots drops the shot.
  return *m_vShot.back();
}

void cObjectWorld::EndShot(cShot& shot) {
  shot.m_bEnded = true;
  // Only flags change, so callers may end shots while they iterate over the list.
  if (!m_bHitPass) shot.m_bGone = true;
}

void cObjectWorld::EraseShots() {
  const bool pass = m_bHitPass;
  // A shot ended during the pass has no gone mark, but the first call after the pass drops it
  // through m_bEnded.
  std::erase_if(m_vShot, [pass](const std::unique_ptr<cShot>& s) { return s->m_bGone || (!pass && s->m_bEnded); });
}

void cObjectWorld::EndSwordsOf(int owner) {
  // Owner 0 means no character, so unowned swords are left alone.
  if (owner == 0) return;
  for (const auto& s : m_vShot)
    if (s->m_bSword && s->m_nOwner == owner) EndShot(*s);
}

void cObjectWorld::CreateCharacters(const cStage& stage) {
  const int hero = stage.FindHero();
  auto place = [&](const cCharaDef& def, bool isHero) {
    cChara& c = AddCharacter(def, CellX(def.m_nColumn), CellY(def.m_nRow), isHero);
    // Bound items refer to the stage's placed items; an index outside them binds nothing.
    if (c.m_nBoundItem >= static_cast<int>(stage.m_vItem.size())) c.m_nBoundItem = -1;
  };
  // The hero goes first so that AddCharacter can give the others its identity as their first
  // target.
  if (hero >= 0) place(stage.m_vChara[static_cast<size_t>(hero)], true);
  for (size_t i = 0; i < stage.m_vChara.size(); ++i)
    if (static_cast<int>(i) != hero) place(stage.m_vChara[i], false);
  if (m_pHero) {
    // Centres the 640 x 480 view on the hero's box. A hero 32 dots wide at column 0 has x = 320,
    // which gives 320 + 16 - 320 = 16 before clamping.
    m_CamX.m_dPos = m_pHero->m_dX + m_pHero->m_nWidth / 2 - 320;
    m_CamY.m_dPos = m_pHero->m_dY + m_pHero->m_nHeight / 2 - 240;
  }
  m_CamX.Clamp();
  m_CamY.Clamp();
}

cChara& cObjectWorld::AddCharacter(const cCharaDef& def, double x, double y, bool hero, const cChara* summoner) {
  std::unique_ptr<cChara> c;
  const int id = m_nNextIdentity++;
  if (hero && m_pHero == nullptr) {
    auto h = std::make_unique<cHero>(*this, def, id);
    m_pHero = h.get();
    c = std::move(h);
  } else {
    c = std::make_unique<cCpuChara>(*this, def, id);
  }
  c->m_dX = x;
  c->m_dY = y;
  c->m_dPrevX = x;
  c->m_dPrevY = y;
  c->UpdateBoxX();
  c->UpdateBoxY();
  // Every character starts aiming at the hero (the hero too, once it exists); identities
  // grow with creation, so a parent's children are in summon order by identity.
  if (m_pHero) c->m_nTarget[0] = m_pHero->m_nIdentity;
  if (summoner) c->m_nParent = summoner->m_nIdentity;
  if (m_pAnimDb) RebuildSlots(c->m_Anim, *m_pAnimDb, def.m_nAnimeSet, true);
  if (def.m_nStartEffect != 0 && m_Hooks.startEffect)
    m_Hooks.startEffect(*c, def.m_nStartEffect, def.m_nStartEffectMode, def.m_bStartEffectRepeat != 0);
  if (def.m_bBlockChara) m_vBlockChara.push_back(c.get());
  m_vChara.push_back(std::move(c));
  return *m_vChara.back();
}

void cObjectWorld::RemoveDying() {
  // A character showing its death effect on the screen stays until the effect has ended.
  auto dead = [this](const cChara* c) {
    if (!c->m_bDying || c == m_pHero) return false;
    return !(c->m_bDeathEffect && c->m_Effect.Running() && c->m_bDrawn);
  };
  auto deadOwned = [&dead](const std::unique_ptr<cChara>& c) { return dead(c.get()); };
  // Most steps remove nobody: one look through the list settles that.
  const auto first = std::find_if(m_vChara.begin(), m_vChara.end(), deadOwned);
  if (first == m_vChara.end()) return;
  for (auto it = first; it != m_vChara.end(); ++it) {
    if (!dead(it->get())) continue;
    ClearReferences((*it)->m_nIdentity);
    EndSwordsOf((*it)->m_nIdentity);
  }
  std::erase_if(m_vBlockChara, dead);  // while the characters still exist
  m_vChara.erase(std::remove_if(first, m_vChara.end(), deadOwned), m_vChara.end());
}

std::vector<cChara*> cObjectWorld::ChildrenOf(const cChara& parent) const {
  std::vector<cChara*> out;
  for (const auto& c : m_vChara)
    if (c->m_nParent == parent.m_nIdentity && c.get() != &parent) out.push_back(c.get());
  return out;
}

cChara* cObjectWorld::FindByIdentity(int identity) const {
  // Identities grow with creation, characters are only appended and removal keeps the order:
  // the list is sorted by identity.
  const auto it = std::lower_bound(m_vChara.begin(), m_vChara.end(), identity,
                                   [](const std::unique_ptr<cChara>& c, int id) { return c->m_nIdentity < id; });
  return it != m_vChara.end() && (*it)->m_nIdentity == identity ? it->get() : nullptr;
}

void cObjectWorld::ClearReferences(int identity) {
  // 0 already marks an empty target or parent.
  if (identity == 0) return;
  for (const auto& c : m_vChara) {
    for (int& t : c->m_nTarget)
      if (t == identity) t = 0;
    if (c->m_nParent == identity) c->m_nParent = 0;
  }
}

void cObjectWorld::RefreshCells() const {
  m_vCellHit.assign(m_pMap ? m_pMap->CellCount() : 0, 0);
  if (!m_pMap) return;
  // Records which map state the table reflects; CurrentCellHits rejects the table once the map's
  // revision moves on.
  m_nCellRevision = m_pMap->Revision();
  for (size_t i = 0; i < m_vCellHit.size(); ++i) {
    const cBlockDef& def = m_pMap->Cell(static_cast<long long>(i));
    const int raw = def.m_nHitKind;
    const int kind = raw <= 0 ? 0 : (raw == 2 ? 2 : 1);  // unknown kinds stop like solid blocks
    // Kind 2 with a condition list and pass side 3 packs to 2 + 4 + 768 = 774.
    m_vCellHit[i] = static_cast<uint16_t>(kind | (def.m_vCond.empty() ? 0 : kCellHasCond) | (def.m_nPassSide << 8));
  }
}

// --- activity ----------------------------------------------------------------------------------

void cObjectWorld::MarkGroup(int group) {
  // The mask folds any number into 0..65535: -1 becomes 65535 and 65536 becomes 0. Group 130 is
  // then bit 2 of word 2.
  const int g = group & (kGroupCount - 1);
  uint64_t& word = m_vGroupBits[static_cast<size_t>(g) / 64];
  const uint64_t bit = uint64_t{1} << (g % 64);
  // Listing a group once, on its first mark, lets UpdateActivity reset just the touched words
  // instead of all 1024.
  if (!(word & bit)) {
    word |= bit;
    m_vGroupMarked.push_back(g);
  }
}

bool cObjectWorld::GroupMarked(int group) const {
  const int g = group & (kGroupCount - 1);
  return (m_vGroupBits[static_cast<size_t>(g) / 64] >> (g % 64)) & 1;
}

bool cObjectWorld::IsActive(cChara& c) {
  const cCharaDef& def = c.Def();
  if (def.m_vCond.empty()) return true;
  // With m_bCondKeep set, conditions matter only until they first hold; afterwards they are not
  // tested again.
  if (def.m_bCondKeep && c.m_bAppeared) return true;
  // Without a hook the conditions count as met.
  if (m_Hooks.testConditions && !m_Hooks.testConditions(def.m_vCond, def.m_nCondMode, c)) return false;
  c.m_bAppeared = 1;
  return true;
}

bool cObjectWorld::RangeTest(cChara& c) {
  const double cx = m_CamX.m_dPos, cy = m_CamY.m_dPos;
  // The edges differ: with the camera at 320, a box whose right edge is exactly 320 is in range,
  // but one whose left edge is 960 is not.
  const bool inX = c.m_bIgnoreRangeX || (cx <= c.m_dRight && c.m_dLeft < cx + kScreenW);
  const bool inY = c.m_bIgnoreRangeY || (cy <= c.m_dBottom && c.m_dTop < cy + kScreenH);
  const bool in = inX && inY;
  // A side effect InPlay depends on: one member in range brings its whole group into play.
  if (in && c.Def().m_bRangeGroup) MarkGroup(c.Def().m_nRangeGroup);
  return in;
}

int cObjectWorld::PlayMark(cChara& c) { return (!c.m_bDying && c.m_bActive && InPlay(c)) ? 1 : 0; }

bool cObjectWorld::InPlay(cChara& c) {
  bool play = c.m_bInRange || (c.Def().m_bRangeGroup && GroupMarked(c.Def().m_nRangeGroup));
  // A jump or fall is not frozen in mid-air by leaving the range, but a fall counts only if the
  // character was in play before. Flying characters get no such extension.
  if (!play && !c.m_bFlying) play = c.m_bJumping || (c.m_bFalling && c.m_bWasInPlay);
  if (play) {
    c.m_bWasInPlay = 1;
    // Once in play, such a character passes RangeTest on both axes from the next step on, wherever
    // the camera goes.
    if (c.Def().m_bStayInRange == 1) {
      c.m_bIgnoreRangeX = 1;
      c.m_bIgnoreRangeY = 1;
    }
  }
  return play;
}

void cObjectWorld::UpdateActivity() {
  for (int g : m_vGroupMarked) m_vGroupBits[static_cast<size_t>(g) / 64] = 0;
  m_vGroupMarked.clear();
  const double cx = m_CamX.m_dPos, cy = m_CamY.m_dPos;
  bool grouped = false;
  for (const auto& up : m_vChara) {
    cChara& c = *up;
    if (&c == m_pHero) {
      c.m_bActive = c.m_bDrawn = c.m_bInRange = 1;
    } else {
      c.m_bActive = IsActive(c) ? 1 : 0;
      c.m_bDrawn = c.m_bActive && cx <= c.m_dRight && c.m_dLeft < cx + kScreenW && cy <= c.m_dBottom &&
                   c.m_dTop < cy + kScreenH;
      c.m_bInRange = c.m_bActive && RangeTest(c);
    }
    c.m_bOnScreen = c.m_bDrawn;
    // The play mark of a character in a range group needs the marks of every character's
    // range test, so it waits for the end of the list; any other character's is settled at
    // once (it reads and writes only the character's own marks, which no other character's
    // activity, range test or conditions read).
    if (&c == m_pHero) c.m_bInPlay = 1;
    else if (c.Def().m_bRangeGroup) grouped = true;
    else c.m_bInPlay = PlayMark(c);
  }
  if (!grouped) return;
  for (const auto& up : m_vChara) {
    cChara& c = *up;
    if (&c != m_pHero && c.Def().m_bRangeGroup) c.m_bInPlay = PlayMark(c);
  }
}

// --- death ---------------------------------------------------------------------------------------

int cObjectWorld::ProcessCharacterDeath(cChara& c) {
  FireTrigger(c, FlowTrigger::Death);
  c.RunFlows(true);
  // The score counts even when this death clears the stage. Negative scores subtract, but the
  // total stays at 0 or above.
  m_nStageScore = std::clamp<long long>(m_nStageScore + c.m_nScore, 0, 999999);
  int cleared = m_bStageCleared;
  if (&c != m_pHero && c.m_nBoundItem >= 0) {
    const int item = c.m_nBoundItem;
    c.m_nBoundItem = -1;  // handed over once
    if (m_pHero && m_Hooks.takeItem && m_Hooks.takeItem(*m_pHero, item) == 1) cleared = 1;
  }
  // m_bStageCleared is read again because the item hook may have set it. On this path the
  // character is not marked dying and keeps its references.
  if (cleared || m_bStageCleared) return 1;
  ClearReferences(c.m_nIdentity);
  c.m_bDying = 1;
  if (c.Def().m_nDeathEffect != 0 && m_Hooks.startEffect) {
    m_Hooks.startEffect(c, c.Def().m_nDeathEffect, c.Def().m_nDeathEffectMode, false);
    // Set only if the effect really started, so RemoveDying does not hold back a character with
    // nothing to show.
    c.m_bDeathEffect = c.m_Effect.Running() ? 1 : 0;
  }
  return 0;
}

}  // namespace zentrel
