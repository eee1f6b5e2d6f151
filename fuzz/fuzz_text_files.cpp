// Fuzz target: the small settings and input files that are not record streams. The first
// input byte chooses the reader, the rest is the whole file: 0 System.ini, 1 KeyConfig.dat,
// 2 a scripted input file (--input).
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "data/settings.h"
#include "data/sysdata.h"
#include "input/input_script.h"
#include "input/key_config.h"

namespace {

using namespace zentrel;

// System.ini is read by path; the input goes through a file of this process, removed at exit.
struct Scratch {
  std::string path = "/tmp/zentrel-fuzz-" + std::to_string(getpid()) + ".ini";
  ~Scratch() { std::remove(path.c_str()); }
};
const std::string& ScratchFile() {
  static const Scratch scratch;
  return scratch.path;
}

void CheckSystemIni(const uint8_t* data, size_t size) {
  std::FILE* f = std::fopen(ScratchFile().c_str(), "wb");
  if (!f) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
  std::fclose(f);
  static const cSystemData sys;
  cSystemIni ini;
  FillSystemIniDefaults(ini, sys);
  std::string why;
  if (!ReadSystemIni(ScratchFile(), ini, sys, &why) && why.empty()) std::abort();  // a refusal says why
}

void CheckKeyConfig(const uint8_t* data, size_t size) {
  KEYCONFIG config;
  if (!KeyConfigFromBytes(data, size, config)) return;
  // What loads writes back to the same bytes after one round.
  const auto bytes = KeyConfigToBytes(config);
  KEYCONFIG again;
  if (!KeyConfigFromBytes(bytes.data(), bytes.size(), again)) std::abort();
  if (KeyConfigToBytes(again) != bytes) std::abort();
}

void CheckInputScript(const uint8_t* data, size_t size) {
  InputScript script;
  std::string error;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (!script.Parse(text, "fuzz", error)) {
    if (error.empty() || script.LineCount() != 0) std::abort();  // a refusal says why, keeps nothing
    return;
  }
  // Every frame asks for a defined state, also far past the last line.
  for (int64_t frame : {int64_t{-1}, int64_t{0}, int64_t{1}, int64_t{59}, int64_t{60}, int64_t{100000},
                        InputScript::kMaxFrame})
    (void)script.At(frame);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  switch (data[0] % 3) {
    case 0: CheckSystemIni(data + 1, size - 1); break;
    case 1: CheckKeyConfig(data + 1, size - 1); break;
    default: CheckInputScript(data + 1, size - 1); break;
  }
  return 0;
}
