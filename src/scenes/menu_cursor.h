// The menu machinery every menu shares: the stack of cursor records (a menu that opens a
// sub-menu pushes a record and pops it on the way back), the grid and list movers, and the
// cursor sound. Input arrives already filtered for menus (directions repeat, buttons report
// once per press): direction bits 1 left, 2 right, 4 up, 8 down; button 1 decides, 2
// cancels, 3 is the ranking key and 4 the page key.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace zentrel {

class cPad;

// Menu button bits of a filtered input record.
enum : uint16_t { kMenuDecide = 1, kMenuCancel = 2, kMenuRanking = 4, kMenuPage = 8 };

// A mouse click of this frame on the picture (640 × 480 coordinates): the left button
// chooses the item under it, the right button cancels.
struct MenuClick {
  bool choose = false;
  bool cancel = false;
  int x = 0, y = 0;
};

// The row of a column of rows rowH high from (x, y), w wide, under a left click; -1 none.
int ClickedRow(const MenuClick& click, int x, int y, int w, int rowH, int rows);

// The menu buttons a click gives: cancel for the right button; decide for the left button on
// one of the rows (row then becomes that row's number), nothing elsewhere.
uint16_t ClickButtons(const MenuClick& click, int& row, int x, int y, int w, int rowH, int rows);

// One cursor: its column and row, and the drawing position the movers computed.
struct MenuCursorRecord {
  int column = 0, row = 0, x = 0, y = 0;
  bool operator==(const MenuCursorRecord&) const = default;
};

class cMenuCursor {
 public:
  cMenuCursor() { Reset(); }

  // Keeps only the first record (a zeroed one when there is none).
  void Reset();
  // Appends a record and makes it current: copy 1 copies the old current record, 0 zeroes it.
  void Push(int copy);
  // With at least two records: removes the last. The new current record is zeroed (mode 0),
  // takes the removed record's values (mode 2) or stays as it was (mode 1).
  void Pop(int mode);

  MenuCursorRecord& current() { return m_lst.back(); }
  const MenuCursorRecord& current() const { return m_lst.back(); }
  // The record before the current one, or null.
  const MenuCursorRecord* previous() const { return m_lst.size() >= 2 ? &m_lst[m_lst.size() - 2] : nullptr; }
  size_t depth() const { return m_lst.size(); }
  const std::vector<MenuCursorRecord>& records() const { return m_lst; }

 private:
  std::vector<MenuCursorRecord> m_lst;
};

// Moves c on a grid of columns × rows (each wrapping around) and sets its drawing position
// x0 + dx × column, y0 + dy × row. Nothing happens when columns or rows is negative.
void GridCursor(MenuCursorRecord& c, uint16_t dir, int x0, int y0, int dx, int dy, int columns, int rows);

// Moves c through a scrolling list of count entries of which visibleRows are shown from
// firstVisible on: the moving coordinate is the row (vertical) or the column. pageJump
// lets left and right turn pages; wrap lets the cursor go round from the last entry to
// the first and back. The moving drawing coordinate becomes pos0 + (r - firstVisible) ×
// step, the other one otherCoord.
void ListCursor(MenuCursorRecord& c, uint16_t dir, bool vertical, int& firstVisible, int pos0, int step,
                int otherCoord, int visibleRows, int count, bool pageJump, bool wrap);

// One frame of a menu of one column of rows rowH high from (x, y), w wide: the directions
// move c (wrapping around) with the cursor sound 0, and a click chooses the row under it or
// cancels; the buttons the click gives are added to buttons.
void MenuColumnStep(MenuCursorRecord& c, uint16_t dir, uint16_t& buttons, const MenuClick& click, int x, int y,
                    int w, int rowH, int rows, const std::function<void(int)>& play);

// Plays sound when which has bit 0 and left or right is pressed, and when it has bit 1 and
// up or down is pressed (each on its own, so both can play).
void CursorSound(uint16_t dir, int which, int sound, const std::function<void(int)>& play);

}  // namespace zentrel
