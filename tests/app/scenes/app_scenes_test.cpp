/*
 * Walks the app from the splash screen to a scan result by pressing named controls, and checks
 * what the screens show, store and open. Time is simulated: Run advances frames so that delayed
 * loads, fades and ads can finish before the next press. ToSelection and ToScan carry a test
 * forward and expect a freshly loaded splash scene to start from. The second fixture adds screen
 * resizing, to check that a new layout keeps the scan and the chosen card.
 */
#include <gtest/gtest.h>

#include "app/scenes/app_scenes.h"
#include "app/scenes/app_services.h"
#include "app/scenes/items.h"
#include "framework/audio/canary_template.h"
#include "app/screens/game_controller.h"
#include "framework/audio/qz_canary.h"
#include "platform/ads/sandbox_settings.h"
#include "platform/camera/builtin_scene.h"
#include "platform/camera/camera_option.h"
#include "platform/camera/camera_system.h"
#include "platform/camera/scripted_source.h"
#include "app/scenes/xray_fit.h"
#include "platform/ui/image_view.h"
#include "platform/host/memory_pref_store.h"
#include "platform/host/url_opener.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "tests/app/scenes/app_scene_fixture.h"
#include "tests/support/host_fixture.h"

namespace {

class AppScenesTest : public scenes_test::AppSceneFixture {
 protected:
  void SetUp() override {
    AppSceneFixture::SetUp();
    // The fixed seed makes the ad draw repeatable. This has to precede the load below, because it
    // registers the scenes.
    InstallApp(7);
    H().LoadSceneNow(scenes::kSplashScene);
  }

  // Relies on the splash moving on by itself within 1.2 s. DismissAd then runs at least 5.5 s
  // whether or not an ad came up, so the selection screen has been up for a while when this
  // returns.
  void ToSelection() {
    Run(1.2f);
    ASSERT_EQ(H().ActiveSceneName(), scenes::kEnterScene);
    Click("Start Button");
    Run(0.5f);
    ASSERT_EQ(H().ActiveSceneName(), scenes::kSelectScene);
    DismissAd();
  }

