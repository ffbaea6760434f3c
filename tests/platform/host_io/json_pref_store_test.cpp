/*
 * Checks a preference store that loads a JSON file when constructed, holds changes in memory and
 * writes them only on Save. The usual pattern is to set values, save, and open a second store on
 * the same folder to see what really reached the disk. Damaged or odd files are planted before a
 * store is opened, and must be moved aside with one log line while the store starts from defaults.
 * Failed saves are provoked after opening, and must leave the folder unchanged and the values
 * still held. Some tests alter process-wide state (umask, file size limit, signal handling,
 * locale), which has to be put back before other tests run.
 */
#include "platform/host/json_pref_store.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <chrono>
#include <csignal>
#include <clocale>
#include <cstring>
#include <functional>
#include <locale>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "platform/host/log.h"
#include "test_files.h"

namespace {

namespace fs = std::filesystem;
using host::JsonFilePrefStore;
using host_io_test::Names;
using host_io_test::ReadBytes;
using host_io_test::Snapshot;
using host_io_test::TempFolder;
using host_io_test::WriteBytes;

using host_io_test::kPrefsAsideName;
using host_io_test::PrefsFixedTime;

class JsonPrefStoreTest : public ::testing::Test {
 protected:
  // A subfolder that the fixture does not create: a test that plants a file must make it first,
  // while the others leave that to Save.
  fs::path Folder() const { return root_.Path() / "prefs"; }
  fs::path File() const { return Folder() / "prefs.json"; }
  // Every call builds a new store that reads the disk afresh. The fixed time makes the name of a
  // file kept aside predictable, so tests can compare it with kPrefsAsideName.
  JsonFilePrefStore Open() const { return JsonFilePrefStore(Folder(), PrefsFixedTime); }

  TempFolder root_;
};

TEST_F(JsonPrefStoreTest, OnlySavedValuesSurviveARestart) {
  {
    // The block ends the store's life without a second Save. Destruction must not write, so the 2
    // and the "unsaved" key are lost and the saved 1 remains.
    JsonFilePrefStore store = Open();
    store.SetInt("kept", 1);
    ASSERT_TRUE(store.Save());
    store.SetInt("kept", 2);
    store.SetInt("unsaved", 3);
  }
  JsonFilePrefStore again = Open();
  EXPECT_EQ(again.GetInt("kept"), 1);
  EXPECT_FALSE(again.HasKey("unsaved"));
}

TEST_F(JsonPrefStoreTest, FileIsOneFlatObjectOfNumbersAndStrings) {
  JsonFilePrefStore store = Open();
  store.SetInt("n", 5);
  store.SetInt("neg", -3);
  store.SetString("s", "x");
  ASSERT_TRUE(store.Save());
  nlohmann::json file = nlohmann::json::parse(ReadBytes(File()));
  EXPECT_EQ(file, nlohmann::json::parse(R"({"n": 5, "neg": -3, "s": "x"})"));
  EXPECT_TRUE(file["n"].is_number_integer());
  EXPECT_TRUE(file["s"].is_string());
}

// A hand-edited file may hold values the store never writes: they are not preferences, so they
// are dropped (one log line) and never written back; the ints and strings beside them stay.
TEST_F(JsonPrefStoreTest, ValuesOfOtherTypesAreDroppedAndNotWrittenBack) {
  fs::create_directories(Folder());
  // "over" and "under" lie one step outside the range of a 32-bit int, next to "max" and "min",
  // which just fit. Of the 13 keys, 4 are kept and 9 dropped, the count the log line must give.
  const std::string text = R"({"int": 7, "max": 2147483647, "min": -2147483648, "over": 2147483648,
    "under": -2147483649, "big": 18446744073709551615, "float": 1.5, "whole_float": 2.0,
    "bool": true, "null": null, "array": [1], "object": {"x": 1}, "digits": "12"})";
  WriteBytes(File(), text);
  host::LogCapture log;
  JsonFilePrefStore store = Open();
  // The lookups pass -5 and "d" as defaults, so a missing key or a value of the other type shows
  // up as the default. "digits" is present but reads as -5, because a string is not converted to a
  // number.
  struct Row {
    const char* key;
    bool has;
    int asInt;
    const char* asString;
  };
  // The minimum is written as -2147483647 - 1 because 2147483648 does not fit an int, so negating
  // that literal would give a wider type.
  const Row rows[] = {{"int", true, 7, "d"},         {"max", true, 2147483647, "d"}, {"min", true, -2147483647 - 1, "d"},
                      {"over", false, -5, "d"},      {"under", false, -5, "d"},      {"big", false, -5, "d"},
                      {"float", false, -5, "d"},     {"whole_float", false, -5, "d"}, {"bool", false, -5, "d"},
                      {"null", false, -5, "d"},      {"array", false, -5, "d"},      {"object", false, -5, "d"},
                      {"digits", true, -5, "12"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.key);
    EXPECT_EQ(store.HasKey(row.key), row.has);
    EXPECT_EQ(store.GetInt(row.key, -5), row.asInt);
    EXPECT_EQ(store.GetString(row.key, "d"), row.asString);
  }
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0].rfind("Preferences file " + File().string() + ": dropped 9 values", 0), 0u)
      << log.Lines()[0];

  store.SetInt("int", 8);
  ASSERT_TRUE(store.Save());
  EXPECT_EQ(nlohmann::json::parse(ReadBytes(File())),
            nlohmann::json::parse(R"({"int": 8, "max": 2147483647, "min": -2147483648, "digits": "12"})"));
  // The save would lose the nine dropped values for good, so the hand-edited text must survive
  // byte for byte under the aside name.
  EXPECT_EQ(ReadBytes(Folder() / kPrefsAsideName), text);
}

