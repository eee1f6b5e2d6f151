// The display backend: shows the finished 640×480 picture. The SDL backend scales it
// into the window; the null backend (headless runs, tests) shows nothing.
#pragma once

#include <cstdint>
#include <string>

#include "platform/screen_layout.h"

namespace zentrel {

class Display {
 public:
  virtual ~Display() = default;
  // argb: width × height pixels, rows pitch pixels apart.
  virtual bool Present(const uint32_t* argb, int width, int height, int pitch) = 0;
  virtual void SetTitle(const std::string& utf8) = 0;
  virtual void ToggleFullscreen() {}
  virtual bool IsFullscreen() const { return false; }
  // How the picture is scaled, and the VSync setting (0 off, 1 on, 2 automatic). Vsync is
  // used only where the screen shows the game's frame rate.
  virtual void SetPresentation(ScaleMode /*mode*/, int /*vsyncSetting*/) {}
  virtual ScaleMode scaleMode() const { return ScaleMode::Fill; }
  // True while each Present waits for the screen and the screen shows fps frames a second:
  // the caller then does not pace the frames itself.
  virtual bool PacesFrames(int /*fps*/) const { return false; }
};

}  // namespace zentrel
