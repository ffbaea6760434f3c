#pragma once
#include <gtest/gtest.h>

#include "platform/host/host.h"
#include "platform/host/log.h"

namespace testing_support {

// Every test starts from a fresh host: no objects, scenes, routines or settings, and every
// process-wide singleton back to its first state. Frames are stepped with chosen deltas.
class HostFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  host::Host& H() { return host::Host::Instance(); }
  // Runs `frames` frames of `seconds` each.
  void Step(float seconds, int frames = 1);

  host::LogCapture log_;
};

}  // namespace testing_support
