// The program's spine: start-up, the frame loop and the close path.
#pragma once

#include "app/options.h"

namespace zentrel {

class Platform;

// Runs the whole program on a platform (a window, or headless). Returns the exit code:
// 0 after a normal close, 1 when start-up failed or a fatal error closed the program.
int RunGame(const Options& options, Platform& platform);

}  // namespace zentrel
