// Fuzz target: the image decoder (Windows bitmaps and PNG) on arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "render/bitmap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zentrel::DecodeLimits limits;
  limits.maxSide = 4096;
  limits.maxPixels = 1 << 22;  // keeps each run's memory small
  zentrel::DecodedImage image;
  std::string why;
  if (zentrel::DecodeImage(data, size, image, &why, limits)) {
    // A decoded picture is complete and within the limits.
    if (image.width <= 0 || image.height <= 0 ||
        image.argb.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height))
      std::abort();
    volatile uint32_t sink = 0;
    for (uint32_t p : image.argb) sink = sink ^ p;
    (void)sink;
  } else if (why.empty() || !image.argb.empty()) {
    std::abort();  // a refusal always says why and leaves no picture behind
  }
  return 0;
}
