// Screenshots: a surface written as an RGB PNG (libpng).
#pragma once

#include <string>

#include "render/surface.h"

namespace zentrel {

// nativePath is a Linux path. False (with nothing left behind) when it cannot be written.
bool WriteSurfacePng(const DDSURFACEDATA& sd, const std::string& nativePath);

}  // namespace zentrel
