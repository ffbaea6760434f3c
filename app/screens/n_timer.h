#pragma once
#include <string>
#include <string_view>

#include "framework/time/qz_shared.h"
#include "platform/host/component.h"
#include "platform/host/date_binary.h"
#include "platform/host/host_object.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

// A come-back-later countdown shown in a text element: the button is blocked while it runs, the
// callback runs when it ends, and the end time is kept in the preference store under
// `keyTimmer` (the 64-bit date encoding as decimal text, a local time), so that the countdown
// carries on across restarts. It follows the frame delta, and the device clock for time away.
//
// Times are moments on the UTC line; the kind they are stored with is kept beside them.
class NTimer : public host::Behaviour {
  HOST_COMPONENT(NTimer, host::Behaviour)

  NTimer() = default;

  host::Ref<ui::Text> timerText;  // set in the scene
  host::Ref<ui::Button> button;   // set in the scene, may be absent
  std::string keyTimmer;          // set in the scene: unique to each countdown
  std::string format = "#00:00:00";
  // The earliest date, whose stored encoding is 0 ("none"), until a countdown sets them.
  host::DateTime64 timeNow = host::EarliestDate();
  host::DateTime64 nextStopTime = host::EarliestDate();
  host::DateTicks diffHour{};
  host::DateTime64 oldDateNextHour = host::EarliestDate();
  double f_timeLeft = 0;
  QZ::VoidDelegate callBack;
  bool isTimeStop = false;

  // Starts a countdown of `min` minutes (or `seconds` seconds); a non-empty `format` becomes the
  // pattern of the text.
  void StartTimer(int min, const QZ::VoidDelegate& callback, std::string_view format = "");
  void StartTimerSeconds(int seconds, const QZ::VoidDelegate& callback = {}, std::string_view format = "");
  // The same, keeping the callback and pattern it has.
  void StartTimer(int min);
  // Resumes a stored countdown whose end lies ahead, or ends at once.
  void CheckTimer();
  void StartOldTimer();
  void TimeOut();
  void StopTime() { isTimeStop = true; }
  void ResumeTime() { isTimeStop = false; }

  void Start() override { CheckTimer(); }
  void Update() override { TimeLeft(); }
  void OnApplicationPause(bool paused) override;
  void OnApplicationFocus(bool focused) override;
  void OnApplicationQuit() override;

  // Whether the app is counted as away (a pause or a loss of focus not yet made good).
  bool IsAway() const { return away_; }

  // The platform's default text of a moment, in local time: "MM/dd/yyyy HH:mm:ss".
  static std::string DateText(host::DateTime64 utc);

 private:
  void TimeLeft();
  void Begin(host::DateTicks length);
  void Block();
  void SaveEnd();
  void GoAway();
  void ComeBack();
  void ScheduleNotificationForiOSWithMessage(const std::string& text, host::DateTime64 fireDate);
  static host::DateTime64 Now();

  host::DateKind nextStopKind_ = host::DateKind::Unspecified;
  bool away_ = false;
};
