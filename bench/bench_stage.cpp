// Loading a large stage: a 1000 x 100 map and 2000 placed characters with flows, from
// memory (parsing, version fix-ups, normalisation) and from a file; and building its
// block map. Two block loads: a typical one (floor, walls and platforms, about 20 000
// blocks) and a completely filled map (100 000 blocks).
#include <benchmark/benchmark.h>

#include "stage/block_map.h"
#include "stage/stage.h"
#include "support/stage_builder.h"
#include "support/temp_dir.h"

namespace zentrel {
namespace {

// The filled map has 100 rows of 1000 blocks; the typical one has 20 such rows with platforms
// above them.
StageBuilder LargeStage(bool filled) {
  StageBuilder b(1000, 100);
  if (filled) {
    for (int r = 0; r < 100; ++r) b.Floor(r);
  } else {
    for (int r = 80; r < 100; ++r) b.Floor(r);                    // 20 000 ground blocks
    // c takes 200 values, 0 to 995, and each adds two neighbouring blocks: 400 more, 20 400 in
    // all.
    for (int c = 0; c < 1000; c += 5) b.Block(c, 60, 2).Block(c + 1, 60, 2);  // platforms
  }
  b.Hero(2, 78);
  cCmd walk = Cmd(2).Time(20);
  // Relies on Cmd(2) having already supplied the object behind m_spMove.
  walk.m_spMove->m_nSpeed = 20;
  cCmd shot = Cmd(11).Time(5);
  cFlow patrol = MakeFlow(0, {walk, Cmd(1).Time(10), Cmd(9, {1}), Cmd(1).Time(10)});
  patrol.m_vCond.resize(2);
  cFlow attack = MakeFlow(0, {shot, Cmd(22, std::vector<int32_t>(22, 1)), Cmd(10, {1, 2, 3, 4, 5})}, 1);
  attack.m_vCond.resize(1);
  cFlow hit = MakeFlow(3, {Cmd(29, {1, 0, 0, 0, 0, 100}), Cmd(35, {1}), Cmd(24, {0, 0, 0})});
  // Columns run from 5 to 994, then the row number grows by 20: i = 989 lands on (994, 10), i =
  // 990 on (5, 30) and i = 1999 on (24, 50).
  for (int i = 0; i < 2000; ++i) b.Chara(5 + (i % 990), 10 + (i / 990) * 20).Flow(patrol).Flow(attack).Flow(hit);
  return b;
}

void BM_LoadStageFromMemory(benchmark::State& state) {
  StageBuilder b = LargeStage(state.range(0) != 0);
  // Serialised once, outside the loop, so that only loading from this buffer is timed.
  const std::vector<uint8_t> file = b.Bytes();
  const cCommonPalette common;
  for (auto _ : state) {
    cStage stage;
    if (LoadStageBytes(stage, file, "bench", common, 10) != StageLoad::Ok) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(stage.m_vChara.data());
  }
  state.counters["file_kb"] = static_cast<double>(file.size()) / 1024.0;
  state.counters["blocks"] = static_cast<double>(b.Stage().m_vBlock.size());
}
BENCHMARK(BM_LoadStageFromMemory)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_LoadStageFromFile(benchmark::State& state) {
  StageBuilder b = LargeStage(false);
  TempDir dir;
  const std::string path = (dir.path() / "large.stg4_000").string();
  b.SaveTo(path);
  const cCommonPalette common;
  for (auto _ : state) {
    cStage stage;
    // Loads the same stage as BM_LoadStageFromMemory with argument 0, so the gap between the two
    // is the cost of going through a file.
    if (LoadStageFile(stage, path, common, 10) != StageLoad::Ok) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(stage.m_vChara.data());
  }
}
BENCHMARK(BM_LoadStageFromFile)->Unit(benchmark::kMillisecond);

void BM_BuildBlockMap(benchmark::State& state) {
  StageBuilder b = LargeStage(state.range(0) != 0);
  for (auto _ : state) {
    // A new map each time, so Build never meets an earlier result; destroying the map is timed as
    // well.
    cBlockMap map;
    map.Build(b.Stage());
    benchmark::DoNotOptimize(map.CellCount());
  }
}
BENCHMARK(BM_BuildBlockMap)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Times Bytes(), the call that also makes the input of BM_LoadStageFromMemory, on the typical
// stage.
void BM_SaveStage(benchmark::State& state) {
  StageBuilder b = LargeStage(false);
  for (auto _ : state) benchmark::DoNotOptimize(b.Bytes().size());
}
BENCHMARK(BM_SaveStage)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zentrel
