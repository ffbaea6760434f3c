/*
 * Registers four kinds of timer in Start and prints a line with frame and time for each call, so
 * their order and spacing can be read from the output. Nothing waits here: Start returns at once
 * and the callbacks arrive later. A counter kept in the preferences tells one run from the next.
 */
#include "app/demo/timer_demo.h"

#include <limits>

#include "framework/time/qz_time.h"
#include "platform/host/host.h"

HOST_METHODS(TimerDemo, HOST_METHOD(TimerDemo, OneShot), HOST_METHOD(TimerDemo, Repeat),
             HOST_METHOD(TimerDemo, EveryFrame), HOST_METHOD(TimerDemo, LampOn),
             HOST_METHOD(TimerDemo, LampOff), HOST_METHOD(TimerDemo, FlashDone))

void TimerDemo::Start() {
  host::PrefStore& prefs = host::Host::Instance().Prefs();
  // The count comes from the preference file: it stops at the largest int instead of wrapping.
  const int stored = prefs.GetInt("demoRuns", 0);
  // A first run finds nothing stored, takes 0 and becomes run 1.
  const int runs = stored < std::numeric_limits<int>::max() ? stored + 1 : stored;
  prefs.SetInt("demoRuns", runs);  // saved when the program quits
  Print("run " + std::to_string(runs) + " of this demo with these preferences");
  Print("start: one-shot in 0.5 s, repeat every 0.25 s, per-frame for 3 frames, flash 2x at 0.2 s");
  // The last argument is the number of calls: 1 fires once, while 0 in the next two lines repeats
  // until removed.
  QZTime::Add(QZ::VoidDelegate(this, &TimerDemo::OneShot), 0.5f, 1);
  QZTime::Add(QZ::VoidDelegate(this, &TimerDemo::Repeat), 0.25f, 0);
  // An interval of 0 fires on each frame, so this timer has to end itself.
  QZTime::Add(QZ::VoidDelegate(this, &TimerDemo::EveryFrame), 0, 0);
  QZTime::Flash(QZ::VoidDelegate(this, &TimerDemo::LampOn), QZ::VoidDelegate(this, &TimerDemo::LampOff),
                0.2f, 2, QZ::VoidDelegate(this, &TimerDemo::FlashDone));
}

void TimerDemo::OneShot() { Print("one-shot timer fired"); }

void TimerDemo::Repeat() { Print("repeating timer fired"); }

void TimerDemo::EveryFrame() {
  Print("per-frame timer fired");
  if (++frames_ == 3) {
    // The timer is found by an equal delegate, built afresh from the same object and method, so no
    // handle is kept. Counting before the test makes this the third call.
    QZTime::Remove(QZ::VoidDelegate(this, &TimerDemo::EveryFrame));
    Print("per-frame timer removed itself");
  }
}

void TimerDemo::LampOn() { Print("flash on"); }
void TimerDemo::LampOff() { Print("flash off"); }
void TimerDemo::FlashDone() { Print("flash complete"); }

void TimerDemo::Print(const std::string& what) {
  const host::Host& h = host::Host::Instance();
  std::fprintf(out_, "frame %3d  t=%.3f s  %s\n", h.FrameCount(), static_cast<double>(h.Time()),
               what.c_str());
}
