/*
 * Shows notifications by starting a desktop helper program, or records them when there is no
 * desktop session. The desktop path cleans both texts, looks for notify-send and then gdbus on
 * PATH, and starts the first one found. Success means that the helper started, not that the user
 * saw anything.
 */
#include "platform/push/notifier.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/host/log.h"
#include "platform/host/process_spawn.h"

namespace push {
namespace {

bool OnPath(const char* program) {
  const char* path = std::getenv("PATH");
  if (!path) return false;
  std::string_view rest(path);
  while (!rest.empty()) {
    const auto colon = rest.find(':');
    const std::string_view dir = rest.substr(0, colon);
    // Empty PATH entries, which by convention mean the working folder, are skipped.
    if (!dir.empty()) {
      const std::filesystem::path candidate = std::filesystem::path(dir) / program;
      if (::access(candidate.c_str(), X_OK) == 0) return true;
    }
    if (colon == std::string_view::npos) break;
    rest.remove_prefix(colon + 1);
  }
  return false;
}

// Exactly these arguments, no shell; gdbus prints the call's reply, which nobody reads.
bool Spawn(const std::vector<std::string>& args) { return host::SpawnDetached(args, true) == 0; }

}  // namespace

bool RecordingNotifier::Show(std::string_view title, std::string_view body) {
  // The texts are kept exactly as given; only the logged copies are cleaned.
  shown_.push_back({std::string(title), std::string(body)});
  host::Log("Notification: " + CleanNotificationText(title) + " - " + CleanNotificationText(body));
  return true;
}

bool DesktopNotifier::Show(std::string_view title, std::string_view body) {
  const std::string t = CleanNotificationText(title), b = CleanNotificationText(body);
  bool started = false;
  if (OnPath("notify-send")) {
    // "--" ends the options: a text starting with '-' is still only a text.
    started = Spawn({"notify-send", "--app-name=X-Ray Scanner", "--", t, b});
  } else if (OnPath("gdbus")) {
    // gdbus parses the values after the method name as typed text, so strings need the quotes and
    // escapes of BusStringLiteral, while numbers and empty containers go bare.
    started = Spawn({"gdbus", "call", "--session", "--dest", "org.freedesktop.Notifications", "--object-path",
                     "/org/freedesktop/Notifications", "--method", "org.freedesktop.Notifications.Notify",
                     BusStringLiteral("X-Ray Scanner"), "0", BusStringLiteral(""), BusStringLiteral(t),
                     BusStringLiteral(b), "[]", "{}", "5000"});
  }
  host::Log(started ? "Notification shown: " + t : "Notification not shown (no notification service): " + t);
  return started;
}

std::unique_ptr<Notifier> MakeNotifier(bool desktopSession) {
  if (desktopSession) return std::make_unique<DesktopNotifier>();
  return std::make_unique<RecordingNotifier>();
}

std::string CleanNotificationText(std::string_view text, std::size_t maxBytes) {
  std::string out;
  for (unsigned char c : text) {
    // Bytes from 0x80 up are kept, so UTF-8 text passes through intact.
    if (c == '\n' || c == '\r' || c == '\t') c = ' ';
    else if (c < 0x20 || c == 0x7F) continue;
    out.push_back(static_cast<char>(c));
  }
  if (out.size() > maxBytes) {
    // out[cut] is the first byte to go. While it is a UTF-8 continuation byte (10xxxxxx), the cut
    // moves back to that character's lead byte, dropping the character whole: "abcé" is 5 bytes,
    // and a limit of 4 leaves "abc".
    std::size_t cut = maxBytes;
    while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80) --cut;
    out.resize(cut);
  }
  return out;
}

std::string BusStringLiteral(std::string_view text) {
  std::string out = "\"";
  // Cleaning comes before escaping, so the length limit applies to the bare text and the literal
  // may be longer. Text that was already cleaned passes unchanged.
  for (char c : CleanNotificationText(text)) {
    if (c == '"' || c == '\\') out.push_back('\\');
    out.push_back(c);
  }
  return out + "\"";
}

}  // namespace push
