// Text drawn with the project's fonts.
//
// A `Font` is a face (FreeType, monochrome) at one height set on a grid of character cells
// (charSpaceX × charSpaceY; 0 means proportional text), in one colour, optionally with a
// letter sheet whose cells replace the lowercase letters and a window picture for boxes.
// Glyph caches keep drawn characters in a picture so that text costs one blit per
// character: the single-width cache holds byte c in cell (c mod 16, c ÷ 16), the
// full-width cache gives its first cells to the common full-width characters up front and
// takes further characters in order of first use until it is full. A cell is drawn the first
// time its character is shown.
//
// Text is CP932: a lead byte followed by a valid trail byte is one full-width character,
// every other byte a single-width character.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "render/surface.h"

namespace zentrel {

// A glyph cache: a colour-keyed picture of columns × rows cells and the glyphs in it.
class cFastFont {
 public:
  enum Kind : int { kHalf = 0, kFull = 1 };
  struct Glyph {
    uint8_t code[2] = {0, 0};
    int cell = 0;
    int x = 0, y = 0;  // the cell's top-left in the picture
    // Cells are given out up front but drawn when first shown (drawing them all would
    // rasterise hundreds of characters at start-up that a game may never show).
    mutable bool drawn = false;
  };

  cFastFont(int kind, int cellWidth, int cellHeight, int columns, int rows);
  ~cFastFont();
  cFastFont(const cFastFont&) = delete;
  cFastFont& operator=(const cFastFont&) = delete;

  bool ok() const { return m_Surface.HasPicture(); }
  // The glyph of a code (single-width: the byte; full-width: lead << 8 | trail), or null.
  const Glyph* Find(uint16_t code) const;
  // Gives the next free cell to a code (full-width cache); null when the cache is full. A
  // code already held keeps its cell unless again is set (then it takes one more).
  const Glyph* Add(uint16_t code, bool again = false);
  // Single-width cache: the fixed cell of byte b.
  const Glyph* AddFixed(uint8_t b);
  bool full() const { return m_nUsed >= m_nCapacity; }

  int m_nKind;
  int m_nCellWidth, m_nCellHeight;
  int m_nColumns, m_nRows;
  int m_nCapacity;
  int m_nUsed = 0;
  DDSURFACEDATA m_Surface;
  std::vector<Glyph> m_lstGlyph;

  // Makes the picture at least `height` rows high (the full-width cache grows as its cells
  // are drawn; the rows already there stay as they are).
  void GrowTo(int height);

 private:
  std::vector<int16_t> m_index;  // code -> index into m_lstGlyph, −1 when absent
};

// The 258 full-width characters the full-width cache is filled with, in order (CP932).
const std::string& FullWidthCacheSet();

class Font {
 public:
  Font();
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  // faceName: CP932 face name ("ＭＳ ゴシック" …); a face that is not installed is replaced by
  // the IPA Gothic font with one report-log line. width 0: the face's own width. colour: a
  // palette number. useCache: 0 no glyph caches, 1 caches (needs both cell sizes).
  // False when no font can be opened at all (then nothing is drawn).
  bool Init(std::string_view faceName, int width, int height, int charSpaceX, int charSpaceY, int colour,
            DDSURFACEDATA* window, int frameThickness, int frameColour, DDSURFACEDATA* letterSheet, int useCache);
  void Release();
  bool ok() const;

  // Text whose top-left is (x, y); '\n' starts a new line charSpaceY lower.
  void Print(DDSURFACEDATA* dst, int x, int y, std::string_view text, int noLetterSheet = 0);
  // Formats into 256 bytes, then Print.
  void Printf(DDSURFACEDATA* dst, int x, int y, const char* format, ...) __attribute__((format(printf, 5, 6)));
  // The window picture behind a box and the text inside it. w or h 0: the box is the
  // measured text's size; a width given wraps lines that do not fit at a character.
  void PrintBox(DDSURFACEDATA* dst, int x, int y, int w, int h, std::string_view text);
  // Width of the widest line and lines × charSpaceY (proportional text: measured widths).
  void Measure(std::string_view text, int& width, int& height);
  // The window picture (opaque) with its frame; x or y 10000 centres the window on that
  // axis within the window picture's size.
  void DrawWindow(DDSURFACEDATA* dst, int x, int y, int w, int h);
  // Refills a cache whose picture was lost or released.
  void Restore();

