/*
 * Reads the make-demo command line, refuses a folder that already holds part of a project unless
 * forced, and leaves the writing to demo::WriteDemoProject.
 */
#include "make_demo.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "demo/demo_project.h"

namespace zentrel::tool {

namespace {

// A folder that already holds a project (or anything of one) is not overwritten by accident.
bool HoldsAProject(const std::filesystem::path& dir) {
  // One of the four names is enough. With the error code, a failed lookup does not throw and
  // counts as not found.
  std::error_code ec;
  for (const char* part : {"data", "default", "user_data", "System.ini"})
    if (std::filesystem::exists(dir / part, ec)) return true;
  return false;
}

}  // namespace

int RunMakeDemo(int argc, char** argv) {
  bool force = false;
  const char* dir = nullptr;
  for (int i = 0; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::printf("usage: zentrel4-tool make-demo [--force] DIR\n"
                  "  --force  write the demo over a folder that already holds a project\n");
      return 0;
    } else if (std::strcmp(argv[i], "--force") == 0) {
      force = true;
    } else if (dir == nullptr && argv[i][0] != '-') {
      dir = argv[i];
    } else {
      // An unknown option or a second folder clears dir, so the check below gives the usage:
      // "make-demo a b" writes nothing, not even to a.
      dir = nullptr;
      break;
    }
  }
  if (dir == nullptr) {
    std::fprintf(stderr, "usage: zentrel4-tool make-demo [--force] DIR\n");
    return 2;
  }
  // Tested before the first write, so a refusal leaves the folder as it was.
  if (!force && HoldsAProject(dir)) {
    std::fprintf(stderr,
                 "zentrel4-tool make-demo: %s already holds a project; give --force to write the demo over it\n",
                 dir);
    return 1;
  }
  std::string error;
  if (!demo::WriteDemoProject(dir, error)) {
    std::fprintf(stderr, "zentrel4-tool make-demo: %s\n", error.c_str());
    return 1;
  }
  std::printf("demo project written to %s\n", dir);
  return 0;
}

}  // namespace zentrel::tool
