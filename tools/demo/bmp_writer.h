// Windows bitmap writer: 8-bit palettised and 24-bit pictures, rows stored bottom-up
// with the 40-byte info header, as every bitmap reader expects.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "demo/canvas.h"
#include "demo/palette.h"

namespace zentrel::demo {

// An 8-bit bitmap: indices holds width × height palette numbers row by row from the top;
// palette gives the 256 colour-table entries (0xFFRRGGBB).
std::vector<uint8_t> EncodeBmp8(int width, int height, const std::vector<uint8_t>& indices,
                                const std::array<Colour, 256>& palette);
// A 24-bit bitmap of width × height 0xFFRRGGBB pixels, row by row from the top.
std::vector<uint8_t> EncodeBmp24(int width, int height, const std::vector<Colour>& pixels);

// A canvas as an 8-bit bitmap with the demo palette when every pixel is a palette colour,
// otherwise as a 24-bit bitmap.
std::vector<uint8_t> EncodeCanvas(const Canvas& canvas);

// Writes bytes to a native (Linux) path, creating the parent folders. False with a reason
// in error when the file cannot be written completely.
bool WriteBytes(const std::string& nativePath, const std::vector<uint8_t>& bytes, std::string& error);

}  // namespace zentrel::demo
