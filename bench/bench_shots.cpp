// 2000 live shots on a stage at hit-check level 10 (10 processing steps per frame): half
// of them the hero's, half the enemies', flying slowly straight, homing at the hero and in
// waves over the screen among 50 enemies, piercing (so that they stay) and cancelling
// nothing. Reports the simulation time per frame (every step's shot movement, block and
// area tests and the hit pass with its shots against characters and shot cancelling).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>

#include "data/database.h"
#include "data/sysdata.h"
#include "input/pad.h"
#include "objects/shot.h"
#include "play/stage_play.h"
#include "script/shot_commands.h"
#include "support/stage_builder.h"

namespace zentrel {
namespace {

const cPad kNoInput{};

StageBuilder ShotStage() {
  StageBuilder b(60, 15);
  b.Edit([](cStage& s) {
    s.SetHitCheckLevel(10);
    for (cAreaRule& r : s.m_AreaRule) r.Set(0, 0, 0, 0, 0, 0, 0, 0);
    s.m_nHeroShotW = s.m_nHeroShotH = s.m_nCpuShotW = s.m_nCpuShotH = 10;
  });
  b.Floor(14);
  b.Hero(10, 12).EditChara([](cCharaDef& d) { d.m_nMaxHp = 1000000; });
  uint32_t seed = 4711;
  for (int i = 0; i < 50; ++i) {
    seed = seed * 214013u + 2531011u;
    const int col = 1 + static_cast<int>((seed >> 16) % 18);
    const int row = 2 + static_cast<int>((seed >> 8) % 10);
    b.Chara(col, row).EditChara([](cCharaDef& d) {
      d.m_nFlying = 1;
      d.m_nMaxHp = 1000000;
    });
  }
  return b;
}

// Tops the stage up to `count` shots, spread over the screen.
void FillShots(cStagePlay& play, size_t count, uint32_t& seed) {
  cObjectWorld& w = play.World();
  while (w.Shots().size() < count) {
    seed = seed * 214013u + 2531011u;
    const bool hero = (seed >> 12) & 1;
    cChara& shooter = hero ? *play.Hero() : *w.Charas()[1 + (seed >> 20) % (w.Charas().size() - 1)];
    cEdShot d;
    d.m_nSide = static_cast<int8_t>(hero ? 1 : 3);
    d.m_bPierce = 1;
    d.m_nSpeed = 5;
    d.m_nMoveType = static_cast<int8_t>(((seed >> 8) % 3) * 4);  // straight, homing, wave
    d.m_nMoveValue[1] = 999;
    d.m_nMoveValue[0] = d.m_nMoveType == 8 ? 1 : 0;
    d.m_nMoveValue[2] = 0;
    ShotGroup g;
    g.speed = 0.5;
    const double x = w.m_CamX.m_dPos + static_cast<double>((seed >> 16) % 600);
    const double y = w.m_CamY.m_dPos + static_cast<double>((seed >> 4) % 380);
    const double a = static_cast<double>(seed % 360) * 3.14159265358979 / 180.0;
    ShotPlacement p{x, y, -std::cos(a) * g.speed, -std::sin(a) * g.speed};
    if (MakeBullet(shooter, d, g, p) == nullptr) break;
  }
}

void BM_TwoThousandShotsAtLevelTen(benchmark::State& state) {
  StageBuilder b = ShotStage();
  cSystemData sys;
  cDatabase db;
  cStagePlay play;
  play.Start(b.Stage(), sys, db);
  uint32_t seed = 99;
  for (auto _ : state) {
    state.PauseTiming();
    FillShots(play, 2000, seed);
    state.ResumeTiming();
    play.PlayFrame(kNoInput);
  }
  state.counters["shots"] = static_cast<double>(play.World().Shots().size());
}
BENCHMARK(BM_TwoThousandShotsAtLevelTen)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zentrel
