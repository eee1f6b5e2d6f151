/*
 * Reads the keyboard and pads through SDL and turns their values into the platform's own ranges
 * and bit layouts. Pads are counted, described and opened by SDL device index, but read and closed
 * by a handle from PadOpen, so a caller opens first and then picks the read call for that kind of
 * pad. Device events and reserved keys arrive through free functions and reach the device class
 * through two file-level variables. The values read are those of SDL's last event pump, so pumping
 * comes before reading.
 */
#include "platform/sdl/sdl_input.h"

#include <algorithm>
#include <map>
#include <vector>

namespace zentrel {

// The platform key codes are the USB HID keyboard usages, which SDL scancodes are too.
static_assert(SDL_SCANCODE_A == 4 && SDL_SCANCODE_SPACE == 44 && SDL_SCANCODE_RIGHT == 79 &&
              SDL_SCANCODE_INTERNATIONAL1 == 135 && SDL_SCANCODE_LCTRL == 224 && SDL_SCANCODE_RGUI == 231);

namespace {

// Starts true, so the first TakeDeviceChanges reports a change even when no device event has
// arrived.
bool g_devicesChanged = true;
std::vector<SDL_Scancode> g_presentationKeys;

// SDL axis (-32768 .. 32767) to -1000 .. 1000; only the end stops themselves give the
// extremes, so a stick just short of the stop is not a direction.
int32_t ScaleAxis(Sint16 v) {
  // The end stops are answered first because the rounding below would also give extremes to their
  // neighbours, which the clamp then holds at ±999.
  if (v == -32768) return -1000;
  if (v == 32767) return 1000;
  const int64_t shifted = static_cast<int64_t>(v) + 32768;  // 1 .. 65534
  // Adding 32767, half the divisor, rounds to nearest. Rest, v = 0, gives 65568767 / 65535 = 1000,
  // so 0; v = 16384 gives 1500, so 500; v = 32766 gives 2000, so 1000, clamped to 999.
  const auto scaled = static_cast<int32_t>((shifted * 2000 + 32767) / 65535) - 1000;
  return std::clamp(scaled, -999, 999);
}

// Turns a hat position into hundredths of a degree clockwise from up, so right-down is 13500. A
// centred hat, or an impossible combination of directions, gives all bits set, which can't be
// confused with up, 0.
uint32_t HatToPov(Uint8 hat) {
  switch (hat) {
    case SDL_HAT_UP: return 0;
    case SDL_HAT_RIGHTUP: return 4500;
    case SDL_HAT_RIGHT: return 9000;
    case SDL_HAT_RIGHTDOWN: return 13500;
    case SDL_HAT_DOWN: return 18000;
    case SDL_HAT_LEFTDOWN: return 22500;
    case SDL_HAT_LEFT: return 27000;
    case SDL_HAT_LEFTUP: return 31500;
    default: return 0xFFFFFFFFu;
  }
}

// SDL's stick Y grows downwards, the controller state's upwards. -32768 has no positive
// counterpart in 16 bits, so it becomes 32767 instead of wrapping back to itself.
int16_t FlipY(Sint16 v) { return static_cast<int16_t>(v == -32768 ? 32767 : -v); }

class SdlInputDevices final : public InputDevices {
 public:
  // Pads are closed before the subsystem that owns them is shut down. The quit balances the one
  // successful start in Init, since SDL counts subsystem starts.
  ~SdlInputDevices() override {
    for (auto& [handle, pad] : open_) ClosePadHandles(pad);
    open_.clear();
    if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  }

  // Can be called again: the subsystem is started once, but each successful call raises the change
  // flag so that pads get scanned anew.
  bool Init() override {
    if (!started_) {
      if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return false;
      started_ = true;
    }
    g_devicesChanged = true;
    return true;
  }

  bool KeyDown(int keyCode) override {
    int count = 0;
    const Uint8* keys = SDL_GetKeyboardState(&count);
    // Code 0 is SDL's unknown key and is never down; the upper bound keeps the lookup inside SDL's
    // array.
    if (!keys || keyCode <= 0 || keyCode >= count) return false;
    const auto code = static_cast<SDL_Scancode>(keyCode);
    if (std::find(g_presentationKeys.begin(), g_presentationKeys.end(), code) != g_presentationKeys.end())
      return false;
    if ((code == SDL_SCANCODE_RETURN || code == SDL_SCANCODE_KP_ENTER) &&
        (keys[SDL_SCANCODE_LALT] || keys[SDL_SCANCODE_RALT]))
      return false;
    return keys[keyCode] != 0;
  }

