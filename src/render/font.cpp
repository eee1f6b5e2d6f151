/*
 * Turns CP932 text into pixels. Init opens a FreeType face and, when asked, sets up two glyph
 * caches; FillCaches only hands out their cells, and DrawCell renders a glyph into its cell when
 * the character is first printed. Print walks the text byte by byte, copying cached cells with
 * BlitCell and letting DrawGlyph write the remaining characters straight from the face. Cached
 * cells hold the font's colour, so a new colour or a lost surface means building the caches again.
 * Measure and PrintBox advance by the same rules as printing, and digit sheets are made by
 * printing into them.
 */
#include "render/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <map>

#include "platform/cp932.h"
#include "platform/fatal.h"
#include "platform/font_files.h"
#include "platform/log.h"
#include "render/dd.h"
#include "render/draw_aids.h"
#include "render/surface_load.h"

namespace zentrel {
namespace {

// Every font that was made, for the restore path.
std::vector<Font*> g_fontList;
// Raised by each Init past the release of the old state, so a font that is set up again gets a new
// serial even if no face can be opened.
uint32_t g_fontSerial = 0;

// A newline lies below 0x40 and so is never taken as the second half of a character.
bool IsSjisTrail(unsigned char b) { return b >= 0x40 && b <= 0xFC && b != 0x7F; }

// Length in bytes of the character at text[i]: 2 for a lead byte with a valid trail byte.
size_t CharLength(std::string_view text, size_t i) {
  // A lead byte at the end of the text, or one without a valid trail byte, counts as one byte, so
  // loops over text move on and never read past its end.
  const auto b = static_cast<unsigned char>(text[i]);
  return IsSjisLead(b) && i + 1 < text.size() && IsSjisTrail(static_cast<unsigned char>(text[i + 1])) ? 2 : 1;
}

char32_t Decode(std::string_view ch) {
  size_t pos = 0;
  return Cp932Next(ch, pos);
}

// Draws a cache cell: its texels are either clear (alpha 0) or the font's colour (opaque),
// so while the draw state is the plain one a cell is a masked copy, the same picture a
// DDBlt with transparency gives, done here without the quad set-up per character. Any
// other state (a batch, a diffuse colour, other colour or alpha operations) takes DDBlt.
void BlitCell(DDSURFACEDATA* dst, int x, int y, int w, int h, DDSURFACEDATA* cache, int sx, int sy) {
  // Modulating by a white diffuse colour leaves the texture colour unchanged, so that operation
  // counts as plain along with SELECTARG1.
  const bool plain = !DDBatchOpen() && !g_bFatalError && lpDTCon->diffuse == 0xFFFFFFFFu &&
                     (lpDTCon->colourOp == DDOP_MODULATE || lpDTCon->colourOp == DDOP_SELECTARG1) &&
                     lpDTCon->alphaOp == DDOP_SELECTARG1;
  // A null target also covers a surface without pixels; that case goes through DDBlt as well.
  DDSURFACEDATA* target = plain ? DDDrawTarget(dst) : nullptr;
  if (!target) {
    DDBlt(dst, x, y, w, h, cache, sx, sy, 1);
    return;
  }
  // Clip to the destination.
  int x0 = std::max(x, 0), y0 = std::max(y, 0);
  const int x1 = std::min(x + w, target->width), y1 = std::min(y + h, target->height);
  if (x1 <= x0 || y1 <= y0) return;
  const int cols = x1 - x0;
  for (int yy = y0; yy < y1; ++yy) {
    // The source start moves by as much as was clipped: with x = -3, x0 is 0 and reading begins 3
    // texels to the right of sx.
    const uint32_t* s = cache->Row(sy + (yy - y)) + sx + (x0 - x);
    uint32_t* d = target->Row(yy) + x0;
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (; i + 4 <= cols; i += 4) {
      const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
      // Shifting by 24 leaves only the alpha, so the mask is all ones for each texel whose alpha
      // is 0.
      const __m128i clear = _mm_cmpeq_epi32(_mm_srli_epi32(sv, 24), zero);
      // All four texels are clear, so the destination is neither read nor written.
      if (_mm_movemask_epi8(clear) == 0xFFFF) continue;
      const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i),
                       _mm_or_si128(_mm_and_si128(clear, dv), _mm_andnot_si128(clear, sv)));
    }
#endif
    // Takes the last 0 to 3 columns after the SSE2 loop, or the whole row where SSE2 is not
    // compiled in.
    for (; i < cols; ++i)
      if (s[i] >> 24) d[i] = s[i];
  }
}

