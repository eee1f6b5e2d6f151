// Drawing pieces the menu scenes share: boxes, text in the project's fonts, the menu
// picture's cursors and the save-slot list.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "play/play_state.h"

namespace zentrel {

class Font;

// A menu box: a dark translucent panel with a light frame.
void DrawMenuBox(int x, int y, int w, int h);
// Width of a CP932 text in a font (8 dots a byte without a font).
int MenuTextWidth(Font* font, const std::string& text);
void DrawMenuText(Font* font, int x, int y, const std::string& text);
// The 16 × 16 menu cursor of the menu picture at (x, y) (an arrow when the project has none).
void DrawSmallCursor(int x, int y);
// The title's 32 × 32 cursor.
void DrawTitleCursor(int x, int y);

// Where a choice box of these texts lies: its left edge and width.
void ChoiceBoxSpan(Font* font, const std::vector<std::string>& texts, int& x, int& w);
// A box of texts centred on x = 320 at y, one row of 16 dots each, the cursor on row.
void DrawChoiceBox(Font* font, int y, const std::vector<std::string>& texts, int row);

// The text of save slot n's row: "NN  yyyy/mm/dd hh:mm" for a used slot, "NN  ----" else.
std::string SlotRowText(int slot, const SaveSlotInfo& info);
// The save-slot list: rows from firstVisible on (at most 10), at (x, y), 16 dots apart,
// the cursor on row cursorRow (its slot number).
void DrawSlotList(Font* font, const std::array<SaveSlotInfo, cPlayState::kSlotCount>& slots, int firstVisible,
                  int x, int y, int cursorRow);

}  // namespace zentrel
