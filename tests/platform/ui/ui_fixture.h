#pragma once
#include <string>
#include <vector>

#include "platform/host/scene_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_handlers.h"
#include "platform/ui/event_system.h"
#include "platform/ui/rect_transform.h"
#include "tests/support/host_fixture.h"

namespace ui_test {

using Journal = std::vector<std::string>;

// A host with a 1000 x 2000 screen, and helpers to build a canvas and elements on it.
class UiFixture : public testing_support::HostFixture {
 protected:
  void SetUp() override;

  // A root overlay canvas with no scaler (one canvas unit per pixel).
  host::SceneObject* MakeCanvas(const std::string& name = "Canvas",
                               ui::Canvas::RenderMode mode = ui::Canvas::RenderMode::ScreenSpaceOverlay);
  // An element with an Image, anchored at its parent's centre, centred on `position`.
  host::SceneObject* MakeElement(const std::string& name, host::SceneObject* parent,
                                host::Vector2 position, host::Vector2 size);

  ui::EventSystem& Events() { return ui::EventSystem::Current(); }
  // Mouse to `p`, then one frame.
  void MoveTo(host::Vector2 p);
  void Press(host::Vector2 p);
  void Release();
};

// Writes every pointer event it gets as "<object>:<event>" into a journal.
class PointerRecorder : public host::Behaviour,
                        public ui::PointerEnterHandler,
                        public ui::PointerExitHandler,
                        public ui::PointerDownHandler,
                        public ui::PointerUpHandler,
                        public ui::PointerClickHandler,
                        public ui::BeginDragHandler,
                        public ui::DragHandler,
                        public ui::EndDragHandler,
                        public ui::DropHandler {
  HOST_COMPONENT_NO_METHODS(PointerRecorder, host::Behaviour)

  explicit PointerRecorder(Journal* journal = nullptr) : journal_(journal) {}
  void OnPointerEnter(ui::PointerEventData&) override { Note("enter"); }
  void OnPointerExit(ui::PointerEventData&) override { Note("exit"); }
  void OnPointerDown(ui::PointerEventData&) override { Note("down"); }
  void OnPointerUp(ui::PointerEventData&) override { Note("up"); }
  void OnPointerClick(ui::PointerEventData&) override { Note("click"); }
  void OnBeginDrag(ui::PointerEventData&) override { Note("beginDrag"); }
  void OnDrag(ui::PointerEventData&) override { Note("drag"); }
  void OnEndDrag(ui::PointerEventData&) override { Note("endDrag"); }
  void OnDrop(ui::PointerEventData&) override { Note("drop"); }

  Journal* journal_;

 private:
  void Note(const char* what) {
    if (journal_) journal_->push_back(sceneObject().Name() + ":" + what);
  }
};

// Enter, exit, down, up and click: no drag handling, so a press never turns into a drag.
class ClickRecorder : public host::Behaviour,
                      public ui::PointerEnterHandler,
                      public ui::PointerExitHandler,
                      public ui::PointerDownHandler,
                      public ui::PointerUpHandler,
                      public ui::PointerClickHandler {
  HOST_COMPONENT_NO_METHODS(ClickRecorder, host::Behaviour)
  explicit ClickRecorder(Journal* journal = nullptr) : journal_(journal) {}
  void OnPointerEnter(ui::PointerEventData&) override { Note("enter"); }
  void OnPointerExit(ui::PointerEventData&) override { Note("exit"); }
  void OnPointerDown(ui::PointerEventData&) override { Note("down"); }
  void OnPointerUp(ui::PointerEventData&) override { Note("up"); }
  void OnPointerClick(ui::PointerEventData&) override { Note("click"); }
  Journal* journal_;

 private:
  void Note(const char* what) { journal_->push_back(sceneObject().Name() + ":" + what); }
};

// Only enter and exit, for the hover walk.
class HoverRecorder : public host::Behaviour,
                      public ui::PointerEnterHandler,
                      public ui::PointerExitHandler {
  HOST_COMPONENT_NO_METHODS(HoverRecorder, host::Behaviour)
  explicit HoverRecorder(Journal* journal = nullptr) : journal_(journal) {}
  void OnPointerEnter(ui::PointerEventData&) override { journal_->push_back(sceneObject().Name() + ":enter"); }
  void OnPointerExit(ui::PointerEventData&) override { journal_->push_back(sceneObject().Name() + ":exit"); }
  Journal* journal_;
};

}  // namespace ui_test
