// Showing a file in the desktop's file manager: only through the launcher a windowed run
// installs, with the file's folder as the one argument of xdg-open found on PATH, never
// through a shell.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/desktop.h"
#include "support/temp_dir.h"

namespace zentrel {
namespace {

namespace fs = std::filesystem;

// PATH set for the test's lifetime.
class ScopedPath {
 public:
  explicit ScopedPath(const std::string& path) : old_(std::getenv("PATH") ? std::getenv("PATH") : "") {
    ::setenv("PATH", path.c_str(), 1);
  }
  ~ScopedPath() { ::setenv("PATH", old_.c_str(), 1); }

 private:
  std::string old_;
};

void WriteScript(const fs::path& p, const std::string& body) {
  std::ofstream(p) << "#!/bin/sh\n" << body;
  fs::permissions(p, fs::perms::owner_all);
}

TEST(Desktop, ShowInExplorerOpensTheFilesFolderWithXdgOpen) {
  TempDir dir;
  const fs::path bin = dir.path() / "bin";
  const fs::path folder = dir.path() / "my replays; rm -rf x";  // no shell ever sees it
  fs::create_directories(bin);
  fs::create_directories(folder);
  std::ofstream(folder / "a.rpl4_960") << "x";
  const std::string file = (folder / "a.rpl4_960").string();

  std::vector<std::vector<std::string>> launched;
  auto record = [&launched](const std::vector<std::string>& argv) {
    launched.push_back(argv);
    return true;
  };
  {
    ScopedPath path("relative/bin:" + bin.string());
    // No launcher (headless runs, tests): nothing is started.
    SetDesktopLauncher(nullptr);
    EXPECT_FALSE(ShowInExplorer(file));
    // No opener on PATH.
    SetDesktopLauncher(record);
    EXPECT_EQ(FindFolderOpener(), "");
    EXPECT_FALSE(ShowInExplorer(file));
    // With one: its absolute path and the folder, as two arguments.
    WriteScript(bin / "xdg-open", "exit 0\n");
    EXPECT_EQ(FindFolderOpener(), (bin / "xdg-open").string());
    EXPECT_TRUE(ShowInExplorer(file));
    ASSERT_EQ(launched.size(), 1u);
    EXPECT_EQ(launched[0], (std::vector<std::string>{(bin / "xdg-open").string(), folder.string()}));
    // A file that does not exist is not shown.
    EXPECT_FALSE(ShowInExplorer((folder / "gone.rpl4_960").string()));
    EXPECT_EQ(launched.size(), 1u);
  }
  SetDesktopLauncher(nullptr);
}

TEST(Desktop, LaunchDetachedStartsTheProgramWithoutWaitingForIt) {
  TempDir dir;
  const fs::path script = dir.path() / "opener";
  const fs::path out = dir.path() / "out.txt";
  // The program takes a while and writes its argument: the launch returns before it ends.
  WriteScript(script, "sleep 1\nprintf '%s' \"$1\" > \"" + out.string() + "\"\n");
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(LaunchDetached({script.string(), "a b;c"}));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(800));
  for (int i = 0; i < 100 && !fs::exists(out); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  std::ifstream in(out);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "a b;c");
  // Only absolute program paths are started.
  EXPECT_FALSE(LaunchDetached({"opener"}));
  EXPECT_FALSE(LaunchDetached({}));
}

}  // namespace
}  // namespace zentrel
