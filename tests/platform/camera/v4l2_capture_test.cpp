/*
 * Drives the V4L2 capture code against FakeV4l2Io, at three levels: V4l2Capture alone, V4l2Source
 * for listing, and CaptureTexture through an installed CameraSystem. The V4l2Capture tests call
 * Open and Read themselves, so each step has one definite result. The texture tests run a real
 * capture thread, so they deliver a frame and then step the host until the picture or a log line
 * shows the effect. White (Y 235) and black (Y 16) frames tell which delivery a texture is
 * showing.
 */
#include "platform/camera/v4l2_capture.h"

#include <gtest/gtest.h>
#include <linux/videodev2.h>

#include <memory>

#include "platform/camera/camera_system.h"
#include "platform/camera/capture_texture.h"
#include "platform/camera/fallback_source.h"
#include "platform/camera/scripted_source.h"
#include "platform/camera/v4l2_source.h"
#include "tests/platform/camera/fake_v4l2_io.h"
#include "tests/support/host_fixture.h"

namespace {

using camera::V4l2Capture;
constexpr std::uint32_t kYuyv = V4L2_PIX_FMT_YUYV, kMjpeg = V4L2_PIX_FMT_MJPEG, kNv12 = V4L2_PIX_FMT_NV12;
constexpr std::uint32_t kH264 = V4L2_PIX_FMT_H264;

// Two formats at two sizes, 1280x720 among them, and no frame rates. Tests change a copy before
// adding it, since the fake works from its own copy afterwards.
FakeV4l2Io::Device Webcam(std::string path = "/dev/video0") {
  FakeV4l2Io::Device d;
  d.path = std::move(path);
  d.formats = {kMjpeg, kYuyv};
  d.sizes = {{640, 480}, {1280, 720}};
  return d;
}

// A grey YUYV frame.
FakeV4l2Io::Delivered Grey(int width, int height, std::uint8_t y = 126) {
  // Even bytes are Y, odd ones U or V at the neutral 128. Y 235 converts to 255, Y 16 to 0 and the
  // default 126 to 128, so one pixel is enough to recognise a frame.
  FakeV4l2Io::Delivered f;
  f.bytes.resize(static_cast<std::size_t>(width) * height * 2);
  for (std::size_t i = 0; i < f.bytes.size(); i += 2) {
    f.bytes[i] = y;
    f.bytes[i + 1] = 128;
  }
  return f;
}

// What the fake offers, then what Open must make of it. For a failed Open the format and size stay
// 0 and are not compared.
struct FormatCase {
  const char* what;
  std::vector<std::uint32_t> formats;
  std::vector<std::pair<int, int>> sizes;
  std::set<std::uint32_t> refused;
  std::map<std::uint32_t, float> fps;
  bool busy;
  V4l2Capture::OpenResult result;
  std::uint32_t fourcc;
  int width, height;
  const char* message;  // part of the line to log
};

TEST(V4l2Capture, NegotiatesAFormat) {
  const std::vector<FormatCase> cases = {
      {"720p when offered, the cheapest conversion first", {kMjpeg, kYuyv}, {{640, 480}, {1280, 720}}, {}, {},
       false, V4l2Capture::OpenResult::Ok, kYuyv, 1280, 720, "streams 1280x720 YUYV"},
      {"smooth MJPEG before slow YUYV", {kYuyv, kMjpeg}, {{1280, 720}}, {}, {{kYuyv, 10}, {kMjpeg, 30}}, false,
       V4l2Capture::OpenResult::Ok, kMjpeg, 1280, 720, "MJPG"},
      {"the next format when one is refused", {kYuyv, kMjpeg}, {{1280, 720}}, {kYuyv}, {}, false,
       V4l2Capture::OpenResult::Ok, kMjpeg, 1280, 720, "streams"},
      {"the default size without 720p", {kYuyv}, {{640, 480}, {320, 240}}, {}, {}, false,
       V4l2Capture::OpenResult::Ok, kYuyv, 640, 480, "streams 640x480"},
      {"NV12 beside an unreadable format", {kH264, kNv12}, {{1280, 720}}, {}, {}, false,
       V4l2Capture::OpenResult::Ok, kNv12, 1280, 720, "NV12"},
      {"nothing readable", {kH264}, {{1280, 720}}, {}, {}, false, V4l2Capture::OpenResult::NoFormat, 0, 0, 0,
       "offers none of the formats"},
      {"every format refused", {kYuyv, kMjpeg}, {{1280, 720}}, {kYuyv, kMjpeg}, {}, false,
       V4l2Capture::OpenResult::NoFormat, 0, 0, 0, "refused every format"},
      {"busy", {kYuyv}, {{1280, 720}}, {}, {}, true, V4l2Capture::OpenResult::Busy, 0, 0, 0, "is busy"},
  };
  // Each case has a fake of its own, so no format, buffer or open descriptor carries over to the
  // next.
  for (const FormatCase& c : cases) {
    SCOPED_TRACE(c.what);
    auto io = std::make_shared<FakeV4l2Io>();
    FakeV4l2Io::Device d = Webcam();
    d.formats = c.formats;
    d.sizes = c.sizes;
    d.refused = c.refused;
    d.fps = c.fps;
    d.busy = c.busy;
    io->Add(d);
    V4l2Capture capture(*io, "/dev/video0", "Fake Cam");
    std::string message;
    EXPECT_EQ(capture.Open(&message), c.result);
    // Open fills in the message on success as well, so the same check serves both outcomes.
    EXPECT_NE(message.find(c.message), std::string::npos) << message;
    if (c.result == V4l2Capture::OpenResult::Ok) {
      EXPECT_EQ(capture.Chosen().fourcc, c.fourcc);
      EXPECT_EQ(capture.Chosen().width, c.width);
      EXPECT_EQ(capture.Chosen().height, c.height);
      EXPECT_EQ(io->StreamingFourcc("/dev/video0"), c.fourcc);
      EXPECT_EQ(io->OpenCount("/dev/video0"), 1);
    } else {
      EXPECT_EQ(io->OpenCount("/dev/video0"), 0) << "a refused device is closed again";
    }
    // Called after a failed Open too, where it must do no harm. The counts after it show that the
    // descriptor is closed and each mapped buffer unmapped.
    capture.Close();
    EXPECT_EQ(io->OpenCount("/dev/video0"), 0);
    EXPECT_EQ(io->MappedBuffers(), 0);
  }
}

TEST(V4l2Capture, ReadsFramesWithoutWaiting) {
  auto io = std::make_shared<FakeV4l2Io>();
  io->Add(Webcam());
  V4l2Capture capture(*io, "/dev/video0", "Fake Cam");
  ASSERT_EQ(capture.Open(nullptr), V4l2Capture::OpenResult::Ok);
  camera::PixelConverter converter;
  camera::Frame frame;
  std::string message;
  // Nothing is delivered yet, so the fake's DQBUF answers EAGAIN; Read has to return with that
  // instead of waiting.
  EXPECT_EQ(capture.Read(converter, frame, true, &message), V4l2Capture::ReadResult::Again);

  io->Deliver("/dev/video0", Grey(1280, 720, 235));
  ASSERT_EQ(capture.Read(converter, frame, true, &message), V4l2Capture::ReadResult::Frame);
  EXPECT_EQ(frame.width, 1280);
  EXPECT_EQ(frame.pixels[0], (host::Color32{255, 255, 255, 255}));

  // A paused texture's frames are given back unconverted.
  io->Deliver("/dev/video0", Grey(1280, 720, 16));
  EXPECT_EQ(capture.Read(converter, frame, false, &message), V4l2Capture::ReadResult::Skipped);
  // Still white from the frame before, although the skipped one was black.
  EXPECT_EQ(frame.pixels[0], (host::Color32{255, 255, 255, 255}));

  FakeV4l2Io::Delivered damaged = Grey(1280, 720);
  damaged.error = true;
  io->Deliver("/dev/video0", damaged);
  EXPECT_EQ(capture.Read(converter, frame, true, &message), V4l2Capture::ReadResult::Dropped);
  EXPECT_NE(message.find("damaged"), std::string::npos);

  // Ten rows of 720: bytesused is 25600 where the picture needs 1843200.
  FakeV4l2Io::Delivered shortFrame = Grey(1280, 10);
  io->Deliver("/dev/video0", shortFrame);
  EXPECT_EQ(capture.Read(converter, frame, true, &message), V4l2Capture::ReadResult::Dropped);

  // Buffers go back to the driver: more frames than buffers still arrive.
  for (int i = 0; i < 10; ++i) {
    io->Deliver("/dev/video0", Grey(1280, 720));
    ASSERT_EQ(capture.Read(converter, frame, true, &message), V4l2Capture::ReadResult::Frame) << i;
  }

  io->Unplug("/dev/video0");
  EXPECT_EQ(capture.Read(converter, frame, true, &message), V4l2Capture::ReadResult::Gone);
}

TEST(V4l2Source, ListsOnlyCaptureNodes) {
  auto io = std::make_shared<FakeV4l2Io>();
  io->Add(Webcam("/dev/video0"));
  // The fake reports capture in the overall capabilities of this node too; only device_caps tells
  // it apart from a real capture node.
  FakeV4l2Io::Device meta = Webcam("/dev/video1");
  meta.capture = false;  // the webcam's metadata node
  io->Add(meta);
  FakeV4l2Io::Device second = Webcam("/dev/video2");
  second.card = "Desk Cam";
  io->Add(second);
  camera::V4l2Source all(io);
  const auto devices = all.Devices();
  ASSERT_EQ(devices.size(), 2u);
  EXPECT_EQ(devices[0].name, "Fake Cam (/dev/video0)");
  EXPECT_EQ(devices[1].name, "Desk Cam (/dev/video2)");
  EXPECT_EQ(io->OpenCount("/dev/video0"), 0) << "asking closes the node again";

  camera::V4l2Source one(io, "/dev/video2");
  ASSERT_EQ(one.Devices().size(), 1u);
  EXPECT_EQ(one.Devices()[0].name, "Desk Cam (/dev/video2)");
  // A source bound to one path must not open a webcam on another, even one that exists and is
  // named correctly.
  EXPECT_EQ(one.Open("Fake Cam (/dev/video0)"), nullptr);

  // A node that cannot be opened for the moment is not listed, and is asked again later.
  FakeV4l2Io::Device locked = Webcam("/dev/video4");
  locked.openBusy = true;
  io->Add(locked);
  EXPECT_EQ(all.Devices().size(), 2u);
  locked.openBusy = false;  // the same node (same identity), now free
  // Add replaces the scripted device under the same path and identity, so the third entry shows
  // that the earlier failure was not remembered as final.
  io->Add(locked);
  EXPECT_EQ(all.Devices().size(), 3u);

  // Listing every frame asks each node once, not every time.
  const int opens = io->Opens("/dev/video0");
  for (int i = 0; i < 5; ++i) all.Devices();
  EXPECT_EQ(io->Opens("/dev/video0"), opens);
}

class V4l2Streaming : public testing_support::HostFixture {
 protected:
  // Steps host frames until `done` or a generous deadline (the capture thread is real).
  bool StepUntil(const std::function<bool()>& done) {
    // Each round steps one host frame and then gives the capture thread at least a millisecond, so
    // a condition that never comes true fails after 5 seconds or more instead of hanging. done is
    // run with the fake's mutex free and may call its methods.
    for (int i = 0; i < 5000 && !done(); ++i) {
      Step(1.0f / 60);
      io_->WaitUntil(done, 1);
    }
    return done();
  }
  int Count(const std::string& part) const {
    int n = 0;
    // Counts lines that contain the text, not how often it occurs within one line.
    for (const auto& line : log_.Lines()) n += line.find(part) != std::string::npos;
    return n;
  }

