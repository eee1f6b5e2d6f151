// The input devices the input layer reads: the keyboard and game pads.
//
// The input layer (src/input) turns these into the player's input record once per frame;
// it never sees the platform below. The SDL backend (platform/sdl/sdl_input.h) reads the
// real devices; the null backend (platform/null/null_input.h) holds whatever a test or a
// headless run puts into it.
//
// Keyboard keys are named by the program's own key code: the keyboard usage number of the
// USB HID usage tables (page 7), e.g. 4 = A, 44 = Space, 80 = Left arrow, 225 = Left Shift.
// The input layer maps the Windows virtual-key codes stored in key configurations onto
// these codes (input/virtual_keys.h). SDL scancodes use the same numbering.
//
// Pads come in two kinds:
//  - controllers: pads with a known standard layout (A/B/X/Y, shoulders, START/BACK,
//    D-pad, two sticks), reported as an XInput-style gamepad state;
//  - joysticks: everything else, reported as a DirectInput-style joystick state whose
//    axes already lie in -1000 .. 1000 (the two extremes only at the end stops).
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace zentrel {

enum class PadKind : int32_t { kController = 0, kJoystick = 1 };

// Button word of a controller (the XInput gamepad layout).
enum : uint16_t {
  kPadDpadUp = 0x0001,
  kPadDpadDown = 0x0002,
  kPadDpadLeft = 0x0004,
  kPadDpadRight = 0x0008,
  kPadStart = 0x0010,
  kPadBack = 0x0020,
  kPadLeftThumb = 0x0040,
  kPadRightThumb = 0x0080,
  kPadLeftShoulder = 0x0100,
  kPadRightShoulder = 0x0200,
  kPadA = 0x1000,
  kPadB = 0x2000,
  kPadX = 0x4000,
  kPadY = 0x8000,
};

// State of a controller. Stick Y is positive upwards; sticks span -32768 .. 32767,
// triggers 0 .. 255.
struct ControllerState {
  uint16_t wButtons = 0;
  uint8_t bLeftTrigger = 0;
  uint8_t bRightTrigger = 0;
  int16_t sThumbLX = 0;
  int16_t sThumbLY = 0;
  int16_t sThumbRX = 0;
  int16_t sThumbRY = 0;
};

// State of a joystick. X and Y are the first two axes in -1000 .. 1000 (Y positive
// downwards); a POV hat is in hundredths of a degree clockwise from up, 0xFFFFFFFF when
// centred; a button is down when the high bit of its byte is set.
struct JoystickState {
  int32_t lX = 0;
  int32_t lY = 0;
  std::array<uint32_t, 4> rgdwPOV{0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
  std::array<uint8_t, 32> rgbButtons{};
};

// What is known of an attached pad before it is opened.
struct PadDeviceInfo {
  PadKind kind = PadKind::kJoystick;
  // Vendor id in the low 16 bits, product id in the high 16 bits.
  uint32_t product = 0;
  int32_t axes = 0;
  int32_t buttons = 0;
  int32_t hats = 0;
  std::string name;  // UTF-8, for the report log only
};

class InputDevices {
 public:
  virtual ~InputDevices() = default;

  // Prepares the devices; false when the platform's input cannot be used at all.
  virtual bool Init() = 0;

  // Whether the key is down at the moment of asking.
  virtual bool KeyDown(int keyCode) = 0;

  // Attached pads, in the platform's enumeration order (index 0 .. count - 1).
  virtual int PadCount() = 0;
  virtual bool PadDescribe(int index, PadDeviceInfo& info) = 0;
  // Opens the pad at index; returns a handle (>= 0) or -1. A handle stays valid until
  // closed, even when the pad is unplugged (its reads then fail).
  virtual int PadOpen(int index) = 0;
  virtual void PadClose(int handle) = 0;
  // Reads an open pad; false when the pad no longer answers (unplugged, wrong kind).
  virtual bool PadReadController(int handle, ControllerState& state) = 0;
  virtual bool PadReadJoystick(int handle, JoystickState& state) = 0;

  // True once after pads were attached or detached since the last call (and on the
  // first call after Init, so that pads present at start are found).
  virtual bool TakeDeviceChanges() = 0;
};

}  // namespace zentrel
