// How objects are drawn: which sheet and which 32-dot cell a graphic number selects, the
// animation of characters (the four basic animations of their animation set and the
// animations started by commands), the cell offset and the mark over a character.
//
// Timing: animation players step once per drawn play frame (the drawing of a play frame
// passes advance = true), so frame durations of the databases count frames, whatever the
// stage's processing steps per frame.
#pragma once

#include <cstdint>
#include <vector>

#include "data/database.h"
#include "render/surface.h"

namespace zentrel {

class cChara;

// Plays sequences of frame entries {cell or control code, duration in frames}. Control
// codes: -1 holds the previous entry, -2 jumps back to the first entry, -3 switches to the
// sequence given in its duration field, -4 means finished (returned as the cell).
class FramePlayer {
 public:
  static constexpr int kFinished = -4;

  // The player's sequences and the one to start with.
  void Load(std::vector<FrameTable> sequences, int start);
  // One step: the frame counter grows; at the entry's duration the next entry begins.
  // Returns the cell now shown (or kFinished).
  int Step();
  int Cell() const;
  bool Finished() const { return Cell() == kFinished; }
  int sequence() const { return seq_; }
  int index() const { return index_; }

 private:
  const FrameTable* Table() const;
  // Resolves control codes at the current entry (bounded, so a table of codes cannot hang).
  void Settle();

  std::vector<FrameTable> sequences_;
  int seq_ = 0;
  int index_ = 0;
  int counter_ = 0;
};

// An animation started by a command.
struct CommandAnime {
  FramePlayer player;
  int remaining = 0;  // frames left before it may be replaced (decreases every frame)
  bool hold = false;
  bool paused = false;
};

// The animation state of one character.
struct CharaAnim {
  int set = -1;                       // animation set number; -1 before the first rebuild
  std::vector<FramePlayer> slots;     // one player per slot of the set
  int baseSlot = 0;                   // the slot shown when no command animation is chosen
  std::vector<CommandAnime> commands; // newest first
};

// Basic animation slots.
enum : int { kSlotStand = 0, kSlotMove = 1, kSlotFly = 2, kSlotFlyMove = 3 };

// Loads the slot players from animation set n (a number outside the database is reported
// as a bad index and set 0 is used). Nothing happens when n is the current set, unless
// force is set.
void RebuildSlots(CharaAnim& anim, const cDatabase& db, int n, bool force);
// The base slot after a flow pass: the slot a movement requested (requested >= 0), else
// unchanged while the character has inertia, else flying or standing.
void ChooseBaseSlot(CharaAnim& anim, const cChara& c, int requested);
// The cell to draw. With advance the base player and every running command animation
// step once first; finished command animations leave the list.
int CurrentCell(CharaAnim& anim, bool advance);
// The character's cell offset: its base cell, plus the set's offsets for flying (O3),
// block characters (O2) and invincibility (O1).
int CellOffset(const cChara& c, const cDatabase& db);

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