  // Shared with the installed source, so the test can go on delivering and unplugging while the
  // capture thread uses it.
  std::shared_ptr<FakeV4l2Io> io_ = std::make_shared<FakeV4l2Io>();
};

TEST_F(V4l2Streaming, UnplugKeepsTheLastFrameAndReplugListsItAgain) {
  io_->Add(Webcam());
  camera::CameraSystem::Install(std::make_unique<camera::V4l2Source>(io_));
  const auto devices = camera::CameraSystem::Devices();
  ASSERT_EQ(devices.size(), 1u);
  auto texture = camera::CaptureTexture::Make(devices[0].name);
  texture->Play();
  ASSERT_TRUE(texture->IsPlaying());
  // Until the first frame arrives a playing texture has the placeholder's size, so a width of 1280
  // is a sign that a real frame has come through.
  EXPECT_EQ(texture->Width(), camera::CaptureTexture::kPlaceholderSize);
  io_->Deliver("/dev/video0", Grey(1280, 720, 235));
  ASSERT_TRUE(StepUntil([&] { return texture->Width() == 1280; }));
  EXPECT_EQ(texture->GetPixel(0, 0), (host::Color32{255, 255, 255, 255}));
  ASSERT_EQ(texture->Luminance().size(), 1280u * 720u);
  EXPECT_EQ(texture->Luminance()[0], 255);

  io_->Unplug("/dev/video0");
  ASSERT_TRUE(StepUntil([&] { return Count("was unplugged") > 0; }));
  // The thread has ended and let go of the node; nothing more is logged.
  EXPECT_TRUE(io_->WaitUntil([&] { return io_->OpenCount("/dev/video0") == 0; }));
  // Half a second of host time, in which a repeated unplug message would show up in the count
  // below.
  Step(1.0f / 60, 30);
  EXPECT_EQ(Count("was unplugged"), 1);
  EXPECT_EQ(texture->Width(), 1280) << "the last picture stays";
  EXPECT_EQ(texture->GetPixel(0, 0), (host::Color32{255, 255, 255, 255}));
  EXPECT_TRUE(camera::CameraSystem::Devices().empty());

  // The name is made of card and path, so it comes back unchanged although the node has a new
  // identity.
  io_->Replug("/dev/video0");
  const auto back = camera::CameraSystem::Devices();
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0].name, devices[0].name);
  texture->Stop();
  auto fresh = camera::CaptureTexture::Make(back[0].name);
  fresh->Play();
  // Has to come after Replug, which starts with an empty list of waiting frames. Black tells this
  // picture from the white one shown before.
  io_->Deliver("/dev/video0", Grey(1280, 720, 16));
  ASSERT_TRUE(StepUntil([&] { return fresh->Width() == 1280; }));
  EXPECT_EQ(fresh->GetPixel(0, 0), (host::Color32{0, 0, 0, 255}));
}

