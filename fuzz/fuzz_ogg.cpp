// Fuzz target: opening an Ogg Vorbis music file (its headers, the loop-point comments, the
// rate converter) and rendering its first second. The player reads by path; the input goes
// through a file of this process.
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "sound/music_source.h"

namespace {
// The file the input goes through, removed at exit.
struct Scratch {
  std::string path = "/tmp/zentrel-fuzz-" + std::to_string(getpid()) + ".ogg";
  ~Scratch() { std::remove(path.c_str()); }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const Scratch scratch;
  const std::string& path = scratch.path;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
  std::fclose(f);
  std::string why;
  for (bool loop : {false, true}) {
    auto player = zentrel::OpenOggPlayer(path, loop, why);
    if (!player) {
      if (why.empty()) std::abort();  // a refusal says why
      return 0;
    }
    std::vector<float> out(2 * 1024);
    for (int block = 0; block < 48; ++block) {
      const size_t got = player->Render(out.data(), 1024);
      if (got > 1024) std::abort();
      for (size_t i = 0; i < got * 2; ++i)
        if (!std::isfinite(out[i])) std::abort();
      if (got < 1024) break;
    }
  }
  return 0;
}
