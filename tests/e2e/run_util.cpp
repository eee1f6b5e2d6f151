/*
 * Runs the built programs through the shell and hands back their output and exit code for the
 * tests to judge. Launches go through RunCommand, with Quote keeping a path or script one shell
 * word. DemoSuite shares one temporary folder across a suite: SetUpTestSuite must create it before
 * PlayDemo uses it, and TearDownTestSuite deletes it.
 */
#include "run_util.h"

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace zentrel {

RunResult RunCommand(const std::string& commandLine) {
  RunResult r;
  const std::string cmd = commandLine + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  // Without a pipe the result keeps exit code -1 and empty output.
  if (!p) return r;
  std::array<char, 4096> buf;
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.output.append(buf.data(), n);
  // Reading to the end comes first: pclose waits for the child, which could block forever on a
  // full pipe.
  const int status = pclose(p);
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

std::string ProgramPath(const std::string& name) { return std::string(ZENTREL_BINARY_DIR) + "/" + name; }

// A file that cannot be opened reads as an empty string.
std::string ReadText(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::string NativePathOf(const std::string& projectPath) {
  std::string out = projectPath;
  for (char& c : out)
    if (c == '\\') c = '/';
  return out;
}

std::string Quote(const std::string& s) {
  std::string out = "'";
  for (char c : s) {
    // A single quote closes the string, adds an escaped quote and reopens it: it's becomes
    // 'it'\''s'.
    if (c == '\'')
      out += "'\\''";
    else
      out += c;
  }
  return out + "'";
}

void CheckGoldenScreenshot(const std::filesystem::path& shot, const std::string& name) {
  namespace fs = std::filesystem;
  const fs::path golden = fs::path(ZENTREL_SOURCE_DIR) / "tests" / "e2e" / "golden" / name;
  ASSERT_TRUE(fs::exists(shot)) << "no picture was written for " << name;
  if (std::getenv("ZENTREL_UPDATE_GOLDEN") != nullptr) {
    fs::copy_file(shot, golden, fs::copy_options::overwrite_existing);
    return;
  }
  // A missing golden file reads as empty, so it counts as a difference.
  if (ReadText(shot) != ReadText(golden)) {
    const fs::path kept = fs::path(ZENTREL_BINARY_DIR) / ("failed_" + name);
    fs::copy_file(shot, kept, fs::copy_options::overwrite_existing);
    ADD_FAILURE() << "the picture differs from tests/e2e/golden/" << name << "; this run's: " << kept;
  }
}

RunResult RunUnderXvfb(const std::string& script, int seconds) {
  // With 60 seconds, TERM comes at 60 and KILL at 65 if the run is still alive.
  return RunCommand("timeout -k 5 " + std::to_string(seconds) + " " +
                    Quote(std::string(ZENTREL_SOURCE_DIR) + "/tests/e2e/with_xvfb.sh") + " sh -c " + Quote(script));
}

TempDir* DemoSuite::dir_ = nullptr;

void DemoSuite::SetUpTestSuite() {
  dir_ = new TempDir();
  RunResult r = RunCommand(ProgramPath("zentrel4-tool") + " make-demo " + Quote(Demo().string()));
  ASSERT_EQ(r.exitCode, 0) << r.output;
}

nlohmann::json DemoSuite::PlayDemo(const std::string& input, int frames, const std::string& args) {
  const std::filesystem::path script = Scratch() / "input.txt";
  // The temporary stream closes at the semicolon, so the script is on disk before the program
  // starts.
  std::ofstream(script) << input;
  const std::filesystem::path dump = Scratch() / "state.json";
  // Otherwise a run that writes no dump would return the previous run's state.
  std::filesystem::remove(dump);
  RunResult r = RunCommand("cd " + Quote(Demo().string()) + " && " + ProgramPath("zentrel4") + " --headless --input " +
                           Quote(script.string()) + " --frames " + std::to_string(frames) + " --dump " +
                           Quote(dump.string()) + " " + args);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  return nlohmann::json::parse(ReadText(dump), nullptr, false);
}

void DemoSuite::TearDownTestSuite() {
  delete dir_;
  dir_ = nullptr;
}

}  // namespace zentrel
