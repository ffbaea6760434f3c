/*
 * Runs QZButtonCore through whole pointer gestures and checks which action runs, when, and with
 * which sound. The fixture feeds presses, moves and releases at screen points; the journal, the
 * count of click sounds and the disengage callbacks show the outcome. A click normally runs at the
 * release, and holding, a delay, the on-down mode, locks or leaving the button change that. Frames
 * are 0.05 s long unless a test sets dt_, and a pointer call takes a frame of its own, which
 * matters when adding up times.
 */
#include <gtest/gtest.h>

#include "framework/input/qz_button_animator_core.h"
#include "framework/input/qz_button_core.h"
#include "framework/input/qz_input.h"
#include "framework/time/qz_time.h"
#include "platform/host/host.h"
#include "platform/ui/box_collider_2d.h"
#include "tests/framework/input/button_fixture.h"

namespace {

using host::Vector2;
using input_test::ActionTarget;
using input_test::Journal;
using input_test::OtherTarget;

constexpr Vector2 kA{300, 1000};
constexpr Vector2 kB{700, 1000};
// A point away from both buttons; moving here makes the pointer leave the one it pressed.
constexpr Vector2 kNowhere{500, 1700};

class ButtonCoreTest : public input_test::ButtonFixture {
 protected:
  void SetUp() override {
    ButtonFixture::SetUp();
    target_ = H().CreateObject("target")->AddComponent<ActionTarget>(&j_);
  }
  // A button at `where` whose click runs target_.Ping (set in code).
  QZButtonCore* PingButton(const std::string& name, Vector2 where) {
    return MakeButton(name, where, [this](QZButtonCore& b) {
      // Setting the delegate in code needs no target object and no names.
      b.SetActionDelegate(QZ::VoidDelegate(target_, &ActionTarget::Ping));
    });
  }
  ActionTarget* target_ = nullptr;
};

TEST_F(ButtonCoreTest, ClickRunsOnceAtTheRelease) {
  PingButton("A", kA);
  Press(kA);
  // Half a second is longer than the hold time, but without a hold action the release still counts
  // as a click.
  Frames(10);
  EXPECT_TRUE(j_.empty()) << "nothing while held";
  Release();
  Frames(5);
  EXPECT_EQ(j_, (Journal{"Ping"}));
  EXPECT_EQ(ClickSounds(), 1) << "the click effect plays at the press";
}

TEST_F(ButtonCoreTest, LeavingSoonAfterThePressIsAClickLaterItOnlyLetsGo) {
  struct Row {
    const char* what;
    // The move itself takes one more frame: 1 + 1 frames make 0.1 s, and 9 + 1 make 0.5 s.
    int framesBeforeLeaving;  // of 0.05 s after the press
    Journal atLeaving;
  };
  const Row rows[] = {
      {"leaves after 0.1 s", 1, {"Ping"}},
      {"leaves after 0.5 s", 9, {}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    j_.clear();
    QZButtonCore* b = PingButton("A", kA);
    int disengaged = 0;
    b->SetDisengageDelegate(QZ::VoidDelegate::FromClosure([&disengaged] { ++disengaged; }));
    Press(kA);
    Frames(r.framesBeforeLeaving);
    MoveTo(kNowhere);
    // An early leave runs the click at once, without waiting for the release; a late one runs
    // nothing.
    EXPECT_EQ(j_, r.atLeaving);
    EXPECT_EQ(disengaged, 1);
    EXPECT_FALSE(b->IsEngaged());
    Release();
    EXPECT_EQ(j_, r.atLeaving) << "the release runs no click";
    H().Destroy(&b->sceneObject());
    Frames(1);
  }
}

TEST_F(ButtonCoreTest, HoldFiresOnceAtAQuarterSecondAndTheReleaseRunsNoClick) {
  dt_ = 0.125f;  // exact in binary: the hold is due on the second frame after the press
  MakeButton("A", kA, [this](QZButtonCore& b) {
    b.SetActionDelegate(QZ::VoidDelegate(target_, &ActionTarget::Ping));
    // The 5 is kept with the delegate and passed when the hold fires.
    b.SetHoldDelegate(QZ::IntDelegate(target_, &ActionTarget::PingInt), 5);
  });
  Press(kA);
  Frames(1);
  EXPECT_TRUE(j_.empty()) << "0.125 s";
  Frames(1);
  EXPECT_EQ(j_, (Journal{"PingInt 5"})) << "0.25 s";
  // Holding on for another half second must not fire the action again.
  Frames(4);
  Release();
  Frames(2);
  EXPECT_EQ(j_, (Journal{"PingInt 5"}));
}

TEST_F(ButtonCoreTest, ReleaseBeforeTheHoldClicksAndCancelsTheHold) {
  MakeButton("A", kA, [this](QZButtonCore& b) {
    b.SetHoldDelegate(QZ::VoidDelegate(target_, &ActionTarget::Ping));
    b.SetActionDelegate(QZ::IntDelegate(target_, &ActionTarget::PingInt), 1);
  });
  Press(kA);
  // Together with the release this makes 0.15 s, short of the quarter second.
  Frames(2);
  Release();
  // Runs well past the time the hold was due; a timer left over would add Ping to the journal.
  Frames(10);
  EXPECT_EQ(j_, (Journal{"PingInt 1"}));
}

TEST_F(ButtonCoreTest, OnDownRunsAtThePressAndTheAnimatorGoesStraightToReleasing) {
  host::SceneObject* o = MakeElement("A", kA, {100, 100});
  auto anim = std::make_unique<QZButtonAnimatorCore>();
  anim->activeColor = {1, 0, 0, 1};
  anim->originalColor = {0, 0, 1, 1};
  anim->targetObject = o;
  auto* animator = static_cast<QZButtonAnimatorCore*>(o->Attach(std::move(anim)));
  auto core = std::make_unique<QZButtonCore>();
  // In this mode the press is already the click, so the release has no action left to run.
  core->interactMode = QZButtonCore::InteractMode::OnDown;
  core->SetActionDelegate(QZ::VoidDelegate(target_, &ActionTarget::Ping));
  auto* b = static_cast<QZButtonCore*>(o->Attach(std::move(core)));
  // The test never sets this field; the button found the animator on its own object when it was
  // attached.
  EXPECT_EQ(b->buttonAnimator.Get(), animator);

  Press(kA);
  EXPECT_EQ(j_, (Journal{"Ping"}));
  // The action has already run, so there is no pressed state to wait in and the colour jumps to
  // the active one.
  EXPECT_EQ(animator->GetState(), QZButtonAnimatorCore::State::Releasing);
  EXPECT_EQ(animator->currentColor, (host::Color{1, 0, 0, 1}));
  Frames(3);
  Release();
  Frames(3);
  EXPECT_EQ(j_, (Journal{"Ping"})) << "the release only lets go";
}

TEST_F(ButtonCoreTest, DelayedClickRunsLaterAndIgnoresPressesMeanwhile) {
  MakeButton("A", kA, [this](QZButtonCore& b) {
    b.executeDelay = true;
    b.SetActionDelegate(QZ::VoidDelegate(target_, &ActionTarget::Ping));
  });
  Press(kA);
  Release();
  Press(kA);  // within the delay: not interactable
  Release();
  // The second press and its release took the two frames counted here.
  EXPECT_TRUE(j_.empty()) << "0.1 s after the click";
  EXPECT_EQ(ClickSounds(), 1) << "the ignored press is silent";
  // Brings the total to 0.3 s after the click, by which time the delay is over.
  Frames(4);
  EXPECT_EQ(j_, (Journal{"Ping"}));
  Frames(10);
  EXPECT_EQ(j_, (Journal{"Ping"})) << "once";
  // The sound plays at the press, so no release is needed to see that the button reacts again.
  Press(kA);
  EXPECT_EQ(ClickSounds(), 2) << "interactable again";
}

TEST_F(ButtonCoreTest, PopUpLockLetsOnlyPopUpsReactAndSilencesTheRest) {
  PingButton("A", kA);
  QZButtonCore* popUp = MakeButton("B", kB, [this](QZButtonCore& b) {
    b.isPopUp = true;
    b.SetActionDelegate(QZ::IntDelegate(target_, &ActionTarget::PingInt), 2);
  });
  // The lock is global: it covers all buttons at once and lets through those marked as pop-ups.
  QZInput::LockForPopUp();
  Press(kA);
  Release();
  EXPECT_TRUE(j_.empty());
  EXPECT_EQ(ClickSounds(), 0);
  Press(kB);
  Release();
  EXPECT_EQ(j_, (Journal{"PingInt 2"}));
  EXPECT_EQ(ClickSounds(), 1);

  // Replaces the pop-up lock with one held by this button; button A must stay silent under it as
  // well.
  popUp->SetExclusiveLock();
  Press(kA);
  Release();
  EXPECT_EQ(ClickSounds(), 1);
  // One call is enough to free the ordinary buttons, although two locks were set in turn.
  QZInput::Unlock();
  Press(kA);
  Release();
  EXPECT_EQ(j_, (Journal{"PingInt 2", "Ping"}));
}

TEST_F(ButtonCoreTest, LockedOrSilentButtons) {
  QZButtonCore* b = MakeButton("A", kA, [this](QZButtonCore& c) {
    c.isLocked = true;
    c.playSoundOnClick = false;
    c.SetActionDelegate(QZ::VoidDelegate(target_, &ActionTarget::Ping));
  });
  Press(kA);
  Release();
  EXPECT_TRUE(j_.empty());
  // The flag is read at each press, so clearing it works without making the button anew.
  b->isLocked = false;
  Press(kA);
  Release();
  EXPECT_EQ(j_, (Journal{"Ping"}));
  EXPECT_EQ(ClickSounds(), 0);
}

TEST_F(ButtonCoreTest, ManualModeSendsTheMethodNameToEveryBehaviourOfTheTarget) {
  // A second behaviour on the same object. Both declare Ping and are called in the order they were
  // attached.
  target_->sceneObject().AddComponent<OtherTarget>(&j_);
  QZButtonCore* named = MakeButton("A", kA, [this](QZButtonCore& b) {
    b.editMode = QZButtonCore::EditMode::Manual;
    b.clickTarget = &target_->sceneObject();
    b.actionMethodName = "Ping";
  });
  // Has a target but no method name, so its click sends nothing and adds nothing to the journal.
  MakeButton("B", kB, [this](QZButtonCore& b) {
    b.editMode = QZButtonCore::EditMode::Manual;
    b.clickTarget = &target_->sceneObject();
  });
  Press(kA);
  Release();
  Press(kB);
  Release();
  EXPECT_EQ(j_, (Journal{"Ping", "Other.Ping"}));
  EXPECT_FALSE(named->actionVoidDelegate) << "manual buttons bind nothing";
}

TEST_F(ButtonCoreTest, CollisionShapePathClicksOnUpAndLetsGoOnExit) {
  host::SceneObject* o = H().CreateObject("shape");
  o->transform().LocalPosition({100, 100, 0});
  // The object has a collision shape and no graphic, so the pointer finds the button through the
  // shape.
  o->AddComponent<ui::BoxCollider2D>()->Size({50, 50});
  auto core = std::make_unique<QZButtonCore>();
  core->SetActionDelegate(QZ::VoidDelegate(target_, &ActionTarget::Ping));
  o->Attach(std::move(core));

  Press({100, 100});
  Release();
  EXPECT_EQ(j_, (Journal{"Ping"}));
  Press({100, 100});
  // On a graphic, leaving this soon would have run the click, as the test for leaving shows.
  MoveTo({300, 300});  // leaving at once: no click on this path
  Release();
  EXPECT_EQ(j_, (Journal{"Ping"}));
  // Both presses played the effect, although only the first became a click.
  EXPECT_EQ(ClickSounds(), 2);
}

TEST_F(ButtonCoreTest, TerminateEndsPendingTimersAndAnActionMayDestroyItsButton) {
  QZButtonCore* held = MakeButton("A", kA, [this](QZButtonCore& b) {
    b.SetHoldDelegate(QZ::VoidDelegate(target_, &ActionTarget::Ping));
  });
  // A Ref turns null when its object is destroyed, so it can be asked afterwards, unlike the plain
  // pointer held.
  const host::Ref<host::SceneObject> heldObject = &held->sceneObject();
  Press(kA);
  held->Terminate();
  // Half a second, twice the hold time: the hold begun by the press must have ended with the
  // button.
  Frames(10);
  EXPECT_TRUE(j_.empty());
  EXPECT_EQ(heldObject.Get(), nullptr);
  // The pointer is still down from the press on the vanished button, so it is lifted before the
  // next case.
  Release();
  Frames(1);

  // A click action that destroys its own button, run now and after the delay.
  for (bool delayed : {false, true}) {
    SCOPED_TRACE(delayed ? "delayed" : "at once");
    QZButtonCore* self = MakeButton("B", kB, [delayed](QZButtonCore& b) { b.executeDelay = delayed; });
    // Set only after creation, because the delegate needs the button's own address.
    self->SetActionDelegate(QZ::VoidDelegate(self, &QZButtonCore::Terminate));
    int disengaged = 0;
    self->SetDisengageDelegate(QZ::VoidDelegate::FromClosure([&disengaged] { ++disengaged; }));
    const host::Ref<host::SceneObject> selfObject = &self->sceneObject();
    Press(kB);
    Release();
    Frames(10);
    EXPECT_EQ(selfObject.Get(), nullptr);
    // Run at once, the action destroys the button before it lets go, so the callback is never
    // reached. With the delay, the release lets go first and the action follows some frames later.
    EXPECT_EQ(disengaged, delayed ? 1 : 0) << "a button gone in its action stops there";
  }
}

}  // namespace
