// Needs a real audio device; skips with the reason when the machine has none.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/audio/mixer.h"
#include "platform/audio/sdl_audio_output.h"
#include "tests/support/host_fixture.h"

namespace {

class SdlOutputTest : public testing_support::HostFixture {};

TEST_F(SdlOutputTest, TheDeviceThreadPullsFromTheMixer) {
  audio::Mixer mixer;
  audio::SdlAudioOutput output;
  if (!output.Start(mixer)) GTEST_SKIP() << "no audio device: " << output.Error();
  // The device's own clock drives it: wait (bounded) for its first blocks.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (mixer.FramesRendered() == 0 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  output.Stop();
  EXPECT_GT(mixer.FramesRendered(), 0);
  const auto after = mixer.FramesRendered();
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(mixer.FramesRendered(), after);  // nothing renders once stopped
}

}  // namespace