struct BadFile {
  const char* name;
  std::function<void(const fs::path& file)> make;
  const char* problem;  // what the log line says about the file
};

// Three kinds of trouble: text that does not parse, text that parses but has no object at the top
// level, and a name that holds something other than a regular file. The binary case passes its
// length of 4 because its first byte is NUL, which would otherwise end the string at once.
const BadFile kBadFiles[] = {
    {"truncated", [](const fs::path& f) { WriteBytes(f, R"({"a": 1, "b": "x)"); }, "is corrupt ("},
    {"empty", [](const fs::path& f) { WriteBytes(f, ""); }, "is corrupt ("},
    {"binary", [](const fs::path& f) { WriteBytes(f, std::string("\0\xff\xfe{", 4)); }, "is corrupt ("},
    {"trailing text", [](const fs::path& f) { WriteBytes(f, R"({"a": 1} x)"); }, "is corrupt ("},
    {"invalid UTF-8", [](const fs::path& f) { WriteBytes(f, "{\"a\": \"\xff\"}"); }, "is corrupt ("},
    {"array", [](const fs::path& f) { WriteBytes(f, R"([{"a": 1}])"); }, "is not a JSON object"},
    {"number", [](const fs::path& f) { WriteBytes(f, "42"); }, "is not a JSON object"},
    {"string", [](const fs::path& f) { WriteBytes(f, R"("a")"); }, "is not a JSON object"},
    {"null", [](const fs::path& f) { WriteBytes(f, "null"); }, "is not a JSON object"},
    {"a folder",
     [](const fs::path& f) {
       fs::create_directory(f);
       WriteBytes(f / "inside", "kept");
     },
     "could not be read (a folder, not a regular file)"},
    // Opening a FIFO for reading would wait for a writer forever.
    {"a FIFO", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); },
     "could not be read (a FIFO, not a regular file)"},
    // A link planted at the name: its target is neither read nor touched.
    {"a link", [](const fs::path& f) { fs::create_symlink("elsewhere.json", f); },
     "could not be read (a symbolic link, not a regular file)"},
};

// The snapshot entries of `before` under prefs.json, as they must appear under the aside name.
std::map<std::string, std::string> Renamed(const std::map<std::string, std::string>& before, const std::string& to) {
  std::map<std::string, std::string> after;
  for (const auto& [name, bytes] : before) {
    // Only the leading name is swapped and what follows is kept, so an entry "prefs.json/inside"
    // becomes the aside name plus "/inside". This lets a whole folder be compared after its move.
    after[name.rfind("prefs.json", 0) == 0 ? to + name.substr(std::strlen("prefs.json")) : name] = bytes;
  }
  return after;
}

TEST(JsonPrefStoreBadFile, IsKeptAsideWithOneLogLineAndDefaults) {
  for (const BadFile& bad : kBadFiles) {
    SCOPED_TRACE(bad.name);
    TempFolder folder;
    const fs::path file = folder.Path() / "prefs.json";
    bad.make(file);
    // Taken before the store is constructed, since loading is what moves the bad file.
    const auto before = Snapshot(folder.Path());

    host::LogCapture log;
    JsonFilePrefStore store(folder.Path(), PrefsFixedTime);
    ASSERT_EQ(log.Lines().size(), 1u);
    const std::string& line = log.Lines()[0];
    EXPECT_EQ(line.rfind("Preferences file " + file.string() + " " + bad.problem, 0), 0u) << line;
    EXPECT_NE(line.find("kept aside as " + (folder.Path() / kPrefsAsideName).string()), std::string::npos) << line;
    EXPECT_FALSE(store.HasKey("a"));
    EXPECT_EQ(store.GetInt("a", -5), -5);
    EXPECT_EQ(Snapshot(folder.Path()), Renamed(before, kPrefsAsideName));

    // The next save writes a fresh file and leaves the bad one where it was put.
    store.SetInt("a", 9);
    ASSERT_TRUE(store.Save());
    auto expected = Renamed(before, kPrefsAsideName);
    // Snapshot values are in the form Shown gives, so the fresh file's bytes go through it before
    // the comparison.
    expected["prefs.json"] = host_io_test::Shown(ReadBytes(file));
    EXPECT_EQ(Snapshot(folder.Path()), expected);
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(JsonFilePrefStore(folder.Path()).GetInt("a"), 9);
  }
}

TEST_F(JsonPrefStoreTest, ABadFileNeverReplacesAnEarlierOneKeptAside) {
  fs::create_directories(Folder());
  WriteBytes(Folder() / kPrefsAsideName, "earlier");
  WriteBytes(File(), "{broken");
  host::LogCapture log;
  JsonFilePrefStore store = Open();
  // When the aside name is taken, a "-1" is added to it, and the log must give the name really
  // used.
  const std::string second = std::string(kPrefsAsideName) + "-1";
  EXPECT_EQ(Names(Folder()), (std::vector<std::string>{kPrefsAsideName, second}));
  EXPECT_EQ(ReadBytes(Folder() / kPrefsAsideName), "earlier");
  EXPECT_EQ(ReadBytes(Folder() / second), "{broken");
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_NE(log.Lines()[0].find("kept aside as " + (Folder() / second).string()), std::string::npos);
}

// The umask belongs to the whole process. Setting it returns the old value, which the destructor
// puts back even when an ASSERT leaves the test early.
class UmaskGuard {
 public:
  explicit UmaskGuard(mode_t mask) : old_(::umask(mask)) {}
  ~UmaskGuard() { ::umask(old_); }

 private:
  mode_t old_;
};

mode_t Mode(const fs::path& path) {
  struct stat st {};
  // EXPECT rather than ASSERT, because ASSERT returns without a value and so works only in void
  // functions. If stat fails, the zeroed struct makes the result 0.
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

TEST_F(JsonPrefStoreTest, MissingFoldersAreMadePrivateAndTheFileIsPrivate) {
  // Under 022 a folder made with the common mode 0777 would come out as 0755, so the 0700 found
  // below must come from the store itself and not from the umask.
  UmaskGuard umask(022);
  const fs::path existing = root_.Path() / "config";
  fs::create_directory(existing);
  fs::permissions(existing, fs::perms(0755));
  const fs::path folder = existing / "a" / "b" / "xray-scanner";

  host::LogCapture log;
  JsonFilePrefStore store(folder);
  EXPECT_FALSE(store.HasKey("a"));
  EXPECT_FALSE(fs::exists(existing / "a"));  // loading alone makes nothing
  store.SetInt("a", 1);
  ASSERT_TRUE(store.Save());
  EXPECT_EQ(log.Lines(), std::vector<std::string>{});
  EXPECT_EQ(Mode(existing), 0755u);
  EXPECT_EQ(Mode(existing / "a"), 0700u);
  EXPECT_EQ(Mode(existing / "a" / "b"), 0700u);
  EXPECT_EQ(Mode(folder), 0700u);
  EXPECT_EQ(Mode(folder / "prefs.json"), 0600u);
  EXPECT_EQ(Names(folder), std::vector<std::string>{"prefs.json"});
  // A trailing slash must lead to the same folder and file.
  EXPECT_EQ(JsonFilePrefStore(existing / "a" / "b" / "xray-scanner/").GetInt("a"), 1);
}

TEST_F(JsonPrefStoreTest, TextThatIsNotUtf8IsRefusedAndSavingStillWorks) {
  JsonFilePrefStore store = Open();
  store.SetString("k", "before");
  host::LogCapture log;
  // The byte 0xff never occurs in UTF-8, and 0xc3 must be followed by a continuation byte, not a
  // space. The refusal comes when the value is set, so "before" stays in place and a later Save
  // has nothing it cannot write.
  store.SetString("k", "bad \xff value");
  store.SetInt("bad \xc3 key", 1);
  store.SetString("bad \xc3 key", "x");
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{
                             R"(Preference not set, the value is not valid UTF-8: "k")",
                             R"(Preference not set, the key is not valid UTF-8: "bad \ufffd key")",
                             R"(Preference not set, the key is not valid UTF-8: "bad \ufffd key")"}));
  EXPECT_EQ(store.GetString("k"), "before");
  EXPECT_FALSE(store.HasKey("bad \xc3 key"));
  EXPECT_TRUE(store.Save());
  EXPECT_EQ(Open().GetString("k"), "before");
}

