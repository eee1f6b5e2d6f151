// The effect blitters: characters and the whole screen drawn burst, split, waved, rotated,
// turned into depth, cut to a circle, through a lens, tinted toward a colour, half
// transparent, as a mosaic or blurred; a picture tinted or faded as a whole; circles.
//
// Composite effects (burst, split, wave, circle, depth) are many small blits in one batch
// with grouping off. The others read and write pixels themselves: every written pixel is
// tested against the destination and every read one against the source; with nTransmit 1
// transparent source texels (alpha 0) are skipped. The draw parameters' colour op "add"
// (DDOP_ADD) adds the diffuse colour to each source pixel, clamped, before the effect's own
// arithmetic.
#pragma once

#include <cstdint>

#include "render/dd.h"
#include "render/surface.h"

namespace zentrel {

// The four quarters of src's w × h rectangle, each moved outward by `distance`.
void DDBltBurst(DDSURFACEDATA* dst, int x, int y, int w, int h, DDSURFACEDATA* src, int sx, int sy, int distance,
                int nTransmit);
// Strips of `stripSize`: columns (columns = 1) alternately moved up (odd strips) and down
// (even strips) by `offset`; rows (columns = 0) alternately left (odd) and right (even).
// The columns or rows left over after the last whole strip are not drawn. Size 0: a plain blit.
void DDBltSplit(DDSURFACEDATA* dst, int x, int y, int w, int h, int stripSize, int offset, DDSURFACEDATA* src,
                int sx, int sy, int nTransmit, int columns);
// Strips of `stripSize` moved across by trunc(amplitude × sin(waves × (phase + sum))) with a
// running sum of 360 / size per strip. Nothing for a strip size of 0 or less.
void DDBltWave(DDSURFACEDATA* dst, int x, int y, int w, int h, int waves, double amplitude, int phase, int stripSize,
               DDSURFACEDATA* src, int sx, int sy, int nTransmit, int columns);
// src's w × h rectangle rotated by `angle` degrees about its point (pivotX, pivotY), that
// point placed at (cx, cy). Fixed-point sine and cosine (× 1024).
void DDBltRotate(DDSURFACEDATA* dst, int cx, int cy, int w, int h, int pivotX, int pivotY, double angle,
                 DDSURFACEDATA* src, int sx, int sy, int nTransmit);
// A picture turning about its vertical axis (vertical = 0) or horizontal axis (1) at `step`:
// the front or the back face squeezed into the middle of (x, y, w, h).
void DDBltRotateDepth(DDSURFACEDATA* dst, int x, int y, int w, int h, DDSURFACEDATA* front, int fx, int fy,
                      DDSURFACEDATA* back, int bx, int by, int sw, int sh, int nTransmit, int step, int vertical);
// The source rectangle (sw wide, 2 × halfHeight high, at (sx, sy)) cut to a disc of
// `radius` centred on (x, y) of the destination; coarseness q > 1 makes bands of q rows.
void DDBltCircle(DDSURFACEDATA* dst, int x, int y, int sw, int halfHeight, int radius, int coarseness,
                 DDSURFACEDATA* src, int sx, int sy, int nTransmit);
// A lens of `radius` at (cx, cy) over the source centred on (scx, scy); depth 0 copies the
// disc unchanged, smaller positive depths magnify its middle more.
void DDBltLens(DDSURFACEDATA* dst, int cx, int cy, int depth, int radius, DDSURFACEDATA* src, int scx, int scy,
               int nTransmit, const DDDRAWPARAMS* params);
// A stretched blit of src's sw × sh rectangle onto (x, y, w, h) without blending or draw
// state: each pixel takes the texel under its centre as an opaque pixel; a transparent
// texel is skipped (nTransmit 1) or copied as transparency (0), as the stretched blit does. The effects' enlargements of whole pictures.
void DDBltZoom(DDSURFACEDATA* dst, int x, int y, int w, int h, DDSURFACEDATA* src, int sx, int sy, int sw, int sh,
               int nTransmit);
// src's rectangle drawn tinted toward palette colour `colour` of `palette`: degree 1 is the
// half-way mix, degrees 2, 3, 4 keep 64, 32, 16 / 255 of the picture.
void DDBltColorChange(DDSURFACEDATA* dst, int x, int y, int w, int h, DDSURFACEDATA* src, int sx, int sy,
                      int nTransmit, const PALETTEENTRY_* palette, int colour, int degree,
                      const DDDRAWPARAMS* params);
// src's rectangle drawn half transparent: (255 − alpha) / 255 of it over the destination.
// blendTable belongs to 8-bit screens and is not used by 32-bit surfaces.
void DDBltHalf(DDSURFACEDATA* dst, int x, int y, int w, int h, DDSURFACEDATA* src, int sx, int sy, int nTransmit,
               const uint8_t* blendTable, int alpha);
// Blocks of blockSize × blockSize from the top-left, each filled with its top-left texel.
void DDBltMosaic(DDSURFACEDATA* dst, int x, int y, int w, int h, int blockSize, DDSURFACEDATA* src, int sx, int sy,
                 int nTransmit, const DDDRAWPARAMS* params);
// Each pixel the average of the non-transparent pixels in the window of 2rx × 2ry around it
// (offsets −rx … rx − 1, −ry … ry − 1).
void DDBltBlur(DDSURFACEDATA* dst, int x, int y, int w, int h, int radiusX, int radiusY, DDSURFACEDATA* src, int sx,
               int sy, int nTransmit, const DDDRAWPARAMS* params);
// The whole of src drawn over (x, y, nWidth, nHeight) multiplied by (red, green, blue) and
// faded by nAlpha (0 opaque … 255 invisible).
void DDChangeColor(DDSURFACEDATA* dst, int x, int y, int nWidth, int nHeight, DDSURFACEDATA* src, int nAlpha,
                   uint8_t red, uint8_t green, uint8_t blue);
// The fade of a picture toward a colour belongs to the other renderer kind: it writes its
// fixed text to the trace log and draws nothing (the palette fade DDPaletteTint does it here).
void DDFade_UnPal(DDSURFACEDATA* dst, int level, uint8_t red, uint8_t green, uint8_t blue, DDSURFACEDATA* src);
// The outline of a circle (midpoint rule) in palette colour palNum, clipped to dst.
void DDCircle(DDSURFACEDATA* dst, int cx, int cy, int radius, uint32_t palNum);
// Makes a surface the render target: true when it can be drawn into; otherwise writes
// "SetRenderTarget Err %x (%s)" with its file name to the report log.
bool DDSetRenderTarget(DDSURFACEDATA* sd);

// Copies the picture drawing into `from` reaches (the virtual back buffer while it stands in
// for "BackBuffer") into `to` (same size; made when needed) as opaque pixels: the screen
// effects' work copy of the composed frame.
void DDCopyPicture(DDSURFACEDATA* to, DDSURFACEDATA* from);

}  // namespace zentrel
