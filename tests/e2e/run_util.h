// Running the built programs from whole-program tests.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "support/temp_dir.h"

namespace zentrel {

struct RunResult {
  int exitCode = -1;
  std::string output;  // stdout and stderr
};

// Runs a shell command line; the output is captured.
RunResult RunCommand(const std::string& commandLine);
// The path of a built program (zentrel4, zentrel4-tool).
std::string ProgramPath(const std::string& name);
std::string ReadText(const std::filesystem::path& p);
// A project path ("data\\stg4\\x") with "/" separators, for the command line.
std::string NativePathOf(const std::string& projectPath);
// Quotes a string for the shell.
std::string Quote(const std::string& s);
// Compares the screenshot `shot` (a PNG the program wrote) byte for byte with
// tests/e2e/golden/<name>; on a difference the picture is kept as failed_<name> in the build
// folder and the test fails. ZENTREL_UPDATE_GOLDEN=1 rewrites the golden file instead (look
// at it before committing).
void CheckGoldenScreenshot(const std::filesystem::path& shot, const std::string& name);
// Runs a shell script under a private virtual X server (800x600x24, no window manager),
// killed after `seconds`.
RunResult RunUnderXvfb(const std::string& script, int seconds);

// A suite of whole-program runs on the demo project: `zentrel4-tool make-demo` writes it once
// per suite into a temporary folder (Demo()), which also holds the suite's own files (Scratch()).
class DemoSuite : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();
  static std::filesystem::path Demo() { return Scratch() / "demo"; }
  static std::filesystem::path Scratch() { return dir_->path(); }
  // Runs zentrel4 headless in the demo folder for `frames` frames with `input` as its scripted
  // input and the further arguments `args` (options, a stage); expects exit code 0 and gives
  // the state dump (a discarded value when none was written).
  static nlohmann::json PlayDemo(const std::string& input, int frames, const std::string& args);

 private:
  static TempDir* dir_;
};

}  // namespace zentrel
