/*
 * Runs DefaultPrefsFolder through a table of environment settings and checks both the folder it
 * returns and the lines it logs. The rows pin down an order: XRAY_PREFS_DIR, then XDG_CONFIG_HOME,
 * then HOME, then the home folder in the user database. Each row sets all three variables afresh,
 * so neither the caller's environment nor an earlier row decides a result.
 */
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/host/json_pref_store.h"
#include "platform/host/log.h"
#include "platform/host/user_dirs.h"
#include "test_files.h"

namespace {

std::string AccountHome() {
  const passwd* entry = ::getpwuid(::getuid());
  return entry && entry->pw_dir ? entry->pw_dir : "";
}

struct FolderCase {
  const char* name;
  // nullopt means unset, which is kept apart from set but empty.
  std::optional<std::string> prefsDir, configHome, home;
  std::string expected;  // "~" stands for the account's home folder from the user database
  // Null means the row must log nothing, as with a relative HOME, which is passed over silently.
  const char* refused = nullptr;  // the variable a log line says is refused
};

const FolderCase kFolderCases[] = {
    {"XRAY_PREFS_DIR wins", "/srv/prefs", "/cfg", "/home/u", "/srv/prefs"},
    {"empty XRAY_PREFS_DIR is ignored", "", "/cfg", "/home/u", "/cfg/some-app"},
    {"XDG_CONFIG_HOME", std::nullopt, "/cfg", "/home/u", "/cfg/some-app"},
    {"unset XDG_CONFIG_HOME", std::nullopt, std::nullopt, "/home/u", "/home/u/.config/some-app"},
    {"empty XDG_CONFIG_HOME", std::nullopt, "", "/home/u", "/home/u/.config/some-app"},
    {"relative XRAY_PREFS_DIR", "prefs", "/cfg", "/home/u", "/cfg/some-app", "XRAY_PREFS_DIR"},
    {"relative XDG_CONFIG_HOME", std::nullopt, "cfg", "/home/u", "/home/u/.config/some-app", "XDG_CONFIG_HOME"},
    {"unset HOME", std::nullopt, std::nullopt, std::nullopt, "~/.config/some-app"},
    {"empty HOME, relative XDG_CONFIG_HOME", std::nullopt, "relative", "", "~/.config/some-app",
     "XDG_CONFIG_HOME"},
    {"relative HOME", std::nullopt, std::nullopt, "home/u", "~/.config/some-app"},
};

TEST(DefaultPrefsFolder, FollowsTheEnvironmentAndFallsBack) {
  const std::string accountHome = AccountHome();
  ASSERT_FALSE(accountHome.empty());
  // With an account home of /home/u, taking HOME and falling back to the database would give the
  // same path.
  ASSERT_NE(accountHome, "/home/u");
  ASSERT_TRUE(host::SetAppFolderName("some-app"));
  for (const FolderCase& c : kFolderCases) {
    SCOPED_TRACE(c.name);
    host_io_test::EnvGuard env;
    env.Set("XRAY_PREFS_DIR", c.prefsDir);
    env.Set("XDG_CONFIG_HOME", c.configHome);
    env.Set("HOME", c.home);
    std::string expected = c.expected;
    // For an account home of /root, "~/.config/some-app" becomes "/root/.config/some-app".
    if (expected.rfind("~", 0) == 0) expected = accountHome + expected.substr(1);
    host::LogCapture log;
    EXPECT_EQ(host::DefaultPrefsFolder(), std::filesystem::path(expected));
    if (!c.refused) {
      EXPECT_EQ(log.Lines(), std::vector<std::string>{});
      continue;
    }
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].rfind(std::string(c.refused) + " is not an absolute path", 0), 0u) << log.Lines()[0];
  }
}

}  // namespace
