// Frame pacing of the presenting path: fps frames per one-second window. Frame n of
// the window is due at window start + n × 1000 / fps. Frames lost in an earlier
// window are never made up: a window that ended late makes the next one start now.
#pragma once

#include <cstdint>

namespace zentrel {

class Clock;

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

}  // namespace zentrel
