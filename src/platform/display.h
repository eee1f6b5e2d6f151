// The display backend: shows the finished 640×480 picture. The SDL backend scales it
// into the window; the null backend (headless runs, tests) shows nothing.
#pragma once

#include <cstdint>
#include <string>

namespace zentrel {

class Display {
 public:
  virtual ~Display() = default;
  // argb: width × height pixels, rows pitch pixels apart.
  virtual bool Present(const uint32_t* argb, int width, int height, int pitch) = 0;
  virtual void SetTitle(const std::string& utf8) = 0;
  virtual void ToggleFullscreen() {}
  virtual bool IsFullscreen() const { return false; }
};

}  // namespace zentrel
