/*
 * Supplies the headless platform: a display that takes frames and drops them, boxes answered from
 * a fixed choice, input devices with nothing behind them, and a clock that moves only when
 * something sleeps on it. NullPlatform owns one of each and hands out references and pointers to
 * them, so they stay valid only as long as the platform does. No call here waits for real time or
 * for a person.
 */
#include <memory>

#include "platform/dialog.h"
#include "platform/display.h"
#include "platform/log.h"
#include "platform/null/null_input.h"
#include "platform/null/virtual_clock.h"
#include "platform/platform.h"

namespace zentrel {
namespace {

class NullDisplay final : public Display {
 public:
  bool Present(const uint32_t*, int, int, int) override {
    ++presented_;
    return true;
  }
  void SetTitle(const std::string&) override {}

 private:
  long long presented_ = 0;
};

// Answers every box without a person: the question and the answer go to the report log.
class ScriptedDialogs final : public DialogBackend {
 public:
  explicit ScriptedDialogs(bool yes) : yes_(yes) {}
  BoxAnswer Show(const std::string&, const std::string& caption, BoxButtons buttons) override {
    // A box with only an OK button ignores yes_: it gets Ok even when the platform was made with
    // answerYes false.
    BoxAnswer a = buttons == BoxButtons::Ok ? BoxAnswer::Ok : (yes_ ? BoxAnswer::Yes : BoxAnswer::No);
    ReportPrintf("[headless] box \"%s\" answered %s", caption.c_str(),
                 a == BoxAnswer::Ok ? "OK" : a == BoxAnswer::Yes ? "Yes" : "No");
    return a;
  }

 private:
  bool yes_;
};

class NullPlatform final : public Platform {
 public:
  explicit NullPlatform(bool yes) : dialogs_(yes) {}
  bool headless() const override { return true; }
  bool CreateGameWindow(int, int) override { return true; }
  void ShowWindow(bool) override {}
  void SetTitle(const std::string&) override {}
  Display* display() override { return &display_; }
  Clock& clock() override { return clock_; }
  DialogBackend& systemDialogs() override { return dialogs_; }
  InputDevices& inputDevices() override { return input_; }
  void PumpEvents(std::vector<PlatformEvent>&) override {}
  // Returns at once with the virtual clock moved on: 10 adds 10 ms, and 0 still adds 1, so a loop
  // waiting for time to pass comes to an end.
  void WaitEvents(int ms) override { clock_.Sleep(static_cast<uint32_t>(ms)); }
  DesktopInfo Desktop() override { return DesktopInfo{640, 480, 32, 60}; }
  // The null twin of the sound device: there is none.
  std::unique_ptr<AudioOutput> OpenAudio(int, int, AudioCallback, std::string& error) override {
    error = "headless runs open no sound device";
    return nullptr;
  }

 private:
  NullDisplay display_;
  VirtualClock clock_;
  ScriptedDialogs dialogs_;
  NullInputDevices input_;
};

}  // namespace

std::unique_ptr<Platform> CreateNullPlatform(bool answerYes) { return std::make_unique<NullPlatform>(answerYes); }

}  // namespace zentrel
