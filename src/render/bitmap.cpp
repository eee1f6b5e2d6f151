/*
 * Decodes BMP and PNG data into 32-bit pixels, alpha in the top byte and the top row first.
 * LoadImageFile reads a file and hands it to DecodeImage, which picks the decoder by the leading
 * bytes. Both decoders clear the output first, check the picture's size against the limits before
 * allocating pixels, and on failure return false with the output empty. Bitmap pixels always come
 * out opaque, while PNG pixels keep their alpha.
 */
#include "render/bitmap.h"

#include <png.h>

#include <cstring>

#include "platform/files.h"

namespace zentrel {
namespace {

constexpr uint32_t kBiRgb = 0, kBiRle8 = 1, kBiRle4 = 2, kBiBitfields = 3;

// Values are put together byte by byte, low byte first, so neither alignment nor the machine's
// byte order matters.
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t U32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

// Always returns false, so a caller can report and leave in one statement; a null error pointer
// just drops the text.
bool Fail(std::string* error, const char* why) {
  if (error) *error = why;
  return false;
}

uint32_t Opaque(uint8_t r, uint8_t g, uint8_t b) {
  return 0xFF000000u | (static_cast<uint32_t>(r) << 16) | (static_cast<uint32_t>(g) << 8) | b;
}

// One colour channel described by a bit mask: where it sits and how wide it is.
struct Channel {
  uint32_t mask = 0;
  int shift = 0;
  uint32_t max = 0;
  // Finds the lowest set bit and the largest value of the channel: mask 0x07E0 gives shift 5 and
  // max 63. An empty mask has to leave early, since the search for a set bit would never end.
  explicit Channel(uint32_t m) : mask(m) {
    if (m == 0) return;
    while (((m >> shift) & 1u) == 0) ++shift;
    max = m >> shift;
  }
  uint8_t Get(uint32_t pixel) const {
    // A channel without a mask reads as 0, which also avoids dividing by zero below.
    if (max == 0) return 0;
    const uint64_t v = (pixel & mask) >> shift;
    // Scales the channel's own range to 0-255: in a 5-bit channel 31 becomes 255 and 16 becomes
    // 4080 / 31 = 131. The 64-bit value leaves room for a mask as wide as 32 bits.
    return static_cast<uint8_t>(v * 255u / max);
  }
};

// Run-length data (8-bit or 4-bit) into one palette index per pixel. Rows are counted in
// file order (row 0 is the first stored row). Pixels the data never reaches keep index 0.
bool DecodeRle(const uint8_t* p, size_t n, int width, int height, bool four, std::vector<uint8_t>& idx,
               std::string* error) {
  idx.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
  size_t i = 0;
  int64_t x = 0, y = 0;
  // Pixels outside the picture are dropped but still advance x, so a run that is too long is
  // clipped at the right edge and does not wrap into the next row.
  auto put = [&](uint8_t v) {
    if (x >= 0 && x < width && y >= 0 && y < height)
      idx[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] = v;
    ++x;
  };
  while (y < height) {
    // Each pass needs a two-byte code, so the loop ends at the latest when the data runs out.
    if (i + 2 > n) return Fail(error, "run-length data ends early");
    const uint8_t count = p[i], value = p[i + 1];
    i += 2;
    if (count > 0) {
      // In 4-bit data the two halves of the value alternate, high half first: count 5 with value
      // 0x12 writes 1, 2, 1, 2, 1.
      for (int k = 0; k < count; ++k) put(four ? ((k & 1) ? (value & 0x0F) : (value >> 4)) : value);
      continue;
    }
    if (value == 0) {  // end of line
      x = 0;
      ++y;
    } else if (value == 1) {  // end of bitmap
      return true;
    } else if (value == 2) {  // move right dx and down dy
      if (i + 2 > n) return Fail(error, "run-length data ends early");
      // The move is relative and x is not reset; the pixels jumped over keep index 0.
      x += p[i];
      y += p[i + 1];
      i += 2;
    } else {  // absolute run of `value` pixels, padded to a 2-byte boundary
      // Five 4-bit pixels take 3 bytes and are padded to 4.
      const size_t bytes = four ? (value + 1u) / 2u : value;
      const size_t padded = bytes + (bytes & 1u);
      // Only the bytes holding pixels must be present. If the padding byte is missing at the very
      // end, the check at the top of the loop catches the next read.
      if (i + bytes > n) return Fail(error, "run-length data ends early");
      for (int k = 0; k < value; ++k) {
        const uint8_t b = p[i + (four ? static_cast<size_t>(k / 2) : static_cast<size_t>(k))];
        put(four ? ((k & 1) ? (b & 0x0F) : (b >> 4)) : b);
      }
      i += padded;
    }
  }
  return true;  // every row reached: a missing end-of-bitmap mark is harmless
}

}  // namespace

bool DecodeBitmap(const uint8_t* data, size_t size, DecodedImage& out, std::string* error,
                  const DecodeLimits& limits) {
  out = DecodedImage();
  // 14 bytes of file header plus the smallest info header, 12 bytes, cover each fixed read up to
  // the end of the core header branch.
  if (data == nullptr || size < 14 + 12) return Fail(error, "file too short for a bitmap");
  if (data[0] != 'B' || data[1] != 'M') return Fail(error, "not a bitmap (no BM signature)");
  const uint32_t offBits = U32(data + 10);
  const uint32_t headerSize = U32(data + 14);

  int64_t width = 0, height = 0;
  int bitCount = 0;
  uint32_t compression = kBiRgb, clrUsed = 0;
  size_t tablePos = 0, entrySize = 4;
  uint32_t masks[3] = {0, 0, 0};
  if (headerSize == 12) {  // core header: 16-bit sizes, 3-byte colour table entries
    width = U16(data + 18);
    height = static_cast<int16_t>(U16(data + 20));
    bitCount = U16(data + 24);
    tablePos = 14 + 12;
    entrySize = 3;
  } else if (headerSize >= 40 && headerSize <= 4096) {
    // With at least 40 header bytes inside the file, the field reads below stay in bounds.
    if (14 + static_cast<size_t>(headerSize) > size) return Fail(error, "bitmap header outside the file");
    const uint8_t* h = data + 14;
    width = static_cast<int32_t>(U32(h + 4));
    height = static_cast<int32_t>(U32(h + 8));
    bitCount = U16(h + 14);
    compression = U32(h + 16);
    clrUsed = U32(h + 32);
    tablePos = 14 + static_cast<size_t>(headerSize);
    if (compression == kBiBitfields) {
      const uint8_t* m = h + 40;
      // A 40-byte header is followed by 12 bytes of masks, which push the colour table back. From
      // 52 bytes on, the masks lie inside the header at the same offset of 40.
      if (headerSize < 52) {  // the masks follow the header
        if (tablePos + 12 > size) return Fail(error, "bit field masks outside the file");
        m = data + tablePos;
        tablePos += 12;
      }
      masks[0] = U32(m);
      masks[1] = U32(m + 4);
      masks[2] = U32(m + 8);
    }
  } else {
    return Fail(error, "unknown bitmap header size");
  }

  bool topDown = false;
  // A negative height means the rows are stored from the top down. The 64-bit type lets even the
  // lowest 32-bit value be negated.
  if (height < 0) {
    topDown = true;
    height = -height;
  }
  if (width <= 0 || height <= 0) return Fail(error, "bitmap has no pixels");
  // Both sides are 64-bit, so the product cannot wrap before it is compared.
  if (width > limits.maxSide || height > limits.maxSide || width * height > limits.maxPixels)
    return Fail(error, "bitmap too large");

  switch (bitCount) {
    case 1: case 4: case 8: case 16: case 24: case 32: break;
    default: return Fail(error, "unsupported bits per pixel");
  }
  // Each run-length form fits just one depth, and bit fields need 16 or 32 bits; the pixel loops
  // below rely on these pairs.
  const bool okCompression = compression == kBiRgb || (compression == kBiRle8 && bitCount == 8) ||
                             (compression == kBiRle4 && bitCount == 4) ||
                             (compression == kBiBitfields && (bitCount == 16 || bitCount == 32));
  if (!okCompression) return Fail(error, "unsupported bitmap compression");

  // Colour table: at most 2^bits entries are used whatever the header claims.
  std::vector<uint32_t> table;
  if (bitCount <= 8) {
    const uint32_t full = 1u << bitCount;
    // A count of zero stands for a full table: 16 entries at 4 bits, 256 at 8.
    const uint32_t count = (clrUsed == 0 || clrUsed > full) ? full : clrUsed;
    if (tablePos + static_cast<uint64_t>(count) * entrySize > size) return Fail(error, "colour table outside the file");
    table.resize(count);
    for (uint32_t k = 0; k < count; ++k) {
      const uint8_t* e = data + tablePos + k * entrySize;
      // Entries are stored blue, green, red; a fourth byte, if there is one, is skipped through
      // the entry size.
      table[k] = Opaque(e[2], e[1], e[0]);
    }
  }

  // An offset of zero means the pixels directly follow the colour table, or the headers when there
  // is none.
  const size_t pixelPos = offBits != 0 ? offBits : tablePos + table.size() * entrySize;
  if (pixelPos >= size) return Fail(error, "pixel data outside the file");
  const uint8_t* pix = data + pixelPos;
  const size_t pixBytes = size - pixelPos;

  const int w = static_cast<int>(width), h = static_cast<int>(height);
  out.width = w;
  out.height = h;
  out.bitCount = bitCount;
  out.isBitmap = true;
  out.argb.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0xFF000000u);
  // A table may be shorter than the depth allows, so an index past its end gives opaque black.
  auto lookup = [&](uint32_t index) { return index < table.size() ? table[index] : 0xFF000000u; };
  // Files normally store the bottom row first: with height 10, file row 0 lands in output row 9.
  auto dstRow = [&](int fileRow) { return topDown ? fileRow : h - 1 - fileRow; };

