// `zentrel4-tool make-demo DIR`: writes the demo project.
#pragma once

namespace zentrel::tool {

// argv: the arguments after "make-demo". Exit code: 0 written, 1 a file could not be written, 2 usage.
int RunMakeDemo(int argc, char** argv);

}  // namespace zentrel::tool