std::string VFormat256(const char* format, va_list args) {
  char buf[256];
  // Longer results are cut to 255 bytes plus the terminator. The cut may split a two-byte
  // character; CharLength then counts the lone lead byte as one byte.
  std::vsnprintf(buf, sizeof buf, format, args);
  return buf;
}

}  // namespace

// Converted once, on the first call. FillCaches reads the result in pairs of bytes, so every
// character added here must take two bytes in CP932; a single-byte one would shift all the pairs
// after it.
const std::string& FullWidthCacheSet() {
  static const std::string set = Utf8ToCp932(
      "０１２３４５６７８９ー～、。．！？「」（）｛｝・…※→↑↓←＋－＝○●×ＡＢＣＤＥＦＧＨＩＪＫＬＭＮＯＰＱＲＳＴＵＶＷＸＹＺａｂｃｄｅｆｇｈｉｊｋｌｍｎｏｐｑｒｓｔｕｖｗｘｙｚあいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほまみむめもやゆよらりるれろわをんがぎぐげござじずぜぞだぢづでどばびぶべぼぱぴぷぺぽぁぃぅぇぉっゃゅょアイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホマミムメモヤユヨラリルレロワヲンガギグゲゴザジズゼゾダヂヅデトバビブベボヴパピプペポァィゥェォッャュョ□■☆★％＆＜＞：");
  return set;
}

// --- the glyph caches -----------------------------------------------------------------------

cFastFont::cFastFont(int kind, int cellWidth, int cellHeight, int columns, int rows)
    : m_nKind(kind),
      m_nCellWidth(cellWidth),
      m_nCellHeight(cellHeight),
      m_nColumns(columns),
      m_nRows(rows),
      m_nCapacity(columns * rows),
      m_index(kind == kHalf ? 256 : 65536, -1) {
  m_Surface.name = "OffScreen";
  m_Surface.fileName = "E";
  m_Surface.memoryType = DTMEMORYTYPE_VIDEO_RT;
  // The single-width cache has a fixed cell for every byte. The full-width cache takes its
  // cells in order, so its picture starts with one row of cells and grows as far as the
  // cells drawn into it (GrowTo): most of a 1024-cell cache is never shown, and a picture
  // cleared in full would cost memory and start-up time for nothing. Its whole size is
  // reserved up front, so growing never moves it.
  if (m_nCapacity > 0) {
    // With cells of 12 × 24 the single-width picture is 192 × 384 from the start, while the
    // full-width one begins only 24 high.
    AllocatePicture(m_Surface, columns * cellWidth, (kind == kHalf ? rows : 1) * cellHeight, 0, true);
    if (kind == kFull)
      m_Surface.lpDT->texels.reserve(static_cast<size_t>(columns * cellWidth) * static_cast<size_t>(rows * cellHeight));
  }
  // Find and Add hand out pointers into this list. Room for the whole capacity means that filling
  // the cells does not move the list and leave those pointers dangling.
  m_lstGlyph.reserve(static_cast<size_t>(std::max(m_nCapacity, 0)));
}

cFastFont::~cFastFont() { DDReleaseSurface(&m_Surface); }

const cFastFont::Glyph* cFastFont::Find(uint16_t code) const {
  // The single-width index has 256 entries, so any two-byte code ends here.
  if (code >= m_index.size()) return nullptr;
  const int i = m_index[code];
  return i < 0 ? nullptr : &m_lstGlyph[static_cast<size_t>(i)];
}

// Takes the next free cell for code and returns null when none is left. With again, a known code
// uses up a further cell and gets a second entry, but the index keeps pointing at the first.
const cFastFont::Glyph* cFastFont::Add(uint16_t code, bool again) {
  if (full() || code >= m_index.size()) return nullptr;
  const Glyph* known = Find(code);
  if (known && !again) return known;
  Glyph g;
  g.code[0] = static_cast<uint8_t>(code >> 8);
  g.code[1] = static_cast<uint8_t>(code & 0xFF);
  g.cell = m_nUsed++;
  // With 32 columns, cell 33 lands in column 1 of row 1.
  g.x = (g.cell % m_nColumns) * m_nCellWidth;
  g.y = (g.cell / m_nColumns) * m_nCellHeight;
  if (!known) m_index[code] = static_cast<int16_t>(m_lstGlyph.size());
  m_lstGlyph.push_back(g);
  return &m_lstGlyph.back();
}

