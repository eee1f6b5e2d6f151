#include <gtest/gtest.h>

#include <png.h>

#include <cstring>

#include "bitmap_fixture.h"
#include "render/bitmap.h"
#include "support/temp_dir.h"

namespace zentrel {
namespace {

using testing_bmp::MakeBmp;
using testing_bmp::PackRows;
using testing_bmp::Put16;
using testing_bmp::Put32;

constexpr uint32_t kOpaque = 0xFF000000u;

std::vector<uint32_t> Decode(const std::vector<uint8_t>& bytes, DecodedImage& img) {
  std::string why;
  EXPECT_TRUE(DecodeImage(bytes.data(), bytes.size(), img, &why)) << why;
  return img.argb;
}

// Each depth and orientation decodes a 3 × 2 picture (3 pixels force row padding) to the
// same known pixels, top row first.
TEST(BitmapDecoder, EveryDepthAndOrientation) {
  const std::vector<uint32_t> table = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF, 0x102030, 0xFFFFFF};
  const std::vector<std::vector<uint32_t>> indices = {{1, 2, 3}, {0, 1, 0}};
  const std::vector<std::vector<uint32_t>> colours = {{0xFF0000, 0x00FF00, 0x0000FF}, {0x123456, 0xABCDEF, 0x010203}};
  struct Case {
    int bits;
    bool topDown;
  };
  for (const Case c : {Case{1, false}, Case{1, true}, Case{4, false}, Case{4, true}, Case{8, false}, Case{8, true},
                       Case{24, false}, Case{24, true}, Case{32, false}, Case{32, true}}) {
    SCOPED_TRACE(testing::Message() << c.bits << " bits, " << (c.topDown ? "top-down" : "bottom-up"));
    std::vector<std::vector<uint32_t>> picture = c.bits <= 8 ? indices : colours;
    if (c.bits == 1)  // two colours only
      picture = {{1, 0, 1}, {0, 0, 1}};
    const std::vector<uint32_t> tbl = c.bits <= 8 ? table : std::vector<uint32_t>{};
    const auto bytes = MakeBmp(3, c.topDown ? -2 : 2, c.bits, 0, tbl, PackRows(c.bits, picture, c.topDown));
    DecodedImage img;
    const auto px = Decode(bytes, img);
    ASSERT_EQ(img.width, 3);
    ASSERT_EQ(img.height, 2);
    EXPECT_EQ(img.bitCount, c.bits);
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 3; ++x) {
        const uint32_t v = picture[y][x];
        const uint32_t want = kOpaque | (c.bits <= 8 ? table[v] : v);
        EXPECT_EQ(img.At(x, y), want) << "pixel " << x << "," << y;
      }
  }
}

// A bottom-up 24-bit bitmap spelled out byte by byte: blue, green, red per pixel, the
// bottom row first, each row padded to 4 bytes.
TEST(BitmapDecoder, LiteralBytes24BitBottomUp) {
  const std::vector<uint8_t> pixels = {
      0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0, 0,  // bottom row: (3,2,1) (6,5,4)
      0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0, 0,  // top row
  };
  DecodedImage img;
  Decode(MakeBmp(2, 2, 24, 0, {}, pixels), img);
  EXPECT_EQ(img.At(0, 0), 0xFF302010u);
  EXPECT_EQ(img.At(1, 0), 0xFF605040u);
  EXPECT_EQ(img.At(0, 1), 0xFF030201u);
  EXPECT_EQ(img.At(1, 1), 0xFF060504u);
}

TEST(BitmapDecoder, SixteenBitsDefaultAndBitFields) {
  // 5-5-5: red 31, green 0, blue 0 and white; bottom-up, one row.
  std::vector<uint8_t> px;
  Put16(px, 0x7C00);
  Put16(px, 0x7FFF);
  DecodedImage img;
  Decode(MakeBmp(2, 1, 16, 0, {}, px), img);
  EXPECT_EQ(img.At(0, 0), 0xFFFF0000u);
  EXPECT_EQ(img.At(1, 0), 0xFFFFFFFFu);

  // 5-6-5 through bit fields: the masks follow the 40-byte header.
  std::vector<uint8_t> masks;
  Put32(masks, 0xF800);
  Put32(masks, 0x07E0);
  Put32(masks, 0x001F);
  std::vector<uint8_t> px565;
  Put16(px565, 0x07E0);  // pure green
  Put16(px565, 0x001F);  // pure blue
  auto bytes = MakeBmp(2, 1, 16, 3, {}, {});
  bytes.insert(bytes.end(), masks.begin(), masks.end());
  bytes.insert(bytes.end(), px565.begin(), px565.end());
  const uint32_t off = 14 + 40 + 12;
  std::memcpy(bytes.data() + 10, &off, 4);
  Decode(bytes, img);
  EXPECT_EQ(img.At(0, 0), 0xFF00FF00u);
  EXPECT_EQ(img.At(1, 0), 0xFF0000FFu);
}

