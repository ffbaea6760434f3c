/*
 * Tests the way of a camera picture from the hand-over slot up to the texture an application
 * reads. The slot is first driven by hand and then by a producer thread racing the test. The
 * texture tests install a source in CameraSystem, make a texture by device name, call Play and
 * then advance host frames with Step, because a delivered frame reaches the texture during a step.
 * Scripted, built-in and still-image sources take turns behind the same texture interface. The
 * last tests check how option text is parsed and which source a parsed option installs.
 */
#include "platform/camera/capture_texture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <thread>

#include "platform/camera/builtin_source.h"
#include "platform/camera/camera_option.h"
#include "platform/camera/camera_system.h"
#include "platform/camera/latest_frame_slot.h"
#include "platform/camera/scripted_source.h"
#include "platform/camera/still_image_source.h"
#include "platform/capture/png_encoder.h"
#include "tests/support/host_fixture.h"

namespace {

// Three publishes without a take between them leave just sequence 3 to fetch; 1 and 2 are
// overwritten, so a slow reader skips frames instead of falling behind.
TEST(LatestFrameSlot, TheNewestFrameWinsAndNothingQueues) {
  camera::LatestFrameSlot slot;
  EXPECT_EQ(slot.TakeLatest(), nullptr);
  for (std::uint64_t i = 1; i <= 3; ++i) {
    slot.Back().sequence = i;
    slot.Publish();
  }
  camera::Frame* taken = slot.TakeLatest();
  ASSERT_NE(taken, nullptr);
  EXPECT_EQ(taken->sequence, 3u);
  EXPECT_EQ(slot.TakeLatest(), nullptr) << "a frame is taken once";
  slot.Back().sequence = 4;
  slot.Publish();
  // Discard drops frame 4, which was published but not taken, so the next take finds nothing, as
  // with a new slot.
  slot.Discard();
  EXPECT_EQ(slot.TakeLatest(), nullptr);
}

TEST(LatestFrameSlot, AProducerThreadNeverHandsOverAFrameBeingWritten) {
  // Each frame holds its sequence number in every pixel; a torn frame would mix two.
  camera::LatestFrameSlot slot;
  std::atomic<bool> done{false};
  std::thread producer([&] {
    for (std::uint32_t i = 1; i <= 20000; ++i) {
      // Publish may swap another buffer to the back, so the reference is fetched and the frame
      // sized again on each round.
      camera::Frame& f = slot.Back();
      f.Size(64, 1);
      // The low two bytes of the number become red and green: 20000 is 0x4E20, giving red 32 and
      // green 78. All numbers used here fit in 16 bits, so no two frames share a colour.
      for (auto& p : f.pixels) p = {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i >> 8), 0, 255};
      f.sequence = i;
      slot.Publish();
    }
    done = true;
  });
  std::uint64_t last = 0;
  int taken = 0;
  // The producer may finish before the first take. The second condition keeps the loop going until
  // the frame left in the slot has been fetched, so the checks run at least once.
  while (!done || taken == 0) {
    if (camera::Frame* f = slot.TakeLatest()) {
      ++taken;
      // Gaps in the sequence are fine, but a repeated or older frame is not, hence strictly
      // greater.
      ASSERT_GT(f->sequence, last);
      last = f->sequence;
      for (const auto& p : f->pixels) ASSERT_EQ(p, f->pixels[0]);
    }
  }
  producer.join();
  EXPECT_GT(taken, 0);
}

class CaptureTextureTest : public testing_support::HostFixture {
 protected:
  camera::ScriptedSource& Install() {
    auto source = std::make_unique<camera::ScriptedSource>();
    // The pointer is read before the move empties `source`. CameraSystem owns the object
    // afterwards, so the returned reference is good only while this source lives.
    auto* raw = source.get();
    camera::CameraSystem::Install(std::move(source));
    return *raw;
  }
  // Width and height keep the defaults of ScriptedSource::Camera, which the tests below expect to
  // be 1280x720.
  static camera::ScriptedSource::Camera Cam(std::string name, int placeholderFrames = 0) {
    camera::ScriptedSource::Camera c;
    c.name = std::move(name);
    c.placeholderFrames = placeholderFrames;
    c.colour = {200, 100, 50, 255};
    return c;
  }
};

