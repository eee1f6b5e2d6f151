// What the block a character stands on does to it: a spring throws it up, a no-jump block
// forbids jumping, a percentage block scales its walk, a conveyor pushes it, and an item
// block hands it an item at most once per second of standing.
#include "play/stage_play.h"
#include "stage/stage.h"

namespace zentrel {

namespace {
// System sound of a spring block.
constexpr int kSpringSound = 10;
}  // namespace

const cItemDef* cStagePlay::PaletteItem(int source, int index) const {
  const std::vector<cItemDef>* list = source == 1 ? (m_pCommon ? &m_pCommon->m_vItem : nullptr)
                                      : source == 2 ? &m_Stage.m_vItemPal
                                                    : nullptr;
  if (list == nullptr || index < 0 || static_cast<size_t>(index) >= list->size()) return nullptr;
  return &(*list)[static_cast<size_t>(index)];
}

int cStagePlay::BlockEffect(cChara& c) {
  if (c.m_bFlying) return 0;
  const int L = m_pWorld->m_K.nSteps;
  const int cell = c.m_nUnderCell;
  if (cell >= 0 && c.m_nEffectCounter == 0 && c.HitKind(cell) != 0) {
    const cBlockDef& b = m_Map.Cell(cell);
    const int x = b.m_nStandValue;
    switch (b.m_nStandKind) {
      case 1:
        if (m_Env.commandSound) m_Env.commandSound(kSpringSound);
        c.StartJump(c.JumpVelocityHbl(x));
        if (b.m_nItemSrc != 0) {
          if (const int r = BlockItem(c)) return r;
        }
        break;
      case 2:
        c.m_bNoJump = 1;
        break;
      case 3:
        c.m_nEffectKind = 3;
        c.m_dEffectAmount = x * 0.01;
        c.m_nEffectCounter = L;
        break;
      case 4:
      case 5:
        c.m_nEffectKind = b.m_nStandKind;
        c.m_dEffectAmount = x * 0.1 / L;
        c.m_nEffectCounter = L;
        break;
      default:
        break;
    }
    if (b.m_nStandKind != 2) c.m_bNoJump = 0;
  }
  if (c.m_nEffectCounter > 0) {
    switch (c.m_nEffectKind) {
      case 3:
        c.m_dSpeedX *= c.m_dEffectAmount;
        break;
      case 4:
        c.m_dSpeedX -= c.m_dEffectAmount;
        if (c.m_dInertiaX > 0) c.m_dInertiaX = 0;
        break;
      case 5:
        c.m_dSpeedX += c.m_dEffectAmount;
        if (c.m_dInertiaX < 0) c.m_dInertiaX = 0;
        break;
      default:
        break;
    }
    if (--c.m_nEffectCounter == 0) EndBlockEffect(c);
  }
  return 0;
}

void cStagePlay::EndBlockEffect(cChara& c) {
  const cObjectWorld& w = *m_pWorld;
  if (w.m_Sw.bEffectEndLanding) {
    if (c.m_dSpeedY >= 0) c.m_dSpeedY += 1;
    return;
  }
  // Pressed back onto the ground it stands on, so that the end of a push does not leave it
  // hovering for a step.
  const double L = w.m_K.dSteps;
  if (c.m_dSpeedY < 0 || c.m_dSpeedY > 1.0 / L || c.m_bRiding || c.m_bFalling) return;
  const double y = c.m_dBottom + 4;
  if (c.PickCell(c.m_dLeft + c.m_dSpeedX, y, c.m_dRight + c.m_dSpeedX, y).kind != 0) c.m_dSpeedY = 7.0 / L;
}

int cStagePlay::BlockItem(cChara& c) {
  if (c.m_bFlying) return 0;
  const int cell = c.m_nUnderCell;
  bool handed = false;
  if (cell >= 0 && c.m_nBlockItemCooldown == 0 && c.HitKind(cell) != 0) {
    const cBlockDef& b = m_Map.Cell(cell);
    if (const cItemDef* def = PaletteItem(b.m_nItemSrc, b.m_nItemIdx)) {
      // A temporary item made from the definition; the definition stays in its palette.
      const cItemDef item = *def;
      handed = true;
      if (const int r = TakeItem(item, true, c)) return r;
      c.m_nBlockItemCooldown = 60 * m_pWorld->m_K.nSteps;
    }
  }
  if (c.m_nBlockItemCooldown > 0) {
    if (c.m_bFalling) {
      c.m_nBlockItemCooldown = 0;
    } else {
      --c.m_nBlockItemCooldown;
      if (cell >= 0 && cell != c.m_nPrevUnderCell && !handed) {
        c.m_nBlockItemCooldown = 0;
        EndBlockEffect(c);
      }
    }
  }
  return 0;
}

}  // namespace zentrel
