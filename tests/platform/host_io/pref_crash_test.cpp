// A process killed at an arbitrary moment of saving leaves a complete file behind.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>
#include <random>
#include <string>

#include "platform/host/json_pref_store.h"
#include "platform/host/log.h"
#include "test_files.h"

namespace {

namespace fs = std::filesystem;

// Large enough that a kill often lands in the middle of writing; the number is in the text so
// that a file mixing two saves is caught.
std::string TextFor(int n) { return std::to_string(n) + ":" + std::string(20000 + (n % 7) * 3000, 'a' + n % 26); }

// Reads the raw file, not through a store, which would hide a bad one by moving it aside, and
// checks that it holds one whole save, no older than `atLeast`. Returns its counter.
int ExpectOneCompleteSave(const fs::path& folder, int atLeast) {
  nlohmann::json saved;
  EXPECT_NO_THROW(saved = nlohmann::json::parse(host_io_test::ReadBytes(folder / "prefs.json")));
  EXPECT_TRUE(saved.is_object());
  if (!saved.is_object() || !saved["counter"].is_number_integer()) {
    ADD_FAILURE() << "no counter in " << saved.dump().substr(0, 200);
    return -1;
  }
  const int counter = saved["counter"].get<int>();
  EXPECT_GE(counter, atLeast);
  EXPECT_EQ(saved["text"], TextFor(counter));
  return counter;
}

// Saves n, n+1, ... forever, writing one byte to `report` after each save has returned true.
[[noreturn]] void SaveForever(const fs::path& folder, int first, int report) {
  host::LogCapture mute;
  host::JsonFilePrefStore store(folder);
  for (int n = first;; ++n) {
    store.SetInt("counter", n);
    store.SetString("text", TextFor(n));
    if (!store.Save()) ::_exit(3);
    char done = 1;
    if (::write(report, &done, 1) != 1) ::_exit(4);
  }
}

TEST(JsonPrefStoreCrash, KilledWhileSavingLeavesOneCompleteSave) {
  host_io_test::TempFolder folder;
  const int killAfter[] = {1, 2, 5, 13, 31, 60};
  for (int round = 0; round < static_cast<int>(std::size(killAfter)); ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const int first = (round + 1) * 100000;
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(pipeFds[0]);
      SaveForever(folder.Path(), first, pipeFds[1]);
    }
    ::close(pipeFds[1]);
    int reported = 0;
    char byte;
    while (reported < killAfter[round] && ::read(pipeFds[0], &byte, 1) == 1) ++reported;
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ::close(pipeFds[0]);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the saver stopped by itself: " << status;
    ASSERT_EQ(reported, killAfter[round]);

    // Saves first .. first+reported-1 had returned true before the kill.
    const int counter = ExpectOneCompleteSave(folder.Path(), first + reported - 1);
    host::LogCapture log;
    EXPECT_EQ(host::JsonFilePrefStore(folder.Path()).GetInt("counter"), counter);
    EXPECT_EQ(log.Lines(), std::vector<std::string>{});
  }
}

// The same, deterministically: the saver runs under ptrace and is killed at its first, second,
// third ... system call entry or exit, until every step of a few whole saves has been a kill point.
TEST(JsonPrefStoreCrash, KilledAtEverySystemCallOfASaveLeavesOneCompleteSave) {
  host_io_test::TempFolder folder;
  {
    host::JsonFilePrefStore store(folder.Path());
    store.SetInt("counter", 0);
    store.SetString("text", TextFor(0));
    ASSERT_TRUE(store.Save());
  }
  constexpr int kWholeSaves = 3;
  int reported = 0;
  for (int killAt = 1; reported < kWholeSaves; ++killAt) {
    ASSERT_LT(killAt, 5000) << "the saver never got through " << kWholeSaves << " saves";
    SCOPED_TRACE("killed at system call stop " + std::to_string(killAt));
    const int first = killAt * 100;
    int pipeFds[2];
    ASSERT_EQ(::pipe2(pipeFds, O_CLOEXEC), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(pipeFds[0]);
      if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) ::_exit(5);
      ::raise(SIGSTOP);
      SaveForever(folder.Path(), first, pipeFds[1]);
    }
    ::close(pipeFds[1]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 5) GTEST_SKIP() << "ptrace is not permitted here";
    ASSERT_TRUE(WIFSTOPPED(status));
    ASSERT_EQ(::ptrace(PTRACE_SETOPTIONS, child, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL), 0);
    int stops = 0;
    int pass = 0;  // a signal to hand on to the saver
    while (stops < killAt) {
      ASSERT_EQ(::ptrace(PTRACE_SYSCALL, child, nullptr, pass), 0);
      pass = 0;
      ASSERT_EQ(::waitpid(child, &status, 0), child);
      ASSERT_TRUE(WIFSTOPPED(status)) << "the saver stopped by itself: " << status;
      if (WSTOPSIG(status) == (SIGTRAP | 0x80)) {
        ++stops;
      } else {
        pass = WSTOPSIG(status);
      }
    }
    ::kill(child, SIGKILL);
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    reported = 0;
    char byte;
    while (::read(pipeFds[0], &byte, 1) == 1) ++reported;
    ::close(pipeFds[0]);
    // With nothing saved yet in this round, the file still holds an earlier round's save.
    ExpectOneCompleteSave(folder.Path(), reported > 0 ? first + reported - 1 : 0);
    if (::testing::Test::HasFailure()) return;
  }
}