// Each way a save can fail, none of which root can override. The folder must look exactly as it
// did before the save: the old file byte for byte and no temporary file left behind.
struct WriteFailure {
  // The order of use is prepare, open the store, cause, Save, undo, compare, clear, Save again.
  // What undo reverts is process-wide and cannot wait; clear removes obstacles on disk, which must
  // still be there for the comparison.
  const char* name;
  std::function<void(const fs::path& folder)> prepare;
  // Makes the save fail; returns what undoes it right after the save.
  std::function<std::function<void()>(const fs::path& folder)> cause;
  std::function<void(const fs::path& folder)> clear;
  const char* logPart;
};

const WriteFailure kWriteFailures[] = {
    {"the file size limit stops the write",
     [](const fs::path& folder) {
       JsonFilePrefStore old(folder);
       old.SetString("big", "old");
       old.SetInt("n", 1);
       ASSERT_TRUE(old.Save());
     },
     [](const fs::path&) -> std::function<void()> {
       rlimit saved{};
       ::getrlimit(RLIMIT_FSIZE, &saved);
       rlimit small = saved;
       // Only the soft limit is lowered; the hard limit stays, so an unprivileged process can
       // raise it again afterwards.
       small.rlim_cur = 1024;
       struct sigaction ignore {}, old {};
       // Writing past the limit raises SIGXFSZ, which by default ends the process. With the signal
       // ignored, the write fails with an error the store can report.
       ignore.sa_handler = SIG_IGN;
       ::sigaction(SIGXFSZ, &ignore, &old);
       EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
       // Captured by value, because these locals are gone by the time the undo function runs.
       return [saved, old] {
         ::setrlimit(RLIMIT_FSIZE, &saved);
         ::sigaction(SIGXFSZ, &old, nullptr);
       };
     },
     [](const fs::path&) {}, "Preferences not saved, writing "},
    {"prefs.json is a folder that is not empty", [](const fs::path&) {},
     [](const fs::path& folder) -> std::function<void()> {
       fs::create_directories(folder / "prefs.json" / "inside");
       WriteBytes(folder / "prefs.json" / "inside" / "file", "kept");
       return [] {};
     },
     [](const fs::path& folder) { fs::remove_all(folder / "prefs.json"); }, "Preferences not saved, opening "},
    {"the folder is a file", [](const fs::path&) {},
     [](const fs::path& folder) -> std::function<void()> {
       // Works only while the folder does not exist yet, which holds because prepare does nothing
       // here and opening a store creates nothing.
       WriteBytes(folder, "a file where the folder belongs");
       return [] {};
     },
     [](const fs::path& folder) { fs::remove(folder); },
     "Preferences not saved, the folder could not be made: "},
};

