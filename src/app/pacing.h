// Frame pacing and measurement on a millisecond clock.
#pragma once

#include <cstdint>

namespace zentrel {

class Clock;

// The timer pacer: a frame is let through at most every 1000 / fps ms (integer division),
// measured from the moment the previous one was let through, so lateness is not made up.
class WaitFrame {
 public:
  bool operator()(Clock& clock, int fps);

 private:
  bool started_ = false;
  uint32_t due_ = 0;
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
