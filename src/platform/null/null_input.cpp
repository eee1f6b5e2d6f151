/*
 * Keeps keys and pads in memory, so a caller can set their state and read it back through the
 * device interface. Attaching a pad gives it a device id, and opening it by index gives a handle
 * that maps to that id. Reads go from handle to id to device, so they fail once the handle is
 * closed or the pad is detached.
 */
#include "platform/null/null_input.h"

namespace zentrel {

bool NullInputDevices::Init() { return !init_fails_; }

bool NullInputDevices::KeyDown(int keyCode) {
  // The test for negative codes comes before the cast, which would turn -1 into a huge index;
  // codes out of range read as not pressed.
  return keyCode >= 0 && static_cast<size_t>(keyCode) < keys_.size() && keys_.test(static_cast<size_t>(keyCode));
}

void NullInputDevices::SetKey(int keyCode, bool down) {
  if (keyCode >= 0 && static_cast<size_t>(keyCode) < keys_.size()) keys_.set(static_cast<size_t>(keyCode), down);
}

int NullInputDevices::PadCount() {
  ++pad_count_calls_;
  return static_cast<int>(devices_.size());
}

bool NullInputDevices::PadDescribe(int index, PadDeviceInfo& info) {
  if (index < 0 || index >= static_cast<int>(devices_.size())) return false;
  info = devices_[static_cast<size_t>(index)].info;
  return true;
}

int NullInputDevices::PadOpen(int index) {
  if (index < 0 || index >= static_cast<int>(devices_.size())) return -1;
  const int handle = next_handle_++;
  // Stores the id, not the index, because detaching shifts the indexes. With ids 5 and 6 attached,
  // a handle opened at index 1 still reads pad 6 after pad 5 is gone and pad 6 has moved to index
  // 0.
  open_[handle] = devices_[static_cast<size_t>(index)].id;
  return handle;
}

void NullInputDevices::PadClose(int handle) { open_.erase(handle); }

bool NullInputDevices::PadReadController(int handle, ControllerState& state) {
  auto it = open_.find(handle);
  if (it == open_.end()) return false;
  const Device* d = FindDevice(it->second);
  // d is null when the pad was detached while its handle was still open.
  if (!d || d->info.kind != PadKind::kController) return false;
  state = d->controller;
  return true;
}

bool NullInputDevices::PadReadJoystick(int handle, JoystickState& state) {
  auto it = open_.find(handle);
  if (it == open_.end()) return false;
  const Device* d = FindDevice(it->second);
  if (!d || d->info.kind != PadKind::kJoystick) return false;
  state = d->joystick;
  return true;
}

bool NullInputDevices::TakeDeviceChanges() {
  const bool changed = changed_;
  changed_ = false;
  return changed;
}

int NullInputDevices::AttachPad(PadKind kind, uint32_t product, const std::string& name) {
  Device d;
  d.id = next_device_id_++;
  d.info.kind = kind;
  d.info.product = product;
  d.info.axes = kind == PadKind::kController ? 6 : 2;
  d.info.buttons = kind == PadKind::kController ? 15 : 8;
  d.info.hats = kind == PadKind::kController ? 0 : 1;
  d.info.name = name;
  devices_.push_back(d);
  // The "or" keeps a change that has not been taken yet; with hot_plug_events_ off, the list
  // changes without being announced.
  changed_ = changed_ || hot_plug_events_;
  return d.id;
}

void NullInputDevices::DetachPad(int deviceId) {
  for (auto it = devices_.begin(); it != devices_.end(); ++it) {
    if (it->id == deviceId) {
      // The erase invalidates the iterator, so the loop must be left at once. Handles to the pad
      // stay in open_ until PadClose.
      devices_.erase(it);
      changed_ = changed_ || hot_plug_events_;
      return;
    }
  }
}

void NullInputDevices::SetController(int deviceId, const ControllerState& state) {
  if (Device* d = FindDevice(deviceId)) d->controller = state;
}

void NullInputDevices::SetJoystick(int deviceId, const JoystickState& state) {
  if (Device* d = FindDevice(deviceId)) d->joystick = state;
}

const NullInputDevices::Device* NullInputDevices::FindDevice(int deviceId) const {
  for (const Device& d : devices_)
    if (d.id == deviceId) return &d;
  return nullptr;
}

// The pointer leads into devices_, so do not keep it across AttachPad or DetachPad. Null means an
// unknown id, which the setters ignore.
NullInputDevices::Device* NullInputDevices::FindDevice(int deviceId) {
  for (Device& d : devices_)
    if (d.id == deviceId) return &d;
  return nullptr;
}

}  // namespace zentrel
