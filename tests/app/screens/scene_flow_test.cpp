/*
 * Runs the screen components on a test host and checks when, and in what order, they act, with
 * time moved on frame by frame through Step. SetUp puts an in-memory preference store, a recording
 * URL opener and recorded screen links in place of real services, so effects are read from those,
 * from object state or from counters in scene builders. Components made in a test start in the
 * next stepped frame, and delays count from that frame or from the request. EntryScreenTest adds a
 * clock of its own, counted from the controller's start.
 */
#include <gtest/gtest.h>

#include "app/screens/enter_controller.h"
#include "app/screens/n_load_level.h"
#include "app/screens/select_item.h"
#include "app/screens/select_scene.h"
#include "app/screens/splash.h"
#include "app/screens/test_native.h"
#include "framework/time/qz_time.h"
#include "platform/audio/audio_source.h"
#include "platform/host/memory_pref_store.h"
#include "platform/host/url_opener.h"
#include "tests/app/screens/screen_recorder.h"
#include "tests/support/host_fixture.h"

namespace {

// Keeps two separate counts, one for a timer's calls and one for StartGame, so a test can tell
// which path reached the object.
class Counter : public host::Behaviour {
  HOST_COMPONENT(Counter, host::Behaviour)
 public:
  int fired = 0;
  int started = 0;
  void Fire() { ++fired; }
  void StartGame() { ++started; }
};

class SceneFlowTest : public testing_support::HostFixture {
 protected:
  void SetUp() override {
    HostFixture::SetUp();
    H().SetPrefs(std::make_unique<host::MemoryPrefStore>());
    auto urls = std::make_unique<host::RecordingUrlOpener>();
    // The host takes the opener over, so a plain pointer is kept before the move to read the
    // opened addresses later.
    urls_ = urls.get();
    H().SetUrlOpener(std::move(urls));
    recorder_.Install();
    // This builder adds no objects, so a load shows as one more count and leaves an empty scene.
    H().RegisterScene("Next", [this] { ++nextLoads_; });
  }

  // A loader in a scene of its own, so that a load of "Next" shows.
  NLoadLevel* Loader(float delay = 1) {
    // The delay is captured by value because RestartLevel can run this builder again after Loader
    // has returned. Each run also points loader_ at the new component.
    H().RegisterScene("Here", [this, delay] {
      loader_ = H().CreateObject("Loader")->AddComponent<NLoadLevel>();
      loader_->levelName = "Next";
      loader_->urlName = "http://pages.example/a.html";
      loader_->loadDelay = delay;
    });
    H().LoadSceneNow("Here");
    return loader_;
  }

