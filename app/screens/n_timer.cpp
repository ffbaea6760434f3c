#include "app/screens/n_timer.h"

#include <chrono>
#include <cstdio>

#include "app/screens/n_time.h"
#include "platform/host/host.h"
#include "platform/host/log.h"

namespace {

double Seconds(host::DateTicks span) { return std::chrono::duration<double>(span).count(); }

}  // namespace

host::DateTime64 NTimer::Now() { return host::ToDateTime64(host::Host::Instance().Clock().UtcNow()); }

std::string NTimer::DateText(host::DateTime64 utc) {
  using namespace std::chrono;
  const host::Clock& clock = host::Host::Instance().Clock();
  const host::DateTime64 local = utc + duration_cast<host::DateTicks>(clock.LocalOffset(clock.UtcNow()));
  const sys_days day = floor<days>(local);
  const year_month_day ymd{day};
  const hh_mm_ss<seconds> hms{floor<seconds>(local - day)};
  char text[40];
  std::snprintf(text, sizeof text, "%02u/%02u/%04d %02d:%02d:%02d", static_cast<unsigned>(ymd.month()),
                static_cast<unsigned>(ymd.day()), static_cast<int>(ymd.year()),
                static_cast<int>(hms.hours().count()), static_cast<int>(hms.minutes().count()),
                static_cast<int>(hms.seconds().count()));
  return text;
}

void NTimer::CheckTimer() {
  const std::string stored = host::Host::Instance().Prefs().GetString(keyTimmer, "0");
  std::optional<host::StoredDate> end = host::ParseStoredDate(stored);
  if (!end) {
    host::Log("NTimer: the end time stored under " + keyTimmer + " is not a date; counted as none");
    end = host::StoredDate{host::EarliestDate(), host::DateKind::Unspecified};
  }
  oldDateNextHour = end->utc;
  nextStopTime = end->utc;
  nextStopKind_ = end->kind;
  if (oldDateNextHour >= Now() + host::DateTicks(1))
    StartOldTimer();
  else
    TimeOut();
}

void NTimer::Block() {
  if (ui::Button* b = button.Get()) b->Interactable(false);
  if (ui::Text* t = timerText.Get()) t->sceneObject().SetActive(true);
}

void NTimer::StartOldTimer() {
  Block();
  timeNow = Now();
  diffHour = oldDateNextHour - timeNow;
  f_timeLeft = Seconds(diffHour);
}

void NTimer::StartTimer(int min, const QZ::VoidDelegate& callback, std::string_view pattern) {
  if (!pattern.empty()) format = std::string(pattern);
  callBack = callback;
  Begin(std::chrono::duration_cast<host::DateTicks>(std::chrono::minutes(min)));
}

void NTimer::StartTimerSeconds(int seconds, const QZ::VoidDelegate& callback, std::string_view pattern) {
  if (!pattern.empty()) format = std::string(pattern);
  callBack = callback;
  Begin(std::chrono::duration_cast<host::DateTicks>(std::chrono::seconds(seconds)));
}

void NTimer::StartTimer(int min) { Begin(std::chrono::duration_cast<host::DateTicks>(std::chrono::minutes(min))); }

void NTimer::Begin(host::DateTicks length) {
  Block();
  timeNow = Now();
  nextStopTime = timeNow + length;
  nextStopKind_ = host::DateKind::Local;
  SaveEnd();
  host::Log("Save time " + DateText(nextStopTime));
  diffHour = nextStopTime - timeNow;
  f_timeLeft = Seconds(diffHour);
}

void NTimer::SaveEnd() {
  host::PrefStore& prefs = host::Host::Instance().Prefs();
  prefs.SetString(keyTimmer, host::StoredDateText(nextStopTime, nextStopKind_));
  // Written through at once: a countdown must not be lost to a crash before the app quits.
  prefs.Save();
}

void NTimer::TimeLeft() {
  if (isTimeStop) return;
  if (f_timeLeft > 0) {
    f_timeLeft -= host::Host::Instance().DeltaTime();
    // The last step lands just below zero: shown as zero, not as "-01:-01:-01".
    const double shown = f_timeLeft > 0 ? f_timeLeft : 0.0;
    if (ui::Text* t = timerText.Get()) t->Content(NTime::FloatToTime(static_cast<float>(shown), format));
  } else {
    TimeOut();
  }
}

void NTimer::TimeOut() {
  if (callBack) callBack();
  // The callback may have destroyed this timer; its fields are still here until the frame ends,
  // but a dead timer does not touch the scene any more.
  if (!IsAlive()) return;
  if (ui::Button* b = button.Get()) b->Interactable(true);
  if (ui::Text* t = timerText.Get()) t->sceneObject().SetActive(false);
}

// A trip away from the app is usually reported twice, as a pause and as a loss of focus: it is
// counted once, from the first of them to the first return.
void NTimer::GoAway() {
  if (away_) return;
  away_ = true;
  timeNow = Now();
}

void NTimer::ComeBack() {
  if (!away_) return;
  away_ = false;
  f_timeLeft -= Seconds(Now() - timeNow);
}

void NTimer::OnApplicationPause(bool paused) { paused ? GoAway() : ComeBack(); }
void NTimer::OnApplicationFocus(bool focused) { focused ? ComeBack() : GoAway(); }

void NTimer::OnApplicationQuit() {
  if (host::EncodeDate(nextStopTime, nextStopKind_) != 0) SaveEnd();
}

void NTimer::ScheduleNotificationForiOSWithMessage(const std::string&, host::DateTime64) {}

HOST_METHODS(NTimer, HOST_METHOD_AS(NTimer, StartTimer, void (NTimer::*)(int)), HOST_METHOD(NTimer, CheckTimer),
             HOST_METHOD(NTimer, StartOldTimer), HOST_METHOD(NTimer, TimeOut), HOST_METHOD(NTimer, StopTime),
             HOST_METHOD(NTimer, ResumeTime))
