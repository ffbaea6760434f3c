/*
 * Plays small scripts against a canvas with one button and counts the clicks that arrive. Prepare
 * parses a script and installs a runner, Drive steps the host at 0.1 s a frame until the runner is
 * done, and Run does both. Tests that need another wait limit build their own runner instead.
 * Host, canvas and runner are shared fixture state, so tests that loop over cases reset the host
 * and call SetUp again for each one.
 */
#include <gtest/gtest.h>

#include <functional>

#include "app/program/script_runner.h"
#include "platform/host/memory_pref_store.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "tests/support/host_fixture.h"

namespace {

// Lives on the canvas rather than on the button, so the count can still be read after the button
// is destroyed.
class Counter : public host::Behaviour {
  HOST_COMPONENT_NO_METHODS(Counter, host::Behaviour)
 public:
  int clicks = 0;
  void Count() { ++clicks; }
};

// Lets a control remove its own object from inside its click listener.
class Destroyer : public host::Behaviour {
  HOST_COMPONENT_NO_METHODS(Destroyer, host::Behaviour)
 public:
  void Go() { host::Host::Instance().Destroy(&sceneObject()); }
};

// Slides its control along one pixel a frame while enabled.
class Slider : public host::Behaviour {
  HOST_COMPONENT_NO_METHODS(Slider, host::Behaviour)
 public:
  void Update() override {
    auto& rt = ui::RectTransform::Of(sceneObject());
    rt.AnchoredPosition({rt.AnchoredPosition().x + 1, rt.AnchoredPosition().y});
  }
};

class ScriptRunnerTest : public testing_support::HostFixture {
 protected:
  // Also called from within tests after the host is reset, so it has to rebuild everything and
  // overwrite the old pointers. The memory store gives each round empty preferences.
  void SetUp() override {
    HostFixture::SetUp();
    H().SetPrefs(std::make_unique<host::MemoryPrefStore>());
    H().Screen().width = 1000;
    H().Screen().height = 2000;
    canvas_ = H().CreateObject("Canvas");
    canvas_->AddComponent<ui::RectTransform>();
    canvas_->AddComponent<ui::Canvas>();
    counter_ = canvas_->AddComponent<Counter>();
    button_ = Element("Button", {0, 0}, {300, 200});
    button_->AddComponent<ui::Button>()->onClick().AddListener(host::Delegate<void()>(counter_, &Counter::Count));
  }

  // Makes a child of the canvas with an Image, which is enough to catch a press: a later element
  // laid over the button blocks it even without a Button component.
  host::SceneObject* Element(const std::string& name, host::Vector2 position, host::Vector2 size) {
    host::SceneObject* o = H().CreateObject(name);
    o->SetParent(canvas_);
    auto* rt = o->AddComponent<ui::RectTransform>();
    rt->SizeDelta(size);
    rt->AnchoredPosition(position);
    o->AddComponent<ui::Image>();
    return o;
  }

  // Runs the script at 10 frames a second until it is done (at most `limit` frames).
  program::ScriptRunner& Prepare(const char* text) {
    std::string error;
    auto script = program::ParseScript(text, &error);
    EXPECT_TRUE(script) << error;
    runner_.reset();  // log captures nest: the old one goes first
    runner_ = std::make_unique<program::ScriptRunner>(*script, hooks_);
    runner_->Install();
    return *runner_;
  }
  // The reference returned points into runner_ and is good until the next Prepare replaces it.
  program::ScriptRunner& Run(const char* text, int limit = 200) {
    Prepare(text);
    return Drive(limit);
  }
  // 200 frames are 20 s of host time. The runner's default wait limit must be shorter than that
  // for the failing scripts to finish, and longer than the 3 s for which the waiting test holds
  // its steps back.
  program::ScriptRunner& Drive(int limit = 200) {
    for (int i = 0; i < limit && !runner_->Done(); ++i) Step(0.1f);
    return *runner_;
  }

