// Preference files and folders as a careless user, a crash or a second copy of the program leave
// them: the store starts every time, keeps what it can, and never writes what it did not load.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/host/atomic_file.h"
#include "platform/host/json_pref_store.h"
#include "platform/host/log.h"
#include "test_files.h"

namespace {

namespace fs = std::filesystem;
using host::JsonFilePrefStore;
using host_io_test::Names;
using host_io_test::ReadBytes;
using host_io_test::TempFolder;
using host_io_test::WriteBytes;

using host_io_test::kPrefsAsideName;
using host_io_test::PrefsFixedTime;

// No log line built from a file's content may grow with it.
constexpr std::size_t kLongestLine = 1024;

std::string Nested(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

struct CorruptFile {
  const char* name;
  std::string bytes;
  const char* problem;
};

// Each is moved aside whole; the store starts with defaults and says why in one short line.
TEST(JsonPrefStoreHostileFile, CorruptOnesAreKeptAsideAndTheStoreStarts) {
  const CorruptFile cases[] = {
      {"a number too large for a double", R"({"x": 1e999})", "is corrupt ("},
      {"a number too small for a double", R"({"x": -1e999, "y": 1})", "is corrupt ("},
      {"a bare out-of-range number", "1e999-0}(", "is corrupt ("},
      {"a huge unterminated string", "{\"a\": \"" + std::string(3u << 20, 'j'), "is corrupt ("},
      {"a huge bad literal", "{\"a\": " + std::string(3u << 20, 't') + "}", "is corrupt ("},
      {"larger than a preference file can be", "{\"a\": \"" + std::string(5u << 20, 'j') + "\"}",
       "is too large ("},
      {"an array at the top", "[" + Nested(1000) + "]", "is not a JSON object"},
  };
  for (const CorruptFile& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    WriteBytes(folder.Path() / "prefs.json", c.bytes);
    host::LogCapture log;
    JsonFilePrefStore store(folder.Path(), PrefsFixedTime);
    ASSERT_EQ(log.Lines().size(), 1u);
    const std::string& line = log.Lines()[0];
    EXPECT_LE(line.size(), kLongestLine);
    EXPECT_EQ(line.rfind("Preferences file " + (folder.Path() / "prefs.json").string() + " " + c.problem, 0), 0u)
        << line.substr(0, kLongestLine);
    EXPECT_FALSE(store.HasKey("x"));
    EXPECT_FALSE(store.HasKey("y"));
    EXPECT_EQ(Names(folder.Path()), std::vector<std::string>{kPrefsAsideName});
    EXPECT_EQ(ReadBytes(folder.Path() / kPrefsAsideName), c.bytes);
    store.SetInt("after", 1);
    EXPECT_TRUE(store.Save());
    EXPECT_EQ(JsonFilePrefStore(folder.Path()).GetInt("after"), 1);
  }
}

struct ForeignFile {
  const char* name;
  std::string bytes;
  std::vector<std::string> dropped;  // as quoted in the log line
};

// Values the store never writes are not preferences: they are dropped with one line, the
// preferences beside them are kept, and the file as it was is copied aside so nothing is lost.
TEST(JsonPrefStoreHostileFile, ValuesThatAreNotPreferencesAreDroppedAndTheFileCopiedAside) {
  const ForeignFile cases[] = {
      {"every other type",
       R"({"int": 7, "float": 1.5, "whole_float": 2.0, "bool": true, "null": null, "array": [1],
           "object": {"x": 1}, "s": "text", "max": 2147483647, "min": -2147483648})",
       {"float", "whole_float", "bool", "null", "array", "object"}},
      {"integers outside the int range",
       R"({"int": 7, "over": 2147483648, "under": -2147483649, "big": 18446744073709551615, "s": "text",
           "max": 2147483647, "min": -2147483648})",
       {"over", "under", "big"}},
      {"nesting a million deep",
       "{\"int\": 7, \"deep\": " + Nested(1'000'000) + R"(, "s": "text", "max": 2147483647, "min": -2147483648})",
       {"deep"}},
      {"objects nested deep",
       "{\"int\": 7, \"deep\": " + [] {
         std::string text;
         for (int i = 0; i < 100'000; ++i) text += "{\"k\":";
         return text + "1" + std::string(100'000, '}');
       }() + R"(, "s": "text", "max": 2147483647, "min": -2147483648})",
       {"deep"}},
      {"a value replaced by a later one of another type",
       R"({"int": 7, "s": "text", "max": 2147483647, "min": -2147483648, "int": [7]})", {"int"}},
  };
  for (const ForeignFile& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    const fs::path file = folder.Path() / "prefs.json";
    WriteBytes(file, c.bytes);
    host::LogCapture log;
    JsonFilePrefStore store(folder.Path(), PrefsFixedTime);
    for (const std::string& key : c.dropped) EXPECT_FALSE(store.HasKey(key)) << key;
    const bool intDropped = c.dropped.front() == "int";
    EXPECT_EQ(store.GetInt("int", -5), intDropped ? -5 : 7);
    EXPECT_EQ(store.GetString("s"), "text");
    EXPECT_EQ(store.GetInt("max"), 2147483647);
    EXPECT_EQ(store.GetInt("min"), -2147483647 - 1);
    ASSERT_EQ(log.Lines().size(), 1u);
    const std::string& line = log.Lines()[0];
    EXPECT_LE(line.size(), kLongestLine);
    EXPECT_EQ(line.rfind("Preferences file " + file.string() + ": dropped ", 0), 0u) << line;
    for (const std::string& key : c.dropped) EXPECT_NE(line.find('"' + key + '"'), std::string::npos) << line;
    EXPECT_NE(line.find("copied aside as " + (folder.Path() / kPrefsAsideName).string()), std::string::npos) << line;
    EXPECT_EQ(ReadBytes(folder.Path() / kPrefsAsideName), c.bytes);

    // The file is rewritten with the preferences alone, a flat object.
    ASSERT_TRUE(store.Save());
    nlohmann::json expected = {{"s", "text"}, {"max", 2147483647}, {"min", -2147483647 - 1}};
    if (!intDropped) expected["int"] = 7;
    EXPECT_EQ(nlohmann::json::parse(ReadBytes(file)), expected);
    EXPECT_EQ(Names(folder.Path()), (std::vector<std::string>{"prefs.json", kPrefsAsideName}));
  }
}

