/*
 * Feeds mouse and touch input to ui::EventSystem and checks which UI objects are hit and which
 * events they receive. Element places graphics by screen position, the fixture's MoveTo, Press and
 * Release drive the pointer, and recorder components append "name:event" to the shared journal.
 * The tests compare whole journals, so they fix the order of events as well. Where input must land
 * in one frame, or comes from fingers, the tests queue it on Events() directly and then call Step.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host/host.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "tests/platform/ui/ui_fixture.h"

namespace {

using host::Vector2;
using ui_test::ClickRecorder;
using ui_test::HoverRecorder;
using ui_test::Journal;
using ui_test::PointerRecorder;

// On the canvas centred at (500, 1000): A around (300, 1000), B around (700, 1000).
constexpr Vector2 kA{300, 1000};
// A 100 pixel element at kA ends at x 350 and one at kB starts at x 650, so the two never overlap;
// kNowhere is 700 pixels above both.
constexpr Vector2 kB{700, 1000};
constexpr Vector2 kNowhere{500, 1700};

class EventSystemTest : public ui_test::UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    canvas_ = MakeCanvas();
  }
  host::SceneObject* Element(const std::string& name, Vector2 screenCentre, host::SceneObject* parent = nullptr,
                            Vector2 size = {100, 100}) {
    host::SceneObject* p = parent ? parent : canvas_;
    // Built under the canvas first, because the offset from (500, 1000) is right just for a parent
    // centred there.
    host::SceneObject* o = MakeElement(name, canvas_, screenCentre - Vector2{500, 1000}, size);
    // Passing true keeps the element where it is on the screen. Without it the offset would be
    // applied again from the new parent, moving a child at kA away from a parent at kA.
    if (p != canvas_) o->SetParent(p, true);
    return o;
  }
  std::vector<std::string> HitNames(Vector2 p) {
    std::vector<std::string> names;
    for (const auto& r : Events().RaycastAll(p)) names.push_back(r.sceneObject.Get()->Name());
    return names;
  }
  host::SceneObject* canvas_ = nullptr;
  Journal j_;
};

TEST_F(EventSystemTest, HitTestListsTopmostFirstAndHonoursGroupsAndTargets) {
  host::SceneObject* under = Element("under", kA);
  host::SceneObject* over = Element("over", kA);
  Element("child", kA, under, {20, 20});
  Element("elsewhere", kB);
  // A later sibling lies over the whole tree of an earlier one, so "over" comes before "child",
  // and a child lies over its own parent.
  EXPECT_EQ(HitNames(kA), (std::vector<std::string>{"over", "child", "under"}));
  // The child is 20 wide and reaches 10 from the centre, so a point 30 away misses it but still
  // hits the two 100 wide elements.
  EXPECT_EQ(HitNames(kA + Vector2{30, 0}), (std::vector<std::string>{"over", "under"}));
  EXPECT_TRUE(HitNames(kNowhere).empty());

  using G = host::SceneObject;
  struct Case {
    const char* what;
    void (*apply)(G& under, G& over, G& child);
    std::vector<std::string> want;
  };
  const Case cases[] = {
      {"not a raycast target", [](G&, G& o, G&) { o.GetComponent<ui::Image>()->RaycastTarget(false); },
       {"child", "under"}},
      {"group lets hits through",
       [](G&, G& o, G&) { o.AddComponent<ui::CanvasGroup>()->BlocksRaycasts(false); }, {"child", "under"}},
      {"parent's group covers the child",
       [](G& u, G&, G&) { u.AddComponent<ui::CanvasGroup>()->BlocksRaycasts(false); }, {"over"}},
      {"child's own group ignores its parent's",
       [](G& u, G&, G& c) {
         u.AddComponent<ui::CanvasGroup>()->BlocksRaycasts(false);
         // Ignoring parent groups cuts the child loose from the group just added above it, so
         // "child" stays hittable while "under" does not.
         c.AddComponent<ui::CanvasGroup>()->IgnoreParentGroups(true);
       },
       {"over", "child"}},
      {"inactive", [](G&, G& o, G&) { o.SetActive(false); }, {"child", "under"}},
      {"graphic disabled", [](G&, G& o, G&) { o.GetComponent<ui::Image>()->Enabled(false); },
       {"child", "under"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Fresh copies of the three elements for each case.
    under->SetActive(true);
    over->SetActive(true);
    // Copied while the originals are active, so the copies start active too; "under" goes first so
    // that "over" again lies on top.
    host::SceneObject* u = H().Instantiate(*under, canvas_);
    u->Name("under");
    host::SceneObject* o = H().Instantiate(*over, canvas_);
    o->Name("over");
    host::SceneObject* ch = u->Children().front();
    ch->Name("child");
    // The originals occupy the same place and would otherwise show up in the hits beside the
    // copies.
    under->SetActive(false);
    over->SetActive(false);
    c.apply(*u, *o, *ch);
    EXPECT_EQ(HitNames(kA), c.want);
    H().Destroy(u);
    H().Destroy(o);
  }
}

// The camera canvas is created after the overlay from SetUp, so the hit order follows the kind of
// canvas and not the order of creation.
TEST_F(EventSystemTest, OverlayCanvasIsHitBeforeACameraCanvas) {
  host::SceneObject* cam = MakeCanvas("cam", ui::Canvas::RenderMode::ScreenSpaceCamera);
  MakeElement("onCamera", cam, kA - Vector2{500, 1000}, {100, 100});
  Element("onOverlay", kA);
  EXPECT_EQ(HitNames(kA), (std::vector<std::string>{"onOverlay", "onCamera"}));
}

TEST_F(EventSystemTest, ClickNeedsPressAndReleaseOnTheSameObject) {
  Element("A", kA)->AddComponent<ClickRecorder>(&j_);
  Element("B", kB)->AddComponent<ClickRecorder>(&j_);
  MoveTo(kA);
  Press(kA);
  Release();
  EXPECT_EQ(j_, (Journal{"A:enter", "A:down", "A:up", "A:click"}));

  j_.clear();
  // The pointer already rests on A, so this press brings no new enter.
  Press(kA);
  MoveTo(kB);
  Release();
  EXPECT_EQ(j_, (Journal{"A:down", "A:exit", "B:enter", "A:up"}))
      << "the release goes to the pressed object wherever the pointer is; no click";

  j_.clear();
  // The pointer was left on B, so pressing elsewhere first takes it off B; that is the "B:exit" at
  // the head of the list.
  Press(kNowhere);
  MoveTo(kB);
  Release();
  EXPECT_EQ(j_, (Journal{"B:exit", "B:enter"})) << "nothing took the press: no up, no click";
}

TEST_F(EventSystemTest, PressAndReleaseInjectedInOneFrameAreBothSeen) {
  Element("A", kA)->AddComponent<ClickRecorder>(&j_);
  Events().MoveMouse(kA);
  Events().PressMouse();
  // All three inputs wait for the single Step, which must play them in order; looking just at the
  // final button state would find nothing pressed and lose the click.
  Events().ReleaseMouse();
  Step(0.02f);
  EXPECT_EQ(j_, (Journal{"A:enter", "A:down", "A:up", "A:click"}));
}

TEST_F(EventSystemTest, EventsGoToTheNearestHandlerAbove) {
  host::SceneObject* button = Element("button", kA, nullptr, {200, 200});
  button->AddComponent<ClickRecorder>(&j_);
  Element("label", kA, button, {50, 50});  // a child without handlers, on top
  MoveTo(kA);
  Press(kA);
  Release();
  EXPECT_EQ(j_, (Journal{"button:enter", "button:down", "button:up", "button:click"}));
}

TEST_F(EventSystemTest, EnterAndExitWalkUpToTheCommonAncestor) {
  host::SceneObject* panel = Element("P", {500, 1000}, nullptr, {600, 200});
  panel->AddComponent<HoverRecorder>(&j_);
  Element("C1", kA, panel)->AddComponent<HoverRecorder>(&j_);
  Element("C2", kB, panel)->AddComponent<HoverRecorder>(&j_);
  // Entering runs from the inner object outwards, C1 and then P. Going on to C2 gives P neither
  // exit nor enter, because P contains both; it hears its exit when the pointer leaves the panel
  // altogether.
  MoveTo(kA);
  MoveTo(kB);
  MoveTo(kNowhere);
  EXPECT_EQ(j_, (Journal{"C1:enter", "P:enter", "C1:exit", "C2:enter", "C2:exit", "P:exit"}));
}

TEST_F(EventSystemTest, ElementMovingUnderAStillPointerGetsEnterAndExit) {
  host::SceneObject* a = Element("A", kA);
  a->AddComponent<HoverRecorder>(&j_);
  MoveTo(kB);
  // The element comes to the pointer: kB minus the canvas centre is (200, 0), the anchored
  // position that puts A under the resting mouse.
  ui::RectTransform::Of(*a).AnchoredPosition(kB - Vector2{500, 1000});
  Step(0.02f);
  a->SetActive(false);
  Step(0.02f);
  EXPECT_EQ(j_, (Journal{"A:enter"})) << "an inactive object gets no exit";
  a->SetActive(true);
  Step(0.02f);
  // The second enter shows that going inactive also made the system forget that the pointer was
  // over A.
  EXPECT_EQ(j_, (Journal{"A:enter", "A:enter"}));
}

TEST_F(EventSystemTest, DragStartsPastTheThresholdAndTheDropComesBeforeTheEnd) {
  Element("A", kA)->AddComponent<PointerRecorder>(&j_);
  Element("B", kB)->AddComponent<PointerRecorder>(&j_);
  MoveTo(kA);
  Press(kA);
  MoveTo(kA + Vector2{6, 6});  // 8.5 pixels: not yet a drag
  EXPECT_EQ(j_, (Journal{"A:enter", "A:down"}));
  // One 400 pixel move gives the hover change first, then beginDrag and the first drag in the same
  // frame; the one pixel move after it needs no threshold and gives the second drag.
  MoveTo(kB);
  MoveTo(kB + Vector2{1, 0});
  Release();
  EXPECT_EQ(j_, (Journal{"A:enter", "A:down", "A:exit", "B:enter", "A:beginDrag", "A:drag", "A:drag",
                         "A:up", "B:drop", "A:endDrag"}));
  // The drag state must be cleared after the end, or the next press would start with an old drag
  // target.
  EXPECT_FALSE(Events().Pointer().dragging);
  EXPECT_EQ(Events().Pointer().pointerDrag.Get(), nullptr);
}

TEST_F(EventSystemTest, ReleasingADragOverNothingEndsItWithoutADrop) {
  Element("A", kA)->AddComponent<PointerRecorder>(&j_);
  Press(kA);
  MoveTo(kNowhere);
  // The pressed object still gets its up and the end of the drag; just the drop is missing, as
  // there is no object to receive it.
  Release();
  EXPECT_EQ(j_, (Journal{"A:enter", "A:down", "A:exit", "A:beginDrag", "A:drag", "A:up", "A:endDrag"}));
}

TEST_F(EventSystemTest, FirstFingerIsThePointerAndLiftingItLeavesEverything) {
  Element("A", kA)->AddComponent<ClickRecorder>(&j_);
  Element("B", kB)->AddComponent<ClickRecorder>(&j_);
  Events().BeginTouch(7, kA);
  Step(0.02f);
  Events().BeginTouch(8, kB);  // a second finger: ignored
  Events().MoveTouch(8, kB + Vector2{5, 0});
  Step(0.02f);
  EXPECT_EQ(Events().Input().TouchCount(), 2);
  EXPECT_EQ(Events().Input().PointerPosition(), kA);
  EXPECT_TRUE(Events().Input().GetButton("Fire1"));
  // Lifting the finger gives up and click, then an exit, since a finger that is gone hovers over
  // nothing. The finger still on B sends B nothing.
  Events().EndTouch(7);
  Step(0.02f);
  EXPECT_EQ(j_, (Journal{"A:enter", "A:down", "A:up", "A:click", "A:exit"}));
  // The position now comes from the remaining touch, though that finger takes no part in events.
  EXPECT_EQ(Events().Input().PointerPosition(), (kB + Vector2{5, 0})) << "the first touch now";

  j_.clear();
  Events().EndTouch(8);
  Step(0.02f);
  EXPECT_TRUE(j_.empty()) << "a finger left over from before never presses";
  EXPECT_FALSE(Events().Input().GetButton("Fire1"));
}

TEST_F(EventSystemTest, Fire1FollowsThePrimaryButtonAndUnknownButtonsAreNeverHeld) {
  EXPECT_FALSE(Events().Input().GetButton("Fire1"));
  Events().MoveMouse({1, 2});
  Events().PressMouse(1);
  Step(0.02f);
  EXPECT_FALSE(Events().Input().GetButton("Fire1")) << "secondary button";
  Events().PressMouse(0);
  Step(0.02f);
  EXPECT_TRUE(Events().Input().GetButton("Fire1"));
  EXPECT_FALSE(Events().Input().GetButton("Jump"));
  // Button 1 is still down here, so Fire1 going false shows that it depends on the primary button
  // alone.
  Events().ReleaseMouse(0);
  Step(0.02f);
  EXPECT_FALSE(Events().Input().GetButton("Fire1"));
  EXPECT_EQ(Events().Input().PointerPosition(), (Vector2{1, 2}));
}

// Destroys its own object when pressed.
class SelfDestroyer : public host::Behaviour, public ui::PointerDownHandler, public ui::PointerUpHandler {
  HOST_COMPONENT_NO_METHODS(SelfDestroyer, host::Behaviour)
  explicit SelfDestroyer(Journal* j = nullptr) : j_(j) {}
  void OnPointerDown(ui::PointerEventData&) override {
    // Written before the destruction and without a name prefix, which tells it apart from the
    // entries of the ClickRecorder on the same object.
    j_->push_back("down");
    host::Host::Instance().Destroy(&sceneObject());
  }
  void OnPointerUp(ui::PointerEventData&) override { j_->push_back("up"); }
  Journal* j_;
};

TEST_F(EventSystemTest, HandlerThatDestroysItsObjectGetsNothingMore) {
  host::SceneObject* a = Element("A", kA);
  a->AddComponent<SelfDestroyer>(&j_);
  // The enter in the journal comes from this recorder. Its own "A:down" must be missing, because
  // the destroyer ahead of it ends the delivery to the object.
  a->AddComponent<ClickRecorder>(&j_);  // same object, after the destroyer
  Events().MoveMouse(kA);
  Events().PressMouse();
  // Queued in the same frame as the press, so the up and click fall due just after the object has
  // gone.
  Events().ReleaseMouse();
  Step(0.02f);
  // A press in a later frame must find nothing at kA either; the pointer `a` may not be used any
  // more.
  Press(kA);
  Release();
  EXPECT_EQ(j_, (Journal{"A:enter", "down"}));
}

TEST_F(EventSystemTest, ButtonRunsItsListenersWhileInteractable) {
  host::SceneObject* o = Element("A", kA);
  auto* button = o->AddComponent<ui::Button>();
  Journal& j = j_;
  button->onClick().AddListener(ui::ButtonClickedEvent::Listener::FromClosure([&j] { j.push_back("first"); }));
  // Declared before it is assigned, so the closure can refer to the very listener it has to
  // remove. The closure holds a reference, so the variable must outlive the clicks.
  ui::ButtonClickedEvent::Listener second;
  second = ui::ButtonClickedEvent::Listener::FromClosure([&j, button, &second] {
    j.push_back("second");
    // Changes the list while it is being run. The current click must still reach "third" and must
    // not reach "late"; both changes show in the next click.
    button->onClick().RemoveListener(second);
    button->onClick().AddListener(ui::ButtonClickedEvent::Listener::FromClosure([&j] { j.push_back("late"); }));
  });
  button->onClick().AddListener(second);
  button->onClick().AddListener(ui::ButtonClickedEvent::Listener::FromClosure([&j] { j.push_back("third"); }));

  Press(kA);
  Release();
  EXPECT_EQ(j_, (Journal{"first", "second", "third"})) << "the list as it was when the click began";
  j_.clear();
  Press(kA);
  Release();
  EXPECT_EQ(j_, (Journal{"first", "third", "late"}));

  struct Lock {
    const char* what;
    void (*lock)(host::SceneObject&, bool locked);
  };
  const Lock locks[] = {
      {"own flag", [](host::SceneObject& g, bool l) { g.GetComponent<ui::Button>()->Interactable(!l); }},
      {"canvas group above", [](host::SceneObject& g, bool l) {
         ui::CanvasGroup* cg = g.Parent()->GetComponent<ui::CanvasGroup>();
         // Added on the first call and reused for unlocking, so the parent carries a single group.
         if (!cg) cg = g.Parent()->AddComponent<ui::CanvasGroup>();
         cg->Interactable(!l);
       }},
  };
  for (const Lock& l : locks) {
    SCOPED_TRACE(l.what);
    j_.clear();
    l.lock(*o, true);
    Press(kA);
    Release();
    EXPECT_TRUE(j_.empty());
    // Unlocking before the next row keeps the locks apart, so each is tested alone. The three
    // entries are "first", "third" and "late".
    l.lock(*o, false);
    Press(kA);
    Release();
    EXPECT_EQ(j_.size(), 3u);
  }
}

}  // namespace
