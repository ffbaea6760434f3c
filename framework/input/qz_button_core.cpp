/*
 * Turns pointer and mouse events into a button's click, hold and drag behaviour. A press goes
 * through QZOnDown to EngageAction, which sets isEngaged and arms the hold timer; a release goes
 * through QZOnClick to DisengageAction, which undoes both. What runs is a delegate, set in code or
 * bound from class and method names in Awake, or else a message sent by name. Dragging is
 * separate: the events set a target position and the RunDrag timer moves the object towards it.
 * Callbacks may destroy the button, so methods that carry on after one check its id first.
 */
#include "framework/input/qz_button_core.h"

#include <algorithm>
#include <cmath>

#include "framework/audio/qz_canary.h"
#include "framework/input/qz_button_animator_core.h"
#include "framework/input/qz_button_data.h"
#include "framework/input/qz_input.h"
#include "framework/time/qz_time.h"
#include "platform/host/host.h"
#include "platform/host/transform.h"
#include "platform/ui/canvas_group.h"

// The setters with two overloads need their full member type spelled out, since the name alone
// would not say which one is meant.
HOST_METHODS(QZButtonCore,
             HOST_METHOD_AS(QZButtonCore, SetActionDelegate, void (QZButtonCore::*)(const QZ::VoidDelegate&)),
             HOST_METHOD_AS(QZButtonCore, SetActionDelegate, void (QZButtonCore::*)(const QZ::IntDelegate&, int)),
             HOST_METHOD_AS(QZButtonCore, SetHoldDelegate, void (QZButtonCore::*)(const QZ::VoidDelegate&)),
             HOST_METHOD_AS(QZButtonCore, SetHoldDelegate, void (QZButtonCore::*)(const QZ::IntDelegate&, int)),
             HOST_METHOD(QZButtonCore, SetDropDelegate), HOST_METHOD(QZButtonCore, SetDragEndDelegate),
             HOST_METHOD(QZButtonCore, SetDragEndNoDropDelegate),
             HOST_METHOD(QZButtonCore, SetDisengageDelegate), HOST_METHOD(QZButtonCore, Terminate))

QZButtonCore::QZButtonCore(const QZButtonCore& other)
    : QZInteractable(other),
      ui::PointerDownHandler(other),
      ui::PointerExitHandler(other),
      ui::PointerUpHandler(other),
      ui::BeginDragHandler(other),
      ui::DragHandler(other),
      ui::EndDragHandler(other),
      ui::DropHandler(other),
      ui::MouseHandler(other),
      executeDelay(other.executeDelay),
      isDraggable(other.isDraggable),
      cloneOnDrag(other.cloneOnDrag),
      disengageOnDrag(other.disengageOnDrag),
      playSoundOnClick(other.playSoundOnClick),
      editMode(other.editMode),
      interactMode(other.interactMode),
      buttonAnimator(other.buttonAnimator),
      actionVoidDelegate(other.actionVoidDelegate),
      holdVoidDelegate(other.holdVoidDelegate),
      actionIntDelegate(other.actionIntDelegate),
      holdIntDelegate(other.holdIntDelegate),
      dropDelegate(other.dropDelegate),
      dragEndDelegate(other.dragEndDelegate),
      dragEndNoDropDelegate(other.dragEndNoDropDelegate),
      disengageDelegate(other.disengageDelegate),
      clickTarget(other.clickTarget),
      holdTarget(other.holdTarget),
      dropTarget(other.dropTarget),
      actionClassIndex(other.actionClassIndex),
      actionMethodIndex(other.actionMethodIndex),
      holdClassIndex(other.holdClassIndex),
      holdMethodIndex(other.holdMethodIndex),
      dropClassIndex(other.dropClassIndex),
      dropMethodIndex(other.dropMethodIndex),
      actionClassName(other.actionClassName),
      actionMethodName(other.actionMethodName),
      holdClassName(other.holdClassName),
      holdMethodName(other.holdMethodName),
      dropClassName(other.dropClassName),
      dropMethodName(other.dropMethodName),
      actionIntParam(other.actionIntParam),
      holdIntParam(other.holdIntParam) {}

