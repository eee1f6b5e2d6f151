// Windows virtual-key codes, as key configurations store them, and the keyboard keys
// (platform key codes, see platform/input_devices.h) they stand for.
//
// A virtual key names a physical key; a few name two (Shift, Ctrl and Alt without a side,
// and Enter, which is also the keypad's Enter). The punctuation keys follow the Japanese
// 106/109-key keyboard, on which the configuration tools run: e.g. 0xC0 is the "@" key
// right of P and 0xBA the ":" key right of ";". Print Screen is left out: it belongs to
// the window (screenshots), never to the game.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace zentrel {

struct VirtualKey {
  int vk;                        // Windows virtual-key code
  const char* name;              // the code's name without "VK_", e.g. "SPACE", "Z", "F1"
  std::array<uint16_t, 2> keys;  // platform key codes; a second of 0 means none
};

// Every virtual key a key configuration can use, in code order.
std::span<const VirtualKey> VirtualKeyTable();
// The entry of a code, null when the code names no key.
const VirtualKey* FindVirtualKey(int vk);
// The entry of a name (case does not matter), null when unknown.
const VirtualKey* FindVirtualKeyByName(std::string_view name);

// Virtual-key codes the program itself uses.
enum : int {
  kVkBack = 0x08,
  kVkReturn = 0x0D,
  kVkEscape = 0x1B,
  kVkSpace = 0x20,
  kVkLeft = 0x25,
  kVkUp = 0x26,
  kVkRight = 0x27,
  kVkDown = 0x28,
  kVkF1 = 0x70,
  kVkF2 = 0x71,
  kVkF3 = 0x72,
};

}  // namespace zentrel
