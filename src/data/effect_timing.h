// Character and screen effects as timing, without pixels: the prepared effects made once
// from the character-effect and screen-effect databases (a normal and a reversed copy per
// entry), and a running effect that is started and stepped once per drawn frame.
//
// A pass of an effect lasts exactly 6 × T frames (T the entry's running time in tenths of a
// second, at least 1): frame k of the pass (0 … 6T − 1) shows the value
// start + (end − start) × k / 6T, so a blur from 1 to 4 over 1.0 s rises through 60 frames,
// a round trip takes 120 frames, and an effect whose start equals its end (or a kind without
// start and end) is shown for exactly T tenths. At the end of a pass the effect repeats (with
// the repeat flag), turns back (run mode 2 after its normal pass, and every pass when it also
// repeats) or finishes.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace zentrel {

class cDbEffectKind;

// Character effect kinds.
enum CharaEffectKind : int {
  kCeNone = 0, kCeBurst = 1, kCeSplitRows = 2, kCeSplitColumns = 3, kCeWaveRows = 4, kCeWaveColumns = 5,
  kCeBlink = 6, kCeRotateA = 7, kCeRotateB = 8, kCeRotateDepth = 9, kCeCircle = 10, kCeEnlarge = 11, kCeLens = 12,
  kCeColourChange = 13, kCeHalf = 14, kCeMosaic = 15, kCeBlur = 16,
};
// Screen effect kinds.
enum ScreenEffectKind : int {
  kSeNone = 0, kSeMove = 1, kSeShakeX = 2, kSeShakeY = 3, kSeSplitRows = 4, kSeSplitColumns = 5, kSeWaveRows = 6,
  kSeWaveColumns = 7, kSeBlink = 8, kSeRotate = 9, kSeCircle = 10, kSeEnlarge = 11, kSeLens = 12, kSeMosaic = 13,
};

// Run modes.
enum : int { kRunNormal = 0, kRunReversed = 1, kRunRoundTrip = 2 };

struct PreparedEffect {
  int kind = 0;
  int time = 1;           // T, tenths of a second (at least 1)
  double start = 0, end = 0;
  bool timed = true;      // no animated value (or start = end): only the time runs
  int32_t values[5] = {};  // the entry's values (value 0 is T as stored); exchanged when reversed
};
// Normal (index 0) and reversed (index 1) copy of one entry.
using PreparedPair = std::array<PreparedEffect, 2>;

PreparedEffect PrepareCharaEffect(const cDbEffectKind& entry, bool reversed);
PreparedEffect PrepareScreenEffect(const cDbEffectKind& entry, bool reversed);

struct RunningEffect {
  int number = 0;         // database entry; 0: none
  int mode = kRunNormal;
  bool repeat = false;
  bool reversed = false;  // the direction of the pass in use
  PreparedEffect prep;    // a copy of the prepared effect of that direction
  int frame = 0;          // frames stepped in this pass
  double shake = 0;       // a shake's offset in dots …
  int shakeDir = 1;       // … and the way it moves

  bool Running() const { return number != 0; }
  // Frames of one pass (6T).
  int PassFrames() const { return 6 * prep.time; }
  // The animated value in this frame (the start value for timed effects).
  double Value() const;
  // The value as a whole number (nearest, halves away from zero).
  int IntValue() const;
  // Tenths of a second elapsed in this pass.
  double Elapsed() const { return frame / 6.0; }
};

// Starts effect `number` from its prepared pair (reversed for run mode 1). Number 0, or an
// entry of kind 0, ends the effect at once. A number outside the table goes through the
// bounds report and uses entry 0.
void StartEffect(RunningEffect& r, const std::vector<PreparedPair>& table, int number, int mode, bool repeat);
// One drawn frame of a running effect (not while the game is stopped); true when it has
// finished (its number is then 0). A shake's offset moves here.
bool StepEffect(RunningEffect& r, const std::vector<PreparedPair>& table);

// The offset of a shake effect this frame in whole dots.
int ShakeOffset(const RunningEffect& r);

}  // namespace zentrel
