/*
 * Checks the scan screen's controller, scan button and camera effects together, with a recorder
 * taking the calls that would go to the camera, ads, screenshots and sharing. Build assembles the
 * scene and steps one frame, after which the screen is live: the scan button shows, while results
 * and effects are off. Running the scan turns this round, ResetFillter turns it back, and saving
 * or sharing hides the results for a while. Tests clear the recorder after Build so that they
 * compare only the calls of the action they look at.
 */
#include <gtest/gtest.h>

#include "app/screens/fillter.h"
#include "app/screens/game_controller.h"
#include "app/screens/scan.h"
#include "platform/host/memory_pref_store.h"
#include "platform/render/camera.h"
#include "platform/render/grayscale_effect.h"
#include "tests/app/screens/screen_recorder.h"
#include "tests/support/host_fixture.h"

namespace {

class ScanScreenTest : public testing_support::HostFixture {
 protected:
  void SetUp() override {
    HostFixture::SetUp();
    H().SetPrefs(std::make_unique<host::MemoryPrefStore>());
    recorder_.Install();
  }

  // The screen as its scene holds it: the camera with its effects, the scan button, the result
  // controls, the caption and the controller.
  void Build() {
    // Creates a new set of objects and points the members at them. A test that builds more than
    // once destroys the earlier controller first, so that one instance is alive at a time.
    host::SceneObject* camera = H().CreateObject("Main Camera");
    camera->AddComponent<render::Camera>();
    grey_ = camera->AddComponent<CamFX_Colors_GrayScale>();
    gradient_ = camera->AddComponent<CamFX_Colors_ElectricGradient>();
    dark_ = camera->AddComponent<CamFX_Colors_DarkColor>();
    gradient_->Enabled(true);  // as a scene might leave them: the set-up switches them off
    dark_->Enabled(true);
    camera->AddComponent<Fillter>()->CamFX_Colors_GrayScale = grey_;
    scanButton_ = H().CreateObject("Scan Button");
    scan_ = scanButton_->AddComponent<Scan>();
    results_ = H().CreateObject("Result Controls");
    caption_ = H().CreateObject("Caption")->AddComponent<ui::Text>();
    caption_->Content("from the scene");
    controllerObject_ = H().CreateObject("Game Controller");
    controller_ = controllerObject_->AddComponent<GameController>();
    // The controller's references are filled in before the step below, because its start already
    // uses them to set up the live state.
    controller_->buttonScan = scanButton_;
    controller_->allButton = results_;
    controller_->ziraText = caption_;
    controller_->fillter1 = gradient_;
    controller_->fillter2 = dark_;
    Step(0.1f);
  }

  bool EffectsOn() const { return gradient_->Enabled() && dark_->Enabled(); }
  // Not the opposite of EffectsOn: with just one effect enabled both are false, so a half-finished
  // switch fails either check.
  bool EffectsOff() const { return !gradient_->Enabled() && !dark_->Enabled(); }

