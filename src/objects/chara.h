// Characters: the moving objects of a stage.
//
// cChara holds position, movement state, hit boxes and the run-time values made from the
// character's definition; cCpuChara is a computer-operated character and cHero the
// player-operated one. Positions are map dots (the grid's top-left, margin included);
// speeds, inertia and impacts are dots per processing step.
//
// One processing step of a character, in the order the stage play runs it:
//   BeginStep()                 clear the step's contact marks and per-step speeds; braking on
//   (flows run and set speeds, inertia, jumps)
//   MoveX()                     impact / inertia, clamp, move, grid edges, block collision
//   ApplyGravity()
//   MoveY()                     impact fold / inertia, clamp, move, grid edges, collision
//   EndMoves()                  impacts decay towards 0 by 1/L
//   TickTimers()                damage timer and immunity list count down
//
// Per-step speeds: the horizontal speed is rebuilt every step (movements add their step
// velocity to it, inertia and impacts are added by MoveX), so BeginStep clears it. The
// vertical speed of a walking character carries gravity and jumps from step to step, so
// it is kept: a falling character keeps accelerating. A flying character has no gravity;
// its vertical speed is rebuilt every step like the horizontal one and is cleared too.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "objects/chara_anim.h"
#include "objects/hooks.h"
#include "objects/physics.h"
#include "stage/definitions.h"

namespace zentrel {

class cObjectWorld;
struct cDatabase;
class cAreaRule;
struct cFlowSet;

// Where a move left a character's box (AreaCodeX / AreaCodeY, MoveX / MoveY).
enum class AreaCode : int {
  Inside = 0,         // inside the scroll limits
  OutsideScroll = 1,  // outside the scroll limits (above or beside them)
  OutsideMap = 2,     // outside the map proper (above or beside it)
  GridEdge = 3,       // held at the grid's edge: it left the grid sideways or at the top
  ScrollBottom = 4,   // reaching the bottom scroll limit (a computer character's MoveX also reports GridEdge so)
  BelowMap = 5,       // below the map proper
  GridBottom = 6,     // held at the grid's bottom
  Fell = 7,           // a walking character's MoveY for BelowMap and GridBottom: it left the map at the bottom
};

// The limits AreaCodeX / AreaCodeY hold a box in.
enum class AreaLimit : int {
  Scroll = 0,  // the scroll limits (no code)
  Map = 1,     // the map proper (OutsideScroll, ScrollBottom)
  Grid = 2,    // the grid (every code up to GridBottom)
};

// What block collision did to a character in a step.
enum class BlockResult : int {
  None = 0,    // nothing that ends it
  Killed = 2,  // a block killed it (a deadly block for the hero; any block in a flyer's kill mode)
};

// The cell a side check picked: grid index (-1: none, which is empty) and its hit kind.
struct PickedCell {
  int index = -1;
  int kind = 0;
};

// Result of a body contact.
struct BodyHitResult {
  bool died = false;       // the victim's HP reached 0
  int damage = 0;          // damage reported for the victim
  bool impactApplied = false;
};

class cChara {
 public:
  static constexpr int kVarCount = 9;
  static constexpr int kTargetSlots = 4;

  cChara(cObjectWorld& world, const cCharaDef& def, int identity, bool hero);
  virtual ~cChara();
  cChara(const cChara&) = delete;
  cChara& operator=(const cChara&) = delete;

  // --- virtual operations ---------------------------------------------------------------
  // Multiplies the box by the size factor n (1-10 used; others as documented in .cpp).
  virtual void SetSizeFactor(int n);
  // Switches between walking and flying: the body box becomes the stage's size for the
  // new state (block characters keep the whole cell).
  void SwitchFlying(bool on);
  // Recomputes the horizontal (vertical) map extents of the box from m_dX (m_dY).
  void UpdateBoxX() {
    m_dLeft = m_dX;
    m_dRight = m_dX + m_nWidth - 1;
  }
  void UpdateBoxY() {
    m_dTop = m_dY;
    m_dBottom = m_dY + m_nHeight - 1;
  }
  // Block collision after a horizontal (vertical) move (also remembered in m_BlockResult).
  // The hero's camera follows first.
  virtual BlockResult AfterMoveX();
  virtual BlockResult AfterMoveY();
  // One horizontal step. The hero returns Inside; a computer character returns the area
  // code of the move, with GridEdge reported as ScrollBottom.
  virtual AreaCode MoveX();
  // One vertical step; returns the area code, a walking character's BelowMap and
  // GridBottom reported as Fell.
  virtual AreaCode MoveY();
  // Adds the step's gravity to m_dSpeedY when gravity applies to this kind of character.
  virtual void ApplyGravity() = 0;
  // One flow pass through the world's hook; true when the character is dead or removed.
  virtual bool RunFlows(bool dying);
  // The initial per-step vertical displacement that lifts this character h dots.
  virtual double JumpVelocity(double h) const;

