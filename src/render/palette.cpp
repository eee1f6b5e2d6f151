/*
 * Keeps the 256-entry common palette and the transparent colour, and turns palette numbers into
 * ARGB texels. Start-up fills the shared table from an image file and then sets the transparent
 * colour in lpDTCon, which must already point to a valid object. Later lookups read both. The tint
 * and rotate operations work on arrays passed in by the caller and touch no shared state
 * themselves.
 */
#include "render/palette.h"

#include <algorithm>
#include <array>

#include "platform/cp932.h"
#include "platform/dialog.h"
#include "platform/log.h"
#include "render/bitmap.h"
#include "render/surface_load.h"

namespace zentrel {

PALETTEENTRY_ g_CommonPalette[256];

uint32_t PalNumToRGB(uint32_t palNum) {
  // A number over 255 is logged and treated as 0, so it yields the transparent texel instead of
  // reading past the table.
  if (palNum > 255) {
    TracePrintf("PalNumToRGB(DWORD dwPalNum) Err dwPalNum = %d", static_cast<int>(palNum));
    palNum = 0;
  }
  if (palNum == 0) return lpDTCon->transparentTexel;
  const PALETTEENTRY_& e = g_CommonPalette[palNum];
  return 0xFF000000u | (static_cast<uint32_t>(e.peRed) << 16) | (static_cast<uint32_t>(e.peGreen) << 8) | e.peBlue;
}

bool DDSetTransmit(uint8_t r, uint8_t g, uint8_t b) {
  lpDTCon->rgbTransmit.rgbtRed = r;
  lpDTCon->rgbTransmit.rgbtGreen = g;
  lpDTCon->rgbTransmit.rgbtBlue = b;
  TracePrintf(
      "SetTrans lpDTCon->rgbTransmit.rgbtRed = %d,lpDTCon->rgbTransmit.rgbtGreen = %d,lpDTCon->rgbTransmit.rgbtBlue = "
      "%d",
      r, g, b);
  lpDTCon->transmitARGB = 0xFF000000u | (static_cast<uint32_t>(r) << 16) | (static_cast<uint32_t>(g) << 8) | b;
  // Opaque texels carry alpha 255, so even opaque black (0xFF000000) stays distinct from this
  // value.
  lpDTCon->transparentTexel = 0;
  return true;
}

bool DDSetPalette_UnPal(PALETTEENTRY_* palette, const DDSURFACEDATA* sd) {
  if (palette == nullptr || sd == nullptr || !sd->HasPicture() || sd->width < 16 || sd->height < 24) {
    TracePrintf("DDSetPalette_UnPal Lock Err");
    return false;
  }
  for (int y = 0; y < 16; ++y) {
    // The swatch starts at row 8, which is why the height must be at least 24. Pixel (3, 10) has y
    // = 2 here and sets entry 2 × 16 + 3 = 35. Flags are left as they were.
    const uint32_t* row = sd->Row(8 + y);
    for (int x = 0; x < 16; ++x) {
      const uint32_t t = row[x];
      if ((t >> 24) == 0) continue;  // transparent: the entry keeps what it had
      PALETTEENTRY_& e = palette[y * 16 + x];
      e.peRed = static_cast<uint8_t>(t >> 16);
      e.peGreen = static_cast<uint8_t>(t >> 8);
      e.peBlue = static_cast<uint8_t>(t);
    }
  }
  return true;
}

bool DDLoadPaletteFromFile(PALETTEENTRY_* palette, std::string_view fileName, int /*windowMode*/) {
  if (palette == nullptr) return false;
  DecodedImage image;
  std::string why;
  if (!LoadImageFile(fileName, image, &why)) {
    ReportTracePrintf("LoadImage Err %s", Cp932ToUtf8(fileName).c_str());
    ReportPrintf("  %s", why.c_str());
    return false;
  }
  bool got = false;
  if (image.isBitmap && image.bitCount == 8) {
    // A colour table shorter than 256 leaves the remaining entries with their previous contents.
    for (size_t k = 0; k < image.colorTable.size() && k < 256; ++k) {
      const uint32_t c = image.colorTable[k];
      palette[k] = PALETTEENTRY_{static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c),
                                 255};
    }
    got = true;
  }
  // The swatch is read through a surface loaded with the current transparent colour, so
  // swatch pixels of that colour leave their entries as the colour table gave them.
  DDSURFACEDATA surface;
  if (DDCreateSurfaceFromFile(&surface, fileName, 1, g_DDGlobal.bpp, 1, DTMEMORYTYPE_SYSTEM, nullptr, 0, 0, 0, 0) ==
      0) {
    if (DDSetPalette_UnPal(palette, &surface)) got = true;
  }
  // Reached whether or not the surface was created. A failed swatch still counts as success if the
  // colour table was taken.
  DDReleaseSurface(&surface);
  return got;
}

