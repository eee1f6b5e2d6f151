/*
 * Keeps a stack of cursor records and supplies the functions that move a record through a grid or
 * scrolling list, map clicks to rows and play movement sounds. GridCursor and ListCursor update
 * the logical position first and derive the pixel position from it, so a call with direction 0
 * refreshes x and y after a row was set directly. MenuColumnStep joins movement, sound and click
 * for a single column.
 */
#include "scenes/menu_cursor.h"

#include <algorithm>

#include "input/pad.h"

namespace zentrel {

void cMenuCursor::Reset() {
  if (m_lst.empty()) m_lst.emplace_back();
  // Drops everything above the bottom record but keeps that record's values.
  m_lst.resize(1);
}

void cMenuCursor::Push(int copy) {
  // Needs a record on the stack, which Reset ensures. The copy is taken first, as push_back may
  // move the storage.
  const MenuCursorRecord old = m_lst.back();
  m_lst.push_back(copy == 1 ? old : MenuCursorRecord{});
}

void cMenuCursor::Pop(int mode) {
  // The last record stays, so back() remains valid.
  if (m_lst.size() < 2) return;
  const MenuCursorRecord removed = m_lst.back();
  m_lst.pop_back();
  // Mode 0 clears the uncovered record, 2 hands it the removed one's values, and other modes leave
  // it as it was.
  if (mode == 0) m_lst.back() = MenuCursorRecord{};
  else if (mode == 2) m_lst.back() = removed;
}

int ClickedRow(const MenuClick& click, int x, int y, int w, int rowH, int rows) {
  // Clicks above the list are refused before the division, which rounds toward zero and would turn
  // -5 / 16 into row 0.
  if (!click.choose || rowH <= 0 || click.x < x || click.x >= x + w || click.y < y) return -1;
  const int row = (click.y - y) / rowH;
  return row < rows ? row : -1;
}

uint16_t ClickButtons(const MenuClick& click, int& row, int x, int y, int w, int rowH, int rows) {
  // A cancel click counts anywhere, inside the rows or not, and leaves row alone.
  if (click.cancel) return kMenuCancel;
  const int r = ClickedRow(click, x, y, w, rowH, rows);
  if (r < 0) return 0;
  row = r;
  return kMenuDecide;
}

void GridCursor(MenuCursorRecord& c, uint16_t dir, int x0, int y0, int dx, int dy, int columns, int rows) {
  if (columns < 0 || rows < 0) return;
  if (dir & kDirLeft) --c.column;
  else if (dir & kDirRight) ++c.column;
  if (dir & kDirUp) --c.row;
  else if (dir & kDirDown) ++c.row;
  auto wrap = [](int& v, int n) {
    if (v < 0) v = n - 1;
    else if (v >= n) v = 0;
  };
  // With 3 rows, down from row 2 gives 3 and wraps to 0; up from 0 gives -1 and wraps to 2.
  wrap(c.column, columns);
  wrap(c.row, rows);
  // An empty grid leaves nothing to stand on: the record stays on 0.
  c.column = std::max(c.column, 0);
  c.row = std::max(c.row, 0);
  c.x = x0 + dx * c.column;
  c.y = y0 + dy * c.row;
}

void ListCursor(MenuCursorRecord& c, uint16_t dir, bool vertical, int& firstVisible, int pos0, int step,
                int otherCoord, int visibleRows, int count, bool pageJump, bool wrap) {
  int& r = vertical ? c.row : c.column;
  const int last = count - 1;
  const int maxFirst = count - visibleRows;
  if (dir & kDirUp) {
    // The view scrolls along when the cursor already stands on the first visible row.
    if (r - firstVisible < 1) --firstVisible;
    --r;
  } else if (dir & kDirDown) {
    if (r - firstVisible >= visibleRows - 1) ++firstVisible;
    ++r;
  }
  if (pageJump) {
    if (dir & kDirRight) {
      // On the last page there is nothing left to turn, so the cursor goes to the last entry.
      // Before that, view and cursor move together by one row less than a page: with 20 visible of
      // 50, first row 0 and row 5 become 19 and 24.
      if (firstVisible == maxFirst) {
        r = last;
      } else {
        firstVisible += visibleRows - 1;
        r += visibleRows - 1;
      }
    } else if (dir & kDirLeft) {
      if (firstVisible != 0) {
        firstVisible -= visibleRows - 1;
        r -= visibleRows - 1;
      } else {
        r = 0;
      }
    }
  }
  // Must precede the clamps, which would otherwise hold the cursor at the end and hide the
  // overrun.
  if (wrap) {
    if (r > last) {
      r = 0;
      firstVisible = 0;
    } else if (r < 0) {
      r = last;
      firstVisible = maxFirst;
    }
  }
  // For an empty list last is -1, and the cursor stays on 0.
  r = std::clamp(r, 0, std::max(last, 0));
  // A list shorter than the view has a negative maxFirst, so the view is held at 0.
  firstVisible = std::clamp(firstVisible, 0, std::max(maxFirst, 0));
  int& moving = vertical ? c.y : c.x;
  int& other = vertical ? c.x : c.y;
  moving = pos0 + (r - firstVisible) * step;
  other = otherCoord;
}

void MenuColumnStep(MenuCursorRecord& c, uint16_t dir, uint16_t& buttons, const MenuClick& click, int x, int y,
                    int w, int rowH, int rows, const std::function<void(int)>& play) {
  GridCursor(c, dir, x, y, 0, rowH, 1, rows);
  CursorSound(dir, 2, 0, play);
  const uint16_t clicked = ClickButtons(click, c.row, x, y, w, rowH, rows);
  if (clicked & kMenuDecide) GridCursor(c, 0, x, y, 0, rowH, 1, rows);  // the drawing position of the clicked row
  buttons |= clicked;
}

void CursorSound(uint16_t dir, int which, int sound, const std::function<void(int)>& play) {
  if (!play) return;
  // Bit 1 of which covers left and right, bit 2 up and down; with both bits set, a diagonal plays
  // the sound twice.
  if ((which & 1) && (dir & (kDirLeft | kDirRight))) play(sound);
  if ((which & 2) && (dir & (kDirUp | kDirDown))) play(sound);
}

}  // namespace zentrel
