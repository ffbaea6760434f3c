#pragma once
#include <string>
#include <vector>

#include "framework/input/qz_interactable.h"
#include "framework/time/qz_shared.h"
#include "platform/host/scene_object.h"
#include "platform/host/host_object.h"
#include "platform/host/math_types.h"
#include "platform/host/method_table.h"
#include "platform/ui/event_handlers.h"

class QZButtonAnimatorCore;
namespace ui {
class CanvasGroup;
}

// Turns a user-interface object into a rich button: an action on release or on press, a separate
// action for a long press, dragging (optionally leaving a copy behind) and accepting dropped
// buttons. Actions are bound by class and method names when the button is created (Auto), sent
// as a named message on each click (Manual), or set in code (Coded). It respects the global input
// locks, plays the click effect, drives its animator and times its hold, delayed click and drag
// through the time service in its own time space (Game: the button's creation routine replaces
// the one of QZUIObject).
//
// The creation routine (Awake) binds the actions, so editor data must be in place before the
// component is attached: fill a QZButtonCore and hand it to SceneObject::Attach, as a loaded scene
// does. Callback targets are held weakly; a button destroyed by one of its own actions stops
// there and touches nothing more.
class QZButtonCore : public QZInteractable,
                     public ui::PointerDownHandler,
                     public ui::PointerExitHandler,
                     public ui::PointerUpHandler,
                     public ui::BeginDragHandler,
                     public ui::DragHandler,
                     public ui::EndDragHandler,
                     public ui::DropHandler,
                     public ui::MouseHandler {
  HOST_COMPONENT(QZButtonCore, QZInteractable)

  enum class InteractMode : int { OnClick = 0, OnDown = 1 };
  enum class EditMode : int { Auto = 0, Manual = 1, Coded = 2 };

  QZButtonCore() = default;
  // A copy carries the editor data and the actions; its press, drag and binding state start
  // fresh (the copy's creation routine binds again).
  QZButtonCore(const QZButtonCore& other);

  void Awake() override;

  void SetActionDelegate(const QZ::VoidDelegate& voidDelegate);
  void SetActionDelegate(const QZ::IntDelegate& intDelegate, int intParam);
  void SetHoldDelegate(const QZ::VoidDelegate& voidDelegate);
  void SetHoldDelegate(const QZ::IntDelegate& intDelegate, int intParam);
  void SetDropDelegate(const QZ::ObjectDelegate& dropDelegate);
  void SetDragEndDelegate(const QZ::VoidDelegate& dragEndDelegate);
  void SetDragEndNoDropDelegate(const QZ::VoidDelegate& dragEndNoDrop);
  void SetDisengageDelegate(const QZ::VoidDelegate& voidDelegate);
  // Removes every timer and flash whose origin is this object, then destroys the object.
  void Terminate() override;

  // Host pointer callbacks, in slot order.
  void OnPointerDown(ui::PointerEventData& eventData) override;
  void OnPointerExit(ui::PointerEventData& eventData) override;
  void OnPointerUp(ui::PointerEventData& eventData) override;
  void OnBeginDrag(ui::PointerEventData& eventData) override;
  void OnDrag(ui::PointerEventData& eventData) override;
  void OnEndDrag(ui::PointerEventData& eventData) override;
  void OnDrop(ui::PointerEventData& eventData) override;
  // The collision-shape path (not the user interface).
  void OnMouseDown() override;
  void OnMouseUp() override;
  void OnMouseExit() override;

  // Read-only views of private state, for inspection.
  bool IsEngaged() const { return isEngaged; }
  host::Vector2 TargetDragPosition() const { return targetDragPosition; }

  bool executeDelay = false;
  bool isDraggable = false;
  bool cloneOnDrag = false;
  bool disengageOnDrag = false;  // declared; nothing reads it
  bool playSoundOnClick = true;
  static constexpr float delay = 0.2f;
  EditMode editMode = EditMode::Auto;
  InteractMode interactMode = InteractMode::OnClick;
  host::Ref<QZButtonAnimatorCore> buttonAnimator;

  QZ::VoidDelegate actionVoidDelegate;
  QZ::VoidDelegate holdVoidDelegate;
  QZ::IntDelegate actionIntDelegate;
  QZ::IntDelegate holdIntDelegate;
  QZ::ObjectDelegate dropDelegate;
  QZ::VoidDelegate dragEndDelegate;
  QZ::VoidDelegate dragEndNoDropDelegate;
  QZ::VoidDelegate disengageDelegate;

  host::Ref<host::SceneObject> clickTarget;
  host::Ref<host::SceneObject> holdTarget;
  host::Ref<host::SceneObject> dropTarget;
  int actionClassIndex = 0, actionMethodIndex = 0;
  int holdClassIndex = 0, holdMethodIndex = 0;
  int dropClassIndex = 0, dropMethodIndex = 0;
  std::string actionClassName, actionMethodName;
  std::string holdClassName, holdMethodName;
  std::string dropClassName, dropMethodName;
  int actionIntParam = 0;
  int holdIntParam = 0;

  static constexpr float minHoldTime = 0.2f;
  static constexpr float holdTime = 0.25f;

 private:
  bool HasHoldFunction() const { return holdIntDelegate || holdVoidDelegate; }
  ui::CanvasGroup& canvasGroup();

  void BoltDelegates();
  bool GetClassAndMethodFor(host::SceneObject* targetObject, int& classIndex, std::string& className);
  static void CalibrateIndex(int& index, std::string& targetName, const std::vector<std::string>& stringList);
  const host::MethodInfo* MethodAt(int methodIndex) const;
  void BindVoidOrInt(int& methodIndex, std::string& methodName, QZ::VoidDelegate& voidField,
                     QZ::IntDelegate& intField);

  void QZOnDown();
  void QZOnClick();
  void QZOnHold();
  void EngageAction();
  void DisengageAction();
  void Execute(void (QZButtonCore::*method)());
  void ExecuteClickAction();
  void ExecuteHoldAction();
  void ExecuteDropAction();
  void RunDrag();
  bool StillAlive(host::ObjectId self) const;

  bool isEngaged = false;
  host::Ref<ui::CanvasGroup> _canvasGroup;
  float pressTimeMark = 0;
  host::Vector2 targetDragPosition;
  host::Vector2 preDragPosition;
  bool endRunDrag = false;
  std::vector<std::string> classNames;
  std::vector<std::string> methodNames;
  std::vector<const host::MethodInfo*> methodInfoList;
  host::Ref<host::Behaviour> methodTarget;
};
