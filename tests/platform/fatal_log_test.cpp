#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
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
    g_bFatalError = 0;
    TakeClosePosted();
  }
  void TearDown() override {
    g_bFatalError = 0;
    TakeClosePosted();
    TraceSetup(false, "");
  }
  TempDir dir_;
  std::string report_;
};

TEST_F(LogTest, BadIndexIsReportedAndElementZeroUsed) {
  std::vector<int> v = {7, 8, 9};
  EXPECT_EQ(At(v, 3), 7);
  EXPECT_EQ(g_bFatalError, 1);
  EXPECT_TRUE(ClosePosted());
  EXPECT_EQ(ReadFile(report_), "err V[3] ( 3 , 4 )\n");
  EXPECT_EQ(At(v, -1), 7);
  EXPECT_EQ(At(v, 1), 8);
  std::vector<double> empty;
  EXPECT_THROW(At(empty, 0), std::out_of_range);
}

TEST_F(LogTest, ReportLinesAreAppendedAndADeletedLogStaysDeleted) {
  ReportPrintf("App : ver %s", "960");
  ReportWrite("second");
  EXPECT_EQ(ReadFile(report_), "App : ver 960\nsecond\n");
  std::filesystem::remove(report_);
  EXPECT_FALSE(ReportWrite("lost"));
  EXPECT_FALSE(std::filesystem::exists(report_));
}

TEST_F(LogTest, DisabledTraceWritesNothingButTraceFatalStillCloses) {
  const std::string trace = (dir_.path() / "EC_Game.txt").string();
  TraceSetup(false, trace);
  TracePrintf("x %d", 1);
  TraceFatal("fatal %d", 2);
  EXPECT_FALSE(std::filesystem::exists(trace));
  EXPECT_EQ(g_bFatalError, 1);
  TraceSetup(true, trace);
  TraceWrite("a");
  TraceWrite("b");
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
  const std::string text = ReadFile(report_);
  const char* patterns[] = {
      R"(OS : .+ PID 2 Build \d+\n)",     R"(CPU : .+ \d+\n)",         R"(Mem Total : \d+\.\d{3}MB\n)",
      R"(Mem Free : +\d+MB\n)",           R"(Vir Total : \d+\.\d{3}MB\n)", R"(Vir Free : +\d+MB\n)",
      R"(HD Free : +\d+MB\n)",            R"(Display : \(1920,1080\)\n)",  R"(System Font : .+ \(\d+,\d+\) \d+\n)",
  };
  for (const char* p : patterns) EXPECT_TRUE(std::regex_search(text, std::regex(p))) << p << "\n" << text;
  // The disk figure is capped at 2147483647 bytes: at most 2048 MB.
  std::smatch m;
  ASSERT_TRUE(std::regex_search(text, m, std::regex(R"(HD Free : +(\d+)MB)")));
  EXPECT_LE(std::stoi(m[1]), 2048);
}

}  // namespace
}  // namespace zentrel