void QZButtonCore::Awake() {
  BoltDelegates();
  // Looked up on this scene object, which replaces the reference the copy constructor took over
  // from the other button.
  buttonAnimator = sceneObject().GetComponent<QZButtonAnimatorCore>();
}

// The id must be read before a callback runs: once the callback has destroyed the button, its own
// Id() can no longer be asked for.
bool QZButtonCore::StillAlive(host::ObjectId self) const { return host::ObjectRegistry::IsAlive(self); }

// ---------------------------------------------------------------- actions set in code

void QZButtonCore::SetActionDelegate(const QZ::VoidDelegate& voidDelegate) {
  actionVoidDelegate = voidDelegate;
  // The other kind is cleared because ExecuteClickAction runs whichever of the two is set, and
  // both would run if both were filled.
  actionIntDelegate = {};
  // The mode covers the whole button: a click action set before Awake also keeps BoltDelegates
  // from binding the hold and drop names.
  editMode = EditMode::Coded;
}

void QZButtonCore::SetActionDelegate(const QZ::IntDelegate& intDelegate, int intParam) {
  actionIntDelegate = intDelegate;
  actionIntParam = intParam;
  actionVoidDelegate = {};
  editMode = EditMode::Coded;
}

void QZButtonCore::SetHoldDelegate(const QZ::VoidDelegate& voidDelegate) {
  holdVoidDelegate = voidDelegate;
  holdIntDelegate = {};
  editMode = EditMode::Coded;
}

void QZButtonCore::SetHoldDelegate(const QZ::IntDelegate& intDelegate, int intParam) {
  holdIntDelegate = intDelegate;
  holdIntParam = intParam;
  holdVoidDelegate = {};
  editMode = EditMode::Coded;
}

void QZButtonCore::SetDropDelegate(const QZ::ObjectDelegate& d) {
  dropDelegate = d;
  editMode = EditMode::Coded;
}

// These three leave editMode alone, as binding by names does not write their fields.
void QZButtonCore::SetDragEndDelegate(const QZ::VoidDelegate& d) { dragEndDelegate = d; }
void QZButtonCore::SetDragEndNoDropDelegate(const QZ::VoidDelegate& d) { dragEndNoDropDelegate = d; }
void QZButtonCore::SetDisengageDelegate(const QZ::VoidDelegate& d) { disengageDelegate = d; }

void QZButtonCore::Terminate() {
  // The timers go first, while the scene object they are looked up by still exists.
  QZTime::RemoveFromObject(&sceneObject());
  host::Host::Instance().Destroy(&sceneObject());
}

// Finds the group once and keeps it, adding one to the scene object when there is none, so callers
// can use the result without a test.
ui::CanvasGroup& QZButtonCore::canvasGroup() {
  if (ui::CanvasGroup* g = _canvasGroup.Get()) return *g;
  ui::CanvasGroup* g = sceneObject().GetComponent<ui::CanvasGroup>();
  if (!g) g = sceneObject().AddComponent<ui::CanvasGroup>();
  _canvasGroup = g;
  return *g;
}

// ---------------------------------------------------------------- binding by names

void QZButtonCore::CalibrateIndex(int& index, std::string& targetName,
                                  const std::vector<std::string>& stringList) {
  // With index 1, the name "Jump" and the list Run, Stop, Jump, the index becomes 2. A name that
  // is not in the list leaves the index as it is and stays stored; an empty name lets the index
  // decide. An empty list gives index 0 and clears the name.
  const int count = static_cast<int>(stringList.size());
  if (index < 0 || index >= count) index = 0;
  if (stringList.empty()) {
    targetName.clear();
    return;
  }
  // Names win over indices: a saved name that moved is found again.
  if (stringList[static_cast<std::size_t>(index)] != targetName && !targetName.empty()) {
    auto it = std::find(stringList.begin(), stringList.end(), targetName);
    if (it != stringList.end()) index = static_cast<int>(it - stringList.begin());
  }
}

