// zentrel4-tool: helper commands for authors and testers.
#include <cstdio>
#include <cstring>

#include "app/version.h"
#include "json_view.h"
#include "make_demo.h"

// Printed both for --help and after a mistake. The exit codes listed here are those the commands
// return, so the two must change together.
static const char kUsage[] =
    "usage: zentrel4-tool inspect [--as KIND] FILE   show a record-stream file as JSON\n"
    "       zentrel4-tool inspect --project DIR      what start-up loads from a project, as JSON\n"
    "       zentrel4-tool make-demo [--force] DIR    write the demo project (--force: over an existing one)\n"
    "       zentrel4-tool -h | --help                show this help\n"
    "       zentrel4-tool --version                  show the version\n"
    "  --as KIND  read FILE as this kind (zentrel4-tool inspect --help lists the kinds)\n"
    "Exit codes: 0 success; 1 a file could not be read or written; 2 bad command line.\n"
    "More: man 1 zentrel4-tool\n";

// For mistakes only: help that was asked for is printed by main on standard output with exit code
// 0.
static int Usage() {
  std::fputs(kUsage, stderr);
  return 2;
}

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  // Only the first argument is tested, so a --help after a command name is left to that command.
  if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (std::strcmp(argv[1], "--version") == 0) {
    std::printf("zentrel4-tool %s\n", zentrel::kVersionText);
    return 0;
  }
  // The command gets only what follows its name. With nothing after it, argc is 0 and the command
  // prints its own usage.
  if (std::strcmp(argv[1], "inspect") == 0) return zentrel::tool::RunInspect(argc - 2, argv + 2);
  if (std::strcmp(argv[1], "make-demo") == 0) return zentrel::tool::RunMakeDemo(argc - 2, argv + 2);
  std::fprintf(stderr, "zentrel4-tool: unknown command '%s'\n", argv[1]);
  return Usage();
}
