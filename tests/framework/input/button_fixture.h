#pragma once
#include <memory>
#include <string>
#include <vector>

#include "framework/input/qz_button_core.h"
#include "platform/host/scene_object.h"
#include "platform/ui/event_system.h"
#include "tests/support/host_fixture.h"

namespace input_test {

using Journal = std::vector<std::string>;

// A behaviour whose declared methods are the actions buttons bind to.
class ActionTarget : public host::Behaviour {
  HOST_COMPONENT(ActionTarget, host::Behaviour)
  explicit ActionTarget(Journal* journal = nullptr) : journal_(journal) {}
  void Ping() { Note("Ping"); }
  void PingInt(int v) { Note("PingInt " + std::to_string(v)); }
  void Take(host::SceneObject* o) { Note(std::string("Take ") + (o ? o->Name() : "null")); }
  int Answer() { return 1; }
  void TwoArgs(int, int) { Note("TwoArgs"); }
  Journal* journal_;

 private:
  void Note(const std::string& s) {
    if (journal_) journal_->push_back(s);
  }
};

// Another behaviour with a method of the same name, and one with no declared methods.
class OtherTarget : public host::Behaviour {
  HOST_COMPONENT(OtherTarget, host::Behaviour)
  explicit OtherTarget(Journal* journal = nullptr) : journal_(journal) {}
  void Ping() {
    if (journal_) journal_->push_back("Other.Ping");
  }
  Journal* journal_;
};
class Silent : public host::Behaviour {
  HOST_COMPONENT_NO_METHODS(Silent, host::Behaviour)
};

// A 1000 x 2000 screen with an overlay canvas (one unit per pixel), buttons made the way a loaded
// scene makes them (editor data first, then attached), pointer input through the event system,
// and an audio manager whose only effect is "NormalClick".
class ButtonFixture : public testing_support::HostFixture {
 protected:
  void SetUp() override;

  template <class Configure>
  QZButtonCore* MakeButton(const std::string& name, host::Vector2 screenCentre, Configure configure,
                           host::Vector2 size = {100, 100}) {
    host::SceneObject* o = MakeElement(name, screenCentre, size);
    auto button = std::make_unique<QZButtonCore>();
    configure(*button);
    return static_cast<QZButtonCore*>(o->Attach(std::move(button)));
  }
  // An element with an image, centred on a screen point.
  host::SceneObject* MakeElement(const std::string& name, host::Vector2 screenCentre, host::Vector2 size);

  ui::EventSystem& Events() { return ui::EventSystem::Current(); }
  // Each of these injects, then runs one frame of `dt_` seconds.
  void MoveTo(host::Vector2 p);
  void Press(host::Vector2 p);
  void Release();
  void Frames(int n) { Step(dt_, n); }

  // How many times the click effect has started.
  int ClickSounds();

  host::SceneObject* canvas_ = nullptr;
  float dt_ = 0.05f;
  Journal j_;
};

}  // namespace input_test
