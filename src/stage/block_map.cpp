/*
 * Keeps the stage's blocks as a grid of indices into a list of definitions. Build fills both from
 * the stage, and SetCell and ClearCell then change single cells while the game runs. Lookups and
 * changes by index pass through CheckIndex, which reports a bad one.
 */
#include "stage/block_map.h"

#include "platform/fatal.h"
#include "platform/log.h"
#include "stage/stage.h"

namespace zentrel {

namespace {
cBlockDef MakeEmptyCell() {
  cBlockDef empty;
  empty.m_nGraphic = 0;
  ApplyEmptyBlockRule(empty);
  return empty;
}
}  // namespace

cBlockMap::cBlockMap() { defs_.push_back(MakeEmptyCell()); }

int cBlockMap::Build(const cStage& stage) {
  ++revision_;
  width_ = stage.GeometryValid() ? stage.m_nWidth : 0;
  height_ = stage.GeometryValid() ? stage.m_nHeight : 0;
  // A map 20 wide needs 40 columns with its margins, so shift_ stops at 6, a stride of 64.
  shift_ = 0;
  while ((1 << shift_) < width_ + 2 * kMargin) ++shift_;
  cells_.assign(static_cast<size_t>(Rows()) << shift_, 0);
  defs_.clear();
  defs_.reserve(stage.m_vBlock.size() + 1);
  defs_.push_back(MakeEmptyCell());
  int skipped = 0;
  for (const cBlockDef& block : stage.m_vBlock) {
    if (!stage.InMap(block.m_nColumn, block.m_nRow) || width_ == 0) {
      ++skipped;
      continue;
    }
    defs_.push_back(block);
    cells_[static_cast<size_t>(CellIndex(block.m_nColumn, block.m_nRow))] = static_cast<int32_t>(defs_.size() - 1);
  }
  if (skipped > 0) ReportPrintf("block map: %d placed blocks outside the %d x %d map skipped", skipped, width_, height_);
  return skipped;
}

bool cBlockMap::CheckIndex(long long index) const {
  if (index >= 0 && static_cast<unsigned long long>(index) < cells_.size()) return true;
  ReportBadIndex('V', index, cells_.size(), sizeof(cells_[0]));
  return false;
}

const cBlockDef& cBlockMap::Cell(long long index) const {
  if (!CheckIndex(index)) return cells_.empty() ? defs_[0] : defs_[static_cast<size_t>(cells_[0])];
  // Refers into defs_, so a later SetCell or Build can leave the reference dangling.
  return defs_[static_cast<size_t>(cells_[static_cast<size_t>(index)])];
}

void cBlockMap::SetCell(long long index, const cBlockDef& def) {
  if (!CheckIndex(index)) return;
  ++revision_;
  // Appended, not overwritten, because empty cells share entry 0. Replaced definitions stay in the
  // list until the next Build.
  defs_.push_back(def);
  cells_[static_cast<size_t>(index)] = static_cast<int32_t>(defs_.size() - 1);
}

void cBlockMap::ClearCell(long long index) {
  if (!CheckIndex(index)) return;
  ++revision_;
  cells_[static_cast<size_t>(index)] = 0;
}

}  // namespace zentrel
