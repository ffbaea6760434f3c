/*
 * Turns queued mouse, touch and key input into handler calls on scene objects, once per frame in
 * the host's input phase. The injection methods only append to a queue; ProcessPending applies the
 * entries one by one and runs a step after each pointer event. A step folds mouse and fingers into
 * a single pointer, serves the collision shapes, hit-tests the UI and then works through press,
 * release, hover and drag. One set of pointer data carries the gesture from step to step. Handlers
 * may destroy objects at any point, so targets that outlive a call are kept as Refs and asked
 * again before use.
 */
#include "platform/ui/event_system.h"

#include <algorithm>
#include <string>
#include <utility>

#include "platform/host/callback_guard.h"
#include "platform/host/host.h"
#include "platform/host/log.h"
#include "platform/host/scratch_vector.h"
#include "platform/ui/box_collider_2d.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/event_handlers.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_tree.h"

namespace ui {
namespace {

EventSystem* g_current = nullptr;
// Shift travels in the same int as the key code, so key values must stay below 65536.
constexpr int kShiftBit = 1 << 16;

// A component that is not a behaviour has no enabled state, so being alive is enough.
bool ShouldReceive(host::Component& c) {
  if (!c.IsAlive()) return false;
  if (auto* b = dynamic_cast<host::Behaviour*>(&c)) return b->IsActiveAndEnabled();
  return true;
}

template <class Call>
void CallGuarded(host::Component& c, const char* what, Call&& call) {
  host::CallGuarded(c.ClassName(), what, std::forward<Call>(call));
}

// Delivers one event to every receiving handler on `target`. Handlers may destroy any object or
// component: the component list is taken first and each entry is checked for life right before
// its call; components added meanwhile get the next event, not this one.
template <class Handler>
bool Execute(host::SceneObject* target, PointerEventData& data,
             void (Handler::*method)(PointerEventData&), const char* what) {
  if (!target || !target->IsAlive()) return false;
  host::ScratchVector<host::Ref<host::Component>> snapshot;
  target->ForEachComponent<host::Component>([&](host::Component& c) {
    if (dynamic_cast<Handler*>(&c)) snapshot->emplace_back(&c);
  });
  bool handled = false;
  for (const auto& ref : *snapshot) {
    host::Component* c = ref.Get();
    // Checked at the moment of the call, because an earlier handler in this loop may have disabled
    // this one as well as destroyed it.
    if (!c || !ShouldReceive(*c)) continue;
    auto* h = dynamic_cast<Handler*>(c);
    handled = true;
    CallGuarded(*c, what, [&] { (h->*method)(data); });
  }
  return handled;
}

template <class Handler>
bool CanHandle(const host::SceneObject& o) {
  // The visitor returns false at the first receiving handler, which ends the walk with false;
  // hence the outer negation.
  return !o.ForEachComponent<host::Component>(
      [](host::Component& c) { return !(dynamic_cast<Handler*>(&c) && ShouldReceive(c)); });
}

// The nearest object at or above `start` with a receiving handler of the kind.
template <class Handler>
host::SceneObject* GetEventHandler(host::SceneObject* start) {
  for (host::SceneObject* o = start; o; o = o->Parent())
    if (o->IsAlive() && CanHandle<Handler>(*o)) return o;
  return nullptr;
}

template <class Handler>
host::SceneObject* ExecuteHierarchy(host::SceneObject* start, PointerEventData& data,
                                   void (Handler::*method)(PointerEventData&), const char* what) {
  // Only the nearest object with a receiving handler gets the event, and it goes no further up. A
  // press on a label without such a handler reaches the button around it.
  host::SceneObject* target = GetEventHandler<Handler>(start);
  if (target) Execute<Handler>(target, data, method, what);
  return target;
}

void SendMouse(host::SceneObject* target, void (MouseHandler::*method)(), const char* what) {
  if (!target || !target->IsAlive()) return;
  host::ScratchVector<host::Ref<host::Component>> snapshot;
  target->ForEachComponent<host::Component>([&](host::Component& c) {
    if (dynamic_cast<MouseHandler*>(&c)) snapshot->emplace_back(&c);
  });
  for (const auto& ref : *snapshot) {
    host::Component* c = ref.Get();
    if (!c || !ShouldReceive(*c)) continue;
    auto* h = dynamic_cast<MouseHandler*>(c);
    CallGuarded(*c, what, [&] { (h->*method)(); });
  }
}

void ChainUpTo(host::SceneObject* from, host::SceneObject* stop, std::vector<host::Ref<host::SceneObject>>& chain) {
  // Deepest first, with `stop` left out; a null `stop` takes the chain to the top of the tree.
  for (host::SceneObject* o = from; o && o != stop; o = o->Parent()) chain.emplace_back(o);
}

// Null when either object is null or they are in separate trees; both hover chains then run to the
// top.
host::SceneObject* CommonRoot(host::SceneObject* a, host::SceneObject* b) {
  for (host::SceneObject* x = a; x; x = x->Parent())
    for (host::SceneObject* y = b; y; y = y->Parent())
      if (x == y) return x;
  return nullptr;
}

}  // namespace

// ---------------------------------------------------------------- the instance

EventSystem& EventSystem::Current() {
  if (!g_current) {
    host::Host::AddStaticReset(&EventSystem::ResetInstance);
    g_current = new EventSystem();
    // The hook looks up g_current each time it runs instead of capturing the instance, so it does
    // nothing after a reset has deleted it.
    host::Host::Instance().AddFrameHook(host::FramePhase::Input, [] {
      if (g_current) g_current->ProcessPending();
    });
  }
  return *g_current;
}

void EventSystem::ResetInstance() {
  delete g_current;
  g_current = nullptr;
}

// ---------------------------------------------------------------- injection

void EventSystem::MoveMouse(host::Vector2 p) { queue_.push_back({Kind::MouseMove, 0, p}); }
// Buttons carry no position: a press happens where the last queued move left the mouse, so the
// move must be queued first.
void EventSystem::PressMouse(int button) { queue_.push_back({Kind::MouseDown, button, {}}); }
void EventSystem::ReleaseMouse(int button) { queue_.push_back({Kind::MouseUp, button, {}}); }
void EventSystem::BeginTouch(int id, host::Vector2 p) { queue_.push_back({Kind::TouchBegin, id, p}); }
void EventSystem::MoveTouch(int id, host::Vector2 p) { queue_.push_back({Kind::TouchMove, id, p}); }
// The lift has no position either; the release is placed where the finger was last seen.
void EventSystem::EndTouch(int id) { queue_.push_back({Kind::TouchEnd, id, {}}); }
void EventSystem::PressKey(KeyPress key) {
  queue_.push_back({Kind::Key, static_cast<int>(key.key) | (key.shift ? kShiftBit : 0), {}});
}

int EventSystem::AddKeyListener(KeyListener listener) {
  // The function sits behind a shared_ptr so that DeliverKey's copy of the list keeps it alive
  // when a listener removes itself during its own call.
  keyListeners_.push_back({++nextListenerId_, std::make_shared<KeyListener>(std::move(listener))});
  return nextListenerId_;
}

void EventSystem::RemoveKeyListener(int id) {
  std::erase_if(keyListeners_, [id](const Listener& l) { return l.id == id; });
}

void EventSystem::DeliverKey(const KeyPress& key) {
  // A listener may add or remove listeners: the walk runs over the list as it was when the key
  // came; one removed meanwhile is skipped (its function is kept alive until its call returns),
  // one added gets the next key.
  host::ScratchVector<Listener> snapshot;
  snapshot->assign(keyListeners_.begin(), keyListeners_.end());
  for (const Listener& l : *snapshot) {
    const bool present =
        std::any_of(keyListeners_.begin(), keyListeners_.end(), [&](const Listener& k) { return k.id == l.id; });
    if (!present) continue;
    bool used = false;
    host::CallGuarded("EventSystem", "key listener", [&] { used = (*l.call)(key); });
    // The first listener to return true uses up the key, and those after it do not hear of it.
    if (used) return;
  }
}

void EventSystem::ProcessPending() {
  // Layout comes first so that the hit tests below see up-to-date rectangles.
  UpdateLayout();
  // Handlers may inject more input: it waits for the next frame.
  applying_.clear();
  applying_.swap(queue_);
  bool stepped = false;
  for (std::size_t i = 0; i < applying_.size(); ++i) {
    const InputEvent e = applying_[i];
    switch (e.kind) {
      case Kind::Key:
        DeliverKey({static_cast<Key>(e.id & ~kShiftBit), (e.id & kShiftBit) != 0});
        // Keys skip the pointer step and leave `stepped` false, so a frame with only keys still
        // gets its one step after the loop.
        continue;
      case Kind::MouseMove:
        state_.MoveMouse(e.position);
        break;
      case Kind::MouseDown:
        state_.SetMouseButton(e.id, true);
        break;
      case Kind::MouseUp:
        state_.SetMouseButton(e.id, false);
        break;
      case Kind::TouchBegin:
        state_.BeginTouch(e.id, e.position);
        break;
      case Kind::TouchMove:
        state_.MoveTouch(e.id, e.position);
        break;
      case Kind::TouchEnd:
        state_.EndTouch(e.id);
        break;
    }
    // One step per event keeps a press and release within the same frame apart. A single step at
    // the end would find the button up, as before, and lose the click.
    Step(TakeSample(&e));
    stepped = true;
  }
  // Without pointer input the step still runs once, for elements that moved under the pointer.
  if (!stepped) Step(TakeSample(nullptr));
  applying_.clear();
}

// ---------------------------------------------------------------- hit testing

std::vector<RaycastResult> EventSystem::RaycastAll(host::Vector2 screen) {
  std::vector<RaycastResult> hits;
  RaycastAll(screen, hits);
  return hits;
}

void EventSystem::RaycastAll(host::Vector2 screen, std::vector<RaycastResult>& hits) {
  hits.clear();
  host::ScratchVector<DrawItem> drawOrder;
  CollectDrawOrder(*drawOrder);
  const std::vector<DrawItem>& items = *drawOrder;
  // The items are in drawing order, so walking backwards puts the topmost hit first, which is the
  // one Step takes.
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    Graphic* g = it->graphic;
    if (!g->RaycastTarget() || !CanvasGroup::AllowsRaycasts(g->sceneObject())) continue;
    if (!g->rectTransform().ContainsScreenPoint(screen)) continue;
    RaycastResult r;
    r.sceneObject = &g->sceneObject();
    r.graphic = g;
    r.screenPosition = screen;
    r.depth = it->depth;
    hits.push_back(r);
  }
}

