// Image decoding: Windows bitmaps (our own decoder) and PNG (libpng).
//
// Bitmaps come from project folders, so every size, offset and count in them is
// treated as untrusted: the decoder checks each one against the file's length and
// against fixed limits and refuses the file with a short reason instead of reading
// outside it.
//
// Windows bitmaps: 1, 4, 8, 16, 24 and 32 bits per pixel, uncompressed or with bit
// fields, bottom-up and top-down, run-length compressed 8-bit and 4-bit pictures;
// the 12-byte core header and the 40/52/56/108/124-byte info headers. Every bitmap
// pixel is opaque (the fourth byte of a 32-bit pixel is not an alpha value).
// PNG: any colour type and depth libpng reads; its alpha is kept.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zentrel {

struct DecodedImage {
  int width = 0, height = 0;
  std::vector<uint32_t> argb;  // width × height, row by row from the top, 0xAARRGGBB
  int bitCount = 0;            // bits per pixel of the file (PNG: 32)
  bool isBitmap = false;       // a Windows bitmap (not PNG)
  // The bitmap's colour table as stored (0xFFRRGGBB), for 1/4/8-bit bitmaps.
  std::vector<uint32_t> colorTable;

  uint32_t At(int x, int y) const { return argb[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)]; }
};

struct DecodeLimits {
  int maxSide = 32768;             // widest / highest picture accepted
  int64_t maxPixels = 64 << 20;    // largest picture accepted (width × height)
};

// Decodes a Windows bitmap held in memory. On failure returns false and gives a short
// reason (English, for the logs) in *error.
bool DecodeBitmap(const uint8_t* data, size_t size, DecodedImage& out, std::string* error = nullptr,
                  const DecodeLimits& limits = DecodeLimits());
// Decodes a PNG picture held in memory.
bool DecodePng(const uint8_t* data, size_t size, DecodedImage& out, std::string* error = nullptr,
               const DecodeLimits& limits = DecodeLimits());
// Picks the decoder by the file's signature ("BM" or the PNG signature).
bool DecodeImage(const uint8_t* data, size_t size, DecodedImage& out, std::string* error = nullptr,
                 const DecodeLimits& limits = DecodeLimits());
// Reads and decodes an image file (a project path: "\" separators, CP932 names, any case).
bool LoadImageFile(std::string_view path, DecodedImage& out, std::string* error = nullptr);

}  // namespace zentrel
