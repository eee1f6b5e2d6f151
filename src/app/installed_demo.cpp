/*
 * Locates the demo project by a path relative to the running executable, and tells whether a given
 * folder is that demo.
 */
#include "app/installed_demo.h"

#include <filesystem>
#include <system_error>

#ifndef ZENTREL_DEMO_FROM_BINDIR
#define ZENTREL_DEMO_FROM_BINDIR "../share/zentrel4/demo"
#endif

namespace zentrel {

namespace fs = std::filesystem;

const char* InstalledDemoRelativePath() { return ZENTREL_DEMO_FROM_BINDIR; }

std::string InstalledDemoFolderFor(const std::string& executable, const std::string& relative) {
  if (executable.empty() || relative.empty()) return "";
  std::error_code ec;
  // With the default path, /usr/bin/x gives /usr/share/zentrel4/demo; weakly_canonical accepts
  // missing parts, hence the directory check below.
  const fs::path folder = fs::weakly_canonical(fs::path(executable).parent_path() / relative, ec);
  if (ec) return "";
  // A project folder has data/ (or its default/ twin).
  if (!fs::is_directory(folder / "data", ec) && !fs::is_directory(folder / "default", ec)) return "";
  return folder.string();
}

std::string InstalledDemoFolder() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return "";
  return InstalledDemoFolderFor(exe.string(), InstalledDemoRelativePath());
}

bool IsInstalledDemo(const std::string& folder) {
  const std::string demo = InstalledDemoFolder();
  if (demo.empty()) return false;
  std::error_code ec;
  // Compares the directories themselves, so symlinks and other spellings match; a failed lookup
  // sets ec and yields false.
  return fs::equivalent(folder, demo, ec);
}

}  // namespace zentrel
