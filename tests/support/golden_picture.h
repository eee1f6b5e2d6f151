// Golden pictures: a picture is kept in the source tree as a PNG with its pixel hash beside
// it; a test compares the hash, and ZENTREL_UPDATE_GOLDEN=1 rewrites both (look at the new
// picture before committing it).
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "render/surface.h"

namespace zentrel {

// FNV-1a over the pixels' bytes (each pixel little-endian), as 16 hex digits.
std::string PixelHash(std::span<const uint32_t> pixels);
std::string PixelHash(const DDSURFACEDATA& picture);

// Compares `picture` with <source>/tests/<folder>/<name>.hash (folder e.g. "play/golden/effects").
// On a difference the picture is written as golden-actual-<name>.png into the build folder and
// the test fails, naming both files.
void CheckGoldenPicture(const DDSURFACEDATA& picture, const std::string& folder, const std::string& name);

}  // namespace zentrel