void DDPaletteTint(PALETTEENTRY_* palette, int first, int last, int level, uint8_t r, uint8_t g, uint8_t b,
                   const PALETTEENTRY_* source) {
  if (palette == nullptr || source == nullptr) return;
  first = std::max(first, 0);
  last = std::min(last, 255);
  level = std::clamp(level, 0, 256);
  auto mix = [level](uint8_t colour, uint8_t src) {
    // The weights add up to 256, so the result never exceeds 255. With level 64, colour 255 and
    // source 100: (255 × 192 + 64 × 100) >> 8 = 216.
    return static_cast<uint8_t>((colour * (256 - level) + level * src) >> 8);
  };
  for (int i = first; i <= last; ++i) {
    // Each entry depends only on its own index, so palette and source may be the same array.
    // Entries outside the range are not written.
    const PALETTEENTRY_ s = source[i];
    palette[i] = PALETTEENTRY_{mix(r, s.peRed), mix(g, s.peGreen), mix(b, s.peBlue), 1};
  }
}

void DDPaletteRotate(PALETTEENTRY_* palette, int first, int last, int count, int direction,
                     const PALETTEENTRY_* source) {
  if (palette == nullptr || source == nullptr) return;
  // The copy lets palette and source be the same array; without it, entries already overwritten
  // would be read again. Both arrays must hold 256 entries.
  std::array<PALETTEENTRY_, 256> src;
  std::copy(source, source + 256, src.begin());
  std::copy(src.begin(), src.end(), palette);
  first = std::max(first, 0);
  last = std::min(last, 255);
  // An empty or one-entry range leaves a plain copy of source.
  if (first >= last) return;
  const int n = last - first + 1;
  int shift = count % n;
  // C++ remainders keep the sign of count, so a negative one is brought into 0…n−1. For entries
  // 10…13, count −1 becomes shift 3, the same as one place the other way.
  if (shift < 0) shift += n;
  for (int k = 0; k < n; ++k) {
    // Towards lower numbers: the entry at k + shift arrives at k.
    const int from = direction == 0 ? (k + shift) % n : (k - shift + n) % n;
    palette[first + k] = src[first + from];
  }
}

uint16_t DDPalToRGB16(const PALETTEENTRY_& /*entry*/) {
  TracePrintf("DDPalToRGB16はDirect3Dでは未対応");
  return 0;
}

bool DDStartupPalette(int windowMode, bool useProjectColour, uint8_t r, uint8_t g, uint8_t b) {
  // The palette comes first; if it fails, the transparent colour is left untouched.
  if (!DDLoadPaletteFromFile(g_CommonPalette, kPaletteFile, windowMode)) {
    ReportTracePrintf("DDLoadPaletteFromFile失敗");
    ShowErrorBox(PictureLoadFailedMessage(kPaletteFile));
    return false;
  }
  // The first description of the table handed to the display (the fixed table by default).
  const DDSURFACEDESC_& first =
      g_DDGlobal.surfaceDescTable && g_DDGlobal.surfaceCount > 0 ? g_DDGlobal.surfaceDescTable[0] : g_SurfaceDescTable[0];
  const bool ok = useProjectColour ? DDSetTransmit(r, g, b) : DDSetTransmit(first.fileName);
  if (!ok) {
    ReportTracePrintf("DDSetTransmit失敗");
    ShowErrorBox(PictureLoadFailedMessage(first.fileName));
    return false;
  }
  return true;
}

}  // namespace zentrel