  screens_test::Recorder recorder_;
  CamFX_Colors_GrayScale* grey_ = nullptr;
  CamFX_Colors_ElectricGradient* gradient_ = nullptr;
  CamFX_Colors_DarkColor* dark_ = nullptr;
  host::SceneObject* scanButton_ = nullptr;
  host::SceneObject* results_ = nullptr;
  host::SceneObject* controllerObject_ = nullptr;
  ui::Text* caption_ = nullptr;
  GameController* controller_ = nullptr;
  Scan* scan_ = nullptr;
};

TEST_F(ScanScreenTest, EnteringReadsTheStoredItemAndShowsTheLiveState) {
  struct Case {
    bool stored;
    int index;
    const char* name;
    int expectIndex;
    const char* expectUpper;
  };
  // Letters outside ASCII pass through unchanged, so "grüne Box" becomes "GRüNE BOX". With nothing
  // stored the index is 0 and the name falls back to one that reads "TEST NAME" in capitals.
  const Case cases[] = {{true, 2, "Skull", 2, "SKULL"}, {true, 4, "grüne Box", 4, "GRüNE BOX"},
                        {false, 0, "", 0, "TEST NAME"}};
  for (const Case& c : cases) {
    // A new store for each case, as the last one must not see the item written by those before it.
    H().SetPrefs(std::make_unique<host::MemoryPrefStore>());
    recorder_.calls.clear();
    if (c.stored) {
      H().Prefs().SetInt("index", c.index);
      H().Prefs().SetString("name", c.name);
    }
    Build();
    EXPECT_EQ(GameController::Instance(), controller_);
    EXPECT_EQ(controller_->index, c.expectIndex) << c.name;
    EXPECT_EQ(controller_->UpperName(), c.expectUpper) << "culture-invariant: only ASCII letters change";
    EXPECT_EQ(caption_->Content(), "");
    EXPECT_FALSE(results_->ActiveSelf());
    EXPECT_TRUE(scanButton_->ActiveSelf());
    EXPECT_TRUE(EffectsOff());
    // The vector comparison fixes the order too: the camera restarts before the banner is hidden.
    EXPECT_EQ(recorder_.calls, (std::vector<std::string>{"RestartCamera", "HideNetBanner"}));
    H().Destroy(controllerObject_);
    Step(0.1f);
    EXPECT_EQ(GameController::Instance(), nullptr) << "a controller that is gone is not reached";
  }
}

TEST_F(ScanScreenTest, AScanFreezesRevealsAsksForOneForcedAdAndShowsTheResultsInOneStep) {
  Build();
  recorder_.calls.clear();
  scan_->Run();  // no frame in between: all of it happens in the press
  // The capture is stopped before the ad is asked for, and one scan asks for a single ad.
  EXPECT_EQ(recorder_.calls, (std::vector<std::string>{"StopCamera", "ShowAds(true)"}));
  EXPECT_FALSE(scanButton_->ActiveSelf());
  EXPECT_TRUE(EffectsOn());
  EXPECT_TRUE(results_->ActiveSelf());
  EXPECT_EQ(Scan::Instance(), scan_);
}

TEST_F(ScanScreenTest, ScanAgainGoesBackToLive) {
  Build();
  scan_->Run();
  Step(0.1f);
  recorder_.calls.clear();
  controller_->ResetFillter();
  EXPECT_TRUE(EffectsOff());
  EXPECT_FALSE(results_->ActiveSelf());
  EXPECT_TRUE(scanButton_->ActiveSelf());
  // Going back to live restarts the camera and asks for no ad.
  EXPECT_EQ(recorder_.calls, (std::vector<std::string>{"RestartCamera"})) << "a fresh capture";
}

TEST_F(ScanScreenTest, SaveAndShareHideTheResultsForTwoSecondsOfGameTime) {
  struct Case {
    const char* name;
    bool share;
    const char* call;
  };
  // Both actions share the same hiding and differ in the one call they make.
  const Case cases[] = {{"save", false, "SaveScreenshot"}, {"share", true, "Share Game Controller"}};
  for (const Case& c : cases) {
    Build();
    scan_->Run();
    Step(0.1f);
    recorder_.calls.clear();
    if (c.share) controller_->Share();
    else controller_->ScreenShot();
    EXPECT_FALSE(results_->ActiveSelf()) << c.name << ": hidden in the frame of the press, before the capture";
    EXPECT_EQ(recorder_.calls, (std::vector<std::string>{c.call}));
    // 19 frames of 0.1 s stop just short of the two seconds.
    Step(0.1f, 19);
    EXPECT_FALSE(results_->ActiveSelf()) << c.name << " at 1.9 s";
    H().TimeScale(0);  // a video ad stops the clock: the controls wait with it
    Step(0.1f, 10);
    EXPECT_FALSE(results_->ActiveSelf()) << c.name;
    H().TimeScale(1);
    // The ten frames at time scale 0 added nothing, so these two bring the game time from 1.9 to
    // 2.1 s.
    Step(0.1f, 2);
    EXPECT_TRUE(results_->ActiveSelf()) << c.name << " after 2 s";
    EXPECT_TRUE(EffectsOn());
    H().Destroy(controllerObject_);
    H().Destroy(&grey_->sceneObject());
    H().Destroy(scanButton_);
    // 2.5 s is longer than the delay, so a callback still waiting for the destroyed controller
    // would come due here.
    Step(0.1f, 25);  // a pending ShowUI of a gone controller does nothing
  }
}

TEST_F(ScanScreenTest, TheGreyFadeIsForcedToOneEveryFrame) {
  Build();
  for (float lower : {0.0f, 0.3f, 0.99f}) {
    // The value is lowered before each frame, which shows that the fade is written again and not
    // just once at the start.
    grey_->fade = lower;
    Step(0.1f);
    EXPECT_EQ(grey_->fade, 1) << lower;
  }
}

TEST_F(ScanScreenTest, ShowAdsShowsANormalVideoAndOperationsWithoutAControllerDoNothing) {
  Build();
  recorder_.calls.clear();
  controller_->ShowAds();
  // Called without an argument, the controller asks for a normal ad, unlike the forced one that a
  // scan requests.
  EXPECT_EQ(recorder_.calls, (std::vector<std::string>{"ShowAdNormal"}));
  H().Destroy(controllerObject_);
  Step(0.1f);
  recorder_.calls.clear();
  scan_->Run();
  // The scan button stops the camera by itself; the reveal and the ad go through the controller
  // and drop out once it is gone.
  EXPECT_EQ(recorder_.calls, (std::vector<std::string>{"StopCamera"})) << "nothing to reveal";
}

}  // namespace