host::SceneObject* EventSystem::RaycastTop(host::Vector2 screen) {
  const auto hits = RaycastAll(screen);
  return hits.empty() ? nullptr : hits.front().sceneObject.Get();
}

// ---------------------------------------------------------------- one step

EventSystem::Sample EventSystem::TakeSample(const InputEvent* event) {
  // The finger that began the gesture is followed until it lifts, and others are ignored
  // meanwhile. With fingers 1 and 2 down, lifting 1 releases at its last position; 2 does not take
  // over, but a newly landed finger does.
  if (followedFinger_ != kNoFinger) {
    if (const Touch* t = state_.FindTouch(followedFinger_)) return {t->position, true, true};
    followedFinger_ = kNoFinger;  // lifted: released where it last was
    return {pointer_.position, false, true};
  }
  if (event && event->kind == Kind::TouchBegin) {
    followedFinger_ = event->id;
    return {event->position, true, true};
  }
  if (state_.TouchCount() > 0) return {pointer_.position, false, true};  // leftover fingers
  // Only button 0 counts as held, so other buttons cause a step but no press or release.
  return {state_.MousePosition(), state_.MouseButton(0), false};
}

void EventSystem::Step(const Sample& sample) {
  // Without a known pointer there is no place to test, so even the idle step of a frame does
  // nothing.
  if (!state_.PointerKnown()) return;
  const host::Vector2 position = sample.position;
  const bool held = sample.held;
  // Press and release are the changes of `held` between steps, so a step can have one or the other
  // but not both.
  const bool pressed = held && !wasHeld_;
  const bool released = !held && wasHeld_;
  wasHeld_ = held;
  const bool touchStep = sample.touch;

  // The first step has no earlier position; a zero delta avoids a jump from the origin.
  pointer_.delta = hasPosition_ ? position - pointer_.position : host::Vector2{};
  pointer_.position = position;
  hasPosition_ = true;

  // Collision shapes are served before the UI is hit-tested, so a UI element covering the point
  // does not hold these events back.
  MouseShapes(position, pressed, released, held);

  {
    host::ScratchVector<RaycastResult> hits;
    RaycastAll(position, *hits);
    pointer_.pointerCurrentRaycast = hits->empty() ? RaycastResult{} : hits->front();
  }
  const host::Ref<host::SceneObject> over = pointer_.pointerCurrentRaycast.sceneObject;

  if (pressed) {
    // A finger does not hover before it lands, so its target hears OnPointerEnter before
    // OnPointerDown. For the mouse, a change of hover is handled after the press.
    if (touchStep) ExitAndEnter(over.Get());
    Press(over);
  }
  if (released) Release(over);
  if (touchStep && !held) {
    // No finger on the screen is over anything.
    ExitAndEnter(nullptr);
    return;
  }
  ExitAndEnter(over.Get());
  Drag();
}

