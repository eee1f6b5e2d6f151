#include "platform/sdl/x11_window_manager.h"

#include <SDL_syswm.h>

#include <vector>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

namespace zentrel {

#if defined(SDL_VIDEO_DRIVER_X11)
namespace {

int g_xErrors = 0;
int CountXError(::Display*, XErrorEvent*) {
  ++g_xErrors;
  return 0;
}

// A 32-bit list property of a window (windows, atoms); empty when absent or of another type.
std::vector<unsigned long> ListProperty(::Display* d, Window w, Atom property, Atom type) {
  std::vector<unsigned long> values;
  Atom actualType = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(d, w, property, 0, 4096, False, type, &actualType, &format, &count, &after, &data) !=
      Success)
    return values;
  if (data && actualType == type && format == 32) {
    const auto* v = reinterpret_cast<const unsigned long*>(data);
    values.assign(v, v + count);
  }
  if (data) XFree(data);
  return values;
}

}  // namespace
#endif

WindowManagerInfo QueryWindowManager(SDL_Window* window) {
  WindowManagerInfo info;
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo wm;
  SDL_VERSION(&wm.version);
  if (!window || !SDL_GetWindowWMInfo(window, &wm) || wm.subsystem != SDL_SYSWM_X11) return info;
  ::Display* d = wm.info.x11.display;
  const Window root = DefaultRootWindow(d);
  // A running window manager names a window of its own on the root window, and that window
  // names itself (a name left behind by a window manager that has gone fails the check).
  info.running = false;
  info.fullscreen = false;
  const Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == None) return info;
  XSync(d, False);
  g_xErrors = 0;
  XErrorHandler previous = XSetErrorHandler(&CountXError);
  const std::vector<unsigned long> rootCheck = ListProperty(d, root, check, XA_WINDOW);
  if (!rootCheck.empty()) {
    const std::vector<unsigned long> ownCheck = ListProperty(d, rootCheck[0], check, XA_WINDOW);
    XSync(d, False);
    info.running = g_xErrors == 0 && !ownCheck.empty() && ownCheck[0] == rootCheck[0];
  }
  XSetErrorHandler(previous);
  if (!info.running) return info;
  const Atom supported = XInternAtom(d, "_NET_SUPPORTED", True);
  const Atom fullscreen = XInternAtom(d, "_NET_WM_STATE_FULLSCREEN", True);
  if (supported == None || fullscreen == None) return info;
  for (unsigned long atom : ListProperty(d, root, supported, XA_ATOM))
    if (atom == fullscreen) info.fullscreen = true;
#else
  (void)window;
#endif
  return info;
}

}  // namespace zentrel
