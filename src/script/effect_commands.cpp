/*
 * Runs the script commands that start visual effects at a position, on the executing character or
 * on the whole screen. ExecuteEffect gathers parameters, camera, map and body-box values into an
 * EffectPlacement, lets PlaceEffect turn them into a top-left corner, and adds a record to the
 * environment's list. The other two pass prepared data to StartEffect and count a start only if
 * the effect is running afterwards. Without a database the commands do nothing.
 */
#include "script/effect_commands.h"

#include <cmath>

#include "data/database.h"
#include "objects/chara.h"
#include "objects/effect_records.h"
#include "objects/world.h"
#include "platform/fatal.h"
#include "script/commands.h"
#include "script/flow_state.h"
#include "script/message_commands.h"
#include "script/script_env.h"

namespace zentrel {

namespace {

// `right` is the last dot inside the box, hence the + 1: edges 10 and 19 give 15.
double CentreX(const Box& b) { return (b.left + b.right + 1) / 2; }
double CentreY(const Box& b) { return (b.top + b.bottom + 1) / 2; }

}  // namespace

void PlaceEffect(const EffectPlacement& p, double& x, double& y) {
  // Integer halves, so an odd width of 33 shifts the corner by 16. The centred placements subtract
  // them to get from centre to top-left.
  const int a = p.width / 2, b = p.height / 2;
  const double X = p.X, Y = p.Y;
  switch (p.placement) {
    case 1:  // centred on the current object
      x = p.selfCX - a + p.ox;
      y = p.selfCY - b + p.oy;
      return;
    case 2:  // centred on the hero
      x = p.heroCX - a + p.ox;
      y = p.heroCY - b + p.oy;
      return;
    case 3:  // screen position of the top-left
      x = p.camX + (p.dots ? X : 32 * X) + p.ox;
      y = p.camY + (p.dots ? Y : 32 * Y) + p.oy;
      return;
    case 4:  // screen position of the centre (a block's centre in block units)
      // With camX 100, X = 3 in block units, width 64 and no offset: 100 + 96 + 16 - 32 = 180.
      x = p.camX + (p.dots ? X : 32 * X + 16) - a + p.ox;
      y = p.camY + (p.dots ? Y : 32 * Y + 16) - b + p.oy;
      return;
    case 5:  // stage position of the top-left
      x = p.mapLeft + (p.dots ? X : 32 * X) + p.ox;
      y = p.mapTop + (p.dots ? Y : 32 * Y) + p.oy;
      return;
    case 6:  // stage position of the centre
      x = p.mapLeft + (p.dots ? X : 32 * X + 16) + p.ox - a;
      y = p.mapTop + (p.dots ? Y : 32 * Y + 16) + p.oy - b;
      return;
    default:  // the middle of the screen
      x = p.camX + 320 - a + p.ox;
      y = p.camY + 240 - b + p.oy;
      return;
  }
}

CmdResult ExecuteEffect(cChara& self, cFlowState*, cCmdState& cs) {
  const cCmd& cmd = *cs.m_pCmd;
  ScriptEnv& env = EnvOf(self);
  if (env.bClosing || env.pEffects == nullptr || env.pDb == nullptr) return CmdResult{};
  const int number = Param(cmd, 0);
  // Number 0 removes the placed effects and starts nothing.
  if (number == 0) {
    env.pEffects->records.clear();
    return CmdResult{};
  }
  const cDatabase& db = *env.pDb;
  if (db.m_lstEffect.empty()) return CmdResult{};
  const cDbEffect& e = At(db.m_lstEffect, number);
  const double scale = Param(cmd, 6);
  // The scale is a percentage, rounded to the nearest dot with halves going up: a cell of 33 at 50
  // gives 17.
  const int width = static_cast<int>(std::lround(scale * e.m_nCellWidth / 100.0));
  const int height = static_cast<int>(std::lround(scale * e.m_nCellHeight / 100.0));
  const cObjectWorld& w = self.World();
  EffectPlacement p;
  p.placement = Param(cmd, 1);
  p.X = Param(cmd, 2);
  p.Y = Param(cmd, 3);
  p.ox = Param(cmd, 4);
  p.oy = Param(cmd, 5);
  p.dots = Param(cmd, 8) == 1;
  p.width = width;
  p.height = height;
  p.camX = w.m_CamX.m_dPos;
  p.camY = w.m_CamY.m_dPos;
  p.mapLeft = w.MapLeft();
  p.mapTop = w.MapTop();
  p.selfCX = CentreX(self.BodyBox());
  p.selfCY = CentreY(self.BodyBox());
  // Without a hero the hero centre keeps its initial value, which matters only for placement 2.
  if (const cChara* h = w.Hero()) {
    p.heroCX = CentreX(h->BodyBox());
    p.heroCY = CentreY(h->BodyBox());
  }
  double x = 0, y = 0;
  PlaceEffect(p, x, y);
  const bool stops = Param(cmd, 7) != 0;
  // Compares the rounded sizes, not the scale: 101 percent of a 32-dot cell is still 32 and does
  // not count as scaled.
  const bool scaled = width != e.m_nCellWidth || height != e.m_nCellHeight;
  // The record is added before the wait, so the effect is already in the list while the game
  // stands still.
  AddEffectRecord(*env.pEffects, db, number, x, y, width, height, scaled, stops);
  // The game stops while the whole animation plays (a wait with no key).
  if (stops) {
    ModalWaitRequest wait;
    wait.kind = 2;
    wait.frames = EffectAnimationFrames(db, number);
    RunModalWait(env, wait);
  }
  return CmdResult{};
}

CmdResult ExecuteCharaEffect(cChara& self, cFlowState*, cCmdState& cs) {
  const cCmd& cmd = *cs.m_pCmd;
  const ScriptEnv& env = EnvOf(self);
  if (env.pDb == nullptr) return CmdResult{};
  StartEffect(self.m_Effect, env.pDb->m_lstCharaEffectPrep, Param(cmd, 0), Param(cmd, 1), Param(cmd, 2) != 0);
  // The effect starts even without pEffects; only the count is skipped.
  if (self.m_Effect.Running() && env.pEffects != nullptr) ++env.pEffects->charaEffectsStarted;
  return CmdResult{};
}

CmdResult ExecuteScreenEffect(cChara& self, cFlowState*, cCmdState& cs) {
  const cCmd& cmd = *cs.m_pCmd;
  ScriptEnv& env = EnvOf(self);
  if (env.pDb == nullptr || env.pEffects == nullptr) return CmdResult{};
  // The screen effect lives in the environment, so characters share one, whereas
  // ExecuteCharaEffect uses the character's own.
  StartEffect(env.pEffects->screen, env.pDb->m_lstScrEffectPrep, Param(cmd, 0), Param(cmd, 1), Param(cmd, 2) != 0);
  if (env.pEffects->screen.Running()) ++env.pEffects->screenEffectsStarted;
  return CmdResult{};
}

}  // namespace zentrel
