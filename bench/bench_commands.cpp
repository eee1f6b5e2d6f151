// Flows with movement commands: 500 computer characters on a 200 x 30 map at hit-check
// level 10 (10 steps per frame), each running a patrol flow (walk back and forth on the
// ground for 2 s, stand for 0.5 s, walk forward at an angle for 1 s) through the flow
// scheduler, the command dispatch and the movement executors, for 60 frames. Reports the
// flow passes (one character's flows in one step) per second, the time of one step of all
// 500 characters and how many times faster than real time the frames run.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "data/sysdata.h"
#include "script/flows.h"
#include "script/script_env.h"
#include "support/object_harness.h"
#include "support/stage_builder.h"

namespace zentrel {
namespace {

constexpr int kCharacters = 500;
constexpr int kFrames = 60;

StageBuilder PatrolStage() {
  StageBuilder b(200, 30);
  b.Edit([](cStage& s) {
    s.m_dGravity = 0.4;
    s.SetHitCheckLevel(10);
  });
  b.Floor(29);
  for (int c = 0; c < 200; c += 9) b.Block(c, 28);  // low walls to turn at
  b.Hero(1, 28);
  cEdMove patrol;
  patrol.m_nSpeed = 20;
  cEdMove stand;
  stand.m_nMoveAnime = 1;
  cEdMove forward;
  forward.m_nSpeed = 15;
  forward.m_nAngle = 30;
  const cFlow flow = MakeFlow(0, {Cmd(3).Time(20).Move(patrol), Cmd(8).Time(5).Move(stand), Cmd(2).Time(10).Move(forward)});
  uint32_t seed = 12345;
  for (int i = 0; i < kCharacters; ++i) {
    seed = seed * 214013u + 2531011u;
    const int col = 2 + static_cast<int>((seed >> 16) % 195);
    b.Chara(col, 28).EditChara([](cCharaDef& d) { d.m_nRangeTest = 3; }).Flow(flow);
  }
  return b;
}

void BM_PatrolFlows(benchmark::State& state) {
  StageBuilder b = PatrolStage();
  cSystemData sys;
  int64_t passes = 0, steps = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ScriptEnv env;
    env.pSys = &sys;
    env.random.Seed(1);
    ObjectHarness h(b.Stage(), &sys);
    InstallScriptHooks(h.World(), env);
    state.ResumeTiming();
    for (int f = 0; f < kFrames; ++f) {
      for (const auto& c : h.World().Charas()) ClearFrameMarks(*c);
      h.Frame();
    }
    steps += static_cast<int64_t>(kFrames) * h.World().m_K.nSteps;
    passes += static_cast<int64_t>(kFrames) * h.World().m_K.nSteps * static_cast<int64_t>(h.Count());
  }
  state.counters["flowPasses/s"] = benchmark::Counter(static_cast<double>(passes), benchmark::Counter::kIsRate);
  state.counters["steps/s"] = benchmark::Counter(static_cast<double>(steps), benchmark::Counter::kIsRate);
  state.counters["xRealTime"] =
      benchmark::Counter(static_cast<double>(steps) / (10.0 * 60.0), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PatrolFlows)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zentrel