  // `item` is the tail of a card's name: "Skull" presses "Item Skull".
  void ToScan(const std::string& item) {
    ToSelection();
    Click("Item " + item);
    Click("Continue Button");
    Run(0.5f);
    ASSERT_EQ(H().ActiveSceneName(), scenes::kScanScene);
  }

};

TEST_F(AppScenesTest, EveryScreenHasItsControls) {
  struct Screen {
    const char* scene;
    std::vector<const char*> controls;
  };
  const Screen screens[] = {
      {scenes::kEnterScene, {"Start Button", "Privacy Link", "Music Switch", "Sound Switch", "Loading Text"}},
      {scenes::kSelectScene,
       {"Back Button", "Item Hand", "Item Foot", "Item Skull", "Item Chest", "Item Phone", "Item Bag",
        "Continue Button"}},
      {scenes::kScanScene, {"Back Button", "Scan Button", "Camera View", "Game Controller"}},
  };
  for (const Screen& s : screens) {
    H().LoadSceneNow(s.scene);
    Step(kFrame);
    for (const char* c : s.controls) EXPECT_NE(H().Find(c), nullptr) << s.scene << ": " << c;
  }
}

TEST_F(AppScenesTest, ThePrivacyLinkOpensThePolicyPage) {
  Run(1.2f);
  Click("Privacy Link");
  // An ASSERT rather than an EXPECT, since the next line indexes the first entry.
  ASSERT_EQ(urls_->Opened().size(), 1u);
  EXPECT_TRUE(urls_->Opened()[0].ends_with("/PrivacyPolicy-vazi-zazazo.html"));
}

TEST_F(AppScenesTest, TheSwitchesWriteTheirPreferenceAndShowTheirState) {
  Run(1.2f);
  struct Case {
    const char* control;
    const char* key;
  };
  // The preference store starts empty, so the first press must turn a switch off and write 0. The
  // -1 default tells a key that was never written from a stored 0.
  for (const Case c : {Case{"Sound Switch", "tSound"}, Case{"Music Switch", "tMusic"}}) {
    const std::string name = c.control;
    Click(c.control);
    EXPECT_EQ(H().Prefs().GetInt(c.key, -1), 0) << c.key;
    EXPECT_TRUE(H().Find(name + " Off")) << "the off icon shows";
    EXPECT_FALSE(H().Find(name + " On"));
    Click(c.control);
    EXPECT_EQ(H().Prefs().GetInt(c.key, -1), 1) << c.key;
    EXPECT_TRUE(H().Find(name + " On"));
  }
}

TEST_F(AppScenesTest, PickingAnItemStoresItAndTheScanShowsItsPictureAndName) {
  ToScan("Skull");
  EXPECT_EQ(H().Prefs().GetInt("index", -1), 2);
  EXPECT_EQ(H().Prefs().GetString("name", ""), "Skull");
  GameController* gc = GameController::Instance();
  ASSERT_NE(gc, nullptr);
  EXPECT_EQ(gc->index, 2);
  EXPECT_EQ(gc->ziraText->Content(), "") << "emptied at start";
  EXPECT_FALSE(gc->zira->sceneObject().ActiveSelf());
  // The ad is dismissed only after the reveal has been checked; it has to be gone before "Again
  // Button" is pressed, as a full-screen ad could take that press.
  Click("Scan Button");
  EXPECT_TRUE(gc->zira->sceneObject().ActiveSelf());
  EXPECT_EQ(gc->zira->GetTexture(), scenes::Pictures::Get("item_skull_xray"));
  EXPECT_EQ(gc->ziraText->Content(), "SKULL");
  DismissAd();
  Click("Again Button");
  EXPECT_FALSE(gc->zira->sceneObject().ActiveSelf());
  EXPECT_TRUE(H().Find("Scan Button"));
}

// With a hand in the picture the scan lays the item's X-ray on it (the Hand item's bones inside
// its fingers) in place of the centred picture; with none the centred picture stays. Either
// way scan-again takes it away. The camera's pictures are the built-in camera's, one a frame.
TEST_F(AppScenesTest, AScanLaysTheXrayOnTheHandInThePictureAndTheCentredPictureWhereThereIsNone) {
  struct Case {
    std::uint32_t look;
    const char* item;
    bool fitted;
  };
  // Looks 0 and 5 put a hand in the picture and look 15 does not. The Skull case shows that
  // fitting depends on the hand, not on the item chosen.
  for (const Case c : {Case{0, "Hand", true}, Case{5, "Hand", true}, Case{0, "Skull", true}, Case{15, "Hand", false}}) {
    SCOPED_TRACE(std::string(c.item) + " over look " + std::to_string(c.look));
    auto scene = std::make_shared<camera::BuiltinScene>(camera::BuiltinLook::FromSeed(c.look));
    auto source = std::make_unique<camera::ScriptedSource>();
    camera::ScriptedSource::Camera cam;
    cam.name = "Hand camera";
    cam.rotation = camera::BuiltinScene::kRotation;
    // Shared with the render callback, which is moved into the camera system and can outlive this
    // pass of the loop. Each rendered frame overwrites the pose.
    auto last = std::make_shared<camera::HandPose>();
    cam.content = [scene, last](camera::Frame& f, std::uint64_t sequence) {
      // The sequence number is turned into seconds at 30 frames a second, so frame 60 is drawn as
      // it looks at 2 s.
      scene->Render(static_cast<double>(sequence) / 30, sequence, f);
      *last = f.pose;
    };
    source->ListFrom(0, {cam});
    camera::CameraSystem::Install(std::move(source));
    // Each case starts over from the splash, where ToScan has to begin, with its own camera
    // already in place.
    H().LoadSceneNow(scenes::kSplashScene);
    ToScan(c.item);
    Run(0.3f);
    GameController* gc = GameController::Instance();
    ASSERT_NE(gc, nullptr);
    auto* fit = H().Find("Game Controller")->GetComponent<scenes::XrayFit>();
    ASSERT_NE(fit, nullptr);
    ui::ImageView* overlay = fit->overlay.Get();
    ASSERT_NE(overlay, nullptr);
    Click("Scan Button");
    // Copied by value, because any frame rendered later would overwrite the shared pose and the
    // finger positions would no longer match the overlay.
    const camera::HandPose pose = *last;  // the frozen picture's
    // Exactly one of the two pictures may be active: the overlay when a hand was found, the
    // centred one otherwise.
    EXPECT_EQ(overlay->sceneObject().ActiveSelf(), c.fitted);
    EXPECT_EQ(gc->zira->sceneObject().ActiveSelf(), !c.fitted);
    EXPECT_EQ(gc->ziraText->Content(), std::string(c.item) == "Hand" ? "HAND" : "SKULL");
    if (c.fitted && std::string(c.item) == "Hand") {
      // The overlay is the camera picture at half its size: the bones run along each finger.
      const ui::Texture& t = *overlay->GetTexture();
      ASSERT_EQ(t.Width() * 2, camera::BuiltinScene::kWidth);
      for (const camera::HandPose::Finger& f : pose.fingers) {
        if (!f.visible) continue;
        int dense = 0;  // of three points along the finger (a joint's gap may fall on one)
        for (const float along : {0.45f, 0.6f, 0.75f}) {
          // Camera coordinates are halved to reach overlay pixels. For a finger from (200, 400) to
          // (200, 200), the point at 0.6 is (200, 280) in the camera picture and about (100, 140)
          // in the overlay.
          const float x = (f.base.x + (f.tip.x - f.base.x) * along) / 2, y = (f.base.y + (f.tip.y - f.base.y) * along) / 2;
          // Takes the highest alpha in a 7 by 7 pixel window, so a bone slightly off the straight
          // line from base to tip still counts.
          int densest = 0;
          for (int dy = -3; dy <= 3; ++dy)
            for (int dx = -3; dx <= 3; ++dx) densest = std::max<int>(densest, t.GetPixel(static_cast<int>(x) + dx, static_cast<int>(y) + dy).a);
          dense += densest > 200;
        }
        EXPECT_GE(dense, 2) << "bones along the finger from " << f.base.x << ", " << f.base.y;
      }
      EXPECT_EQ(t.GetPixel(5, 5).a, 0) << "nothing over the wall";
    }
    DismissAd();
    Click("Again Button");
    EXPECT_FALSE(overlay->sceneObject().ActiveSelf());
    EXPECT_FALSE(gc->zira->sceneObject().ActiveSelf());
  }
}

TEST_F(AppScenesTest, BackGoesToTheScreenBeforeAndQuitsFromTheEntryScreen) {
  ToScan("Hand");
  // One step back is taken through GoBack and the next through the button, so both routes are
  // covered.
  scenes::GoBack();
  Run(0.5f);
  EXPECT_EQ(H().ActiveSceneName(), scenes::kSelectScene);
  DismissAd();
  Click("Back Button");
  Run(0.5f);
  EXPECT_EQ(H().ActiveSceneName(), scenes::kEnterScene);
  EXPECT_FALSE(H().QuitRequested());
  scenes::GoBack();
  // No frames are run in between: the quit request has to be visible as soon as GoBack returns.
  EXPECT_TRUE(H().QuitRequested());
}

TEST_F(AppScenesTest, TheChosenCardKeepsItsBorderWhenTheScreenComesBack) {
  ToSelection();
  Click("Item Bag");
  EXPECT_TRUE(H().Find("Bag Chosen"));
  EXPECT_FALSE(H().Find("Hand Chosen"));
  Click("Item Hand");
  EXPECT_TRUE(H().Find("Hand Chosen"));
  EXPECT_FALSE(H().Find("Bag Chosen"));
  Click("Back Button");
  Run(0.5f);
  Click("Start Button");
  Run(0.5f);
  EXPECT_TRUE(H().Find("Hand Chosen")) << "read back from the stored index";
}

TEST_F(AppScenesTest, SceneChangesFadeThroughTheGroundColour) {
  // A missing cover reads as 0, the same as a fully transparent one, so the zero checks accept
  // either.
  auto coverAlpha = [this] {
    host::SceneObject* cover = H().Find("Fade Cover");
    return cover ? cover->GetComponent<ui::Image>()->Color().a : 0.0f;
  };
  Run(0.2f);
  EXPECT_EQ(coverAlpha(), 0) << "faded in after 150 ms";
  Run(1.0f);
  ASSERT_EQ(H().ActiveSceneName(), scenes::kEnterScene);
  Run(0.2f);
  EXPECT_EQ(coverAlpha(), 0);
  Click("Start Button");  // the click lands in the second frame: 1/30 s into the fade-out
  EXPECT_GT(coverAlpha(), 0.2f);
  EXPECT_EQ(H().ActiveSceneName(), scenes::kEnterScene) << "the load keeps its own delay";
  // The wait must be long enough for the delayed load to happen and short enough to catch the new
  // screen still fading in.
  Run(0.2f);
  EXPECT_EQ(H().ActiveSceneName(), scenes::kSelectScene);
  EXPECT_GT(coverAlpha(), 0.3f) << "the new screen starts covered";
  Run(0.2f);
  EXPECT_EQ(coverAlpha(), 0);
}

}  // namespace