  bool IsHero() const { return m_bHero; }
  double JumpVelocityHbl(int n) const { return JumpVelocity(n * 16.0); }
  // Rise time in tenths of a second of a jump of n hbl.
  int JumpRiseTime(int n) const;
  // Starts a jump with vertical velocity v (negative: upward).
  void StartJump(double v);

  // --- the step ---------------------------------------------------------------------------
  // Inline, as it runs for every character in every step.
  void BeginStep() {
    m_dPrevX = m_dX;
    m_dPrevY = m_dY;
    m_bContactLeft = m_bContactRight = m_bContactTop = m_bContactBottom = 0;
    m_bOnGround = 0;
    m_bHeadContact = 0;
    m_nStandCell = -1;
    m_BlockResult = BlockResult::None;
    // Movements rebuild these every step; a walking character's vertical speed carries
    // gravity and jumps and is kept.
    m_dSpeedX = 0;
    if (m_bFlying) m_dSpeedY = 0;
    // Braking applies in every step in which no accelerating movement runs on the axis: an
    // inertia movement of this step's flow pass switches it off again (ApplyMove).
    m_bBrakeX = m_bBrakeY = 1;
  }
  // Impact decay; without impacts only a knock-back ends (inline: most characters have none).
  void EndMoves() {
    if (m_dImpactX != 0 || m_dImpactY != 0) DecayImpacts();
    else m_bKnockBack = 0;
  }

  // --- block collision -------------------------------------------------------------------
  int HitKind(int cellIndex) const;
  PickedCell PickCell(double x1, double y1, double x2, double y2) const;
  // The cell a side check picks: PickCell along that side of the box, found directly for a
  // one-cell box inside the grid.
  enum class BoxSide { Left, Right, Top, Bottom };
  PickedCell PickSide(BoxSide side) const;
  // True when the cells the left and right checks sample hold no block that stops anyone,
  // so that both find nothing (known for a one-cell box inside the grid only; else false).
  bool SideCellsPlain() const;
  // The same for the top and bottom checks: true when both find nothing; `standCell` is then
  // the cell the bottom check picks (known for a one-cell box inside the grid only).
  bool VerticalCellsPlain(int& standCell) const;
  // True when a block that stops this character holds one of the box's four corners (the
  // side pushes move the box on until none does).
  bool CornerSolid() const;
  BlockResult CollideX();
  BlockResult CollideY();
  // Holds the box inside `limit` after a move and tells where it is (AreaCode).
  AreaCode AreaCodeX(AreaLimit limit);
  AreaCode AreaCodeY(AreaLimit limit);
  // Squeeze checks after the collision: true when the box still overlaps a solid cell on
  // both its left and right sides (top and bottom sides): the character is crushed.
  bool SqueezedX() const;
  bool SqueezedY() const;

  // --- character values ------------------------------------------------------------------
  // 1 when the character died.
  int ChangeHP(long long delta, bool ignoreInvincible, bool notify);
  void StartDamageTimer();
  void AddImmunity(const cChara& attacker);
  bool IsInvincible() const { return m_nDamageTimer > 0; }
  bool IsImmuneTo(const cChara& attacker) const;
  void TickTimers() {
    if (m_nDamageTimer > 0) --m_nDamageTimer;
    if (!m_vImmunity.empty()) TickImmunity();
  }
  // Out of the area of a rule: beyond its distances from the screen, or at the grid's edge.
  bool OutOfRange(const cAreaRule& rule) const;

