/*
 * Starts Xvfb as a child process and learns its display number through a pipe. The constructor
 * blocks until the number arrives or startup fails, and sets either display_ or error_. After a
 * failed wait pid_ stays set, so the destructor still stops the child.
 */
#include "tests/platform/sdl/xvfb/xvfb_server.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <cerrno>
#include <cstring>
#include <vector>

extern char** environ;

namespace sdl_test {

XvfbServer::XvfbServer() {
  int fds[2];
  if (pipe(fds) != 0) {
    error_ = "pipe failed";
    return;
  }
  // Xvfb writes the display number it chose to this descriptor once it accepts connections.
  const std::string fd = std::to_string(fds[1]);
  std::vector<std::string> args = {"Xvfb", "-displayfd", fd, "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset"};
  std::vector<char*> argv;
  // argv points into the strings of args, which must stay unchanged until the spawn.
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const int spawned = posix_spawnp(&pid_, "Xvfb", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // With this copy of the write end open, read() would not see the pipe end when Xvfb exits.
  close(fds[1]);
  if (spawned != 0) {
    pid_ = -1;
    error_ = std::string("cannot run Xvfb: ") + std::strerror(spawned);
    close(fds[0]);
    return;
  }
  // Read "N\n"; give up after 20 s or when Xvfb exits (the pipe closes).
  std::string number;
  pollfd p{fds[0], POLLIN, 0};
  while (true) {
    if (poll(&p, 1, 20000) <= 0) {
      error_ = "Xvfb did not report a display";
      break;
    }
    char c = 0;
    if (read(fds[0], &c, 1) != 1) {
      error_ = "Xvfb exited before it was ready";
      break;
    }
    if (c == '\n') break;
    number.push_back(c);
  }
  close(fds[0]);
  if (error_.empty() && !number.empty()) {
    display_ = ":" + number;
  } else if (error_.empty()) {
    error_ = "Xvfb reported no display";
  }
}

XvfbServer::~XvfbServer() {
  // Without a child pid_ is -1, and kill() with -1 would signal every process it may reach.
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  int status = 0;
  // Reaps the child so that no zombie stays; a wait interrupted by a signal is repeated.
  while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace sdl_test