  if (compression == kBiRle8 || compression == kBiRle4) {
    std::vector<uint8_t> idx;
    if (!DecodeRle(pix, pixBytes, w, h, compression == kBiRle4, idx, error)) {
      // The output already has its size and black pixels by now, so it is cleared again to keep a
      // failure from looking like a picture.
      out = DecodedImage();
      return false;
    }
    for (int r = 0; r < h; ++r) {
      uint32_t* dst = out.argb.data() + static_cast<size_t>(dstRow(r)) * static_cast<size_t>(w);
      const uint8_t* src = idx.data() + static_cast<size_t>(r) * static_cast<size_t>(w);
      for (int x = 0; x < w; ++x) dst[x] = lookup(src[x]);
    }
    out.colorTable = std::move(table);
    return true;
  }

  const uint64_t rowBits = static_cast<uint64_t>(w) * static_cast<uint64_t>(bitCount);
  // Rows are padded to 4 bytes: 5 pixels at 24 bits are 120 bits, or 15 bytes, stored as 16.
  const uint64_t stride = (rowBits + 31) / 32 * 4;
  const uint64_t lastRow = (rowBits + 7) / 8;
  // The last row is counted without its padding, so a file that stops right after the last pixel
  // is accepted.
  if (stride * static_cast<uint64_t>(h - 1) + lastRow > pixBytes) {
    out = DecodedImage();
    return Fail(error, "pixel data truncated");
  }

