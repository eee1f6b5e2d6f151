#include "script/script_env.h"

#include <algorithm>

#include "data/sysdata.h"

namespace zentrel {

std::vector<int32_t> g_vCommonVar(kCommonVarCount, 0);
std::vector<int32_t> g_vStageVar(kStageVarCount, 0);
ScriptEnv g_ScriptEnv;

namespace {
uint32_t g_nRandomState = 1;
}

void ResetCommonVariables() { g_vCommonVar.assign(kCommonVarCount, 0); }
void ResetStageVariables() { g_vStageVar.assign(kStageVarCount, 0); }

void SeedRandom(uint32_t seed) { g_nRandomState = seed; }
uint32_t RandomState() { return g_nRandomState; }

int Random(int a, int b) {
  const long long lo = std::min(a, b), hi = std::max(a, b);
  g_nRandomState = g_nRandomState * 214013u + 2531011u;
  const long long r = (g_nRandomState >> 16) & 0x7fff;
  return static_cast<int>(lo + r % (hi - lo + 1));  // the span fits in 64 bits
}

bool ScriptSwitch(int entry) {
  return g_ScriptEnv.pSys != nullptr && entry >= 1 && entry <= cSystemData::kEntries &&
         g_ScriptEnv.pSys->Entry(entry) != 0;
}

}  // namespace zentrel
