#include "platform/push/notifier.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "platform/host/log.h"

extern char** environ;

namespace push {
namespace {

bool OnPath(const char* program) {
  const char* path = std::getenv("PATH");
  if (!path) return false;
  std::string_view rest(path);
  while (!rest.empty()) {
    const auto colon = rest.find(':');
    const std::string_view dir = rest.substr(0, colon);
    if (!dir.empty()) {
      const std::filesystem::path candidate = std::filesystem::path(dir) / program;
      if (::access(candidate.c_str(), X_OK) == 0) return true;
    }
    if (colon == std::string_view::npos) break;
    rest.remove_prefix(colon + 1);
  }
  return false;
}

// Starts the program with exactly these arguments and reaps it on a thread of its own.
bool Spawn(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions)) return false;
  int e = posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  if (!e) e = posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  if (!e) e = posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
  pid_t pid = -1;
  if (!e) e = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (e) return false;
  try {
    std::thread([pid] {
      while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
      }
    }).detach();
  } catch (...) {
    ::waitpid(pid, nullptr, WNOHANG);  // left for the next exit of this process otherwise
  }
  return true;
}

}  // namespace

bool RecordingNotifier::Show(std::string_view title, std::string_view body) {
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
    if (c == '\n' || c == '\r' || c == '\t') c = ' ';
    else if (c < 0x20 || c == 0x7F) continue;
    out.push_back(static_cast<char>(c));
  }
  if (out.size() > maxBytes) {
    std::size_t cut = maxBytes;
    while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80) --cut;
    out.resize(cut);
  }
  return out;
}

std::string BusStringLiteral(std::string_view text) {
  std::string out = "\"";
  for (char c : CleanNotificationText(text)) {
    if (c == '"' || c == '\\') out.push_back('\\');
    out.push_back(c);
  }
  return out + "\"";
}

}  // namespace push