// Only adds rows, and new texels are 0 and therefore transparent. The single-width picture has its
// full height from the start, so for its cells this returns at once.
void cFastFont::GrowTo(int height) {
  if (!m_Surface.HasPicture() || height <= m_Surface.height) return;
  // Rows are stored one after another, so the cells already drawn stay where they are.
  m_Surface.lpDT->texels.resize(static_cast<size_t>(m_Surface.texWidth) * static_cast<size_t>(height), 0u);
  m_Surface.height = m_Surface.texHeight = height;
}

// The cell follows from the byte itself: 0x41 goes to column 1, row 4. The 16 here must match the
// column count that BuildCaches passes for this cache.
const cFastFont::Glyph* cFastFont::AddFixed(uint8_t b) {
  if (const Glyph* g = Find(b)) return g;
  Glyph g;
  g.code[0] = b;
  g.cell = b;
  g.x = (b % 16) * m_nCellWidth;
  g.y = (b / 16) * m_nCellHeight;
  m_index[b] = static_cast<int16_t>(m_lstGlyph.size());
  m_lstGlyph.push_back(g);
  ++m_nUsed;
  return &m_lstGlyph.back();
}

// --- the face ------------------------------------------------------------------------------

// A FreeType face at the font's pixel size, with the monochrome bitmaps of the characters
// it has rendered (so that text without caches is not rasterised again on every frame).
struct Font::Face {
  struct Glyph {
    int left = 0, top = 0, width = 0, rows = 0, advance = 0;
    std::vector<uint8_t> bits;  // one byte per pixel, 0 or 1
  };
  FT_Library lib = nullptr;
  FT_Face face = nullptr;
  int ascent = 0;
  int height = 0;
  // Map entries keep their address when others are added, so a reference returned by Get stays
  // valid through later calls.
  std::map<char32_t, Glyph> glyphs;

  Face() = default;
  Face(const Face&) = delete;
  Face& operator=(const Face&) = delete;
  // The face goes first, because closing the library also destroys the faces that belong to it.
  ~Face() {
    if (face) FT_Done_Face(face);
    if (lib) FT_Done_FreeType(lib);
  }

  // May fail half way; the destructor then frees whatever was opened. Use a fresh Face for another
  // file, since a second call would overwrite the handles. FreeType reads a width of 0 as equal to
  // the height, which is what proportional fonts without a set width get.
  bool Open(const FontFile& file, int width, int pixelHeight) {
    if (FT_Init_FreeType(&lib) != 0) return false;
    if (FT_New_Face(lib, file.path.c_str(), file.index, &face) != 0) return false;
    // A width is the width of a single-width character; the face's em is two of them.
    if (FT_Set_Pixel_Sizes(face, static_cast<FT_UInt>(width * 2), static_cast<FT_UInt>(pixelHeight)) != 0)
      return false;
    height = pixelHeight;
    // FreeType metrics are in 1/64 pixel: 1344 becomes 21.
    ascent = static_cast<int>(face->size->metrics.ascender >> 6);
    // An ascent outside the pixel height would push the baseline out of the cell, so 7/8 of the
    // height stands in: 21 for a height of 24.
    if (ascent <= 0 || ascent > pixelHeight) ascent = pixelHeight * 7 / 8;
    return true;
  }

  // Rasterises a character once and keeps it. A character that fails to load is kept too, with no
  // pixels and an advance of half the height, so it is not tried again on every draw.
  const Glyph& Get(char32_t c) {
    auto it = glyphs.find(c);
    if (it != glyphs.end()) return it->second;
    Glyph g;
    if (FT_Load_Char(face, c, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME) == 0) {
      const FT_Bitmap& bm = face->glyph->bitmap;
      g.left = face->glyph->bitmap_left;
      g.top = face->glyph->bitmap_top;
      g.width = static_cast<int>(bm.width);
      g.rows = static_cast<int>(bm.rows);
      g.advance = static_cast<int>(face->glyph->advance.x >> 6);
      g.bits.resize(static_cast<size_t>(g.width) * static_cast<size_t>(g.rows));
      for (int y = 0; y < g.rows; ++y) {
        // Rows are pitch bytes apart, which may be more than the pixels of a row need.
        const unsigned char* row = bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch;
        for (int x = 0; x < g.width; ++x) {
          // Monochrome rows pack eight pixels to a byte, leftmost in the highest bit: x = 10 is in
          // byte 1, shifted down by 5. Other bitmaps are cut at half intensity.
          const bool on =
              bm.pixel_mode == FT_PIXEL_MODE_MONO ? (row[x >> 3] >> (7 - (x & 7))) & 1 : row[x] >= 128;
          g.bits[static_cast<size_t>(y * g.width + x)] = on ? 1 : 0;
        }
      }
    } else {
      g.advance = height / 2;
    }
    return glyphs.emplace(c, std::move(g)).first->second;
  }
};

