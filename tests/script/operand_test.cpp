// Operators, operands and the random generator.
#include <gtest/gtest.h>

#include <climits>

#include "command_fixture.h"
#include "script/operands.h"

namespace zentrel {
namespace {

TEST(Operand, OperatorsTable) {
  constexpr int32_t kLo = -999999, kHi = 999999;
  struct Case {
    int op;
    int32_t x, y, expected;
  } cases[] = {
      {0, 7, 3, 3},         {1, 7, 3, 10},       {2, 7, 3, 4},
      {3, 7, 3, 21},        {4, -7, 2, -3},      {4, 7, -2, -3},
      {4, 7, 0, 7},         // ÷ 0 leaves x
      {5, -7, 2, -1},       {5, 7, -2, 1},       {5, 7, 0, 7},
      {6, 7, 50, 4},        // 3.5 rounds away from zero
      {6, -7, 50, -4},      {6, 7, 10, 1},       {6, 5, 10, 1},  // 0.5 → 1
      {6, 4, 10, 0},
      {3, 1000000, 1000000, kHi},   // the true product is positive: hi
      {3, -1000000, 1000000, kLo},  // negative: lo
      {1, kHi, 5, kHi},     {2, kLo, 5, kLo},
      {0, 0, 5000000, kHi},  // an assigned value is clamped too
      {9, 12, 3, 12},       // an unknown operator leaves x
  };
  for (const Case& c : cases)
    EXPECT_EQ(ApplyOperator(c.op, c.x, c.y, kLo, kHi), c.expected) << "op " << c.op << " x " << c.x << " y " << c.y;
  // With the full int range, sums and products beyond it are clamped, never wrapped.
  EXPECT_EQ(ApplyOperator(1, INT_MAX, 1, INT_MIN, INT_MAX), INT_MAX);
  EXPECT_EQ(ApplyOperator(2, INT_MIN, 1, INT_MIN, INT_MAX), INT_MIN);
  EXPECT_EQ(ApplyOperator(3, 65536, 65536, INT_MIN, INT_MAX), INT_MAX);  // wraps to 0 in 32 bits
  EXPECT_EQ(ApplyOperator(4, INT_MIN, -1, INT_MIN, INT_MAX), INT_MAX);
  EXPECT_EQ(ApplyOperator(5, INT_MIN, -1, INT_MIN, INT_MAX), 0);
  EXPECT_EQ(ApplyOperator(6, INT_MAX, INT_MAX, INT_MIN, INT_MAX), INT_MAX);
}

TEST(Operand, RandomGeneratorFromSeedOne) {
  RandomGenerator random;
  random.Seed(1);
  EXPECT_EQ(random.Next(0, 32767), 41);
  EXPECT_EQ(random.Next(0, 32767), 18467);
  EXPECT_EQ(random.Next(0, 32767), 6334);
  // Bounds in either order: (10, 3) gives 3…10.
  random.Seed(1);
  EXPECT_EQ(random.Next(10, 3), 3 + 41 % 8);
  for (int i = 0; i < 200; ++i) {
    const int v = random.Next(10, 3);
    EXPECT_GE(v, 3);
    EXPECT_LE(v, 10);
  }
  // A range wider than int: no overflow, the value stays inside it.
  random.Seed(1);
  EXPECT_EQ(random.Next(INT_MIN, INT_MAX), INT_MIN + 41);
  EXPECT_EQ(random.Next(INT_MAX, INT_MAX), INT_MAX);
}

TEST(Operand, EvaluateOperandKinds) {
  CommandRig r(1);
  cChara& e = r.Add(10, 5, true);
  e.m_nHp = 7;
  r.env.CommonVar()[4] = 11;
  r.env.vStageVar[4] = -12;
  // A status operation's operand at k = 6.
  auto op = [](std::vector<int32_t> v) {
    cCmd c = Cmd(22);
    c.m_vParam.assign(22, 0);
    for (size_t i = 0; i < v.size(); ++i) c.m_vParam[6 + i] = v[i];
    return c;
  };
  int32_t v = 0;
  ASSERT_TRUE(EvaluateOperand(op({0, 123}), 6, e, v));
  EXPECT_EQ(v, 123);
  // Random from seed 1: 41, 18467, 6334 into 1…6.
  r.env.random.Seed(1);
  const cCmd rnd = op({1, 0, 6, 1});
  std::vector<int32_t> got;
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(EvaluateOperand(rnd, 6, e, v));
    got.push_back(v);
  }
  EXPECT_EQ(got, (std::vector<int32_t>{1 + 41 % 6, 1 + 18467 % 6, 1 + 6334 % 6}));
  ASSERT_TRUE(EvaluateOperand(op({3, 0, 0, 0, 0, 4}), 6, e, v));
  EXPECT_EQ(v, 11);
  ASSERT_TRUE(EvaluateOperand(op({3, 0, 0, 0, 1, 4}), 6, e, v));
  EXPECT_EQ(v, -12);
  // Status "HP" of the object itself.
  ASSERT_TRUE(EvaluateOperand(op({2, 0, 0, 0, 0, 0, 0, 1}), 6, e, v));
  EXPECT_EQ(v, 7);
  // An empty target slot, an unknown kind or scope: the command does nothing.
  EXPECT_FALSE(EvaluateOperand(op({2, 0, 0, 0, 0, 0, 2, 1}), 6, e, v));
  EXPECT_FALSE(EvaluateOperand(op({4}), 6, e, v));
  EXPECT_FALSE(EvaluateOperand(op({3, 0, 0, 0, 2, 4}), 6, e, v));
}

}  // namespace
}  // namespace zentrel