namespace {

class AppScenesRelayoutTest : public AppScenesTest {
 protected:
  // Starts from the current screen info, so the density is kept, and makes the safe area the whole
  // screen. The single frame is all the time the layout gets to follow the change.
  void Resize(int width, int height) {
    host::ScreenInfo s = H().Screen();
    s.width = width;
    s.height = height;
    s.safeArea = {0, 0, static_cast<float>(width), static_cast<float>(height)};
    H().SetScreen(s);
    Step(kFrame);
  }
  static host::Rect RectOf(host::SceneObject* o) { return o->GetComponent<ui::RectTransform>()->ScreenRect(); }
};

TEST_F(AppScenesRelayoutTest, AScreenChangeLaysTheScanOutAgainAndKeepsItsState) {
  ToScan("Foot");
  Click("Scan Button");
  DismissAd();
  // The pointer is used again after both resizes, so the controller must survive a new layout
  // rather than be created afresh.
  GameController* gc = GameController::Instance();
  ASSERT_NE(gc, nullptr);
  ASSERT_TRUE(gc->zira->sceneObject().ActiveSelf());
  const host::Rect portrait = RectOf(H().Find("Save Button"));

  Resize(1920, 1080);
  const host::Rect landscape = RectOf(H().Find("Save Button"));
  // The bound is 1536 pixels.
  EXPECT_GT(landscape.x, 1920 * 0.8f) << "the result controls move to the right column";
  EXPECT_NE(landscape.y, portrait.y);
  EXPECT_TRUE(gc->zira->sceneObject().ActiveSelf()) << "the frozen scan stays frozen";
  EXPECT_EQ(gc->ziraText->Content(), "FOOT");
  EXPECT_TRUE(H().Find("Result Controls")->ActiveSelf());
  EXPECT_LE(RectOf(H().Find("Again Button")).YMax(), 1080.5f) << "on screen";

  Resize(1080, 2340);
  // Compared exactly, so this size must give the same layout as the one the test started with.
  EXPECT_EQ(RectOf(H().Find("Save Button")).x, portrait.x) << "back where it was";
  Click("Again Button");
  EXPECT_FALSE(gc->zira->sceneObject().ActiveSelf()) << "the controls still work";
}

TEST_F(AppScenesRelayoutTest, TheChosenCardStaysChosenAcrossAScreenChange) {
  ToSelection();
  Click("Item Chest");
  Resize(2340, 1080);
  EXPECT_TRUE(H().Find("Chest Chosen"));
  const host::Rect card = RectOf(H().Find("Item Chest"));
  // Two thirds of 2340 is 1560 pixels.
  EXPECT_LT(card.XMax(), 2340 * 2 / 3.0f) << "the grid sits on the left two thirds";
  // Click reads the card's rectangle at the moment of the press, so this also shows that the moved
  // card takes presses at its new place.
  Click("Item Bag");
  EXPECT_TRUE(H().Find("Bag Chosen"));
}

}  // namespace
