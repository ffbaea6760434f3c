#pragma once
#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/date_binary.h"
#include "platform/host/delegate.h"
#include "platform/push/notifier.h"

// The offline push-notification service. Registration is recorded on this machine only (no
// token is made, nothing is sent anywhere); notifications the app posts or schedules are shown
// through the installed Notifier.
namespace push {

enum class InFocusDisplay : int { None = 0, InAppAlert = 1, Notification = 2 };

// What the opened-notification callback receives.
struct OpenedResult {
  std::string title;
  std::string body;
};

class PushService {
 public:
  using OpenedHandler = host::Delegate<void(const OpenedResult&)>;

  class Builder {
   public:
    Builder& HandleNotificationOpened(OpenedHandler handler);
    // Completes the registration.
    void EndInit();

   private:
    friend class PushService;
    std::string appId_;
    std::string projectNumber_;
    OpenedHandler opened_;
  };

  // Starts a registration; the returned builder stays valid until the next StartInit.
  static Builder& StartInit(std::string_view appId, std::string_view projectNumber = "");
  static void InFocusDisplaying(InFocusDisplay display);

  static bool Registered();
  static const std::string& AppId();
  static InFocusDisplay FocusDisplay();

  // Shows a notification now.
  static void Post(std::string_view title, std::string_view body);
  // Shows one at this UTC moment (by the host's clock) if the program is running then;
  // scheduling the same title again moves it. In date ticks: a stored date may lie past what
  // the nanosecond system clock holds.
  static void Schedule(std::string_view title, std::string_view body, host::DateTime64 utc);
  static std::size_t ScheduledCount();
  // The user opened the last posted notification: the registered callback runs.
  static void OpenLast();

  static void SetNotifier(std::unique_ptr<Notifier> notifier);
  static Notifier& CurrentNotifier();
};

// Push application ids are GUIDs: 8-4-4-4-12 hexadecimal digits.
bool IsValidAppId(std::string_view id);

}  // namespace push
