#include "input/input.h"

#include <algorithm>
#include <memory>

#include "input/input_script.h"
#include "input/virtual_keys.h"
#include "platform/log.h"

namespace zentrel {


namespace {

// Program-wide state of the device layer; game thread only.
struct InputState {
  InputDevices* devices = nullptr;
  int scanCountdown = 0;       // calls left before the attached pads are counted again
  int lastPadCount = 0;        // attached pads at the last count
  int lastConnected = 0;       // connected records at the last scan
  int64_t frame = 0;           // frames read since InputInit
  int64_t readFrame = 0;       // the frame being read or last read (what KeyHeld answers for)
  const InputScript* script = nullptr;
  std::unique_ptr<InputScript> ownedScript;
};

InputState g_input;

// The keyboard's virtual key is down (every platform key it names is asked).
bool DeviceKeyDown(int vk) {
  if (!g_input.devices) return false;
  const VirtualKey* k = FindVirtualKey(vk);
  if (!k) return false;
  for (uint16_t code : k->keys)
    if (code != 0 && g_input.devices->KeyDown(code)) return true;
  return false;
}

void ClosePad(cPad& pad) {
  if (pad.m_nDevice >= 0 && g_input.devices) g_input.devices->PadClose(pad.m_nDevice);
  pad.m_nDevice = -1;
  pad.m_bConnected = 0;
}

// Opens the j-th attached pad into the record unless it is already open.
void OpenPad(cPad& pad, int j, int& controllerCount) {
  if (pad.m_bConnected) return;
  ClosePad(pad);
  pad.m_bXInput = 0;
  PadDeviceInfo info;
  if (!g_input.devices || !g_input.devices->PadDescribe(j, info)) return;
  const int handle = g_input.devices->PadOpen(j);
  if (handle < 0) return;
  pad.m_nDevice = handle;
  pad.m_DevCaps = PadCaps{info.axes, info.buttons, info.hats};
  pad.m_dwProduct = info.product;
  pad.m_XInputState = ControllerState{};
  if (info.kind == PadKind::kController) {
    pad.m_bXInput = 1;
    pad.m_nXInputIndex = controllerCount++;
  }
  pad.m_bConnected = 1;
  ReportPrintf("Game pad %d: %s (%s, %08X)", j, info.name.c_str(),
               info.kind == PadKind::kController ? "controller" : "joystick", info.product);
}

void Rescan(std::span<cPad> pads) {
  int controllerCount = 0;
  for (size_t j = 0; j < pads.size(); ++j) {
    pads[j].m_bConnected = 0;
    OpenPad(pads[j], static_cast<int>(j), controllerCount);
  }
}

// Thumb sticks inside 0.24 of full scale on both axes count as centred.
void StickDeadZone(int16_t& x, int16_t& y) {
  constexpr double kDeadZone = 7864.08;
  if (x > -kDeadZone && x < kDeadZone && y > -kDeadZone && y < kDeadZone) x = y = 0;
}

// Reads the pad of a record; sets dir/num/buttons and whether the pad gave any.
void ReadDevice(cPad& pad, int& num, uint16_t& dir, uint16_t& buttons) {
  if (pad.m_bXInput) {
    ControllerState st;
    if (!g_input.devices->PadReadController(pad.m_nDevice, st)) {
      pad.m_bConnected = 0;
      return;
    }
    pad.m_XInputState = st;
    StickDeadZone(st.sThumbLX, st.sThumbLY);
    StickDeadZone(st.sThumbRX, st.sThumbRY);
    if ((st.wButtons & kPadDpadLeft) || st.sThumbLX < 0) {
      num -= 1;
      dir |= kDirLeft;
    } else if ((st.wButtons & kPadDpadRight) || st.sThumbLX > 0) {
      num += 1;
      dir |= kDirRight;
    }
    if ((st.wButtons & kPadDpadUp) || st.sThumbLY > 0) {
      num -= 3;
      dir |= kDirUp;
    } else if ((st.wButtons & kPadDpadDown) || st.sThumbLY < 0) {
      num += 3;
      dir |= kDirDown;
    }
    for (int k = 0; k < kPadButtons; ++k)
      if (st.wButtons & pad.m_awXInputMask[static_cast<size_t>(k)]) buttons |= static_cast<uint16_t>(1u << k);
  } else {
    JoystickState st;
    if (!g_input.devices->PadReadJoystick(pad.m_nDevice, st)) {
      pad.m_bConnected = 0;
      return;
    }
    // Only the end stops count: a stick half way gives no direction.
    if (st.lX == -1000) {
      num -= 1;
      dir |= kDirLeft;
    } else if (st.lX == 1000) {
      num += 1;
      dir |= kDirRight;
    }
    if (st.lY == -1000) {
      num -= 3;
      dir |= kDirUp;
    } else if (st.lY == 1000) {
      num += 3;
      dir |= kDirDown;
    }
    for (int k = 0; k < kPadButtons; ++k)
      if (st.rgbButtons[static_cast<size_t>(k)] & 0x80) buttons |= static_cast<uint16_t>(1u << k);
  }
}

// An entry of the key configuration is held. Keyboard entries name a virtual key;
// pad entries a pad record that exists; anything else is never held.
bool EntryHeld(const KEYENTRY& e, std::span<const cPad> pads) {
  if (e.nDevice == kKeyDeviceKeyboard) return e.nCode >= 0 && e.nCode < 256 && KeyHeld(e.nCode);
  if (e.nDevice < 0 || static_cast<size_t>(e.nDevice) >= pads.size()) return false;
  const cPad& p = pads[static_cast<size_t>(e.nDevice)];
  switch (e.nCode) {
    case 256: return (p.m_wDir & kDirLeft) != 0;
    case 512: return (p.m_wDir & kDirRight) != 0;
    case 1024: return (p.m_wDir & kDirUp) != 0;
    case 2048: return (p.m_wDir & kDirDown) != 0;
    default: return (p.m_wButton & static_cast<uint16_t>(e.nCode)) != 0;
  }
}

}  // namespace

bool InputInit(InputDevices* devices) {
  InputShutdown();
  if (!devices || !devices->Init()) {
    ReportWrite("DirectInputの初期化に失敗しました。");
    return false;
  }
  g_input.devices = devices;
  return true;
}

void InputShutdown(std::span<cPad> pads) {
  for (cPad& pad : pads) ClosePad(pad);
  g_input = InputState{};
}

void PadScan(int frameRate, std::span<cPad> pads) {
  if (!g_input.devices) return;
  bool rescan = false;
  int connected = 0;
  for (const cPad& p : pads) connected += p.m_bConnected ? 1 : 0;
  if (connected < g_input.lastConnected) rescan = true;

  if (connected == 0) {
    bool anyInput = false;
    for (const cPad& p : pads) anyInput |= (p.m_wDir | p.m_wButton) != 0;
    if (anyInput)
      g_input.scanCountdown = 4 * frameRate;
    else
      --g_input.scanCountdown;
    if (g_input.scanCountdown <= 0) {
      g_input.scanCountdown = 4 * frameRate;
      const int count = g_input.devices->PadCount();
      if (count != g_input.lastPadCount) rescan = true;
      g_input.lastPadCount = count;
    }
  }
  // Pads plugged in or out (and the pads present at start).
  if (g_input.devices->TakeDeviceChanges()) rescan = true;

  if (rescan) {
    Rescan(pads);
    // Counted afresh, so that a pad unplugged and plugged in again before the next idle
    // count still differs from the count the next idle count compares with.
    g_input.lastPadCount = g_input.devices->PadCount();
  }
  connected = 0;
  for (const cPad& p : pads) connected += p.m_bConnected ? 1 : 0;
  g_input.lastConnected = connected;
}

void PadRead(cPad& pad, int /*padIndex*/, int sources) {
  int num = 5;
  uint16_t dir = 0, buttons = 0;
  bool padDir = false, padButtons = false;
  if ((sources & kPadSourcePad) && pad.m_bConnected && g_input.devices) {
    ReadDevice(pad, num, dir, buttons);
    padDir = dir != 0;
    padButtons = buttons != 0;
  }
  if (sources & kPadSourceKeyboard) {
    if (!padDir) {
      if (KeyHeld(kVkLeft)) num -= 1, dir |= kDirLeft;
      if (KeyHeld(kVkRight)) num += 1, dir |= kDirRight;
      if (KeyHeld(kVkUp)) num -= 3, dir |= kDirUp;
      if (KeyHeld(kVkDown)) num += 3, dir |= kDirDown;
    }
    if (!padButtons) {
      static constexpr int kButtonKeys[kPadButtons] = {'Z', 'X', 'C', 'V', 'A', 'S', 'D', 'F'};
      for (int k = 0; k < kPadButtons; ++k)
        if (KeyHeld(kButtonKeys[k])) buttons |= static_cast<uint16_t>(1u << k);
    }
  }
  pad.m_nDirNum = num;
  pad.m_wDir = dir;
  pad.m_wButton = buttons;
}

void PadReadMapped(std::span<cPad> pads, const KEYCONFIG& config) {
  for (size_t i = 0; i < pads.size(); ++i) PadRead(pads[i], static_cast<int>(i), kPadSourcePad);
  if (pads.empty()) return;
  int num = 5;
  uint16_t dir = 0, buttons = 0;
  const auto& e = config.aEntry;
  if (EntryHeld(e[0], pads)) {
    num -= 1;
    dir |= kDirLeft;
  } else if (EntryHeld(e[1], pads)) {
    num += 1;
    dir |= kDirRight;
  }
  if (EntryHeld(e[2], pads)) {
    num -= 3;
    dir |= kDirUp;
  } else if (EntryHeld(e[3], pads)) {
    num += 3;
    dir |= kDirDown;
  }
  const int count = std::min<int32_t>(std::max<int32_t>(config.nEntryCount, 0), kKeyConfigEntries);
  for (int k = 4; k < count; ++k)
    if (EntryHeld(e[static_cast<size_t>(k)], pads)) buttons |= static_cast<uint16_t>(1u << (k - 4));
  pads[0].m_nDirNum = num;
  pads[0].m_wDir = dir;
  pads[0].m_wButton = buttons;
}

void InputUpdate(std::span<cPad> pads, bool scanAllowed, int frameRate, const KEYCONFIG& keys) {
  g_input.readFrame = g_input.frame;
  if (scanAllowed) PadScan(frameRate, pads);
  if (g_input.script && !pads.empty()) {
    // The script stands in for player 1's devices; other records still read their pads.
    const InputScript::Frame& f = g_input.script->At(g_input.frame);
    for (size_t i = 1; i < pads.size(); ++i) PadRead(pads[i], static_cast<int>(i), kPadSourcePad);
    int num = 5;
    if (f.wDir & kDirLeft) num -= 1;
    if (f.wDir & kDirRight) num += 1;
    if (f.wDir & kDirUp) num -= 3;
    if (f.wDir & kDirDown) num += 3;
    pads[0].m_nDirNum = num;
    pads[0].m_wDir = f.wDir;
    pads[0].m_wButton = f.wButton;
  } else if (keys.bUseKeyConfig == 1) {
    PadReadMapped(pads, keys);
  } else {
    for (size_t i = 0; i < pads.size(); ++i)
      PadRead(pads[i], static_cast<int>(i), i == 0 ? (kPadSourcePad | kPadSourceKeyboard) : kPadSourcePad);
  }
  ++g_input.frame;
}

bool KeyHeld(int vk) {
  if (vk < 0 || vk >= 256) return false;
  // A script replaces the keyboard as well, so that a scripted run repeats exactly.
  if (g_input.script) return g_input.script->At(g_input.readFrame).keys.test(static_cast<size_t>(vk));
  return DeviceKeyDown(vk);
}

bool InputLoadScript(const std::string& path, std::string& error) {
  auto script = std::make_unique<InputScript>();
  if (!script->Load(path, error)) return false;
  g_input.ownedScript = std::move(script);
  g_input.script = g_input.ownedScript.get();
  return true;
}

void InputSetScript(const InputScript* script) {
  g_input.ownedScript.reset();
  g_input.script = script;
}

std::string InputScriptText() { return g_input.script ? g_input.script->TextAt(g_input.readFrame) : std::string(); }

int64_t InputFrameCount() { return g_input.frame; }

}  // namespace zentrel
