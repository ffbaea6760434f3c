#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/host_fixture.h"

namespace {

// A frame hook runs user code (input delivery, capture completions): one that throws is logged
// and the frame goes on with the other hooks.
class FrameHookTest : public testing_support::HostFixture {};

TEST_F(FrameHookTest, AThrowingHookIsLoggedAndTheOthersStillRun) {
  std::vector<std::string> ran;
  H().AddFrameHook(host::FramePhase::Input, [&] { ran.push_back("input"); });
  H().AddFrameHook(host::FramePhase::Input, [] { throw std::runtime_error("hook broke"); });
  H().AddFrameHook(host::FramePhase::Render, [] { throw 3; });
  H().AddFrameHook(host::FramePhase::Render, [&] { ran.push_back("render"); });
  H().AddFrameHook(host::FramePhase::Present, [&] { ran.push_back("present"); });
  EXPECT_NO_THROW(Step(1.0f / 60, 2));
  EXPECT_EQ(ran, (std::vector<std::string>{"input", "render", "present", "input", "render", "present"}));
  EXPECT_TRUE(log_.Contains("Exception in Host.FrameHook: hook broke"));
  EXPECT_TRUE(log_.Contains("Exception in Host.FrameHook"));
}

}  // namespace
