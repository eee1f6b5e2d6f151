/*
 * Two lock objects in one process stand in for two program instances: the second is refused and
 * given the holder's pid, and gets the lock once the first releases it.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/instance_lock.h"
#include "support/temp_dir.h"

namespace zentrel {
namespace {

TEST(InstanceLock, ASecondInstanceSeesTheFirstOnesPid) {
  TempDir dir;
  const std::string path = (dir.path() / "zentrel4.lock").string();
  InstanceLock first, second;
  int other = -1;
  ASSERT_TRUE(first.TryAcquire(path, other));
  EXPECT_EQ(other, 0);
  EXPECT_FALSE(second.TryAcquire(path, other));
  EXPECT_EQ(other, ::getpid());
  first.Release();
  EXPECT_TRUE(second.TryAcquire(path, other));
  // Asking ourselves to end does nothing.
  EXPECT_TRUE(AskProcessToEnd(::getpid(), path, 10));
}

}  // namespace
}  // namespace zentrel
