// The common palette (256 colours addressed by palette number) and its operations.
//
// Palette numbers keep their meaning on our 32-bit surfaces: number n is the colour of
// entry n as an opaque ARGB value, and number 0 is the transparent texel value.
// PalNumToRGB, g_CommonPalette and DDSetTransmit(r, g, b) are declared in render/dd.h.
#pragma once

#include <cstdint>
#include <string_view>

#include "render/dd.h"
#include "render/surface.h"

namespace zentrel {

// Fills palette from an image file: an 8-bit bitmap's colour table, then (over it) the
// 16×16 swatch drawn at (0, 8) of the picture. False when the file cannot be read or
// gives neither. windowMode is kept for the record (8-bit screens are not built).
bool DDLoadPaletteFromFile(PALETTEENTRY_* palette, std::string_view fileName, int windowMode);

// Reads palette entries from the 16×16 block at (0, 8) of a surface: pixel (x, 8 + y) gives
// palette number y × 16 + x; transparent texels leave their entry alone. False (and nothing
// read) when the surface has no picture or is smaller than 16 × 24.
bool DDSetPalette_UnPal(PALETTEENTRY_* palette, const DDSURFACEDATA* sd);

// Entries first…last become source blended toward (r, g, b):
// channel = (colour × (256 − level) + level × source) >> 8, flags 1. Level 256 keeps the
// source, 0 gives the colour.
void DDPaletteTint(PALETTEENTRY_* palette, int first, int last, int level, uint8_t r, uint8_t g, uint8_t b,
                   const PALETTEENTRY_* source);

// Copies source into palette and rotates entries first…last by count places; direction 0
// moves them towards lower numbers, 1 towards higher ones; entries leaving one end come in
// at the other.
void DDPaletteRotate(PALETTEENTRY_* palette, int first, int last, int count, int direction,
                     const PALETTEENTRY_* source);

// The 16-bit form of one entry belongs to 16-bit screens of the other renderer kind: it
// logs its fixed text and gives 0.
uint16_t DDPalToRGB16(const PALETTEENTRY_& entry);

// Start-up: the common palette from kPaletteFile, then the transparent colour — from the
// project's colour when useProjectColour is set, otherwise from the top-left pixel of the
// first fixed surface's file. Writes "DDLoadPaletteFromFile失敗" / "DDSetTransmit失敗" to the
// trace log and returns false when a step fails (start-up then ends).
bool DDStartupPalette(int windowMode, bool useProjectColour, uint8_t r, uint8_t g, uint8_t b);

}  // namespace zentrel
