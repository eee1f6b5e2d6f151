// The platform boundary the application frame runs on: a window (or none), the clock,
// the boxes and the window's events. platform/sdl/ implements it with SDL2, platform/null/
// for headless runs and tests.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/audio_output.h"

namespace zentrel {

class AudioOutput;
class Clock;
class Display;
class DialogBackend;
class InputDevices;

// What happened to the window since the last pump, in the order it happened.
enum class WindowEvent {
  CloseRequest,  // the window's close button (asks the quit question where it applies)
  Terminate,     // the process was asked to end (SIGTERM, session end): close without asking
  Escape,        // the Escape key
  Activated,
  Deactivated,
  Exposed,
  // Keys and clicks for the boxes the game draws in its window (never game input).
  KeyConfirm,  // Return, keypad Enter, Space
  KeyLeft,
  KeyRight,
  KeyYes,  // Y
  KeyNo,   // N
  Click,   // left button; x, y in the 640×480 picture
  RightClick,  // right button (menus take it as cancel); x, y in the picture
  TextInput,     // text typed while text input is on (SetTextInput); the UTF-8 text in text
  // The keys of the text fields of dialogs drawn in the window.
  KeyBackspace,
  KeyReturn,      // Return or keypad Enter (also reported as KeyConfirm)
  Screenshot,     // F12: the picture is written to user_data/screenshots/
};

struct PlatformEvent {
  PlatformEvent(WindowEvent t, int px = 0, int py = 0, std::string typed = {})
      : type(t), x(px), y(py), text(std::move(typed)) {}
  WindowEvent type;
  int x = 0, y = 0;
  std::string text;
};

// The game window's place on the desktop (outer position, client size).
struct WindowPlacement {
  int x = 0, y = 0, width = 0, height = 0;
  bool maximised = false, minimised = false;
};

struct DesktopInfo {
  int width = 0, height = 0;
  int bpp = 32;
  int refreshRate = 60;
};

class Platform {
 public:
  virtual ~Platform() = default;
  virtual bool headless() const = 0;
  // Creates the game window (hidden until ShowWindow); headless: nothing to create.
  virtual bool CreateGameWindow(int width, int height) = 0;
  virtual void ShowWindow(bool maximised) = 0;
  virtual void SetTitle(const std::string& utf8) = 0;
  virtual Display* display() = 0;
  virtual Clock& clock() = 0;
  // The boxes shown while no game window is drawn into (system boxes; headless: logged answers).
  virtual DialogBackend& systemDialogs() = 0;
  // The keyboard and pads (headless: nothing pressed; scripted input goes through the input layer).
  virtual InputDevices& inputDevices() = 0;
  virtual void PumpEvents(std::vector<PlatformEvent>& out) = 0;
  // Blocks until an event arrives or ms pass (the idle wait of an inactive application).
  virtual void WaitEvents(int ms) = 0;
  virtual DesktopInfo Desktop() = 0;
  // The window's placement; false when there is no window.
  virtual bool GetPlacement(WindowPlacement&) { return false; }
  // Moves the window (and resizes it when resize is set).
  virtual void SetPlacement(const WindowPlacement&, bool /*resize*/) {}
  // Typed text arrives as TextInput events only while this is on (a text field is open);
  // off by default. Headless runs type from the input script instead.
  virtual void SetTextInput(bool /*on*/) {}
  // True while the fast-forward key (Tab) is held in the focused window.
  virtual bool FastForwardHeld() { return false; }
  // Opens the sound device for `rate` stereo float frames a second, at most maxFrames per
  // callback, and starts calling back. Null with the reason in error when there is none
  // (headless runs never open one).
  virtual std::unique_ptr<AudioOutput> OpenAudio(int rate, int maxFrames, AudioCallback callback,
                                                 std::string& error) = 0;
};

// The headless platform: no window, no sound device, the virtual clock; boxes are written
// to the report log and answered with answerYes.
std::unique_ptr<Platform> CreateNullPlatform(bool answerYes);
// The SDL platform (window, events, system boxes). Null when SDL cannot start; error set.
std::unique_ptr<Platform> CreateSdlPlatform(std::string& error);

}  // namespace zentrel
