// A full play frame of a busy stage: 200 characters walking and jumping on a 60 × 15 map at
// hit-check level 10 (10 processing steps per frame), two background layers, the block
// layer and every character drawn from the demo's sheets into the back buffer. Reports
// the time per frame (simulation + drawing) and the simulation alone.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "data/database.h"
#include "data/sysdata.h"
#include "input/pad.h"
#include "demo/demo_assets.h"
#include "demo/sheets.h"
#include "platform/null/virtual_clock.h"
#include "play/draw_stage.h"
#include "play/stage_play.h"
#include "render/dd.h"
#include "render/palette.h"
#include "render/surface_load.h"
#include "support/mini_project.h"
#include "support/stage_builder.h"
#include "support/temp_dir.h"

namespace zentrel {
namespace {

const cPad kNoInput{};  // a frame with nothing held

StageBuilder BusyStage() {
  StageBuilder b(60, 15);
  b.Edit([](cStage& s) {
    cBackground sky, hills;
    sky.m_bFill = hills.m_bFill = 0;
    sky.m_szBitmap = demo::kDemoSkyLayer;
    sky.m_dScrollX = 0.25;
    hills.m_szBitmap = demo::kDemoHillsLayer;
    hills.m_dScrollX = 0.5;
    hills.m_bAutoX = 1;
    hills.m_dAutoX = 0.5;
    s.m_vBackground = {sky, hills};
    s.SetHitCheckLevel(10);
  });
  b.Floor(14);
  for (int c = 0; c < 60; c += 7) b.Block(c, 13);
  for (int c = 3; c < 57; c += 11)
    for (int k = 0; k < 4; ++k) b.Block(c + k, 9);
  b.Hero(10, 12);
  uint32_t seed = 4711;
  for (int i = 0; i < 200; ++i) {
    seed = seed * 214013u + 2531011u;
    const int col = 1 + static_cast<int>((seed >> 16) % 18);  // on screen
    const int row = 2 + static_cast<int>((seed >> 8) % 10);
    const int graphic = 2 + static_cast<int>((seed >> 4) % 4);
    b.Chara(col, row).EditChara([graphic, i](cCharaDef& d) {
      d.m_nGraphic = static_cast<int16_t>(graphic);
      d.m_nRangeTest = 3;
      d.m_nZ = static_cast<int8_t>(i % 8);
      d.m_bMark = i % 10 == 0;
      d.m_nMark = 1;
    });
  }
  return b;
}

// Stand-in for flows: walk with inertia, turn at walls, jump now and then.
void InstallWalkers(cStagePlay& play) {
  cObjectWorld& w = play.World();
  const double accel = w.m_K.Accel(20), maxSpeed = w.m_K.Speed(30);
  w.m_Hooks.runFlows = [&play, accel, maxSpeed](cChara& c, bool) {
    if (c.IsHero()) return false;
    if (c.m_bContactLeft) c.m_nDir = 1;
    if (c.m_bContactRight) c.m_nDir = 0;
    c.m_dInertiaX += c.m_nDir ? accel : -accel;
    if (c.m_dInertiaX > maxSpeed) c.m_dInertiaX = maxSpeed;
    if (c.m_dInertiaX < -maxSpeed) c.m_dInertiaX = -maxSpeed;
    if (!c.m_bJumping && c.m_nAirborne == 0 && (play.m_nStepCount + c.m_nIdentity * 7) % 600 == 0)
      c.StartJump(c.JumpVelocityHbl(3));
    return false;
  };
}

// The renderer with the demo's sheets, for the whole benchmark run.
struct Screen {
  TempDir dir;
  VirtualClock clock;
  bool ok = false;
  Screen() {
    if (!WriteMiniProject(dir.path())) return;
    ScopedCwd cwd(dir.path());
    ok = DDInit(1, 640, 480, 32, 0, 1, 1, 60, 0, g_SurfaceTable, g_SurfaceDescTable, SURFACE_COUNT) &&
         DDStartupPalette(1, false, 0, 0, 0) && DDLoadSurfaceTable(g_SurfaceTable, kStartupSurfaces, 3) &&
         DDLoadSurfaceTable(g_SurfaceTable, kStageSurfaces, 64);
  }
  ~Screen() { DDEnd(); }
};

void BM_PlayFrame(benchmark::State& state, bool draw) {
  static Screen screen;
  if (!screen.ok) {
    state.SkipWithError("the renderer or the demo sheets could not be set up");
    return;
  }
  StageBuilder b = BusyStage();
  cSystemData sys;
  cDatabase db;
  cStagePlay play;
  play.Start(b.Stage(), sys, db);
  InstallWalkers(play);
  StageGraphics gfx;
  {
    ScopedCwd cwd(screen.dir.path());
    gfx.Load(play.Stage(), db, g_SurfaceTable);
  }
  DrawOptions o;
  o.playFrame = o.advance = true;
  for (int i = 0; i < 30; ++i) play.PlayFrame(kNoInput);  // let everything land first
  int64_t frames = 0;
  for (auto _ : state) {
    play.PlayFrame(kNoInput);
    if (draw) DrawStage(play, gfx, &g_BackBuffer, o);
    else {
      play.AdvanceFrameTimers();
      play.StepEffectTimers();
    }
    ++frames;
  }
  state.counters["characters"] = static_cast<double>(play.World().Charas().size());
  state.counters["drawn"] = [&] {
    int n = 0;
    for (const auto& c : play.World().Charas()) n += c->m_bDrawn;
    return static_cast<double>(n);
  }();
  state.counters["frames/s"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
}

void BM_PlayFrameWithDrawing(benchmark::State& state) { BM_PlayFrame(state, true); }
void BM_PlayFrameSimulationOnly(benchmark::State& state) { BM_PlayFrame(state, false); }

BENCHMARK(BM_PlayFrameWithDrawing)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlayFrameSimulationOnly)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zentrel