  Channel red(0), green(0), blue(0);
  if (bitCount == 16) {
    const bool fields = compression == kBiBitfields;
    // Without explicit masks a 16-bit pixel holds 5 bits each of red, green and blue, with the top
    // bit unused.
    red = Channel(fields ? masks[0] : 0x7C00u);
    green = Channel(fields ? masks[1] : 0x03E0u);
    blue = Channel(fields ? masks[2] : 0x001Fu);
  } else if (bitCount == 32 && compression == kBiBitfields) {
    red = Channel(masks[0]);
    green = Channel(masks[1]);
    blue = Channel(masks[2]);
  }

  for (int r = 0; r < h; ++r) {
    const uint8_t* s = pix + stride * static_cast<uint64_t>(r);
    uint32_t* dst = out.argb.data() + static_cast<size_t>(dstRow(r)) * static_cast<size_t>(w);
    for (int x = 0; x < w; ++x) {
      switch (bitCount) {
        // The leftmost pixel is the highest bit: x = 10 reads byte 1 and shifts by 5.
        case 1: dst[x] = lookup((s[x >> 3] >> (7 - (x & 7))) & 1u); break;
        case 4: dst[x] = lookup((x & 1) ? (s[x >> 1] & 0x0Fu) : (s[x >> 1] >> 4)); break;
        case 8: dst[x] = lookup(s[x]); break;
        case 16: {
          const uint32_t v = U16(s + 2 * x);
          dst[x] = Opaque(red.Get(v), green.Get(v), blue.Get(v));
          break;
        }
        case 24: dst[x] = Opaque(s[3 * x + 2], s[3 * x + 1], s[3 * x]); break;
        case 32:
          if (compression == kBiBitfields) {
            const uint32_t v = U32(s + 4 * x);
            dst[x] = Opaque(red.Get(v), green.Get(v), blue.Get(v));
          } else {
            // The fourth byte is ignored and the pixel made opaque.
            dst[x] = Opaque(s[4 * x + 2], s[4 * x + 1], s[4 * x]);
          }
          break;
      }
    }
  }
  out.colorTable = std::move(table);
  return true;
}