  // The colour of the runtime's own texts (boxes, the frame rate): any colour, not only
  // a palette colour. The caches are redrawn in it.
  void SetColourRGB(uint32_t argb);

  // Cells and state, as given to Init.
  std::string m_szFaceName;  // CP932, at most 32 bytes used
  int m_nWidth = 0, m_nHeight = 0;
  int m_nCharSpaceX = 0, m_nCharSpaceY = 0;
  int m_nColour = 0;      // palette number
  uint32_t m_dwColour = 0xFFFFFFFFu;  // the colour drawn
  int m_bNoKerning = 0;   // 0: "ＭＳ Ｐゴシック" moves brackets a quarter cell right
  DDSURFACEDATA* m_lpWindow = nullptr;
  int m_nFrameThickness = 0, m_nFrameColour = 0;
  DDSURFACEDATA* m_lpLetterSheet = nullptr;
  int m_bHasLetterSheet = 0;
  int m_bUseCache = 0;
  std::unique_ptr<cFastFont> m_lpFastFont_Half;
  std::unique_ptr<cFastFont> m_lpFastFont_Full;
  uint32_t m_nSerial = 0;
  std::string m_szFile;  // the font file really used (for the report)

 private:
  struct Face;
  void BuildCaches();
  void FillCaches();
  // The cached cell of a character, drawn into its cache the first time it is shown.
  void DrawCell(cFastFont& cache, const cFastFont::Glyph& g, std::string_view ch);
  // Draws one character (code point) with its cell's top-left at (x, y) straight into dst.
  void DrawGlyph(DDSURFACEDATA* dst, int x, int y, char32_t c, int cellWidth, int cellHeight);
  int Advance(char32_t c);
  void PrintLines(DDSURFACEDATA* dst, int x, int y, std::string_view text, int noLetterSheet, bool useCache);
  bool BracketShift(std::string_view ch) const;

  std::unique_ptr<Face> face_;
};

// Font::Init for each description (start-up makes the project's three fonts). A font that
// fails stops the loop: false.
struct FontDesc {
  std::string faceName;  // CP932
  int width = 0, height = 16;
  int charSpaceX = 16, charSpaceY = 16;
  int colour = 255;  // palette number
  DDSURFACEDATA* window = nullptr;
  int frameThickness = 2, frameColour = 255;
  DDSURFACEDATA* letterSheet = nullptr;
  int useCache = 1;  // 0 off, 1 on, 2 the back-end's setting
};
bool FontInitAll(Font* fonts, const FontDesc* descs, int count);

// For each font a blank surface of 10 × charSpaceX by charSpaceY with "0123456789" printed
// into it (for DDDrawNumber). False when a surface cannot be made.
bool DigitSheetsInit(DDSURFACEDATA* sheets, Font* fonts, int count);

// The project's three fonts (0 the status display and counters, 1 menus, lists and the
// ranking, 2 headings), a digit sheet of each, and the runtime's own text (boxes, the frame
// rate, test pictures): proportional, 12 dots, in font 0's face.
struct GameFonts {
  GameFonts() = default;
  ~GameFonts();
  GameFonts(const GameFonts&) = delete;
  GameFonts& operator=(const GameFonts&) = delete;
  Font font[3];
  DDSURFACEDATA digitSheet[3];
  Font text;
};

// Rebuilds the caches of every font that lost them (after a device restore).
void FontRestoreAll();

// Text from a 16-column sheet of single-width characters: byte b is the cw × ch cell in
// column b mod 16 and row b ÷ 16, the half-width katakana rows moved up (0xA6–0xBF by 10
// rows, 0xC0–0xDD by 4) so they follow the ASCII rows; '\n' starts a new line, a line
// reaching the screen's right edge wraps.
void DDDrawAscii(DDSURFACEDATA* dst, int x, int y, int cw, int ch, DDSURFACEDATA* sheet, std::string_view text);
void DDPrintfAscii(DDSURFACEDATA* dst, int x, int y, int cw, int ch, DDSURFACEDATA* sheet, const char* format, ...)
    __attribute__((format(printf, 7, 8)));

}  // namespace zentrel
