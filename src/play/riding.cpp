// Block characters: characters stand on them, are pushed out of them and ride along with
// them when they move.
#include <algorithm>

#include "play/stage_play.h"

namespace zentrel {

void cStagePlay::CarryRider(cChara& r) {
  if (!r.m_bRiding || r.m_bFlying) return;
  cChara* carrier = m_pWorld->FindByIdentity(r.m_nCarrier);
  if (carrier == nullptr || carrier->m_bDying) {
    r.m_bRiding = 0;
    return;
  }
  r.m_dSpeedX = carrier->m_dX - r.m_dCarrierX + r.m_dSpeedX;
  // Vertically it follows the carrier's move; a jump it starts keeps its upward speed, so
  // that it can leave a flying carrier.
  if (carrier->m_bFlying || carrier->m_bFalling || !m_pWorld->m_Sw.bVerticalCarry)
    r.m_dSpeedY = carrier->m_dY - r.m_dCarrierY + std::min(0.0, r.m_dSpeedY);
  if (r.IsHero()) FireTrigger(*carrier, FlowTrigger::RiddenByHero, &r);
  FireTrigger(*carrier, FlowTrigger::RiddenByChara, &r);
}

int cStagePlay::BlockCharaContact(cChara& c) {
  if (c.m_bFlying && c.m_nBlockMode == 0) {
    c.m_bRiding = 0;
    return 0;
  }
  cObjectWorld& w = *m_pWorld;
  c.m_bRiding = 0;
  // The sides it was pushed from in this pass: pressed from both sides it is crushed.
  bool standing = false, headStopped = false, pushedLeftward = false, pushedRightward = false;
  // The block characters, walked by index up to the length the list had: flows the triggers
  // start may add characters, which wait for the next step.
  const std::vector<cChara*>& blocks = w.BlockCharas();
  const size_t n = blocks.size();
  for (size_t i = 0; i < n && i < blocks.size(); ++i) {
    cChara& b = *blocks[i];
    if (&b == &c || !b.m_bActive || b.m_bDying) continue;
    // A standing character touches the top it stands on (its bottom one dot above it).
    const bool overlapX = c.m_dRight >= b.m_dLeft && c.m_dLeft <= b.m_dRight;
    const bool overlapY = c.m_dBottom + 1 >= b.m_dTop && c.m_dTop <= b.m_dBottom;
    if (!overlapX || !overlapY) continue;
    if (c.m_bFlying && c.m_nBlockMode == 2) return 2;
    // Which side it came from: where it was before this step's move, relative to where
    // the block character is now.
    const double prevBottom = c.m_dPrevY + c.m_nHeight - 1, prevTop = c.m_dPrevY;
    const double prevRight = c.m_dPrevX + c.m_nWidth - 1, prevLeft = c.m_dPrevX;
    // Landing from above; or a rider that stays on its carrier while the carrier rises.
    const bool landing = prevBottom < b.m_dTop + 1 + std::max(0.0, c.m_dSpeedY) && c.m_dSpeedY >= 0;
    const bool staying = c.m_nCarrier == b.m_nIdentity && c.m_dBottom < b.m_dTop + 8;
    if (landing || staying) {
      // On top: it stands and rides.
      c.m_dY = b.m_dTop - c.m_nHeight;
      c.m_dSpeedY = 0;
      c.m_dInertiaY = 0;
      c.m_bOnGround = 1;
      c.m_bContactBottom = 1;
      c.m_nAirborne = 0;
      c.m_bFalling = 0;
      c.m_bJumping = 0;
      c.UpdateBoxY();
      standing = true;
      const bool wasRiding = c.m_nCarrier == b.m_nIdentity;
      c.m_bRiding = 1;
      c.m_nCarrier = b.m_nIdentity;
      c.m_dCarrierX = b.m_dX;
      c.m_dCarrierY = b.m_dY;
      if (!wasRiding) {
        // Coming to stand on it: the carrier learns who rides it.
        if (c.IsHero()) FireTrigger(b, FlowTrigger::RiddenByHero, &c);
        FireTrigger(b, FlowTrigger::RiddenByChara, &c);
      }
      FireTrigger(c, FlowTrigger::TouchBlockChara, &b);
      FireTrigger(c, FlowTrigger::OnBlockChara, &b);
      continue;
    }
    if (c.m_dBottom + 1 == b.m_dTop) continue;  // only level with its top, not inside
    FireTrigger(c, FlowTrigger::TouchBlockChara, &b);
    if (prevTop > b.m_dBottom - 1 - std::max(0.0, -c.m_dSpeedY) && c.m_dSpeedY < 0) {
      // From below: its head stops.
      c.m_dY = b.m_dBottom + 1;
      c.m_dSpeedY = 0;
      c.m_bContactTop = 1;
      c.UpdateBoxY();
      headStopped = true;
    } else if (prevLeft + prevRight < b.m_dLeft + b.m_dRight) {  // from the left
      c.m_dX = b.m_dLeft - c.m_nWidth;
      c.m_dSpeedX = 0;
      c.m_dInertiaX = 0;
      c.m_bContactRight = 1;
      c.UpdateBoxX();
      pushedLeftward = true;
    } else {
      c.m_dX = b.m_dRight + 1;
      c.m_dSpeedX = 0;
      c.m_dInertiaX = 0;
      c.m_bContactLeft = 1;
      c.UpdateBoxX();
      pushedRightward = true;
    }
  }
  if (!c.m_bRiding) c.m_nCarrier = 0;
  if ((pushedLeftward && pushedRightward) || (standing && headStopped)) return 3;
  return 0;
}

}  // namespace zentrel
