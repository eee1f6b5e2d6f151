// Fuzz target: the replay loader. A replay that loads must play back to its end without
// running past its lists, write again and load again with the same record.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "play/replay.h"
#include "stage/stage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zentrel;
  static const cCommonPalette common;
  ReplayFile file;
  if (LoadReplayBytes(file, std::vector<uint8_t>(data, data + size), "fuzz", common, 4) != ReplayLoad::Ok) return 0;
  if (file.stage.FindHero() < 0 || !file.stage.GeometryValid()) std::abort();
  // Playback stops within the recorded frames (bounded: at most the word-1 runs' sum).
  ReplayCursor cursor;
  uint16_t a = 0, b = 0;
  const long long frames = file.replay.Frames();
  while (cursor.Next(file.replay, a, b))
    if (cursor.frames > frames) std::abort();
  const std::vector<uint8_t> again =
      ReplayFileBytes(file.stage, file.replay, file.playState, file.checkpoints);
  ReplayFile reread;
  if (LoadReplayBytes(reread, again, "fuzz", common, 4) != ReplayLoad::Ok) std::abort();
  if (reread.replay.m_vWord1 != file.replay.m_vWord1 || reread.replay.m_vRun2 != file.replay.m_vRun2 ||
      reread.checkpoints != file.checkpoints)
    std::abort();
  return 0;
}
