// The main of every test binary: GoogleTest with the fresh-state listener, so that no test
// sees what an earlier one left behind (see fresh_state.h).
#include <gtest/gtest.h>

#include "support/fresh_state.h"

namespace {

class FreshStateListener : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override { zentrel::ResetProgramState(); }
  void OnTestEnd(const ::testing::TestInfo&) override { zentrel::ResetProgramState(); }
};

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new FreshStateListener);
  return RUN_ALL_TESTS();
}
