// A clock that only moves when someone sleeps on it: headless frames run back to back
// while the frame pacer still sees exactly the time it asked to wait.
#pragma once

#include "platform/clock.h"

namespace zentrel {

class VirtualClock final : public Clock {
 public:
  uint32_t Millis() override { return now_; }
  void Sleep(uint32_t ms) override { now_ += ms == 0 ? 1 : ms; }
  void Advance(uint32_t ms) { now_ += ms; }

 private:
  uint32_t now_ = 0;
};

}  // namespace zentrel