// --- the font ------------------------------------------------------------------------------

Font::Font() = default;

Font::~Font() { Release(); }

bool Font::ok() const { return face_ != nullptr; }

// Leaving the list matters as much as freeing the caches: FontRestoreAll calls through the stored
// pointers, so a destroyed font must not remain in it. Harmless on a font that was never listed.
void Font::Release() {
  m_lpFastFont_Half.reset();
  m_lpFastFont_Full.reset();
  face_.reset();
  g_fontList.erase(std::remove(g_fontList.begin(), g_fontList.end(), this), g_fontList.end());
}

// May be called again on the same object, since it releases the old state first. On success the
// object's own address goes into g_fontList, so an initialised font must not be moved in memory.
// The window and letter sheet are borrowed and have to outlive their use by the font.
bool Font::Init(std::string_view faceName, int width, int height, int charSpaceX, int charSpaceY, int colour,
                DDSURFACEDATA* window, int frameThickness, int frameColour, DDSURFACEDATA* letterSheet,
                int useCache) {
  Release();
  // At most 32 bytes of the face name are used, never half a character.
  size_t faceBytes = 0;
  while (faceBytes < faceName.size()) {
    const size_t n = CharLength(faceName, faceBytes);
    if (faceBytes + n > 32) break;
    faceBytes += n;
  }
  m_szFaceName = std::string(faceName.substr(0, faceBytes));
  m_nWidth = std::max(width, 0);
  m_nHeight = std::clamp(height, 1, 256);
  m_nCharSpaceX = std::max(charSpaceX, 0);
  m_nCharSpaceY = std::max(charSpaceY, 0);
  m_nColour = colour;
  // The palette is read here once, by the low eight bits of colour; later palette changes do not
  // reach the font.
  const PALETTEENTRY_& pe = g_CommonPalette[static_cast<uint32_t>(colour) & 0xFF];
  m_dwColour = 0xFF000000u | static_cast<uint32_t>(pe.peRed) << 16 | static_cast<uint32_t>(pe.peGreen) << 8 | pe.peBlue;
  m_lpWindow = window;
  m_nFrameThickness = frameThickness;
  m_nFrameColour = frameColour;
  m_lpLetterSheet = letterSheet && letterSheet->HasPicture() ? letterSheet : nullptr;
  m_bHasLetterSheet = m_lpLetterSheet ? 1 : 0;
  m_bUseCache = useCache ? 1 : 0;
  m_nSerial = ++g_fontSerial;

  // The face: the name asked for, else the stand-in with one line in the report log; a
  // file that cannot be opened is replaced the same way.
  const std::string faceUtf8 = Cp932ToUtf8(m_szFaceName);
  FontFile file;
  auto face = std::make_unique<Face>();
  bool opened = false;
  if (FindFontFile(faceUtf8, file)) {
    opened = face->Open(file, m_nWidth, m_nHeight);
    if (opened && !file.exact)
      ReportPrintf("font: face \"%s\" is not installed; %s (%s) is used instead", faceUtf8.c_str(), file.family.c_str(),
                   file.path.c_str());
  }
  if (!opened) {
    // Remembered so that a fallback with the same path is not opened a second time.
    const std::string failed = file.path;
    face = std::make_unique<Face>();
    FontFile fallback;
    if (FindFallbackFontFile(fallback) && fallback.path != failed && face->Open(fallback, m_nWidth, m_nHeight)) {
      ReportPrintf("font: face \"%s\" cannot be opened%s%s; %s (%s) is used instead", faceUtf8.c_str(),
                   failed.empty() ? "" : " from ", failed.c_str(), fallback.family.c_str(), fallback.path.c_str());
      file = fallback;
      opened = true;
    }
  }
  if (!opened) {
    ReportPrintf("font: no font found for the face \"%s\"; its texts are not drawn", faceUtf8.c_str());
    return false;
  }
  m_szFile = file.path;
  // face_ is set only once a file has opened. Until then ok() is false and the printing methods
  // return without drawing.
  face_ = std::move(face);
  g_fontList.push_back(this);

  if (m_bUseCache) {
    // A cache needs fixed cells in both directions. Without them the font still works, and Print
    // draws every character from the face.
    if (m_nCharSpaceX > 0 && m_nCharSpaceY > 0) {
      BuildCaches();
      if (!m_lpFastFont_Half || !m_lpFastFont_Half->ok()) {
        TraceWrite("m_lpFastFont_Half Err");
        FatalClose();
        return false;
      }
      FillCaches();
    } else {
      TraceWrite("※フォントクラスで文字間が未設定！");
    }
  }
  return true;
}