TEST(JsonPrefStoreWriteFailure, LeavesEverythingAsItWasAndSaysSo) {
  for (const WriteFailure& failure : kWriteFailures) {
    SCOPED_TRACE(failure.name);
    TempFolder root;
    const fs::path folder = root.Path() / "prefs";
    failure.prepare(folder);
    JsonFilePrefStore store(folder);
    // 64 KiB is far above the 1024-byte limit of the first case, so the write is sure to hit it.
    store.SetString("big", std::string(64 * 1024, 'n'));
    store.SetInt("n", 2);
    std::function<void()> undo = failure.cause(folder);
    // Taken after the cause, so an obstacle it planted counts as part of what Save must leave
    // alone.
    const auto before = Snapshot(root.Path());

    host::LogCapture log;
    const bool saved = store.Save();
    // Undone before any check, since a failing ASSERT would return and leave the limit and the
    // ignored signal in force for the rest of the run.
    undo();
    EXPECT_FALSE(saved);
    EXPECT_EQ(Snapshot(root.Path()), before);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].rfind(failure.logPart, 0), 0u) << log.Lines()[0];

    // The values are still held: once the cause is gone the same store saves them.
    failure.clear(folder);
    EXPECT_TRUE(store.Save());
    EXPECT_EQ(Names(folder), std::vector<std::string>{"prefs.json"});
    EXPECT_EQ(JsonFilePrefStore(folder).GetInt("n"), 2);
  }
}

