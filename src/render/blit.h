// The pixel work under the DD operations: clipping of blit rectangles and drawing one
// textured quad (alpha blending with the diffuse colour and the colour/alpha ops).
#pragma once

#include <cstdint>

#include "render/surface.h"

namespace zentrel {

// A blit after clipping: the destination rectangle (dx, dy, dw, dh; a scaled one may still
// reach outside the destination, the draw clips it) and the source rectangle; a negative
// sw or sh draws the source mirrored, read from (sx, sy) backwards.
struct BlitRect {
  int dx = 0, dy = 0, dw = 0, dh = 0;
  int sx = 0, sy = 0, sw = 0, sh = 0;
};

struct DrawState {
  uint32_t diffuse = 0xFFFFFFFF;
  int colourOp = 4;  // DDOP_MODULATE
  int alphaOp = 2;   // DDOP_SELECTARG1
};

// The unscaled clip rules: a negative source x/y is raised to 0 without moving the
// destination; the source is cut at the source size; a negative destination x/y moves the
// source start by the same amount; the rectangle is cut at the destination's edges.
bool ClipUnscaled(int srcW, int srcH, int dstW, int dstH, int x, int y, int w, int h, int sx, int sy, BlitRect& out);
// The scaled rules: nothing for empty sizes; the source rectangle is clamped to the source.
bool ClipScaled(int srcW, int srcH, int x, int y, int w, int h, int sx, int sy, int sw, int sh, BlitRect& out);

// Draws src's rectangle into dst. nTransmit 0 with a transparent source first clears the
// destination rectangle to the transparent value (back buffer: transmitARGB; textures: 0).
void DrawQuad(DDSURFACEDATA& dst, bool dstIsBackBuffer, const DDSURFACEDATA& src, const BlitRect& r, int nTransmit,
              const DrawState& st, uint32_t transmitARGB);
// A quad of one colour, alpha blended (the rectangle is already clipped).
void FillQuad(DDSURFACEDATA& dst, bool dstIsBackBuffer, int x, int y, int w, int h, uint32_t argb);

// The instruction sets the inner loops of DrawQuad and FillQuad are written for. Every path
// draws exactly the same pixels; the best one the processor runs is used unless a test or a
// measurement asks for another.
enum class BlitPath { Scalar, Sse2, Avx2 };
BlitPath BestBlitPath();
BlitPath CurrentBlitPath();
// Switches to a path; false (and no change) when this processor cannot run it.
bool UseBlitPath(BlitPath path);
const char* BlitPathName(BlitPath path);

}  // namespace zentrel
