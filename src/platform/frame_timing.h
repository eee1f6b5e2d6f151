// Frame pacing and measurement on a millisecond clock (pure arithmetic on a Clock, so the
// virtual clock of headless runs and tests drives them exactly like the real one).
#pragma once

#include <cstdint>

namespace zentrel {

class Clock;

// The presenting path's pacer: fps frames per one-second window. Frame n of the window is
// due at window start + n × 1000 / fps. Frames lost in an earlier window are never made
// up: a window that ended late makes the next one start now.
class FramePacer {
 public:
  // True when the next frame may be presented.
  bool Due(Clock& clock, int fps);
  void Reset() { started_ = false; }

 private:
  bool started_ = false;
  uint32_t windowStart_ = 0;
  int count_ = 0;
};

// Frame-rate measurement: the frames counted in each complete second.
class FpsCounter {
 public:
  // count: count this frame. Returns the rate of the last complete second (0 in the first).
  int Count(Clock& clock, bool count);
  int rate() const { return rate_; }

 private:
  bool started_ = false;
  uint32_t secondStart_ = 0;
  int frames_ = 0;
  int rate_ = 0;
};

// The time one frame's work took.
class FrameWorkTimer {
 public:
  void Start(Clock& clock);
  // Milliseconds since Start; also kept.
  uint32_t Stop(Clock& clock);
  uint32_t last() const { return last_; }

 private:
  uint32_t start_ = 0;
  uint32_t last_ = 0;
};

}  // namespace zentrel
