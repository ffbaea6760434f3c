// The desktop opener against a fake xdg-open placed alone on PATH.
#include "platform/host/system_url_opener.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/host/log.h"
#include "test_files.h"

namespace {

namespace fs = std::filesystem;
using host_io_test::ReadBytes;
using host_io_test::WriteBytes;
using namespace std::chrono_literals;

// Generous: only a broken reaper ever gets near it.
constexpr auto kViewerLimit = 60s;

// True when this process has no child at all, neither running nor a zombie.
bool NoChildren() {
  int status = 0;
  errno = 0;
  return ::waitpid(-1, &status, WNOHANG) == -1 && errno == ECHILD;
}

// Looks without reaping, so that it cannot do the reaper's work for it.
bool NoChildrenPeek() {
  siginfo_t info{};
  return ::waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT) == -1 && errno == ECHILD;
}

class SystemUrlOpenerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(NoChildren()) << "a child from an earlier test is still around";
    // Only the fake is on PATH; it needs no other program.
    env_.Set("PATH", bin_.Path().string());
  }

  // The fake records its argument count and arguments, one a line; with `gate` it first waits
  // until a line is written to the FIFO `gate`.
  void InstallFake(bool gated) {
    std::string script = "#!/bin/sh\n";
    if (gated) script += "read line < '" + Gate().string() + "'\n";
    script += "{ printf '%s\\n' \"$#\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > '" + Argv().string() +
              "'\n";
    const fs::path fake = bin_.Path() / "xdg-open";
    WriteBytes(fake, script);
    fs::permissions(fake, fs::perms(0755));
    if (gated) {
      ASSERT_EQ(::mkfifo(Gate().c_str(), 0600), 0);
    }
  }

  void OpenGate() {
    int fd = ::open(Gate().c_str(), O_WRONLY);  // waits for the fake to reach its read
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "go\n", 3), 3);
    ::close(fd);
  }

  fs::path Argv() const { return bin_.Path() / "argv"; }
  fs::path Gate() const { return bin_.Path() / "gate"; }

  host_io_test::TempFolder bin_;
  host_io_test::EnvGuard env_;
  host::LogCapture log_;
};

TEST_F(SystemUrlOpenerTest, UrlArrivesAsOneArgumentAndNoShellSeesIt) {
  InstallFake(false);
  const fs::path pwned = bin_.Path() / "pwned";
  const std::string p = pwned.string();
  // What is sent and logged: shell characters percent-encoded, the rest as given.
  const std::vector<std::pair<std::string, std::string>> urls = {
      {"https://example.test/plain", "https://example.test/plain"},
      {"https://example.test/?a=1;touch${IFS}" + p, "https://example.test/?a=1%3Btouch%24%7BIFS%7D" + p},
      {"https://example.test/$(touch${IFS}" + p + ")", "https://example.test/%24(touch%24%7BIFS%7D" + p + ")"},
      {"https://example.test/`touch${IFS}" + p + "`", "https://example.test/%60touch%24%7BIFS%7D" + p + "%60"},
      {"https://example.test/'\"|touch${IFS}" + p + "&>x<y",
       "https://example.test/%27%22%7Ctouch%24%7BIFS%7D" + p + "&%3Ex%3Cy"},
      {"market://details?id=x&b=%24", "market://details?id=x&b=%24"},
  };
  host::SystemUrlOpener opener;
  for (const auto& [url, sent] : urls) {
    SCOPED_TRACE(url);
    fs::remove(Argv());
    log_.Clear();
    ASSERT_TRUE(opener.Open(url));
    ASSERT_TRUE(opener.WaitForViewers(kViewerLimit));
    EXPECT_EQ(ReadBytes(Argv()), "1\n" + sent + "\n");
    EXPECT_EQ(log_.Lines(), std::vector<std::string>{"Open URL: " + sent});
    EXPECT_TRUE(NoChildren());
  }
  EXPECT_FALSE(fs::exists(pwned));
}

TEST_F(SystemUrlOpenerTest, ReturnsBeforeTheViewerEndsAndThenReapsIt) {
  InstallFake(true);
  host::SystemUrlOpener opener;
  ASSERT_TRUE(opener.Open("https://example.test/a"));
  // The fake cannot finish before the gate opens, so Open did not wait for it.
  EXPECT_FALSE(opener.WaitForViewers(0ms));
  EXPECT_FALSE(NoChildrenPeek());
  OpenGate();
  ASSERT_TRUE(opener.WaitForViewers(kViewerLimit));
  EXPECT_EQ(ReadBytes(Argv()), "1\nhttps://example.test/a\n");
  EXPECT_TRUE(NoChildren());
}

TEST_F(SystemUrlOpenerTest, AViewerOutlivingTheOpenerIsStillReaped) {
  InstallFake(true);
  auto opener = std::make_unique<host::SystemUrlOpener>();
  ASSERT_TRUE(opener->Open("https://example.test/a"));
  opener.reset();
  OpenGate();
  // Nothing left to wait on: poll, without reaping, until the reaper thread has done its work.
  const auto limit = std::chrono::steady_clock::now() + kViewerLimit;
  while (!NoChildrenPeek() && std::chrono::steady_clock::now() < limit) std::this_thread::sleep_for(1ms);
  EXPECT_TRUE(NoChildrenPeek());
  EXPECT_EQ(ReadBytes(Argv()), "1\nhttps://example.test/a\n");
}

TEST_F(SystemUrlOpenerTest, MissingXdgOpenIsALogLineAndFalse) {
  host::SystemUrlOpener opener;
  EXPECT_FALSE(opener.Open("https://example.test/a"));
  EXPECT_EQ(log_.Lines(),
            std::vector<std::string>{"URL not opened, xdg-open could not be started: No such file or directory"});
  EXPECT_TRUE(opener.WaitForViewers(0ms));
  EXPECT_TRUE(NoChildren());
}

TEST_F(SystemUrlOpenerTest, RefusedUrlStartsNothing) {
  InstallFake(false);
  host::SystemUrlOpener opener;
  EXPECT_FALSE(opener.Open("-https://example.test"));
  EXPECT_FALSE(opener.Open("https://example.test/a b"));
  EXPECT_EQ(log_.Lines(), (std::vector<std::string>{"URL refused: -https://example.test",
                                                     R"(URL refused: https://example.test/a\x20b)"}));
  EXPECT_TRUE(opener.WaitForViewers(0ms));
  EXPECT_TRUE(NoChildren());
  EXPECT_FALSE(fs::exists(Argv()));
}

}  // namespace
