// Running the built programs from whole-program tests.
#pragma once

#include <filesystem>
#include <string>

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

}  // namespace zentrel
