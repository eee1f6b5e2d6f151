// Every test starts from fresh program state: the test main (test_main.cpp) installs a
// listener that, before and after each test, clears the fatal-error flag and a posted
// close, puts back the default dialog answerer and stops the trace log. Tests never reset
// these by hand; a test that expects a fatal error takes it:
//
//   EXPECT_TRUE(TakeFatalError());   // it happened, and the next step starts clean
//
// RecordedBoxes answers the boxes shown while it lives and keeps their texts.
#pragma once

#include <string>
#include <vector>

#include "platform/dialog.h"

namespace zentrel {

// Puts the program-wide state back to how a fresh program starts.
void ResetProgramState();

// True when a fatal error was raised since the last call; clears it and its posted close.
bool TakeFatalError();

class RecordedBoxes : public DialogBackend {
 public:
  RecordedBoxes();
  ~RecordedBoxes() override;
  BoxAnswer Show(const std::string& text, const std::string& caption, BoxButtons buttons) override;

  std::vector<std::string> texts;
  BoxAnswer answer = BoxAnswer::Ok;  // for Yes/No boxes: Yes unless set to No

 private:
  DialogBackend* previous_;
};

}  // namespace zentrel
