/*
 * Draws and measures text by rasterising FreeType glyphs to one byte per pixel and writing the set
 * pixels into a surface. Open has to succeed first; until then Draw returns 0 and Measure gives 0
 * by 0. Both take their advances from the same glyph cache, so measured and drawn widths agree.
 * Open empties that cache, because its bitmaps belong to one face and size.
 */
#include "render/simple_text.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include "platform/cp932.h"
#include "platform/font_files.h"

namespace zentrel {

struct SimpleFont::Face {
  FT_Library lib = nullptr;
  FT_Face face = nullptr;
  // The face goes before the library that owns it. The null checks let Open drop a half-built Face
  // at any step.
  ~Face() {
    if (face) FT_Done_Face(face);
    if (lib) FT_Done_FreeType(lib);
  }
};

SimpleFont::SimpleFont() = default;
SimpleFont::~SimpleFont() = default;

bool SimpleFont::ok() const { return face_ && face_->face; }

bool SimpleFont::Open(const std::string& faceUtf8, int pixelSize) {
  face_.reset();
  cache_.clear();
  FontFile file;
  if (!FindFontFile(faceUtf8, file)) return false;
  auto f = std::make_unique<Face>();
  if (FT_Init_FreeType(&f->lib) != 0) return false;
  if (FT_New_Face(f->lib, file.path.c_str(), file.index, &f->face) != 0) return false;
  if (FT_Set_Pixel_Sizes(f->face, 0, static_cast<FT_UInt>(pixelSize)) != 0) return false;
  size_ = pixelSize;
  // FreeType metrics are in 1/64 pixel, so 832 >> 6 gives 13.
  ascent_ = static_cast<int>(f->face->size->metrics.ascender >> 6);
  // An unusable ascender falls back to 7/8 of the height: 14 for size 16.
  if (ascent_ <= 0 || ascent_ > pixelSize) ascent_ = pixelSize * 7 / 8;
  // Handed over last, so a failed Open leaves ok() false.
  face_ = std::move(f);
  return true;
}

// Needs ok(). The reference stays valid until Open clears the map.
const SimpleFont::Glyph& SimpleFont::GlyphFor(char32_t c) {
  auto it = cache_.find(c);
  if (it != cache_.end()) return it->second;
  Glyph g;
  FT_Face face = face_->face;
  if (FT_Load_Char(face, c, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME) == 0) {
    const FT_Bitmap& bm = face->glyph->bitmap;
    g.left = face->glyph->bitmap_left;
    g.top = face->glyph->bitmap_top;
    g.width = static_cast<int>(bm.width);
    g.rows = static_cast<int>(bm.rows);
    g.advance = static_cast<int>(face->glyph->advance.x >> 6);
    g.bits.resize(static_cast<size_t>(g.width) * static_cast<size_t>(g.rows));
    for (int y = 0; y < g.rows; ++y) {
      const unsigned char* row = bm.buffer + y * bm.pitch;
      for (int x = 0; x < g.width; ++x) {
        // Mono rows hold eight pixels per byte, leftmost in the high bit: x = 10 is byte 1,
        // shifted by 5.
        const bool on = bm.pixel_mode == FT_PIXEL_MODE_MONO ? (row[x >> 3] >> (7 - (x & 7))) & 1 : row[x] >= 128;
        g.bits[static_cast<size_t>(y * g.width + x)] = on ? 1 : 0;
      }
    }
  } else {
    // The empty glyph is cached too, so a failing character is not tried again.
    g.advance = size_ / 2;
  }
  return cache_.emplace(c, std::move(g)).first->second;
}

int SimpleFont::Draw(DDSURFACEDATA& dst, int x, int y, const std::string& utf8, uint32_t argb) {
  if (!ok() || !dst.HasPicture()) return 0;
  int penX = x, penY = y, widest = 0;
  for (char32_t c : Utf8ToUtf32(utf8)) {
    if (c == '\n') {
      widest = std::max(widest, penX - x);
      penX = x;
      penY += size_ + 2;
      continue;
    }
    const Glyph& g = GlyphFor(c);
    const int gx = penX + g.left, gy = penY + ascent_ - g.top;
    for (int row = 0; row < g.rows; ++row) {
      const int py = gy + row;
      if (py < 0 || py >= dst.height) continue;
      uint32_t* line = dst.Row(py);
      for (int col = 0; col < g.width; ++col) {
        const int px = gx + col;
        if (px < 0 || px >= dst.width) continue;
        if (g.bits[static_cast<size_t>(row * g.width + col)]) line[px] = argb;
      }
    }
    penX += g.advance;
  }
  return std::max(widest, penX - x);
}

void SimpleFont::Measure(const std::string& utf8, int& width, int& height) {
  width = 0;
  height = 0;
  if (!ok()) return;
  int line = 0, lines = 1;
  for (char32_t c : Utf8ToUtf32(utf8)) {
    if (c == '\n') {
      width = std::max(width, line);
      line = 0;
      ++lines;
      continue;
    }
    line += GlyphFor(c).advance;
  }
  width = std::max(width, line);
  // The last line has no gap below it: two lines at size 16 give 34.
  height = lines * (size_ + 2) - 2;
}

}  // namespace zentrel
