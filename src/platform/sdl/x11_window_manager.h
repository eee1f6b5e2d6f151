// What the window manager offers an SDL window. Only the X Window System runs without one;
// on any other windowing system both answers are yes.
#pragma once

#include <SDL.h>

namespace zentrel {

struct WindowManagerInfo {
  bool running = true;     // a window manager manages the windows (decorations, placement)
  bool fullscreen = true;  // it makes a window full screen on request
};

WindowManagerInfo QueryWindowManager(SDL_Window* window);

}  // namespace zentrel
