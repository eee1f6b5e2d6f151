// The code language: evaluation order, operators and their ranges, parentheses and rand,
// objects and statuses, and every error with its box.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "command_fixture.h"
#include "script/code_language.h"
#include "script/status_operations.h"
#include "support/fresh_state.h"

namespace zentrel {
namespace {

// A rig whose system statuses live in plain fields.
struct CodeRig {
  CodeRig() {
    r.Start();
    r.env.systemStatus = [this](int status, int32_t& v) {
      v = sys[status];
      return true;
    };
    r.env.setSystemStatus = [this](int status, int32_t v) { sys[status] = v; };
  }
  CommandRig r;
  int32_t sys[5] = {120, 0, 0, 50, kUnlimitedLives};
};

TEST(CodeLanguage, EvaluatesByPrecedenceAndTheOperandSwitch) {
  struct Case {
    const char* text;
    bool switch59;
    int32_t value;    // the result of the whole text
    int32_t common1;  // C1 afterwards
  } cases[] = {
      {"1 + 2 + 3", false, 6, 0},
      {"1 + 2 + 3", true, 5, 0},  // the right operand stays in the list
      {"C1 = 2 * 3 + 1", false, 7, 7},
      {"C1 = 2 * 3 + 1", true, 6, 6},
      {"2 + 3 * 4", false, 14, 0},
      {"10 - 4 - 3", false, 3, 0},
      {"20 / 3 % 4", false, 2, 0},
      {"-7 % 3", false, -1, 0},
      {"7 / -2", false, -3, 0},
      {"C1 = 5000000", false, 999999, 999999},  // variables hold -999999 … 999999
      {"", false, 0, 0},
      {"42", false, 42, 0},
      {"abc", false, 0, 0},  // a token without digits is 0
      {"2147483647 + 1", false, INT_MAX, 0},  // 64-bit arithmetic, then held in 32 bits
      {"-2147483648 - 1", false, INT_MIN, 0},
      {"-2147483648 / -1", false, INT_MIN, 0},
      {"-2147483648 % -1", false, 0, 0},
      {"99999999999999999999999 * 1", false, INT_MAX, 0},  // numbers saturate
      {"65536 * 65536", false, INT_MAX, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    CodeRig rig;
    rig.r.sys.SetEntry(59, c.switch59 ? 1 : 0);
    CodeEvaluator e(rig.r.Hero());
    EXPECT_EQ(e.EvaluateText(c.text), c.value);
    EXPECT_FALSE(e.Failed());
    EXPECT_EQ(rig.r.env.CommonVar()[1], c.common1);
  }
}

TEST(CodeLanguage, AssignsCharacterStatusesWithinTheirRanges) {
  CodeRig rig;
  cChara& e = rig.r.Add(10, 12, true);
  e.m_nMaxHp = 40;
  e.m_nHp = 5;
  auto run = [&](const std::string& text) { return RunCode(text, e); };
  EXPECT_EQ(run("my.v1 = -7 % 3"), 1);
  EXPECT_EQ(e.m_nVar[1], -1);
  EXPECT_EQ(run("my.v1 = 7 / 2"), 1);
  EXPECT_EQ(e.m_nVar[1], 3);
  // Stored 0, the range of HP; the damage path is not taken.
  EXPECT_EQ(run("my.hp = my.hp - 10"), 1);
  EXPECT_EQ(e.m_nHp, 0);
  EXPECT_EQ(run("hp = 500"), 1);  // the current object when none is named
  EXPECT_EQ(e.m_nHp, 40);         // at most the maximum
  EXPECT_EQ(run("my.mhp = 10"), 1);
  EXPECT_EQ(e.m_nHp, 10);  // HP held under the new maximum
  EXPECT_EQ(run("my.z = 9"), 1);
  EXPECT_EQ(e.m_nZ, 7);
  EXPECT_EQ(run("my.cid = -5"), 1);
  EXPECT_EQ(e.m_nCharaId, 0);
  EXPECT_EQ(run("my.imp = 100"), 1);
  EXPECT_EQ(e.m_nBodyImpact, 20);
  EXPECT_EQ(run("my.getsc = -2000000"), 1);
  EXPECT_EQ(e.m_nScore, -999999);
  EXPECT_EQ(run("my.stop = 100"), 1);
  EXPECT_EQ(e.m_nEaseOfStopping, 100);
  EXPECT_DOUBLE_EQ(e.m_dBrake, e.World().m_K.Accel(100));
  // Written without spaces it is one constant token: nothing changes.
  EXPECT_EQ(run("my.hp=5"), 1);
  EXPECT_EQ(e.m_nHp, 10);
  // The value of an assignment is the value stored.
  CodeEvaluator ev(e);
  EXPECT_EQ(ev.EvaluateText("(my.v1 = 2) + (my.v2 = 3)"), 5);
  EXPECT_EQ(e.m_nVar[1], 2);
  EXPECT_EQ(e.m_nVar[2], 3);
}

TEST(CodeLanguage, ParenthesesAndCallsRunFirstAndCountOnlyAtTheStartOfAWord) {
  CodeRig rig;
  cChara& h = rig.r.Hero();
  // The assignment in the parenthesis is seen by the token written before it.
  CodeEvaluator e(h);
  EXPECT_EQ(e.EvaluateText("C1 + (C1 = 5)"), 10);
  EXPECT_EQ(e.EvaluateText("((2 + 3) * (4 - 1))"), 15);
  EXPECT_EQ(e.EvaluateText("C2 = rand(rand(3,3), 3) * 2"), 6);
  EXPECT_EQ(rig.r.env.CommonVar()[2], 6);
  // A word before "(" is a function name; an unknown one stays in the text.
  EXPECT_EQ(e.EvaluateText("foo(3)"), 0);
  EXPECT_FALSE(e.Failed());
}

TEST(CodeLanguage, RandUsesTheAttemptGeneratorWithBoundsInEitherOrder) {
  CodeRig rig;
  rig.r.env.random.Seed(1);
  EXPECT_EQ(RunCode("C5 = rand(6,1)", rig.r.Hero()), 1);
  EXPECT_EQ(rig.r.env.CommonVar()[5], 6);  // the first draw of a fresh generator
  for (int i = 0; i < 50; ++i) {
    RunCode("C5 = rand(1, 6)", rig.r.Hero());
    EXPECT_GE(rig.r.env.CommonVar()[5], 1);
    EXPECT_LE(rig.r.env.CommonVar()[5], 6);
  }
}

TEST(CodeLanguage, ErrorsShowTheirBoxAndStopTheEvaluation) {
  struct Case {
    const char* text;
    const char* box;  // "" no box
  } cases[] = {
      {"my.v1 = 5 / 0", "0除算が行われました！(my.v1 = 5 / 0)"},
      {"my.v1 = 5 % 0", "0除算が行われました！(my.v1 = 5 % 0)"},
      {"my.v1 = (1 + 2", "\")\"が見つかりません！"},
      {"my.v1 = rand(1, 2", "関数 rand で\")\"が見つかりません！"},
      {"my.v1 = rand(1)", "関数 rand の引数が不正です！"},
      {"my.v1 = rand(1, 2, 3)", "関数 rand の引数が不正です！"},
      {"foo.v1 = 1", "オブジェクト \"foo.\" が認識できません！"},
      {"my.hp=(my.hp + 1)", "オブジェクト \"hp=(my.\" が認識できません！"},  // "my.hp=" was a function name
      {"my.v9 = 1", "代入先が不正です！"},  // v9 is a constant token
      {"3 = 4", "代入先が不正です！"},
      {"tg2.v1 = 1", ""},  // an empty target slot
      {"sys.v1 = 1", ""},  // a character status of the system
      {"my.v1 = + 1", ""},  // an operator without two operands
      {"my.v1 = 1 +", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    CodeRig rig;
    RecordedBoxes boxes;
    cChara& h = rig.r.Hero();
    h.m_nVar[1] = 77;
    EXPECT_EQ(RunCode(c.text, h), 0);
    EXPECT_EQ(h.m_nVar[1], 77);  // the target keeps its value
    if (*c.box) EXPECT_EQ(boxes.texts, std::vector<std::string>{c.box});
    else EXPECT_TRUE(boxes.texts.empty());
  }
}

TEST(CodeLanguage, AssignmentsMadeBeforeAnErrorStay) {
  CodeRig rig;
  RecordedBoxes boxes;
  EXPECT_EQ(RunCode("(C1 = 4) + (C2 = 1 / 0)", rig.r.Hero()), 0);
  EXPECT_EQ(rig.r.env.CommonVar()[1], 4);
  EXPECT_EQ(rig.r.env.CommonVar()[2], 0);
  EXPECT_EQ(boxes.texts.size(), 1u);
}

TEST(CodeLanguage, ObjectsNameTheHeroTargetsAndTheSystem) {
  CodeRig rig;
  cChara& e = rig.r.Add(10, 12, true);
  cChara& hero = rig.r.Hero();
  hero.m_nMaxHp = hero.m_nHp = 30;
  e.m_nTarget[1] = hero.m_nIdentity;  // target slot 2
  EXPECT_EQ(RunCode("pl.v3 = 9", e), 1);
  EXPECT_EQ(hero.m_nVar[3], 9);
  EXPECT_EQ(RunCode("tg2.hp = tg2.hp - 12", e), 1);
  EXPECT_EQ(hero.m_nHp, 18);
  EXPECT_EQ(RunCode("C1 = my.x_rel", hero), 1);
  EXPECT_EQ(rig.r.env.CommonVar()[1], 0);
  // System statuses, each held in its range; unlimited lives stay unlimited.
  EXPECT_EQ(RunCode("sys.score = sys.score + 25", e), 1);
  EXPECT_EQ(rig.sys[kSysScore], 75);
  EXPECT_EQ(RunCode("sys.time = 5000", e), 1);
  EXPECT_EQ(rig.sys[kSysTime], 999);
  EXPECT_EQ(RunCode("sys.scrlx = -1000", e), 1);
  EXPECT_EQ(rig.sys[kSysScrollX], -480);
  EXPECT_EQ(RunCode("C2 = sys.life", e), 1);
  EXPECT_EQ(rig.r.env.CommonVar()[2], 100);
  EXPECT_EQ(RunCode("sys.life = 3", e), 1);
  EXPECT_EQ(rig.sys[kSysLives], kUnlimitedLives);
  rig.sys[kSysLives] = 2;
  EXPECT_EQ(RunCode("sys.life = 300", e), 1);
  EXPECT_EQ(rig.sys[kSysLives], 99);
}

TEST(CodeLanguage, CoordinateAssignmentsWarpAndAreUndoneInAWall) {
  CodeRig rig;
  rig.r.builder.Block(12, 5);  // a wall cell in the air
  rig.r.Start();
  cChara& e = rig.r.Add(8, 5, true);
  const double y0 = e.m_dY;
  EXPECT_EQ(RunCode("my.x_rel = 0", e), 1);
  EXPECT_EQ(RunCode("C1 = my.x_abs", e), 1);
  const int32_t x = rig.r.env.CommonVar()[1];
  EXPECT_EQ(RunCode("my.x_abs = my.x_abs + 64", e), 1);  // two cells right
  EXPECT_EQ(RunCode("C1 = my.x_abs", e), 1);
  EXPECT_EQ(rig.r.env.CommonVar()[1], x + 64);
  EXPECT_EQ(e.m_dY, y0);
  const double x1 = e.m_dX, left = e.m_dLeft;
  EXPECT_EQ(RunCode("my.x_abs = my.x_abs + 64", e), 1);  // into the wall: stays
  EXPECT_EQ(e.m_dX, x1);
  EXPECT_EQ(e.m_dLeft, left);
}

TEST(CodeLanguage, HostileTextsEndQuicklyWithoutHarm) {
  CodeRig rig;
  RecordedBoxes boxes;
  cChara& h = rig.r.Hero();
  // Nesting beyond the limit is an error without a box.
  std::string deep(200, '(');
  deep += "1";
  deep += std::string(200, ')');
  EXPECT_EQ(RunCode(deep, h), 0);
  EXPECT_TRUE(boxes.texts.empty());
  std::string fine(kCodeMaxNesting, '(');
  fine += "7";
  fine += std::string(kCodeMaxNesting, ')');
  CodeEvaluator e(h);
  EXPECT_EQ(e.EvaluateText(fine), 7);
  // A long flat text reduces in one pass per level.
  std::string sum = "C1 = 0";
  for (int i = 0; i < 50000; ++i) sum += " + 1";
  EXPECT_EQ(RunCode(sum, h), 1);
  EXPECT_EQ(rig.r.env.CommonVar()[1], 50000);
  // Bytes of two-byte characters and control characters are parts of tokens.
  EXPECT_EQ(RunCode("C3 = \x82\xa0\n 1", h), 1);
}

TEST(CodeCommand, RunsItsTextAtEveryStep) {
  CodeRig rig;
  cChara& e = rig.r.Add(10, 12, true);
  cCmd cmd = Cmd(37).Text("my.v1 = my.v1 + 1").Time(1);
  cCmdState st = rig.r.State(e, cmd);
  for (int i = 0; i < 6; ++i) rig.r.Exec(e, st);
  EXPECT_EQ(e.m_nVar[1], 6);
  EXPECT_EQ(cmd.m_szText, "my.v1 = my.v1 + 1");
}

}  // namespace
}  // namespace zentrel
