/*
 * Checks NCamera and CameraTest on a scripted camera source, and in the last test on a fake video
 * device. A test lists cameras, calls Build to wire a component to a canvas and view, and steps
 * frames: in the first frame the component opens its textures, and later frames turn, flip and
 * size the view to match the picture. NCamera keeps looking for a device and can be frozen through
 * isStop, whereas CameraTest looks once. The Held, Starts and OpenCount figures show that a device
 * is released when its texture is replaced.
 */
#include "app/camera/n_camera.h"

#include <gtest/gtest.h>
#include <linux/videodev2.h>

#include <cmath>

#include "app/camera/camera_links.h"
#include "app/camera/camera_test.h"
#include "app/camera/camera_view.h"
#include "platform/camera/camera_system.h"
#include "platform/camera/scripted_source.h"
#include "platform/camera/v4l2_source.h"
#include "platform/host/transform.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "tests/platform/camera/fake_v4l2_io.h"
#include "tests/support/host_fixture.h"

namespace {

using Camera = camera::ScriptedSource::Camera;

// The defaults describe an upright camera that delivers real pictures at once. placeholderFrames
// is the number of frames that stay 16 pixels wide before the true size is known.
Camera Cam(std::string name, int rotation = 0, bool mirrored = false, int placeholderFrames = 0) {
  Camera c;
  c.name = std::move(name);
  c.rotation = rotation;
  c.mirrored = mirrored;
  c.placeholderFrames = placeholderFrames;
  return c;
}

// The transform keeps Euler angles in [0, 360).
float Turn(float degrees) { return std::fmod(std::fmod(degrees, 360.0f) + 360.0f, 360.0f); }
// A view turned by -90 reads back as 270, so the tests compare against the value within one full
// turn.
float ViewTurn(const camera_feed::CameraView& v) { return Turn(v.view->transform().LocalEulerAngles().z); }

// The fields are compared exactly and one by one, because a flipped window has a height of -1 and
// is not an ordinary rectangle.
bool SameRect(host::Rect a, host::Rect b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

// The scan screen's camera part: a canvas, the camera view, the component and a scan button
// reached through the camera links, as the screen's controller provides it.
class NCameraTest : public testing_support::HostFixture {
 protected:
  void SetUp() override {
    HostFixture::SetUp();
    H().Screen().width = 1080;
    H().Screen().height = 2340;
    auto source = std::make_unique<camera::ScriptedSource>();
    // The plain pointer is taken before the system becomes the owner. It may be used as long as
    // this source stays installed, so a test that installs another one must not touch source_
    // afterwards.
    source_ = source.get();
    camera::CameraSystem::Install(std::move(source));
    scanButton_ = H().CreateObject("Scan Button");
    // The button is looked up at each call and not stored in the link, so a test that runs SetUp
    // again gets its new button.
    camera_feed::CurrentLinks().scanButton = [this] { return scanButton_.Get(); };
  }

  template <class C>
  C* Build() {
    // Build runs no frame, so a test can still change fields such as myCamera or the state of the
    // view before the component opens a camera.
    canvas_ = H().CreateObject("Camera Canvas");
    canvas_->AddComponent<ui::RectTransform>();
    canvas_->AddComponent<ui::Canvas>()->SetRenderMode(ui::Canvas::RenderMode::ScreenSpaceCamera);
    C* component = H().CreateObject("Camera")->template AddComponent<C>();
    view_ = camera_feed::MakeCameraView(canvas_);
    // The two components use different field names for the same parts. The choice is made at
    // compile time because neither branch would compile for the other type.
    if constexpr (std::is_same_v<C, NCamera>) {
      component->background = view_.view;
      component->fit = view_.fitter;
    } else {
      component->image = view_.view;
      component->imageFitter = view_.fitter;
    }
    return component;
  }

  int Lines(std::string_view line) const {
    return static_cast<int>(std::count(log_.Lines().begin(), log_.Lines().end(), line));
  }
  void Frame() { Step(1.0f / 60); }

  camera::ScriptedSource* source_ = nullptr;
  host::Ref<host::SceneObject> scanButton_;
  host::SceneObject* canvas_ = nullptr;
  camera_feed::CameraView view_;
};

TEST_F(NCameraTest, ChoosesTheFirstDeviceAsBackAndTheLastAsFront) {
  struct Case {
    const char* what;
    std::vector<std::string> devices;
    const char* back;
    const char* front;
  };
  const Case cases[] = {{"two devices", {"A", "B"}, "A", "B"},
                        {"one device", {"A"}, "A", "A"},
                        {"three devices", {"A", "B", "C"}, "A", "C"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts on a new host, so the instance and the textures of the case before cannot
    // affect the choice.
    host::Host::ResetForTests();
    SetUp();
    std::vector<Camera> cams;
    for (const auto& d : c.devices) cams.push_back(Cam(d));
    source_->ListFrom(0, cams);
    NCamera* cam = Build<NCamera>();
    Frame();
    EXPECT_EQ(NCamera::Instance(), cam);
    EXPECT_TRUE(cam->isSet);
    EXPECT_EQ(cam->backCameraDevice.name, c.back);
    EXPECT_EQ(cam->frontCameraDevice.name, c.front);
    ASSERT_TRUE(cam->backCameraTexture && cam->frontCameraTexture);
    EXPECT_NE(cam->backCameraTexture, cam->frontCameraTexture) << "a texture for each, even for one device";
    EXPECT_EQ(cam->backCameraTexture->DeviceName(), c.back);
    EXPECT_EQ(cam->frontCameraTexture->DeviceName(), c.front);
    EXPECT_EQ(cam->backCameraTexture->Filter(), ui::Texture::FilterMode::Trilinear);
    EXPECT_EQ(cam->frontCameraTexture->Filter(), ui::Texture::FilterMode::Trilinear);
    EXPECT_EQ(cam->activeCameraTexture, cam->backCameraTexture) << "the back camera is shown";
    EXPECT_EQ(view_.view->GetTexture(), cam->backCameraTexture);
    EXPECT_TRUE(cam->backCameraTexture->IsPlaying());
    EXPECT_FALSE(cam->frontCameraTexture->IsPlaying());
  }
}

// The comparison is exact and case-sensitive: "front" and an empty choice lead to the first
// device, just like "BACK".
TEST_F(NCameraTest, FrontIsShownOnlyForExactlyFront) {
  source_->ListFrom(0, {Cam("A"), Cam("B")});
  for (const char* choice : {"FRONT", "front", "BACK", ""}) {
    SCOPED_TRACE(choice);
    NCamera* cam = Build<NCamera>();
    cam->myCamera = choice;
    Frame();
    EXPECT_EQ(cam->activeCameraTexture->DeviceName(), std::string(choice) == "FRONT" ? "B" : "A");
    H().Destroy(&cam->sceneObject());
    H().Destroy(canvas_);
    // Destruction takes effect in this frame, so the next round's component does not meet the one
    // before it.
    Frame();
  }
}

// NCamera repeats the search every frame until a device is listed. The message may appear more
// than once in a frame, so the test asks for at least one, and once the camera is found it is
// started exactly once.
TEST_F(NCameraTest, NoDeviceUntilFrame30) {
  source_->ListFrom(30, {Cam("A")});
  NCamera* cam = Build<NCamera>();
  for (int frame = 1; frame <= 29; ++frame) {
    log_.Clear();
    Frame();
    EXPECT_GE(Lines("No devices cameras found"), 1) << "frame " << frame;
    EXPECT_FALSE(cam->isSet);
    EXPECT_EQ(cam->activeCameraTexture, nullptr);
  }
  log_.Clear();
  Frame();
  EXPECT_EQ(H().FrameCount(), 30);
  EXPECT_EQ(Lines("No devices cameras found"), 0);
  EXPECT_TRUE(cam->isSet);
  ASSERT_NE(cam->activeCameraTexture, nullptr);
  EXPECT_TRUE(cam->activeCameraTexture->IsPlaying());
  EXPECT_EQ(source_->Starts("A"), 1);
}

TEST_F(NCameraTest, CameraTestTriesOnceAndStaysEmpty) {
  source_->ListFrom(30, {Cam("A")});
  CameraTest* cam = Build<CameraTest>();
  // Forty frames go well past frame 30, when the device appears, so a second try would have found
  // it.
  Step(1.0f / 60, 40);
  EXPECT_EQ(Lines("No devices cameras found"), 1);
  EXPECT_EQ(cam->activeCameraTexture, nullptr);
  EXPECT_EQ(source_->Starts("A"), 0);
}

// rotation is the expected turn of the view, the negative of the camera's own angle. window is the
// part of the texture shown: {0, 1, 1, -1} begins at the top edge and runs downwards, which flips
// the picture vertically. The ratio 1.7777778 is 1280 / 720, the same for turned cameras.
struct FixCase {
  const char* what;
  Camera camera;
  host::Vector3 rotation;
  float ratio;
  host::Rect window;
};

TEST_F(NCameraTest, TheOrientationFixEveryFrame) {
  const FixCase cases[] = {
      {"a phone's back camera", Cam("A", 90), {0, 0, -90}, 1.7777778f, {0, 0, 1, 1}},
      {"a webcam", Cam("A", 0), {0, 0, 0}, 1.7777778f, {0, 0, 1, 1}},
      {"upside down", Cam("A", 0, true), {0, 0, 0}, 1.7777778f, {0, 1, 1, -1}},
      {"turned the other way, mirrored", Cam("A", 270, true), {0, 0, -270}, 1.7777778f, {0, 1, 1, -1}},
  };
  for (const FixCase& c : cases) {
    SCOPED_TRACE(c.what);
    host::Host::ResetForTests();
    SetUp();
    source_->ListFrom(0, {c.camera});
    NCamera* cam = Build<NCamera>();
    // The first frame starts the camera and still shows the placeholder size; the second has the
    // real size, so the fix can be applied.
    Step(1.0f / 60, 2);
    const host::Vector3 r = view_.view->transform().LocalEulerAngles();
    EXPECT_EQ(r.x, c.rotation.x);
    EXPECT_EQ(r.y, c.rotation.y);
    EXPECT_EQ(Turn(r.z), Turn(c.rotation.z));
    // The component keeps the raw angle. For a camera at 270 that is -270, while the transform
    // reports the same turn as 90.
    EXPECT_EQ(cam->rotationVector.z, c.rotation.z);
    EXPECT_FLOAT_EQ(view_.fitter->AspectRatio(), c.ratio);
    EXPECT_TRUE(SameRect(view_.view->UvRect(), c.window));
    EXPECT_EQ(view_.view->transform().LocalScale().x, 1) << "the scale is never changed";
  }
}

// The angle and the mirroring are read again each frame, so a device turned during the scan is
// corrected without opening the camera again.
TEST_F(NCameraTest, AChangedAngleOrMirrorTakesEffectNextFrame) {
  source_->ListFrom(0, {Cam("A", 90)});
  Build<NCamera>();
  Step(1.0f / 60, 2);
  source_->SetRotation("A", 0);
  source_->SetMirrored("A", true);
  Frame();
  EXPECT_EQ(ViewTurn(view_), 0);
  EXPECT_TRUE(SameRect(view_.view->UvRect(), {0, 1, 1, -1}));
}

TEST_F(NCameraTest, ThePlaceholderLeavesTheViewAlone) {
  source_->ListFrom(0, {Cam("A", 90, true, 5)});
  NCamera* cam = Build<NCamera>();
  // These odd values serve as markers: if the fix ran on a placeholder, at least one of them would
  // be overwritten.
  view_.view->transform().LocalEulerAngles({0, 0, 7});
  view_.view->UvRect({0.25f, 0.25f, 0.5f, 0.5f});
  view_.fitter->AspectRatio(0.5f);
  // The frame it starts playing in, then five placeholder frames.
  for (int i = 0; i < 6; ++i) {
    log_.Clear();
    Frame();
    EXPECT_EQ(cam->activeCameraTexture->Width(), 16);
    EXPECT_EQ(Lines("Still waiting another frame for correct info..."), 1);
  }
  EXPECT_EQ(ViewTurn(view_), 7);
  EXPECT_TRUE(SameRect(view_.view->UvRect(), {0.25f, 0.25f, 0.5f, 0.5f}));
  EXPECT_FLOAT_EQ(view_.fitter->AspectRatio(), 0.5f);
  log_.Clear();
  // The seventh frame is the first with the real size, so the message stops and the view turns by
  // -90, read back as 270.
  Frame();
  EXPECT_EQ(Lines("Still waiting another frame for correct info..."), 0);
  EXPECT_EQ(ViewTurn(view_), 270);
}

TEST_F(NCameraTest, StopCameraFreezesAndHidesTheScanButton) {
  Camera a = Cam("A", 90);
  std::uint8_t shade = 0;
  // The picture is filled from a variable of the test, so changing shade later shows whether new
  // frames still reach the texture.
  a.content = [&shade](camera::Frame& f, std::uint64_t) {
    std::fill(f.pixels.begin(), f.pixels.end(), host::Color32{shade, shade, shade, 255});
  };
  source_->ListFrom(0, {a, Cam("B")});
  NCamera* cam = Build<NCamera>();
  shade = 40;
  Step(1.0f / 60, 2);
  ASSERT_EQ(cam->activeCameraTexture->GetPixel(0, 0).r, 40);
  log_.Clear();
  cam->StopCamera();
  EXPECT_EQ(log_.Lines(), std::vector<std::string>{"activeCameraTexture.Pause()"});
  EXPECT_TRUE(cam->isStop);
  EXPECT_FALSE(scanButton_->ActiveSelf());
  EXPECT_FALSE(cam->activeCameraTexture->IsPlaying());
  EXPECT_EQ(source_->Held("A"), 1) << "paused, not released";

  shade = 200;
  // The new angle would turn the view to 0 if the fix still ran, and the new shade would change
  // the pixel.
  source_->SetRotation("A", 0);
  auto shown = cam->activeCameraTexture;
  cam->SetActiveCamera(cam->frontCameraTexture);
  Step(1.0f / 60, 3);
  EXPECT_EQ(cam->activeCameraTexture, shown) << "no switching while frozen";
  EXPECT_EQ(shown->GetPixel(0, 0).r, 40) << "the picture stays frozen";
  EXPECT_EQ(ViewTurn(view_), 270) << "no fix while frozen";
  // SetCamera is refused as well while the camera is frozen, so the shown texture can be replaced
  // only after the flags are cleared.
  cam->SetCamera();
  EXPECT_EQ(cam->activeCameraTexture, shown);
}

TEST_F(NCameraTest, ResetGivesFreshTexturesAndReleasesTheOldDevice) {
  source_->ListFrom(0, {Cam("A", 90), Cam("B")});
  NCamera* cam = Build<NCamera>();
  Step(1.0f / 60, 2);
  cam->StopCamera();
  auto oldBack = cam->backCameraTexture, oldFront = cam->frontCameraTexture;

  // The scan screen's reset.
  cam->isStop = false;
  cam->isSet = false;
  cam->SetCamera();
  EXPECT_TRUE(cam->isSet);
  EXPECT_NE(cam->backCameraTexture, oldBack);
  EXPECT_NE(cam->frontCameraTexture, oldFront);
  EXPECT_EQ(cam->activeCameraTexture, cam->backCameraTexture);
  EXPECT_TRUE(cam->activeCameraTexture->IsPlaying());
  EXPECT_FALSE(oldBack->IsPlaying());
  // A count of 1 after two starts means that the device was not held twice. A device that allows
  // one user would otherwise refuse the second opening.
  EXPECT_EQ(source_->Held("A"), 1) << "the old texture let go before the new one opened";
  EXPECT_EQ(source_->Starts("A"), 2);
  Step(1.0f / 60, 2);
  EXPECT_EQ(cam->activeCameraTexture->Width(), 1280);
  EXPECT_EQ(view_.view->GetTexture(), cam->activeCameraTexture);
}

TEST_F(NCameraTest, CameraTestSwitchesAndFixesAlways) {
  source_->ListFrom(0, {Cam("A", 90), Cam("B", 0, true)});
  CameraTest* cam = Build<CameraTest>();
  Step(1.0f / 60, 2);
  EXPECT_EQ(cam->activeCameraTexture->DeviceName(), "A");
  EXPECT_EQ(ViewTurn(view_), 270);
  cam->SetActiveCamera(cam->frontCameraTexture);
  // Switching releases the first camera completely, unlike the pause in StopCamera, which keeps
  // the device held.
  EXPECT_EQ(source_->Held("A"), 0);
  Step(1.0f / 60, 2);
  EXPECT_EQ(cam->activeCameraTexture->DeviceName(), "B");
  EXPECT_EQ(ViewTurn(view_), 0);
  EXPECT_TRUE(SameRect(view_.view->UvRect(), {0, 1, 1, -1}));
}

// The view covers the portrait screen upright, aspect kept, cropped only along one side.
TEST_F(NCameraTest, ThePictureFillsThePortraitScreen) {
  struct Case {
    int rotation;
    float width, height;  // the picture on screen
  };
  // The picture takes the full height of 2340. Turned by 90 degrees it is 2340 * 720 / 1280 =
  // 1316.25 wide, so about 118 pixels are cut off at each side of the 1080 wide screen. Upright it
  // is 4160 wide and loses far more.
  const Case cases[] = {{90, 2340.0f * 720 / 1280, 2340}, {0, 2340.0f * 1280 / 720, 2340}, {-90, 2340.0f * 720 / 1280, 2340}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rotation);
    host::Host::ResetForTests();
    SetUp();
    source_->ListFrom(0, {Cam("A", c.rotation)});
    Build<NCamera>();
    Step(1.0f / 60, 3);
    const host::Rect r = view_.view->rectTransform().ScreenRect();
    EXPECT_NEAR(r.width, c.width, 1.0f);
    EXPECT_NEAR(r.height, c.height, 1.0f);
    // The picture has to stay centred on the screen, at 1080 / 2 = 540 and 2340 / 2 = 1170, so
    // that both sides are cropped equally.
    EXPECT_NEAR(r.x + r.width / 2, 540, 1.0f);
    EXPECT_NEAR(r.y + r.height / 2, 1170, 1.0f);
  }
}

// A webcam's texture replaced at a reset closes the webcam: another program may use it.
TEST_F(NCameraTest, AReplacedWebcamTextureClosesTheWebcam) {
  auto io = std::make_shared<FakeV4l2Io>();
  FakeV4l2Io::Device d;
  d.path = "/dev/video0";
  d.formats = {V4L2_PIX_FMT_YUYV};
  d.sizes = {{1280, 720}};
  io->Add(d);
  // This replaces the scripted source from SetUp, so from here on the counts come from the fake
  // device.
  camera::CameraSystem::Install(std::make_unique<camera::V4l2Source>(io));
  NCamera* cam = Build<NCamera>();
  Frame();
  ASSERT_TRUE(cam->isSet);
  EXPECT_EQ(io->OpenCount("/dev/video0"), 1);
  cam->StopCamera();
  EXPECT_EQ(io->OpenCount("/dev/video0"), 1) << "frozen: still open";
  cam->isStop = false;
  cam->isSet = false;
  cam->SetCamera();
  EXPECT_EQ(io->OpenCount("/dev/video0"), 1) << "the old one closed, the new one open";
  EXPECT_EQ(io->Opens("/dev/video0"), 3) << "one look at what the node is, then two captures";
  // Destroying the component also has to release its textures, and the device closes by the end of
  // the next frame.
  H().Destroy(&cam->sceneObject());
  Frame();
  EXPECT_EQ(io->OpenCount("/dev/video0"), 0) << "the screen gone, the webcam is free";
}

}  // namespace