TEST_F(V4l2Streaming, PauseKeepsTheDeviceAndStopOrDropReleasesIt) {
  io_->Add(Webcam());
  camera::CameraSystem::Install(std::make_unique<camera::V4l2Source>(io_));
  const std::string name = camera::CameraSystem::Devices().at(0).name;
  auto texture = camera::CaptureTexture::Make(name);
  texture->Play();
  io_->Deliver("/dev/video0", Grey(1280, 720, 235));
  ASSERT_TRUE(StepUntil([&] { return texture->Width() == 1280; }));

  texture->Pause();
  EXPECT_FALSE(texture->IsPlaying());
  // Black, so the texture would change visibly if the paused frame were shown.
  io_->Deliver("/dev/video0", Grey(1280, 720, 16));
  // The paused thread gives the frame back unshown.
  Step(1.0f / 60, 10);
  EXPECT_EQ(texture->GetPixel(0, 0), (host::Color32{255, 255, 255, 255})) << "a paused texture keeps its picture";
  EXPECT_EQ(io_->OpenCount("/dev/video0"), 1);

  texture->Stop();
  // Checked straight after Stop, with no waiting: Stop must not return before the device is closed
  // and its buffers are unmapped.
  EXPECT_EQ(io_->OpenCount("/dev/video0"), 0);
  EXPECT_EQ(io_->MappedBuffers(), 0);
  EXPECT_EQ(texture->Width(), 1280) << "the picture stays after Stop";

  texture->Play();
  // Play after Stop opens the device again.
  EXPECT_EQ(io_->OpenCount("/dev/video0"), 1);
  texture.reset();  // dropped while playing
  // Dropping the texture has to release the device just as promptly as Stop does.
  EXPECT_EQ(io_->OpenCount("/dev/video0"), 0);
}

