// Fuzz target: the stage loader. The first input byte chooses what the rest is: even, a
// stage file; odd, a common palette file. A stage that loads must build its block map,
// find (or not find) its hero and save; its saved form must load again.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "data/record.h"
#include "stage/block_map.h"
#include "stage/stage.h"

namespace {

using namespace zentrel;
using Bytes = std::vector<uint8_t>;

Bytes SaveStage(cStage& stage, const cCommonPalette& common) {
  stage.Normalize(common, 4);
  RecordWriter out;
  out.WriteInt(kFormatVersion);
  stage.cRecord::Save(out);
  return out.Bytes();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const Bytes file(data + 1, data + size);
  static const cCommonPalette common;
  if (data[0] & 1) {
    cCommonPalette palette;
    auto in = OpenBytesForRead(file, "fuzz");
    if (in && palette.Load(*in)) {
      if (palette.m_vBlock.size() < 2 || palette.m_vChara.size() < 2 || palette.m_vItem.size() < 2) std::abort();
      if (palette.m_vBlock[0].m_nHitKind != 0) std::abort();
    }
    return 0;
  }
  cStage stage;
  if (LoadStageBytes(stage, file, "fuzz", common, 4) != StageLoad::Ok) return 0;
  if (!stage.GeometryValid() || stage.m_vBlockPal.size() < 2) std::abort();
  cBlockMap map;
  map.Build(stage);
  (void)stage.FindHero();
  const Bytes saved = SaveStage(stage, common);
  cStage again;
  if (LoadStageBytes(again, saved, "fuzz", common, 4) != StageLoad::Ok) std::abort();
  return 0;
}