  int PadCount() override { return std::max(0, SDL_NumJoysticks()); }

  // The index is valid only for the current device list, as SDL renumbers devices when one is
  // plugged in or out. A false return leaves info untouched.
  bool PadDescribe(int index, PadDeviceInfo& info) override {
    if (index < 0 || index >= PadCount()) return false;
    info = PadDeviceInfo{};
    // Vendor in the low half, product in the high half: vendor 0x1234 with product 0xABCD gives
    // 0xABCD1234. Both are widened before the shift so that it works on unsigned 32 bits.
    info.product = static_cast<uint32_t>(SDL_JoystickGetDeviceVendor(index)) |
                   static_cast<uint32_t>(SDL_JoystickGetDeviceProduct(index)) << 16;
    if (SDL_IsGameController(index)) {
      info.kind = PadKind::kController;
      info.axes = SDL_CONTROLLER_AXIS_MAX;
      info.buttons = SDL_CONTROLLER_BUTTON_MAX;
      const char* name = SDL_GameControllerNameForIndex(index);
      info.name = name ? name : "";
    } else {
      info.kind = PadKind::kJoystick;
      const char* name = SDL_JoystickNameForIndex(index);
      info.name = name ? name : "";
      // Axis, button and hat counts can be asked only of an open joystick. If opening fails, the
      // counts keep their defaults and the call still succeeds.
      if (SDL_Joystick* js = SDL_JoystickOpen(index)) {  // reference counted; closed again below
        info.axes = SDL_JoystickNumAxes(js);
        info.buttons = SDL_JoystickNumButtons(js);
        info.hats = SDL_JoystickNumHats(js);
        SDL_JoystickClose(js);
      }
    }
    return true;
  }

  int PadOpen(int index) override {
    if (index < 0 || index >= PadCount()) return -1;
    OpenPad pad;
    if (SDL_IsGameController(index)) {
      pad.controller = SDL_GameControllerOpen(index);
      if (!pad.controller) return -1;
    } else {
      pad.joystick = SDL_JoystickOpen(index);
      if (!pad.joystick) return -1;
    }
    // Handles count up from 0 and aren't reused after a close, so a stale handle finds nothing
    // instead of another pad. A failed open uses none up.
    const int handle = next_handle_++;
    open_[handle] = pad;
    return handle;
  }

  void PadClose(int handle) override {
    auto it = open_.find(handle);
    if (it == open_.end()) return;
    ClosePadHandles(it->second);
    open_.erase(it);
  }