// Leaves its result in methodTarget, methodInfoList and methodNames, which the next call
// overwrites, so a caller must bind its method before looking up another target. When it returns
// false, those fields keep what the previous lookup put there and must not be used.
bool QZButtonCore::GetClassAndMethodFor(host::SceneObject* targetObject, int& classIndex,
                                        std::string& className) {
  if (!targetObject) return false;
  const std::vector<host::Behaviour*> behaviours = targetObject->Behaviours();
  if (behaviours.empty()) return false;
  classNames.clear();
  for (const host::Behaviour* b : behaviours) classNames.emplace_back(b->ClassName());
  CalibrateIndex(classIndex, className, classNames);
  const bool inList = classIndex >= 0 && classIndex < static_cast<int>(behaviours.size());
  host::Behaviour* target = behaviours[inList ? static_cast<std::size_t>(classIndex) : 0];
  methodTarget = target;
  methodInfoList.clear();
  methodNames.clear();
  // The class's own declared methods, in declaration order (inherited ones excluded).
  for (const host::MethodInfo& m : target->Methods()) {
    methodInfoList.push_back(&m);
    methodNames.emplace_back(m.name);
  }
  return true;
}

const host::MethodInfo* QZButtonCore::MethodAt(int methodIndex) const {
  // A class without declared methods ends here with index 0 and an empty list; the null result
  // then turns into an empty delegate.
  if (methodIndex < 0 || methodIndex >= static_cast<int>(methodInfoList.size())) return nullptr;
  return methodInfoList[static_cast<std::size_t>(methodIndex)];
}

namespace {

// The callable of one kind, or an empty delegate when the method does not fit it.
template <class D>
D MakeCallable(host::Behaviour* target, const host::MethodInfo* m, host::ParamKind kind) {
  // The parameter kind has to match exactly and the method must return nothing; otherwise the
  // empty result unbinds the field it is assigned to.
  if (!target || !m || m->param != kind || !m->returnsVoid || !m->invoke) return D();
  return D::FromMethod(target, m);
}

}  // namespace

// Tries the method without a parameter first, then as one taking an int. At most one of the two
// fields is set afterwards, and neither if the method fits no kind.
void QZButtonCore::BindVoidOrInt(int& methodIndex, std::string& methodName, QZ::VoidDelegate& voidField,
                                 QZ::IntDelegate& intField) {
  CalibrateIndex(methodIndex, methodName, methodNames);
  const host::MethodInfo* m = MethodAt(methodIndex);
  if (auto v = MakeCallable<QZ::VoidDelegate>(methodTarget.Get(), m, host::ParamKind::None)) {
    voidField = v;
    intField = {};
    return;
  }
  voidField = {};
  intField = MakeCallable<QZ::IntDelegate>(methodTarget.Get(), m, host::ParamKind::Int);
}

void QZButtonCore::BoltDelegates() {
  // In the other modes the delegates stay as they are, so actions set in code survive Awake.
  if (editMode != EditMode::Auto) return;
  // A missing target, or one without behaviours, skips the binding and leaves the delegate as it
  // was.
  if (GetClassAndMethodFor(dropTarget.Get(), dropClassIndex, dropClassName)) {
    CalibrateIndex(dropMethodIndex, dropMethodName, methodNames);
    dropDelegate = MakeCallable<QZ::ObjectDelegate>(methodTarget.Get(), MethodAt(dropMethodIndex),
                                                    host::ParamKind::Object);
  }
  if (GetClassAndMethodFor(clickTarget.Get(), actionClassIndex, actionClassName))
    BindVoidOrInt(actionMethodIndex, actionMethodName, actionVoidDelegate, actionIntDelegate);
  if (GetClassAndMethodFor(holdTarget.Get(), holdClassIndex, holdClassName))
    BindVoidOrInt(holdMethodIndex, holdMethodName, holdVoidDelegate, holdIntDelegate);
}

