/*
 * Logs each box's text before the backend shows it and returns the answer; the fixed-text helpers
 * call MessageBoxOver directly, while the printf-style ones go through SendV with kToBox.
 */
#include "platform/dialog.h"

#include <cstdarg>

#include "platform/fatal.h"
#include "platform/log.h"

namespace zentrel {
namespace {
DialogBackend* g_backend = nullptr;
}

void SetDialogBackend(DialogBackend* backend) { g_backend = backend; }
DialogBackend* GetDialogBackend() { return g_backend; }

BoxAnswer MessageBoxOver(const std::string& text, const std::string& caption, BoxButtons buttons) {
  // Every box reaches the report log, whoever answers it (and the console while it echoes).
  ReportWrite(text);
  EchoToConsole(text);
  if (g_backend) return g_backend->Show(text, caption, buttons);
  // Without a backend a YesNo box counts as Yes, so ConfirmQuit then returns true.
  return buttons == BoxButtons::Ok ? BoxAnswer::Ok : BoxAnswer::Yes;
}

void ShowErrorBox(const std::string& text) { MessageBoxOver(text, "エラー", BoxButtons::Ok); }

namespace {
constexpr Sinks kToBox{.errorBox = true, .clip = true};
}

void ErrorBoxf(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  SendV(kToBox, fmt, ap);
  va_end(ap);
}

void DebugErrorBoxf(const char* fmt, ...) {
  // Leaves before va_start, so no va_end is owed on this path.
  if (!TraceEnabled()) return;
  va_list ap;
  va_start(ap, fmt);
  SendV(kToBox, fmt, ap);
  va_end(ap);
}

void OutOfMemoryBox() {
  ShowErrorBox("メモリが不足しています！");
  // FatalClose only sets flags, so control comes back to the caller after the box.
  FatalClose();
}

bool ConfirmQuit(bool english) {
  BoxAnswer a = english ? MessageBoxOver("Would you like to quit?\n", "End confirmation", BoxButtons::YesNo)
                        : MessageBoxOver("終了しますか？\n", "終了確認", BoxButtons::YesNo);
  return a == BoxAnswer::Yes;
}

}  // namespace zentrel
