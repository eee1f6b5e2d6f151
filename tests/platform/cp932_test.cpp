/*
 * Compares the built-in CP932 decoding with iconv over the two-byte range, then checks chosen
 * samples in both directions. Codes that iconv rejects must decode to U+FFFD, and text that CP932
 * cannot hold must become a question mark and clear the success flag.
 */
#include <gtest/gtest.h>
#include <iconv.h>

#include "platform/cp932.h"

namespace zentrel {
namespace {

// The built-in table must agree with the system's converter on every two-byte code.
TEST(Cp932, TableMatchesTheSystemConverter) {
  iconv_t cd = iconv_open("UTF-32LE", "CP932");
  ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
  int checked = 0;
  for (int lead = 0x81; lead <= 0xFC; ++lead) {
    // Bytes 0xA0 to 0xDF do not start a two-byte code; the half-width katakana lie there as single
    // bytes.
    if (lead > 0x9F && lead < 0xE0) continue;
    for (int trail = 0x40; trail <= 0xFC; ++trail) {
      char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
      char out[8];
      char* ip = in;
      char* op = out;
      size_t il = 2, ol = sizeof out;
      // Resets the converter, so a rejected code cannot affect the next one.
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
      // Four of the eight output bytes left means exactly one UTF-32 character was written.
      const bool ok = iconv(cd, &ip, &il, &op, &ol) != static_cast<size_t>(-1) && ol == 4;
      char32_t expected = 0xFFFD;
      if (ok) {
        const unsigned char* u = reinterpret_cast<unsigned char*>(out);
        expected = u[0] | u[1] << 8 | u[2] << 16 | static_cast<char32_t>(u[3]) << 24;
      }
      size_t pos = 0;
      const std::string s(in, 2);
      const char32_t got = Cp932Next(s, pos);
      if (ok) {
        ASSERT_EQ(got, expected) << std::hex << lead << " " << trail;
        ++checked;
      } else {
        ASSERT_EQ(got, 0xFFFDu) << std::hex << lead << " " << trail;
      }
    }
  }
  iconv_close(cd);
  // Guards against an empty success, where iconv rejects nearly everything and few real mappings
  // are compared.
  EXPECT_GT(checked, 7000);
}

TEST(Cp932, WindowsMappingsAndRoundTrips) {
  struct Case {
    std::string sjis;
    std::string utf8;
  } cases[] = {
      {"\x5C", "\\"},
      {"\x7E", "~"},
      {"\x81\x60", "～"},
      {"\x87\x40", "①"},
      {"\xB1", "ｱ"},
      {"\x82\xA0", "あ"},
      {"\x93\xFA\x96\x7B", "日本"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Cp932ToUtf8(c.sjis), c.utf8);
    bool ok = false;
    EXPECT_EQ(Utf8ToCp932(c.utf8, &ok), c.sjis);
    EXPECT_TRUE(ok);
  }
  // Bytes that map to nothing, and a lead byte at the end, never read past the text.
  EXPECT_EQ(Cp932ToUtf32("\x80\xA0\xFD"), std::u32string(3, 0xFFFD));
  EXPECT_EQ(Cp932ToUtf32("a\x82"), (std::u32string{U'a', 0xFFFD}));
  bool ok = true;
  EXPECT_EQ(Utf8ToCp932("😀", &ok), "?");
  EXPECT_FALSE(ok);
}

}  // namespace
}  // namespace zentrel