  screens_test::Recorder recorder_;
  host::RecordingUrlOpener* urls_ = nullptr;
  NLoadLevel* loader_ = nullptr;
  int nextLoads_ = 0;
};

TEST_F(SceneFlowTest, SplashLoadsTheNextSceneOneSecondAfterItStarts) {
  H().RegisterScene("Splash", [this] {
    host::SceneObject* o = H().CreateObject("Splash");
    o->AddComponent<NLoadLevel>()->levelName = "Next";
    o->AddComponent<Splash>();
  });
  H().LoadSceneNow("Splash");
  Step(0.1f, 9);  // the splash starts in the first frame, at 0.1 s
  EXPECT_EQ(nextLoads_, 0);
  // Ten frames put the clock at 1.0 s but only 0.9 s after the start, so a delay counted from the
  // scene load would show here as one frame early.
  Step(0.1f, 1);
  EXPECT_EQ(nextLoads_, 0) << "0.9 s after the start";
  Step(0.1f, 1);
  EXPECT_EQ(nextLoads_, 1) << "1 s after the start";
  EXPECT_EQ(H().ActiveSceneName(), "Next");
}

TEST_F(SceneFlowTest, RequestsSetTheTimeScaleToOneFirstSoAFrozenAppStillMovesOn) {
  struct Case {
    const char* name;
    void (NLoadLevel::*request)();
  };
  const Case cases[] = {{"LoadLevel", &NLoadLevel::LoadLevel},
                        {"RestartLevel", &NLoadLevel::RestartLevel},
                        {"LoadURL", &NLoadLevel::LoadURL}};
  for (const Case& c : cases) {
    NLoadLevel* loader = Loader(1);
    Step(0.1f);
    // Both totals grow over the three cases, so each case compares with its own baseline.
    const int loadsBefore = nextLoads_;
    const std::size_t urlsBefore = urls_->Opened().size();
    // If the scale stayed at 0, a delay in scaled time would never run out.
    H().TimeScale(0);
    (loader->*c.request)();
    EXPECT_EQ(H().TimeScale(), 1) << c.name;
    // Three frames give 0.75 s of the 1 s delay, and the two after them bring it to 1.25 s.
    Step(0.25f, 3);
    EXPECT_EQ(nextLoads_, loadsBefore) << c.name << ": not before the delay";
    Step(0.25f, 2);
    // A restart builds "Here" again without touching nextLoads_, so for RestartLevel only the
    // scene's name is compared; the next test counts the builds.
    if (c.request == &NLoadLevel::LoadLevel) {
      EXPECT_EQ(nextLoads_, loadsBefore + 1) << c.name;
    } else if (c.request == &NLoadLevel::LoadURL) {
      ASSERT_EQ(urls_->Opened().size(), urlsBefore + 1) << c.name;
      EXPECT_EQ(urls_->Opened().back(), "http://pages.example/a.html");
    } else {
      EXPECT_EQ(H().ActiveSceneName(), "Here") << c.name;
    }
  }
}

TEST_F(SceneFlowTest, RestartLevelLoadsTheActiveSceneAgain) {
  int builds = 0;
  H().RegisterScene("Again", [this, &builds] {
    ++builds;
    auto* l = H().CreateObject("Loader")->AddComponent<NLoadLevel>();
    l->loadDelay = 0;
    loader_ = l;
  });
  H().LoadSceneNow("Again");
  Step(0.1f);
  loader_->RestartLevel();
  Step(0.1f, 2);
  EXPECT_EQ(builds, 2);
}

TEST_F(SceneFlowTest, SeveralPressesBeforeTheDelayQueueSeveralLoads) {
  NLoadLevel* loader = Loader(0.5f);
  Step(0.1f);
  loader->LoadLevel();
  loader->LoadLevel();
  Step(0.1f, 6);
  // The first load replaces the scene; the second request died with its loader.
  EXPECT_EQ(nextLoads_, 1);
  loader = Loader(0.5f);
  Step(0.1f);
  // Opening a page leaves the scene and its loader in place, so both requests live on. They are
  // 0.1 s apart, and the last six frames bring them to 0.7 s and 0.6 s, past the 0.5 s delay.
  loader->LoadURL();
  Step(0.1f);
  loader->LoadURL();
  Step(0.1f, 6);
  EXPECT_EQ(urls_->Opened().size(), 2u) << "requests are not cancelled";
}

TEST_F(SceneFlowTest, TheLoadSoundPlaysOnlyWithBothASourceAndAClip) {
  struct Case {
    bool source, clip;
  };
  for (const Case c : {Case{true, true}, Case{true, false}, Case{false, true}}) {
    host::SceneObject* speaker = H().CreateObject("Speaker");
    speaker->Tag("GameController");
    auto* player = speaker->AddComponent<audio::AudioSource>();
    auto* loader = H().CreateObject("Loader")->AddComponent<NLoadLevel>();
    loader->levelName = "Next";
    if (c.clip) loader->soundLoad = audio::AudioClip::FromSamples("load", 1, 48000, std::vector<float>(4800, 0.1f));
    // Taking the tag away before the first frame leaves the audio source in the scene but out of
    // reach of a search for "GameController".
    if (!c.source) speaker->Tag("Untagged");
    Step(0.1f);
    loader->LoadLevel();
    EXPECT_EQ(player->Clip() != nullptr && c.source, c.source && c.clip) << c.source << c.clip;
    // The load of "Next" also removes this case's speaker and loader, so they cannot be found by
    // the next case.
    Step(1.0f, 2);
    EXPECT_GE(nextLoads_, 1) << "the request goes on without a sound";
    nextLoads_ = 0;
  }
}

TEST_F(SceneFlowTest, StartGameCallsTheGameControllerObjectAndDoesNothingWithoutOne) {
  auto* lonely = H().CreateObject("Loader")->AddComponent<NLoadLevel>();
  Step(0.1f);
  lonely->StartGame();  // no "GameController" object: nothing
  host::SceneObject* gc = H().CreateObject("Controller");
  gc->Tag("GameController");
  auto* counter = gc->AddComponent<Counter>();
  // This loader starts with the tagged object already there, so the result holds whether the
  // search happens at the start or at the call.
  auto* loader = H().CreateObject("Loader 2")->AddComponent<NLoadLevel>();
  Step(0.1f);
  loader->StartGame();
  EXPECT_EQ(counter->started, 1) << "at once, without a delay";
}

class EntryScreenTest : public SceneFlowTest {
 protected:
  // The text sits under the panel, so hiding the panel hides the text as well, while its content
  // can still be read.
  void Build(bool adDelivered) {
    host::SceneObject* panel = H().CreateObject("Loading Panel");
    host::SceneObject* text = H().CreateObject("Loading Text");
    text->SetParent(panel);
    loading_ = text->AddComponent<ui::Text>();
    view_ = H().CreateObject("Native Ad");
    view_->AddComponent<screens_test::FakeNativeView>()->delivered = adDelivered;
    auto* controller = H().CreateObject("Enter")->AddComponent<EnterController>();
    controller->loading = loading_;
    controller->nativeAd = view_;
    panel_ = panel;
  }
  // Steps to the first frame at or after `seconds` since the controller started. Frames of 1/64 s
  // add up exactly, so "at 4 s" is a frame of its own. The start frame counts as 0: timers armed
  // there gather time from the next frame on.
  void StepTo(double seconds) {
    // The time is absolute, so calls must go upwards; an earlier time steps nothing. For 0.2 the
    // loop stops on frame 13, at 0.203125 s, while 4.0 is met exactly by frame 256.
    while (elapsed_ < seconds) {
      Step(kFrame);
      elapsed_ += kFrame;
    }
  }
  static constexpr float kFrame = 1.0f / 64;
  // At 4 s the panel is gone, and the native view is filled, or deactivated when no ad came yet.
  void FourSeconds(bool delivered) {
    Build(delivered);
    auto* fake = view_->GetComponent<screens_test::FakeNativeView>();
    StepTo(3.9);
    EXPECT_TRUE(panel_->ActiveSelf());
    EXPECT_EQ(fake->filled, 0);
    StepTo(4.0);
    EXPECT_FALSE(panel_->ActiveSelf());
    // Without an ad the fake switches its object off instead of counting, so an inactive view
    // proves that SetNative ran although filled is still 0.
    if (delivered) {
      EXPECT_EQ(fake->filled, 1);
    } else {
      EXPECT_FALSE(view_->ActiveSelf()) << "no ad yet: the view is deactivated";
    }
    // Five more seconds would bring out a repeated fill.
    StepTo(9.0);
    EXPECT_EQ(fake->filled, delivered ? 1 : 0) << "once";
    EXPECT_NE(loading_->Content(), "") << "the animation timer stays with the time service";
  }
  ui::Text* loading_ = nullptr;
  host::SceneObject* view_ = nullptr;
  host::SceneObject* panel_ = nullptr;
  double elapsed_ = -kFrame;  // the first frame starts the controller
};

TEST_F(EntryScreenTest, TheLoadingTextRunsItsDotsEverySecond) {
  Build(true);
  struct Case {
    double at;
    const char* text;
  };
  // A cycle lasts 1 s: a dot at 0.2, 0.4 and 0.6, then no change until it begins again. So 2.6 s
  // is 0.6 s into the third cycle and reads three dots. The times rise because StepTo cannot go
  // back.
  const Case cases[] = {{0.2, "LOADING."}, {0.4, "LOADING.."}, {0.6, "LOADING..."}, {0.9, "LOADING..."},
                        {1.2, "LOADING."}, {1.4, "LOADING.."}, {2.6, "LOADING..."}, {3.2, "LOADING."}};
  for (const Case& c : cases) {
    StepTo(c.at);
    EXPECT_EQ(loading_->Content(), c.text) << "at " << c.at << " s";
  }
}

TEST_F(EntryScreenTest, AtFourSecondsThePanelGoesAndTheNativeViewIsFilled) { FourSeconds(true); }
TEST_F(EntryScreenTest, AtFourSecondsThePanelGoesAndTheNativeViewIsDeactivatedWithoutAnAd) { FourSeconds(false); }

TEST_F(EntryScreenTest, PrivacyOpensTheHttpPolicyPage) {
  Build(true);
  Step(0.1f);
  H().Find("Enter")->GetComponent<EnterController>()->OpenPrivacy();
  ASSERT_EQ(urls_->Opened().size(), 1u);
  const std::string& url = urls_->Opened()[0];
  // A backward search from position 0 can match only at the start, which makes this a prefix test.
  EXPECT_EQ(url.rfind("http://", 0), 0u) << url;
  EXPECT_TRUE(url.ends_with("/PrivacyPolicy-vazi-zazazo.html")) << url;
}

TEST_F(SceneFlowTest, AnItemPressStoresItsIndexAndItsLabelAsItReads) {
  struct Case {
    int index;
    const char* label;
  };
  // Index 0 and the empty label are real values; the fallbacks -1 and "missing" tell a stored one
  // from none.
  for (const Case c : {Case{3, "Phone"}, Case{0, "Hand"}, Case{5, ""}}) {
    auto* label = H().CreateObject("Label")->AddComponent<ui::Text>();
    label->Content("before");
    auto* item = H().CreateObject("Item")->AddComponent<SelectItem>();
    item->index = c.index;
    item->text = label;
    // The label changes after the item received it, so text copied at that earlier point would be
    // stored as "before".
    label->Content(c.label);
    item->Select();
    EXPECT_EQ(H().Prefs().GetInt("index", -1), c.index);
    EXPECT_EQ(H().Prefs().GetString("name", "missing"), c.label);
  }
}

TEST_F(SceneFlowTest, TheSelectionScreenClearsTimersThenAsksForAForcedAdTheBannerAndTheNativeAd) {
  auto* counter = H().CreateObject("Leftover")->AddComponent<Counter>();
  // The timer is due in 0.5 s and at most 0.2 s pass before the selection screen starts, so it is
  // still pending when that screen clears the timers.
  QZTime::Add(QZ::VoidDelegate(counter, &Counter::Fire), 0.5f, 0);
  Step(0.1f);
  host::SceneObject* view = H().CreateObject("Native Ad");
  auto* fake = view->AddComponent<screens_test::FakeNativeView>();
  H().CreateObject("Select")->AddComponent<SelectScene>()->nativeAd = view;
  Step(0.1f);
  Step(0.5f, 4);
  EXPECT_EQ(counter->fired, 0) << "the earlier screen's timer is gone";
  // Comparing the whole list fixes the order and rules out further recorded calls. The native fill
  // is not in it, since the fake view counts that itself.
  EXPECT_EQ(recorder_.calls, (std::vector<std::string>{"ShowAds(true)", "ShowNetBanner"}));
  EXPECT_EQ(fake->filled, 1);
}

TEST_F(SceneFlowTest, TestNativeFillsTheViewMadeLastFiveSecondsLater) {
  host::SceneObject* view = H().CreateObject("Native Ad");
  auto* fake = view->AddComponent<screens_test::FakeNativeView>();
  recorder_.lastNativeView = view;
  H().CreateObject("Test")->AddComponent<TestNative>();
  Step(0.1f);
  recorder_.lastNativeView = nullptr;  // taken at start
  // Nine frames make 4.5 s after the start and the next one makes 5 s; steps of 0.5 s add up
  // exactly.
  Step(0.5f, 9);
  EXPECT_EQ(fake->filled, 0);
  Step(0.5f);
  EXPECT_EQ(fake->filled, 1);
  Step(0.5f, 20);
  EXPECT_EQ(fake->filled, 1);
  // Without any view there is nothing to fill, and nothing breaks.
  H().CreateObject("Test 2")->AddComponent<TestNative>();
  // Seven seconds carry the second component past its five-second delay with a null view.
  Step(1, 7);
}

}  // namespace

HOST_METHODS(Counter, HOST_METHOD(Counter, Fire), HOST_METHOD(Counter, StartGame))
