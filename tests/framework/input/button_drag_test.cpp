/*
 * Carries a button around with simulated pointer input and checks what remains afterwards:
 * positions, surviving objects, drag state and timers. DragTo presses at kA and moves the pointer
 * but does not let go, so a test can look at the drag midway before Release ends it. The drop
 * target at kB writes to the fixture's journal j_, which shows whether a drop happened and with
 * which object. The frames run after Release give the follow timer and the destruction of the
 * dragged button time to finish.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "framework/input/qz_button_core.h"
#include "framework/input/qz_button_data.h"
#include "framework/input/qz_input.h"
#include "framework/time/qz_time.h"
#include "platform/host/host.h"
#include "platform/ui/canvas_group.h"
#include "tests/framework/input/button_fixture.h"

namespace {

using host::Vector2;
using input_test::ActionTarget;
using input_test::Journal;

// With elements of 100 x 100 the boxes around kA and kB do not touch, and kNowhere lies outside
// both, so letting go there meets no drop target.
constexpr Vector2 kA{300, 1000};
constexpr Vector2 kB{700, 1000};
constexpr Vector2 kNowhere{500, 1700};

// Data that a drag copy takes over from its model.
class Badge : public QZButtonData {
  HOST_COMPONENT_NO_METHODS(Badge, QZButtonData)
  void CopyFrom(const QZButtonData& model) override {
    // Name and value are read at copy time because the model is destroyed after the drop. The cast
    // requires the model to be a Badge too; a model "A" with value 7 gives "A:7".
    copiedFrom = model.sceneObject().Name() + ":" + std::to_string(static_cast<const Badge&>(model).value);
  }
  int value = 0;
  std::string copiedFrom;
};

// Leaves out z, so a test that cares about depth has to check it separately.
Vector2 PositionOf(const host::SceneObject& o) {
  const host::Vector3 p = o.transform().Position();
  return {p.x, p.y};
}

float Distance(Vector2 a, Vector2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

class ButtonDragTest : public input_test::ButtonFixture {
 protected:
  void SetUp() override {
    ButtonFixture::SetUp();
    // Has to exist before DropTarget is called, whose configure step dereferences target_.
    target_ = H().CreateObject("target")->AddComponent<ActionTarget>(&j_);
  }
  // A drop target at kB whose drop action is bound by names to target_.Take.
  QZButtonCore* DropTarget() {
    return MakeButton("B", kB, [this](QZButtonCore& b) {
      b.dropTarget = &target_->sceneObject();
      b.dropClassName = "ActionTarget";
      b.dropMethodName = "Take";
    });
  }
  // Presses on kA, waits past the click window, drags to `to` over a few frames.
  void DragTo(Vector2 to) {
    Press(kA);
    Frames(5);
    MoveTo(kA + Vector2{20, 0});  // past the drag threshold
    MoveTo(to);
    // The button trails the pointer, so these frames without movement let it catch up.
    Frames(10);
  }
  ActionTarget* target_ = nullptr;
};

TEST_F(ButtonDragTest, DropOntoAnotherButtonLeavesACopyAndDestroysTheDraggedOne) {
  DropTarget();
  host::SceneObject* a = MakeElement("A", kA, {100, 100});
  a->AddComponent<Badge>()->value = 7;
  // The fields are set before Attach, as in MakeButton, and the Badge is added first so that it is
  // already on the object when the core arrives.
  auto core = std::make_unique<QZButtonCore>();
  core->isDraggable = true;
  core->cloneOnDrag = true;
  core->SetActionDelegate(QZ::VoidDelegate(target_, &ActionTarget::Ping));
  auto* dragged = static_cast<QZButtonCore*>(a->Attach(std::move(core)));
  // Reads as null once the object is destroyed, whereas the plain pointer a would dangle.
  const host::Ref<host::SceneObject> draggedObject = a;

  DragTo(kB);
  EXPECT_TRUE(QZInput::isDragging);
  EXPECT_EQ(QZInput::dragObject.Get(), dragged);
  // The dragged button is drawn on top and sits at the pointer, so if it blocked hits it would
  // cover the drop target beneath it.
  EXPECT_FALSE(dragged->sceneObject().GetComponent<ui::CanvasGroup>()->BlocksRaycasts())
      << "hits pass through the dragged button";
  EXPECT_LT(Distance(PositionOf(*a), kB), 20.0f) << "it follows the pointer";
  EXPECT_EQ(canvas_->Children().back(), a) << "drawn above its siblings";

  Release();
  EXPECT_EQ(j_, (Journal{"Take A"})) << "the drop target gets the dragged object";
  EXPECT_TRUE(QZInput::dropConfirmed);
  EXPECT_FALSE(QZInput::isDragging);
  // The dragged object is gone after this frame, so a and dragged must not be used below. The copy
  // has the same name, and the lookup of "A" is unambiguous only from here on.
  Frames(1);
  EXPECT_EQ(draggedObject.Get(), nullptr) << "a copying drag ends with the dragged button gone";

  host::SceneObject* copy = H().Find("A");
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(PositionOf(*copy), kA) << "the copy stayed where the drag began";
  EXPECT_EQ(copy->transform().LocalScale(), host::Vector3::One());
  EXPECT_EQ(copy->GetComponent<Badge>()->copiedFrom, "A:7");
  EXPECT_EQ(Events().RaycastTop(kA), copy) << "the copy catches hits";

  // Removes "Take A", so that the journal shows the click alone. The "Ping" proves that the action
  // delegate reached the copy.
  j_.clear();
  Press(kA);
  Release();
  EXPECT_EQ(j_, (Journal{"Ping"})) << "the copy is a working button";
}

TEST_F(ButtonDragTest, WithoutACopyTheButtonSettlesExactlyAtTheDropPoint) {
  DropTarget();
  QZButtonCore* a = MakeButton("A", kA, [](QZButtonCore& b) { b.isDraggable = true; });
  // Still inside B's 100 x 100 box but off its centre, which tells settling where the pointer let
  // go from snapping to the target.
  const Vector2 dropPoint = kB + Vector2{10, 5};
  DragTo(dropPoint);
  Release();
  Frames(30);
  EXPECT_EQ(PositionOf(a->sceneObject()), dropPoint);
  EXPECT_EQ(a->sceneObject().transform().Position().z, 0);
  EXPECT_EQ(QZTime::Singleton()->TimerCount(), 0u) << "the follow timer is gone once settled";
}

TEST_F(ButtonDragTest, DragOverNothingGlidesBack35PercentPerFrameAndSnaps) {
  QZButtonCore* a = MakeButton("A", kA, [](QZButtonCore& b) { b.isDraggable = true; });
  DragTo(kNowhere);
  Release();
  EXPECT_FALSE(QZInput::dropConfirmed);
  // The release frame already took the first step back.
  float previous = Distance(PositionOf(a->sceneObject()), kA);
  // kNowhere is about 728 units from kA, so one step of 35% leaves about 473. A much smaller value
  // would leave too few steps to measure.
  ASSERT_GT(previous, 100.0f);
  int frames = 0;
  // The limit keeps a button that never arrives from hanging the test.
  while (PositionOf(a->sceneObject()) != kA && frames < 100) {
    Frames(1);
    ++frames;
    const float d = Distance(PositionOf(a->sceneObject()), kA);
    if (d == 0) {
      // The snapping frame has no ratio to check. Instead, the distance an ordinary step would
      // have left, 65% of the previous one, must be below one unit.
      EXPECT_LT(previous * 0.65f, 1.0f) << "snaps only once within one unit";
      break;
    }
    EXPECT_NEAR(d / previous, 0.65f, 1e-3f);
    previous = d;
  }
  EXPECT_EQ(PositionOf(a->sceneObject()), kA);
  // Guards against passing with a button that jumped home after a few steps.
  EXPECT_GT(frames, 5);
  Frames(3);
  EXPECT_EQ(QZTime::Singleton()->TimerCount(), 0u);
}

TEST_F(ButtonDragTest, EndDelegatesReplaceTheGlideBackAndTheDestruction) {
  int noDrop = 0, ended = 0;
  QZButtonCore* a = MakeButton("A", kA, [&](QZButtonCore& b) {
    b.isDraggable = true;
    // Without an end delegate a copying drag destroys the dragged button, so its survival below is
    // due to the delegate.
    b.cloneOnDrag = true;
    b.SetDragEndNoDropDelegate(QZ::VoidDelegate::FromClosure([&noDrop] { ++noDrop; }));
    b.SetDragEndDelegate(QZ::VoidDelegate::FromClosure([&ended] { ++ended; }));
  });
  DragTo(kNowhere);
  Release();
  // Long enough for a glide back to have become visible, had one started.
  Frames(30);
  EXPECT_EQ(noDrop, 1);
  EXPECT_EQ(ended, 1);
  ASSERT_TRUE(a->sceneObject().IsAlive()) << "an end-of-drag action keeps the dragged button";
  EXPECT_EQ(PositionOf(a->sceneObject()), kNowhere) << "no glide back: it settles where it was let go";
}

TEST_F(ButtonDragTest, ButtonThatIsNotDraggableStaysAndNothingIsDropped) {
  DropTarget();
  QZButtonCore* a = MakeButton("A", kA, [](QZButtonCore&) {});
  // The same gesture that drops A in the copying test, so the empty journal comes from the missing
  // isDraggable and not from the movement.
  DragTo(kB);
  Release();
  Frames(5);
  EXPECT_EQ(PositionOf(a->sceneObject()), kA);
  EXPECT_TRUE(j_.empty()) << "no drag began, so nothing is dropped";
  EXPECT_FALSE(QZInput::isDragging);
}

}  // namespace