bool DecodePng(const uint8_t* data, size_t size, DecodedImage& out, std::string* error, const DecodeLimits& limits) {
  out = DecodedImage();
  if (data == nullptr || size < 8) return Fail(error, "file too short for a PNG picture");
  png_image image;
  // libpng expects the control structure to be zeroed, apart from the version, before the first
  // call.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, data, size)) {
    if (error) *error = std::string("PNG: ") + image.message;
    png_image_free(&image);
    return false;
  }
  const int64_t w = image.width, h = image.height;
  // Only the header has been read so far, so an oversized picture is refused before its pixel
  // buffer is allocated.
  if (w <= 0 || h <= 0 || w > limits.maxSide || h > limits.maxSide || w * h > limits.maxPixels) {
    png_image_free(&image);
    return Fail(error, "PNG picture too large");
  }
  // libpng converts any PNG to this layout, so the loop below handles one case and the bit count
  // is 32 whatever the file used.
  image.format = PNG_FORMAT_BGRA;
  std::vector<uint8_t> bytes(static_cast<size_t>(w) * static_cast<size_t>(h) * 4u);
  // A row stride of 0 asks for tightly packed rows, matching the buffer's size of w * h * 4.
  if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) {
    if (error) *error = std::string("PNG: ") + image.message;
    png_image_free(&image);
    return false;
  }
  png_image_free(&image);
  out.width = static_cast<int>(w);
  out.height = static_cast<int>(h);
  out.bitCount = 32;
  out.argb.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
  // Bytes 0x30, 0x20, 0x10, 0x80 become 0x80102030; partial alpha is kept and the colours are not
  // multiplied by it.
  for (size_t k = 0; k < out.argb.size(); ++k) {
    const uint8_t* p = bytes.data() + 4 * k;
    // A fully transparent pixel is stored as the transparent texel value, whatever its colour.
    out.argb[k] = p[3] == 0 ? 0u
                            : (static_cast<uint32_t>(p[3]) << 24) | (static_cast<uint32_t>(p[2]) << 16) |
                                  (static_cast<uint32_t>(p[1]) << 8) | p[0];
  }
  return true;
}

// Data without the full PNG signature goes to the bitmap decoder, which then supplies the error
// text for unknown formats too.
bool DecodeImage(const uint8_t* data, size_t size, DecodedImage& out, std::string* error, const DecodeLimits& limits) {
  static const uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  if (data != nullptr && size >= 8 && std::memcmp(data, kPngSignature, 8) == 0)
    return DecodePng(data, size, out, error, limits);
  return DecodeBitmap(data, size, out, error, limits);
}

// The declared default limits apply here. An empty file passes the read but fails the decoder's
// length check.
bool LoadImageFile(std::string_view path, DecodedImage& out, std::string* error) {
  out = DecodedImage();
  std::vector<unsigned char> bytes;
  if (!ReadWholeFile(path, bytes)) return Fail(error, "file cannot be read");
  return DecodeImage(bytes.data(), bytes.size(), out, error);
}

}  // namespace zentrel
