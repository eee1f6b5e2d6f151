// Fuzz target: variable references in message texts. Any text (as a stage file may hold
// it) is substituted without reading past its end or crashing; a text without '#' comes
// back unchanged, and substituting never makes a text longer than 11 bytes per reference.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "script/message_commands.h"
#include "script/script_env.h"

namespace {

using namespace zentrel;

ScriptEnv& Env() {
  static ScriptEnv env = [] {
    ScriptEnv e;
    for (size_t i = 0; i < e.CommonVar().size(); ++i) e.CommonVar()[i] = static_cast<int32_t>(i * 2654435761u);
    for (size_t i = 0; i < e.vStageVar.size(); ++i) e.vStageVar[i] = -static_cast<int32_t>(i * 40503u);
    return e;
  }();
  return env;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string out = SubstituteVariables(text, Env());
  size_t refs = 0;
  for (char c : text) refs += c == '#';
  if (refs == 0 && out != text) std::abort();
  // A value takes at most 11 bytes (sign and 10 digits), or 10 for the width.
  if (out.size() > text.size() + refs * 11) std::abort();
  return 0;
}
