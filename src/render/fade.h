// The scene fades: the finished picture is darkened toward black over the fade length.
#pragma once

#include "render/surface.h"

namespace zentrel {

// Scales every pixel's colour by level / 256 (256 keeps the picture, 0 is black).
void DDDarken(DDSURFACEDATA* dst, int level);

// One fade in progress. Each step darkens the back buffer for the step's level and
// reports completion on the last step (after which it starts over).
class PaletteFade {
 public:
  // From black: step k of n shows level 256·k/n; completes on step n (full picture).
  bool StepIn(DDSURFACEDATA* dst, int length);
  // To black: step k of n shows level 256·(n−k)/n; completes on step n (black).
  bool StepOut(DDSURFACEDATA* dst, int length);
  void Reset() { step_ = 0; }
  int step() const { return step_; }

 private:
  int step_ = 0;
};

}  // namespace zentrel