TEST_F(V4l2Streaming, CorruptFramesAreDroppedWithOneLineEach) {
  FakeV4l2Io::Device d = Webcam();
  // MJPEG as the only format makes sure the decoder gets the junk bytes; as YUYV they would merely
  // be a frame that is too short.
  d.formats = {kMjpeg};
  io_->Add(d);
  camera::CameraSystem::Install(std::make_unique<camera::V4l2Source>(io_));
  auto texture = camera::CaptureTexture::Make(camera::CameraSystem::Devices().at(0).name);
  texture->Play();
  FakeV4l2Io::Delivered junk;
  junk.bytes.assign(4000, 0x5A);
  io_->Deliver("/dev/video0", junk);
  ASSERT_TRUE(StepUntil([&] { return Count("dropped a damaged MJPG frame") == 1; }));
  Step(1.0f / 60, 5);
  EXPECT_EQ(texture->Width(), camera::CaptureTexture::kPlaceholderSize) << "nothing of it is shown";
  EXPECT_TRUE(texture->IsPlaying());
}

TEST_F(V4l2Streaming, ABusyWebcamGivesWayToTheNextSource) {
  FakeV4l2Io::Device busy = Webcam("/dev/video0");
  // Busy at S_FMT, not at open: the webcam can still be opened and asked for its name, so it is
  // listed and refuses only when a texture plays it.
  busy.busy = true;
  io_->Add(busy);
  auto standIn = std::make_unique<camera::ScriptedSource>();
  camera::ScriptedSource::Camera cam;
  cam.name = "Stand-in";
  cam.width = 320;
  cam.height = 240;
  standIn->ListFrom(0, {cam});
  camera::CameraSystem::Install(std::make_unique<camera::FallbackSource>(
      std::make_unique<camera::V4l2Source>(io_), std::move(standIn)));

  const auto devices = camera::CameraSystem::Devices();
  ASSERT_EQ(devices.size(), 1u);
  auto texture = camera::CaptureTexture::Make(devices[0].name);
  texture->Play();
  EXPECT_TRUE(texture->IsPlaying());
  EXPECT_EQ(Count("is busy"), 1);
  EXPECT_EQ(Count("using Stand-in instead of Fake Cam (/dev/video0)"), 1);
  EXPECT_EQ(io_->OpenCount("/dev/video0"), 0);
  Step(1.0f / 60, 2);
  EXPECT_EQ(texture->Width(), 320);
  // The busy webcam is passed over in the list until it is unplugged and back.
  ASSERT_EQ(camera::CameraSystem::Devices().size(), 1u);
  EXPECT_EQ(camera::CameraSystem::Devices()[0].name, "Stand-in");
  io_->Unplug("/dev/video0");
  EXPECT_EQ(camera::CameraSystem::Devices()[0].name, "Stand-in");
  // Replug copies the script, busy included, so the webcam is listed again although its S_FMT
  // would still refuse. What counts is that the node was away and came back.
  io_->Replug("/dev/video0");
  EXPECT_EQ(camera::CameraSystem::Devices()[0].name, "Fake Cam (/dev/video0)");
}

