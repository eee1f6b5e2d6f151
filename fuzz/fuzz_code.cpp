// Fuzz target: the code language. The input is a code text run for a computer character
// that targets the hero, in a small world with every system status wired to plain values.
// Any text must end (in bounded time) without a crash; the character's statuses stay in
// their ranges whatever the text assigned.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "objects/world.h"
#include "platform/dialog.h"
#include "platform/fatal.h"
#include "script/code_language.h"
#include "script/flows.h"
#include "script/script_env.h"
#include "script/status_operations.h"
#include "stage/block_map.h"
#include "stage/stage.h"
#include "data/sysdata.h"

namespace {

using namespace zentrel;

class SilentBoxes : public DialogBackend {
 public:
  BoxAnswer Show(const std::string&, const std::string&, BoxButtons) override { return BoxAnswer::Ok; }
};

struct Fixture {
  Fixture() {
    SetDialogBackend(&boxes);
    stage.m_nWidth = 20;
    stage.m_nHeight = 15;
    stage.m_nWidthDots = 20 * 32;
    stage.m_nHeightDots = 15 * 32;
    stage.SetHitCheckLevel(2);
    cBlockDef wall;
    wall.m_nGraphic = 1;
    wall.m_nHitKind = 1;
    for (int c = 0; c < 20; ++c) {
      wall.m_nColumn = static_cast<int16_t>(c);
      wall.m_nRow = 14;
      stage.m_vBlock.push_back(wall);
    }
    map.Build(stage);
    sys.SetEntry(59, 0);
  }
  SilentBoxes boxes;
  cStage stage;
  cBlockMap map;
  cSystemData sys;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Fixture fx;
  if (size > 8192) return 0;
  cObjectWorld world;
  world.Setup(fx.stage, fx.map, fx.sys);
  ScriptEnv env;
  env.pSys = &fx.sys;
  int32_t system[5] = {100, 0, 0, 0, kUnlimitedLives};
  env.systemStatus = [&system](int status, int32_t& v) {
    v = system[status];
    return true;
  };
  env.setSystemStatus = [&system](int status, int32_t v) { system[status] = v; };
  InstallScriptHooks(world, env);
  cCharaDef heroDef;
  heroDef.m_nOperator = 0;
  cChara& hero = world.AddCharacter(heroDef, cObjectWorld::CellX(2), cObjectWorld::CellY(13), true);
  cCharaDef enemyDef;
  enemyDef.m_nFlying = 1;
  cChara& enemy = world.AddCharacter(enemyDef, cObjectWorld::CellX(8), cObjectWorld::CellY(6));
  enemy.m_nTarget[0] = hero.m_nIdentity;

  const std::string_view text(reinterpret_cast<const char*>(data), size);
  RunCode(text, enemy);

  for (const cChara* c : {&hero, &enemy}) {
    if (c->m_nHp < 0 || c->m_nHp > c->m_nMaxHp || c->m_nMaxHp < 0 || c->m_nMaxHp > 999999) std::abort();
    if (c->m_nZ < 0 || c->m_nZ > 7 || c->m_nCharaId < 0 || c->m_nCharaId > 99) std::abort();
    for (int32_t v : c->m_nVar)
      if (v < -999999 || v > 999999) std::abort();
  }
  for (int32_t v : env.CommonVar())
    if (v < -999999 || v > 999999) std::abort();
  if (system[kSysTime] < 0 || system[kSysTime] > 999 || system[kSysLives] != kUnlimitedLives) std::abort();
  // Variable numbers outside their lists take the fatal path, as every bad index does.
  g_bFatalError = 0;
  TakeClosePosted();
  return 0;
}
