/*
 * Everything here paints straight into g_BackBuffer, so later calls cover earlier ones and a box
 * has to be drawn before its text and cursor. Text goes through MenuTextWidth and DrawMenuText,
 * which accept a null or unready font, so callers need no check of their own. The choice box and
 * the slot list combine these pieces on rows 16 dots high.
 */
#include "scenes/menu_draw.h"

#include <algorithm>
#include <cstdio>

#include "render/dd.h"
#include "render/font.h"
#include "render/surface_load.h"

namespace zentrel {

void DrawMenuBox(int x, int y, int w, int h) {
  // The frame lies outside the given rectangle, so x, y, w and h are the content area. The second
  // fill leaves a 2-dot rim of the first one visible.
  DDFillRectRGB(&g_BackBuffer, x - 4, y - 4, w + 8, h + 8, 0xFFC8C8E0u);
  DDFillRectRGB(&g_BackBuffer, x - 2, y - 2, w + 4, h + 4, 0xFF101040u);
}

int MenuTextWidth(Font* font, const std::string& text) {
  if (!font || !font->ok()) return static_cast<int>(text.size()) * 8;
  int w = 0, h = 0;
  font->Measure(text, w, h);
  return w;
}

void DrawMenuText(Font* font, int x, int y, const std::string& text) {
  if (font && font->ok() && !text.empty()) font->Print(&g_BackBuffer, x, y, text);
}

void DrawSmallCursor(int x, int y) {
  DDSURFACEDATA* pic = &g_SurfaceTable[SURF_MENU_SYSTEM];
  if (pic->HasPicture()) {
    DDBlt(&g_BackBuffer, x, y, 16, 16, pic, 64, 0, 1);
    return;
  }
  // Six columns, shrinking from 12 dots to 2, form a triangle pointing right.
  for (int i = 0; i < 6; ++i) DDFillRectRGB(&g_BackBuffer, x + 4 + i, y + 2 + i, 1, 12 - 2 * i, 0xFFFFE060u);
}

void DrawTitleCursor(int x, int y) {
  DDSURFACEDATA* pic = &g_SurfaceTable[SURF_MENU_SYSTEM];
  if (pic->HasPicture()) {
    DDBlt(&g_BackBuffer, x, y, 32, 32, pic, 0, 0, 1);
    return;
  }
  for (int i = 0; i < 12; ++i) DDFillRectRGB(&g_BackBuffer, x + 8 + i, y + 4 + i, 1, 24 - 2 * i, 0xFFFFE060u);
}

void ChoiceBoxSpan(Font* font, const std::vector<std::string>& texts, int& x, int& w) {
  int widest = 32;
  for (const std::string& t : texts) widest = std::max(widest, MenuTextWidth(font, t));
  w = widest + 24;
  // A widest text of 100 dots gives w = 124 and x = 258.
  x = 320 - w / 2;
}

void DrawChoiceBox(Font* font, int y, const std::vector<std::string>& texts, int row) {
  int x = 0, w = 0;
  ChoiceBoxSpan(font, texts, x, w);
  const int h = 16 * static_cast<int>(texts.size());
  DrawMenuBox(x, y, w, h);
  for (size_t i = 0; i < texts.size(); ++i) DrawMenuText(font, x + 20, y + 16 * static_cast<int>(i), texts[i]);
  if (row >= 0 && row < static_cast<int>(texts.size())) DrawSmallCursor(x, y + 16 * row);
}

std::string SlotRowText(int slot, const SaveSlotInfo& info) {
  char number[16];
  std::snprintf(number, sizeof number, "%02d  ", slot + 1);
  if (info.state != SaveRead::Ok) return std::string(number) + (info.state == SaveRead::Missing ? "----" : "????");
  std::string label = SlotLabel(info.time);
  if (!label.empty() && label.back() == '\n') label.pop_back();
  return number + label;
}

void DrawSlotList(Font* font, const std::array<SaveSlotInfo, cPlayState::kSlotCount>& slots, int firstVisible,
                  int x, int y, int cursorRow) {
  // Near the end of the list fewer than ten slots remain, so the box shrinks and slots is not read
  // past its end.
  const int rows = std::min(10, cPlayState::kSlotCount - firstVisible);
  DrawMenuBox(x, y, 16 * 20, 16 * rows);
  for (int r = 0; r < rows; ++r) {
    const int slot = firstVisible + r;
    DrawMenuText(font, x + 20, y + 16 * r, SlotRowText(slot, slots[static_cast<size_t>(slot)]));
    if (slot == cursorRow) DrawSmallCursor(x, y + 16 * r);
  }
}

}  // namespace zentrel
