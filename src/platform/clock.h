// The millisecond clock the frame loop paces itself with. The real clock lives in
// platform/; headless runs and tests use the virtual clock of platform/null, on which
// sleeping advances time at once.
#pragma once

#include <cstdint>

namespace zentrel {

class Clock {
 public:
  virtual ~Clock() = default;
  virtual uint32_t Millis() = 0;        // a millisecond timer (wraps like the system timer)
  virtual void Sleep(uint32_t ms) = 0;  // waits at least ms milliseconds
};

// The system's monotonic clock.
class SystemClock final : public Clock {
 public:
  SystemClock();
  uint32_t Millis() override;
  void Sleep(uint32_t ms) override;

 private:
  int64_t start_ns_;
};

}  // namespace zentrel
