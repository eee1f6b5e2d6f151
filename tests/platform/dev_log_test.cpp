// The developer log: the selection syntax, the cost of an off category, the line format, the
// choice between the command line and the environment; and the shared formatter's cut of
// long messages.
#include "platform/dev_log.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/dialog.h"
#include "platform/log.h"
#include "support/temp_dir.h"

namespace zentrel {
namespace {

using C = LogCategory;
using L = LogLevel;

// Value-initialises the table, so a category that is not listed keeps the enum's zero value; the
// tests rely on that being Off. A category listed twice keeps its last level.
DevLogLevels Levels(std::initializer_list<std::pair<C, L>> on) {
  DevLogLevels levels = {};
  for (const auto& [c, l] : on) levels[static_cast<size_t>(c)] = l;
  return levels;
}

DevLogLevels AllAt(L level) {
  // Left uninitialised on purpose: fill writes every element before the table is read.
  DevLogLevels levels;
  levels.fill(level);
  return levels;
}

// Only feeds failure messages. The table index is cast back to a category, so the table and the
// enum must keep the same order.
std::string Describe(const DevLogLevels& levels) {
  std::string out;
  for (size_t i = 0; i < levels.size(); ++i)
    out += std::string(LogCategoryName(static_cast<C>(i))) + "=" + LogLevelName(levels[i]) + " ";
  return out;
}

// Each row compares the whole table, so a selection that also switches on a category it did not
// name fails. An item without a level means Debug; letter case and the blanks around names and
// levels do not matter.
TEST(DevLogSelection, GoodSelections) {
  struct Case {
    const char* text;
    DevLogLevels expect;
  } cases[] = {
      {"script", Levels({{C::Script, L::Debug}})},
      {"script:trace", Levels({{C::Script, L::Trace}})},
      {"script,play:info", Levels({{C::Script, L::Debug}, {C::Play, L::Info}})},
      {"all", AllAt(L::Debug)},
      {"all:warn", AllAt(L::Warn)},
      {"all:info,render:off", [] {
         // Items apply from left to right: "all:info" sets every entry, then "render:off" clears
         // one. Levels() cannot build this table because it starts from zero.
         DevLogLevels l = AllAt(L::Info);
         l[static_cast<size_t>(C::Render)] = L::Off;
         return l;
       }()},
      {"script:error,script:trace", Levels({{C::Script, L::Trace}})},  // the later item wins
      {"Sound:WARN", Levels({{C::Sound, L::Warn}})},
      {" input : debug , replay ", Levels({{C::Input, L::Debug}, {C::Replay, L::Debug}})},
      {"app,data,stage", Levels({{C::App, L::Debug}, {C::Data, L::Debug}, {C::Stage, L::Debug}})},
  };
  for (const Case& c : cases) {
    std::string error;
    const std::optional<DevLogLevels> got = ParseDevLogSelection(c.text, error);
    // Must be fatal: the next line dereferences the optional, which is undefined when it is empty.
    ASSERT_TRUE(got.has_value()) << c.text << ": " << error;
    EXPECT_EQ(*got, c.expect) << c.text << "\n got " << Describe(*got) << "\nwant " << Describe(c.expect);
  }
}

// The level is everything after the first colon, so "script:debug:x" complains about 'debug:x'. A
// trailing comma counts as one more, empty item.
TEST(DevLogSelection, BadSelectionsNameWhatIsWrong) {
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {"", "empty"},
      {"  ", "empty"},
      {"scirpt", "unknown log category 'scirpt'"},
      {"script:loud", "unknown log level 'loud'"},
      {"script:", "unknown log level ''"},
      {":debug", "unknown log category ''"},
      {"script,,play", "empty item"},
      {"script,", "empty item"},
      {"all:verbose", "unknown log level 'verbose'"},
      {"script:debug:x", "unknown log level 'debug:x'"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(ParseDevLogSelection(c.text, error).has_value()) << c.text;
    // A substring search, so the parser may put more text around the expected words.
    EXPECT_NE(error.find(c.message), std::string::npos) << c.text << ": " << error;
  }
}

// Captures the developer log's lines and restores the levels afterwards.
class DevLogTest : public ::testing::Test {
 protected:
  // The levels are saved before anything can fail, because TearDown runs and restores them even
  // when the assertion below stops SetUp.
  void SetUp() override {
    saved_ = GetDevLogLevels();
    stream_ = std::tmpfile();
    ASSERT_NE(stream_, nullptr);
    SetDevLogStream(stream_);
  }
  void TearDown() override {
    // The log lets go of the stream before it is closed; a later message written to a closed FILE
    // would be undefined behaviour.
    SetDevLogStream(nullptr);
    SetDevLogLevels(saved_);
    // Null when tmpfile failed in SetUp.
    if (stream_) std::fclose(stream_);
  }
  // Returns everything written since SetUp, not just the new part. Reading up to end-of-file
  // leaves the position at the end, so logging can go on afterwards and a second call sees the old
  // and the new lines together.
  std::string Output() {
    std::fflush(stream_);
    std::rewind(stream_);
    std::string out;
    // An int, so that a 0xFF byte is not taken for EOF.
    for (int c; (c = std::fgetc(stream_)) != EOF;) out += static_cast<char>(c);
    return out;
  }
  DevLogLevels saved_{};
  std::FILE* stream_ = nullptr;
};

// The counter sits in the macro's arguments: it stays 0 only if ZLOG tests the level before it
// evaluates them.
TEST_F(DevLogTest, AnOffCategoryEvaluatesAndWritesNothing) {
  SetDevLogLevels(Levels({{C::Script, L::Info}}));
  int evaluated = 0;
  ZLOG(Play, Error, "%d", ++evaluated);        // category off
  ZLOG(Script, Debug, "%d", ++evaluated);      // level above the category's
  DevLogPrintf(C::Render, L::Error, "%s", "x");
  DevLogPrintf(C::Script, L::Off, "%s", "x");  // no message has level Off
  EXPECT_EQ(evaluated, 0);
  EXPECT_EQ(Output(), "");
  // The first message that passes, so the counter goes from 0 to 1 and the line reads n=1. Warn is
  // more severe than Info and passes as well.
  ZLOG(Script, Info, "n=%d", ++evaluated);
  ZLOG(Script, Warn, "%s", "warned");
  EXPECT_EQ(evaluated, 1);
  EXPECT_EQ(Output(), "[script:info] n=1\n[script:warn] warned\n");
}

// A line break inside a message becomes a backslash and an "n", and the "\r" of "\r\n" is dropped,
// so "crlf\r\n" ends in one escaped break and the real one. An empty message still gets its prefix
// and the blank after it.
TEST_F(DevLogTest, OneLinePerMessagePrefixedWithCategoryAndLevel) {
  SetDevLogLevels(AllAt(L::Trace));
  struct Case {
    C category;
    L level;
    const char* text;
    const char* line;
  } cases[] = {
      {C::App, L::Error, "plain", "[app:error] plain\n"},
      {C::Replay, L::Trace, "two\nlines", "[replay:trace] two\\nlines\n"},
      {C::Data, L::Info, "crlf\r\n", "[data:info] crlf\\n\n"},
      {C::Stage, L::Debug, "", "[stage:debug] \n"},
      {C::Sound, L::Warn, "ステージ", "[sound:warn] ステージ\n"},
  };
  // Collects all rows, because Output() returns the stream from its start.
  std::string expect;
  for (const Case& c : cases) {
    DevLogPrintf(c.category, c.level, "%s", c.text);
    expect += c.line;
  }
  EXPECT_EQ(Output(), expect);
}

// With an option present the environment text is not even reported as bad: "nonsense" warns only
// in the row without an option. With neither given, everything ends up off.
TEST_F(DevLogTest, TheCommandLineWinsOverTheEnvironment) {
  struct Case {
    std::optional<DevLogLevels> option;
    const char* environment;
    DevLogLevels expect;
    bool warned;
  } cases[] = {
      {std::nullopt, nullptr, {}, false},
      {std::nullopt, "", {}, false},
      {std::nullopt, "play:trace", Levels({{C::Play, L::Trace}}), false},
      {Levels({{C::Input, L::Info}}), "play:trace", Levels({{C::Input, L::Info}}), false},
      {Levels({{C::Input, L::Info}}), "nonsense", Levels({{C::Input, L::Info}}), false},
      {std::nullopt, "nonsense", {}, true},
  };
  for (const Case& c : cases) {
    // Starting from all-Trace makes the rows that expect an empty table prove that the old levels
    // are reset.
    SetDevLogLevels(AllAt(L::Trace));  // what a previous run left
    std::FILE* warnings = std::tmpfile();
    ASSERT_NE(warnings, nullptr);
    ConfigureDevLog(c.option, c.environment, warnings);
    EXPECT_EQ(GetDevLogLevels(), c.expect) << (c.environment ? c.environment : "(unset)");
    // The file is new for each row, so a position above 0 means a warning was written.
    EXPECT_EQ(std::ftell(warnings) > 0, c.warned) << (c.environment ? c.environment : "(unset)");
    std::fclose(warnings);
  }
}

// Gives an empty string when the file cannot be opened.
std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The limit is 1023 bytes. 1022 + 3 = 1025 is over it, and cutting at 1023 would split the
// character, so 1022 remain; 1020 + 3 = 1023 just fits. The run of 0x80 bytes has no lead byte to
// step back to, so it is cut at the limit itself.
TEST(MessageClip, LongMessagesAreCutAtACharacterBoundary) {
  struct Case {
    std::string text;
    size_t expectBytes;
  } cases[] = {
      {std::string(1023, 'a'), 1023},
      {std::string(2000, 'a'), 1023},
      {std::string(1022, 'a') + "あ", 1022},   // a three-byte character across the limit
      {std::string(1021, 'a') + "あ", 1021},
      {std::string(1020, 'a') + "あ", 1023},   // ends exactly at the limit
      {std::string(1020, 'a') + "😀", 1020},  // four bytes
      {std::string(1100, '\x80'), 1023},       // not UTF-8: cut at the limit
  };
  for (const Case& c : cases) {
    std::string s = c.text;
    ClipText(s, kMaxMessageBytes);
    EXPECT_EQ(s.size(), c.expectBytes) << c.text.size();
    EXPECT_EQ(s, c.text.substr(0, c.expectBytes));
  }
}

TEST(MessageClip, ReportAndBoxFunctionsCutLongMessagesButReportPrintfDoesNot) {
  TempDir dir;
  const std::filesystem::path report = dir.path() / "Report_Game.txt";
  ASSERT_TRUE(ReportOpen(report.string()));
  // Without a dialog backend the box text still goes to the report, which is where the test reads
  // it.
  SetDialogBackend(nullptr);
  // 1022 + 3 = 1025 bytes: over the limit, with the last character across it, so the cut text ends
  // before that character.
  const std::string lng = std::string(1022, 'x') + "あ";
  ReportPrintf("%s", lng.c_str());
  ReportTracePrintf("%s", lng.c_str());
  ErrorBoxf("%s", lng.c_str());
  const std::string cut = std::string(1022, 'x');
  EXPECT_EQ(ReadFile(report), lng + "\n" + cut + "\n" + cut + "\n");
}

}  // namespace
}  // namespace zentrel
