// The block map: the grid of cells the running game collides with, built from a stage's
// placed blocks. The grid has a margin of 10 cells on every side of the W x H map, so it
// covers columns -10 .. W+9 and rows -10 .. H+9; rows are a power of two apart (the
// smallest not below W + 20), so the cell of (column, row) is
//   ((row + 10) << shift) + column + 10.
// Every cell refers to one block definition of the map's own list; entry 0 of that list
// is the empty cell (graphic 0, passes, unprotected).
#pragma once

#include <cstdint>
#include <vector>

#include "stage/definitions.h"

namespace zentrel {

class cStage;

class cBlockMap {
 public:
  static constexpr int kMargin = 10;

  // An empty map (no cells).
  cBlockMap();

  // Sizes the grid for the stage's map and copies each placed block into its cell, in
  // list order (a later block at the same cell replaces an earlier one). Placed blocks
  // outside the map are skipped; the result is their number. The stage's geometry must
  // be valid (cStage::GeometryValid).
  int Build(const cStage& stage);

  int Width() const { return width_; }
  int Height() const { return height_; }
  int Stride() const { return 1 << shift_; }
  int Shift() const { return shift_; }
  int Rows() const { return height_ + 2 * kMargin; }
  size_t CellCount() const { return cells_.size(); }

  // Grid index of (column, row); the caller keeps inside the grid (InGrid).
  int CellIndex(int column, int row) const { return ((row + kMargin) << shift_) + column + kMargin; }
  bool InGrid(int column, int row) const {
    return column >= -kMargin && row >= -kMargin && column < width_ + kMargin && row < height_ + kMargin;
  }

  // The definition in a cell. An index outside the grid is reported as a bad index (the
  // fatal path) and the first cell is used.
  const cBlockDef& Cell(long long index) const;
  // Puts a copy of def into a cell (block summons); an index outside the grid is
  // reported like Cell's and changes nothing.
  void SetCell(long long index, const cBlockDef& def);
  // Makes a cell empty.
  void ClearCell(long long index);
  const cBlockDef& EmptyCell() const { return defs_[0]; }
  // Counts the changes of the grid (Build, SetCell, ClearCell): whoever keeps data derived
  // from the cells can tell when to refresh it.
  uint32_t Revision() const { return revision_; }

 private:
  bool CheckIndex(long long index) const;

  int width_ = 0, height_ = 0, shift_ = 0;
  uint32_t revision_ = 0;
  std::vector<int32_t> cells_;     // index into defs_
  std::vector<cBlockDef> defs_;    // entry 0: the empty cell
};

}  // namespace zentrel
