/*
 * Gives a surface its texel storage and takes it away again.
 */
#include "render/surface.h"

namespace zentrel {

void AllocatePicture(DDSURFACEDATA& sd, int w, int h, uint32_t fill, bool transparent) {
  if (!sd.lpDT) sd.lpDT = std::make_unique<DTTEXTUREDATA>();
  sd.width = sd.texWidth = w;
  sd.height = sd.texHeight = h;
  sd.lpDT->transparent = transparent ? 1 : 0;
  sd.lpDT->texels.assign(static_cast<size_t>(w) * static_cast<size_t>(h), fill);
  // An old index map would not match the new texels.
  sd.lpDT->paletteIndexMap.clear();
}

void DDReleaseSurface(DDSURFACEDATA* sd) {
  if (!sd) return;
  // The aliased surface keeps its picture; only the link is cut.
  if (sd->lpAliasOf) {
    sd->lpAliasOf = nullptr;
    return;
  }
  sd->lpDT.reset();
}

}  // namespace zentrel
