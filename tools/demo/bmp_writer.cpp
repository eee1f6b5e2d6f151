/*
 * Turns canvases and pixel arrays into complete bitmap files in memory and puts finished bytes on
 * disk. EncodeCanvas chooses the format: it tries to express the pixels as palette numbers for
 * EncodeBmp8 and falls back to EncodeBmp24. Both encoders append front to back: headers, a colour
 * table if there is one, then the rows. WriteBytes knows nothing of bitmaps, so the demo's sounds
 * and tunes go through it too.
 */
#include "demo/bmp_writer.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace zentrel::demo {
namespace {

// Low byte first: 0x1234 goes out as 34 12.
void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// File header (14 bytes) and info header (40 bytes).
void PutHeaders(std::vector<uint8_t>& out, int width, int height, int bitCount, uint32_t tableBytes,
                uint32_t imageBytes) {
  // 54 for a 24-bit picture, 54 + 1024 = 1078 with the 256-entry colour table.
  const uint32_t offset = 14 + 40 + tableBytes;
  out.push_back('B');
  out.push_back('M');
  Put32(out, offset + imageBytes);  // file size
  Put32(out, 0);                    // reserved
  Put32(out, offset);               // pixel data offset
  Put32(out, 40);                   // info header size
  Put32(out, static_cast<uint32_t>(width));
  Put32(out, static_cast<uint32_t>(height));  // positive: rows bottom-up
  Put16(out, 1);                              // planes
  Put16(out, static_cast<uint32_t>(bitCount));
  Put32(out, 0);           // no compression
  Put32(out, imageBytes);  // image size
  Put32(out, 2835);        // 72 dots per inch
  Put32(out, 2835);
  Put32(out, bitCount == 8 ? 256 : 0);  // colours used
  Put32(out, 0);                        // important colours: all
}

// Bytes per stored row, rounded up to a multiple of 4 as the format demands. Five 24-bit pixels
// take 120 bits: (120 + 31) / 32 = 4 words, so 16 bytes, the last one padding.
uint32_t Stride(int width, int bitCount) { return ((static_cast<uint32_t>(width) * bitCount + 31) / 32) * 4; }

}  // namespace

// indices must hold at least width × height entries; they are read without a range check.
std::vector<uint8_t> EncodeBmp8(int width, int height, const std::vector<uint8_t>& indices,
                                const std::array<Colour, 256>& palette) {
  const uint32_t stride = Stride(width, 8);
  const uint32_t imageBytes = stride * static_cast<uint32_t>(height);
  std::vector<uint8_t> out;
  out.reserve(14 + 40 + 1024 + imageBytes);
  PutHeaders(out, width, height, 8, 1024, imageBytes);
  for (const Colour c : palette) {  // colour table entries are blue, green, red, 0
    out.push_back(static_cast<uint8_t>(c));
    out.push_back(static_cast<uint8_t>(c >> 8));
    out.push_back(static_cast<uint8_t>(c >> 16));
    out.push_back(0);
  }
  // The positive height in the header promises the bottom row first, so the top-down input is
  // walked backwards.
  for (int y = height - 1; y >= 0; --y) {
    const size_t row = static_cast<size_t>(y) * static_cast<size_t>(width);
    for (int x = 0; x < width; ++x) out.push_back(indices[row + static_cast<size_t>(x)]);
    // At width 5 the stride is 8, so three zeros follow each row.
    for (uint32_t pad = static_cast<uint32_t>(width); pad < stride; ++pad) out.push_back(0);
  }
  return out;
}

std::vector<uint8_t> EncodeBmp24(int width, int height, const std::vector<Colour>& pixels) {
  const uint32_t stride = Stride(width, 24);
  const uint32_t imageBytes = stride * static_cast<uint32_t>(height);
  std::vector<uint8_t> out;
  out.reserve(14 + 40 + imageBytes);
  PutHeaders(out, width, height, 24, 0, imageBytes);
  for (int y = height - 1; y >= 0; --y) {
    const size_t row = static_cast<size_t>(y) * static_cast<size_t>(width);
    for (int x = 0; x < width; ++x) {
      const Colour c = pixels[row + static_cast<size_t>(x)];
      // Blue, green, red; the top byte of the colour has no place in a 24-bit pixel.
      out.push_back(static_cast<uint8_t>(c));
      out.push_back(static_cast<uint8_t>(c >> 8));
      out.push_back(static_cast<uint8_t>(c >> 16));
    }
    for (uint32_t pad = static_cast<uint32_t>(width) * 3; pad < stride; ++pad) out.push_back(0);
  }
  return out;
}

std::vector<uint8_t> EncodeCanvas(const Canvas& canvas) {
  std::vector<uint8_t> indices;
  indices.reserve(canvas.pixels().size());
  for (const Colour c : canvas.pixels()) {
    const int n = PaletteIndexOf(c);
    // One colour outside the palette settles it: the indices gathered so far are dropped and the
    // whole canvas goes out at 24 bits.
    if (n < 0) return EncodeBmp24(canvas.width(), canvas.height(), canvas.pixels());
    indices.push_back(static_cast<uint8_t>(n));
  }
  return EncodeBmp8(canvas.width(), canvas.height(), indices, DemoPalette());
}

bool WriteBytes(const std::string& nativePath, const std::vector<uint8_t>& bytes, std::string& error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path path(nativePath);
  // A bare file name has no parent, so there is no folder to create.
  if (path.has_parent_path()) {
    fs::create_directories(path.parent_path(), ec);
    if (ec) {
      error = "cannot create folder " + path.parent_path().string() + ": " + ec.message();
      return false;
    }
  }
  // Written beside the target and renamed, so a failed run never leaves half a file.
  const fs::path temp = fs::path(nativePath + ".part");
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) {
      error = "cannot write " + nativePath + ": " + std::strerror(errno);
      return false;
    }
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes what the stream still buffers, so a full disk may show up only here; the
    // check must come afterwards.
    out.close();
    if (!out) {
      error = "cannot write " + nativePath + ": " + std::strerror(errno);
      fs::remove(temp, ec);
      return false;
    }
  }
  fs::rename(temp, path, ec);
  if (ec) {
    // The message is built first because the remove below overwrites ec.
    error = "cannot write " + nativePath + ": " + ec.message();
    fs::remove(temp, ec);
    return false;
  }
  return true;
}

}  // namespace zentrel::demo
