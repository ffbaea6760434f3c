#include "app/engagement/n_nofi.h"

#include "platform/host/date_binary.h"
#include "platform/host/host.h"
#include "platform/host/log.h"
#include "platform/push/push_service.h"

namespace {

constexpr std::string_view kKey = "Nnofi";
constexpr std::string_view kTitle = "X-Ray Scanner";

}  // namespace

void NNofi::Start() {
  host::Host& h = host::Host::Instance();
  const auto now = h.Clock().UtcNow();
  const std::string stored = h.Prefs().GetString(kKey, "0");
  auto decoded = host::ParseStoredDate(stored);
  if (!decoded) {
    // Only this behaviour writes the key; anything unreadable is treated as no reminder.
    host::Log("Nnofi: stored reminder time is unreadable, setting a new one");
  }
  const host::DateTime64 when = decoded ? decoded->utc : host::EarliestDate();
  if (when >= host::ToDateTime64(now)) {
    // A reminder is already set for the future; show it if the program is still running then.
    push::PushService::Schedule(kTitle, msg, when);
    return;
  }
  host::Log("Set Nofi");
  const auto fireDate = now + std::chrono::hours(nextHour);
  ScheduleNotificationForiOSWithMessage(msg, fireDate);
  h.Prefs().SetString(kKey, host::StoredDateText(host::ToDateTime64(fireDate), host::DateKind::Local));
  push::PushService::Schedule(kTitle, msg, host::ToDateTime64(fireDate));
}

void NNofi::ScheduleNotificationForiOSWithMessage(std::string_view, std::chrono::system_clock::time_point) {}