// Grouping and a comma decimal point, as many locales have.
struct CommaNumpunct : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
  char do_thousands_sep() const override { return '.'; }
  // The string holds one char of value 3, not the digit: groups of three, repeated to the left, so
  // 1234567 prints as 1.234.567.
  std::string do_grouping() const override { return "\3"; }
};

// Callers switch the locale first. Both directions are covered: the raw text must hold plain
// digits, and a second store must read the same numbers back.
void ExpectNumbersWrittenPlainly(const fs::path& folder) {
  JsonFilePrefStore store(folder);
  store.SetInt("n", 1234567);
  store.SetInt("m", -7654321);
  ASSERT_TRUE(store.Save());
  const std::string text = ReadBytes(folder / "prefs.json");
  EXPECT_NE(text.find("\"n\": 1234567"), std::string::npos) << text;
  EXPECT_NE(text.find("\"m\": -7654321"), std::string::npos) << text;
  JsonFilePrefStore again(folder);
  EXPECT_EQ(again.GetInt("n"), 1234567);
  EXPECT_EQ(again.GetInt("m"), -7654321);
}

TEST(JsonPrefStoreLocale, NumbersIgnoreTheGlobalCppLocale) {
  TempFolder folder;
  // The new locale owns the facet and deletes it with its last copy, so there is no delete here.
  const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaNumpunct));
  std::ostringstream probe;
  probe << 1234567;
  EXPECT_EQ(probe.str(), "1.234.567");  // the locale is really in force
  ExpectNumbersWrittenPlainly(folder.Path());
  std::locale::global(previous);
}

TEST(JsonPrefStoreLocale, NumbersIgnoreTheCLocale) {
  // With a null name setlocale only reports the current setting. The result is copied because
  // later calls may overwrite the storage it points to.
  const std::string previous = std::setlocale(LC_ALL, nullptr);
  const char* chosen = nullptr;
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "ru_RU.UTF-8", "nl_NL.UTF-8"}) {
    // A null result means the locale is not installed. The decimal point is checked too, since a
    // locale without the comma would prove nothing.
    if (std::setlocale(LC_ALL, name) && std::strcmp(std::localeconv()->decimal_point, ",") == 0) {
      chosen = name;
      break;
    }
  }
  if (!chosen) {
    // A candidate may have been set and then rejected for its decimal point, so the old locale is
    // restored before skipping as well.
    std::setlocale(LC_ALL, previous.c_str());
    GTEST_SKIP() << "no C locale with a comma decimal point is installed (try: localedef -i de_DE -f UTF-8 "
                    "de_DE.UTF-8)";
  }
  TempFolder folder;
  ExpectNumbersWrittenPlainly(folder.Path());
  std::setlocale(LC_ALL, previous.c_str());
}

}  // namespace
