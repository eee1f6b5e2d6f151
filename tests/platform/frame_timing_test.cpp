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

// Sleeping the time MillisUntilDue names presents every frame at exactly the millisecond
// that polling every millisecond finds, whatever the rate and however long frames take.
TEST(FramePacer, SleepingUntilDueMatchesPollingEveryMillisecond) {
  for (int fps : {60, 59, 50, 30, 1}) {
    SCOPED_TRACE(fps);
    VirtualClock pollClock, sleepClock;
    FramePacer polled, slept;
    for (int frame = 0; frame < 400; ++frame) {
      // The frame's work: mostly short, now and then longer than a frame or a whole stall.
      const uint32_t work = frame % 97 == 0 ? 1500 : frame % 13 == 0 ? 40 : static_cast<uint32_t>(frame % 7);
      pollClock.Advance(work);
      sleepClock.Advance(work);
      while (!polled.Due(pollClock, fps)) pollClock.Sleep(1);
      int sleeps = 0;
      while (!slept.Due(sleepClock, fps)) {
        const uint32_t wait = slept.MillisUntilDue(sleepClock, fps);
        ASSERT_GT(wait, 0u);
        sleepClock.Sleep(wait);
        ++sleeps;
      }
      ASSERT_LE(sleeps, 1) << "frame " << frame;
      ASSERT_EQ(sleepClock.Millis(), pollClock.Millis()) << "frame " << frame;
    }
  }
  FramePacer fresh;
  VirtualClock clock;
  EXPECT_EQ(fresh.MillisUntilDue(clock, 60), 0u);  // nothing presented yet: due now
}

// Presents at the given interval (µs), each waiting waitUs inside the present.
VSyncWatch::Verdict Watch(VSyncWatch& watch, uint64_t& now, int frames, uint64_t intervalUs, uint64_t waitUs) {
  VSyncWatch::Verdict v = watch.verdict();
  for (int i = 0; i < frames; ++i) {
    now += intervalUs;
    v = watch.Presented(now - waitUs, now);
  }
  return v;
}

TEST(VSyncWatch, Verdicts) {
  using V = VSyncWatch::Verdict;
  struct Case {
    const char* what;
    uint64_t intervalUs, waitUs;
    int frames;
    V verdict;
  };
  const int enough = VSyncWatch::kWarmUp + VSyncWatch::kWindow;
  const Case cases[] = {
      {"a 60 Hz screen that waits", 16667, 12000, enough, V::Paces},
      {"59.94 Hz", 16683, 9000, enough, V::Paces},
      {"not judged before a whole window", 16667, 12000, enough - 1, V::Watching},
      {"presents that never wait: found within a few frames", 500, 0, VSyncWatch::kFastRun + 1, V::DoesNotPace},
      {"a 100 Hz screen", 10000, 6000, enough, V::DoesNotPace},
      {"a 50 Hz screen", 20000, 8000, enough, V::DoesNotPace},
      {"slow frames of the game's own work prove nothing", 20000, 1000, enough, V::Watching},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    VSyncWatch watch;
    watch.Start(60);
    uint64_t now = 1000000;
    EXPECT_EQ(Watch(watch, now, c.frames, c.intervalUs, c.waitUs), c.verdict);
  }
}

TEST(VSyncWatch, KeepsWatchingAfterItPaced) {
  using V = VSyncWatch::Verdict;
  VSyncWatch watch;
  watch.Start(60);
  uint64_t now = 0;
  ASSERT_EQ(Watch(watch, now, VSyncWatch::kWarmUp + VSyncWatch::kWindow, 16667, 12000), V::Paces);
  // A stall (loading) and a window of slow work keep the verdict.
  EXPECT_EQ(Watch(watch, now, 1, 700000, 0), V::Paces);
  EXPECT_EQ(Watch(watch, now, VSyncWatch::kWindow, 25000, 2000), V::Paces);
  // The screen stops waiting (say, the window was hidden): found, and it stays found.
  EXPECT_EQ(Watch(watch, now, VSyncWatch::kFastRun, 300, 0), V::DoesNotPace);
  EXPECT_EQ(Watch(watch, now, VSyncWatch::kWindow, 16667, 12000), V::DoesNotPace);
  // A new start (the display changed) watches again.
  watch.Start(60);
  EXPECT_EQ(watch.verdict(), V::Watching);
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