// Replaces both caches, and with them every rendered cell. FillCaches has to follow, because
// single-width characters are found only after it has given them their cells.
void Font::BuildCaches() {
  m_lpFastFont_Half = std::make_unique<cFastFont>(cFastFont::kHalf, m_nCharSpaceX, m_nCharSpaceY, 16, 16);
  // Keeps the picture within 1024 pixels each way and the cache within 1024 cells: a spacing of 12
  // × 24 gives 32 × 32 cells, one of 48 × 48 gives 21 × 21.
  const int columns = std::min(1024 / m_nCharSpaceX, 32), rows = std::min(1024 / m_nCharSpaceY, 32);
  m_lpFastFont_Full = std::make_unique<cFastFont>(cFastFont::kFull, m_nCharSpaceX, m_nCharSpaceY, columns, rows);
}

void Font::FillCaches() {
  cFastFont* half = m_lpFastFont_Half.get();
  cFastFont* full = m_lpFastFont_Full.get();
  if (!half) return;
  // Row 0 (codes 0-15) stays empty; every other byte that is a character gets its cell.
  for (int b = 16; b < 256; ++b) {
    const auto byte = static_cast<uint8_t>(b);
    // A lead byte is only half a character and control codes have no picture, so neither gets a
    // cell.
    if (b < 0x20 || IsSjisLead(byte)) continue;
    const char one = static_cast<char>(byte);
    const char32_t c = Decode(std::string_view(&one, 1));
    if (c == 0xFFFD) continue;
    half->AddFixed(byte);
  }
  if (!full) return;
  const std::string& set = FullWidthCacheSet();
  for (size_t i = 0; i + 1 < set.size() && !full->full(); i += 2) {
    const uint16_t code = static_cast<uint16_t>(static_cast<uint8_t>(set[i]) << 8 | static_cast<uint8_t>(set[i + 1]));
    // Every character of the set takes the next cell (the set holds one twice; lookups
    // find the first). Each is drawn when it is first shown.
    full->Add(code, true);
  }
}

void Font::DrawCell(cFastFont& cache, const cFastFont::Glyph& g, std::string_view ch) {
  if (g.drawn) return;
  // The picture must reach below this cell before DrawGlyph runs, as DrawGlyph clips to the
  // surface height and would otherwise drop the rows. The flag is set first and stays set, so a
  // cell is rendered once for the life of its cache.
  g.drawn = true;
  cache.GrowTo(g.y + cache.m_nCellHeight);
  DrawGlyph(&cache.m_Surface, g.x, g.y, Decode(ch), cache.m_nCellWidth, cache.m_nCellHeight);
}

void Font::Restore() {
  if (!face_ || !m_bUseCache || m_nCharSpaceX <= 0 || m_nCharSpaceY <= 0) return;
  // Either cache being lost rebuilds both. Full-width characters that were added while printing
  // are forgotten and take new cells when they are next shown.
  const bool lost = !m_lpFastFont_Half || !m_lpFastFont_Half->ok() || m_lpFastFont_Half->m_Surface.lost ||
                    !m_lpFastFont_Full || !m_lpFastFont_Full->ok() || m_lpFastFont_Full->m_Surface.lost;
  if (!lost) return;
  BuildCaches();
  FillCaches();
}

void FontRestoreAll() {
  for (Font* f : g_fontList) f->Restore();
}

// The colour is stored in the cached texels, so a real change throws both caches away and each
// character is rendered again when next printed; switching colours back and forth within a frame
// is therefore costly. Alpha is forced to opaque because a cell texel with alpha 0 counts as
// clear.
void Font::SetColourRGB(uint32_t argb) {
  argb |= 0xFF000000u;
  if (argb == m_dwColour) return;
  m_dwColour = argb;
  if (m_lpFastFont_Half) {
    BuildCaches();
    FillCaches();
  }
}