TEST_F(V4l2Streaming, ABusyWebcamGivesWayToTheNextWebcamFirst) {
  FakeV4l2Io::Device busy = Webcam("/dev/video0");
  busy.busy = true;
  io_->Add(busy);
  FakeV4l2Io::Device other = Webcam("/dev/video2");
  other.card = "Desk Cam";
  io_->Add(other);
  // With no second source, only another webcam of the same source can take over.
  camera::CameraSystem::Install(std::make_unique<camera::FallbackSource>(
      std::make_unique<camera::V4l2Source>(io_), nullptr));
  auto texture = camera::CaptureTexture::Make(camera::CameraSystem::Devices().at(0).name);
  texture->Play();
  EXPECT_TRUE(texture->IsPlaying());
  EXPECT_EQ(Count("using Desk Cam (/dev/video2) instead of Fake Cam (/dev/video0)"), 1);
  EXPECT_EQ(io_->OpenCount("/dev/video2"), 1);
  texture->Stop();
  EXPECT_EQ(io_->OpenCount("/dev/video2"), 0);
}

// The rate is asked for: drivers otherwise stream at a default of their own.
TEST(V4l2Capture, AsksForTheBestRateWhereTheDeviceLetsIt) {
  struct Case {
    const char* what;
    bool timePerFrame;
    float asked;
    const char* line;
  };
  for (const Case& c : {Case{"settable", true, 30, "streams 1280x720 YUYV at 30 fps"},
                        Case{"fixed", false, 0, "streams 1280x720 YUYV"}}) {
    SCOPED_TRACE(c.what);
    auto io = std::make_shared<FakeV4l2Io>();
    FakeV4l2Io::Device d = Webcam();
    d.formats = {kYuyv};
    // The fake offers this rate as the interval 1000/30000. An S_PARM with an equal fraction is
    // recorded as 30, and without one AskedFps stays 0.
    d.fps = {{kYuyv, 30}};
    d.timePerFrame = c.timePerFrame;
    io->Add(d);
    V4l2Capture capture(*io, "/dev/video0", "Fake Cam");
    std::string message;
    ASSERT_EQ(capture.Open(&message), V4l2Capture::OpenResult::Ok);
    EXPECT_FLOAT_EQ(io->AskedFps("/dev/video0"), c.asked);
    EXPECT_NE(message.find(c.line), std::string::npos) << message;
    // The text expected for the fixed device is also the start of the settable one's line, so the
    // absence of a rate needs its own check.
    if (!c.timePerFrame) {
      EXPECT_EQ(message.find(" fps"), std::string::npos) << message;
    }
  }
}

