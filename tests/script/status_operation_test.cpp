// The status commands: operators on variables, system statuses and character statuses
// through the shared table of ranges, and the flags of "status operation 2".
#include <gtest/gtest.h>

#include "command_fixture.h"
#include "script/conditions.h"
#include "script/status_operations.h"

namespace zentrel {
namespace {

// Parameters of a status operation with a constant operand.
struct StatusOp {
  // Fields left out of an initializer stay 0, which means the running character's own status, set
  // to the constant. With left = 1 the target is a variable, of the attempt (scope 0) or of the
  // stage (scope 1). Subjects 1 and 2 are target slots and 5 is the system. Operators 0 to 3 are
  // set, add, subtract and multiply. Designated initializers must follow this declaration order.
  int left = 0, scope = 0, number = 0, subject = 0, status = 0, op = 0, constant = 0;
  // For HP, hpMode chooses what a percentage is taken of: 1 the maximum, 2 the current value.
  // coord picks the coordinate kind, 1 absolute and 2 screen.
  int percent = 0, hpMode = 0, skipInvincible = 0, coord = 0, refPoint = 0;
  cCmd Make() const {
    std::vector<int32_t> p(22, 0);
    p[0] = left;
    p[1] = scope;
    p[2] = number;
    p[3] = subject;
    p[4] = status;
    p[5] = op;
    p[6] = 0;  // a constant
    p[7] = constant;
    p[14] = percent;
    p[15] = hpMode;
    p[17] = skipInvincible;
    p[18] = coord;
    p[20] = refPoint;
    return Cmd(22, p);
  }
};

struct StatusRig {
  StatusRig() {
    r.Start();
    // Both sinks work on sys, indexed by the status number, so a test can preset a value there and
    // read the result back. They capture this, so the rig must stay where it was built.
    r.env.systemStatus = [this](int status, int32_t& v) {
      v = sys[status];
      return true;
    };
    r.env.setSystemStatus = [this](int status, int32_t v) { sys[status] = v; };
  }
  // Each call makes a new command state and executes a single step, so two calls are two separate
  // uses of the command.
  void Run(cChara& c, cCmd cmd) {
    cCmdState st = r.State(c, cmd);
    r.Exec(c, st);
  }
  CommandRig r;
  int32_t sys[5] = {100, 0, 0, 50, kUnlimitedLives};
};

// Worked rows: 50 % of the maximum 200 is 100, so 20 becomes 120; with only the percent flag,
// plain 50 is added, giving 70; 50 % of the current 80 is 40, leaving 40. Lowering the maximum to
// 10 pulls HP down from 30, while raising it to 600 leaves HP alone.
TEST(StatusOperation, ChangesCharacterStatusesByTheirRules) {
  struct Case {
    const char* name;
    StatusOp op;
    int hp, maxHp;    // before
    int wantHp, wantMaxHp;
  } cases[] = {
      {"HP + 50 % of the maximum", {.status = 1, .op = 1, .constant = 50, .hpMode = 1}, 20, 200, 120, 200},
      {"HP + 50, percent flag ignored", {.status = 1, .op = 1, .constant = 50, .percent = 1}, 20, 200, 70, 200},
      {"HP - 50 % of the value", {.status = 1, .op = 2, .constant = 50, .hpMode = 2}, 80, 200, 40, 200},
      {"HP = 500 held at the maximum", {.status = 1, .op = 0, .constant = 500}, 20, 200, 200, 200},
      {"HP mode outside the table", {.status = 1, .op = 0, .constant = 5, .hpMode = 3}, 20, 200, 20, 200},
      {"maximum HP = 10 holds HP under it", {.status = 3, .op = 0, .constant = 10}, 30, 200, 10, 10},
      {"maximum HP * 3 in range", {.status = 3, .op = 3, .constant = 3}, 30, 200, 30, 600},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StatusRig rig;
    cChara& e = rig.r.Add(10, 12, true);
    e.m_nHp = c.hp;
    e.m_nMaxHp = c.maxHp;
    rig.Run(e, c.op.Make());
    EXPECT_EQ(e.m_nHp, c.wantHp);
    EXPECT_EQ(e.m_nMaxHp, c.wantMaxHp);
  }
}

TEST(StatusOperation, VariablesAndSystemStatusesAreHeldInTheirRanges) {
  StatusRig rig;
  cChara& e = rig.r.Add(10, 12, true);
  rig.r.env.CommonVar()[3] = 10;
  rig.Run(e, StatusOp{.left = 1, .scope = 0, .number = 3, .op = 1, .constant = 5}.Make());
  EXPECT_EQ(rig.r.env.CommonVar()[3], 15);
  // Far above the range, so the variable stops at its upper limit of 999999.
  rig.Run(e, StatusOp{.left = 1, .scope = 1, .number = 4, .op = 0, .constant = 5000000}.Make());
  EXPECT_EQ(rig.r.env.vStageVar[4], 999999);
  rig.Run(e, StatusOp{.subject = 5, .status = kSysScore, .op = 1, .constant = 100}.Make());
  EXPECT_EQ(rig.sys[kSysScore], 150);
  rig.Run(e, StatusOp{.subject = 5, .status = kSysTime, .op = 0, .constant = -5}.Make());
  EXPECT_EQ(rig.sys[kSysTime], 0);
  // Unlimited lives are not changed by any operator.
  rig.Run(e, StatusOp{.subject = 5, .status = kSysLives, .op = 0, .constant = 3}.Make());
  EXPECT_EQ(rig.sys[kSysLives], kUnlimitedLives);
  // An ordinary count in place of the unlimited marker shows that the same operators do work on
  // lives.
  rig.sys[kSysLives] = 3;
  rig.Run(e, StatusOp{.subject = 5, .status = kSysLives, .op = 1, .constant = 1}.Make());
  EXPECT_EQ(rig.sys[kSysLives], 4);
}

TEST(StatusOperation, SubjectsThatAreMissingOrInvincibleAreLeftAlone) {
  StatusRig rig;
  cChara& e = rig.r.Add(10, 12, true);
  cChara& hero = rig.r.Hero();
  hero.m_nMaxHp = hero.m_nHp = 30;
  rig.Run(e, StatusOp{.subject = 2, .status = 1, .op = 0, .constant = 1}.Make());  // slot 2 empty
  EXPECT_EQ(hero.m_nHp, 30);
  // Slots hold identities and count from 0, so subject 1 reads m_nTarget[0].
  e.m_nTarget[0] = hero.m_nIdentity;
  hero.m_bInvincible = 1;
  rig.Run(e, StatusOp{.subject = 1, .status = 1, .op = 0, .constant = 1, .skipInvincible = 1}.Make());
  EXPECT_EQ(hero.m_nHp, 30);
  // Without skipInvincible the same operation goes through, although the hero is still invincible.
  rig.Run(e, StatusOp{.subject = 1, .status = 1, .op = 0, .constant = 1}.Make());
  EXPECT_EQ(hero.m_nHp, 1);
}

TEST(StatusOperation, CoordinatesWarpTheCharacterUnlessABlockIsInTheWay) {
  StatusRig rig;
  // The rig's constructor has already started the stage, so Start runs again to build it with this
  // block, and the character is added only after that.
  rig.r.builder.Block(14, 5);
  rig.r.Start();
  cChara& e = rig.r.Add(8, 5, true);
  // Absolute X + 64: two cells right.
  const double x0 = e.m_dX;
  rig.Run(e, StatusOp{.status = 6, .op = 1, .constant = 64, .coord = 1}.Make());
  EXPECT_DOUBLE_EQ(e.m_dX, x0 + 64);
  // Screen Y: read and set in the same kind.
  int32_t y = 0;
  ASSERT_TRUE(ToCoordY(e, 2, 0, &e, y));
  rig.Run(e, StatusOp{.status = 7, .op = 2, .constant = 10, .coord = 2}.Make());
  int32_t y2 = 0;
  ASSERT_TRUE(ToCoordY(e, 2, 0, &e, y2));
  EXPECT_EQ(y2, y - 10);
  // Into the wall at column 14: nothing moves.
  const double x1 = e.m_dX, yy = e.m_dY;
  // The first warp left the character in column 10; 128 dots at 32 a cell would put it in column
  // 14.
  rig.Run(e, StatusOp{.status = 6, .op = 1, .constant = 128, .coord = 1}.Make());
  EXPECT_EQ(e.m_dX, x1);
  EXPECT_EQ(e.m_dY, yy);
}

TEST(StatusOperation2, SetsFlagsOfTheSubject) {
  StatusRig rig;
  cChara& e = rig.r.Add(10, 12, true);
  cChara& hero = rig.r.Hero();
  // Parameters are subject, flag and value. The flags used here are 0 vanish, 1 transparent, 2
  // fixed direction, 3 flying, 4 invincible and 5 size.
  auto run = [&](cChara& c, int subject, int flag, int v) { rig.Run(c, Cmd(23, {subject, flag, v, 0, 0})); };
  run(e, 0, 4, 1);
  EXPECT_EQ(e.m_bInvincible, 1);
  run(e, 0, 1, 1);
  EXPECT_EQ(e.m_bTransparent, 1);
  run(e, 0, 2, 1);
  EXPECT_EQ(e.m_bFixedDir, 1);
  run(e, 0, 5, 2);
  EXPECT_EQ(e.m_nSize, 2);
  EXPECT_EQ(e.m_nWidth, 64);
  // Flying switches only for the hero; the body box follows the state.
  run(e, 0, 3, 0);
  EXPECT_EQ(e.m_bFlying, 1);
  // Given a speed so that the switch back to walking can be seen to clear it.
  hero.m_dSpeedX = 3;
  run(hero, 0, 3, 1);
  EXPECT_EQ(hero.m_bFlying, 1);
  EXPECT_EQ(hero.m_nBodyH, hero.World().m_nStageBodyH2);
  EXPECT_EQ(hero.m_nBlockMode, 1);  // stopped by blocks, as on foot
  run(hero, 0, 3, 0);
  EXPECT_EQ(hero.m_bFlying, 0);
  EXPECT_EQ(hero.m_dSpeedX, 0);
  EXPECT_EQ(hero.m_nBodyH, hero.World().m_nStageBodyH);
  // Vanishing: a computer character leaves, the hero dies; an empty slot does nothing.
  run(e, 2, 0, 0);
  EXPECT_EQ(e.m_bDying, 0);
  e.m_nTarget[0] = hero.m_nIdentity;
  run(e, 1, 0, 0);
  EXPECT_EQ(hero.m_nHp, 0);
  run(e, 0, 0, 0);
  EXPECT_EQ(e.m_bDying, 1);
}

TEST(StatusOperation2, SwitchesTheSystemAutoScroll) {
  StatusRig rig;
  rig.r.harness->Stage().m_nAutoScrollX = 20;
  // The command reaches the stage through this pointer, which must be the harness's own stage for
  // the flag checked below to show up.
  rig.r.env.pStage = &rig.r.harness->Stage();
  rig.Run(rig.r.Hero(), Cmd(23, {5, 0, 1, 0, 0}));
  EXPECT_EQ(rig.r.World().m_CamX.m_bAuto, 1);
  // The stage's 20 is in tenths of a dot per frame: 2.0 dots, divided over the L steps of a frame.
  EXPECT_DOUBLE_EQ(rig.r.World().m_CamX.m_dSpeed, 2.0 / rig.r.L());
  EXPECT_EQ(rig.r.harness->Stage().m_bAutoScrollX, 1);
  rig.Run(rig.r.Hero(), Cmd(23, {5, 1, 0, 0, 0}));
  EXPECT_EQ(rig.r.World().m_CamY.m_bAuto, 0);
}

}  // namespace
}  // namespace zentrel
