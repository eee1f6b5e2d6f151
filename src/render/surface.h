// The surface record every drawing operation takes.
//
// The runtime has one software renderer that keeps the texture back-end's rules:
// every surface is a 32-bit ARGB picture (0xAARRGGBB); texels of the transparent
// colour are stored fully transparent (0) in surfaces that honour transparency;
// "BackBuffer" holds opaque pixels (alpha 255) and shows transparency as the
// transparent colour itself.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zentrel {

enum DTMEMORYTYPE { DTMEMORYTYPE_VIDEO_RT = 0, DTMEMORYTYPE_SYSTEM = 1, DTMEMORYTYPE_VIDEO_NORT = 2 };

// The picture part of a surface (the "texture").
struct DTTEXTUREDATA {
  uint32_t serial = 0;
  int memoryType = DTMEMORYTYPE_VIDEO_RT;
  int transparent = 0;   // 1 = texels of the transparent colour have alpha 0
  int renderTarget = 1;  // every software surface can be drawn into
  std::vector<uint32_t> texels;          // texWidth × texHeight, row by row
  std::vector<uint8_t> paletteIndexMap;  // optional, width × height
};

struct DDSURFACEDATA {
  std::unique_ptr<DTTEXTUREDATA> lpDT;  // null while the surface holds no picture
  std::string name;                     // "OffScreen", "OffScreenFromFile", "BackBuffer", "VirBackBuffer", "WorkSD"
  int width = 0, height = 0;            // the picture size; all clipping uses these
  int texWidth = 0, texHeight = 0;      // the allocated size (row pitch = texWidth)
  std::string fileName;                 // the image file, or "E" for a blank surface
  int memoryType = 0;
  int mirrorCellWidth = 0;   // mirror left-right cell by cell, cells this wide (0 = no)
  int mirrorCellHeight = 0;  // the same vertically
  DDSURFACEDATA* lpAliasOf = nullptr;  // a mirrored alias of that surface (owns no picture)
  int lost = 0;

  bool HasPicture() const { return lpDT != nullptr && !lpDT->texels.empty(); }
  uint32_t* Row(int y) { return lpDT->texels.data() + static_cast<size_t>(y) * static_cast<size_t>(texWidth); }
  const uint32_t* Row(int y) const {
    return lpDT->texels.data() + static_cast<size_t>(y) * static_cast<size_t>(texWidth);
  }
};

// Allocates the picture of a surface: w × h texels, all set to fill.
void AllocatePicture(DDSURFACEDATA& sd, int w, int h, uint32_t fill, bool transparent);
// Releases the picture (an alias only forgets what it aliases).
void DDReleaseSurface(DDSURFACEDATA* sd);

}  // namespace zentrel