TEST(BitmapDecoder, ColourTableIsKeptAndShortTablesWork) {
  // Two colours declared (clrUsed 2) in an 8-bit bitmap; an index past the table is black.
  const auto bytes = MakeBmp(3, 1, 8, 0, {0x112233, 0x445566}, {0, 1, 9, 0}, 2);
  DecodedImage img;
  Decode(bytes, img);
  ASSERT_EQ(img.colorTable.size(), 2u);
  EXPECT_EQ(img.colorTable[1], 0xFF445566u);
  EXPECT_EQ(img.At(0, 0), 0xFF112233u);
  EXPECT_EQ(img.At(1, 0), 0xFF445566u);
  EXPECT_EQ(img.At(2, 0), 0xFF000000u);
}

TEST(BitmapDecoder, Rle8RunsAbsoluteRunsAndDeltas) {
  const std::vector<uint8_t> rle = {
      0x04, 0x02, 0x00, 0x00,                    // row 0 (bottom): four of index 2, end of line
      0x00, 0x03, 0x01, 0x02, 0x03, 0x00,        // row 1: absolute 1 2 3 (padded)
      0x01, 0x01, 0x00, 0x00,                    //        then one of index 1, end of line
      0x00, 0x02, 0x01, 0x00, 0x02, 0x03,        // row 2: skip one pixel, two of index 3
      0x00, 0x01,                                // end of bitmap
  };
  const std::vector<uint32_t> table = {0x000000, 0x110000, 0x002200, 0x000033};
  DecodedImage img;
  Decode(MakeBmp(4, 3, 8, 1, table, rle), img);
  const uint32_t want[3][4] = {{0, 3, 3, 0}, {1, 2, 3, 1}, {2, 2, 2, 2}};  // top row first
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(img.At(x, y), kOpaque | table[want[y][x]]) << x << "," << y;
}

TEST(BitmapDecoder, Rle4RunsAndOddAbsoluteRuns) {
  const std::vector<uint8_t> rle = {
      0x05, 0x12, 0x00, 0x00,                    // row 0: 1 2 1 2 1
      0x00, 0x05, 0x34, 0x56, 0x70, 0x00,        // row 1: absolute 3 4 5 6 7 (3 bytes + pad)
      0x00, 0x01,
  };
  std::vector<uint32_t> table(16);
  for (uint32_t k = 0; k < 16; ++k) table[k] = k * 0x010101u;
  DecodedImage img;
  Decode(MakeBmp(5, 2, 4, 2, table, rle), img);
  const uint32_t want[2][5] = {{3, 4, 5, 6, 7}, {1, 2, 1, 2, 1}};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(img.At(x, y), kOpaque | table[want[y][x]]) << x << "," << y;
}

TEST(BitmapDecoder, RleRunsPastTheEdgeAreClippedNotWritten) {
  // A run of 200 on a 4-wide row and a delta far outside must not write outside.
  const std::vector<uint8_t> rle = {0xC8, 0x01, 0x00, 0x02, 0xFF, 0xFF, 0x05, 0x02, 0x00, 0x01};
  DecodedImage img;
  Decode(MakeBmp(4, 2, 8, 1, {0x000000, 0xFFFFFF, 0x00FF00}, rle), img);
  EXPECT_EQ(img.At(3, 1), 0xFFFFFFFFu);  // bottom row filled by the long run
  EXPECT_EQ(img.At(0, 0), 0xFF000000u);  // top row untouched (index 0)
}