TEST_F(V4l2Streaming, ANodeWithoutPermissionIsNamedOnceWithTheReason) {
  auto io = std::make_shared<FakeV4l2Io>();
  io->Add(Webcam("/dev/video0"));
  FakeV4l2Io::Device locked = Webcam("/dev/video2");
  locked.openError = EACCES;
  io->Add(locked);
  // The source is used directly; the fixture is here only for its log.
  camera::V4l2Source source(io);
  // The node without permission is left out each time, and the other one is still listed.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(source.Devices().size(), 1u);
  int lines = 0;
  for (const auto& line : log_.Lines())
    lines += line == "camera: cannot open /dev/video2: Permission denied (the user may need to be in the \"video\" group)";
  EXPECT_EQ(lines, 1) << "said once, not at every listing";
}

TEST_F(V4l2Streaming, DamagedAndEmptyFramesAreDroppedAndTheirLinesKeptFew) {
  struct Case {
    const char* what;
    bool empty;  // else flagged damaged by the driver
    int count;
    const char* line;
  };
  for (const Case& c : {Case{"empty", true, 1, "camera: dropped an empty frame from "},
                        Case{"damaged", false, 39, "camera: dropped a damaged frame from "}}) {
    SCOPED_TRACE(c.what);
    log_.Clear();
    // A new fake and a cleared log for each case, so the counts below start from 0.
    io_ = std::make_shared<FakeV4l2Io>();
    io_->Add(Webcam());
    camera::CameraSystem::Install(std::make_unique<camera::V4l2Source>(io_));
    auto texture = camera::CaptureTexture::Make(camera::CameraSystem::Devices().at(0).name);
    texture->Play();
    // A good white frame first, so that anything shown of the black bad ones would change the
    // pixel.
    io_->Deliver("/dev/video0", Grey(1280, 720, 235));
    ASSERT_TRUE(StepUntil([&] { return texture->Width() == 1280; }));
    for (int i = 0; i < c.count; ++i) {
      FakeV4l2Io::Delivered bad = Grey(1280, 720, 16);
      // An empty frame has bytesused 0 and no error flag; a damaged one has its full length and
      // the flag. The two take different paths through the reader.
      bad.empty = c.empty;
      bad.error = !c.empty;
      io_->Deliver("/dev/video0", bad);
    }
    ASSERT_TRUE(StepUntil([&] { return Count(c.line) == 1; }));
    Step(1.0f / 60, 5);
    EXPECT_EQ(texture->GetPixel(0, 0), (host::Color32{255, 255, 255, 255})) << "nothing of them is shown";
    // Frames are handed out in order, so this black one arrives only after the bad ones have been
    // taken, and it shows that the stream outlived them.
    io_->Deliver("/dev/video0", Grey(1280, 720, 16));
    ASSERT_TRUE(StepUntil([&] { return texture->GetPixel(0, 0) == host::Color32{0, 0, 0, 255}; }));
    EXPECT_LE(Count("dropped"), 2) << "a run of damaged frames is not a line each";
    texture->Stop();
  }
}

