/*
 * Checks how QZButtonCore turns a target with class and method indices and names into delegates at
 * its creation. Each test fills in the fields while making the button, then reads back the
 * corrected indices and the delegates, and finally clicks to see what reaches the shared journal.
 * A name that is found wins over its index. Buttons in manual or coded mode bind nothing.
 */
#include <gtest/gtest.h>

#include "framework/input/qz_button_core.h"
#include "platform/host/host.h"
#include "tests/framework/input/button_fixture.h"

namespace {

using host::Vector2;
using input_test::ActionTarget;
using input_test::Journal;
using input_test::OtherTarget;
using input_test::Silent;

constexpr Vector2 kA{300, 1000};

// The target's behaviours, in attachment order: Silent, OtherTarget, ActionTarget.
// ActionTarget declares Ping, PingInt, Take, Answer (returns int), TwoArgs (int, int).
class ButtonBindingTest : public input_test::ButtonFixture {
 protected:
  void SetUp() override {
    ButtonFixture::SetUp();
    target_ = H().CreateObject("target");
    // This order fixes the class indices used in the tables: 0, 1 and 2. Adding a behaviour in
    // between would shift them.
    target_->AddComponent<Silent>();
    target_->AddComponent<OtherTarget>(&j_);
    target_->AddComponent<ActionTarget>(&j_);
  }
  host::SceneObject* target_ = nullptr;
};

TEST_F(ButtonBindingTest, ClickBindingRecoversNamesAndTriesNoArgumentThenInt) {
  struct Row {
    const char* what;
    int classIndex;
    std::string className;
    int methodIndex;
    std::string methodName;
    // What the button's fields should hold after binding, which may differ from what was put in.
    int wantClass, wantMethod;
    std::string wantClassName, wantMethodName;
    bool wantVoid, wantInt;
    Journal clicked;
  };
  // Index 0 with the name ActionTarget is corrected to 2, and method index 3 with the name Ping to
  // 0. An unknown class name leaves index 1 in force, so OtherTarget's Ping is bound although the
  // name still reads Gone. Index 9 without a name falls back to 0, the Silent behaviour, where
  // there is no method to bind. Answer and TwoArgs are found but fit neither delegate, so both
  // stay empty.
  const Row rows[] = {
      {"indices and names agree", 2, "ActionTarget", 0, "Ping", 2, 0, "ActionTarget", "Ping", true, false, {"Ping"}},
      {"behaviours reordered", 0, "ActionTarget", 0, "Ping", 2, 0, "ActionTarget", "Ping", true, false, {"Ping"}},
      {"methods reordered", 2, "ActionTarget", 3, "Ping", 2, 0, "ActionTarget", "Ping", true, false, {"Ping"}},
      {"index out of range, name found", 2, "ActionTarget", -3, "PingInt", 2, 1, "ActionTarget", "PingInt", false,
       true, {"PingInt 7"}},
      {"one int argument", 2, "ActionTarget", 1, "PingInt", 2, 1, "ActionTarget", "PingInt", false, true,
       {"PingInt 7"}},
      {"unknown class name keeps the index", 1, "Gone", 0, "Ping", 1, 0, "Gone", "Ping", true, false,
       {"Other.Ping"}},
      {"class without methods", 9, "", 4, "Ping", 0, 0, "", "", false, false, {}},
      {"returns a value", 2, "ActionTarget", 3, "Answer", 2, 3, "ActionTarget", "Answer", false, false, {}},
      {"two arguments", 2, "ActionTarget", 4, "TwoArgs", 2, 4, "ActionTarget", "TwoArgs", false, false, {}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    j_.clear();
    QZButtonCore* b = MakeButton("A", kA, [&](QZButtonCore& c) {
      c.clickTarget = target_;
      c.actionClassIndex = r.classIndex;
      c.actionClassName = r.className;
      c.actionMethodIndex = r.methodIndex;
      c.actionMethodName = r.methodName;
      // Set in every row, but it shows up in the journal only where the int delegate was bound.
      c.actionIntParam = 7;
    });
    // Checked before any press, which shows that binding happens at creation and not at the click.
    EXPECT_EQ(b->actionClassIndex, r.wantClass);
    EXPECT_EQ(b->actionMethodIndex, r.wantMethod);
    EXPECT_EQ(b->actionClassName, r.wantClassName);
    EXPECT_EQ(b->actionMethodName, r.wantMethodName);
    EXPECT_EQ(static_cast<bool>(b->actionVoidDelegate), r.wantVoid);
    EXPECT_EQ(static_cast<bool>(b->actionIntDelegate), r.wantInt);
    // The count runs on across the rows, so each row compares with its own starting point.
    const int sounds = ClickSounds();
    Press(kA);
    Release();
    EXPECT_EQ(j_, r.clicked);
    EXPECT_EQ(ClickSounds(), sounds + 1) << "a click without an action still plays the effect";
    // All rows use the same position, so the old button must be gone before the next one is
    // pressed.
    H().Destroy(&b->sceneObject());
    Frames(1);
  }
}

TEST_F(ButtonBindingTest, HoldBindsLikeTheClickAndTheIntActionGetsItsParameterEachTime) {
  dt_ = 0.125f;
  MakeButton("A", kA, [&](QZButtonCore& c) {
    c.clickTarget = target_;
    // No indices are given for the click, so the names alone have to lead to the method.
    c.actionClassName = "ActionTarget";
    c.actionMethodName = "PingInt";
    c.actionIntParam = 3;
    c.holdTarget = target_;
    c.holdClassIndex = 2;
    c.holdMethodIndex = 0;
    c.holdClassName = "ActionTarget";
    c.holdMethodName = "Ping";
  });
  Press(kA);
  Release();
  Press(kA);
  Release();
  Press(kA);
  // Three frames of 0.125 s pass the quarter second a hold needs. The hold action runs during
  // them, and the release then adds no third PingInt.
  Frames(3);
  Release();
  EXPECT_EQ(j_, (Journal{"PingInt 3", "PingInt 3", "Ping"}));
}

TEST_F(ButtonBindingTest, NothingToBindLeavesTheFieldsAndOtherModesBindNothing) {
  host::SceneObject* empty = H().CreateObject("empty");
  // Serves as a marker: a binding attempt for the click would replace or empty it.
  const QZ::VoidDelegate preset = QZ::VoidDelegate::FromClosure([this] { j_.push_back("preset"); });
  QZButtonCore* kept = MakeButton("A", kA, [&](QZButtonCore& c) {
    c.clickTarget = empty;  // no behaviours: this action is skipped
    c.actionVoidDelegate = preset;
    // Out of range for a target without behaviours; that it stays 5 shows the action was skipped
    // and not corrected.
    c.actionClassIndex = 5;
    c.dropTarget = target_;  // drop: ActionTarget.Take takes a scene object
    c.dropClassName = "ActionTarget";
    c.dropMethodName = "Take";
  });
  EXPECT_EQ(kept->actionVoidDelegate, preset);
  EXPECT_EQ(kept->actionClassIndex, 5);
  ASSERT_TRUE(kept->dropDelegate);
  EXPECT_EQ(kept->dropClassIndex, 2);
  EXPECT_EQ(kept->dropMethodIndex, 2);
  // Called directly, without a drag. The method receives the scene object and logs its name.
  kept->dropDelegate(target_);
  EXPECT_EQ(j_, (Journal{"Take target"}));

  for (auto mode : {QZButtonCore::EditMode::Manual, QZButtonCore::EditMode::Coded}) {
    QZButtonCore* b = MakeButton("B", {700, 1000}, [&](QZButtonCore& c) {
      c.editMode = mode;
      c.clickTarget = target_;
      c.actionClassName = "ActionTarget";
      c.actionMethodName = "Ping";
      // If names were resolved in these modes, this index would become 2, as it does in the table
      // test.
      c.actionClassIndex = 0;
    });
    EXPECT_FALSE(b->actionVoidDelegate);
    EXPECT_EQ(b->actionClassIndex, 0) << "indices untouched";
  }
}

}  // namespace
