/*
 * Drives the keyboard focus through key presses and checks which control holds it, where its ring
 * sits and which taps reach the controls. Test controls write their pointer events into one
 * journal, so a tap made by a key can be compared with what a mouse click would leave there. Keys
 * enter through the event system and take effect as frames are stepped, so tests that build
 * controls step one frame before using them. The last test leaves focus aside and checks how a key
 * is offered along the list of listeners.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/host/host.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/keyboard_focus.h"
#include "platform/ui/rect_transform.h"
#include "tests/platform/ui/ui_fixture.h"

namespace {

using host::Vector2;
using ui::Key;
using ui_test::ClickRecorder;
using ui_test::Journal;

// Screen 1000 x 2000, the canvas centred at (500, 1000): positions below are screen pixels.
class KeyboardFocusTest : public ui_test::UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    canvas_ = MakeCanvas();
    focus_ = &ui::KeyboardFocus::Current();
  }
  host::SceneObject* Control(const std::string& name, Vector2 centre, Vector2 size = {100, 100},
                             host::SceneObject* parent = nullptr) {
    // MakeElement places from the parent's centre, so for a control directly on the canvas the
    // canvas centre is taken off: {300, 1500} becomes {-200, 500}.
    host::SceneObject* o = MakeElement(name, parent ? parent : canvas_, centre - Vector2{500, 1000}, size);
    // The recorder keeps this address and writes through it unchecked, so the journal must outlive
    // the frames being stepped.
    o->AddComponent<ClickRecorder>(&j_);
    return o;
  }
  std::vector<std::string> Names(const std::vector<host::SceneObject*>& objects) {
    std::vector<std::string> names;
    for (host::SceneObject* o : objects) names.push_back(o->Name());
    return names;
  }
  // This method hides the type of the same name inside the fixture, hence the qualified parameter.
  // Key::Tab still works in the tests, because lookup before :: ignores functions.
  void Key(ui::Key key, bool shift = false, int frames = 1) {
    Events().PressKey({key, shift});
    Step(1.0f / 60, frames);
  }
  std::string FocusedName() {
    host::SceneObject* f = focus_->Focused();
    return f ? f->Name() : "none";
  }
  // Presses, releases and clicks only (a tap also enters and leaves).
  Journal Presses() {
    Journal out;
    for (const std::string& e : j_)
      if (e.find(":enter") == std::string::npos && e.find(":exit") == std::string::npos) out.push_back(e);
    return out;
  }
  // The ring while it is shown.
  host::SceneObject* Ring() {
    host::SceneObject* ring = H().Find("Focus Ring");
    return ring && ring->ActiveInHierarchy() ? ring : nullptr;
  }

  host::SceneObject* canvas_ = nullptr;
  ui::KeyboardFocus* focus_ = nullptr;
  Journal j_;
};

TEST_F(KeyboardFocusTest, ControlsAreTheReachableOnesInReadingOrder) {
  // Created in the order C, B, A, so the expected A, B, C cannot come from creation order.
  Control("C", {500, 1000});
  Control("B", {700, 1800});
  Control("A", {300, 1790});  // a little lower than B, but in its row
  Control("Hidden", {500, 600})->SetActive(false);
  Control("Covered", {500, 400});
  // Spans 350 to 650 by 250 to 550, hiding the whole of the control made before it. It has no
  // click handler, so it is not listed itself.
  MakeElement("Cover", canvas_, Vector2{500, 400} - Vector2{500, 1000}, {300, 300});  // over it, catching hits
  host::SceneObject* group = MakeElement("Group", canvas_, Vector2{200, 200} - Vector2{500, 1000}, {200, 200});
  group->AddComponent<ui::CanvasGroup>()->Interactable(false);
  Control("Locked", {200, 200}, {100, 100}, group);
  // Spans y 2250 to 2350, wholly beyond the screen's 2000.
  Control("Off Screen", {500, 2300});
  host::SceneObject* quiet = Control("Not A Target", {800, 300});
  quiet->GetComponent<ui::Image>()->RaycastTarget(false);
  // Has an Image but nothing that handles a click.
  MakeElement("Plain Picture", canvas_, Vector2{800, 1000} - Vector2{500, 1000}, {100, 100});
  Step(1.0f / 60);
  EXPECT_EQ(Names(ui::KeyboardFocus::Controls()), (std::vector<std::string>{"A", "B", "C"}));
}

TEST_F(KeyboardFocusTest, TabMovesAroundAndEnterTapsTheFocusedControl) {
  Control("A", {300, 1500});
  Control("B", {700, 1500});
  Control("C", {500, 500});
  Step(1.0f / 60);
  EXPECT_EQ(FocusedName(), "none");
  EXPECT_EQ(Ring(), nullptr) << "no ring before the keyboard is used";
  struct Move {
    bool backwards;
    const char* focused;
  };
  // Three steps forward reach C, the fourth wraps to A; the first step back wraps from A to C, the
  // next reaches B.
  const Move moves[] = {{false, "A"}, {false, "B"}, {false, "C"}, {false, "A"}, {true, "C"}, {true, "B"}};
  for (const Move& m : moves) {
    Key(Key::Tab, m.backwards);
    EXPECT_EQ(FocusedName(), m.focused);
  }
  // The ring sits around B.
  Step(1.0f / 60);
  host::SceneObject* ring = Ring();
  ASSERT_NE(ring, nullptr);
  const host::Rect r = ui::RectTransform::Of(*ring).ScreenRect();
  // B covers 650 to 750 by 1450 to 1550. The ring must pass each edge, yet stay under 130 wide, so
  // its side margins total less than 30.
  EXPECT_LT(r.x, 650);
  EXPECT_GT(r.XMax(), 750);
  EXPECT_LT(r.y, 1450);
  EXPECT_GT(r.YMax(), 1550);
  EXPECT_LT(r.width, 130);

  // Clear of A, B and C, so B's journal entries can only come from the key.
  const Vector2 mouse{900, 100};
  Events().MoveMouse(mouse);
  Key(Key::Enter, false, 2);  // the tap is applied with the next frame's input
  EXPECT_EQ(Presses(), (Journal{"B:down", "B:up", "B:click"}));
  EXPECT_EQ(Events().Input().MousePosition().x, mouse.x) << "the mouse stays where it was";
}

TEST_F(KeyboardFocusTest, SpaceIsLeftToLaterListenersWhenNothingHasTheFocus) {
  Control("A", {500, 1000});
  int spaces = 0;
  // Returns true, taking the key, only for Space; Tab is counted nowhere and passes on.
  Events().AddKeyListener([&spaces](const ui::KeyPress& k) { return k.key == Key::Space && ++spaces > 0; });
  Step(1.0f / 60);
  Key(Key::Space, false, 2);
  EXPECT_EQ(spaces, 1);
  EXPECT_TRUE(Presses().empty());
  Key(Key::Tab);
  Key(Key::Space, false, 2);
  EXPECT_EQ(spaces, 1) << "the focused control took it";
  EXPECT_EQ(Presses(), (Journal{"A:down", "A:up", "A:click"}));
}

TEST_F(KeyboardFocusTest, TheFocusGoesWhenItsControlStopsBeingOne) {
  host::SceneObject* a = Control("A", {500, 1500});
  Control("B", {500, 500});
  Step(1.0f / 60);
  Key(Key::Tab);
  ASSERT_EQ(FocusedName(), "A");
  a->SetActive(false);
  Step(1.0f / 60);
  EXPECT_EQ(FocusedName(), "none");
  EXPECT_EQ(Ring(), nullptr);
  Key(Key::Enter, false, 2);
  EXPECT_TRUE(Presses().empty());
  Key(Key::Tab);
  EXPECT_EQ(FocusedName(), "B");
}

TEST_F(KeyboardFocusTest, AButtonThatCannotReactIgnoresTheKeyAsItIgnoresAClick) {
  host::SceneObject* o = MakeElement("Off", canvas_, {0, 0}, {200, 100});
  auto* button = o->AddComponent<ui::Button>();
  button->Interactable(false);
  int clicks = 0;
  button->onClick().AddListener(ui::ButtonClickedEvent::Listener::FromClosure([&clicks] { ++clicks; }));
  Step(1.0f / 60);
  Key(Key::Tab);
  Key(Key::Enter, false, 2);
  EXPECT_EQ(clicks, 0);
  button->Interactable(true);
  // No Tab before this Enter: the click arrives only if the button kept the focus while it could
  // not react.
  Key(Key::Enter, false, 2);
  EXPECT_EQ(clicks, 1);
}

TEST_F(KeyboardFocusTest, KeyListenersMayChangeTheListWhileAKeyIsOffered) {
  Journal calls;
  int later = 0;
  // Captures by reference because the id in later is assigned only after this listener is
  // registered.
  Events().AddKeyListener([&](const ui::KeyPress&) {
    calls.push_back("first");
    Events().RemoveKeyListener(later);  // not called for this key
    Events().AddKeyListener([&](const ui::KeyPress&) { calls.push_back("added"); return false; });
    return false;
  });
  later = Events().AddKeyListener([&](const ui::KeyPress&) { calls.push_back("later"); return false; });
  // The throw is logged and counts as not taking the key, so the offer still reaches the listener
  // after it.
  Events().AddKeyListener([&](const ui::KeyPress&) -> bool { throw std::runtime_error("boom"); });
  Events().AddKeyListener([&](const ui::KeyPress&) { calls.push_back("last"); return true; });
  Key(ui::Letter('q'));
  EXPECT_EQ(calls, (Journal{"first", "last"}));
  EXPECT_TRUE(log_.Contains("Exception in EventSystem.key listener: boom"));
}

}  // namespace
