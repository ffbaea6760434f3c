#pragma once
#include "platform/ui/pointer_event_data.h"

// Interfaces a component implements to receive pointer events on its object. The event system
// finds them on the objects it targets; a component receives events only while it is alive
// (and, for behaviours, active and enabled).
namespace ui {

#define UI_POINTER_HANDLER(Name, Method)                    \
  class Name {                                              \
   public:                                                  \
    virtual ~Name() = default;                              \
    virtual void Method(PointerEventData& eventData) = 0;  \
  };

UI_POINTER_HANDLER(PointerEnterHandler, OnPointerEnter)
UI_POINTER_HANDLER(PointerExitHandler, OnPointerExit)
UI_POINTER_HANDLER(PointerDownHandler, OnPointerDown)
UI_POINTER_HANDLER(PointerUpHandler, OnPointerUp)
UI_POINTER_HANDLER(PointerClickHandler, OnPointerClick)
UI_POINTER_HANDLER(InitializePotentialDragHandler, OnInitializePotentialDrag)
UI_POINTER_HANDLER(BeginDragHandler, OnBeginDrag)
UI_POINTER_HANDLER(DragHandler, OnDrag)
UI_POINTER_HANDLER(EndDragHandler, OnEndDrag)
UI_POINTER_HANDLER(DropHandler, OnDrop)

#undef UI_POINTER_HANDLER

// The non-UI path: mouse events on an object's 2D collision shape (BoxCollider2D). Every method
// has an empty default; override the ones needed.
class MouseHandler {
 public:
  virtual ~MouseHandler() = default;
  virtual void OnMouseEnter() {}
  virtual void OnMouseOver() {}  // each step while over the shape
  virtual void OnMouseExit() {}
  virtual void OnMouseDown() {}
  virtual void OnMouseDrag() {}  // each step while held after a press on the shape
  virtual void OnMouseUp() {}    // to the shape that got the press, wherever the pointer is
  virtual void OnMouseUpAsButton() {}  // released over the shape that got the press
};

}  // namespace ui
