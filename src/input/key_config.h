// The key configuration: which key or pad input gives each direction and button.
//
// Stored as the raw 108-byte little-endian file "user_data\KeyConfig.dat":
//   0   12 x 8  entries: int32 device (8 = keyboard, otherwise the number of a pad record,
//               0 = player 1's pad), int16 code, int16 not used
//   96  4       int32 entry count (12)
//   100 4       int32 player count (1)
//   104 4       int32 use flag: 0 = the fixed keys are used and this table is ignored,
//               1 = this table is used
// Entries 0-3 are left, right, up, down; entry 4 + k is button k + 1. A keyboard entry's
// code is a Windows virtual-key code; a pad entry's code is 256/512/1024/2048 for the pad's
// left/right/up/down, otherwise a mask tested against the pad's button bits.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace zentrel {

constexpr int kKeyConfigEntries = 12;
constexpr int32_t kKeyDeviceKeyboard = 8;
constexpr size_t kKeyConfigFileSize = 108;

struct KEYENTRY {
  int32_t nDevice = kKeyDeviceKeyboard;
  int16_t nCode = 0;
  int16_t nUnused = 0;
};

struct KEYCONFIG {
  std::array<KEYENTRY, kKeyConfigEntries> aEntry{};
  int32_t nEntryCount = kKeyConfigEntries;  // always 0 .. 12 once loaded
  int32_t nPlayerCount = 1;
  int32_t bUseKeyConfig = 0;
};

// Keyboard arrows, then Z X C V A S D F; 12 entries, one player, table not used.
void KeyConfigDefault(KEYCONFIG& config);

// Reads the file. False when it cannot be opened or is shorter than 108 bytes (the
// caller then calls KeyConfigDefault); a short file is noted in the report log. Bytes
// after the 108th are ignored; an entry count outside 0 .. 12 is clamped into it.
bool KeyConfigLoad(std::string_view path, KEYCONFIG& config);

// The 108 bytes of the file, and writing them safely (temporary file, then rename).
std::array<unsigned char, kKeyConfigFileSize> KeyConfigToBytes(const KEYCONFIG& config);
bool KeyConfigFromBytes(const unsigned char* data, size_t size, KEYCONFIG& config);
bool KeyConfigSave(std::string_view path, const KEYCONFIG& config);

}  // namespace zentrel
