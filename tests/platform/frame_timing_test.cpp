#include <gtest/gtest.h>

#include "platform/frame_timing.h"
#include "platform/null/virtual_clock.h"

namespace zentrel {
namespace {

// Runs frames through the pacer on the virtual clock for the given time; sleeping 1 ms
// between checks as the presenting loop does.
int FramesWithin(FramePacer& pacer, VirtualClock& clock, int fps, uint32_t ms, uint32_t stallAt = 0,
                 uint32_t stallMs = 0) {
  int frames = 0;
  const uint32_t end = clock.Millis() + ms;
  bool stalled = false;
  while (clock.Millis() < end) {
    if (pacer.Due(clock, fps)) {
      ++frames;
      if (stallMs && !stalled && clock.Millis() >= stallAt) {
        stalled = true;
        clock.Advance(stallMs);  // a frame whose work took stallMs
      }
    } else {
      clock.Sleep(1);
    }
  }
  return frames;
}

TEST(FramePacer, SixtyFramesInEverySecond) {
  VirtualClock clock;
  FramePacer pacer;
  EXPECT_EQ(FramesWithin(pacer, clock, 60, 10000), 600);
  // Frames within a window are spread at 1000/60 ms.
  VirtualClock c2;
  FramePacer p2;
  ASSERT_TRUE(p2.Due(c2, 60));
  int waited = 0;
  while (!p2.Due(c2, 60)) {
    c2.Sleep(1);
    ++waited;
  }
  EXPECT_EQ(waited, 17);  // frame 1 is due at 16.67 ms
}

TEST(FramePacer, AStallIsNotMadeUp) {
  VirtualClock clock;
  FramePacer pacer;
  // A 2.5 s stall halfway through the second window: that window's late frames still go
  // out at once, but the two windows the stall swallowed never come back.
  const int frames = FramesWithin(pacer, clock, 60, 10000, 1500, 2500);
  EXPECT_EQ(frames, 600 - 2 * 60);
  EXPECT_TRUE(pacer.Due(clock, 0));  // fps 0: no pacing
}

TEST(FpsCounter, ShowsTheLastCompleteSecond) {
  VirtualClock clock;
  FramePacer pacer;
  FpsCounter fps;
  int shown = -1;
  while (clock.Millis() < 999) {
    if (pacer.Due(clock, 60))
      shown = fps.Count(clock, true);
    else
      clock.Sleep(1);
  }
  EXPECT_EQ(shown, 0);  // during the first second
  while (clock.Millis() < 3500) {
    if (pacer.Due(clock, 60))
      shown = fps.Count(clock, true);
    else
      clock.Sleep(1);
  }
  EXPECT_EQ(shown, 60);
  EXPECT_EQ(fps.Count(clock, false), 60);
}

TEST(FrameWorkTimer, MeasuresTheFrame) {
  VirtualClock clock;
  FrameWorkTimer t;
  t.Start(clock);
  clock.Advance(7);
  EXPECT_EQ(t.Stop(clock), 7u);
  EXPECT_EQ(t.last(), 7u);
}

}  // namespace
}  // namespace zentrel