// Writes the glyph's set pixels directly into the target and leaves the others alone, so diffuse
// colour, colour operations and an open batch have no effect on it. A cache cell must be clear
// beforehand for the same reason.
void Font::DrawGlyph(DDSURFACEDATA* dst, int x, int y, char32_t c, int cellWidth, int cellHeight) {
  DDSURFACEDATA* target = DDDrawTarget(dst);
  // Control characters and bytes that are no character draw nothing.
  if (!face_ || !target || c < 0x20 || c == 0x7F || c == 0xFFFD) return;
  const Face::Glyph& g = face_->Get(c);
  // y is the top of the line, not the baseline: with y = 100, an ascent of 21 and a top of 18, the
  // bitmap starts at row 103.
  const int gx = x + g.left, gy = y + face_->ascent - g.top;
  // A glyph stays inside its cell (cell sizes 0: only inside the surface).
  const int x0 = std::max(cellWidth > 0 ? x : 0, 0), y0 = std::max(cellHeight > 0 ? y : 0, 0);
  const int x1 = std::min(cellWidth > 0 ? x + cellWidth : target->width, target->width);
  const int y1 = std::min(cellHeight > 0 ? y + cellHeight : target->height, target->height);
  const uint32_t colour = m_dwColour;
  for (int row = 0; row < g.rows; ++row) {
    const int py = gy + row;
    if (py < y0 || py >= y1) continue;
    uint32_t* line = target->Row(py);
    const uint8_t* bits = g.bits.data() + static_cast<size_t>(row) * static_cast<size_t>(g.width);
    for (int col = 0; col < g.width; ++col) {
      const int px = gx + col;
      if (px >= x0 && px < x1 && bits[col]) line[px] = colour;
    }
  }
}

int Font::Advance(char32_t c) { return face_ ? face_->Get(c).advance : 0; }

// Tells whether a bracket is to be drawn a quarter cell further right, which applies to this one
// face name while m_bNoKerning is 0. The shift moves the picture only; the pen still advances by a
// whole cell.
bool Font::BracketShift(std::string_view ch) const {
  static const std::string kFace = Utf8ToCp932("ＭＳ Ｐゴシック");
  if (m_bNoKerning != 0 || m_szFaceName != kFace) return false;
  static const std::string kFull[] = {Utf8ToCp932("（"), Utf8ToCp932("）"), Utf8ToCp932("｛"), Utf8ToCp932("｝")};
  if (ch.size() == 1) return ch[0] == '(' || ch[0] == ')' || ch[0] == '{' || ch[0] == '}';
  for (const std::string& f : kFull)
    if (ch == f) return true;
  return false;
}

void Font::Print(DDSURFACEDATA* dst, int x, int y, std::string_view text, int noLetterSheet) {
  if (!face_ || !DDDrawTarget(dst) || g_bFatalError) return;  // nothing to draw into
  PrintLines(dst, x, y, text, noLetterSheet, m_bUseCache != 0 && m_lpFastFont_Half != nullptr);
}

