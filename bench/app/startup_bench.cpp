// Start-up: from starting the program to its first finished frame ("first frame shown" in its
// log), headless and in a window on an Xvfb of its own. Each repetition is a new process; the
// median of 10 is the figure. With XRAY_STARTUP_BASELINE naming another build of the program
// (one that logs the same line), it is timed beside this one in the same run.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/platform/sdl/xvfb/xvfb_server.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

std::unique_ptr<sdl_test::XvfbServer> g_display;

// A folder for the program's preference, state and cache files, fresh for the whole run.
const fs::path& Home() {
  static const fs::path home = [] {
    std::string pattern = (fs::temp_directory_path() / "startup-bench-XXXXXX").string();
    return fs::path(::mkdtemp(pattern.data()) ? pattern : std::string("/tmp"));
  }();
  return home;
}

// Seconds from spawning the program to its "first frame shown" line; negative on failure.
double TimeToFirstFrame(const std::string& program, const std::vector<std::string>& args,
                        const std::string& display) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string v = *e;
    if (v.rfind("DISPLAY=", 0) && v.rfind("WAYLAND_DISPLAY=", 0) && v.rfind("HOME=", 0) &&
        v.rfind("XDG_", 0))
      env.push_back(v);
  }
  env.push_back("HOME=" + Home().string());
  if (!display.empty()) env.push_back("DISPLAY=" + display);
  std::vector<std::string> argv = {program};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> argp, envp;
  for (auto& a : argv) argp.push_back(a.data());
  argp.push_back(nullptr);
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  int fds[2];
  if (pipe(fds) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
  const auto begin = std::chrono::steady_clock::now();
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, argp[0], &actions, nullptr, argp.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  double seconds = -1;
  if (spawned == 0) {
    std::string text;
    char buffer[4096];
    pollfd p{fds[0], POLLIN, 0};
    while (seconds < 0 && poll(&p, 1, 20000) > 0) {
      const ssize_t n = read(fds[0], buffer, sizeof buffer);
      if (n <= 0) break;
      text.append(buffer, static_cast<std::size_t>(n));
      if (text.find("first frame shown") != std::string::npos)
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    }
    if (seconds < 0) std::fprintf(stderr, "no first frame; the program said:\n%s\n", text.c_str());
    kill(pid, SIGTERM);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  close(fds[0]);
  return seconds;
}

const char* Baseline() { return std::getenv("XRAY_STARTUP_BASELINE"); }

void Run(benchmark::State& state, const std::string& program, const std::vector<std::string>& args,
         const std::string& display) {
  for (auto _ : state) {
    const double s = TimeToFirstFrame(program, args, display);
    if (s < 0) {
      state.SkipWithError("the program showed no first frame");
      return;
    }
    state.SetIterationTime(s);
  }
}

const std::vector<std::string> kHeadless = {"--headless", "--audio", "silent", "--frames", "600"};
const std::vector<std::string> kWindow = {"--window", "--audio", "silent", "--frames", "600"};

// --screen: the letterboxed window, which still asks the renderer whether it draws on the processor.
const std::vector<std::string> kFixedWindow = {"--window", "--screen", "1080x2340", "--audio", "silent", "--frames", "600"};

void Windowed(benchmark::State& state, const std::string& program, const std::vector<std::string>& args = kWindow) {
  if (!g_display || !g_display->Running()) {
    state.SkipWithError("no Xvfb");
    return;
  }
  Run(state, program, args, g_display->Display());
}

void BM_StartupHeadless(benchmark::State& state) { Run(state, XRAY_PROGRAM, kHeadless, ""); }
void BM_StartupWindow(benchmark::State& state) { Windowed(state, XRAY_PROGRAM); }
void BM_StartupFixedWindow(benchmark::State& state) { Windowed(state, XRAY_PROGRAM, kFixedWindow); }
void BM_StartupHeadlessBaseline(benchmark::State& state) { Run(state, Baseline(), kHeadless, ""); }
void BM_StartupWindowBaseline(benchmark::State& state) { Windowed(state, Baseline()); }

void Register(const char* name, void (*bench)(benchmark::State&)) {
  benchmark::RegisterBenchmark(name, bench)
      ->UseManualTime()
      ->Iterations(1)
      ->Repetitions(10)
      ->Unit(benchmark::kMillisecond);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  g_display = std::make_unique<sdl_test::XvfbServer>();
  if (Baseline()) Register("StartupHeadlessBaseline", BM_StartupHeadlessBaseline);
  Register("StartupHeadless", BM_StartupHeadless);
  if (Baseline()) Register("StartupWindowBaseline", BM_StartupWindowBaseline);
  Register("StartupWindow", BM_StartupWindow);
  Register("StartupFixedWindow", BM_StartupFixedWindow);
  benchmark::RunSpecifiedBenchmarks();
  g_display.reset();
  std::error_code ec;
  fs::remove_all(Home(), ec);
  benchmark::Shutdown();
  return 0;
}
