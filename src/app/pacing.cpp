/*
 * Decides when a frame may run and measures frame rate and work time, all from the Clock passed
 * in.
 */
#include "app/pacing.h"

#include "platform/clock.h"

namespace zentrel {

bool WaitFrame::operator()(Clock& clock, int fps) {
  const uint32_t now = clock.Millis();
  if (!started_) {
    started_ = true;
    due_ = now;
  }
  if (fps <= 0) return true;
  // The signed difference keeps the order right when the 32-bit millisecond count wraps: due 5 and
  // now 0xFFFFFFFF give -6, so the frame waits.
  if (static_cast<int32_t>(now - due_) < 0) return false;
  due_ = now + static_cast<uint32_t>(1000 / fps);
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