// Saves counter+1, counter+2, ... from whatever the folder holds, reporting each saved value.
[[noreturn]] void SaveOnFromTheFile(const fs::path& folder, int report) {
  host::LogCapture mute;
  host::JsonFilePrefStore store(folder);
  for (int n = store.GetInt("counter", 0) + 1;; ++n) {
    store.SetInt("counter", n);
    store.SetString("text", TextFor(n));
    if (!store.Save()) ::_exit(3);
    if (::write(report, &n, sizeof n) != sizeof n) ::_exit(4);
  }
}

// Kills at moments chosen by a seeded generator: after some saves, then after a spin of random
// length, so the kill lands anywhere in a save. After each kill the counter never went back, and
// the next store to open the folder leaves nothing in it but the file.
TEST(JsonPrefStoreCrash, RandomKillsNeverLoseASaveOrLeaveStrayFiles) {
  host_io_test::TempFolder folder;
  std::mt19937 random(20240305);
  int previous = 0;
  for (int round = 0; round < 40; ++round) {
    const int savesBeforeKill = std::uniform_int_distribution<int>(0, 3)(random);
    const int spin = std::uniform_int_distribution<int>(0, 400000)(random);
    SCOPED_TRACE("round " + std::to_string(round) + ", kill after " + std::to_string(savesBeforeKill) +
                 " saves and a spin of " + std::to_string(spin));
    int pipeFds[2];
    ASSERT_EQ(::pipe2(pipeFds, O_CLOEXEC), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(pipeFds[0]);
      SaveOnFromTheFile(folder.Path(), pipeFds[1]);
    }
    ::close(pipeFds[1]);
    int lastSaved = previous;
    for (int i = 0; i < savesBeforeKill; ++i) {
      int n = 0;
      ASSERT_EQ(::read(pipeFds[0], &n, sizeof n), static_cast<ssize_t>(sizeof n));
      lastSaved = n;
    }
    volatile int sink = 0;
    for (int i = 0; i < spin; ++i) sink = i;
    (void)sink;
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the saver stopped by itself: " << status;
    // Saves reported after the ones waited for also returned true before the kill.
    for (int n = 0; ::read(pipeFds[0], &n, sizeof n) == static_cast<ssize_t>(sizeof n);) lastSaved = n;
    ::close(pipeFds[0]);

    int counter = 0;
    if (fs::exists(folder.Path() / "prefs.json")) {
      counter = ExpectOneCompleteSave(folder.Path(), lastSaved);
    } else {
      EXPECT_EQ(lastSaved, 0) << "a reported save is missing";
    }
    EXPECT_GE(counter, previous) << "the counter went back";
    previous = counter;
    host::LogCapture log;
    EXPECT_EQ(host::JsonFilePrefStore(folder.Path()).GetInt("counter"), counter);
    EXPECT_EQ(log.Lines(), std::vector<std::string>{});
    const std::vector<std::string> expected =
        counter > 0 ? std::vector<std::string>{"prefs.json"} : std::vector<std::string>{};
    EXPECT_EQ(host_io_test::Names(folder.Path()), expected);
    if (::testing::Test::HasFailure()) return;
  }
  EXPECT_GT(previous, 0);
}

}  // namespace
