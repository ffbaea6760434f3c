/*
 * Checks how script text becomes a list of steps, which message each kind of bad line gives, and
 * which files may be loaded as scripts. Parsing is tested on strings through ParseScript, with the
 * bad lines in a table that ScriptRejects runs row by row. LoadScript is tested on real files,
 * links and special files made in a temporary folder, because its refusals depend on what the path
 * leads to.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "app/program/script.h"

namespace {

using program::ParseScript;
using Kind = program::ScriptStep::Kind;

TEST(Script, ParsesEveryCommand) {
  std::string error;
  // Repeated times such as the two steps at 2 are fine; only a time smaller than the one before is
  // refused. Runs of spaces between words count as one separator.
  const auto script = ParseScript(
      "# a tour\n"
      "\n"
      "at 0 click StartButton\n"
      "at 1.5 key escape\r\n"
      "at 2 shot out/entry.png\n"
      "at 2 expect-log \"Loaded \\\"Scan\\\" \\\\ ok\"\n"
      "at 3   expect-pref   index 3\n"
      "at 3 expect-pref name Phone\n"
      "at 3 expect-pref code \"7\"\n"
      "at 10 quit\n",
      &error);
  ASSERT_TRUE(script) << error;
  const auto& s = script->steps;
  // Ten lines give eight steps: the comment and the blank line make none.
  ASSERT_EQ(s.size(), 8u);
  EXPECT_EQ(s[0].kind, Kind::Click);
  EXPECT_EQ(s[0].first, "StartButton");
  // Lines are counted from 1 and include those without a step, so messages match what an editor
  // shows.
  EXPECT_EQ(s[0].line, 3);
  EXPECT_EQ(s[1].kind, Kind::Key);
  EXPECT_DOUBLE_EQ(s[1].at, 1.5);
  // The step keeps its source text for failure messages, without the carriage return of a Windows
  // line end.
  EXPECT_EQ(s[1].text, "at 1.5 key escape");
  EXPECT_EQ(s[2].kind, Kind::Shot);
  EXPECT_EQ(s[2].first, "out/entry.png");
  EXPECT_EQ(s[3].kind, Kind::ExpectLog);
  EXPECT_EQ(s[3].first, "Loaded \"Scan\" \\ ok");
  EXPECT_EQ(s[4].kind, Kind::ExpectPref);
  // An unquoted whole number is compared as an integer preference, other values as strings; quotes
  // force the string form.
  EXPECT_TRUE(s[4].secondIsInt);
  EXPECT_EQ(s[4].intValue, 3);
  EXPECT_FALSE(s[5].secondIsInt);
  EXPECT_EQ(s[5].second, "Phone");
  EXPECT_FALSE(s[6].secondIsInt) << "a quoted number is a string";
  EXPECT_EQ(s[7].kind, Kind::Quit);
  EXPECT_DOUBLE_EQ(s[7].at, 10);
}

// The name becomes part of the test's name, so it must be unique in the table and hold only
// letters, digits or underscores.
struct BadScript {
  const char* name;
  const char* text;
  const char* error;
};

class ScriptRejects : public ::testing::TestWithParam<BadScript> {};

TEST_P(ScriptRejects, SayingWhichLine) {
  std::string error;
  // A bad line gives no script at all, not the steps read before it.
  EXPECT_FALSE(ParseScript(GetParam().text, &error));
  EXPECT_EQ(error, GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScriptRejects,
    ::testing::Values(
        BadScript{"NoAt", "click X\n", "line 1: a step starts with 'at SECONDS'"},
        BadScript{"BadTime", "at soon quit\n", "line 1: bad time 'soon'"},
        BadScript{"NegativeTime", "at -1 quit\n", "line 1: bad time '-1'"},
        BadScript{"TimeGoesBack", "at 2 quit\n\nat 1 quit\n", "line 3: time 1 is before the previous step's"},
        BadScript{"NoCommand", "at 1\n", "line 1: a step needs a time and a command"},
        BadScript{"UnknownCommand", "at 1 jump\n", "line 1: unknown command 'jump'"},
        BadScript{"ClickWithoutName", "at 1 click\n", "line 1: click needs one control name"},
        BadScript{"ClickTwoNames", "at 1 click A B\n", "line 1: click needs one control name"},
        BadScript{"UnknownKey", "at 1 key enter\n", "line 1: unknown key 'enter' (known: escape)"},
        BadScript{"PrefWithoutValue", "at 1 expect-pref index\n", "line 1: expect-pref needs a key and a value"},
        BadScript{"Unterminated", "at 1 expect-log \"open\n", "line 1: unterminated quoted text"},
        BadScript{"BadEscape", "at 1 expect-log \"a\\n\"\n", "line 1: unknown escape \\n"},
        BadScript{"QuitWithArgument", "at 1 quit now\n", "line 1: quit takes nothing"}),
    [](const ::testing::TestParamInfo<BadScript>& p) { return std::string(p.param.name); });

// A script file is read whole and only when it is a regular file: a FIFO would block the start,
// an endless file fill the memory, and a folder is no script.
TEST(Script, OnlyARegularFileOfAPageOrSoIsLoaded) {
  namespace fs = std::filesystem;
  std::string pattern = (fs::temp_directory_path() / "xray-script-XXXXXX").string();
  // mkdtemp writes the folder's real name over the X's, so the string must be modifiable and is
  // used as the root only afterwards.
  ASSERT_TRUE(mkdtemp(pattern.data()));
  const fs::path root = pattern;
  std::ofstream(root / "tour.script") << "at 1 quit\n";
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> make;
    const char* error;  // nullptr: loads
  };
  // The two links show that the target counts and not the link: one to a regular file loads, one
  // to /dev/zero is refused as a device. The large file is a single byte over the limit.
  const Case cases[] = {
      {"a script", [&](const fs::path& p) { fs::copy_file(root / "tour.script", p); }, nullptr},
      {"a link the user named", [&](const fs::path& p) { fs::create_symlink(root / "tour.script", p); }, nullptr},
      {"a folder", [](const fs::path& p) { fs::create_directory(p); }, "cannot be read (a folder, not a regular file)"},
      {"a FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
       "cannot be read (a FIFO, not a regular file)"},
      {"a device", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); },
       "cannot be read (a device, not a regular file)"},
      {"too large", [](const fs::path& p) { std::ofstream(p) << std::string(program::kMaxScriptBytes + 1, '#'); },
       "cannot be read (larger than"},
      {"missing", [](const fs::path&) {}, "cannot be read (No such file or directory)"},
  };
  int n = 0;
  for (const Case& c : cases) {
    // A new name for each case, since the folder, FIFO or link of an earlier one still stands
    // under its own.
    const fs::path path = root / ("case" + std::to_string(n++));
    c.make(path);
    std::string error;
    const auto script = program::LoadScript(path.string(), &error);
    if (!c.error) {
      ASSERT_TRUE(script) << c.what << ": " << error;
      EXPECT_EQ(script->steps.size(), 1u) << c.what;
      continue;
    }
    EXPECT_FALSE(script) << c.what;
    // rfind with position 0 tests for a prefix, because the "larger than" message goes on with
    // text not spelled out in the table.
    EXPECT_EQ(error.rfind(path.string() + ": " + c.error, 0), 0u) << c.what << ": " << error;
  }
  // Removes links themselves and not what they point to, so /dev/zero is not touched.
  fs::remove_all(root);
}

}  // namespace
