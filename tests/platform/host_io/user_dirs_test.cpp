/*
 * Works out the user's pictures and cache folders from environment values and the text of
 * user-dirs.dirs, and compares them with fixed paths. A table of texts goes straight to the parser
 * with /home/u as home. The fixture tests instead pass a lookup over a map, so a test sets a
 * variable by writing to that map, and the settings files are real ones in a temp folder. The
 * application folder name outlives a single call, so each test that depends on it sets it first.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/host/log.h"
#include "platform/host/user_dirs.h"
#include "tests/platform/host_io/test_files.h"

namespace {

namespace fs = std::filesystem;

TEST(UserDirs, ReadsThePicturesLine) {
  struct Case {
    const char* name;
    const char* text;
    std::optional<fs::path> want;
  };
  // std::nullopt means the text gives no usable folder. The paths are compared element by element,
  // so "$HOME/" has to come out as /home/u without the trailing slash: /home/u/ would not be
  // equal.
  const Case cases[] = {
      {"home relative", "XDG_PICTURES_DIR=\"$HOME/Pictures\"\n", fs::path("/home/u/Pictures")},
      {"localised", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", fs::path("/home/u/Bilder")},
      {"absolute", "XDG_PICTURES_DIR=\"/data/photos\"\n", fs::path("/data/photos")},
      {"comments and other keys", "# written by the tool\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                                  "  XDG_PICTURES_DIR = \"$HOME/Pics\"  \n", fs::path("/home/u/Pics")},
      {"a commented line is not read", "#XDG_PICTURES_DIR=\"$HOME/Old\"\n", std::nullopt},
      {"escaped quote and space", "XDG_PICTURES_DIR=\"$HOME/My \\\"Pics\\\" x\"\n",
       fs::path("/home/u/My \"Pics\" x")},
      {"the home folder itself", "XDG_PICTURES_DIR=\"$HOME/\"\n", fs::path("/home/u")},
      {"relative value ignored", "XDG_PICTURES_DIR=\"Pictures\"\n", std::nullopt},
      {"empty value ignored", "XDG_PICTURES_DIR=\"\"\n", std::nullopt},
      {"unquoted ignored", "XDG_PICTURES_DIR=$HOME/Pictures\n", std::nullopt},
      {"unterminated quote ignored", "XDG_PICTURES_DIR=\"$HOME/Pictures\n", std::nullopt},
      {"$HOMEX is not $HOME", "XDG_PICTURES_DIR=\"$HOMEX/p\"\n", std::nullopt},
      {"last line wins", "XDG_PICTURES_DIR=\"$HOME/A\"\nXDG_PICTURES_DIR=\"$HOME/B\"\n", fs::path("/home/u/B")},
      {"a bad later line keeps the earlier", "XDG_PICTURES_DIR=\"$HOME/A\"\nXDG_PICTURES_DIR=\"rel\"\n",
       fs::path("/home/u/A")},
      {"CRLF line ends", "XDG_PICTURES_DIR=\"$HOME/Win\"\r\n", fs::path("/home/u/Win")},
      {"no such key", "XDG_MUSIC_DIR=\"$HOME/Music\"\n", std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(host::UserDirFromText(c.text, "XDG_PICTURES_DIR", "/home/u"), c.want) << c.name;
}

// The folders, from a fake environment and real files.
class UserFolders : public testing::Test {
 protected:
  // The lambda looks in env_ at each call, so it sees values set after it was made, and it must
  // not outlive the fixture. The pointer it returns belongs to the string in the map and holds
  // until that entry changes. An unset name gives nullptr, a name set to "" gives an empty string.
  host::EnvLookup Env() {
    return [this](const char* name) -> const char* {
      auto it = env_.find(name);
      return it == env_.end() ? nullptr : it->second.c_str();
    };
  }
  host_io_test::TempFolder temp_;
  std::map<std::string, std::string> env_;
};

TEST_F(UserFolders, PicturesFromTheConfigFileElseTheDefault) {
  // The steps build on one another, and each source names another folder, so the result tells
  // which was used: Pictures is the default, Fotos the file under home, /srv/pics the one under
  // XDG_CONFIG_HOME.
  const fs::path home = temp_.Path() / "home";
  env_["HOME"] = home.string();
  EXPECT_EQ(host::PicturesFolder(Env()), home / "Pictures") << "no file";
  fs::create_directories(home / ".config");
  fs::create_directories(temp_.Path() / "cfg");
  host_io_test::WriteBytes(home / ".config" / "user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/Fotos\"\n");
  EXPECT_EQ(host::PicturesFolder(Env()), home / "Fotos");
  env_["XDG_CONFIG_HOME"] = (temp_.Path() / "cfg").string();
  EXPECT_EQ(host::PicturesFolder(Env()), home / "Pictures") << "the file under XDG_CONFIG_HOME is read, and is missing";
  host_io_test::WriteBytes(temp_.Path() / "cfg" / "user-dirs.dirs", "XDG_PICTURES_DIR=\"/srv/pics\"\n");
  EXPECT_EQ(host::PicturesFolder(Env()), fs::path("/srv/pics"));
  env_["XDG_CONFIG_HOME"] = "relative/cfg";
  EXPECT_EQ(host::PicturesFolder(Env()), home / "Fotos") << "a relative XDG_CONFIG_HOME is ignored";
}

// Only a regular file is read: anything else at the name would hang or flood the start.
TEST_F(UserFolders, ASettingsFileThatIsNotAFileIsPassedOverWithALine) {
  const fs::path home = temp_.Path() / "home";
  const fs::path file = home / ".config" / "user-dirs.dirs";
  env_["HOME"] = home.string();
  fs::create_directories(home / ".config");
  // The target of the link row. It lies outside home, so Fotos can come only from following the
  // link.
  host_io_test::WriteBytes(temp_.Path() / "dotfiles", "XDG_PICTURES_DIR=\"$HOME/Fotos\"\n");
  struct Case {
    const char* what;
    // Creates the entry at `file`, where nothing is left from the row before. A failed ASSERT in
    // it leaves the lambda only, not the test.
    std::function<void()> make;
    fs::path pictures;
    const char* logged;  // nullptr: no line
  };
  // The 1 MiB file holds nothing but '#', which sets no folder even when read, so the logged text
  // is what shows that its size was the reason.
  const Case cases[] = {
      {"a FIFO", [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }, home / "Pictures", "a FIFO, not a regular file"},
      {"a folder", [&] { fs::create_directory(file); }, home / "Pictures", "a folder, not a regular file"},
      {"too large", [&] { host_io_test::WriteBytes(file, std::string(1 << 20, '#')); }, home / "Pictures",
       "larger than"},
      {"a link to the user's dotfiles", [&] { fs::create_symlink(temp_.Path() / "dotfiles", file); }, home / "Fotos",
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Takes away whatever kind of entry the last row made; for a link that is the link and not its
    // target. On the first row there is nothing to remove, which is no error.
    fs::remove_all(file);
    c.make();
    host::LogCapture log;
    EXPECT_EQ(host::PicturesFolder(Env()), c.pictures);
    if (!c.logged) {
      EXPECT_EQ(log.Lines(), std::vector<std::string>{});
      continue;
    }
    ASSERT_EQ(log.Lines().size(), 1u);
    // rfind from position 0 can match only at the start, so a result of 0 means the line begins
    // with the path.
    EXPECT_EQ(log.Lines()[0].rfind(file.string() + " is not used (", 0), 0u) << log.Lines()[0];
    EXPECT_NE(log.Lines()[0].find(c.logged), std::string::npos) << log.Lines()[0];
  }
}

TEST_F(UserFolders, CacheFolderFollowsXdgCacheHome) {
  ASSERT_TRUE(host::SetAppFolderName("some-app"));
  env_["HOME"] = "/home/u";
  EXPECT_EQ(host::AppCacheFolder(Env()), fs::path("/home/u/.cache/some-app"));
  env_["XDG_CACHE_HOME"] = "/var/cache/u";
  EXPECT_EQ(host::AppCacheFolder(Env()), fs::path("/var/cache/u/some-app"));
  // A relative value, and the empty one below, count as unset: the result goes back to .cache
  // under HOME.
  env_["XDG_CACHE_HOME"] = "rel";
  EXPECT_EQ(host::AppCacheFolder(Env()), fs::path("/home/u/.cache/some-app"));
  env_["XDG_CACHE_HOME"] = "";
  EXPECT_EQ(host::AppCacheFolder(Env()), fs::path("/home/u/.cache/some-app"));
}

// The name becomes one component of paths under the user's folders: anything that would climb
// out of them or add a level is refused and the name set before stays.
TEST(AppFolderName, TakesOnePathComponentOnly) {
  ASSERT_TRUE(host::SetAppFolderName("kept-app"));
  // The last name needs its length of 5: made from the literal alone, the view would end at the
  // zero byte and be the acceptable name "nul".
  for (const std::string_view bad : {std::string_view(""), std::string_view("."), std::string_view(".."),
                                     std::string_view("a/b"), std::string_view("/abs"),
                                     std::string_view("nul\0x", 5)}) {
    SCOPED_TRACE(std::string(bad));
    EXPECT_FALSE(host::SetAppFolderName(bad));
    EXPECT_EQ(host::AppFolderName(), "kept-app");
  }
  // Only the exact names "." and ".." are special; dots at either end of a longer name still make
  // one component.
  EXPECT_TRUE(host::SetAppFolderName("..dots.are.fine.."));
  // The key is wrapped in a string_view because == on two char pointers would compare addresses,
  // not text.
  EXPECT_EQ(host::AppCacheFolder([](const char* k) { return std::string_view(k) == "HOME" ? "/h" : nullptr; }),
            fs::path("/h/.cache/..dots.are.fine.."));
}

}  // namespace
