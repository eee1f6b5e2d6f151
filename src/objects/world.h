// The objects of a running stage and what they share: the per-step constants, the system
// data's switches, the block map, the two cameras, the hooks to flows and effects, the
// characters, the per-step range-group table and the stage score.
//
// The stage play scene owns one world per stage attempt. Building it:
//   cObjectWorld w;
//   w.Setup(stage, map, sysdata);        // constants, switches, cameras, grid geometry
//   w.CreateCharacters(stage);           // the hero (if placed) and the other characters
// then per processing step: UpdateActivity(), each character's step (see chara.h), and
// ProcessCharacterDeath for characters that died.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "objects/camera.h"
#include "objects/chara.h"
#include "objects/hooks.h"
#include "objects/physics.h"
#include "objects/shot.h"
#include "stage/block_map.h"

namespace zentrel {

class cStage;
class cSystemData;
class cDbEffect;
struct ScriptEnv;
struct cDatabase;

class cObjectWorld {
 public:
  static constexpr int kScreenW = 640, kScreenH = 480;

  cObjectWorld();
  ~cObjectWorld();
  cObjectWorld(const cObjectWorld&) = delete;
  cObjectWorld& operator=(const cObjectWorld&) = delete;

  // Takes the constants from the stage, the switches from the system data, the map (kept
  // by reference: it must outlive the world) and sets the cameras' limits.
  void Setup(const cStage& stage, const cBlockMap& map, const cSystemData& sysdata);
  // Changes the hit-check constants (tests; a stage reload calls Setup again).
  void SetConstants(const MotionConstants& k) { m_K = k; }

  // Creates the characters placed on the stage: the hero first (when one is placed),
  // then the others in list order. Bound items are remembered for the death hand-over.
  void CreateCharacters(const cStage& stage);
  // Creates one character from a definition with its box's top-left at (x, y); a hero
  // when `hero` is set (a world has at most one: a second request makes a computer one).
  // Its first target is the hero and its parent the summoner (none for placed ones); its
  // animation slots come from its animation set when the world has a database.
  cChara& AddCharacter(const cCharaDef& def, double x, double y, bool hero = false, const cChara* summoner = nullptr);
  // The box's top-left for a character placed at a map cell.
  static double CellX(int column) { return (column + 10) * 32.0; }
  static double CellY(int row) { return (row + 10) * 32.0; }
  // Removes the characters marked dying (not the hero), clearing references to them.
  void RemoveDying();

  // --- per step ----------------------------------------------------------------------------
  // Appearance, drawing, range and play marks of every character.
  void UpdateActivity();
  bool IsActive(cChara& c);
  bool RangeTest(cChara& c);
  bool InPlay(cChara& c);
  // The play mark of a computer character: living, active and in play.
  int PlayMark(cChara& c);
  // The death of a character whose HP reached 0 or that died otherwise: 1 when the stage
  // was cleared meanwhile, else 0.
  int ProcessCharacterDeath(cChara& c);

  // --- blocks ------------------------------------------------------------------------------
  // Grid index of the cell holding map dot (x, y), the point first clamped into the grid;
  // -1 when the world has no map.
  int CellAt(double x, double y) const {
    if (m_nShift < 0) return -1;
    // Into the grid first (a coordinate that is not a number too), then to a cell.
    if (!(x >= 0)) x = 0;
    if (!(y >= 0)) y = 0;
    if (x > m_nGridW - 1) x = m_nGridW - 1;
    if (y > m_nGridH - 1) y = m_nGridH - 1;
    return ((static_cast<int>(y) >> 5) << m_nShift) + (static_cast<int>(x) >> 5);
  }
  // Hit data of a grid cell, kept in step with the map: bits 0-1 the hit kind (0-2),
  // bit 2 set when the block has a condition list, bits 8-15 the side that passes.
  static constexpr uint16_t kCellHasCond = 4;
  uint16_t CellHit(int index) const { return CellHits()[index]; }
  // The whole table, one entry per grid index (valid until the map changes).
  const uint16_t* CellHits() const {
    if (const uint16_t* hits = CurrentCellHits()) return hits;
    RefreshCells();
    return m_vCellHit.data();
  }
  // The table when it is in step with the map, else null (CellHits brings it up to date).
  const uint16_t* CurrentCellHits() const {
    return m_pMap != nullptr && m_nCellRevision == m_pMap->Revision() && !m_vCellHit.empty() ? m_vCellHit.data() : nullptr;
  }
  int CellShift() const { return m_nShift; }  // -1 without a map
  int GridWidthDots() const { return m_nGridW; }
  int GridHeightDots() const { return m_nGridH; }
  int MapLeft() const { return 320; }
  int MapTop() const { return 320; }
  int MapRight() const { return 320 + m_nMapW; }   // the dot after the map's last column
  int MapBottom() const { return 320 + m_nMapH; }
  const cBlockMap* Map() const { return m_pMap; }