  host::SceneObject* canvas_ = nullptr;
  host::SceneObject* button_ = nullptr;
  Counter* counter_ = nullptr;
  // Empty unless a test fills it, and handed over in Prepare, so hooks must be set before the
  // script is prepared.
  program::ScriptRunner::Hooks hooks_;
  std::unique_ptr<program::ScriptRunner> runner_;
};

TEST_F(ScriptRunnerTest, AClickIsARealPressAndReleaseAtTheCentre) {
  auto& r = Run("at 0.3 click Button\n");
  EXPECT_FALSE(r.Failed()) << r.Failure();
  EXPECT_EQ(counter_->clicks, 1);
}

TEST_F(ScriptRunnerTest, WaitingStepsHoldUntilWhatTheyNameHolds) {
  // Each case: a state the first step cannot pass, and the change that lets it pass at 3 s. The
  // click on Button must come after the change, not before and not through something else.
  struct Case {
    const char* what;
    const char* script;
    std::function<void()> block, unblock;
  };
  // The lambdas capture this and not the button: the host is reset after this table is built, and
  // button_ must be read when the lambda runs to give the current object.
  const Case cases[] = {
      {"a control made late", "at 0 click Late\n", [] {},
       [this] {
         Element("Late", {0, 600}, {100, 100})
             ->AddComponent<ui::Button>()
             ->onClick()
             .AddListener(host::Delegate<void()>(counter_, &Counter::Count));
       }},
      {"a covered control", "at 0 click Button\n",
       [this] { Element("Cover", {0, 0}, {600, 600}); },
       [this] { H().Find("Cover")->SetActive(false); }},
      {"a control that takes no input", "at 0 click Button\n",
       [this] { button_->GetComponent<ui::Button>()->Interactable(false); },
       [this] { button_->GetComponent<ui::Button>()->Interactable(true); }},
      {"a hidden control", "at 0 click Button\n", [this] { button_->SetActive(false); },
       [this] { button_->SetActive(true); }},
      {"a control off the screen", "at 0 click Button\n",
       [this] { ui::RectTransform::Of(*button_).AnchoredPosition({0, -5000}); },
       [this] { ui::RectTransform::Of(*button_).AnchoredPosition({0, 0}); }},
      // Pressed on the move, the release a frame later would miss it.
      {"a control sliding in", "at 0 click Button\n", [this] { button_->AddComponent<Slider>(); },
       [this] { button_->GetComponent<Slider>()->Enabled(false); }},
      {"a line not logged yet", "at 0 expect-log \"late line\"\nat 0 click Button\n", [] {},
       [] { host::Log("late line"); }},
      {"a preference not set yet", "at 0 expect-pref index 3\nat 0 click Button\n",
       [this] { H().Prefs().SetInt("index", 2); },
       [this] { H().Prefs().SetInt("index", 3); }},
  };
  for (const Case& c : cases) {
    // Destroys the previous case's objects, so a leftover cover or slider cannot hold up the next
    // case.
    host::Host::ResetForTests();
    SetUp();
    c.block();
    auto& r = Prepare(c.script);
    // 30 frames of 0.1 s bring the clock to 3 s, long after the step was due at 0.
    Step(0.1f, 30);
    EXPECT_FALSE(r.Done()) << c.what;
    EXPECT_EQ(counter_->clicks, 0) << c.what;
    c.unblock();
    Drive();
    EXPECT_TRUE(r.Done()) << c.what;
    EXPECT_FALSE(r.Failed()) << c.what << ": " << r.Failure();
    // Exactly one click: the tries made while the step was held back must not have pressed
    // anything.
    EXPECT_EQ(counter_->clicks, 1) << c.what;
  }
}

TEST_F(ScriptRunnerTest, AStepThatRanLateMovesTheLaterOnesByAsMuch) {
  auto& r = Prepare("at 0 expect-log \"late line\"\nat 1 click Button\n");
  Step(0.1f, 30);
  host::Log("late line");  // seen at 3.1 s: the click is due 1 s after that, not at once
  // Brings the clock to 3.9 s, short of the 4.1 s when the click is due. Had the click kept its
  // own time of 1 s, it would have landed within these frames.
  Step(0.1f, 9);
  EXPECT_EQ(counter_->clicks, 0);
  Drive();
  EXPECT_FALSE(r.Failed()) << r.Failure();
  EXPECT_EQ(counter_->clicks, 1);
}

TEST_F(ScriptRunnerTest, AWaitingStepFailsOnlyAtTheWaitLimit) {
  Element("Cover", {0, 0}, {600, 600});
  std::string error;
  auto script = program::ParseScript("at 0.5 click Button\nat 0.6 key escape\n", &error);
  int backs = 0;
  // A limit of 2 s counted from the step's own time of 0.5 s puts the failure at 2.5 s.
  program::ScriptRunner runner(*script, {.shot = {}, .back = [&backs] { ++backs; }}, 2.0);
  runner.Install();
  // 2.4 s: still waiting. The next frame reaches the limit, and the last reason for waiting
  // becomes the failure text.
  Step(0.1f, 24);
  EXPECT_FALSE(runner.Failed());
  Step(0.1f, 1);
  EXPECT_EQ(runner.Failure(), "line 1 (at 0.5 click Button): control 'Button' is covered by 'Cover'");
  EXPECT_EQ(counter_->clicks, 0);
  EXPECT_EQ(backs, 0) << "the step after a waiting one waits behind it";
}

TEST_F(ScriptRunnerTest, WithNoWaitAStepFailsAtItsTime) {
  std::string error;
  auto script = program::ParseScript("at 0.2 expect-log \"later\"\n", &error);
  // With a limit of 0 the first look at the step, at 0.2 s, already decides.
  program::ScriptRunner runner(*script, {}, 0);
  runner.Install();
  Step(0.1f, 3);
  EXPECT_EQ(runner.Failure(), "line 1 (at 0.2 expect-log \"later\"): the log has no line \"later\"");
}

TEST_F(ScriptRunnerTest, StepsWaitForTheirTime) {
  std::string error;
  auto script = program::ParseScript("at 1 click Button\n", &error);
  program::ScriptRunner runner(*script, {});
  runner.Install();
  // 0.9 s, one frame before the step is due.
  Step(0.1f, 9);
  EXPECT_EQ(counter_->clicks, 0);
  // Seen at 1 s, standing still at the next look, pressed, released a frame later.
  Step(0.1f, 4);
  EXPECT_EQ(counter_->clicks, 1);
  EXPECT_TRUE(runner.Done());
}

TEST_F(ScriptRunnerTest, ExpectationsPassOrStopTheRunNamingTheLine) {
  struct Case {
    const char* script;
    const char* failure;  // empty: passes
  };
  const Case cases[] = {
      {"at 0 expect-log \"hello there\"\n", ""},
      {"at 0 expect-log \"hello\"\n", "line 1 (at 0 expect-log \"hello\"): the log has no line \"hello\""},
      {"at 0 expect-pref index 3\n", ""},
      {"at 0 expect-pref index 4\n", "line 1 (at 0 expect-pref index 4): preference 'index' is 3, not 4"},
      {"at 0 expect-pref name Phone\n", ""},
      {"at 0 expect-pref name \"Phone\"\n", ""},
      {"at 0 expect-pref name Foot\n",
       "line 1 (at 0 expect-pref name Foot): preference 'name' is \"Phone\", not \"Foot\""},
      {"at 0 expect-pref missing 1\n", "line 1 (at 0 expect-pref missing 1): no preference 'missing'"},
      {"\nat 0.2 click Nobody\n", "line 2 (at 0.2 click Nobody): no control named 'Nobody'"},
      {"at 0 click Hidden\n", "line 1 (at 0 click Hidden): control 'Hidden' is not shown"},
      {"at 0 shot a.png\n", "line 1 (at 0 shot a.png): no framebuffer to write"},
  };
  // A failed case leaves a quit request behind, which would spoil the check at the end of a
  // passing case if the host were not reset.
  for (const Case& c : cases) {
    host::Host::ResetForTests();
    SetUp();
    Element("Hidden", {0, 400}, {100, 100})->SetActive(false);
    H().Prefs().SetInt("index", 3);
    H().Prefs().SetString("name", "Phone");
    auto& r = Prepare(c.script);
    // Logged once the runner is installed, so that its own log capture holds the line.
    host::Log("hello there");
    Drive();
    EXPECT_TRUE(r.Done()) << c.script;
    EXPECT_EQ(r.Failure(), c.failure) << c.script;
    EXPECT_EQ(r.Failed(), c.failure[0] != '\0') << c.script;
    // None of these scripts has a quit step, so a request can only come from a failure.
    EXPECT_EQ(H().QuitRequested(), r.Failed()) << "a failure ends the run: " << c.script;
  }
}

TEST_F(ScriptRunnerTest, AFailedStepStopsTheStepsAfterIt) {
  auto& r = Run("at 0 expect-log \"never\"\nat 0.5 click Button\n");
  EXPECT_TRUE(r.Failed());
  // One more second, enough for the click at 0.5 s to show up if the runner had gone on.
  Step(0.1f, 10);
  EXPECT_EQ(counter_->clicks, 0);
}

TEST_F(ScriptRunnerTest, QuitEndsTheRunAndSkipsLaterSteps) {
  auto& r = Run("at 0.2 quit\nat 0.5 click Button\n");
  EXPECT_FALSE(r.Failed());
  EXPECT_TRUE(H().QuitRequested());
  // Done although the click at 0.5 s never ran.
  EXPECT_TRUE(r.Done());
  Step(0.1f, 10);
  EXPECT_EQ(counter_->clicks, 0);
}

TEST_F(ScriptRunnerTest, KeyAndShotUseTheProgramsHooks) {
  int backs = 0;
  std::vector<std::string> shots;
  hooks_.back = [&backs] { ++backs; };
  // Sets an error text even for the good picture: the return value alone decides whether the step
  // failed.
  hooks_.shot = [&shots](const std::string& path, std::string& error) {
    shots.push_back(path);
    error = "disk full";
    return path != "bad.png";
  };
  auto& r = Run("at 0 key escape\nat 0.1 shot good.png\nat 0.2 shot bad.png\nat 0.3 key escape\n");
  // The second escape comes after the failed shot and must not arrive.
  EXPECT_EQ(backs, 1);
  EXPECT_EQ(shots, (std::vector<std::string>{"good.png", "bad.png"}));
  EXPECT_EQ(r.Failure(), "line 3 (at 0.2 shot bad.png): disk full");
}

TEST_F(ScriptRunnerTest, AClickThatDestroysTheControlIsSafe) {
  // The control's own listener removes it: the release the runner sends a frame later finds no
  // press target and nothing touches the dead object.
  auto* d = button_->AddComponent<Destroyer>();
  auto* button = button_->GetComponent<ui::Button>();
  // Added after the counter's listener, and the one click is still counted. Afterwards only
  // counter_ is read, since button_ and its components are gone.
  button->onClick().AddListener(host::Delegate<void()>(d, &Destroyer::Go));
  auto& r = Run("at 0 click Button\nat 0.5 click Button\n");
  EXPECT_EQ(counter_->clicks, 1);
  EXPECT_EQ(r.Failure(), "line 2 (at 0.5 click Button): no control named 'Button'");
}

}  // namespace
