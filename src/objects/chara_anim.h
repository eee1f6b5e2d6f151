// The animation state of characters: the four basic animations of their animation set and
// the animations started by commands, and the cell offset. Drawing the cell is the play
// layer's job (play/sprite_sheets.h).
//
// Timing: animation players step once per drawn play frame (the drawing of a play frame
// passes advance = true), so frame durations of the databases count frames, whatever the
// stage's processing steps per frame.
#pragma once

#include <cstdint>
#include <vector>

#include "data/database.h"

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
  int anime = 0;      // animation number in the animation database
  int serial = -1;    // serial of the flow that started it; -1: no flow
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
// What a command animation starts with: the animation, the frames before its loop point
// that it keeps the others from replacing it, the frames of the command that started it,
// the flow's serial, the frames skipped at its start and whether it holds its loop point
// for the command's frames.
struct CommandAnimeStart {
  int anime = 0;
  int length = 0;
  int commandFrames = 0;
  int serial = -1;
  int skip = 0;
  bool hold = false;
};
// Puts a command animation at the front of the character's list (the newest first) and
// starts it. An animation number outside the database goes through the bounds report and
// plays entry 0; with no animations at all nothing starts.
void StartCommandAnime(CharaAnim& anim, const cDatabase& db, const CommandAnimeStart& start);
// Removes the command animations of a flow (its serial), or of an animation number.
void RemoveCommandAnimes(CharaAnim& anim, int serial);
void RemoveCommandAnimesOf(CharaAnim& anim, int animeNumber);
// Pauses or resumes the command animations of a flow.
void PauseCommandAnimes(CharaAnim& anim, int serial, bool paused);
// The base slot after a flow pass: the slot a movement requested (requested >= 0), else
// unchanged while the character has inertia, else flying or standing.
void ChooseBaseSlot(CharaAnim& anim, const cChara& c, int requested);
// One frame of animation: the base player and every running command animation step once;
// finished command animations leave the list.
void AdvanceAnim(CharaAnim& anim);
// The cell shown now: the chosen command animation's, else the base player's.
int ShownCell(const CharaAnim& anim);
// The cell to draw, after AdvanceAnim when advance is set.
int CurrentCell(CharaAnim& anim, bool advance);
// The character's cell offset: its base cell, plus the set's offsets for flying (O3),
// block characters (O2) and invincibility (O1).
int CellOffset(const cChara& c, const cDatabase& db);

}  // namespace zentrel