  // --- characters --------------------------------------------------------------------------
  cHero* Hero() const { return m_pHero; }
  const std::vector<std::unique_ptr<cChara>>& Charas() const { return m_vChara; }  // hero included
  // The block characters (their definition makes them blocks others stand on and are pushed
  // by), in list order: what every character's contact with block characters walks. A
  // character's definition keeps its block mark for the character's life (only its graphic
  // and animation set change), so the list is settled when a character is made or removed.
  const std::vector<cChara*>& BlockCharas() const { return m_vBlockChara; }
  // The character with this identity, null when there is none (any more): a binary search,
  // since the list is in creation order and identities grow with creation.
  cChara* FindByIdentity(int identity) const;
  // The children of a character (those it summoned), in the order they were summoned.
  std::vector<cChara*> ChildrenOf(const cChara& parent) const;
  // Clears every reference to `identity` (targets, parents).
  void ClearReferences(int identity);

  // --- shots -------------------------------------------------------------------------------
  const std::vector<std::unique_ptr<cShot>>& Shots() const { return m_vShot; }
  // Appends a shot to the list and gives it its identity.
  cShot& AddShot(std::unique_ptr<cShot> shot);
  // Takes a shot away: while the hit pass runs it is only marked ended (the pass removes
  // it), otherwise it is marked gone and leaves at the next EraseShots.
  void EndShot(cShot& shot);
  // Erases the shots marked gone (and, outside the hit pass, those marked ended).
  void EraseShots();
  // Ends every sword of a character (its owned shots), as when the owner leaves.
  void EndSwordsOf(int ownerIdentity);
  // The hit table of shots: whether shots hit characters in step `index` (0-based) of a
  // frame. Built from S24 and the steps per frame by BuildShotHitTable.
  bool ShotHitStep(int index) const {
    return index >= 0 && static_cast<size_t>(index) < m_vShotHitStep.size() && m_vShotHitStep[static_cast<size_t>(index)];
  }
  void BuildShotHitTable(int checksPerFrame);
  const std::vector<uint8_t>& ShotHitTable() const { return m_vShotHitStep; }
  bool m_bHitPass = false;   // set while the hit pass runs
  long long m_nShotsMade = 0;  // shots made in this attempt
  // The effect database (hit effects' cell sizes and scale flags); null: none.
  const std::vector<cDbEffect>* m_pEffects = nullptr;
  // Hit boxes of the hero's and the computer characters' bullets (S77 × S78, S81 × S82).
  int m_nHeroShotW = 0, m_nHeroShotH = 0, m_nCpuShotW = 0, m_nCpuShotH = 0;

  MotionConstants m_K;
  ObjectSwitches m_Sw;
  ObjectHooks m_Hooks;
  // The attempt's script environment (variables, random generator, input), for the script
  // layer that serves the hooks; the objects never read it. Not owned.
  ScriptEnv* m_pScript = nullptr;
  // The animation sets new characters take their slots from (null: no slots). Not owned.
  const cDatabase* m_pAnimDb = nullptr;
  cCamera m_CamX, m_CamY;
  long long m_nStageScore = 0;  // 0..999999
  int m_bStageCleared = 0;      // set by whoever clears the stage during a death's flows
  int m_nStageBodyW = 16, m_nStageBodyH = 24, m_nStageBodyW2 = 16, m_nStageBodyH2 = 16;
  int m_bStageBodyBottom = 1, m_bStageBodyBottom2 = 0;
  // Frames of immunity against the same attacker and of complete invincibility after a
  // hit, for the hero and for computer characters.
  int m_nHeroSameAttacker = 30, m_nHeroInvincible = 0, m_nCpuSameAttacker = 30, m_nCpuInvincible = 0;

 private:
  void MarkGroup(int group);
  void RefreshCells() const;
  bool GroupMarked(int group) const;

  const cBlockMap* m_pMap = nullptr;
  int m_nMapW = 0, m_nMapH = 0;     // map proper in dots
  int m_nGridW = 640, m_nGridH = 640;
  int m_nShift = -1;                // the map's row shift; -1 without a map
  mutable std::vector<uint16_t> m_vCellHit;
  mutable uint32_t m_nCellRevision = 0;
  std::vector<std::unique_ptr<cChara>> m_vChara;
  std::vector<cChara*> m_vBlockChara;  // the block characters of m_vChara, in its order
  cHero* m_pHero = nullptr;
  int m_nNextIdentity = 1;
  std::vector<std::unique_ptr<cShot>> m_vShot;
  int m_nNextShotIdentity = 1;
  std::vector<uint8_t> m_vShotHitStep = std::vector<uint8_t>(1, 1);
  std::vector<uint64_t> m_vGroupBits;   // per-step range-group table, 65536 groups
  std::vector<int> m_vGroupMarked;      // groups marked in this step
};

}  // namespace zentrel