// A driver that keeps the buffers it is given back would freeze the picture once all are gone;
// the stream is started again instead.
TEST_F(V4l2Streaming, BuffersTheDriverKeepsAreDamagedFramesAndTheStreamComesBack) {
  FakeV4l2Io::Device d = Webcam();
  // The fake refuses four re-queues while streaming and accepts those after them, so the stream
  // that is started again can keep its buffers.
  d.keptBuffers = 4;
  io_->Add(d);
  camera::CameraSystem::Install(std::make_unique<camera::V4l2Source>(io_));
  auto texture = camera::CaptureTexture::Make(camera::CameraSystem::Devices().at(0).name);
  texture->Play();
  // Each frame takes one index from the queue, and the refused QBUF does not put it back. Once the
  // queue is empty the fake reports no more frames, whatever is delivered.
  for (int i = 0; i < 4; ++i) io_->Deliver("/dev/video0", Grey(1280, 720, 235));
  ASSERT_TRUE(StepUntil([&] { return Count("took back none of its capture buffers") == 1; }));
  EXPECT_GE(Count("its buffer was not taken back"), 1);
  // Waits for the restart before delivering black, so the new picture can only come from the
  // stream that was started again.
  ASSERT_TRUE(StepUntil([&] { return Count("is back") == 1; }));
  io_->Deliver("/dev/video0", Grey(1280, 720, 16));
  ASSERT_TRUE(StepUntil([&] { return texture->GetPixel(0, 0) == host::Color32{0, 0, 0, 255}; }));
  EXPECT_TRUE(texture->IsPlaying());
}

TEST_F(V4l2Streaming, APlayingTextureStreamsAgainWhenItsWebcamIsPluggedBackIn) {
  io_->Add(Webcam());
  camera::CameraSystem::Install(std::make_unique<camera::V4l2Source>(io_));
  auto texture = camera::CaptureTexture::Make(camera::CameraSystem::Devices().at(0).name);
  texture->Play();
  io_->Deliver("/dev/video0", Grey(1280, 720, 235));
  ASSERT_TRUE(StepUntil([&] { return texture->Width() == 1280; }));
  io_->Unplug("/dev/video0");
  ASSERT_TRUE(StepUntil([&] { return Count("was unplugged") > 0; }));
  // Two seconds of host time with the node away, to show that the search goes on without a false
  // success.
  Step(1.0f / 60, 120);  // looked for while it is away; not found
  EXPECT_EQ(Count("is back"), 0);
  io_->Replug("/dev/video0");
  // No call on the texture in between: it finds the new node by itself, and since Replug forgot
  // format and buffers it has to set the whole stream up again.
  ASSERT_TRUE(StepUntil([&] { return Count("is back") == 1; }));
  io_->Deliver("/dev/video0", Grey(1280, 720, 16));
  ASSERT_TRUE(StepUntil([&] { return texture->GetPixel(0, 0) == host::Color32{0, 0, 0, 255}; }));
  texture->Stop();
  EXPECT_EQ(io_->OpenCount("/dev/video0"), 0);
}

}  // namespace
