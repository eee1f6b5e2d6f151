/*
 * Turns a picture's pixels into a hash text and holds it against the one stored in the source
 * tree. In update mode the stored picture and hash are rewritten and nothing is compared;
 * otherwise a mismatch saves the actual picture and fails the test.
 */
#include "support/golden_picture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "render/png_write.h"

namespace zentrel {

namespace {

struct Fnv {
  uint64_t h = 1469598103934665603ull;
  void Add(uint32_t v) {
    // Low byte first, whatever the host's byte order: 0xFF123457 goes in as 57, 34, 12, FF.
    for (int i = 0; i < 4; ++i) {
      h ^= (v >> (8 * i)) & 0xFF;
      h *= 1099511628211ull;
    }
  }
  std::string Text() const {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
    return buf;
  }
};

}  // namespace

std::string PixelHash(std::span<const uint32_t> pixels) {
  Fnv f;
  for (uint32_t v : pixels) f.Add(v);
  return f.Text();
}

std::string PixelHash(const DDSURFACEDATA& picture) {
  Fnv f;
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) f.Add(picture.Row(y)[x]);
  return f.Text();
}

void CheckGoldenPicture(const DDSURFACEDATA& picture, const std::string& folder, const std::string& name) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::path(ZENTREL_SOURCE_DIR) / "tests" / folder;
  const std::string hash = PixelHash(picture);
  const char* update = std::getenv("ZENTREL_UPDATE_GOLDEN");
  if (update && std::string(update) == "1") {
    fs::create_directories(dir);
    // A failed assertion returns from here, so the hash is not rewritten without its picture.
    ASSERT_TRUE(WriteSurfacePng(picture, (dir / (name + ".png")).string()));
    std::ofstream(dir / (name + ".hash")) << hash << "\n";
    return;
  }
  std::ifstream in(dir / (name + ".hash"));
  // Stays empty when the hash file is missing, which never equals 16 digits, so a missing golden
  // fails.
  std::string expected;
  in >> expected;
  if (hash != expected) {
    const fs::path actual = fs::path(ZENTREL_BINARY_DIR) / ("golden-actual-" + name + ".png");
    WriteSurfacePng(picture, actual.string());
    ADD_FAILURE() << name << ": picture hash " << hash << ", golden " << expected << "; compare " << actual.string()
                  << " with " << (dir / (name + ".png")).string();
  }
}

}  // namespace zentrel
