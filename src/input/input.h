// Reading the devices into the input records once per frame.
//
// Start-up:   InputInit(backend) once; then for each record PadSetRepeat(pad, 18, 6) and
//             PadSetDefaultMasks(pad) (a fresh cPad already has both); then
//             if (!KeyConfigLoad("user_data\\KeyConfig.dat", keys)) KeyConfigDefault(keys);
//             and, for --input FILE, InputLoadScript(FILE, error).
// Per frame:  InputUpdate(pads, scanAllowed, frameRate, keys) before the scene runs; the
//             program owns the records (kPadRecords of them) and the key configuration.
// Shut-down:  InputShutdown() before the backend is destroyed.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "input/key_config.h"
#include "input/pad.h"
#include "platform/input_devices.h"

namespace zentrel {

class InputScript;

// The number of input records the program keeps; record 0 is player 1 (the keyboard
// always feeds it).
constexpr int kPadRecords = 1;

// Source bits of PadRead.
enum : int { kPadSourcePad = 1, kPadSourceKeyboard = 2 };

// Takes the backend (owned by the caller, which keeps it alive until InputShutdown) and
// resets the scan state and the frame counter. False, with "DirectInputの初期化に失敗しました。"
// in the report log, when the backend is missing or cannot be initialised.
bool InputInit(InputDevices* devices);
// Closes every open pad of the records and forgets the backend and the script.
void InputShutdown(std::span<cPad> pads = {});

// Opens / re-opens pads when needed: when the number of connected records fell, when the
// backend reports pads plugged in or out, and while no pad is connected, every
// 4 x frameRate calls without input when the number of attached pads changed.
void PadScan(int frameRate, std::span<cPad> pads);

// The frame's state of one record. sources: kPadSourcePad and/or kPadSourceKeyboard.
// The keyboard adds the arrows when the pad gave no direction, Z X C V A S D F as
// buttons 1-8 when the pad gave no button.
void PadRead(cPad& pad, int padIndex, int sources);
// Every record from its pad, then record 0 through the key configuration.
void PadReadMapped(std::span<cPad> pads, const KEYCONFIG& config);

// The per-frame entry point: PadScan when scanAllowed, then the records are read (through
// the key configuration keys when its use flag is 1, else with the fixed keys). With a
// script installed, record 0 takes the script's directions and buttons for this frame
// instead of the devices.
void InputUpdate(std::span<cPad> pads, bool scanAllowed, int frameRate, const KEYCONFIG& keys);

// Whether a key is down now, by Windows virtual-key code (the pause key, the replay and
// ranking keys). With a script installed, only the script's keys of the frame being read
// are down (the real keyboard is not asked). Unknown codes are never down.
bool KeyHeld(int vk);

// Scripted input. InputLoadScript reads FILE (a path on the command line, not a project
// path); on failure it returns false with "FILE:LINE: reason" in error and installs nothing.
bool InputLoadScript(const std::string& path, std::string& error);
void InputSetScript(const InputScript* script);  // the caller keeps it alive; null removes
// The text the script types on the frame read last (UTF-8; empty without a script).
std::string InputScriptText();
// Frames read since InputInit (the frame number the script is asked about next).
int64_t InputFrameCount();

}  // namespace zentrel
