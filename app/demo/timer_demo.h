#pragma once
#include <cstdio>
#include <string>

#include "platform/host/component.h"

// A behaviour that shows the time service at work: a one-shot delay, a repeating timer, a
// per-frame timer with a limited life, and a flash, each printing when it fires.
class TimerDemo : public host::Behaviour {
  HOST_COMPONENT(TimerDemo, host::Behaviour)

  explicit TimerDemo(std::FILE* out = stdout) : out_(out) {}

  void Start() override;
  void OneShot();
  void Repeat();
  void EveryFrame();
  void LampOn();
  void LampOff();
  void FlashDone();

 private:
  void Print(const std::string& what);
  std::FILE* out_;
  int frames_ = 0;
};
