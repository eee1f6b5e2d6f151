/*
 * Draws the script's random numbers, tests system-data switches and aborts when no environment
 * exists; each draw advances the shared generator state, so the order of draws decides the results
 * that follow.
 */
#include "script/script_env.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "data/sysdata.h"

namespace zentrel {

int RandomGenerator::Next(int a, int b) {
  const long long lo = std::min(a, b), hi = std::max(a, b);
  state_ = state_ * 214013u + 2531011u;
  const long long r = (state_ >> 16) & 0x7fff;
  return static_cast<int>(lo + r % (hi - lo + 1));  // the span fits in 64 bits
}

bool ScriptEnv::Switch(int entry) const {
  return pSys != nullptr && entry >= 1 && entry <= cSystemData::kEntries && pSys->Entry(entry) != 0;
}

void NoScriptEnv() {
  std::fprintf(stderr, "zentrel4: script code ran in a world without a script environment\n");
  std::abort();
}

}  // namespace zentrel