void Font::PrintLines(DDSURFACEDATA* dst, int x, int y, std::string_view text, int noLetterSheet, bool useCache) {
  const int csx = m_nCharSpaceX, csy = m_nCharSpaceY > 0 ? m_nCharSpaceY : m_nHeight;
  // This path uses neither the caches nor the letter sheet, and brackets are not shifted.
  if (csx == 0) {
    // Proportional text: each line at the face's own advances.
    int penX = x, penY = y;
    for (size_t i = 0; i < text.size();) {
      if (text[i] == '\n') {
        penX = x;
        penY += csy;
        ++i;
        continue;
      }
      const size_t n = CharLength(text, i);
      const char32_t c = Decode(text.substr(i, n));
      DrawGlyph(dst, penX, penY, c, 0, 0);
      penX += Advance(c);
      i += n;
    }
    return;
  }
  const bool letters = m_bHasLetterSheet && !noLetterSheet;
  struct Letter {
    int x, y, index;
  };
  std::vector<Letter> sheetLetters;
  int penX = 0, penY = 0;
  for (size_t i = 0; i < text.size();) {
    const size_t n = CharLength(text, i);
    const std::string_view ch = text.substr(i, n);
    i += n;
    const auto b0 = static_cast<unsigned char>(ch[0]);
    const int shift = BracketShift(ch) ? csx / 4 : 0;
    if (n == 2) {
      // Lead byte high, trail byte low, the same key that FillCaches builds for its entries.
      const uint16_t code = static_cast<uint16_t>(b0 << 8 | static_cast<unsigned char>(ch[1]));
      if (code == 0x8140) {  // the full-width space only advances
        penX += csx;
        continue;
      }
      const cFastFont::Glyph* g = nullptr;
      cFastFont* full = useCache ? m_lpFastFont_Full.get() : nullptr;
      if (full) {
        g = full->Find(code);
        // Characters outside the prepared set join the cache while it has room. Once it is full,
        // Add returns null and the character is drawn from the face each time.
        if (!g) g = full->Add(code);
        if (g) DrawCell(*full, *g, ch);
      }
      if (g)
        BlitCell(dst, x + penX + shift, y + penY, csx, csy, &full->m_Surface, g->x, g->y);
      else
        DrawGlyph(dst, x + penX + shift, y + penY, Decode(ch), csx, csy);
      penX += csx;
      continue;
    }
    if (b0 == '\n') {
      penX = 0;
      penY += csy;
      continue;
    }
    // Letters from the sheet are collected and drawn after the loop. An open batch during the loop
    // would force BlitCell off its direct copy for every cell.
    if (letters && b0 >= 'a' && b0 <= 'z') {
      sheetLetters.push_back(Letter{x + penX, y + penY, b0 - 'a'});
      penX += csx;
      continue;
    }
    if (b0 == ' ') {
      penX += csx;
      continue;
    }
    // A byte without a cell falls through to DrawGlyph, which draws nothing for bytes that are no
    // character; the pen advances either way.
    const cFastFont::Glyph* g = useCache && m_lpFastFont_Half ? m_lpFastFont_Half->Find(b0) : nullptr;
    if (g) DrawCell(*m_lpFastFont_Half, *g, ch);
    if (g)
      BlitCell(dst, x + penX + shift, y + penY, csx, csy, &m_lpFastFont_Half->m_Surface, g->x, g->y);
    else
      DrawGlyph(dst, x + penX + shift, y + penY, Decode(ch), csx, csy);
    penX += csx;
  }
  if (!sheetLetters.empty()) {
    DDBeginBatch(1);
    // The sheet holds a to z side by side, so c, index 2, is read from 2 × csx.
    for (const Letter& l : sheetLetters) DDBlt(dst, l.x, l.y, csx, csy, m_lpLetterSheet, csx * l.index, 0, 1);
    DDEndBatch();
  }
}

void Font::Printf(DDSURFACEDATA* dst, int x, int y, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string text = VFormat256(format, args);
  va_end(args);
  Print(dst, x, y, text);
}

// Uses the spacing rules of PrintLines, so "AB", a newline and "C" at 12 × 24 measure 24 × 48.
// Empty text is 0 wide but still one line high, and a newline at the end counts as a further line.
void Font::Measure(std::string_view text, int& width, int& height) {
  width = 0;
  height = 0;
  const int csy = m_nCharSpaceY > 0 ? m_nCharSpaceY : m_nHeight;
  int line = 0, lines = 1;
  for (size_t i = 0; i < text.size();) {
    if (text[i] == '\n') {
      width = std::max(width, line);
      line = 0;
      ++lines;
      ++i;
      continue;
    }
    const size_t n = CharLength(text, i);
    line += m_nCharSpaceX > 0 ? m_nCharSpaceX : Advance(Decode(text.substr(i, n)));
    i += n;
  }
  width = std::max(width, line);
  height = lines * csy;
}

void Font::DrawWindow(DDSURFACEDATA* dst, int x, int y, int w, int h) {
  if (!dst || !m_lpWindow || !m_lpWindow->HasPicture()) return;
  // 10000 asks for centring, within the window picture's own size rather than dst's: a picture 640
  // wide and w = 200 give x = 220.
  if (x == 10000) x = (m_lpWindow->width - w) / 2;
  if (y == 10000) y = (m_lpWindow->height - h) / 2;
  DDBltFramed(dst, x, y, w, h, m_lpWindow, m_nFrameThickness, static_cast<uint32_t>(m_nFrameColour));
}

void Font::PrintBox(DDSURFACEDATA* dst, int x, int y, int w, int h, std::string_view text) {
  if (!face_ || !dst) return;
  std::string wrapped(text);
  if (w > 0) {
    // Lines wider than the box break before the character that would cross its edge.
    wrapped.clear();
    int line = 0;
    for (size_t i = 0; i < text.size();) {
      if (text[i] == '\n') {
        wrapped += '\n';
        line = 0;
        ++i;
        continue;
      }
      const size_t n = CharLength(text, i);
      const int adv = m_nCharSpaceX > 0 ? m_nCharSpaceX : Advance(Decode(text.substr(i, n)));
      // With w = 30 and cells of 12, the third character would reach 36 and starts a new line.
      // Requiring line > 0 lets a character wider than the box have a line of its own instead of
      // leaving an empty one before it.
      if (line > 0 && line + adv > w) {
        wrapped += '\n';
        line = 0;
      }
      wrapped.append(text.substr(i, n));
      line += adv;
      i += n;
    }
  }
  // A size of 0 or less is taken from the text. This has to come after wrapping, because the
  // breaks decide the height.
  if (w <= 0 || h <= 0) {
    int mw = 0, mh = 0;
    Measure(wrapped, mw, mh);
    if (w <= 0) w = mw;
    if (h <= 0) h = mh;
  }
  // The window is an opaque picture, so it has to be drawn before the text.
  DrawWindow(dst, x, y, w, h);
  Print(dst, x, y, wrapped);
}

