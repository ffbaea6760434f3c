#pragma once
#include <functional>

#include "framework/core/qz_object.h"
#include "framework/core/qz_ui_object.h"

// Opens the protected surface of a wrapper to the tests and gives it callbacks that count.
template <class Base>
class Exposed : public Base {
 public:
  using Base::AddFlash;
  using Base::AddTimer;
  using Base::DelegateList;
  using Base::DeltaTime;
  using Base::OnActivate;
  using Base::OnDeactivate;
  using Base::RemoveAllTimers;
  using Base::RemoveTimerOrFlash;
  using Base::SetFirstLocal;
  using Base::TimeSpaceType;

  void Tick() { ++ticks; }
  void Other() { ++others; }
  void On() { ++ons; }
  void Off() {
    ++offs;
    if (onOff) onOff();
  }

  int ticks = 0, others = 0, ons = 0, offs = 0;
  std::function<void()> onOff;
};

class Wrapper : public Exposed<QZObject> {
  HOST_COMPONENT_NO_METHODS(Wrapper, Exposed<QZObject>)
};

class UIWrapper : public Exposed<QZUIObject> {
  HOST_COMPONENT_NO_METHODS(UIWrapper, Exposed<QZUIObject>)
};

// Replaces the creation routine without calling the base: first values are read on first use.
class LazyWrapper : public Exposed<QZObject> {
  HOST_COMPONENT_NO_METHODS(LazyWrapper, Exposed<QZObject>)
  void Awake() override {}
};
