// The compositor's per-pixel rules written out one pixel at a time, in drawing order: the
// reference the row kernels of render/blit.cpp are compared against.
#pragma once

#include <cstdint>

#include "render/blit.h"

namespace zentrel {

void DrawQuadReference(DDSURFACEDATA& dst, bool dstIsBackBuffer, const DDSURFACEDATA& src, const BlitRect& r,
                       int nTransmit, const DrawState& st, uint32_t transmitARGB);
void FillQuadReference(DDSURFACEDATA& dst, bool dstIsBackBuffer, int x, int y, int w, int h, uint32_t argb);

}  // namespace zentrel