  cObjectWorld& World() const { return *m_pWorld; }
  const cCharaDef& Def() const { return m_Def; }
  // The picture it is drawn from: graphic source and number, and the cell offset.
  void SetGraphic(int source, int graphic, int cellOffset);
  // Its animation set; the slots are rebuilt from the database when the number changes.
  void SetAnimeSet(int set, const cDatabase& db);
  // The living character in target slot `slot` (null: no such slot, empty, gone or dying).
  cChara* TargetInSlot(int slot) const;
  // The body box in map dots: the box body contacts and shots are tested with (inline: the
  // hit pass asks for it for every shot and character).
  Box BodyBox() const {
    return Box{m_dX + m_nBodyX, m_dY + m_nBodyY, m_dX + m_nBodyX + m_nBodyW - 1, m_dY + m_nBodyY + m_nBodyH - 1};
  }
  Box CellBox() const { return Box{m_dLeft, m_dTop, m_dRight, m_dBottom}; }

  // The world and the hero flag are read in every step, so they sit next to the movement
  // fields rather than after the definition (two cache lines fewer per character and step).
 protected:
  cObjectWorld* m_pWorld;
  bool m_bHero;

 public:
  // --- position and movement -------------------------------------------------------------
  double m_dX = 0, m_dY = 0;            // top-left of the box
  double m_dSpeedX = 0, m_dSpeedY = 0;
  double m_dInertiaX = 0, m_dInertiaY = 0;
  double m_dBrake = 0;                  // braking amount per step
  double m_dExtraBrakeX = 0;            // hero: an extra per-step brake of a running movement
  // Braking applies to the axis in this step: set by BeginStep, cleared by an inertia
  // movement that accelerates along the axis in the step's flow pass.
  int m_bBrakeX = 1, m_bBrakeY = 1;
  double m_dImpactX = 0, m_dImpactY = 0;
  double m_dAppliedImpactY = 0;
  int m_nWidth = 32, m_nHeight = 32;
  int m_bFlying = 0;
  int m_nBlockMode = 0;                 // while flying: 0 ignores blocks, 1 stopped, 2 killed
  int m_bCpu = 1;
  int m_nSize = 1;                      // size factor
  int m_nSide = 1;
  double m_dPrevX = 0, m_dPrevY = 0;    // position before this step's moves

  // Box extents (map dots).
  double m_dLeft = 0, m_dRight = 31, m_dTop = 0, m_dBottom = 31;
  // Body box, local to the box's top-left.
  int m_nBodyX = 8, m_nBodyY = 8, m_nBodyW = 16, m_nBodyH = 24;

  // --- contact state of this step --------------------------------------------------------
  int m_bContactLeft = 0, m_bContactRight = 0, m_bContactTop = 0, m_bContactBottom = 0;
  int m_bOnGround = 0;
  int m_bHeadContact = 0;
  int m_bJumpEnd = 0;
  int m_nStandCell = -1;                // the cell under the feet picked in this step
  BlockResult m_BlockResult = BlockResult::None;  // the worst block collision of this step
  // Kept across steps.
  int m_nAirborne = 0;                  // steps without ground, up to the threshold
  int m_bFalling = 0;                   // airborne for the threshold's steps
  int m_bJumping = 0;
  int m_bKnockBack = 0;
  int m_bHeld = 0;                      // carried by another object (suspends gravity)
  int m_bNoGravity = 0;                 // gravity paused by a command (suspends gravity)
  int m_nLastBlockSide = -1;            // last side block contact: 0 left, 1 right
  // The cell stood on after the last vertical collision (-1 in the air) and the same value
  // of the step before.
  int m_nUnderCell = -1, m_nPrevUnderCell = -1;
  // Standing effects of blocks: the effect running (3 speed scale, 4 push left, 5 push
  // right), its per-step amount and the steps it still lasts; standing on a no-jump block;
  // steps during which a block's item is not handed out again.
  int m_nEffectKind = 0;
  double m_dEffectAmount = 0;
  int m_nEffectCounter = 0;
  int m_bNoJump = 0;
  int m_nBlockItemCooldown = 0;
  // Riding on another character: its identity and its position when last recorded.
  int m_bRiding = 0;
  int m_nCarrier = 0;
  double m_dCarrierX = 0, m_dCarrierY = 0;

  // --- run-time values from the definition ------------------------------------------------
  int32_t m_nVar[kVarCount] = {};
  int32_t m_nHp = 0, m_nSp = 0, m_nMaxHp = 0, m_nMaxSp = 0;
  int m_nCharaId = 0;
  int m_nZ = 3;
  int m_nMark = 0;
  int m_nSight = 0;
  int32_t m_nBodyPower = 0;
  int m_nBodyImpact = 0;
  int32_t m_nDefence = 0;
  int m_nImpactResist = 0;
  int m_nEaseOfStopping = 0;
  int32_t m_nScore = 0;
  int m_bInvincible = 0;                // flag "invincible"
  int m_bTransparent = 0, m_bFixedDir = 0, m_bScrollSync = 0;
  int m_nDir = 1;                       // 0 left, 1 right
  int m_nDamageTimer = 0;
  struct Immunity {
    int identity;
    int steps;
  };
  std::vector<Immunity> m_vImmunity;
  int m_nIdentity = 0;                  // unique within the stage, 1 and up