GameFonts::~GameFonts() {
  for (DDSURFACEDATA& s : digitSheet) DDReleaseSurface(&s);
}

// Stops at the first font that fails; those before it stay initialised.
bool FontInitAll(Font* fonts, const FontDesc* descs, int count) {
  for (int i = 0; i < count; ++i) {
    const FontDesc& d = descs[i];
    if (!fonts[i].Init(d.faceName, d.width, d.height, d.charSpaceX, d.charSpaceY, d.colour, d.window, d.frameThickness,
                       d.frameColour, d.letterSheet, d.useCache))
      return false;
  }
  return true;
}

// Makes one sheet per font with digit d at x = cw × d, the layout DDDrawNumber reads. On failure
// the sheets already made are kept for the caller to release. A font without a face leaves its
// sheet blank and is not an error.
bool DigitSheetsInit(DDSURFACEDATA* sheets, Font* fonts, int count) {
  for (int i = 0; i < count; ++i) {
    Font& f = fonts[i];
    // A proportional font gets cells half its height wide: 12 for a height of 24.
    const int cw = f.m_nCharSpaceX > 0 ? f.m_nCharSpaceX : std::max(f.m_nHeight / 2, 1);
    const int ch = f.m_nCharSpaceY > 0 ? f.m_nCharSpaceY : f.m_nHeight;
    DDReleaseSurface(&sheets[i]);
    if (DDCreateSurface(&sheets[i], 10 * cw, ch, 1, 0, DTMEMORYTYPE_VIDEO_RT, nullptr, 0) != 0) return false;
    // A blank sheet: every texel transparent, then the digits.
    std::fill(sheets[i].lpDT->texels.begin(), sheets[i].lpDT->texels.end(), 0u);
    // Only the spacing is borrowed for this Print. A font whose spacing is 0 has no caches from
    // Init, so no cells of another width can be mixed in.
    const int oldX = f.m_nCharSpaceX;
    f.m_nCharSpaceX = cw;  // proportional fonts put their digits in cells too
    f.Print(&sheets[i], 0, 0, "0123456789", 1);
    f.m_nCharSpaceX = oldX;
  }
  return true;
}

// --- the ASCII sheet -----------------------------------------------------------------------

void DDDrawAscii(DDSURFACEDATA* dst, int x, int y, int cw, int ch, DDSURFACEDATA* sheet, std::string_view text) {
  if (!dst || !sheet || cw <= 0 || ch <= 0) return;
  // Lines wrap at the screen width, whatever the size of dst.
  const int screenW = g_DDGlobal.width;
  int penX = x, penY = y;
  DDBeginBatch(1);
  for (char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (b == '\n') {
      penX = x;
      penY += ch;
      continue;
    }
    // The sheet has 16 cells per row, but two ranges of high codes are stored further up: 0xB1
    // moves from row 11 to row 1 and 0xC5 from row 12 to row 8. The column stays the low four
    // bits.
    int row = b / 16;
    if (b >= 0xA6 && b <= 0xBF) row -= 10;
    else if (b >= 0xC0 && b <= 0xDD) row -= 4;
    DDBlt(dst, penX, penY, cw, ch, sheet, (b % 16) * cw, row * ch, 1);
    penX += cw;
    // Checked after each character: with a width of 640, x = 600 and cw = 16, cells are drawn at
    // 600, 616 and 632, and the next starts a new line. The last cell may thus cross the edge.
    if (penX >= screenW) {
      penX = x;
      penY += ch;
    }
  }
  DDEndBatch();
}

void DDPrintfAscii(DDSURFACEDATA* dst, int x, int y, int cw, int ch, DDSURFACEDATA* sheet, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string text = VFormat256(format, args);
  va_end(args);
  DDDrawAscii(dst, x, y, cw, ch, sheet, text);
}

}  // namespace zentrel
