// The shared menu machinery: the cursor stack and the two movers.
#include <gtest/gtest.h>

#include <vector>

#include "input/pad.h"
#include "scenes/menu_cursor.h"

namespace zentrel {
namespace {

TEST(MenuCursorTest, PushPopAndResetKeepTheStackInOrder) {
  cMenuCursor m;
  ASSERT_EQ(m.depth(), 1u);
  EXPECT_EQ(m.previous(), nullptr);
  m.current() = {0, 3, 10, 20};
  m.Pop(0);  // a single record: nothing happens
  EXPECT_EQ(m.depth(), 1u);
  EXPECT_EQ(m.current().row, 3);

  m.Push(1);  // a copy of the menu's record
  EXPECT_EQ(m.current(), (MenuCursorRecord{0, 3, 10, 20}));
  ASSERT_NE(m.previous(), nullptr);
  m.current().row = 7;
  m.Pop(1);  // the menu's record as it was
  EXPECT_EQ(m.current(), (MenuCursorRecord{0, 3, 10, 20}));

  m.Push(0);
  EXPECT_EQ(m.current(), MenuCursorRecord{});
  m.current().row = 5;
  m.Pop(2);  // the menu's record takes the sub-menu's values
  EXPECT_EQ(m.current().row, 5);
  m.Push(0);
  m.Pop(0);  // zeroed
  EXPECT_EQ(m.current(), MenuCursorRecord{});

  m.current().row = 2;
  m.Push(1);
  m.Push(1);
  m.Reset();  // only the first record stays, as it was
  EXPECT_EQ(m.depth(), 1u);
  EXPECT_EQ(m.current().row, 2);
}

TEST(MenuCursorTest, GridCursorWrapsRowsAndColumnsAndPlacesTheCursor) {
  struct Case {
    int column, row;
    uint16_t dir;
    int columns, rows;
    int wantColumn, wantRow;
  } cases[] = {
      {0, 0, kDirUp, 1, 3, 0, 2},      // up on the first row goes to the last
      {0, 2, kDirDown, 1, 3, 0, 0},    // down on the last goes to the first
      {0, 1, kDirDown, 1, 3, 0, 2},
      {0, 0, kDirLeft, 4, 1, 3, 0},    // the same for columns
      {3, 0, kDirRight, 4, 1, 0, 0},
      {1, 1, kDirLeft | kDirRight | kDirUp | kDirDown, 3, 3, 0, 0},  // left and up win
      {0, 0, 0, 1, 3, 0, 0},
  };
  for (const Case& c : cases) {
    MenuCursorRecord r{c.column, c.row, 0, 0};
    GridCursor(r, c.dir, 100, 200, 40, 32, c.columns, c.rows);
    EXPECT_EQ(r.column, c.wantColumn) << c.dir;
    EXPECT_EQ(r.row, c.wantRow) << c.dir;
    EXPECT_EQ(r.x, 100 + 40 * c.wantColumn);
    EXPECT_EQ(r.y, 200 + 32 * c.wantRow);
  }
  MenuCursorRecord r{0, 1, 5, 6};
  GridCursor(r, kDirDown, 0, 0, 10, 10, -1, 3);  // a negative size: nothing at all
  EXPECT_EQ(r, (MenuCursorRecord{0, 1, 5, 6}));
}

TEST(MenuCursorTest, ListCursorScrollsPagesAndWraps) {
  // 25 entries, 10 shown.
  auto move = [](int row, int first, uint16_t dir, bool wrap) {
    MenuCursorRecord r{0, row, 0, 0};
    ListCursor(r, dir, true, first, 160, 16, 152, 10, 25, true, wrap);
    return std::vector<int>{r.row, first, r.x, r.y};
  };
  // Down on the last shown row scrolls by one.
  EXPECT_EQ(move(9, 0, kDirDown, false), (std::vector<int>{10, 1, 152, 160 + 9 * 16}));
  // Down in the middle only moves the cursor; up on the first shown row scrolls back.
  EXPECT_EQ(move(4, 0, kDirDown, false), (std::vector<int>{5, 0, 152, 160 + 5 * 16}));
  EXPECT_EQ(move(5, 5, kDirUp, false), (std::vector<int>{4, 4, 152, 160}));
  // A page forward; on the last page right goes to the last entry.
  EXPECT_EQ(move(2, 0, kDirRight, false), (std::vector<int>{11, 9, 152, 160 + 2 * 16}));
  EXPECT_EQ(move(17, 15, kDirRight, false), (std::vector<int>{24, 15, 152, 160 + 9 * 16}));
  // A page back; on the first page left goes to the first entry.
  EXPECT_EQ(move(12, 10, kDirLeft, false), (std::vector<int>{3, 1, 152, 160 + 2 * 16}));
  EXPECT_EQ(move(6, 0, kDirLeft, false), (std::vector<int>{0, 0, 152, 160}));
  // The ends: without wrap the cursor stays, with wrap it goes round.
  EXPECT_EQ(move(24, 15, kDirDown, false), (std::vector<int>{24, 15, 152, 160 + 9 * 16}));
  EXPECT_EQ(move(24, 15, kDirDown, true), (std::vector<int>{0, 0, 152, 160}));
  EXPECT_EQ(move(0, 0, kDirUp, true), (std::vector<int>{24, 15, 152, 160 + 9 * 16}));
  EXPECT_EQ(move(0, 0, kDirUp, false), (std::vector<int>{0, 0, 152, 160}));

  // An empty list leaves the cursor on 0; a short list never scrolls.
  MenuCursorRecord r{0, 0, 0, 0};
  int first = 0;
  ListCursor(r, kDirDown, true, first, 160, 16, 152, 10, 0, true, true);
  EXPECT_EQ(r.row, 0);
  EXPECT_EQ(first, 0);
  for (int i = 0; i < 5; ++i) ListCursor(r, kDirDown, true, first, 160, 16, 152, 10, 3, true, false);
  EXPECT_EQ(r.row, 2);
  EXPECT_EQ(first, 0);
  // A horizontal list moves the column and keeps y.
  MenuCursorRecord h{0, 0, 0, 0};
  first = 0;
  ListCursor(h, kDirDown, false, first, 40, 64, 300, 5, 8, false, false);
  EXPECT_EQ(h.column, 1);
  EXPECT_EQ(h.x, 40 + 64);
  EXPECT_EQ(h.y, 300);
}

TEST(MenuCursorTest, CursorSoundPlaysPerAxisAsked) {
  std::vector<int> played;
  auto play = [&](int s) { played.push_back(s); };
  CursorSound(kDirLeft | kDirUp, 3, 0, play);
  EXPECT_EQ(played, (std::vector<int>{0, 0}));
  played.clear();
  CursorSound(kDirLeft, 2, 0, play);  // only up and down asked
  CursorSound(0, 3, 0, play);
  EXPECT_TRUE(played.empty());
  CursorSound(kDirDown, 2, 7, play);
  EXPECT_EQ(played, (std::vector<int>{7}));
}

}  // namespace
}  // namespace zentrel

namespace zentrel {
namespace {

TEST(MenuCursorTest, ClicksFindTheirRowOrCancel) {
  MenuClick left{true, false, 150, 245};
  int row = 9;
  EXPECT_EQ(ClickButtons(left, row, 100, 200, 100, 16, 5), kMenuDecide);
  EXPECT_EQ(row, 2);
  for (MenuClick off : {MenuClick{true, false, 99, 245}, MenuClick{true, false, 200, 245},
                        MenuClick{true, false, 150, 199}, MenuClick{true, false, 150, 280}, MenuClick{}}) {
    row = 9;
    EXPECT_EQ(ClickButtons(off, row, 100, 200, 100, 16, 5), 0) << off.x << "," << off.y;
    EXPECT_EQ(row, 9);
  }
  MenuClick right{false, true, 0, 0};
  EXPECT_EQ(ClickButtons(right, row, 100, 200, 100, 16, 5), kMenuCancel);
}

}  // namespace
}  // namespace zentrel
