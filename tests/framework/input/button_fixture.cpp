/*
 * Builds the scene for button tests and turns pointer actions into single frames. SetUp fixes the
 * screen size, registers the audio template and creates the canvas, which MakeElement then needs
 * as parent. The pointer helpers inject their event first and step afterwards, so the frame they
 * run already sees it.
 */
#include "tests/framework/input/button_fixture.h"

#include "framework/audio/qc_sound_data.h"
#include "framework/audio/qz_canary.h"
#include "platform/audio/audio_clip.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"

// Makes the methods known by name, which bindings such as the drop action "ActionTarget" and
// "Take" depend on.
HOST_METHODS(input_test::ActionTarget, HOST_METHOD(input_test::ActionTarget, Ping),
             HOST_METHOD(input_test::ActionTarget, PingInt), HOST_METHOD(input_test::ActionTarget, Take),
             HOST_METHOD(input_test::ActionTarget, Answer), HOST_METHOD(input_test::ActionTarget, TwoArgs))
HOST_METHODS(input_test::OtherTarget, HOST_METHOD(input_test::OtherTarget, Ping))

namespace input_test {

int ButtonFixture::ClickSounds() {
  // Every effect started takes the next source of the ring; only the click is ever played here.
  return QZCanary::Singleton()->SoundEffectData()->currentSourceIndex;
}

void ButtonFixture::SetUp() {
  HostFixture::SetUp();
  H().Screen().width = 1000;
  H().Screen().height = 2000;
  H().RegisterTemplate("Canary", [this] {
    host::SceneObject* o = H().CreateObject("template");
    o->AddComponent<QZCanary>();
    auto* data = o->AddComponent<QCSoundData>();
    QCSoundData::QCSoundEffectClip click;
    click.name = "NormalClick";
    // 480 samples at 48000 per second make a clip of 10 ms.
    click.audioClip.push_back(
        audio::AudioClip::FromSamples("click", 1, 48000, std::vector<float>(480, 0.25f)));
    data->clips.push_back(click);
    return o;
  });
  canvas_ = H().CreateObject("Canvas");
  canvas_->AddComponent<ui::RectTransform>();
  canvas_->AddComponent<ui::Canvas>();
}

host::SceneObject* ButtonFixture::MakeElement(const std::string& name, host::Vector2 screenCentre,
                                             host::Vector2 size) {
  host::SceneObject* o = H().CreateObject(name);
  o->SetParent(canvas_);
  auto* rt = o->AddComponent<ui::RectTransform>();
  rt->SizeDelta(size);
  // Positions count from the middle of the 1000 x 2000 screen, so the screen point (300, 1000)
  // becomes (-200, 0).
  rt->AnchoredPosition(screenCentre - host::Vector2{500, 1000});
  o->AddComponent<ui::Image>();
  return o;
}

void ButtonFixture::MoveTo(host::Vector2 p) {
  Events().MoveMouse(p);
  Step(dt_);
}

void ButtonFixture::Press(host::Vector2 p) {
  // The pointer moves before the button goes down, so the press lands on p and not on the previous
  // position.
  Events().MoveMouse(p);
  Events().PressMouse();
  Step(dt_);
}

// Lets go wherever the pointer was last moved.
void ButtonFixture::Release() {
  Events().ReleaseMouse();
  Step(dt_);
}

}  // namespace input_test
