/*
 * Reads a folder's matching names once, then runs a nested frame loop that merges pad, typed text
 * and mouse click into one button mask, redraws the dialog and acts on the result. The request
 * builders supply the folder and texts, and ListCursor moves the record that DrawFileChooser is
 * given. Text stays UTF-8 inside the dialog, while the folder and the returned path are CP932, so
 * conversion happens at those edges. The loop shares the manager's typed text, click and
 * dialogOpen flag, and it draws on the back buffer, whose picture it saves first and puts back at
 * the end.
 */
#include "scenes/file_chooser.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "data/paths.h"
#include "input/pad.h"
#include "platform/cp932.h"
#include "platform/files.h"
#include "render/dd.h"
#include "render/font.h"
#include "scenes/menu_cursor.h"
#include "scenes/menu_draw.h"
#include "scenes/scene_manager.h"

namespace zentrel {
namespace {

constexpr int kBoxX = 64, kBoxY = 48, kBoxW = 512, kBoxH = 384;
constexpr int kListX = 88, kListY = 88, kRowH = 16, kVisibleRows = 16;
// 88 + 16 * 16 + 12 = 356, so the name field sits under the list and above the key line at 412.
constexpr int kFieldY = kListY + kRowH * kVisibleRows + 12;

std::string Lower(std::string s) {
  // The unsigned char parameter matters: tolower is undefined for negative values, which bytes of
  // multi-byte characters can give as plain char.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// Removes the last UTF-8 character.
void PopCharacter(std::string& s) {
  // Continuation bytes have the form 10xxxxxx, so bytes are dropped until one that is not of that
  // form has gone. "aあ" loses three bytes and leaves "a"; an empty string stays empty.
  while (!s.empty()) {
    const unsigned char c = static_cast<unsigned char>(s.back());
    s.pop_back();
    if ((c & 0xC0) != 0x80) break;
  }
}

// Null when there is no usable text font. Print then draws nothing, so the dialog still runs, just
// without text.
Font* TextFont(GameFonts* fonts) { return fonts && fonts->text.ok() ? &fonts->text : nullptr; }

void Print(Font* font, int x, int y, const std::string& utf8, uint32_t colour) {
  if (!font) return;
  font->SetColourRGB(colour);
  font->Print(&g_BackBuffer, x, y, Utf8ToCp932(utf8));
}

}  // namespace

std::vector<std::string> ListChooserFiles(const std::string& folder, const std::string& extension) {
  namespace fs = std::filesystem;
  std::vector<std::string> names;
  std::error_code ec;
  // A prefix with its dot: ".stg4_" accepts "x.stg4_960" and "X.STG4_960".
  const std::string wanted = "." + Lower(extension);
  // The error code form does not throw: a folder that cannot be opened gives an empty list.
  for (fs::directory_iterator it(NativePath(folder), ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    const std::string name = it->path().filename().string();
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos || Lower(name.substr(dot)).rfind(wanted, 0) != 0) continue;
    names.push_back(name);
  }
  // Plain byte order, so "B" sorts before "a".
  std::sort(names.begin(), names.end());
  return names;
}

bool CheckSaveName(std::string& name, const std::string& saveExtension) {
  // The limit counts UTF-8 bytes before the extension is added, so it allows about 66 characters
  // of three bytes each.
  if (name.empty() || name == "." || name == ".." || name.front() == '.' || name.size() > 200) return false;
  // Read as unsigned, bytes from 0x80 up pass the control character test; as signed values they
  // would be below 0x20 and refuse Japanese names.
  for (unsigned char c : name)
    if (c < 0x20 || c == 0x7F || c == '/' || c == '\\' || c == ':') return false;
  // Changes the caller's string: "run1" becomes "run1.rpl4_960" with that extension, while
  // "run1.txt" stays as typed.
  if (name.find('.') == std::string::npos && !saveExtension.empty()) name += "." + saveExtension;
  return true;
}

void DrawFileChooser(GameFonts* fonts, const FileChooserRequest& request, const std::vector<std::string>& names,
                     int firstVisible, int cursor, const std::string& field) {
  Font* font = TextFont(fonts);
  DDFillRectRGB(&g_BackBuffer, 0, 0, 640, 480, 0x80000000u);
  DDFillRectRGB(&g_BackBuffer, kBoxX, kBoxY, kBoxW, kBoxH, 0xFF404040u);
  DDFillRectRGB(&g_BackBuffer, kBoxX + 1, kBoxY + 1, kBoxW - 2, kBoxH - 2, 0xFFF0F0F0u);
  DDFillRectRGB(&g_BackBuffer, kBoxX + 1, kBoxY + 1, kBoxW - 2, 22, 0xFF284880u);
  Print(font, kBoxX + 8, kBoxY + 5, request.title, 0xFFFFFFFFu);
  // Converted before the separators are replaced, because the second byte of a CP932 character can
  // itself be 0x5C, the backslash.
  std::string folder = Cp932ToUtf8(request.folder);
  std::replace(folder.begin(), folder.end(), '\\', '/');
  Print(font, kBoxX + 8, kBoxY + 26, folder, 0xFF404040u);
  // The list with its scroll bar.
  DDFillRectRGB(&g_BackBuffer, kListX - 4, kListY - 2, kBoxW - 2 * (kListX - kBoxX) + 8, kRowH * kVisibleRows + 4, 0xFF808080u);
  DDFillRectRGB(&g_BackBuffer, kListX - 3, kListY - 1, kBoxW - 2 * (kListX - kBoxX) + 6, kRowH * kVisibleRows + 2, 0xFFFFFFFFu);
  const int count = static_cast<int>(names.size());
  if (count == 0) Print(font, kListX + 16, kListY + 2, "(ファイルがありません / no files)", 0xFF808080u);
  for (int r = 0; r < kVisibleRows && firstVisible + r < count; ++r) {
    const int i = firstVisible + r;
    const int y = kListY + kRowH * r;
    if (i == cursor) DDFillRectRGB(&g_BackBuffer, kListX - 2, y, kBoxW - 2 * (kListX - kBoxX) + 4, kRowH, 0xFFD8E4F8u);
    Print(font, kListX + 16, y + 2, names[static_cast<size_t>(i)], 0xFF000000u);
    if (i == cursor) DrawSmallCursor(kListX - 2, y);
  }
  if (count > kVisibleRows) {
    const int barX = kBoxX + kBoxW - (kListX - kBoxX) + 6, trackH = kRowH * kVisibleRows;
    DDFillRectRGB(&g_BackBuffer, barX, kListY, 6, trackH, 0xFFC0C0C0u);
    // With 64 files the thumb is 256 * 16 / 64 = 64 high. At the last page, first row 48, its top
    // is 88 + 192 * 48 / 48 = 280, so it ends exactly at the track's end, 344. Very long lists
    // keep a thumb of 8.
    const int thumbH = std::max(8, trackH * kVisibleRows / count);
    const int thumbY = kListY + (trackH - thumbH) * firstVisible / std::max(1, count - kVisibleRows);
    DDFillRectRGB(&g_BackBuffer, barX, thumbY, 6, thumbH, 0xFF284880u);
  }
  if (request.save) {
    Print(font, kListX - 4, kFieldY + 3, "ファイル名 (name):", 0xFF000000u);
    DDFillRectRGB(&g_BackBuffer, kListX + 112, kFieldY, 300, 20, 0xFF808080u);
    DDFillRectRGB(&g_BackBuffer, kListX + 113, kFieldY + 1, 298, 18, 0xFFFFFFFFu);
    Print(font, kListX + 117, kFieldY + 4, field + "_", 0xFF000000u);
  }
  // The keys, as a tooltip line under the list.
  Print(font, kBoxX + 8, kBoxY + kBoxH - 20,
        request.save ? "Return: 保存 (save)   Esc / 右クリック: キャンセル (cancel)"
                     : "決定: 開く (open)   キャンセル / Esc: 閉じる (cancel)   ←→: ページ (page)",
        0xFF404040u);
}

FileChooserRequest StageChooserRequest() {
  FileChooserRequest r;
  r.folder = g_Path.m_szStage;
  r.extension = "stg4_";
  r.title = "ステージを開く (open a stage)";
  return r;
}

FileChooserRequest ReplayChooserRequest() {
  FileChooserRequest r;
  r.folder = g_Path.m_szUserFolder[4];
  r.extension = "rpl4_";
  r.title = "リプレイを開く (open a replay)";
  return r;
}

FileChooserRequest ReplaySaveRequest(const std::string& proposedName) {
  // Starts from the open request, so existing replays of the same folder are listed and can be
  // clicked for their names.
  FileChooserRequest r = ReplayChooserRequest();
  r.save = true;
  r.title = "リプレイファイルの保存 (save replay file)";
  r.proposed = proposedName;
  r.saveExtension = "rpl4_960";
  return r;
}

bool RunFileChooser(cSceneManager& manager, GameFonts* fonts, const FileChooserRequest& request, std::string& path) {
  const std::vector<std::string> names = ListChooserFiles(request.folder, request.extension);
  const int count = static_cast<int>(names.size());
  // The game's picture stays behind the dialog.
  std::vector<uint32_t> behind;
  // A full copy of the pixels; it stays empty without a picture, and the restores below are then
  // skipped.
  if (g_BackBuffer.HasPicture()) behind = g_BackBuffer.lpDT->texels;
  MenuCursorRecord c;
  int first = 0;
  std::string field = request.proposed;
  bool done = false, chosen = false;
  manager.dialogOpen = true;
  // Typed text reaches the name field only while it is open.
  const auto& textInput = manager.services().textInput;
  if (request.save && textInput) textInput(true);
  // The body runs once per frame. When ModalFrame returns false the loop ends with chosen still
  // false, which the caller sees as a cancel.
  while (!done && manager.ModalFrame([&] {
    if (manager.services().prepareMenuInput) manager.services().prepareMenuInput(3);
    cPad& pad = manager.Pad(0);
    ListCursor(c, pad.m_wDir, true, first, kListY, kRowH, kListX, kVisibleRows, count, true, false);
    if (pad.m_wDir & 12) manager.PlaySound(0);
    // Pad buttons are ignored in save mode, which leaves Return, Escape and the cancel click to
    // end the dialog.
    uint16_t buttons = request.save ? 0 : pad.m_wButton;
    TypedText& typed = manager.typed;
    if (request.save) {
      // Text goes in before the deletions of the same frame: "ab" with one backspace adds "a".
      field += typed.text;
      for (int i = 0; i < typed.backspaces; ++i) PopCharacter(field);
    }
    if (typed.enter) buttons |= kMenuDecide;
    if (typed.escape) buttons |= kMenuCancel;
    int row = -1;
    // The row limit is the number of names on screen, so a click below a short list hits nothing
    // and first + row stays a valid index.
    buttons |= ClickButtons(manager.click, row, kListX, kListY, kBoxW - 2 * (kListX - kBoxX),
                            kRowH, std::max(0, std::min(kVisibleRows, count - first)));
    if (row >= 0) {
      c.row = first + row;
      // Direction 0 moves nothing; it recomputes the drawing position for the clicked row.
      ListCursor(c, 0, true, first, kListY, kRowH, kListX, kVisibleRows, count, true, false);
      if (request.save) {
        field = names[static_cast<size_t>(c.row)];
        // In save mode a row click fills the field without saving, so the decide bit it set is
        // taken out again.
        buttons &= static_cast<uint16_t>(~kMenuDecide);
      }
    }
    // Both inputs are used up here, or the same key or click would act again in the next frame.
    typed = TypedText{};
    manager.click = MenuClick{};
    // The dimming is drawn over the picture each frame, so without a fresh copy it would grow
    // darker and darker.
    if (!behind.empty()) g_BackBuffer.lpDT->texels = behind;
    DrawFileChooser(fonts, request, names, first, count > 0 ? c.row : -1, field);
    // Cancel wins when both bits arrive in one frame.
    if (buttons & kMenuCancel) {
      manager.PlaySound(2);
      done = true;
    } else if (buttons & kMenuDecide) {
      std::string name = request.save ? field : (count > 0 ? names[static_cast<size_t>(std::clamp(c.row, 0, count - 1))] : "");
      if (name.empty() || (request.save && !CheckSaveName(name, request.saveExtension))) {
        manager.PlaySound(3);
        // Leaves this frame's body, not the dialog: after the buzzer the user can go on typing or
        // choosing.
        return;
      }
      manager.PlaySound(1);
      // Written on success alone; a cancel leaves the caller's path as it was.
      path = request.folder + Utf8ToCp932(name);
      chosen = done = true;
    }
  })) {
  }
  if (request.save && textInput) textInput(false);
  manager.dialogOpen = false;
  // Removes the dialog from the back buffer for whatever is drawn next.
  if (!behind.empty()) g_BackBuffer.lpDT->texels = behind;
  return chosen;
}

}  // namespace zentrel
