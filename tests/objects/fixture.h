// Shared helpers of the object tests: small stages and characters put at exact places.
#pragma once

#include <memory>

#include "support/object_harness.h"
#include "support/stage_builder.h"

namespace zentrel::objtest {

// A stage of the given size and hit-check level with gravity 0.4 and nothing placed.
inline StageBuilder Empty(int width, int height, int level = 1, double gravity = 0.4) {
  StageBuilder b(width, height);
  b.Edit([&](cStage& s) {
    s.m_dGravity = gravity;
    s.SetHitCheckLevel(level);
  });
  return b;
}

// Map column/row to the map dot of the cell's left/top edge.
inline double ColX(int column) { return cObjectWorld::CellX(column); }
inline double RowY(int row) { return cObjectWorld::CellY(row); }

// A computer character (the builder's enemy definition, side 2) with its box's top-left
// at (x, y).
inline cChara& AddCpu(ObjectHarness& h, double x, double y) {
  return h.World().AddCharacter(h.Stage().m_vCharaPal[1], x, y, false);
}
// The hero (the builder's hero definition, side 1) at (x, y); the world must have none yet.
inline cChara& AddHero(ObjectHarness& h, double x, double y) {
  return h.World().AddCharacter(h.Stage().m_vCharaPal[2], x, y, true);
}

// Moves a character's box to (x, y) and recomputes its extents.
inline void Place(cChara& c, double x, double y) {
  c.m_dX = x;
  c.m_dY = y;
  c.UpdateBoxX();
  c.UpdateBoxY();
}

}  // namespace zentrel::objtest