void EventSystem::MouseShapes(host::Vector2 position, bool pressed, bool released, bool held) {
  const auto shapes = BoxCollider2D::HitsAt(position);
  host::SceneObject* hit = shapes.empty() ? nullptr : &shapes.front()->sceneObject();
  const host::Ref<host::SceneObject> hitRef(hit);

  if (pressed) {
    mouseDown_ = hit;
    SendMouse(hit, &MouseHandler::OnMouseDown, "OnMouseDown");
  } else if (released) {
    // Taken over and cleared before the handlers run. OnMouseUpAsButton comes before OnMouseUp and
    // needs the same shape under the pointer as at the press.
    const host::Ref<host::SceneObject> down = mouseDown_;
    mouseDown_ = nullptr;
    if (down.Get() && down == hitRef)
      SendMouse(down.Get(), &MouseHandler::OnMouseUpAsButton, "OnMouseUpAsButton");
    SendMouse(down.Get(), &MouseHandler::OnMouseUp, "OnMouseUp");
  } else if (held && mouseDown_.Get()) {
    SendMouse(mouseDown_.Get(), &MouseHandler::OnMouseDrag, "OnMouseDrag");
  }

  // Also taken when nothing was or is under the pointer; SendMouse ignores a null target.
  if (hitRef == mouseOver_) {
    SendMouse(hitRef.Get(), &MouseHandler::OnMouseOver, "OnMouseOver");
    return;
  }
  const host::Ref<host::SceneObject> previous = mouseOver_;
  mouseOver_ = hitRef;
  SendMouse(previous.Get(), &MouseHandler::OnMouseExit, "OnMouseExit");
  SendMouse(hitRef.Get(), &MouseHandler::OnMouseEnter, "OnMouseEnter");
  SendMouse(hitRef.Get(), &MouseHandler::OnMouseOver, "OnMouseOver");
}

