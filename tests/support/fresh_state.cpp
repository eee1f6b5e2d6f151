/*
 * Resets or captures the program-wide state that tests can leave behind: the fatal-error flag, a
 * posted close, the dialog backend, the trace log and input.
 */
#include "support/fresh_state.h"

#include "input/input.h"
#include "platform/fatal.h"
#include "platform/log.h"

namespace zentrel {

void ResetProgramState() {
  g_bFatalError = 0;
  if (ClosePosted()) TakeClosePosted();
  SetDialogBackend(nullptr);
  TraceSetup(false, "");
  InputShutdown();  // no devices, no script, the frame count back at 0
}

bool TakeFatalError() {
  const bool was = g_bFatalError != 0;
  g_bFatalError = 0;
  if (ClosePosted()) TakeClosePosted();
  return was;
}

RecordedBoxes::RecordedBoxes() : previous_(GetDialogBackend()) { SetDialogBackend(this); }

// Puts back whichever backend was active at construction, so nested instances have to end in
// reverse order.
RecordedBoxes::~RecordedBoxes() { SetDialogBackend(previous_); }

BoxAnswer RecordedBoxes::Show(const std::string& text, const std::string&, BoxButtons buttons) {
  texts.push_back(text);
  if (buttons == BoxButtons::Ok) return BoxAnswer::Ok;
  return answer == BoxAnswer::No ? BoxAnswer::No : BoxAnswer::Yes;
}

}  // namespace zentrel
