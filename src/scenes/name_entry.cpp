/*
 * The name is edited as a working copy inside the scene manager's modal frames, and only a
 * confirmed copy is written back. Each frame takes the typed text first, then the keys, then puts
 * the saved picture back and draws the box over it. Edits work on whole CP932 characters, so
 * removing one does not leave half of a two-byte character behind. After the loop, text input is
 * switched off and the picture and pad record are restored before the result is returned.
 */
#include "scenes/name_entry.h"

#include <vector>

#include "input/input.h"
#include "input/virtual_keys.h"
#include "platform/cp932.h"
#include "play/project_data.h"
#include "render/dd.h"
#include "render/font.h"
#include "scenes/menu_draw.h"
#include "scenes/ranking_draw.h"
#include "scenes/scene_manager.h"

namespace zentrel {
namespace {

// The box: the label, the name with its caret and the OK button, centred on the screen.
void DrawNameBox(Font* font, bool english, const std::string& name, int frame) {
  const int w = 240, h = 88, x = (640 - w) / 2, y = (480 - h) / 2;
  DrawMenuBox(x, y, w, h);
  const std::string label = english ? "     Name" : Utf8ToCp932("登録名(3文字まで)");
  DrawMenuText(font, x + 12, y + 4, label);
  // The field: three character cells.
  const int fx = x + 12, fy = y + 28, fw = 16 * kNameEntryMaxChars + 16;
  DDFillRectRGB(&g_BackBuffer, fx - 2, fy - 2, fw + 4, 20, 0xFFC8C8E0u);
  DDFillRectRGB(&g_BackBuffer, fx, fy, fw, 16, 0xFF000010u);
  // The name as typed: the font's own letters, never the letter sheet.
  int nameWidth = 0;
  // With an empty name or no usable font nameWidth stays 0, and the caret stands at the left end
  // of the field.
  if (font && font->ok() && !name.empty()) {
    int h = 0;
    font->Print(&g_BackBuffer, fx + 2, fy, name, 1);
    font->Measure(name, nameWidth, h);
  }
  // The caret blinks: visible for 24 frames, hidden for the next 16.
  if (frame % 40 < 24) {
    const int cx = fx + 2 + nameWidth;
    DDFillRectRGB(&g_BackBuffer, cx, fy + 1, 2, 14, 0xFFFFFFFFu);
  }
  // The OK button.
  const int bx = x + w - 72, by = y + h - 28;
  DDFillRectRGB(&g_BackBuffer, bx, by, 60, 20, 0xFFC8C8E0u);
  DDFillRectRGB(&g_BackBuffer, bx + 1, by + 1, 58, 18, 0xFF284880u);
  DrawMenuText(font, bx + 22, by + 2, "OK");
}

}  // namespace

int AppendTypedText(std::string& name, const std::string& utf8, int maxChars) {
  int taken = 0;
  for (char32_t c : Utf8ToUtf32(utf8)) {
    if (RankingCharCount(name) >= maxChars) break;
    if (c < 0x20 || c == 0x7F) continue;
    bool ok = false;
    // Converting one character at a time lets an unsupported one be dropped without losing its
    // neighbours.
    const std::string ch = Utf8ToCp932(Utf32ToUtf8(std::u32string(1, c)), &ok);
    if (!ok || ch.empty()) continue;
    name += ch;
    ++taken;
  }
  return taken;
}

void RemoveLastChar(std::string& name) {
  size_t last = 0, i = 0;
  // The walk starts at the front because a trail byte can have the same value as a lead byte, so
  // looking back from the end could cut a character in half. A lead byte with nothing after it
  // counts as one byte.
  while (i < name.size()) {
    last = i;
    i += IsSjisLead(static_cast<unsigned char>(name[i])) && i + 1 < name.size() ? 2 : 1;
  }
  if (!name.empty()) name.erase(last);
}

bool RunNameEntry(cSceneManager& manager, std::string& name) {
  FrameServices& services = manager.services();
  Font* font = services.fonts ? &services.fonts->font[1] : nullptr;
  const bool english = manager.project().m_SystemIni.m_nEnglish != 0;
  // The picture behind the box, drawn again every frame.
  const std::vector<uint32_t> behind = g_BackBuffer.HasPicture() ? g_BackBuffer.lpDT->texels : std::vector<uint32_t>{};
  cPad& pad = manager.Pad(0);
  const cPad saved = pad;
  std::string entered = name;
  // Keys held as the box opens do not act until they are pressed again.
  bool heldBack = KeyHeld(kVkBack), heldReturn = KeyHeld(kVkReturn), heldEscape = KeyHeld(kVkEscape);
  // Text typed before the box opened must not land in the name.
  manager.typed.text.clear();
  manager.dialogOpen = true;
  if (services.textInput) services.textInput(true);
  enum class End { Open, Confirmed, Cancelled } end = End::Open;
  int frame = 0;
  while (end == End::Open) {
    const bool go = manager.ModalFrame([&] {
      AppendTypedText(entered, manager.typed.text, kNameEntryMaxChars);
      manager.typed.text.clear();
      const bool back = KeyHeld(kVkBack), ret = KeyHeld(kVkReturn), esc = KeyHeld(kVkEscape);
      if (back && !heldBack) RemoveLastChar(entered);
      if (ret && !heldReturn) end = End::Confirmed;
      // Tested after Return, so Escape wins when both go down in the same frame.
      if (esc && !heldEscape) end = End::Cancelled;
      heldBack = back;
      heldReturn = ret;
      heldEscape = esc;
      if (!behind.empty() && g_BackBuffer.HasPicture() && g_BackBuffer.lpDT->texels.size() == behind.size())
        g_BackBuffer.lpDT->texels = behind;
      DrawNameBox(font, english, entered, frame++);
    });
    // A stopped loop counts as a cancel unless its last frame already confirmed or cancelled the
    // entry.
    if (!go && end == End::Open) end = End::Cancelled;
  }
  if (services.textInput) services.textInput(false);
  manager.dialogOpen = false;
  manager.typed.text.clear();
  if (!behind.empty() && g_BackBuffer.HasPicture() && g_BackBuffer.lpDT->texels.size() == behind.size())
    g_BackBuffer.lpDT->texels = behind;
  // The game's input record as it was: nothing typed here acts in the game.
  pad = saved;
  if (end != End::Confirmed) return false;
  name = entered;
  return true;
}

}  // namespace zentrel