// ---------------------------------------------------------------- press, release, hold

void QZButtonCore::OnPointerDown(ui::PointerEventData&) {
  // With InteractMode::OnDown the press itself runs the click action, which may destroy the button
  // before the time is stored.
  const host::ObjectId self = Id();
  QZOnDown();
  if (StillAlive(self)) pressTimeMark = host::Host::Instance().Time();
}

void QZButtonCore::OnPointerUp(ui::PointerEventData&) { QZOnClick(); }

void QZButtonCore::OnPointerExit(ui::PointerEventData&) {
  // Leaving soon after the press counts as a click; later it only lets go.
  if (host::Host::Instance().Time() - pressTimeMark < minHoldTime)
    QZOnClick();
  else
    DisengageAction();
}

// The mouse path stores no press time, and leaving lets go at once, without the click that a quick
// pointer exit gives.
void QZButtonCore::OnMouseDown() { QZOnDown(); }
void QZButtonCore::OnMouseUp() { QZOnClick(); }
void QZButtonCore::OnMouseExit() { DisengageAction(); }

void QZButtonCore::QZOnDown() {
  if (!IsInteractable()) return;
  const host::ObjectId self = Id();
  if (playSoundOnClick) QZCanary::PlaySoundEffect("NormalClick", false);
  // In this mode the click belongs to the press; the later release finds another mode in
  // QZOnClick's test and only disengages.
  if (interactMode == InteractMode::OnDown) {
    if (QZButtonAnimatorCore* a = buttonAnimator.Get()) a->OnActivate();
    Execute(&QZButtonCore::ExecuteClickAction);
    if (!StillAlive(self)) return;
  }
  EngageAction();
}

void QZButtonCore::EngageAction() {
  // A second press event before the release neither arms the hold timer again nor restarts the
  // animation.
  if (isEngaged) return;
  if (HasHoldFunction()) AddTimer(QZ::VoidDelegate(this, &QZButtonCore::QZOnHold), holdTime, 1);
  isEngaged = true;
  // In OnDown mode OnActivate has already started the release animation, and ToPressed would cut
  // it short.
  if (interactMode != InteractMode::OnDown)
    if (QZButtonAnimatorCore* a = buttonAnimator.Get()) a->ToPressed();
}

void QZButtonCore::QZOnClick() {
  // The engaged test drops a release that had no press on this button, or one that comes after the
  // button has let go.
  if (!IsInteractable() || !isEngaged) return;
  const host::ObjectId self = Id();
  if (interactMode == InteractMode::OnClick) {
    if (QZButtonAnimatorCore* a = buttonAnimator.Get()) a->OnActivate();
    Execute(&QZButtonCore::ExecuteClickAction);
    if (!StillAlive(self)) return;
  }
  DisengageAction();
}

void QZButtonCore::DisengageAction() {
  if (!isEngaged) return;
  // Cleared before the delegate runs, so a delegate that leads back here returns at once instead
  // of calling itself again.
  isEngaged = false;
  const host::ObjectId self = Id();
  if (disengageDelegate) {
    disengageDelegate();
    if (!StillAlive(self)) return;
  }
  // A delegate built anew from the same object and method names the timer to remove. On a click
  // before holdTime is over, this is what keeps the hold action from running.
  if (HasHoldFunction()) QZTime::Remove(QZ::VoidDelegate(this, &QZButtonCore::QZOnHold));
  // After a click the animator is normally releasing already, and this call then changes nothing.
  if (QZButtonAnimatorCore* a = buttonAnimator.Get()) a->ToReleased();
}

