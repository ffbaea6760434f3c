#include "platform/host/system_url_opener.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/host/log.h"

extern char** environ;

namespace host {

// Shared with the reaper threads, which may outlive the opener.
struct SystemUrlOpener::Viewers {
  std::mutex mutex;
  std::condition_variable done;
  int running = 0;
  // Viewers whose reaper thread could not be started: polled on later calls instead.
  std::vector<pid_t> unwatched;

  void Finished() {
    {
      std::lock_guard<std::mutex> lock(mutex);
      --running;
    }
    done.notify_all();
  }

  // Called with `mutex` held.
  void PollUnwatched() {
    for (auto it = unwatched.begin(); it != unwatched.end();) {
      pid_t r = ::waitpid(*it, nullptr, WNOHANG);
      if (r == 0 || (r < 0 && errno == EINTR)) {
        ++it;
      } else {
        it = unwatched.erase(it);
        --running;
      }
    }
  }
};

namespace {

void ReapBlocking(pid_t pid) {
  while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
  }
}

// Starts xdg-open with the URL as argv[1]. Returns 0 or an errno value.
int Spawn(const std::string& url, pid_t& pid) {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
  if (int e = posix_spawn_file_actions_init(&actions)) return e;
  if (int e = posix_spawnattr_init(&attr)) {
    posix_spawn_file_actions_destroy(&actions);
    return e;
  }
  // The viewer gets no input of ours and none of our other descriptors, a clear signal mask
  // and default signal handling, whatever this process has set up.
  int e = posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  if (!e) e = posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  if (!e) e = posix_spawnattr_setsigmask(&attr, &none);
  if (!e) e = posix_spawnattr_setsigdefault(&attr, &all);
  if (!e) e = posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  if (!e) {
    char program[] = "xdg-open";
    std::string argument = url;
    char* argv[] = {program, argument.data(), nullptr};
    e = posix_spawnp(&pid, program, &actions, &attr, argv, environ);
  }
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  return e;
}

}  // namespace

SystemUrlOpener::SystemUrlOpener() : viewers_(std::make_shared<Viewers>()) {}

SystemUrlOpener::~SystemUrlOpener() = default;

bool SystemUrlOpener::Open(std::string_view url) {
  if (!IsAcceptableUrl(url)) {
    Log("URL refused: " + UrlForLog(url));
    return false;
  }
  const std::string sent = EncodeUrlForSystem(url);
  pid_t pid = -1;
  if (int e = Spawn(sent, pid)) {
    // posix_spawnp has already reaped a child whose exec failed.
    Log("URL not opened, xdg-open could not be started: " + std::string(std::strerror(e)));
    return false;
  }
  Log("Open URL: " + UrlForLog(sent));
  std::lock_guard<std::mutex> lock(viewers_->mutex);
  viewers_->PollUnwatched();
  ++viewers_->running;
  try {
    std::thread([viewers = viewers_, pid] {
      ReapBlocking(pid);
      viewers->Finished();
    }).detach();
  } catch (const std::system_error& e) {
    viewers_->unwatched.push_back(pid);
    Log(std::string("URL opener could not start a reaper thread (") + e.what() +
        "); the viewer is reaped on a later call");
  }
  return true;
}

bool SystemUrlOpener::WaitForViewers(std::chrono::milliseconds timeout) const {
  std::unique_lock<std::mutex> lock(viewers_->mutex);
  viewers_->PollUnwatched();
  if (viewers_->unwatched.empty()) {
    return viewers_->done.wait_for(lock, timeout, [this] { return viewers_->running == 0; });
  }
  return false;
}

std::unique_ptr<UrlOpener> MakeUrlOpener(bool desktopSession) {
  if (desktopSession) return std::make_unique<SystemUrlOpener>();
  return std::make_unique<RecordingUrlOpener>();
}

}  // namespace host
