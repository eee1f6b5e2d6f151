/*
 * Drives the report log, the trace log and the fatal-error flag through files in a temporary
 * folder and reads the text back. The fixture opens a new report before each test and gives up the
 * test if that fails. Log contents are compared whole, so an extra line fails too; only the system
 * report is checked by line and pattern, since its figures depend on the machine.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/dialog.h"
#include "platform/fatal.h"
#include "platform/log.h"
#include "platform/system_report.h"
#include "support/temp_dir.h"

namespace zentrel {
namespace {

std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class LogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    report_ = (dir_.path() / "Report_Game.txt").string();
    ASSERT_TRUE(ReportOpen(report_));
  }
  TempDir dir_;
  std::string report_;
};

// Index 3 is one past the end of three elements: the call returns element 0, writes one report
// line, sets the flag and posts a close.
TEST_F(LogTest, BadIndexIsReportedAndElementZeroUsed) {
  std::vector<int> v = {7, 8, 9};
  EXPECT_EQ(At(v, 3), 7);
  EXPECT_EQ(g_bFatalError, 1);
  EXPECT_TRUE(ClosePosted());
  // Read before the next bad index, while the report holds just this one line.
  EXPECT_EQ(ReadFile(report_), "err V[3] ( 3 , 4 )\n");
  EXPECT_EQ(At(v, -1), 7);
  EXPECT_EQ(At(v, 1), 8);
  std::vector<double> empty;
  // There is no element zero to fall back on, so the call throws.
  EXPECT_THROW(At(empty, 0), std::out_of_range);
}

TEST_F(LogTest, ReportLinesAreAppendedAndADeletedLogStaysDeleted) {
  ReportPrintf("App : ver %s", "960");
  ReportWrite("second");
  EXPECT_EQ(ReadFile(report_), "App : ver 960\nsecond\n");
  std::filesystem::remove(report_);
  // Writing must not create the file again; the lost line shows only in the return value.
  EXPECT_FALSE(ReportWrite("lost"));
  EXPECT_FALSE(std::filesystem::exists(report_));
}

TEST_F(LogTest, DisabledTraceWritesNothingButTraceFatalStillCloses) {
  const std::string trace = (dir_.path() / "EC_Game.txt").string();
  // Switching the trace off silences the file alone: TraceFatal must still raise the fatal flag.
  TraceSetup(false, trace);
  TracePrintf("x %d", 1);
  TraceFatal("fatal %d", 2);
  EXPECT_FALSE(std::filesystem::exists(trace));
  EXPECT_EQ(g_bFatalError, 1);
  TraceSetup(true, trace);
  TraceWrite("a");
  TraceWrite("b");
  // Only the lines written after switching on: the earlier two were dropped, not kept for later.
  EXPECT_EQ(ReadFile(trace), "a\nb\n");
}

TEST_F(LogTest, EveryBoxReachesTheReportLog) {
  SetDialogBackend(nullptr);
  ReportErrorPrintf("%s の読み込みに失敗！", "bmp\\a.bmp");
  OutOfMemoryBox();
  EXPECT_EQ(ReadFile(report_), "bmp\\a.bmp の読み込みに失敗！\nメモリが不足しています！\n");
  EXPECT_EQ(g_bFatalError, 1);
}

TEST_F(LogTest, SystemReportLineFormats) {
  ReportSystem(1920, 1080);
  std::vector<std::string> lines;
  std::stringstream in(ReadFile(report_));
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 9u);
  const char* prefixes[] = {"OS : ",     "CPU : ",     "Mem Total : ", "Mem Free : ", "Vir Total : ",
                            "Vir Free : ", "HD Free : ", "Display : ",   "System Font : "};
  // rfind with position 0 can match only at the start, so this is a prefix test.
  for (size_t i = 0; i < 9; ++i) EXPECT_EQ(lines[i].rfind(prefixes[i], 0), 0u) << lines[i];
  EXPECT_NE(lines[0].find(" PID 2 Build "), std::string::npos) << lines[0];
  double mb = 0;
  char unit[8] = {};
  EXPECT_EQ(std::sscanf(lines[2].c_str(), "Mem Total : %lf%2s", &mb, unit), 2);
  EXPECT_STREQ(unit, "MB");
  // In "Mem Total : 16.000MB" the point is at 14 and the length is 20: 14 + 4 = 20 - 2, so exactly
  // three digits stand before the unit.
  EXPECT_EQ(lines[2].find('.') + 4, lines[2].size() - 2) << "three decimals: " << lines[2];
  EXPECT_EQ(lines[7], "Display : (1920,1080)");
  // The disk figure is capped at 2147483647 bytes: at most 2048 MB.
  int free = -1;
  ASSERT_EQ(std::sscanf(lines[6].c_str(), "HD Free : %dMB", &free), 1);
  EXPECT_GE(free, 0);
  // The cap is one byte short of 2048 MB, so rounding up can reach 2048.
  EXPECT_LE(free, 2048);
  int w = -1, h = -1;
  unsigned charset = 0;
  // Searches from the end, so a parenthesis in the font's name does no harm.
  const size_t paren = lines[8].rfind('(');
  ASSERT_NE(paren, std::string::npos);
  EXPECT_EQ(std::sscanf(lines[8].c_str() + paren, "(%d,%d) %u", &w, &h, &charset), 3) << lines[8];
}

}  // namespace
}  // namespace zentrel
