#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include <sys/wait.h>

#include "platform/host/process_spawn.h"
#include "tests/platform/host_io/test_files.h"

namespace {

namespace fs = std::filesystem;

// Arguments reach the program as they are: nothing a shell would read in them does anything.
TEST(SpawnDetached, PassesArgumentsVerbatimWithoutAShell) {
  host_io_test::TempFolder temp;
  const std::string odd = "a b; touch pwned $(id) `x` 'q' \"d\" *";
  const fs::path target = temp.Path() / odd;
  ASSERT_EQ(host::SpawnDetached({"touch", "--", target.string()}), 0);
  ASSERT_TRUE(host::WaitForSpawned(std::chrono::seconds(10)));
  EXPECT_EQ(host_io_test::Names(temp.Path()), std::vector<std::string>{odd});
}

TEST(SpawnDetached, AMissingProgramIsReported) {
  EXPECT_EQ(host::SpawnDetached({"no-such-program-here-xyz"}), ENOENT);
  EXPECT_EQ(host::SpawnDetached({}), EINVAL);
  EXPECT_EQ(host::SpawnDetached({""}), EINVAL);
}

TEST(SpawnDetached, ChildrenAreReaped) {
  for (int i = 0; i < 5; ++i) ASSERT_EQ(host::SpawnDetached({"true"}), 0);
  ASSERT_TRUE(host::WaitForSpawned(std::chrono::seconds(10)));
  // No child of ours is left, running or a zombie.
  errno = 0;
  EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
  EXPECT_EQ(errno, ECHILD);
}

}  // namespace
