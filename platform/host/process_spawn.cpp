/*
 * Starts child processes and reaps each on a detached thread, counting those not yet reaped in one
 * shared record. SpawnDetached raises the count and launches the reaper, which lowers it and wakes
 * WaitForSpawned. If the thread cannot be started, the pid goes on a list that later calls to
 * either function poll.
 */
#include "platform/host/process_spawn.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

extern char** environ;

namespace host {
namespace {

struct Children {
  std::mutex mutex;
  std::condition_variable done;
  int running = 0;
  // Children whose reaper thread could not be started: polled on later calls instead.
  std::vector<pid_t> unwatched;

  // Called with `mutex` held.
  void PollUnwatched() {
    for (auto it = unwatched.begin(); it != unwatched.end();) {
      const pid_t r = ::waitpid(*it, nullptr, WNOHANG);
      // Zero means the child still runs, and an interrupted call is tried again on the next poll.
      // Any other result leaves nothing to wait for.
      if (r == 0 || (r < 0 && errno == EINTR)) {
        ++it;
      } else {
        it = unwatched.erase(it);
        --running;
      }
    }
  }
};

// Never destroyed: reaper threads may still hold it while the process exits.
Children& AllChildren() {
  static Children* children = new Children;
  return *children;
}

int Spawn(const std::vector<std::string>& args, bool discardOutput, pid_t& pid) {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
  if (int e = posix_spawn_file_actions_init(&actions)) return e;
  if (int e = posix_spawnattr_init(&attr)) {
    posix_spawn_file_actions_destroy(&actions);
    return e;
  }
  // From here each step runs only while e is 0, so the first error survives to the shared cleanup.
  int e = posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  if (!e && discardOutput) e = posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  if (!e) e = posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  if (!e) e = posix_spawnattr_setsigmask(&attr, &none);
  // Ignored signals stay ignored across exec unless they are reset.
  if (!e) e = posix_spawnattr_setsigdefault(&attr, &all);
  // Without these flags the mask and defaults set above have no effect.
  if (!e) e = posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  if (!e) {
    // argv needs mutable pointers but args is const, so the strings are copied; the copies must
    // outlive the spawn call.
    std::vector<std::string> copies(args);
    std::vector<char*> argv;
    for (std::string& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    e = posix_spawnp(&pid, argv[0], &actions, &attr, argv.data(), environ);
  }
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  return e;
}

}  // namespace

int SpawnDetached(const std::vector<std::string>& argv, bool discardOutput) {
  if (argv.empty() || argv[0].empty()) return EINVAL;
  pid_t pid = -1;
  // posix_spawnp has already reaped a child whose exec failed.
  if (int e = Spawn(argv, discardOutput, pid)) return e;
  Children& children = AllChildren();
  std::lock_guard lock(children.mutex);
  children.PollUnwatched();
  // Counted under the lock before the reaper exists, so a child that exits at once cannot lower
  // the count first.
  ++children.running;
  try {
    std::thread([pid] {
      // Waits without holding the mutex, so a long-running child does not block other callers.
      while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
      }
      Children& c = AllChildren();
      {
        std::lock_guard inner(c.mutex);
        --c.running;
      }
      c.done.notify_all();
    }).detach();
  } catch (const std::system_error&) {
    children.unwatched.push_back(pid);
  }
  return 0;
}

bool WaitForSpawned(std::chrono::milliseconds timeout) {
  Children& children = AllChildren();
  std::unique_lock lock(children.mutex);
  children.PollUnwatched();
  if (!children.unwatched.empty()) return false;
  // The predicate is tested before sleeping, so with no children left this returns true at once.
  return children.done.wait_for(lock, timeout, [&] { return children.running == 0; });
}

}  // namespace host
