// Plain text drawing with FreeType, monochrome like the crisp text of the original: the
// frame-rate text, the placeholder scenes and the boxes drawn in the game window.
// The project's own fonts (with their glyph caches) are built on the same face loading.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "render/surface.h"

namespace zentrel {

class SimpleFont {
 public:
  SimpleFont();
  ~SimpleFont();
  SimpleFont(const SimpleFont&) = delete;
  SimpleFont& operator=(const SimpleFont&) = delete;

  // faceUtf8: a face name ("ＭＳ ゴシック" ...); pixelSize: the character height.
  bool Open(const std::string& faceUtf8, int pixelSize);
  bool ok() const;
  int pixelSize() const { return size_; }

  // Draws UTF-8 text with its top-left at (x, y); "\n" starts a new line. Returns the width.
  int Draw(DDSURFACEDATA& dst, int x, int y, const std::string& utf8, uint32_t argb);
  // Width of the widest line and the total height.
  void Measure(const std::string& utf8, int& width, int& height);

 private:
  struct Glyph {
    int left = 0, top = 0, width = 0, rows = 0, advance = 0;
    std::vector<uint8_t> bits;  // one byte per pixel, 0 or 1
  };
  const Glyph& GlyphFor(char32_t c);

  struct Face;
  std::unique_ptr<Face> face_;
  int size_ = 0;
  int ascent_ = 0;
  std::map<char32_t, Glyph> cache_;
};

}  // namespace zentrel
