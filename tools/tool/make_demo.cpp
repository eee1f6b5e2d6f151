#include "make_demo.h"

#include <cstdio>
#include <string>

#include "demo/demo_project.h"

namespace zentrel::tool {

int RunMakeDemo(int argc, char** argv) {
  if (argc != 1) {
    std::fprintf(stderr, "usage: zentrel4-tool make-demo DIR\n");
    return 2;
  }
  std::string error;
  if (!demo::WriteDemoProject(argv[0], error)) {
    std::fprintf(stderr, "zentrel4-tool make-demo: %s\n", error.c_str());
    return 1;
  }
  std::printf("demo project written to %s\n", argv[0]);
  return 0;
}

}  // namespace zentrel::tool
