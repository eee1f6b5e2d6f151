// The program's icon: a 16 × 16 pixel-art picture (the hero hopping under a sky, on grass)
// drawn with the demo's palette, enlarged by whole factors for the bigger sizes.
#pragma once

#include "demo/canvas.h"

namespace zentrel::icon {

// The icon at size × size pixels (size a multiple of 16); key pixels are transparent.
demo::Canvas PaintIcon(int size);

}  // namespace zentrel::icon
