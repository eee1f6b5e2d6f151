// Small helpers for the surface and palette tests: Windows bitmaps written byte by byte,
// a project folder with a "bmp" subfolder, and a dialog backend that records boxes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/dialog.h"

namespace zentrel::testing_bmp {

inline void Put16(std::vector<uint8_t>& v, uint32_t x) {
  v.push_back(static_cast<uint8_t>(x));
  v.push_back(static_cast<uint8_t>(x >> 8));
}
inline void Put32(std::vector<uint8_t>& v, uint32_t x) {
  Put16(v, x & 0xFFFF);
  Put16(v, x >> 16);
}

// A bitmap file: file header, 40-byte info header, colour table (0xRRGGBB each) and the
// pixel bytes as given. height < 0 makes a top-down bitmap. clrUsed −1 declares the table's
// own length.
inline std::vector<uint8_t> MakeBmp(int width, int height, int bitCount, uint32_t compression,
                                    const std::vector<uint32_t>& table, const std::vector<uint8_t>& pixels,
                                    int64_t clrUsed = -1) {
  std::vector<uint8_t> v;
  const uint32_t off = 14 + 40 + static_cast<uint32_t>(table.size()) * 4;
  v.push_back('B');
  v.push_back('M');
  Put32(v, off + static_cast<uint32_t>(pixels.size()));
  Put32(v, 0);
  Put32(v, off);
  Put32(v, 40);
  Put32(v, static_cast<uint32_t>(width));
  Put32(v, static_cast<uint32_t>(height));
  Put16(v, 1);
  Put16(v, static_cast<uint32_t>(bitCount));
  Put32(v, compression);
  Put32(v, static_cast<uint32_t>(pixels.size()));
  Put32(v, 2835);
  Put32(v, 2835);
  Put32(v, clrUsed < 0 ? static_cast<uint32_t>(table.size()) : static_cast<uint32_t>(clrUsed));
  Put32(v, 0);
  for (uint32_t c : table) {
    v.push_back(static_cast<uint8_t>(c));
    v.push_back(static_cast<uint8_t>(c >> 8));
    v.push_back(static_cast<uint8_t>(c >> 16));
    v.push_back(0);
  }
  v.insert(v.end(), pixels.begin(), pixels.end());
  return v;
}

// Uncompressed pixel bytes for a picture given top row first: values are palette indices
// (1/4/8 bits) or 0xRRGGBB colours (24/32 bits); rows are padded to 4 bytes and stored
// bottom-up unless topDown.
inline std::vector<uint8_t> PackRows(int bitCount, const std::vector<std::vector<uint32_t>>& picture, bool topDown) {
  std::vector<uint8_t> out;
  const int h = static_cast<int>(picture.size());
  for (int k = 0; k < h; ++k) {
    const auto& row = picture[topDown ? k : h - 1 - k];
    std::vector<uint8_t> bytes;
    if (bitCount <= 8) {
      const int w = static_cast<int>(row.size());
      bytes.assign(static_cast<size_t>((w * bitCount + 7) / 8), 0);
      for (int x = 0; x < w; ++x) {
        const int bit = x * bitCount;
        bytes[bit / 8] |= static_cast<uint8_t>(row[x] << (8 - bitCount - bit % 8));
      }
    } else {
      for (uint32_t c : row) {
        bytes.push_back(static_cast<uint8_t>(c));
        bytes.push_back(static_cast<uint8_t>(c >> 8));
        bytes.push_back(static_cast<uint8_t>(c >> 16));
        if (bitCount == 32) bytes.push_back(0x7F);  // not an alpha value in a bitmap
      }
    }
    while (bytes.size() % 4) bytes.push_back(0);
    out.insert(out.end(), bytes.begin(), bytes.end());
  }
  return out;
}

// A 24-bit bitmap of the picture (0xRRGGBB, top row first).
inline std::vector<uint8_t> Bmp24(const std::vector<std::vector<uint32_t>>& picture) {
  return MakeBmp(static_cast<int>(picture[0].size()), static_cast<int>(picture.size()), 24, 0, {},
                 PackRows(24, picture, false));
}

inline void WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream f(path, std::ios::binary);
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline std::string ReadText(const std::filesystem::path& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// Records every box instead of showing it.
class RecordingDialogs : public DialogBackend {
 public:
  RecordingDialogs() { SetDialogBackend(this); }
  ~RecordingDialogs() override { SetDialogBackend(nullptr); }
  BoxAnswer Show(const std::string& text, const std::string& /*caption*/, BoxButtons /*buttons*/) override {
    texts.push_back(text);
    return BoxAnswer::Ok;
  }
  std::vector<std::string> texts;
};

}  // namespace zentrel::testing_bmp
