// The rendering layer: global DD operations over one software renderer.
//
// All drawing goes into surfaces (DDSURFACEDATA); the scene manager presents
// "BackBuffer" once per frame through the display backend (platform/display.h).
// The rules are those of the texture back-end: alpha-blended quads with a diffuse
// colour, colour and alpha operations, the transparent colour as fully transparent
// texels, batches drawn in key order and the virtual back buffer.
#pragma once

#include <cstdint>
#include <string>

#include "render/surface.h"

namespace zentrel {

// How texture colour and diffuse colour combine (colour op) and how alpha is formed (alpha op).
enum DDCOLOROP : int {
  DDOP_DISABLE = 1,
  DDOP_SELECTARG1 = 2,  // texture only
  DDOP_SELECTARG2 = 3,  // diffuse only
  DDOP_MODULATE = 4,    // texture × diffuse (the default colour op)
  DDOP_MODULATE2X = 5,
  DDOP_MODULATE4X = 6,
  DDOP_ADD = 7,
  DDOP_ADDSIGNED = 8,
  DDOP_SUBTRACT = 10,
};
// Alpha ops use the same numbers; the default is DDOP_SELECTARG1 (texture alpha only).

struct RGBTRIPLE_ {
  uint8_t rgbtBlue = 0, rgbtGreen = 0, rgbtRed = 0;
};

// The renderer's context (the texture back-end's context of the original).
struct DTCONTEXT {
  int virBackBufferMode = 0;
  DDSURFACEDATA* restoreTarget = nullptr;
  int forceCopy = 0;
  RGBTRIPLE_ rgbTransmit;         // the transparent colour
  uint32_t transparentTexel = 0;  // what transparent texels hold
  uint32_t transmitARGB = 0xFF000000;  // the transparent colour as drawn on "BackBuffer"
  int inScene = 0;
  uint32_t diffuse = 0xFFFFFFFF;
  int colourOp = DDOP_MODULATE;
  int alphaOp = DDOP_SELECTARG1;
  std::string textureFailMessage;
};

struct DDSURFACEDESC_;  // surface description table entry (surfaces, Part of the surface loader)

struct DDGLOBAL {
  int initialised = 0;
  int width = 640, height = 480;
  int bpp = 32;
  int bytesPerPixel = 4;
  int windowMode = 1;
  int backBufferSel = 1;
  int vsync = 0;
  int refreshRate = 60;
  int useRefreshRate = 0;
  DDSURFACEDATA* surfaceTable = nullptr;
  const DDSURFACEDESC_* surfaceDescTable = nullptr;
  int surfaceCount = 0;
  int bD3D = 1;
};

extern DDGLOBAL g_DDGlobal;
extern DTCONTEXT* lpDTCon;
extern DDSURFACEDATA g_BackBuffer;     // "BackBuffer"
extern DDSURFACEDATA g_VirBackBuffer;  // "VirBackBuffer" (a picture once switched on)
extern DDSURFACEDATA g_WorkSD;         // "WorkSD" (a picture once a screen effect uses it)

// Draw state kept with a character or effect: diffuse colour and colour op.
struct DDDRAWPARAMS {
  uint32_t diffuse = 0xFFFFFFFF;
  int colourOp = DDOP_MODULATE;
};

// --- device and frame ---------------------------------------------------------
// The back buffers of width × height; the renderer never shows a picture itself.
bool DDInit(int bD3D, int width, int height, int bpp, int vsync, int windowMode, int backBufferSel, int refreshRate,
            int useRefreshRate, DDSURFACEDATA* surfaceTable, const DDSURFACEDESC_* surfaceDescTable,
            int surfaceCount);
void DDEnd();
// Runs that want no picture (headless, no screenshot): the back buffer and the virtual back
// buffer keep their size but hold no pixels, so every draw to the screen is skipped while
// everything the drawing step counts, steps, measures and removes still happens. Until DDEnd.
void DDDropScreenPixels();
void DDSetVirBackBuffer(int on);
// Finishes the frame's picture in "BackBuffer" (the virtual back buffer is composed onto it
// and the scene ends). Pacing and showing it on a display are the presenting loop's job.
void DDFinishFrame();
bool DDBeginScene();
void DDEndScene();

// --- drawing ---------------------------------------------------------------------
void DDBlt(DDSURFACEDATA* dst, int x, int y, int w, int h, DDSURFACEDATA* src, int sx, int sy, int nTransmit);
void DDBltStretch(DDSURFACEDATA* dst, int x, int y, int w, int h, DDSURFACEDATA* src, int sx, int sy, int sw, int sh,
                  int nTransmit);
void DDBltEx(DDSURFACEDATA* dst, int x, int y, int w, int h, DDSURFACEDATA* src, int sx, int sy, int nTransmit,
             const DDDRAWPARAMS* params);
void DDBltStretchEx(DDSURFACEDATA* dst, int x, int y, int w, int h, DDSURFACEDATA* src, int sx, int sy, int sw, int sh,
                    int nTransmit, const DDDRAWPARAMS* params);
void DDFillRect(DDSURFACEDATA* dst, int x, int y, int w, int h, uint32_t palNum);
void DDFillSurface(DDSURFACEDATA* dst, uint32_t palNum);
void DDFillRectRGB(DDSURFACEDATA* dst, int x, int y, int w, int h, uint32_t argb);
void DDSetPixel(DDSURFACEDATA* dst, int x, int y, uint32_t palNum);
// Tints the whole surface with a colour (0xRRGGBB) at a level 0-255: every pixel becomes
// (colour × (256 − level) + level × pixel) ÷ 256 per channel; 255 or more leaves it as it is.
void DDTint(DDSURFACEDATA* dst, uint32_t rgb, int level);
uint32_t DDTintPixel(uint32_t pixel, uint32_t rgb, int level);

void DDSetDiffuse(uint32_t argb);
void DDResetDiffuse();
void DDSetColorOp(int op);
void DDResetColorOp();
void DDSetAlphaOp(int op);
void DDResetAlphaOp();

void DDBeginBatch(int group);
void DDEndBatch();
void DDBatchGroupOff();
void DDBatchGroupOn();
void DDBatchLate(DDSURFACEDATA* src, int exactPos, int sx, int sy);
void DDBeginFill();
void DDEndFill();
// The surface that drawing into sd really reaches (the virtual back buffer while it stands
// in for "BackBuffer"), for code that writes pixels itself; null when it holds no picture.
DDSURFACEDATA* DDDrawTarget(DDSURFACEDATA* sd);
// A blit batch is open (blits are queued, not drawn at once).
bool DDBatchOpen();

// --- colours ----------------------------------------------------------------------
// Palette number (0-255) -> ARGB; 0 gives the transparent texel value. Filled by the palette
// loader; until then palette entries are black.
uint32_t PalNumToRGB(uint32_t palNum);
struct PALETTEENTRY_ {
  uint8_t peRed = 0, peGreen = 0, peBlue = 0, peFlags = 255;
};
extern PALETTEENTRY_ g_CommonPalette[256];

// Sets the transparent colour from red, green, blue.
bool DDSetTransmit(uint8_t r, uint8_t g, uint8_t b);

}  // namespace zentrel