// Takes one texture through made, playing, paused, resumed, stopped and dropped. Held tells at
// each stage whether the device is in use, and FramesShown whether the picture still moves.
TEST_F(CaptureTextureTest, PlaceholderUntilTheFirstFramePauseKeepsStopReleases) {
  camera::ScriptedSource& source = Install();
  source.ListFrom(0, {Cam("A", 3)});
  auto texture = camera::CaptureTexture::Make("A");
  EXPECT_EQ(texture->Width(), 16);
  EXPECT_EQ(texture->Height(), 16);
  EXPECT_EQ(texture->DeviceName(), "A");
  EXPECT_FALSE(texture->IsPlaying());
  EXPECT_EQ(source.Held("A"), 0) << "made, not yet opened";
  EXPECT_TRUE(texture->Luminance().empty());

  texture->Play();
  EXPECT_TRUE(texture->IsPlaying());
  EXPECT_EQ(source.Held("A"), 1);
  // These three steps use up the three placeholder frames given to Cam; the fourth step below
  // brings the first real picture.
  Step(1.0f / 60, 3);
  EXPECT_EQ(texture->Width(), 16) << "three placeholder frames";
  Step(1.0f / 60);
  EXPECT_EQ(texture->Width(), 1280);
  EXPECT_EQ(texture->Height(), 720);
  EXPECT_EQ(texture->GetPixel(5, 5), (host::Color32{200, 100, 50, 255}));
  ASSERT_EQ(texture->Luminance().size(), 1280u * 720u);
  // The sum is 59.8 + 58.7 + 5.7 = 124.2, so the tolerance of 1 leaves room for rounding to a
  // whole byte.
  EXPECT_NEAR(texture->Luminance()[0], 0.299 * 200 + 0.587 * 100 + 0.114 * 50, 1.0);
  const std::uint64_t shown = texture->FramesShown();

  texture->Pause();
  EXPECT_FALSE(texture->IsPlaying());
  Step(1.0f / 60, 5);
  EXPECT_EQ(texture->FramesShown(), shown) << "paused: frozen";
  EXPECT_EQ(source.Held("A"), 1) << "a paused texture keeps its device";
  texture->Play();
  Step(1.0f / 60);
  EXPECT_GT(texture->FramesShown(), shown);

  texture->Stop();
  EXPECT_EQ(source.Held("A"), 0);
  EXPECT_EQ(texture->Width(), 1280) << "the picture stays";
  texture->Play();
  // Play has been called three times by now, but resuming from a pause reuses the held device and
  // does not count as a start.
  EXPECT_EQ(source.Starts("A"), 2);
  texture.reset();
  EXPECT_EQ(source.Held("A"), 0) << "a dropped texture lets go of its device";
}

TEST_F(CaptureTextureTest, AnUnknownCameraLogsAndStaysAPlaceholder) {
  Install().ListFrom(0, {Cam("A")});
  auto texture = camera::CaptureTexture::Make("B");
  texture->Play();
  EXPECT_FALSE(texture->IsPlaying());
  EXPECT_TRUE(log_.Contains("camera: no camera named \"B\""));
  Step(1.0f / 60, 2);
  EXPECT_EQ(texture->Width(), 16);
}

TEST_F(CaptureTextureTest, TheMainThreadTakesFramesWithoutAllocating) {
  // After the first frames every buffer has its size; taking a frame swaps buffers.
  Install().ListFrom(0, {Cam("A")});
  auto texture = camera::CaptureTexture::Make("A");
  texture->Play();
  Step(1.0f / 60, 4);
  // Collects the distinct pixel addresses over six steps. A new allocation per frame could show up
  // to six of them, a rotation no more than it has buffers.
  std::set<const void*> seen;
  for (int i = 0; i < 6; ++i) {
    Step(1.0f / 60);
    seen.insert(texture->Pixels().data());
  }
  EXPECT_LE(seen.size(), 4u) << "the slot's three buffers and the texture's own rotate";
}

