#include "platform/frame_timing.h"

#include "platform/clock.h"

namespace zentrel {

bool FramePacer::Due(Clock& clock, int fps) {
  if (fps <= 0) return true;
  const uint32_t now = clock.Millis();
  if (!started_) {
    started_ = true;
    windowStart_ = now;
    count_ = 0;
  }
  const double due = count_ * (1000.0 / fps);
  const int32_t elapsed = static_cast<int32_t>(now - windowStart_);  // negative before the window opens
  if (static_cast<double>(elapsed) < due) return false;
  if (++count_ >= fps) {
    count_ = 0;
    // The next window follows this one a full second after its start; when this
    // window ended late it starts now instead, so the lost frames stay lost.
    const uint32_t next = windowStart_ + 1000;
    windowStart_ = static_cast<int32_t>(next - now) > 0 ? next : now;
  }
  return true;
}

int FpsCounter::Count(Clock& clock, bool count) {
  const uint32_t now = clock.Millis();
  if (!started_) {
    started_ = true;
    secondStart_ = now;
  }
  if (!count) return rate_;
  if (now - secondStart_ >= 1000) {
    rate_ = frames_;
    secondStart_ = now;
    // The frame that opens the new second is its first frame.
    frames_ = 1;
    return rate_;
  }
  ++frames_;
  return rate_;
}

void FrameWorkTimer::Start(Clock& clock) { start_ = clock.Millis(); }

uint32_t FrameWorkTimer::Stop(Clock& clock) {
  last_ = clock.Millis() - start_;
  return last_;
}

}  // namespace zentrel