void QZButtonCore::QZOnHold() {
  if (!IsInteractable()) return;
  const host::ObjectId self = Id();
  QZTime::Remove(QZ::VoidDelegate(this, &QZButtonCore::QZOnHold));
  ExecuteHoldAction();
  // No longer engaged, so the release that follows runs no click.
  if (StillAlive(self)) DisengageAction();
}

void QZButtonCore::Execute(void (QZButtonCore::*method)()) {
  if (!executeDelay) {
    (this->*method)();
    return;
  }
  // The flag stays set until ExecuteClickAction has run. The action is left to a timer that fires
  // once, so QZOnClick goes on to disengage the button without waiting for it.
  isInteralLocked = true;
  AddTimer(QZ::VoidDelegate(this, method), delay, 1);
}

void QZButtonCore::ExecuteClickAction() {
  const host::ObjectId self = Id();
  if (editMode == EditMode::Auto || editMode == EditMode::Coded) {
    // Copies: an action may replace the fields (or destroy this button).
    const QZ::VoidDelegate v = actionVoidDelegate;
    // The setters and BindVoidOrInt keep at most one of the two delegates filled, so a click runs
    // one action.
    const QZ::IntDelegate i = actionIntDelegate;
    const int param = actionIntParam;
    if (v) v();
    if (i) i(param);
  } else if (host::SceneObject* target = clickTarget.Get(); target && !actionMethodName.empty()) {
    // The name is copied for the same reason as the delegates: the receiver may change or destroy
    // this button during the call.
    const std::string name = actionMethodName;
    host::Host::Instance().SendMessage(*target, name);
  }
  if (StillAlive(self)) isInteralLocked = false;
}

// Unlike the click it leaves isInteralLocked alone. It reads no field after the action, so the
// check that the button still exists is left to QZOnHold.
void QZButtonCore::ExecuteHoldAction() {
  if (editMode == EditMode::Auto || editMode == EditMode::Coded) {
    const QZ::VoidDelegate v = holdVoidDelegate;
    const QZ::IntDelegate i = holdIntDelegate;
    const int param = holdIntParam;
    if (v) v();
    if (i) i(param);
  } else if (host::SceneObject* target = holdTarget.Get(); target && !holdMethodName.empty()) {
    const std::string name = holdMethodName;
    host::Host::Instance().SendMessage(*target, name);
  }
}

// ---------------------------------------------------------------- drag and drop

void QZButtonCore::ExecuteDropAction() {
  if (!dropDelegate) return;
  QZButtonCore* dragged = QZInput::dragObject.Get();
  if (!dragged) return;  // the dragged button is gone: nothing to hand over
  // Copied first, since the handler may set another drop delegate while this one is running.
  const QZ::ObjectDelegate d = dropDelegate;
  d(&dragged->sceneObject());
}

void QZButtonCore::OnDrop(ui::PointerEventData&) {
  // Any button under the pointer confirms the drop, with or without an action; locks are not
  // consulted.
  if (!QZInput::isDragging) return;
  ExecuteDropAction();
  // The dragged button reads this in OnEndDrag, so the drop has to arrive before the drag end.
  // Otherwise that button takes the drag as failed and glides back or runs its no-drop delegate.
  QZInput::dropConfirmed = true;
}

