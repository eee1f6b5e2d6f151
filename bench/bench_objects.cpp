// Object steps: 1000 characters on a 200 x 30 map at hit-check level 10 (10 steps per
// frame) for 600 frames (10 seconds of play at 60 frames per second). The characters walk
// with inertia, jump now and then and collide with a floor, walls and platforms; all of
// them take part in every step. Reports character steps per second and how many times
// faster than real time the 600 frames run.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "support/object_harness.h"
#include "support/stage_builder.h"

namespace zentrel {
namespace {

StageBuilder BenchStage() {
  StageBuilder b(200, 30);
  b.Edit([](cStage& s) {
    s.m_dGravity = 0.4;
    s.SetHitCheckLevel(10);
  });
  b.Floor(29);
  for (int c = 0; c < 200; c += 9) b.Block(c, 28).Block(c, 27);   // low walls
  for (int c = 4; c < 196; c += 13)
    for (int k = 0; k < 4; ++k) b.Block(c + k, 22 - (c % 5));       // platforms
  b.Hero(1, 27);
  uint32_t seed = 12345;
  for (int i = 0; i < 1000; ++i) {
    seed = seed * 214013u + 2531011u;
    const int col = 2 + static_cast<int>((seed >> 16) % 195);
    const int row = 5 + static_cast<int>((seed >> 8) % 20);
    b.Chara(col, row).EditChara([](cCharaDef& d) { d.m_nRangeTest = 3; });  // always in range
  }
  return b;
}

// Stand-in for flows: walk with inertia, turn at walls, jump every so often.
void InstallWalkers(ObjectHarness& h) {
  cObjectWorld& w = h.World();
  const double accel = w.m_K.Accel(20);
  const double maxSpeed = w.m_K.Speed(30);
  w.m_Hooks.runFlows = [&h, accel, maxSpeed](cChara& c, bool) {
    if (c.m_bContactLeft) c.m_nDir = 1;
    if (c.m_bContactRight) c.m_nDir = 0;
    const double a = c.m_nDir ? accel : -accel;
    c.m_dInertiaX += a;
    if (c.m_dInertiaX > maxSpeed) c.m_dInertiaX = maxSpeed;
    if (c.m_dInertiaX < -maxSpeed) c.m_dInertiaX = -maxSpeed;
    if (!c.m_bJumping && c.m_nAirborne == 0 && (h.StepCount() + c.m_nIdentity * 7) % 900 == 0)
      c.StartJump(c.JumpVelocityHbl(3));
    return false;
  };
}

void BM_Objects1000Level10(benchmark::State& state) {
  StageBuilder b = BenchStage();
  int64_t charaSteps = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ObjectHarness h(b.Stage());
    h.m_bRecordTriggers = false;
    InstallWalkers(h);
    state.ResumeTiming();
    h.Frames(600);
    charaSteps += static_cast<int64_t>(h.Count()) * h.StepCount();
    benchmark::DoNotOptimize(h.Chara(500).m_dX);
  }
  state.counters["chara_steps_per_s"] = benchmark::Counter(static_cast<double>(charaSteps), benchmark::Counter::kIsRate);
  state.counters["frames_per_s"] =
      benchmark::Counter(600.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  // Real time of 600 frames is 10 s: x real time = 10 s / time per run.
  state.counters["x_real_time"] = benchmark::Counter(10.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Objects1000Level10)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
}  // namespace zentrel
