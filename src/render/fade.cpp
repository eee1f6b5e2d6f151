/*
 * Darkens a picture in place and steps fades with it; StepIn and StepOut share one step counter,
 * so an unfinished fade needs Reset before the other direction starts.
 */
#include "render/fade.h"

namespace zentrel {

void DDDarken(DDSURFACEDATA* dst, int level) {
  if (!dst || !dst->HasPicture() || level >= 256) return;
  if (level < 0) level = 0;
  const uint32_t l = static_cast<uint32_t>(level);
  for (int y = 0; y < dst->height; ++y) {
    uint32_t* row = dst->Row(y);
    for (int x = 0; x < dst->width; ++x) {
      const uint32_t c = row[x];
      // Red and blue share one multiplication: l is at most 255, and 255 × 255 stays below 65536,
      // so blue cannot carry into red.
      const uint32_t rb = (((c & 0x00FF00FFu) * l) >> 8) & 0x00FF00FFu;
      const uint32_t g = (((c & 0x0000FF00u) * l) >> 8) & 0x0000FF00u;
      row[x] = (c & 0xFF000000u) | rb | g;
    }
  }
}

bool PaletteFade::StepIn(DDSURFACEDATA* dst, int length) {
  if (length <= 0) return true;
  ++step_;
  DDDarken(dst, 256 * step_ / length);
  if (step_ >= length) {
    step_ = 0;
    return true;
  }
  return false;
}

bool PaletteFade::StepOut(DDSURFACEDATA* dst, int length) {
  if (length <= 0) return true;
  ++step_;
  DDDarken(dst, 256 * (length - step_) / length);
  if (step_ >= length) {
    step_ = 0;
    return true;
  }
  return false;
}

}  // namespace zentrel
