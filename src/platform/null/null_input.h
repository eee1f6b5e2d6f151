// Input devices with nothing behind them: a keyboard and pads whose state is set by the
// caller. Headless runs use it with nothing pressed (scripted input goes through the input
// layer); tests use it to press keys, plug pads in and out and move their sticks.
#pragma once

#include <bitset>
#include <map>
#include <vector>

#include "platform/input_devices.h"

namespace zentrel {

class NullInputDevices final : public InputDevices {
 public:
  bool Init() override;
  bool KeyDown(int keyCode) override;
  int PadCount() override;
  bool PadDescribe(int index, PadDeviceInfo& info) override;
  int PadOpen(int index) override;
  void PadClose(int handle) override;
  bool PadReadController(int handle, ControllerState& state) override;
  bool PadReadJoystick(int handle, JoystickState& state) override;
  bool TakeDeviceChanges() override;

  // --- controls for tests and headless runs ---
  void SetInitFails(bool fails) { init_fails_ = fails; }
  // Off: plugging and unplugging raise no change notification (a platform without
  // hot-plug events; pads are then found only by counting).
  void SetHotPlugEvents(bool on) { hot_plug_events_ = on; }
  void SetKey(int keyCode, bool down);
  void ReleaseAllKeys() { keys_.reset(); }
  // Attaches a pad at the end of the enumeration order; returns its device id.
  int AttachPad(PadKind kind, uint32_t product = 0, const std::string& name = "null pad");
  void DetachPad(int deviceId);
  void SetController(int deviceId, const ControllerState& state);
  void SetJoystick(int deviceId, const JoystickState& state);
  // Number of PadCount() calls so far (tests of the rescan timing).
  int PadCountCalls() const { return pad_count_calls_; }
  int OpenHandles() const { return static_cast<int>(open_.size()); }

 private:
  struct Device {
    int id = 0;
    PadDeviceInfo info;
    ControllerState controller;
    JoystickState joystick;
  };
  const Device* FindDevice(int deviceId) const;
  Device* FindDevice(int deviceId);

  bool init_fails_ = false;
  bool hot_plug_events_ = true;
  std::bitset<512> keys_;
  std::vector<Device> devices_;  // enumeration order
  std::map<int, int> open_;      // handle -> device id
  int next_device_id_ = 1;
  int next_handle_ = 0;
  bool changed_ = true;
  int pad_count_calls_ = 0;
};

}  // namespace zentrel
