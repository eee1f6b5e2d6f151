// Effects per frame: every screen effect kind over a full 640×480 picture, and 50
// characters of 32×32 drawn through each character effect kind at once (one iteration is
// one frame).
#include <benchmark/benchmark.h>

#include <array>

#include "data/database.h"
#include "data/sysdata.h"
#include "demo/stage_builder.h"
#include "platform/null/virtual_clock.h"
#include "play/effect_drawing.h"
#include "play/stage_play.h"
#include "render/dd.h"
#include "render/surface_load.h"

namespace zentrel {
namespace {

constexpr int kW = 640, kH = 480;

void FillPicture(DDSURFACEDATA& sd) {
  for (int y = 0; y < sd.height; ++y)
    for (int x = 0; x < sd.width; ++x)
      sd.Row(y)[x] = 0xFF000000u | static_cast<uint32_t>((x * 3) & 0xFF) << 16 | static_cast<uint32_t>(y & 0xFF) << 8 | 0x40;
}

// Values of each screen kind (after the running time of 1.0 s) in the middle of a pass.
const std::array<std::array<int, 5>, 14> kScreen = {{
    {10, 0, 0, 0, 0},        // none
    {10, 0, 0, 320, 120},    // move
    {10, 4, 4, 0, 0},        // shake
    {10, 4, 4, 0, 0},
    {10, 0, 640, 15, 0},     // split
    {10, 0, 480, 20, 0},
    {10, 0, 640, 4, 8},      // wave
    {10, 0, 480, 4, 10},
    {10, 10, 0, 0, 0},       // blink
    {10, 0, 1440, 0, 0},     // rotation (mid-pass: 720 degrees, a slanted picture at other frames)
    {10, 640, 0, 8, 0},      // circle
    {10, 640, 1280, 0, 0},   // enlarge
    {10, 1500, 5, 0, 0},     // lens
    {10, 1, 60, 0, 0},       // mosaic
}};

void BM_ScreenEffect(benchmark::State& state) {
  const int kind = static_cast<int>(state.range(0));
  VirtualClock clock;
  DDInit(1, kW, kH, 32, 0, 1, 1, 60, 0, nullptr, nullptr, 0);
  FillPicture(g_BackBuffer);
  cDbScrEffect e;
  e.m_nKind = kind;
  for (int i = 0; i < 5; ++i) e.m_nValue[i] = kScreen[static_cast<size_t>(kind)][static_cast<size_t>(i)];
  const std::vector<PreparedPair> prep = {PreparedPair{}, {PrepareScreenEffect(e, false), PrepareScreenEffect(e, true)}};
  RunningEffect r;
  StartEffect(r, prep, 1, kRunNormal, true);
  for (int f = 0; f < 27; ++f) StepEffect(r, prep);  // 27 of 60: a slanted rotation, a mid-sized circle
  for (auto _ : state) {
    DrawScreenEffect(r, &g_BackBuffer, &g_WorkSD, 320, 240);
    benchmark::DoNotOptimize(g_BackBuffer.Row(0)[0]);
  }
  DDEnd();
}
BENCHMARK(BM_ScreenEffect)->DenseRange(1, 13)->Unit(benchmark::kMicrosecond);

// Values of each character kind in the middle of a pass.
const std::array<std::array<int, 5>, 17> kChara = {{
    {10, 0, 0, 0, 0},      // none
    {10, 0, 32, 0, 0},     // burst
    {10, 0, 32, 4, 0},     // split
    {10, 0, 32, 4, 0},
    {10, 0, 32, 2, 2},     // wave
    {10, 0, 32, 2, 2},
    {10, 2, 0, 0, 0},      // blink
    {10, 0, 1440, 0, 0},   // rotation A, B
    {10, 0, 1440, 0, 0},
    {10, 0, 256, 0, 0},    // turn into depth
    {10, 32, 0, 2, 0},     // circle
    {10, 32, 64, 0, 0},    // enlarge
    {10, 100, 5, 0, 0},    // lens
    {10, 1, 4, 100, 0},    // colour change
    {10, 9999, 0, 0, 0},   // half
    {10, 1, 8, 0, 0},      // mosaic
    {10, 1, 4, 0, 0},      // blur (radius 3 in mid-pass, 4 at the end)
}};

void BM_FiftyCharaEffects(benchmark::State& state) {
  const int kind = static_cast<int>(state.range(0));
  VirtualClock clock;
  DDInit(1, kW, kH, 32, 0, 1, 1, 60, 0, nullptr, nullptr, 0);
  FillPicture(g_BackBuffer);
  std::array<DDSURFACEDATA, SURFACE_COUNT> table;
  for (int s : {SURF_CHARA, SURF_CHARA_MIRROR}) {
    AllocatePicture(table[static_cast<size_t>(s)], 64, 480, 0, true);
    DDSURFACEDATA& sheet = table[static_cast<size_t>(s)];
    for (int y = 32; y < 64; ++y)
      for (int x = 0; x < 32; ++x)
        if ((x - 16) * (x - 16) + (y - 48) * (y - 48) < 200) sheet.Row(y)[x] = 0xFF000000u | (x * 8u) << 16 | (y * 4u);
  }
  SheetSet sheets;
  sheets.table = table.data();
  StageBuilder b;
  b.Floor().Hero(2, 13);
  cSystemData sys;
  cDatabase db;
  cStagePlay play;
  play.Start(b.Stage(), sys, db);
  cChara& c = *play.World().Hero();
  cDbCharaEffect e;
  e.m_nKind = kind;
  for (int i = 0; i < 5; ++i) e.m_nValue[i] = kChara[static_cast<size_t>(kind)][static_cast<size_t>(i)];
  const std::vector<PreparedPair> prep = {PreparedPair{}, {PrepareCharaEffect(e, false), PrepareCharaEffect(e, true)}};
  StartEffect(c.m_Effect, prep, 1, kRunNormal, true);
  for (int f = 0; f < 45; ++f) StepEffect(c.m_Effect, prep);
  EffectCanvas canvas;
  for (auto _ : state) {
    for (int i = 0; i < 50; ++i)
      DrawCharaEffect(sheets, c, 0, 0, &g_BackBuffer, 20 + (i % 10) * 60, 20 + (i / 10) * 90, canvas, nullptr);
    benchmark::DoNotOptimize(g_BackBuffer.Row(0)[0]);
  }
  DDEnd();
}
BENCHMARK(BM_FiftyCharaEffects)->DenseRange(1, 16)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zentrel
