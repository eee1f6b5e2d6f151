/*
 * Counts milliseconds on the steady clock from construction, so changes to the system time do not
 * disturb it; the 32-bit result wraps after about 49.7 days.
 */
#include "platform/clock.h"

#include <chrono>
#include <thread>

namespace zentrel {

static int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

SystemClock::SystemClock() : start_ns_(NowNs()) {}

uint32_t SystemClock::Millis() { return static_cast<uint32_t>((NowNs() - start_ns_) / 1000000); }

void SystemClock::Sleep(uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

}  // namespace zentrel