void QZButtonCore::OnBeginDrag(ui::PointerEventData&) {
  if (!isDraggable) return;
  host::SceneObject& self = sceneObject();
  host::Transform& t = transform();
  // The original is the one that follows the pointer; the copy takes over its place, parent and
  // name.
  if (cloneOnDrag) {
    host::SceneObject* copy = host::Host::Instance().Instantiate(self);
    const auto models = self.GetComponents<QZButtonData>();
    const auto copies = copy->GetComponents<QZButtonData>();
    // Data components are paired by their order on the two objects, and the shorter list ends the
    // loop.
    for (std::size_t i = 0; i < models.size() && i < copies.size(); ++i) copies[i]->CopyFrom(*models[i]);
    // The copy's button is the one at this button's place among the object's buttons.
    const auto mine = self.GetComponents<QZButtonCore>();
    const auto theirs = copy->GetComponents<QZButtonCore>();
    const auto at = static_cast<std::size_t>(std::find(mine.begin(), mine.end(), this) - mine.begin());
    if (at < theirs.size()) {
      theirs[at]->dragEndDelegate = dragEndDelegate;
      theirs[at]->dragEndNoDropDelegate = dragEndNoDropDelegate;
    }
    // The parent comes before scale and position, because a local scale counts relative to the
    // parent.
    copy->SetParent(self.Parent());
    copy->transform().LocalScale({1, 1, 1});
    copy->transform().Position(t.Position());
    copy->Name(self.Name());
  }
  const host::Vector3 p = t.Position();
  // Kept before RunDrag moves anything, as the place to return to when no drop is confirmed.
  preDragPosition = {p.x, p.y};
  self.SetAsLastSibling();
  // Hits pass through, so the object under the dragged button can take the drop.
  canvasGroup().BlocksRaycasts(false);
  // Repeats without a count; RunDrag removes it itself once the drag has ended and the object has
  // arrived.
  AddTimer(QZ::VoidDelegate(this, &QZButtonCore::RunDrag), 0, 0);
  endRunDrag = false;
  QZInput::StartDrag(this);
}

void QZButtonCore::OnDrag(ui::PointerEventData& eventData) {
  // Only the goal is stored here. RunDrag does the moving, so the object goes on gliding between
  // pointer events.
  if (isDraggable) targetDragPosition = eventData.position;
}

void QZButtonCore::OnEndDrag(ui::PointerEventData&) {
  if (!isDraggable) return;
  const host::ObjectId self = Id();
  // The timer is not removed here: RunDrag still has to bring the object to its last target, which
  // may yet change below.
  endRunDrag = true;
  canvasGroup().BlocksRaycasts(true);
  QZInput::EndDrag();
  // Without a confirmed drop, either the delegate decides what happens or the button returns.
  // After a confirmed one the target stays at the last pointer position.
  if (!QZInput::dropConfirmed) {
    if (dragEndNoDropDelegate) {
      const QZ::VoidDelegate d = dragEndNoDropDelegate;
      d();
      if (!StillAlive(self)) return;
    } else {
      targetDragPosition = preDragPosition;  // glide back to where the drag started
    }
  }
  // A drag-end delegate also takes over the fate of a cloned button: when it is set, the dragged
  // original is not destroyed here.
  if (dragEndDelegate) {
    const QZ::VoidDelegate d = dragEndDelegate;
    d();
  } else if (cloneOnDrag) {
    Terminate();  // the copy stays in its place
  }
}

void QZButtonCore::RunDrag() {
  host::Transform& t = transform();
  host::Vector3 p = t.Position();
  // Covers 35 percent of the remaining way per call: from 100 units away, 65 are left after one
  // step and about 42 after two.
  p.x += (targetDragPosition.x - p.x) * 0.35f;
  p.y += (targetDragPosition.y - p.y) * 0.35f;
  p.z = 0;
  t.Position(p);
  // While the drag lasts, reaching the target does not stop the timer, because the pointer may
  // move on.
  if (!endRunDrag) return;
  const float dx = targetDragPosition.x - p.x, dy = targetDragPosition.y - p.y;
  // The approach by fractions would not end by itself, so below one unit the object is put exactly
  // on the target. From 100 units away that takes 11 steps.
  if (std::sqrt(dx * dx + dy * dy) < 1) {
    t.Position({targetDragPosition.x, targetDragPosition.y, 0});
    QZTime::Remove(QZ::VoidDelegate(this, &QZButtonCore::RunDrag));
  }
}
