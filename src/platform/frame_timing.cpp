#include "platform/frame_timing.h"

#include <cmath>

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

uint32_t FramePacer::MillisUntilDue(Clock& clock, int fps) const {
  if (fps <= 0 || !started_) return 0;
  // Due compares the whole milliseconds elapsed with the fractional due time, so the first
  // millisecond that passes is the due time rounded up.
  const auto due = static_cast<int64_t>(std::ceil(count_ * (1000.0 / fps)));
  const int64_t elapsed = static_cast<int32_t>(clock.Millis() - windowStart_);
  return due > elapsed ? static_cast<uint32_t>(due - elapsed) : 0;
}

void VSyncWatch::Start(int fps) {
  fps_ = fps > 0 ? fps : 60;
  frames_ = -kWarmUp;
  waited_ = 0;
  hasLast_ = false;
  fastRun_ = 0;
  verdict_ = Verdict::Watching;
}

VSyncWatch::Verdict VSyncWatch::Presented(uint64_t startUs, uint64_t endUs) {
  if (verdict_ == Verdict::DoesNotPace) return verdict_;
  const double expected = 1e6 / fps_;
  if (hasLast_) {
    fastRun_ = static_cast<double>(endUs - lastEnd_) < expected / 2 ? fastRun_ + 1 : 0;
    if (fastRun_ >= kFastRun) return verdict_ = Verdict::DoesNotPace;
  }
  hasLast_ = true;
  lastEnd_ = endUs;
  if (frames_ < 0) {
    ++frames_;
    if (frames_ == 0) windowStart_ = endUs;
    return verdict_;
  }
  waited_ += endUs >= startUs ? endUs - startUs : 0;
  if (++frames_ < kWindow) return verdict_;
  const double interval = static_cast<double>(endUs - windowStart_) / frames_;
  const double waited = static_cast<double>(waited_) / frames_;
  if (interval < expected * 0.9) {
    verdict_ = Verdict::DoesNotPace;
  } else if (interval > expected * 1.1) {
    if (waited > expected * 0.25) verdict_ = Verdict::DoesNotPace;
  } else {
    verdict_ = Verdict::Paces;
  }
  frames_ = 0;
  waited_ = 0;
  windowStart_ = endUs;
  return verdict_;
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
