// The effects an attempt shows besides its characters: the effect animations placed by the
// effect command and by hits (effect records), and the one running screen effect. This is
// timing only; play/effect_drawing.h draws them. The attempt owns one StageEffects, so
// every attempt starts with none.
#pragma once

#include <cstdint>
#include <vector>

#include "data/effect_timing.h"
#include "objects/chara_anim.h"

namespace zentrel {

struct cDatabase;

// One effect animation on the stage.
struct EffectRecord {
  int number = 0;               // effect database entry
  double x = 0, y = 0;          // top-left in map dots
  int width = 0, height = 0;    // display size
  bool scaled = false;          // display size differs from the cell size
  int cellWidth = 0, cellHeight = 0;  // the cell size of its picture strip
  bool stopAnimation = false;   // keeps animating while the game is stopped (it stops the game itself)
  FramePlayer player;           // plays the entry's frame table
  int cell = 0;                 // the cell shown in this frame
};

struct StageEffects {
  std::vector<EffectRecord> records;
  RunningEffect screen;  // the screen effect (number 0: none)
  // Counts of this attempt (for the state dump): records added, character effects and
  // screen effects started.
  int recordsAdded = 0;
  int charaEffectsStarted = 0;
  int screenEffectsStarted = 0;
};

// Appends a record that plays effect `number`'s frame table (a number outside the table
// goes through the bounds report and plays entry 0; no tables: nothing is added).
void AddEffectRecord(StageEffects& fx, const cDatabase& db, int number, double x, double y, int width, int height,
                     bool scaled, bool stopAnimation);
// The cells of one drawn frame: each record steps (unless the game is stopped and the
// record does not stop it itself) or keeps its cell; a record whose table has no frames,
// or that reached its end, leaves the list.
void AdvanceEffectRecords(StageEffects& fx, bool stopped);
// The frames an effect's animation plays: the sum of its frames' durations (the game stops
// this long for an effect that stops it).
int EffectAnimationFrames(const cDatabase& db, int number);

}  // namespace zentrel