  // --- activity ----------------------------------------------------------------------------
  int m_bIgnoreRangeX = 0, m_bIgnoreRangeY = 0;
  int m_bActive = 0, m_bAppeared = 0, m_bDrawn = 0, m_bInRange = 0, m_bInPlay = 0, m_bWasInPlay = 0;
  int m_bOnScreen = 0;                  // on screen at the start of the step

  // --- life and relations -------------------------------------------------------------------
  int m_bDying = 0;
  int m_nTarget[kTargetSlots] = {};     // identities, 0 = empty
  int m_nParent = 0;                    // identity of the summoner, 0 = none
  // An attack character acts for its parent: its touches and body hits count as the
  // parent's attack (triggers 20-24 with this attack ID).
  int m_bAttackChara = 0;
  int m_nAttackId = 0;
  int m_nClone = 0;                     // clone value (0 for characters placed on the map)
  int m_nBoundItem = -1;                // placed item handed to the hero at death

  // --- graphics ------------------------------------------------------------------------------
  // Animation state: the slots of its animation set and the animations commands started.
  CharaAnim m_Anim;
  // The running character effect (number 0: none); stepped once per drawn frame.
  RunningEffect m_Effect;
  // Its death effect is running: the dying character stays on the stage, drawn and taking
  // no part in play, until the effect ends (or it leaves the screen).
  int m_bDeathEffect = 0;

  // --- flows (the script layer's; built on first use) ---------------------------------------
  std::shared_ptr<cFlowSet> m_spFlows;

 protected:
  // The shared horizontal step; returns the area code.
  AreaCode StepX();
  void PushFromLeft(int kind);
  void PushFromRight(int kind);
  // Moves the impacts towards 0 by 1/L; a knock-back ends with both at 0.
  void DecayImpacts();
  // Counts the immunities down and drops the ended ones.
  void TickImmunity();
  bool OneCellInside(const cObjectWorld& w) const;
  // PickCell's two samples of a one-cell side, coordinates already inside the grid; false
  // when a sampled block has conditions.
  bool PickTwoSamples(const uint16_t* hits, double x1, double y1, double x2, PickedCell& out) const;
  // PickCell for any size and blocks with conditions: every sample, in order.
  PickedCell PickCellSampled(double x1, double y1, double x2, double y2) const;
  // The one-cell body box of the walking or flying state.
  void SetBaseBody(bool fly);
  void Land();
  // The bottom check found nothing: one more step without ground, falling at the threshold.
  void CountAirborne();
  void HeadContact();
  BlockResult CheckLeft();
  BlockResult CheckRight();
  BlockResult CheckBottom();
  BlockResult CheckTop();

  cCharaDef m_Def;
  int m_nBaseBody[4] = {8, 8, 16, 24};  // one-cell body box: x, y, width, height
};

class cCpuChara : public cChara {
 public:
  cCpuChara(cObjectWorld& world, const cCharaDef& def, int identity) : cChara(world, def, identity, false) {}
  void ApplyGravity() override;
};

class cHero : public cChara {
 public:
  cHero(cObjectWorld& world, const cCharaDef& def, int identity) : cChara(world, def, identity, true) {}
  BlockResult AfterMoveX() override;
  BlockResult AfterMoveY() override;
  AreaCode MoveX() override;
  void ApplyGravity() override;
  double JumpVelocity(double h) const override;

  int m_bFallFlag = 0;  // airborne long enough while not held: a fall may end the life
};

// Knock-back of strength s along (dx, dy) after the victim's impact resistance; true when
// an impact was applied.
bool KnockBack(cChara& victim, int s, double dx, double dy);
// One body contact of attacker on victim (different sides, overlapping boxes): damage,
// hit effect and knock-back. The touch and hit events and the death or immunity that
// follow belong to the hit pass.
BodyHitResult BodyHit(cChara& victim, cChara& attacker);

}  // namespace zentrel