  // Fails for an unknown handle, a pad opened as a plain joystick, or one that has been unplugged.
  // The state is gathered in a local and copied at the end, so failure leaves the caller's
  // untouched. An unplugged pad stays in the map until PadClose.
  bool PadReadController(int handle, ControllerState& state) override {
    auto it = open_.find(handle);
    if (it == open_.end() || !it->second.controller) return false;
    SDL_GameController* gc = it->second.controller;
    if (!SDL_GameControllerGetAttached(gc)) return false;
    static constexpr struct {
      SDL_GameControllerButton button;
      uint16_t bit;
    } kButtons[] = {
        {SDL_CONTROLLER_BUTTON_DPAD_UP, kPadDpadUp},       {SDL_CONTROLLER_BUTTON_DPAD_DOWN, kPadDpadDown},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, kPadDpadLeft},   {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, kPadDpadRight},
        {SDL_CONTROLLER_BUTTON_START, kPadStart},          {SDL_CONTROLLER_BUTTON_BACK, kPadBack},
        {SDL_CONTROLLER_BUTTON_LEFTSTICK, kPadLeftThumb},  {SDL_CONTROLLER_BUTTON_RIGHTSTICK, kPadRightThumb},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, kPadLeftShoulder},
        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, kPadRightShoulder},
        {SDL_CONTROLLER_BUTTON_A, kPadA},                  {SDL_CONTROLLER_BUTTON_B, kPadB},
        {SDL_CONTROLLER_BUTTON_X, kPadX},                  {SDL_CONTROLLER_BUTTON_Y, kPadY},
    };
    ControllerState st;
    for (const auto& b : kButtons)
      if (SDL_GameControllerGetButton(gc, b.button)) st.wButtons |= b.bit;
    st.sThumbLX = SDL_GameControllerGetAxis(gc, SDL_CONTROLLER_AXIS_LEFTX);
    st.sThumbLY = FlipY(SDL_GameControllerGetAxis(gc, SDL_CONTROLLER_AXIS_LEFTY));
    st.sThumbRX = SDL_GameControllerGetAxis(gc, SDL_CONTROLLER_AXIS_RIGHTX);
    st.sThumbRY = FlipY(SDL_GameControllerGetAxis(gc, SDL_CONTROLLER_AXIS_RIGHTY));
    // Triggers go from 0 .. 32767 to 0 .. 255, rounded down: 16384 gives 127 and 32767 gives 255.
    // Negative readings count as released.
    st.bLeftTrigger = static_cast<uint8_t>(std::max<int>(0, SDL_GameControllerGetAxis(gc, SDL_CONTROLLER_AXIS_TRIGGERLEFT)) * 255 / 32767);
    st.bRightTrigger = static_cast<uint8_t>(std::max<int>(0, SDL_GameControllerGetAxis(gc, SDL_CONTROLLER_AXIS_TRIGGERRIGHT)) * 255 / 32767);
    state = st;
    return true;
  }

  bool PadReadJoystick(int handle, JoystickState& state) override {
    auto it = open_.find(handle);
    if (it == open_.end() || !it->second.joystick) return false;
    SDL_Joystick* js = it->second.joystick;
    if (!SDL_JoystickGetAttached(js)) return false;
    JoystickState st;
    const int axes = SDL_JoystickNumAxes(js);
    // An axis the device lacks reads as 0, the centre.
    st.lX = axes > 0 ? ScaleAxis(SDL_JoystickGetAxis(js, 0)) : 0;
    st.lY = axes > 1 ? ScaleAxis(SDL_JoystickGetAxis(js, 1)) : 0;
    // The device may have more hats or buttons than the state has room for; the surplus is
    // ignored.
    const int hats = std::min<int>(SDL_JoystickNumHats(js), static_cast<int>(st.rgdwPOV.size()));
    for (int h = 0; h < hats; ++h) st.rgdwPOV[static_cast<size_t>(h)] = HatToPov(SDL_JoystickGetHat(js, h));
    const int buttons = std::min<int>(SDL_JoystickNumButtons(js), static_cast<int>(st.rgbButtons.size()));
    for (int b = 0; b < buttons; ++b)
      st.rgbButtons[static_cast<size_t>(b)] = SDL_JoystickGetButton(js, b) ? 0x80 : 0;
    state = st;
    return true;
  }

  // Reading clears the flag, so several events between two calls count as one change and a second
  // caller would miss it.
  bool TakeDeviceChanges() override {
    const bool changed = g_devicesChanged;
    g_devicesChanged = false;
    return changed;
  }

 private:
  // PadOpen sets exactly one of the two pointers, and the read calls use that to reject a handle
  // of the other kind.
  struct OpenPad {
    SDL_GameController* controller = nullptr;
    SDL_Joystick* joystick = nullptr;
  };
  static void ClosePadHandles(OpenPad& pad) {
    if (pad.controller) SDL_GameControllerClose(pad.controller);
    if (pad.joystick) SDL_JoystickClose(pad.joystick);
    pad = OpenPad{};
  }

  bool started_ = false;
  std::map<int, OpenPad> open_;
  int next_handle_ = 0;
};

}  // namespace

std::unique_ptr<InputDevices> CreateSdlInput() { return std::make_unique<SdlInputDevices>(); }

void SdlInputHandleEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_JOYDEVICEADDED:
    case SDL_JOYDEVICEREMOVED:
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
      // SDL can announce one pad both as a joystick and as a controller; a flag makes the
      // duplicate harmless.
      g_devicesChanged = true;
      break;
    default:
      break;
  }
}

// Replaces the previous set; an empty list reserves nothing.
void SdlInputSetPresentationKeys(std::initializer_list<SDL_Scancode> keys) {
  g_presentationKeys.assign(keys.begin(), keys.end());
}

}  // namespace zentrel
