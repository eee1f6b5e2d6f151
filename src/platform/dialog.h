// Message boxes. The program's boxes (errors, questions) go through one backend:
// the SDL backend shows a system box before the window exists and draws the box in
// the game window afterwards; the null backend (headless runs, tests) writes every
// box to the report log and answers it with a scripted answer.
#pragma once

#include <string>

namespace zentrel {

enum class BoxButtons { Ok, YesNo };
enum class BoxAnswer { Ok, Yes, No };

class DialogBackend {
 public:
  virtual ~DialogBackend() = default;
  // text and caption are UTF-8.
  virtual BoxAnswer Show(const std::string& text, const std::string& caption, BoxButtons buttons) = 0;
};

// The backend in use (not owned). With none set, boxes are logged and answered Yes/OK.
void SetDialogBackend(DialogBackend* backend);
DialogBackend* GetDialogBackend();

// Shows a box over the game (the report log also receives every error box).
BoxAnswer MessageBoxOver(const std::string& text, const std::string& caption, BoxButtons buttons);
// Caption "エラー", OK button.
void ShowErrorBox(const std::string& text);
void ErrorBoxf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// Only when the trace log is enabled.
void DebugErrorBoxf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// "メモリが不足しています！", then the fatal close.
void OutOfMemoryBox();

// The Yes/No quit question; english selects the English text.
bool ConfirmQuit(bool english);

}  // namespace zentrel
