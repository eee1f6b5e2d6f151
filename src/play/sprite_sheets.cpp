/*
 * Translates graphic numbers into rectangles on the loaded sheets and draws characters and their
 * marks from them. SourceRect does the translation without touching pixels, and DrawCharaCell
 * passes it the definition's graphic and the facing, then blits or stretches the result. A null
 * sheet in the rectangle means nothing is drawn, so callers have to test it before use. DrawMark
 * works out its own cell in the mark sheet.
 */
#include "play/sprite_sheets.h"

#include <algorithm>
#include <climits>

#include "objects/chara.h"
#include "render/dd.h"
#include "render/surface_load.h"

namespace zentrel {

// --- sheets ------------------------------------------------------------------------------------

namespace {

// Coordinates are long long so the sums cannot overflow. A cell may end exactly at the edge: x =
// 608 with w = 32 fits a sheet 640 wide.
bool Inside(const DDSURFACEDATA* s, long long x, long long y, int w, int h) {
  return s && x >= 0 && y >= 0 && x + w <= s->width && y + h <= s->height;
}

SheetRect At32(DDSURFACEDATA* sheet, long long x, long long y) {
  SheetRect r;
  r.sheet = sheet;
  r.x = static_cast<int>(x);
  r.y = static_cast<int>(y);
  return r;
}

// Floor division and modulo for graphic numbers (negative numbers only come from damaged
// files; they select no cell).
long long Div(long long a, long long b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
// With a positive b the result lies in 0 to b - 1 even for negative a: Div(-1, 15) is -1 and
// Mod(-1, 15) is 14.
long long Mod(long long a, long long b) { return a - Div(a, b) * b; }

}  // namespace

SheetRect SourceRect(const SheetSet& sheets, GfxKind kind, int source, int g, int o, bool faceRight, int c) {
  DDSURFACEDATA* t = sheets.table;
  SheetRect none;
  none.sheet = nullptr;
  if (t == nullptr) return none;
  switch (source) {
    case 0:
      // Graphics run down columns of 15: g = 47 is column 3, row 2, so x = 96 and y = 64.
      return At32(&t[SURF_BLOCK], Div(g, 15) * 32, Mod(g, 15) * 32);
    case 1: {
      // Here the quotient picks one of eight sheets and the remainder the row: g = 47 is row 2 of
      // sheet 3. A sheet or cell out of range yields the first sheet's top-left cell.
      const long long n = Div(g, 15);
      const long long y = Mod(g, 15) * 32;
      const SheetRect fallback = At32(&t[SURF_CHARA], 0, 0);
      if (n < 0 || n >= 8) return fallback;
      if (kind == GfxKind::Chara) {
        DDSURFACEDATA* s = &t[(faceRight ? SURF_CHARA_MIRROR : SURF_CHARA) + n];
        const long long x = (static_cast<long long>(c) + o) * 32;
        return Inside(s, x, y, 32, 32) ? At32(s, x, y) : fallback;
      }
      // Blocks and items: cells 0-19 from the normal copy, 20 and up from the mirrored one.
      DDSURFACEDATA* s = &t[(o >= 20 ? SURF_CHARA_MIRROR : SURF_CHARA) + n];
      const long long x = (o >= 20 ? o - 20LL : static_cast<long long>(o)) * 32;
      return Inside(s, x, y, 32, 32) ? At32(s, x, y) : fallback;
    }
    case 2: {
      // Each item graphic is two cells wide, hence the 64-dot columns: g = 17 with c = 1 gives x =
      // 96, y = 64.
      long long x = Div(g, 15) * 64;
      if (kind == GfxKind::Item) x += static_cast<long long>(c) * 32;
      return At32(&t[SURF_ITEM], x, Mod(g, 15) * 32);
    }
    case 3: {
      DDSURFACEDATA* s = &t[kind == GfxKind::Chara && faceRight ? SURF_SHOT_MIRROR : SURF_SHOT];
      return At32(s, Div(g, 30) * 64, Mod(g, 30) * 32);
    }
    case 4: {
      // Numbers start at 1, so 0 and numbers past the list select nothing.
      if (g < 1 || static_cast<size_t>(g) > sheets.dedicated.size()) return none;
      const DedicatedSheet& d = sheets.dedicated[static_cast<size_t>(g) - 1];
      DDSURFACEDATA* s = kind == GfxKind::Chara && faceRight && d.mirrored ? d.mirrored : d.normal;
      if (s == nullptr) return none;
      long long cell = o;
      if (kind == GfxKind::Chara) cell += c;
      if (cell < 0) cell = 0;
      SheetRect r;
      r.sheet = s;
      // An own cell size larger than a 16-block row would leave no cell in a row; such a
      // size is held at 16 blocks.
      const int n = d.cellBlocks > 16 ? 16 : d.cellBlocks;
      if (n >= 1) {
        // With n = 3 a row holds 5 cells, so cell 7 is column 2 of row 1: x = 192, y = 96, 96 dots
        // square. The cap on y keeps the cast to int in range.
        const long long perRow = 16 / n;
        r.x = static_cast<int>((cell % perRow) * n * 32);
        r.y = static_cast<int>(std::min<long long>((cell / perRow) * n * 32, INT_MAX / 2));
        r.w = r.h = n * 32;
        r.cellBlocks = n;
      } else {
        r.x = static_cast<int>((cell % 16) * 32);
        r.y = static_cast<int>(std::min<long long>((cell / 16) * 32, INT_MAX / 2));
      }
      return r;
    }
    default: return none;
  }
}

void DrawCharaCell(const SheetSet& sheets, const cChara& c, int cell, int offset, DDSURFACEDATA* dst, int x, int y) {
  const cCharaDef& d = c.Def();
  const SheetRect r = SourceRect(sheets, GfxKind::Chara, d.m_nGraphicSrc, d.m_nGraphic, offset, c.m_nDir == 1, cell);
  if (r.sheet == nullptr || !r.sheet->HasPicture()) return;
  // Stretched to the box when the size factor differs from the picture's own cell size.
  if (c.m_nSize != r.cellBlocks)
    DDBltStretch(dst, x, y, c.m_nWidth, c.m_nHeight, r.sheet, r.x, r.y, r.w, r.h, 1);
  else
    DDBlt(dst, x, y, r.w, r.h, r.sheet, r.x, r.y, 1);
}

void DrawMark(const SheetSet& sheets, const cChara& c, DDSURFACEDATA* dst, int x, int y) {
  const cCharaDef& d = c.Def();
  if (d.m_bMark != 1 || sheets.table == nullptr) return;
  const int m = d.m_nMark;
  // The mark sheet is read as 8 columns of 15, which gives numbers 0 to 119; m = 32 is at (64,
  // 64).
  if (m < 0 || m > 119) return;
  DDSURFACEDATA* s = &sheets.table[SURF_MARK];
  if (!s->HasPicture()) return;
  const int sx = (m / 15) * 32, sy = (m % 15) * 32;
  if (c.m_nSize == 1)
    DDBlt(dst, x, y, 32, 32, s, sx, sy, 1);
  else
    DDBltStretch(dst, x, y, c.m_nWidth, c.m_nHeight, s, sx, sy, 32, 32, 1);
}

}  // namespace zentrel