void EventSystem::Press(const host::Ref<host::SceneObject>& over) {
  PointerEventData& d = pointer_;
  // A press starts a new gesture, so whatever the last one left in the click and drag fields is
  // reset before a handler sees it.
  d.eligibleForClick = true;
  d.delta = {};
  d.dragging = false;
  d.useDragThreshold = true;
  d.pressPosition = d.position;
  d.pointerPressRaycast = d.pointerCurrentRaycast;

  host::SceneObject* pressed =
      ExecuteHierarchy<PointerDownHandler>(over.Get(), d, &PointerDownHandler::OnPointerDown, "OnPointerDown");
  // With no down handler in the chain, the click handler's object stands in as the press target,
  // which Release needs to find a match. Button, which handles only clicks, depends on this. A
  // down handler on an object inside a button takes the press instead, and the button then gets no
  // click.
  if (!pressed) pressed = GetEventHandler<PointerClickHandler>(over.Get());

  const float now = host::Host::Instance().Time();
  // Time is measured from press to press: presses on one object at 1.0, 1.2 and 1.6 s count as 1,
  // 2 and 1.
  if (pressed && lastPress_.Get() == pressed && now - d.clickTime < 0.3f)
    ++d.clickCount;
  else
    d.clickCount = 1;
  d.clickTime = now;
  lastPress_ = pressed;

  d.pointerPress = pressed;
  d.rawPointerPress = over;
  // The press handler may have destroyed what was hit (the Ref then answers nullptr).
  d.pointerDrag = GetEventHandler<DragHandler>(over.Get());
  // Told at the press, before any movement. useDragThreshold was set above, so a handler can clear
  // it here to have the drag begin at the first movement.
  if (host::SceneObject* drag = d.pointerDrag.Get())
    Execute<InitializePotentialDragHandler>(drag, d, &InitializePotentialDragHandler::OnInitializePotentialDrag,
                                            "OnInitializePotentialDrag");
}

void EventSystem::Release(const host::Ref<host::SceneObject>& over) {
  PointerEventData& d = pointer_;
  // Goes to the object that took the press, wherever the pointer is now, and ahead of the click.
  Execute<PointerUpHandler>(d.pointerPress.Get(), d, &PointerUpHandler::OnPointerUp, "OnPointerUp");

  host::SceneObject* clickHandler = GetEventHandler<PointerClickHandler>(over.Get());
  host::SceneObject* pressTarget = d.pointerPress.Get();
  // A click needs the press target to be the nearest click handler under the release. If the
  // pressed object is also the dragged one, Drag leaves it eligible, so letting go over it is a
  // click, not a drop.
  if (pressTarget == clickHandler && d.eligibleForClick) {
    Execute<PointerClickHandler>(pressTarget, d, &PointerClickHandler::OnPointerClick, "OnPointerClick");
  } else if (d.pointerDrag.Get() && d.dragging) {
    ExecuteHierarchy<DropHandler>(over.Get(), d, &DropHandler::OnDrop, "OnDrop");
  }
  d.eligibleForClick = false;
  d.pointerPress = nullptr;
  d.rawPointerPress = nullptr;

  // The drop has been delivered before the dragged object hears that its drag ended.
  if (d.pointerDrag.Get() && d.dragging)
    Execute<EndDragHandler>(d.pointerDrag.Get(), d, &EndDragHandler::OnEndDrag, "OnEndDrag");
  // Cleared only after OnEndDrag, whose handler therefore still sees `dragging` set but no pressed
  // object.
  d.dragging = false;
  d.pointerDrag = nullptr;

  // If the target changed, everything is left and entered afresh, so objects above both targets
  // also get an exit and an enter.
  if (over.Get() != d.pointerEnter.Get()) {
    ExitAndEnter(nullptr);
    ExitAndEnter(over.Get());
  }
}

