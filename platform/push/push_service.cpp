/*
 * Records a push registration and shows posted notifications, working on one shared State reached
 * through Service(). StartInit fills the State's builder; EndInit checks the id and commits it.
 * Post remembers the text as the last notification and passes it to the current Notifier, while
 * Schedule queues a text that a frame hook posts once the host's clock reaches its moment.
 * OpenLast hands the last posted text to the committed handler, so it needs both an accepted
 * registration and an earlier post.
 */
#include "platform/push/push_service.h"

#include <algorithm>

#include "platform/host/host.h"
#include "platform/host/reset_static.h"
#include "platform/host/log.h"

namespace push {
namespace {

struct Scheduled {
  std::string title, body;
  host::DateTime64 at;
};

struct State {
  PushService::Builder builder;
  bool registered = false;
  std::string appId;
  PushService::OpenedHandler opened;
  InFocusDisplay display = InFocusDisplay::InAppAlert;
  std::unique_ptr<Notifier> notifier;
  std::vector<Scheduled> scheduled;
  // Zero means no frame hook yet. Schedule keeps the id here so that CheckSchedule is hooked once,
  // not once per entry.
  int hook = 0;
  OpenedResult last;
  bool hasLast = false;
};

State& Service() { return host::ResetStatic<State>(); }

void CheckSchedule() {
  State& s = Service();
  const host::DateTime64 now = host::ToDateTime64(host::Host::Instance().Clock().UtcNow());
  // Posting may schedule again: take the due entries out first.
  std::vector<Scheduled> due;
  std::erase_if(s.scheduled, [&](Scheduled& e) {
    // An entry due exactly now is taken, as is one whose moment had passed before it was
    // scheduled.
    if (e.at > now) return false;
    due.push_back(std::move(e));
    return true;
  });
  for (const Scheduled& e : due) PushService::Post(e.title, e.body);
}

}  // namespace

PushService::Builder& PushService::Builder::HandleNotificationOpened(OpenedHandler handler) {
  opened_ = std::move(handler);
  return *this;
}

// Commits by copying from the builder, so a handler set after this call has no effect until
// EndInit runs again. A refused id leaves an earlier registration as it was.
void PushService::Builder::EndInit() {
  State& s = Service();
  if (!IsValidAppId(appId_)) {
    host::Log("Push registration refused: the application id is not a GUID");
    return;
  }
  s.registered = true;
  s.appId = appId_;
  s.opened = opened_;
}

PushService::Builder& PushService::StartInit(std::string_view appId, std::string_view projectNumber) {
  State& s = Service();
  // The same builder object is reused; clearing it keeps a handler from a previous StartInit out
  // of this registration.
  s.builder = Builder{};
  s.builder.appId_ = std::string(appId);
  s.builder.projectNumber_ = std::string(projectNumber);
  return s.builder;
}

void PushService::InFocusDisplaying(InFocusDisplay display) { Service().display = display; }
bool PushService::Registered() { return Service().registered; }
const std::string& PushService::AppId() { return Service().appId; }
InFocusDisplay PushService::FocusDisplay() { return Service().display; }

void PushService::Post(std::string_view title, std::string_view body) {
  State& s = Service();
  s.last = {std::string(title), std::string(body)};
  s.hasLast = true;
  CurrentNotifier().Show(title, body);
}

void PushService::Schedule(std::string_view title, std::string_view body, host::DateTime64 utc) {
  State& s = Service();
  std::erase_if(s.scheduled, [&](const Scheduled& e) { return e.title == title; });
  s.scheduled.push_back({std::string(title), std::string(body), utc});
  if (!s.hook) s.hook = host::Host::Instance().AddFrameHook(host::FramePhase::Present, &CheckSchedule);
}

std::size_t PushService::ScheduledCount() { return Service().scheduled.size(); }

void PushService::OpenLast() {
  State& s = Service();
  if (!s.hasLast || !s.registered) return;
  // Handler and result are copied because the handler may post or register again, which overwrites
  // both in the State while it runs.
  const OpenedHandler handler = s.opened;
  const OpenedResult result = s.last;
  if (handler) handler(result);
}

void PushService::SetNotifier(std::unique_ptr<Notifier> notifier) { Service().notifier = std::move(notifier); }

Notifier& PushService::CurrentNotifier() {
  State& s = Service();
  // With no notifier installed, or after SetNotifier was given null, a recording one is made on
  // demand.
  if (!s.notifier) s.notifier = std::make_unique<RecordingNotifier>();
  return *s.notifier;
}

bool IsValidAppId(std::string_view id) {
  if (id.size() != 36) return false;
  for (std::size_t i = 0; i < id.size(); ++i) {
    const char c = id[i];
    // Hyphen places of 8-4-4-4-12: 8, then 8+1+4 = 13, 18 and 23, in 36 characters. Braces around
    // the id are refused.
    if (i == 8 || i == 13 || i == 18 || i == 23) {
      if (c != '-') return false;
    } else if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) {
      return false;
    }
  }
  return true;
}

}  // namespace push
