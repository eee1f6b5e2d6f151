/*
 * Pins down the byte layout of the key configuration file and how loading treats damaged input.
 * FileBytes builds the expected image without calling the code under test, so a layout error
 * cannot cancel out between saving and loading. WriteRaw puts such an image on disk for
 * KeyConfigLoad, while the save test goes the other way and compares the written bytes with it.
 * The tests that touch files use relative paths inside a temporary directory.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "input/key_config.h"
#include "platform/files.h"
#include "support/temp_dir.h"

namespace zentrel {
namespace {

// The file as the layout table describes it, built byte by byte.
std::vector<unsigned char> FileBytes(const std::vector<std::pair<int32_t, int16_t>>& entries, int32_t count,
                                     int32_t players, int32_t use) {
  std::vector<unsigned char> b;
  auto i32 = [&](int32_t v) {
    // Low byte first; the cast to unsigned makes the shift well defined for negative values, so -5
    // becomes FB FF FF FF.
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<unsigned char>(static_cast<uint32_t>(v) >> (8 * i)));
  };
  auto i16 = [&](int16_t v) {
    b.push_back(static_cast<unsigned char>(static_cast<uint16_t>(v)));
    b.push_back(static_cast<unsigned char>(static_cast<uint16_t>(v) >> 8));
  };
  // An entry takes 4 + 2 + 2 = 8 bytes, so 12 entries and the three integers after them make 12 *
  // 8 + 12 = 108 bytes.
  for (const auto& [device, code] : entries) {
    i32(device);
    i16(code);
    i16(0);
  }
  i32(count);
  i32(players);
  i32(use);
  return b;
}

void WriteRaw(const std::filesystem::path& p, const std::vector<unsigned char>& bytes) {
  // Binary mode keeps a 0x0A byte from being expanded to CR LF on Windows.
  std::ofstream out(p, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Pairs of device and code, in the order left, right, up, down, then buttons 1 to 8. The codes are
// virtual keys: 0x25 is the left arrow, 0x5A is Z.
const std::vector<std::pair<int32_t, int16_t>> kDefaultEntries = {
    {8, 0x25}, {8, 0x27}, {8, 0x26}, {8, 0x28}, {8, 0x5A}, {8, 0x58},
    {8, 0x43}, {8, 0x56}, {8, 0x41}, {8, 0x53}, {8, 0x44}, {8, 0x46}};

TEST(KeyConfig, DefaultsMatchTheDocumentedBytes) {
  KEYCONFIG c;
  // Two fields are spoiled first, so a reset that skipped either of them would fail the
  // comparison.
  c.aEntry[0].nCode = 99;
  c.bUseKeyConfig = 1;
  KeyConfigDefault(c);
  const auto bytes = KeyConfigToBytes(c);
  EXPECT_EQ(std::vector<unsigned char>(bytes.begin(), bytes.end()), FileBytes(kDefaultEntries, 12, 1, 0));
}

TEST(KeyConfig, LoadsACustomFileAndMissingFileFails) {
  TempDir dir;
  ScopedCwd cwd(dir.path());
  std::filesystem::create_directory("user_data");
  auto entries = kDefaultEntries;
  entries[4] = {8, 0x20};   // button 1 on Space
  entries[0] = {0, 256};    // left on the pad's left
  entries[5] = {0, 0x0004};  // button 2 on pad button 3
  WriteRaw("user_data/KeyConfig.dat", FileBytes(entries, 12, 1, 1));

  KEYCONFIG c;
  // The file was written under a forward slash, so the loader must take the backslash form as the
  // same path.
  ASSERT_TRUE(KeyConfigLoad("user_data\\KeyConfig.dat", c));
  EXPECT_EQ(c.bUseKeyConfig, 1);
  EXPECT_EQ(c.nEntryCount, 12);
  EXPECT_EQ(c.nPlayerCount, 1);
  EXPECT_EQ(c.aEntry[4].nDevice, 8);
  EXPECT_EQ(c.aEntry[4].nCode, 0x20);
  EXPECT_EQ(c.aEntry[0].nDevice, 0);
  EXPECT_EQ(c.aEntry[0].nCode, 256);
  EXPECT_EQ(c.aEntry[5].nCode, 4);
  EXPECT_EQ(c.aEntry[11].nCode, 0x46);

  KEYCONFIG untouched;
  KeyConfigDefault(untouched);
  EXPECT_FALSE(KeyConfigLoad("user_data\\Missing.dat", untouched));
  EXPECT_EQ(untouched.aEntry[4].nCode, 0x5A);
}

TEST(KeyConfig, BadFilesNeverReadPastTheirEnd) {
  TempDir dir;
  ScopedCwd cwd(dir.path());
  struct Case {
    const char* what;
    std::vector<unsigned char> bytes;
    bool loads;
    int32_t count;
  } cases[] = {
      {"empty", {}, false, 0},
      {"one entry short", [] { auto b = FileBytes(kDefaultEntries, 12, 1, 1); b.resize(100); return b; }(), false, 0},
      {"107 bytes", [] { auto b = FileBytes(kDefaultEntries, 12, 1, 1); b.pop_back(); return b; }(), false, 0},
      {"count too large", FileBytes(kDefaultEntries, 1000000, 1, 1), true, 12},
      {"count negative", FileBytes(kDefaultEntries, -5, 1, 1), true, 0},
      {"trailing bytes", [] { auto b = FileBytes(kDefaultEntries, 7, 1, 1); b.resize(500, 0xEE); return b; }(), true, 7},
  };
  // Below 108 bytes a file is refused whole; beyond that the extra bytes are ignored. The count is
  // clamped to 0 to 12: 1000000 gives 12 and -5 gives 0.
  for (const Case& c : cases) {
    WriteRaw("KeyConfig.dat", c.bytes);
    KEYCONFIG k;
    // No clamped count can be -99, so finding it afterwards shows the field was not written.
    k.nEntryCount = -99;
    EXPECT_EQ(KeyConfigLoad("KeyConfig.dat", k), c.loads) << c.what;
    if (c.loads) {
      EXPECT_EQ(k.nEntryCount, c.count) << c.what;
      // Entries are read whatever the count says: the last one is present even with a count of 0
      // or 7.
      EXPECT_EQ(k.aEntry[11].nCode, 0x46) << c.what;
    } else {
      EXPECT_EQ(k.nEntryCount, -99) << c.what << ": a failed load leaves the record alone";
    }
  }
}

TEST(KeyConfig, SaveWritesTheLayoutAndLoadsBack) {
  TempDir dir;
  ScopedCwd cwd(dir.path());
  KEYCONFIG c;
  KeyConfigDefault(c);
  c.aEntry[2] = KEYENTRY{0, 1024, 0};
  c.aEntry[9] = KEYENTRY{8, -1, 7};
  c.bUseKeyConfig = 1;
  ASSERT_TRUE(KeyConfigSave("KeyConfig.dat", c));
  std::vector<unsigned char> bytes;
  ASSERT_TRUE(ReadWholeFile("KeyConfig.dat", bytes));
  auto entries = kDefaultEntries;
  entries[2] = {0, 1024};
  entries[9] = {8, -1};
  auto expected = FileBytes(entries, 12, 1, 1);
  // Entry 9 starts at byte 72, and 4 bytes of device plus 2 of code put this half-word at 78.
  // FileBytes writes 0 there, so the expected image is patched.
  expected[9 * 8 + 6] = 7;  // the unused half-word is kept as it was
  EXPECT_EQ(bytes, expected);
  KEYCONFIG back;
  ASSERT_TRUE(KeyConfigLoad("KeyConfig.dat", back));
  // The code is a signed 16-bit value: FF FF must come back as -1, not 65535.
  EXPECT_EQ(back.aEntry[9].nCode, -1);
  EXPECT_EQ(back.aEntry[9].nUnused, 7);
}

}  // namespace
}  // namespace zentrel
