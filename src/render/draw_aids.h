// Small drawing aids over the DD operations: frames, framed pictures and numbers drawn
// from a sheet of digit cells.
#pragma once

#include <cstdint>

#include "render/surface.h"

namespace zentrel {

// A frame of thickness t inside the rectangle (x, y, w, h), in palette colour palNum
// (four fills in one fill batch).
void DDFrameRect(DDSURFACEDATA* dst, int x, int y, int w, int h, int t, uint32_t palNum);
// An opaque blit of src's top-left w × h, then a frame of thickness t around it.
void DDBltFramed(DDSURFACEDATA* dst, int x, int y, int w, int h, DDSURFACEDATA* src, int t, uint32_t palNum);
// value in decimal from a digit sheet (digit d is the cw × ch cell at (sx + cw × d, sy)),
// without leading zeros. Fewer digits than minDigits start (minDigits − count) cells
// further right (half that with centre). Negative values and values of more than ten
// digits draw nothing.
void DDDrawNumber(DDSURFACEDATA* dst, int x, int y, int cw, int ch, DDSURFACEDATA* digitSheet, int sx, int sy,
                  int nTransmit, long long value, int minDigits, int centre);

}  // namespace zentrel
