// Boxes drawn in the game window by the game's own renderer: the last picture stays
// behind a box with its caption, text and buttons; the box waits in its own loop
// (Return/Space confirm, Left/Right choose, Y/N answer, Escape says no, a click on a button).
#pragma once

#include "platform/dialog.h"

namespace zentrel {

class Platform;
class Font;

class WindowDialogs final : public DialogBackend {
 public:
  WindowDialogs(Platform& platform, Font& font) : platform_(platform), font_(font) {}
  BoxAnswer Show(const std::string& text, const std::string& caption, BoxButtons buttons) override;
  // True when the process was asked to end while a box was open.
  bool terminateRequested() const { return terminate_; }

 private:
  Platform& platform_;
  Font& font_;
  bool terminate_ = false;
};

}  // namespace zentrel