TEST(JsonPrefStoreHostileFile, ManyDroppedKeysAndLongKeysKeepTheLineShort) {
  TempFolder folder;
  nlohmann::json file = nlohmann::json::object();
  for (int i = 0; i < 5000; ++i) file["key " + std::to_string(i) + std::string(200, 'k')] = 1.5;
  file["kept"] = 3;
  WriteBytes(folder.Path() / "prefs.json", file.dump());
  host::LogCapture log;
  JsonFilePrefStore store(folder.Path(), PrefsFixedTime);
  EXPECT_EQ(store.GetInt("kept"), 3);
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_LE(log.Lines()[0].size(), kLongestLine);
  EXPECT_NE(log.Lines()[0].find("dropped 5000 values"), std::string::npos) << log.Lines()[0];
}

// A save that would make a file too large to load again is refused, keeping the old file.
TEST(JsonPrefStoreHostileFile, ASaveTooLargeToLoadAgainIsRefused) {
  TempFolder folder;
  JsonFilePrefStore store(folder.Path());
  store.SetString("s", "small");
  ASSERT_TRUE(store.Save());
  const std::string before = ReadBytes(folder.Path() / "prefs.json");
  store.SetString("s", std::string(5u << 20, 'b'));
  host::LogCapture log;
  EXPECT_FALSE(store.Save());
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0].rfind("Preferences not saved, they would be larger than ", 0), 0u) << log.Lines()[0];
  EXPECT_EQ(ReadBytes(folder.Path() / "prefs.json"), before);
  store.SetString("s", "small again");
  EXPECT_TRUE(store.Save());
}

// Killed writers of this and of earlier versions leave temporary files; the store that holds
// the folder removes them, and nothing else.
TEST(JsonPrefStoreHostileFile, StaleTemporaryFilesAreRemovedWhenTheStoreOpens) {
  TempFolder folder;
  const fs::path f = folder.Path();
  WriteBytes(f / "prefs.json", R"({"a": 1})");
  const std::string current = host::AtomicFile::TemporaryPrefix((f / "prefs.json").string());
  for (const std::string& stale : {current + "Q2x9aB", current + "zzzzzz", std::string("prefs.json.tmp-AbC123"),
                                   std::string("prefs.json.tmp-")}) {
    WriteBytes(f / stale, "{\"a\": 2");
  }
  const std::vector<std::string> others = {"notes.txt", "prefs.json.tmp", "xprefs.json.tmp-1", "prefs.json.corrupt-1"};
  for (const std::string& other : others) WriteBytes(f / other, "keep");
  fs::create_directory(f / "prefs.json.tmp-folder");  // only files are removed

  host::LogCapture log;
  JsonFilePrefStore store(f);
  EXPECT_EQ(store.GetInt("a"), 1);
  EXPECT_EQ(log.Lines(), std::vector<std::string>{});
  std::vector<std::string> expected = others;
  expected.push_back("prefs.json");
  expected.push_back("prefs.json.tmp-folder");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Names(f), expected);
}

