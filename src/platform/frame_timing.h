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
  // Milliseconds until Due can next return true (0: it may now). The presenting loop sleeps
  // this long instead of polling.
  uint32_t MillisUntilDue(Clock& clock, int fps) const;
  void Reset() { started_ = false; }

 private:
  bool started_ = false;
  uint32_t windowStart_ = 0;
  int count_ = 0;
};

// Watches whether presenting with vsync really paces the frames at the screen's rate. Fed
// with the start and end (microseconds) of every present: the mean frame interval over a
// window of frames must be the rate's interval within 10 %. Faster means the present does not
// wait for the screen; slower while the present itself waits a good part of the frame means
// the screen runs at another rate. Slower with a short wait is the frame's own work: that
// window proves nothing and the next one is watched. A present that does not wait at all is
// found within a few frames (a run of frames at under half the interval), so an unpaced
// game never runs for long.
class VSyncWatch {
 public:
  enum class Verdict { Watching, Paces, DoesNotPace };
  static constexpr int kWarmUp = 10;  // frames not judged by the mean after a start (mode changes settle)
  static constexpr int kWindow = 60;  // frames per judged window
  static constexpr int kFastRun = 6;  // frames in a row at under half the interval

  void Start(int fps);
  Verdict Presented(uint64_t startUs, uint64_t endUs);
  Verdict verdict() const { return verdict_; }

 private:
  int fps_ = 60;
  int frames_ = 0;
  uint64_t windowStart_ = 0;
  uint64_t waited_ = 0;
  uint64_t lastEnd_ = 0;
  bool hasLast_ = false;
  int fastRun_ = 0;
  Verdict verdict_ = Verdict::Watching;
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