void EventSystem::ExitAndEnter(host::SceneObject* newEnter) {
  PointerEventData& d = pointer_;
  // Covers leaving everything and also a last target that has been destroyed. Its parents are
  // still in hovered_, so they get their exit here and a new enter below if they lie above the new
  // target.
  if (!newEnter || !d.pointerEnter.Get()) {
    // Moved out before the calls, so hovered_ is already empty while the exit handlers run.
    const auto leaving = hovered_;
    hovered_.clear();
    for (const auto& h : leaving)
      Execute<PointerExitHandler>(h.Get(), d, &PointerExitHandler::OnPointerExit, "OnPointerExit");
    if (!newEnter) {
      d.pointerEnter = nullptr;
      return;
    }
  }
  host::SceneObject* old = d.pointerEnter.Get();
  if (old == newEnter) return;

  // The common ancestor and all above it hear nothing: going from one button to its sibling in a
  // panel exits the first and enters the second, and the panel stays entered.
  host::SceneObject* root = CommonRoot(old, newEnter);
  // Both chains are taken before any handler runs: a handler may move or destroy objects.
  host::ScratchVector<host::Ref<host::SceneObject>> exits, enters;
  ChainUpTo(old, root, *exits);
  ChainUpTo(newEnter, root, *enters);
  for (const auto& e : *exits) {
    std::erase(hovered_, e);
    Execute<PointerExitHandler>(e.Get(), d, &PointerExitHandler::OnPointerExit, "OnPointerExit");
  }
  // Set between the two loops: exit handlers still see the old target in pointerEnter, enter
  // handlers the new one.
  d.pointerEnter = newEnter;
  // hovered_ stays deepest first, so leaving everything exits children before their parents.
  std::size_t at = 0;
  for (const auto& e : *enters) {
    if (!e.Get()) continue;
    Execute<PointerEnterHandler>(e.Get(), d, &PointerEnterHandler::OnPointerEnter, "OnPointerEnter");
    // `at` keeps the order of the chain in front of what stays: entering {label, button} over
    // {panel, canvas} gives {label, button, panel, canvas}.
    hovered_.insert(hovered_.begin() + static_cast<std::ptrdiff_t>(at++), e);
  }
}

void EventSystem::Drag() {
  PointerEventData& d = pointer_;
  host::SceneObject* drag = d.pointerDrag.Get();
  // A held pointer that does not move sends no drag events.
  if (!d.IsPointerMoving() || !drag) return;
  if (!d.dragging) {
    const host::Vector2 moved = d.pressPosition - d.position;
    const float threshold = static_cast<float>(dragThreshold_);
    // Compares squares, which needs no root. With a threshold of 10, a move of (6, 8) gives 36 +
    // 64 = 100 and just begins the drag.
    if (!d.useDragThreshold || moved.x * moved.x + moved.y * moved.y >= threshold * threshold) {
      Execute<BeginDragHandler>(drag, d, &BeginDragHandler::OnBeginDrag, "OnBeginDrag");
      // Set after OnBeginDrag has run; the same step then goes on to the first OnDrag.
      d.dragging = true;
    }
  }
  if (!d.dragging) return;
  // Dragging something other than the pressed object takes the press away from it. A button inside
  // a draggable list gets OnPointerUp here and no click when the pointer is released.
  if (d.pointerPress.Get() != d.pointerDrag.Get()) {
    Execute<PointerUpHandler>(d.pointerPress.Get(), d, &PointerUpHandler::OnPointerUp, "OnPointerUp");
    d.eligibleForClick = false;
    d.pointerPress = nullptr;
    d.rawPointerPress = nullptr;
  }
  // Asked from the Ref again, since the handlers called above may have destroyed the dragged
  // object.
  Execute<DragHandler>(d.pointerDrag.Get(), d, &DragHandler::OnDrag, "OnDrag");
}

}  // namespace ui
