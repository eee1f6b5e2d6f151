/*
 * Checks the input script format, first by parsing literal texts and then by loading files that
 * drive a pad record. The parser tests share one path: Parse fills an InputScript or an error
 * string, then At and TextAt are asked about single frames, chiefly those at the edges of a range.
 * The last test goes through InputLoadScript and InputUpdate instead, whose state outlives a call,
 * so it ends with InputShutdown.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "input/input.h"
#include "input/input_script.h"
#include "support/temp_dir.h"

namespace zentrel {
namespace {

TEST(InputScript, RangesOverlapsCommentsAndOpenEnds) {
  // Mixes CRLF and LF line ends, upper and lower case, and indented lines, which must all parse
  // alike.
  const char* text =
      "# walk right, jump, then hold button 2 for ever\r\n"
      "0-59      RIGHT\r\n"
      "\r\n"
      "   30-31  B1 up   # a jump\n"
      "60 -\n"
      "120-      b2\n"
      "200       key:f1 key:Space b8\n"
      "2147483647 down";  // no newline at the end
  InputScript s;
  std::string error;
  ASSERT_TRUE(s.Parse(text, "walk.txt", error)) << error;
  EXPECT_TRUE(error.empty());
  // Six lines carry frames, but "60 -" holds nothing and is not counted, which leaves 5.
  EXPECT_EQ(s.LineCount(), 5u);

  // Ranges include both ends and overlapping lines add up: frame 31 has right from 0-59 plus up
  // and button 1 from 30-31, while frame 32 is back to right alone. Button n is bit n-1, so b2 and
  // b8 on frame 200 give 0x82. The open range 120- still holds on 2147483647, the last valid
  // frame.
  struct Probe {
    int64_t frame;
    uint16_t dir;
    uint16_t buttons;
  } probes[] = {
      {0, kDirRight, 0},          {29, kDirRight, 0}, {30, kDirRight | kDirUp, 1},
      {31, kDirRight | kDirUp, 1}, {32, kDirRight, 0}, {59, kDirRight, 0},
      {60, 0, 0},                 {119, 0, 0},        {120, 0, 2},
      {200, 0, 2 | 0x80},         {201, 0, 2},        {2147483646, 0, 2},
      {2147483647, kDirDown, 2},  {-5, 0, 0},
  };
  for (const Probe& p : probes) {
    EXPECT_EQ(s.At(p.frame).wDir, p.dir) << "frame " << p.frame;
    EXPECT_EQ(s.At(p.frame).wButton, p.buttons) << "frame " << p.frame;
  }
  // 0x70 and 0x20 are the virtual-key codes of F1 and Space; the count of 2 shows that b2 and b8
  // set no key bits.
  EXPECT_TRUE(s.At(200).keys.test(0x70));
  EXPECT_TRUE(s.At(200).keys.test(0x20));
  EXPECT_EQ(s.At(200).keys.count(), 2u);
  EXPECT_EQ(s.At(201).keys.count(), 0u);
}

TEST(InputScript, TextIsTypedOnTheFirstFrameOfItsLine) {
  InputScript s;
  std::string error;
  // A range types once; two lines on one frame type one after the other; text may come with
  // other inputs and is not held.
  ASSERT_TRUE(s.Parse("10-20 text:Bob\n30 text:A b1\n30 TEXT:\xc3\xa9\n40 key:BACK\n", "t.txt", error)) << error;
  EXPECT_EQ(s.TextAt(10), "Bob");
  EXPECT_EQ(s.TextAt(11), "");
  EXPECT_EQ(s.TextAt(9), "");
  // Both lines start on frame 30, so their texts join in file order, and the two UTF-8 bytes come
  // through unchanged.
  EXPECT_EQ(s.TextAt(30), "A\xc3\xa9");
  EXPECT_EQ(s.At(30).wButton, 1);
  EXPECT_EQ(s.At(10).wButton | s.At(10).wDir, 0) << "text holds nothing";
  EXPECT_TRUE(s.At(40).keys.test(0x08));
}

TEST(InputScript, EmptyScriptHoldsNothing) {
  InputScript s;
  std::string error;
  ASSERT_TRUE(s.Parse("# nothing\n\n   \n", "empty", error));
  EXPECT_EQ(s.At(0).wDir | s.At(0).wButton, 0);
}

// Comments and blank lines count towards the line number, so the bad line after "# c" and an empty
// line is 3. Frame numbers above 2147483647 are refused, not wrapped or clamped. In the message
// the control byte 0x01 shows as '?', while 0xFF and 0xFE are copied as they are.
TEST(InputScript, BadLinesNameTheLineAndTheReason) {
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"0 right\n1 jump\n", "s.txt:2: unknown input 'jump'"},
      {"# c\n\nx right\n", "s.txt:3: 'x' is not a frame number or range"},
      {"-5 right\n", "s.txt:1: '-5' is not a frame number or range"},
      {"20-10 left\n", "s.txt:1: the frame range '20-10' ends before it starts"},
      {"5-6-7 left\n", "s.txt:1: '5-6-7' is not a frame number or range"},
      {"2147483648 left\n", "s.txt:1: '2147483648' is not a frame number or range"},
      {"99999999999999999999 left\n", "s.txt:1: '99999999999999999999' is not a frame number or range"},
      {"10\n", "s.txt:1: no input after the frames"},
      {"1 b9\n", "s.txt:1: unknown input 'b9'"},
      {"1 b0\n", "s.txt:1: unknown input 'b0'"},
      {"1 key:NOPE\n", "s.txt:1: unknown key 'NOPE'"},
      {"1 key:SNAPSHOT\n", "s.txt:1: unknown key 'SNAPSHOT'"},
      {"1 key:\n", "s.txt:1: unknown key ''"},
      {"1 left\x01\n", "s.txt:1: unknown input 'left?'"},
      {"1 \xff\xfe\n", "s.txt:1: unknown input '\xff\xfe'"},
      {"1 text:\n", "s.txt:1: no text after 'text:'"},
  };
  for (const Case& c : cases) {
    InputScript s;
    std::string error;
    EXPECT_FALSE(s.Parse(c.text, "s.txt", error)) << c.text;
    // rfind with position 0 can match only at the start, so this is a prefix test and text after
    // the expected part is ignored.
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << "got: " << error;
    EXPECT_EQ(s.At(1).wDir | s.At(1).wButton, 0) << "a failed parse keeps nothing";
  }
}

TEST(InputScript, LoadFromFileAndInstall) {
  TempDir dir;
  const auto good = dir.path() / "good.txt";
  const auto bad = dir.path() / "bad.txt";
  // The temporary stream is closed at the end of its statement, so the file is complete before it
  // is loaded.
  std::ofstream(good) << "0 left\n";
  std::ofstream(bad) << "0 left\n1 sideways\n";
  std::string error;

  EXPECT_FALSE(InputLoadScript((dir.path() / "missing.txt").string(), error));
  EXPECT_NE(error.find("missing.txt: cannot open the input script"), std::string::npos) << error;
  EXPECT_FALSE(InputLoadScript(bad.string(), error));
  EXPECT_EQ(error, bad.string() + ":2: unknown input 'sideways' (left, right, up, down, b1 to b8, key:NAME, text:TEXT or -)");
  EXPECT_FALSE(InputLoadScript(dir.path().string(), error));  // a folder is no script

  std::array<cPad, 1> pads{};
  InputUpdate(pads, false, 60, KEYCONFIG{});
  EXPECT_EQ(pads[0].m_wDir, 0) << "nothing installed after failures";
  InputShutdown();
  ASSERT_TRUE(InputLoadScript(good.string(), error)) << error;
  InputUpdate(pads, false, 60, KEYCONFIG{});
  // "0 left" covers frame 0 alone, so left appears only if this first update after the load counts
  // as frame 0.
  EXPECT_EQ(pads[0].m_wDir, kDirLeft);
  EXPECT_EQ(pads[0].m_nDirNum, 4);
  InputShutdown();
}

}  // namespace
}  // namespace zentrel
