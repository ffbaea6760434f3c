/*
 * Drives the mouse over box colliders placed in the world and checks which objects hear about it
 * and in what order. Shape builds an object with a collider and a MouseRecorder, which writes its
 * events as "name:event" into the journal shared by the test. Pointer steps from the fixture run
 * the event system, and the tests then compare the journal as a whole, so the order of events
 * counts as much as their presence.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host/host.h"
#include "platform/ui/box_collider_2d.h"
#include "platform/ui/event_handlers.h"
#include "platform/ui/event_system.h"
#include "platform/ui/world_view.h"
#include "tests/platform/ui/ui_fixture.h"

namespace {

using host::Vector2;
using ui_test::Journal;

class MouseRecorder : public host::Behaviour, public ui::MouseHandler {
  HOST_COMPONENT_NO_METHODS(MouseRecorder, host::Behaviour)
  explicit MouseRecorder(Journal* j = nullptr) : j_(j) {}
  void OnMouseEnter() override { Note("enter"); }
  void OnMouseExit() override { Note("exit"); }
  void OnMouseDown() override { Note("down"); }
  void OnMouseUp() override { Note("up"); }
  void OnMouseUpAsButton() override { Note("upAsButton"); }
  // Drag and over repeat while the pointer stays, so they are counted; in the journal they would
  // tie the expected lists to the number of frames.
  void OnMouseDrag() override { ++drags; }
  void OnMouseOver() override { ++overs; }
  int drags = 0;
  int overs = 0;
  // Must be set before the first event arrives, because Note dereferences it.
  Journal* j_;

 private:
  void Note(const char* what) { j_->push_back(sceneObject().Name() + ":" + what); }
};

class BoxColliderTest : public ui_test::UiFixture {
 protected:
  MouseRecorder* Shape(const std::string& name, host::Vector3 position, Vector2 size) {
    host::SceneObject* o = H().CreateObject(name);
    o->transform().LocalPosition(position);
    o->AddComponent<ui::BoxCollider2D>()->Size(size);
    return o->AddComponent<MouseRecorder>(&j_);
  }
  Journal j_;
};

TEST_F(BoxColliderTest, MouseDownUpAndExitReachTheShapesObject) {
  MouseRecorder* a = Shape("a", {100, 100, 0}, {50, 50});
  Shape("b", {300, 100, 0}, {50, 50});
  MoveTo({110, 90});
  Press({110, 90});
  Step(0.02f, 3);
  Release();
  EXPECT_EQ(j_, (Journal{"a:enter", "a:down", "a:upAsButton", "a:up"}));
  EXPECT_EQ(a->drags, 3) << "every frame the press is held";
  EXPECT_GE(a->overs, 5);

  j_.clear();
  // The pointer is already inside "a" from the first part, so no second enter is expected.
  Press({100, 100});
  MoveTo({300, 100});
  Release();
  MoveTo({500, 500});
  EXPECT_EQ(j_, (Journal{"a:down", "a:exit", "b:enter", "a:up", "b:exit"}))
      << "the release goes to the pressed shape, not as a button";
}

TEST_F(BoxColliderTest, NearestShapeIsHitAndTheWorldViewPlacesThem) {
  Shape("far", {100, 100, 5}, {50, 50});
  Shape("near", {100, 100, -5}, {50, 50});
  // The quarter turn makes the 100 by 10 box cover x 395 to 405 and y 50 to 150, so (400, 140)
  // hits and (440, 100) misses; unturned it would be the reverse.
  Shape("rotated", {400, 100, 0}, {100, 10})->transform().LocalEulerAngles({0, 0, 90});
  auto names = [](Vector2 p) {
    std::vector<std::string> out;
    for (auto* c : ui::BoxCollider2D::HitsAt(p)) out.push_back(c->sceneObject().Name());
    return out;
  };
  EXPECT_EQ(names({100, 100}), (std::vector<std::string>{"near", "far"}));
  EXPECT_EQ(names({400, 140}), (std::vector<std::string>{"rotated"}));
  EXPECT_TRUE(names({440, 100}).empty());

  ui::WorldView::Main().screenOfOrigin = {0, 0};
  ui::WorldView::Main().pixelsPerUnit = 2;  // world (100, 100) is now at screen (200, 200)
  EXPECT_EQ(names({200, 200}), (std::vector<std::string>{"near", "far"}));
  EXPECT_TRUE(names({100, 100}).empty());

  // No move comes first: the press itself brings the pointer in, and "far" hears nothing though it
  // lies under the same point.
  Press({200, 200});
  Release();
  EXPECT_EQ(j_, (Journal{"near:enter", "near:down", "near:upAsButton", "near:up"}));
}

TEST_F(BoxColliderTest, DisabledShapeOrBehaviourGetsNothing) {
  MouseRecorder* a = Shape("a", {100, 100, 0}, {50, 50});
  a->sceneObject().GetComponent<ui::BoxCollider2D>()->Enabled(false);
  Press({100, 100});
  Release();
  EXPECT_TRUE(j_.empty());
  a->sceneObject().GetComponent<ui::BoxCollider2D>()->Enabled(true);
  // No frame runs between the two switches, so the recorder is never enabled together with its
  // collider while events are handled.
  a->Enabled(false);
  Press({100, 100});
  Release();
  EXPECT_TRUE(j_.empty());
}

}  // namespace
