#include "render/png_write.h"

#include <png.h>

#include <vector>

#include "platform/files.h"

namespace zentrel {

bool WriteSurfacePng(const DDSURFACEDATA& sd, const std::string& nativePath) {
  if (!sd.HasPicture()) return false;
  std::vector<unsigned char> rgb(static_cast<size_t>(sd.width) * static_cast<size_t>(sd.height) * 3);
  for (int y = 0; y < sd.height; ++y) {
    const uint32_t* row = sd.Row(y);
    unsigned char* out = rgb.data() + static_cast<size_t>(y) * static_cast<size_t>(sd.width) * 3;
    for (int x = 0; x < sd.width; ++x) {
      out[x * 3 + 0] = static_cast<unsigned char>(row[x] >> 16);
      out[x * 3 + 1] = static_cast<unsigned char>(row[x] >> 8);
      out[x * 3 + 2] = static_cast<unsigned char>(row[x]);
    }
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(sd.width);
  image.height = static_cast<png_uint_32>(sd.height);
  image.format = PNG_FORMAT_RGB;
  // Encoded in memory, then written like every other file the program writes (a failure
  // keeps a picture of the same name as it was and leaves no partial file).
  png_alloc_size_t size = 0;
  if (!png_image_write_get_memory_size(image, size, 0, rgb.data(), sd.width * 3, nullptr)) return false;
  std::vector<unsigned char> png(size);
  if (!png_image_write_to_memory(&image, png.data(), &size, 0, rgb.data(), sd.width * 3, nullptr)) return false;
  return WriteNativeFileAtomic(nativePath, png.data(), size);
}

}  // namespace zentrel