TEST_F(CaptureTextureTest, TheBuiltInCameraDeliversOnItsOwnThread) {
  camera::CameraSystem::Install(std::make_unique<camera::BuiltinSource>());
  const auto devices = camera::CameraSystem::Devices();
  ASSERT_EQ(devices.size(), 1u);
  EXPECT_EQ(devices[0].facing, camera::CameraDevice::Facing::Back);
  auto texture = camera::CaptureTexture::Make(devices[0].name);
  texture->Play();
  EXPECT_EQ(texture->VideoRotationAngle(), 90);
  EXPECT_FALSE(texture->VideoVerticallyMirrored());
  // Real time: wait (bounded) for the thread's frames.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // Step moves a delivered frame into the texture and the sleep gives the source's thread time to
  // make one. Past the deadline the loop just ends and the ASSERT below reports the failure
  // instead of hanging.
  while (texture->FramesShown() < 2 && std::chrono::steady_clock::now() < deadline) {
    Step(1.0f / 60);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_GE(texture->FramesShown(), 2u);
  EXPECT_EQ(texture->Width(), 1280);
  EXPECT_EQ(texture->Height(), 720);
  // A picture, not a flat fill: the hand is darker than the wall around it.
  int darkest = 255, brightest = 0;
  for (std::uint8_t y : texture->Luminance()) {
    darkest = std::min<int>(darkest, y);
    brightest = std::max<int>(brightest, y);
  }
  EXPECT_GT(brightest - darkest, 60);
  texture->Stop();
}

TEST_F(CaptureTextureTest, AStillPictureIsACamera) {
  // The process id keeps test processes that run at the same time out of each other's directory.
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("camera-still-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "subject.png").string();
  // Four bytes per pixel. The 40x30 size differs from the 1280x720 of the other sources, so the
  // width checked below must come from the picture.
  std::vector<std::uint8_t> rgba(40 * 30 * 4);
  for (std::size_t i = 0; i < rgba.size(); i += 4) {
    rgba[i] = 10;
    rgba[i + 1] = 200;
    rgba[i + 2] = 30;
    rgba[i + 3] = 255;
  }
  ASSERT_TRUE(capture::PngEncoder().WriteFile(path, rgba.data(), 40, 30, 160));
  camera::CameraSystem::Install(std::make_unique<camera::StillImageSource>(path));
  const auto devices = camera::CameraSystem::Devices();
  ASSERT_EQ(devices.size(), 1u);
  EXPECT_EQ(devices[0].name, "Still image (subject.png)");
  auto texture = camera::CaptureTexture::Make(devices[0].name);
  texture->Play();
  Step(1.0f / 60);
  EXPECT_EQ(texture->Width(), 40);
  EXPECT_EQ(texture->Height(), 30);
  // PNG is lossless, so the colour can be compared exactly.
  EXPECT_EQ(texture->GetPixel(3, 3), (host::Color32{10, 200, 30, 255}));

  // This source is used directly and not installed. A file that cannot be loaded gives an empty
  // device list and a log line, not an exception.
  camera::StillImageSource missing((dir / "missing.jpg").string());
  EXPECT_FALSE(missing.Loaded());
  EXPECT_TRUE(missing.Devices().empty());
  EXPECT_EQ(log_.Lines().back().rfind("camera: cannot use the picture ", 0), 0u);
  std::filesystem::remove_all(dir);
}

TEST(CameraOption, Parses) {
  using Kind = camera::CameraOption::Kind;
  struct Case {
    const char* text;
    bool ok;
    Kind kind;
    const char* argument;
  };
  // The refused rows carry Kind::Auto and an empty argument as fillers, which the loop does not
  // compare. "/dev/video0/../sda" starts like a valid node, so checking the prefix alone would not
  // be enough to refuse it.
  const Case cases[] = {
      {"auto", true, Kind::Auto, ""},
      {"builtin", true, Kind::Builtin, ""},
      {"none", true, Kind::None, ""},
      {"v4l2", true, Kind::V4l2, ""},
      {"v4l2:/dev/video2", true, Kind::V4l2, "/dev/video2"},
      {"image:shots/hand.jpg", true, Kind::Image, "shots/hand.jpg"},
      {"v4l2:/dev/sda", false, Kind::Auto, ""},
      {"v4l2:/dev/video0/../sda", false, Kind::Auto, ""},
      {"v4l2:", false, Kind::Auto, ""},
      {"image:", false, Kind::Auto, ""},
      {"webcam", false, Kind::Auto, ""},
      {"", false, Kind::Auto, ""},
      {"AUTO", false, Kind::Auto, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string error;
    const auto option = camera::ParseCameraOption(c.text, &error);
    ASSERT_EQ(option.has_value(), c.ok);
    if (c.ok) {
      EXPECT_EQ(option->kind, c.kind);
      EXPECT_EQ(option->argument, c.argument);
    } else {
      // rfind with position 0 can match just at the start, so this is a starts-with test.
      EXPECT_EQ(error.rfind("camera: ", 0), 0u) << error;
    }
  }
}

class CameraOptionInstall : public testing_support::HostFixture {};

TEST_F(CameraOptionInstall, BuiltinAndNone) {
  camera::InstallCameraSource({camera::CameraOption::Kind::Builtin, {}});
  EXPECT_TRUE(log_.Contains("camera: using the built-in camera"));
  ASSERT_EQ(camera::CameraSystem::Devices().size(), 1u);
  EXPECT_EQ(camera::CameraSystem::Devices()[0].name, camera::BuiltinSource::kDeviceName);
  // Installing replaces the earlier source, so the built-in camera is gone from the list.
  camera::InstallCameraSource({camera::CameraOption::Kind::None, {}});
  EXPECT_TRUE(camera::CameraSystem::Devices().empty());
}

}  // namespace
