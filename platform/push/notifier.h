#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace push {

// Shows a notification to the user. Returns at once.
class Notifier {
 public:
  virtual ~Notifier() = default;
  // True when the notification was handed on (recorded, or given to the desktop).
  virtual bool Show(std::string_view title, std::string_view body) = 0;
};

// Headless runs and tests: keeps and logs every notification.
class RecordingNotifier final : public Notifier {
 public:
  struct Shown {
    std::string title, body;
  };
  bool Show(std::string_view title, std::string_view body) override;
  const std::vector<Shown>& Notifications() const { return shown_; }

 private:
  std::vector<Shown> shown_;
};

// Desktop sessions: the desktop's notification service, through `notify-send` or else `gdbus`
// (found on PATH), started with an argument list and never through a shell. Texts are cleaned
// of control characters first; each helper process is reaped by a small thread of its own.
class DesktopNotifier final : public Notifier {
 public:
  bool Show(std::string_view title, std::string_view body) override;
};

// DesktopNotifier in a desktop session, else a RecordingNotifier.
std::unique_ptr<Notifier> MakeNotifier(bool desktopSession);

// The text without control characters (line breaks become spaces), at most `maxBytes` long,
// cut on a character boundary.
std::string CleanNotificationText(std::string_view text, std::size_t maxBytes = 512);
// `text` as a quoted string of the desktop bus's value syntax.
std::string BusStringLiteral(std::string_view text);

}  // namespace push
