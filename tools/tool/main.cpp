// zentrel4-tool: helper commands for authors and testers.
#include <cstdio>
#include <cstring>

#include "json_view.h"
#include "make_demo.h"

static int Usage() {
  std::fprintf(stderr,
               "usage: zentrel4-tool inspect [--as KIND] FILE   show a record-stream file as JSON\n"
               "       zentrel4-tool inspect --project DIR      what start-up loads from a project, as JSON\n"
               "       zentrel4-tool make-demo [--force] DIR    write the demo project (--force: over an existing one)\n");
  return 2;
}

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
    Usage();
    return 0;
  }
  if (std::strcmp(argv[1], "inspect") == 0) return zentrel::tool::RunInspect(argc - 2, argv + 2);
  if (std::strcmp(argv[1], "make-demo") == 0) return zentrel::tool::RunMakeDemo(argc - 2, argv + 2);
  std::fprintf(stderr, "zentrel4-tool: '%s' is not built yet\n", argv[1]);
  return Usage();
}
