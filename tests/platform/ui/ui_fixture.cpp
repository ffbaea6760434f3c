/*
 * Prepares the screen and builds small canvas trees for UI tests, then plays mouse input into
 * them. The mouse helpers change the input state first and then step one frame of 0.02 seconds, so
 * the frame runs with the new input.
 */
#include "tests/platform/ui/ui_fixture.h"

#include "platform/ui/image.h"

namespace ui_test {

void UiFixture::SetUp() {
  // The reset comes first, because it would otherwise undo the screen size set here.
  HostFixture::SetUp();
  H().Screen().width = 1000;
  H().Screen().height = 2000;
}

host::SceneObject* UiFixture::MakeCanvas(const std::string& name, ui::Canvas::RenderMode mode) {
  host::SceneObject* o = H().CreateObject(name);
  o->AddComponent<ui::RectTransform>();
  o->AddComponent<ui::Canvas>()->SetRenderMode(mode);
  return o;
}

host::SceneObject* UiFixture::MakeElement(const std::string& name, host::SceneObject* parent,
                                         host::Vector2 position, host::Vector2 size) {
  host::SceneObject* o = H().CreateObject(name);
  o->SetParent(parent);
  auto* rt = o->AddComponent<ui::RectTransform>();
  rt->SizeDelta(size);
  rt->AnchoredPosition(position);
  o->AddComponent<ui::Image>();
  return o;
}

void UiFixture::MoveTo(host::Vector2 p) {
  Events().MoveMouse(p);
  Step(0.02f);
}

void UiFixture::Press(host::Vector2 p) {
  Events().MoveMouse(p);
  Events().PressMouse();
  Step(0.02f);
}

void UiFixture::Release() {
  Events().ReleaseMouse();
  Step(0.02f);
}

}  // namespace ui_test
