/*
 * Converts the key configuration to and from its fixed 108-byte file image and supplies the
 * default table. KeyConfigLoad reads at most one image and decodes it with KeyConfigFromBytes;
 * KeyConfigSave writes what KeyConfigToBytes builds. Both directions spell out the same offsets,
 * so a layout change must be made in both. A failed load leaves the caller's configuration
 * untouched.
 */
#include "input/key_config.h"

#include <algorithm>
#include <string>
#include <cstdio>

#include "platform/fatal.h"
#include "platform/files.h"
#include "platform/log.h"

namespace zentrel {


namespace {

int32_t ReadInt32(const unsigned char* p) {
  // Shifting bytes together makes the result independent of the host's byte order and alignment.
  // Widening to unsigned first keeps the shift by 24 out of the sign bit.
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                              static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
}

int16_t ReadInt16(const unsigned char* p) {
  return static_cast<int16_t>(static_cast<uint16_t>(p[0] | p[1] << 8));
}

void WriteInt32(unsigned char* p, int32_t v) {
  const uint32_t u = static_cast<uint32_t>(v);
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(u >> (8 * i));
}

void WriteInt16(unsigned char* p, int16_t v) {
  const uint16_t u = static_cast<uint16_t>(v);
  p[0] = static_cast<unsigned char>(u);
  p[1] = static_cast<unsigned char>(u >> 8);
}

}  // namespace

void KeyConfigDefault(KEYCONFIG& config) {
  // Entry order is left, right, up, down, so 0x27 comes before 0x26. The letters' key codes equal
  // their ASCII capitals, 0x5A being Z.
  static constexpr int16_t kCodes[kKeyConfigEntries] = {0x25, 0x27, 0x26, 0x28, 0x5A, 0x58,
                                                        0x43, 0x56, 0x41, 0x53, 0x44, 0x46};
  config = KEYCONFIG{};
  for (int i = 0; i < kKeyConfigEntries; ++i)
    config.aEntry[static_cast<size_t>(i)] = KEYENTRY{kKeyDeviceKeyboard, kCodes[i], 0};
  config.nEntryCount = kKeyConfigEntries;
  config.nPlayerCount = 1;
  config.bUseKeyConfig = 0;
}

bool KeyConfigFromBytes(const unsigned char* data, size_t size, KEYCONFIG& config) {
  if (!data || size < kKeyConfigFileSize) return false;
  KEYCONFIG c;
  for (int i = 0; i < kKeyConfigEntries; ++i) {
    // Entry 11 fills bytes 88 to 95, so the three counters start at 96.
    const unsigned char* e = data + 8 * i;
    c.aEntry[static_cast<size_t>(i)] = KEYENTRY{ReadInt32(e), ReadInt16(e + 4), ReadInt16(e + 6)};
  }
  // Clamping keeps the count within aEntry: 13 becomes 12 and -1 becomes 0. The next two fields
  // are taken as stored.
  c.nEntryCount = std::clamp<int32_t>(ReadInt32(data + 96), 0, kKeyConfigEntries);
  c.nPlayerCount = ReadInt32(data + 100);
  c.bUseKeyConfig = ReadInt32(data + 104);
  config = c;
  return true;
}

bool KeyConfigLoad(std::string_view path, KEYCONFIG& config) {
  // Only the first 108 bytes are ever read, however large the file is.
  std::FILE* f = OpenFile(path, "rb");
  if (!f) return false;
  std::array<unsigned char, kKeyConfigFileSize> bytes{};
  const size_t got = std::fread(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
  // The zero-filled array hides a short read, so the byte count has to be passed along.
  if (!KeyConfigFromBytes(bytes.data(), got, config)) {
    ReportPrintf("%s: %zu bytes instead of %zu; the default keys are used.", std::string(path).c_str(), got,
                 kKeyConfigFileSize);
    return false;
  }
  return true;
}

std::array<unsigned char, kKeyConfigFileSize> KeyConfigToBytes(const KEYCONFIG& config) {
  std::array<unsigned char, kKeyConfigFileSize> out{};
  for (int i = 0; i < kKeyConfigEntries; ++i) {
    const KEYENTRY& e = config.aEntry[static_cast<size_t>(i)];
    WriteInt32(out.data() + 8 * i, e.nDevice);
    WriteInt16(out.data() + 8 * i + 4, e.nCode);
    WriteInt16(out.data() + 8 * i + 6, e.nUnused);
  }
  WriteInt32(out.data() + 96, config.nEntryCount);
  WriteInt32(out.data() + 100, config.nPlayerCount);
  WriteInt32(out.data() + 104, config.bUseKeyConfig);
  return out;
}

bool KeyConfigSave(std::string_view path, const KEYCONFIG& config) {
  // Once the fatal flag is set, the file on disk is left as it was and no save failure is
  // reported.
  if (g_bFatalError) return false;
  const auto bytes = KeyConfigToBytes(config);
  if (WriteFileAtomic(path, bytes.data(), bytes.size())) return true;
  ReportSaveFailure(path);
  return false;
}

}  // namespace zentrel
