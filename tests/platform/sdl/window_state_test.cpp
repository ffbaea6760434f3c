/*
 * Checks how a window's position and size are kept between runs: the JSON text, the path and the
 * file itself. Text that cannot be parsed gives a reason, and loading passes such a reason on in a
 * log line, while a file that does not exist is silent. The file test works in a temporary folder
 * that is removed when the test ends.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/host/log.h"
#include "platform/sdl/window_state.h"

namespace {

namespace fs = std::filesystem;

class Folder {
 public:
  Folder() {
    std::string pattern = (fs::temp_directory_path() / "window-state-XXXXXX").string();
    // mkdtemp writes the unique name over the X's in the buffer, so it needs a string it can
    // change. On failure path_ stays empty, which users of the folder have to check.
    if (::mkdtemp(pattern.data())) path_ = pattern;
  }
  ~Folder() {
    // The overload with an error code is used because an exception thrown from a destructor would
    // end the program.
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
  }
  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

TEST(WindowState, TextRoundTripsAndBadTextIsRefusedWithAReason) {
  // The negative x is deliberate: a window may lie partly off the left edge of the display.
  const sdl::WindowState state{-40, 120, 1344, 756, true};
  std::string error;
  EXPECT_EQ(sdl::ParseWindowState(sdl::WindowStateText(state), error), state) << error;

  struct Case {
    const char* text;
    const char* reason;
  };
  // A number must be written as a whole one before its range is looked at: 1e9 is refused for its
  // form, 99999999 for its size.
  const Case cases[] = {
      {"", "not a JSON object"},
      {"[1, 2]", "not a JSON object"},
      {R"({"x": 1, "y": 2, "width": 640, "height": 480})", "no boolean \"maximised\""},
      {R"({"x": 1, "y": 2, "width": 640, "maximised": false})", "no whole number \"height\""},
      {R"({"x": 1, "y": 2, "width": 0, "height": 480, "maximised": false})", "\"width\" out of range"},
      {R"({"x": 1e9, "y": 2, "width": 640, "height": 480, "maximised": false})", "no whole number \"x\""},
      {R"({"x": 99999999, "y": 2, "width": 640, "height": 480, "maximised": false})", "\"x\" out of range"},
      {R"({"x": 1, "y": "2", "width": 640, "height": 480, "maximised": false})", "no whole number \"y\""},
      {R"({"x": 1, "y": 2, "width": 640, "height": 480, "maximised": 1})", "no boolean \"maximised\""},
  };
  for (const Case& c : cases) {
    // Cleared so that a reason left by the previous row cannot pass for this one's.
    error.clear();
    EXPECT_FALSE(sdl::ParseWindowState(c.text, error)) << c.text;
    EXPECT_EQ(error, c.reason) << c.text;
  }
}

TEST(WindowState, ThePathFollowsTheStateFolderOfTheDesktop) {
  struct Case {
    std::map<std::string, std::string> env;
    fs::path want;
  };
  // A relative XDG_STATE_HOME is treated as if it were unset, and the path falls back to
  // .local/state under HOME.
  const Case cases[] = {
      {{{"XDG_STATE_HOME", "/s"}, {"HOME", "/h"}}, "/s/some-app/window.json"},
      {{{"XDG_STATE_HOME", "relative"}, {"HOME", "/h"}}, "/h/.local/state/some-app/window.json"},
      {{{"HOME", "/h"}}, "/h/.local/state/some-app/window.json"},
  };
  ASSERT_TRUE(host::SetAppFolderName("some-app"));
  for (const Case& c : cases) {
    // Takes the place of getenv, with null for an unset name. The returned pointer stays valid
    // because the map belongs to the case.
    const auto env = [&c](const char* name) -> const char* {
      const auto it = c.env.find(name);
      return it == c.env.end() ? nullptr : it->second.c_str();
    };
    EXPECT_EQ(sdl::WindowStatePath(env), c.want);
  }
}

TEST(WindowState, SavedStateComesBackAndAFileThatIsNotOursIsIgnoredWithALogLine) {
  Folder folder;
  ASSERT_FALSE(folder.Path().empty());
  // The folder "deep" does not exist yet, so saving has to create it.
  const fs::path path = folder.Path() / "deep" / "window.json";
  host::LogCapture log;
  EXPECT_FALSE(sdl::LoadWindowState(path)) << "no file yet";
  EXPECT_TRUE(log.Lines().empty()) << "an absent file is not worth a line";

  const sdl::WindowState state{10, 20, 800, 600, false};
  ASSERT_TRUE(sdl::SaveWindowState(path, state));
  EXPECT_EQ(sdl::LoadWindowState(path), state);

  struct Case {
    const char* name;
    void (*make)(const fs::path& target, const fs::path& real);
    const char* reason;
  };
  // The link leads to a valid state file, so it is refused for being a link; its reason is the
  // start of the system's ELOOP message. Opening a FIFO for reading normally waits for a writer,
  // so a load that did not guard against that would hang here.
  const Case cases[] = {
      {"damaged", [](const fs::path& t, const fs::path&) { std::ofstream(t) << "{\"x\": "; }, "not a JSON object"},
      {"too large", [](const fs::path& t, const fs::path&) { std::ofstream(t) << std::string(5000, ' '); },
       "too large"},
      {"a link", [](const fs::path& t, const fs::path& real) { fs::create_symlink(real, t); }, "Too many levels"},
      {"a FIFO", [](const fs::path& t, const fs::path&) { ::mkfifo(t.c_str(), 0600); }, "not a regular file"},
      {"a folder", [](const fs::path& t, const fs::path&) { fs::create_directory(t); }, "not a regular file"},
  };
  for (const Case& c : cases) {
    const fs::path target = folder.Path() / (std::string(c.name) + ".json");
    c.make(target, path);
    // Exactly one line is expected per case, so the lines of earlier cases must go first.
    log.Clear();
    EXPECT_FALSE(sdl::LoadWindowState(target)) << c.name;
    ASSERT_EQ(log.Lines().size(), 1u) << c.name;
    EXPECT_NE(log.Lines()[0].find("window state " + target.string() + " ignored: " + c.reason), std::string::npos)
        << log.Lines()[0];
  }
}

}  // namespace
