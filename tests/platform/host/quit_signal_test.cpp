/*
 * Raises real signals to check that the first one only asks the host to quit and a second one ends
 * the process. Each test runs for both SIGINT and SIGTERM. The signal state belongs to the whole
 * process, so the fixture resets it around each test.
 */
#include "platform/host/quit_signal.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <string>

#include "platform/host/host.h"

namespace {

class QuitSignalTest : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override { host::Host::ResetForTests(); }
  void TearDown() override {
    host::ClearQuitSignal();
    // Default handling comes back so that the installed handlers don't outlast the test.
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
  }
};

TEST_P(QuitSignalTest, TheFirstSignalAsksTheLoopsToQuitInsteadOfKilling) {
  host::InstallQuitSignals();
  EXPECT_FALSE(host::Host::Instance().QuitRequested());
  // raise returns after the handler has run, so the result can be checked without waiting.
  std::raise(GetParam());
  EXPECT_EQ(host::QuitSignal(), GetParam());
  EXPECT_TRUE(host::Host::Instance().QuitRequested());
  host::ClearQuitSignal();
  EXPECT_FALSE(host::Host::Instance().QuitRequested());
}

TEST_P(QuitSignalTest, ASecondSignalTakesTheDefaultAction) {
  const int number = GetParam();
  // The block runs in a child process, which the second signal is meant to kill. If it survived,
  // it would leave with code 0 and the check would fail.
  EXPECT_EXIT(
      {
        host::InstallQuitSignals();
        std::raise(number);
        std::raise(number);
        std::_Exit(0);
      },
      ::testing::KilledBySignal(number), "");
}

INSTANTIATE_TEST_SUITE_P(Signals, QuitSignalTest, ::testing::Values(SIGINT, SIGTERM),
                         [](const ::testing::TestParamInfo<int>& param) {
                           return param.param == SIGINT ? std::string("interrupt") : std::string("terminate");
                         });

}  // namespace
