// Which sheet and which 32-dot cell a graphic number selects, and drawing characters and
// their marks from them.
#pragma once

#include <vector>

#include "render/surface.h"

namespace zentrel {

class cChara;

// --- sheets ------------------------------------------------------------------------------

// Who asks for a rectangle: a character (facing decides the sheet copy, animation cells
// run along the row), an item (two animation cells per graphic) or a block.
enum class GfxKind { Chara, Item, Other };

// A dedicated bitmap of the character bitmap database, loaded for the stage.
struct DedicatedSheet {
  DDSURFACEDATA* normal = nullptr;
  DDSURFACEDATA* mirrored = nullptr;
  int cellBlocks = 0;  // its own cell size in blocks (0: 32-dot cells, 16 to a row)
};

// The sheets the rectangles refer to: the fixed surface table and the dedicated bitmaps
// (number g >= 1 is entry g - 1).
struct SheetSet {
  DDSURFACEDATA* table = nullptr;  // the fixed surface table (SURFACE_COUNT entries)
  std::vector<DedicatedSheet> dedicated;
};

struct SheetRect {
  DDSURFACEDATA* sheet = nullptr;  // null: nothing to draw
  int x = 0, y = 0;
  int w = 32, h = 32;
  int cellBlocks = 1;              // the picture's own cell size in blocks
};

// The source of graphic g of a graphic source (0 block, 1 character, 2 item, 3 shot sheet,
// 4 dedicated bitmap) with cell offset o and animation cell c. faceRight selects the
// mirrored copy where the kind uses the facing.
SheetRect SourceRect(const SheetSet& sheets, GfxKind kind, int source, int g, int o, bool faceRight, int c);

// Draws a character at screen position (x, y) (its box's top-left) from cell c.
void DrawCharaCell(const SheetSet& sheets, const cChara& c, int cell, int offset, DDSURFACEDATA* dst, int x, int y);
// The mark over a character (when its definition shows one).
void DrawMark(const SheetSet& sheets, const cChara& c, DDSURFACEDATA* dst, int x, int y);

}  // namespace zentrel
