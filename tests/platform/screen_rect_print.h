// Readable test failures for screen rectangles.
#pragma once

#include <ostream>

#include "platform/screen_layout.h"

namespace zentrel {

inline std::ostream& operator<<(std::ostream& os, const ScreenRect& r) {
  return os << "{" << r.x << "," << r.y << " " << r.w << "x" << r.h << "}";
}

}  // namespace zentrel