// Broken files are refused with a reason, never read outside the buffer.
TEST(BitmapDecoder, BrokenFilesAreRefused) {
  const auto good = MakeBmp(3, 2, 24, 0, {}, PackRows(24, {{1, 2, 3}, {4, 5, 6}}, false));
  auto with = [&](size_t pos, uint32_t value) {
    auto b = good;
    std::memcpy(b.data() + pos, &value, 4);
    return b;
  };
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  const std::vector<Case> cases = {
      {"empty", {}},
      {"signature only", {'B', 'M'}},
      {"not a bitmap", std::vector<uint8_t>(64, 'x')},
      {"pixels cut short", std::vector<uint8_t>(good.begin(), good.end() - 5)},
      {"pixel offset past the end", with(10, 100000)},
      {"header size unknown", with(14, 20)},
      {"header size past the end", with(14, 4000)},
      {"width 0", with(18, 0)},
      {"negative width", with(18, static_cast<uint32_t>(-5))},
      {"huge picture", with(18, 1u << 30)},
      {"bits per pixel 7", with(28, 7)},
      {"run-length compression on 24 bits", with(30, 1)},
      {"colour table larger than the file", MakeBmp(2, 2, 8, 0, {0x1, 0x2}, {0, 0, 0, 0}, 0)},
      {"run-length data ends before the last row", MakeBmp(4, 3, 8, 1, {0, 1}, {0x04, 0x01, 0x00, 0x00})},
      {"absolute run past the end", MakeBmp(4, 1, 8, 1, {0, 1}, {0x00, 0x09, 0x01})},
  };
  for (const auto& c : cases) {
    DecodedImage img;
    std::string why;
    EXPECT_FALSE(DecodeImage(c.bytes.data(), c.bytes.size(), img, &why)) << c.what;
    EXPECT_FALSE(why.empty()) << c.what;
    EXPECT_TRUE(img.argb.empty()) << c.what;
  }
}

TEST(BitmapDecoder, EveryTruncationIsHandled) {
  const auto rle = MakeBmp(4, 2, 8, 1, {0, 0xFFFFFF}, {0x04, 0x01, 0x00, 0x00, 0x00, 0x03, 1, 0, 1, 0, 0x00, 0x01});
  const auto bmp8 = MakeBmp(5, 3, 8, 0, {1, 2, 3}, PackRows(8, {{0, 1, 2, 1, 0}, {2, 2, 2, 2, 2}, {1, 1, 1, 1, 1}}, true));
  for (const auto* file : {&rle, &bmp8}) {
    for (size_t n = 0; n < file->size(); ++n) {
      DecodedImage img;
      const bool ok = DecodeImage(file->data(), n, img);
      if (ok) {
        EXPECT_EQ(img.argb.size(), static_cast<size_t>(img.width) * static_cast<size_t>(img.height));
      }
    }
  }
  DecodedImage img;
  EXPECT_TRUE(DecodeImage(bmp8.data(), bmp8.size(), img));
}

TEST(BitmapDecoder, PngKeepsAlphaAndClearsInvisiblePixels) {
  // RGBA: opaque red, half-transparent green, invisible white, opaque magenta.
  const uint8_t rgba[] = {255, 0, 0, 255, 0, 255, 0, 128, 255, 255, 255, 0, 255, 0, 255, 255};
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = 2;
  image.height = 2;
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  ASSERT_TRUE(png_image_write_to_memory(&image, nullptr, &size, 0, rgba, 0, nullptr));
  std::vector<uint8_t> png(size);
  ASSERT_TRUE(png_image_write_to_memory(&image, png.data(), &size, 0, rgba, 0, nullptr));
  png.resize(size);

  DecodedImage img;
  Decode(png, img);
  EXPECT_FALSE(img.isBitmap);
  EXPECT_EQ(img.At(0, 0), 0xFFFF0000u);
  EXPECT_EQ(img.At(1, 0), 0x8000FF00u);
  EXPECT_EQ(img.At(0, 1), 0u);
  EXPECT_EQ(img.At(1, 1), 0xFFFF00FFu);

  // A cut-off PNG is refused.
  std::string why;
  EXPECT_FALSE(DecodeImage(png.data(), png.size() / 2, img, &why));
  EXPECT_FALSE(why.empty());
}

TEST(BitmapDecoder, LoadsProjectPathsAndReportsMissingFiles) {
  TempDir dir;
  ScopedCwd cwd(dir.path());
  testing_bmp::WriteFile(dir.path() / "BMP" / "Tiny.BMP", testing_bmp::Bmp24({{0x0A0B0C}}));
  DecodedImage img;
  std::string why;
  ASSERT_TRUE(LoadImageFile("bmp\\tiny.bmp", img, &why)) << why;
  EXPECT_EQ(img.At(0, 0), 0xFF0A0B0Cu);
  EXPECT_FALSE(LoadImageFile("bmp\\none.bmp", img, &why));
  EXPECT_FALSE(why.empty());
}

}  // namespace
}  // namespace zentrel