// Two copies of the program on one folder: the first holds it for its life; the second reads the
// preferences but keeps its changes in memory, so neither silently undoes the other's saves.
TEST(JsonPrefStoreHostileFile, ASecondStoreOnTheSameFolderKeepsItsChangesInMemory) {
  TempFolder folder;
  {
    JsonFilePrefStore setup(folder.Path());
    setup.SetInt("a", 1);
    ASSERT_TRUE(setup.Save());
  }
  host::LogCapture log;
  auto first = std::make_unique<JsonFilePrefStore>(folder.Path());
  EXPECT_EQ(log.Lines(), std::vector<std::string>{});
  auto second = std::make_unique<JsonFilePrefStore>(folder.Path());
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_NE(log.Lines()[0].find("in use by another instance"), std::string::npos) << log.Lines()[0];
  EXPECT_EQ(second->GetInt("a"), 1);

  first->SetInt("a", 2);
  EXPECT_TRUE(first->Save());
  second->SetInt("b", 3);
  EXPECT_EQ(second->GetInt("b"), 3);
  EXPECT_FALSE(second->Save());
  EXPECT_FALSE(second->Save());
  EXPECT_EQ(log.Lines().size(), 1u) << "said once, not at every save";
  second.reset();
  first.reset();

  JsonFilePrefStore after(folder.Path());
  EXPECT_EQ(after.GetInt("a"), 2);
  EXPECT_FALSE(after.HasKey("b"));
  EXPECT_EQ(Names(folder.Path()), std::vector<std::string>{"prefs.json"});
}

// The folder does not exist yet for either: the first to save takes it.
TEST(JsonPrefStoreHostileFile, TheFirstToSaveIntoANewFolderHoldsIt) {
  TempFolder root;
  const fs::path folder = root.Path() / "new";
  host::LogCapture log;
  JsonFilePrefStore first(folder), second(folder);
  EXPECT_EQ(log.Lines(), std::vector<std::string>{});
  first.SetInt("a", 1);
  ASSERT_TRUE(first.Save());
  second.SetInt("a", 9);
  EXPECT_FALSE(second.Save());
  first.SetInt("a", 2);
  EXPECT_TRUE(first.Save());
  EXPECT_EQ(nlohmann::json::parse(ReadBytes(folder / "prefs.json")), nlohmann::json({{"a", 2}}));
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_NE(log.Lines()[0].find("in use by another instance"), std::string::npos) << log.Lines()[0];
}

// The first to save into a new folder has ended (and let the lock go) before the second saves:
// the second never read what the first wrote and must not replace it.
TEST(JsonPrefStoreHostileFile, ASaveNeverReplacesAFileWrittenIntoANewFolderSinceLoad) {
  TempFolder root;
  const fs::path folder = root.Path() / "new";
  host::LogCapture log;
  auto first = std::make_unique<JsonFilePrefStore>(folder);
  JsonFilePrefStore second(folder);
  first->SetInt("tMusic", 0);
  ASSERT_TRUE(first->Save());
  first.reset();
  second.SetInt("index", 3);
  EXPECT_FALSE(second.Save());
  EXPECT_FALSE(second.Save());
  EXPECT_EQ(nlohmann::json::parse(ReadBytes(folder / "prefs.json")), nlohmann::json({{"tMusic", 0}}));
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_NE(log.Lines()[0].find("changes made here are kept in memory only"), std::string::npos) << log.Lines()[0];
  // The folder is free for the next start.
  JsonFilePrefStore third(folder);
  third.SetInt("index", 4);
  EXPECT_TRUE(third.Save());
}

// Every step of a save that fails leaves the old file, no temporary file, and one line.
TEST(JsonPrefStoreHostileFile, AnInjectedWriteFailureLeavesTheOldFile) {
  struct Case {
    host::FileStep step;
    int error;
  };
  const Case cases[] = {{host::FileStep::Create, ENOSPC}, {host::FileStep::Write, ENOSPC},
                        {host::FileStep::Write, EIO},     {host::FileStep::Sync, EIO},
                        {host::FileStep::Close, EIO},     {host::FileStep::Rename, EIO}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::strerror(c.error) + std::string(" at step ") + std::to_string(static_cast<int>(c.step)));
    TempFolder folder;
    JsonFilePrefStore store(folder.Path());
    store.SetInt("a", 1);
    ASSERT_TRUE(store.Save());
    const std::string before = ReadBytes(folder.Path() / "prefs.json");
    store.SetInt("a", 2);
    host::file_faults::Inject(c.step, c.error);
    host::LogCapture log;
    const bool saved = store.Save();
    host::file_faults::Clear();
    EXPECT_FALSE(saved);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].rfind("Preferences not saved, ", 0), 0u) << log.Lines()[0];
    EXPECT_NE(log.Lines()[0].find(std::strerror(c.error)), std::string::npos) << log.Lines()[0];
    EXPECT_EQ(ReadBytes(folder.Path() / "prefs.json"), before);
    EXPECT_EQ(Names(folder.Path()), std::vector<std::string>{"prefs.json"});
    EXPECT_TRUE(store.Save());
    EXPECT_EQ(JsonFilePrefStore(folder.Path()).GetInt("a"), 2);
  }
}

}  // namespace
