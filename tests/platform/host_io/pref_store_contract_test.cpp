// The behaviour every preference store shares, run against the in-memory store, the JSON file
// store, and the JSON file store read back by a new object after Save (a restart).
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/host/json_pref_store.h"
#include "platform/host/log.h"
#include "platform/host/memory_pref_store.h"
#include "test_files.h"

namespace {

using host::PrefStore;
using host_io_test::TempFolder;

// One table of cases drives one parameterised test: each case lists operations and the reads
// expected after them. For each kind of store, the test makes a store, empties it, applies the
// operations, passes it through Reopen and checks the keys. The expectations are the same for
// every kind, so stores that behave differently fail under the case's name. All cases of one run
// share a folder, so each must start by clearing what the last one saved.
enum class Store { kMemory, kJsonFile, kJsonFileRestarted };

const char* NameOf(Store store) {
  switch (store) {
    case Store::kMemory: return "Memory";
    case Store::kJsonFile: return "JsonFile";
    case Store::kJsonFileRestarted: return "JsonFileRestarted";
  }
  return "Unknown";
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// Store.
void PrintTo(Store store, std::ostream* out) { *out << NameOf(store); }

// Only kSetInt uses number and only kSetString uses text; kDeleteAll ignores the key too.
struct Op {
  enum Kind { kSetInt, kSetString, kDelete, kDeleteAll } kind;
  std::string key;
  int number = 0;
  std::string text;
};

Op SetInt(std::string key, int value) { return {Op::kSetInt, std::move(key), value, {}}; }
Op SetString(std::string key, std::string value) { return {Op::kSetString, std::move(key), 0, std::move(value)}; }
Op Delete(std::string key) { return {Op::kDelete, std::move(key), 0, {}}; }
Op DeleteAll() { return {Op::kDeleteAll, {}, 0, {}}; }

// Read back with the defaults -5 and "dflt".
struct Expect {
  std::string key;
  // Separate from the two reads because a key can exist and still read as a default: after
  // SetString("a", "42") it is true while asInt is -5.
  bool has;
  int asInt;
  std::string asString;
};

struct Case {
  const char* name;
  std::vector<Op> ops;
  std::vector<Expect> expect;
};

// The length, 3 + 1 + 6 = 10, keeps the zero byte. Without it the key would end at "nul" and clash
// with the plain "nul" key set in the same case. It must be defined before kCases, which copies it
// during initialisation.
const std::string kNulKey("nul\0inside", 10);

const Case kCases[] = {
    {"missing key reads the defaults", {}, {{"a", false, -5, "dflt"}}},
    {"int", {SetInt("a", 42)}, {{"a", true, 42, "dflt"}}},
    {"int extremes",
     {SetInt("min", INT_MIN), SetInt("max", INT_MAX), SetInt("zero", 0), SetInt("neg", -1)},
     {{"min", true, INT_MIN, "dflt"}, {"max", true, INT_MAX, "dflt"}, {"zero", true, 0, "dflt"},
      {"neg", true, -1, "dflt"}}},
    {"a string of digits is not an int", {SetString("a", "42")}, {{"a", true, -5, "42"}}},
    {"empty string is a value, not the default", {SetString("a", "")}, {{"a", true, -5, ""}}},
    {"a later set replaces the type",
     {SetInt("a", 1), SetString("a", "x"), SetString("b", "y"), SetInt("b", 2)},
     {{"a", true, -5, "x"}, {"b", true, 2, "dflt"}}},
    {"delete removes one key",
     {SetInt("a", 1), SetString("b", "two"), Delete("a")},
     {{"a", false, -5, "dflt"}, {"b", true, -5, "two"}}},
    {"deleting a missing key is harmless", {Delete("zz"), SetInt("a", 1), Delete("zz")}, {{"a", true, 1, "dflt"}}},
    {"delete all, then new values",
     {SetInt("a", 1), SetString("b", "x"), DeleteAll(), SetInt("c", 3)},
     {{"a", false, -5, "dflt"}, {"b", false, -5, "dflt"}, {"c", true, 3, "dflt"}}},
    {"keys are only keys, never paths",
     {SetInt("", 1), SetInt("../../etc/passwd", 2), SetInt("a/b", 3), SetInt("prefs.json", 4),
      SetInt("with \"quotes\" and \\", 5), SetInt("\xd0\xba\xd0\xbb\xd1\x8e\xd1\x87", 6), SetInt(kNulKey, 7),
      SetInt("nul", 8)},
     {{"", true, 1, "dflt"}, {"../../etc/passwd", true, 2, "dflt"}, {"a/b", true, 3, "dflt"},
      {"prefs.json", true, 4, "dflt"}, {"with \"quotes\" and \\", true, 5, "dflt"},
      {"\xd0\xba\xd0\xbb\xd1\x8e\xd1\x87", true, 6, "dflt"}, {kNulKey, true, 7, "dflt"}, {"nul", true, 8, "dflt"}}},
    {"string values keep every character",
     {SetString("s", "line\nbreak\ttab \"q\" \\ \x01 \xe2\x9c\x93"), SetString("n", std::string("a\0b", 3))},
     {{"s", true, -5, "line\nbreak\ttab \"q\" \\ \x01 \xe2\x9c\x93"}, {"n", true, -5, std::string("a\0b", 3)}}},
};

class PrefStoreContract : public ::testing::TestWithParam<Store> {
 protected:
  std::unique_ptr<PrefStore> Make() {
    if (GetParam() == Store::kMemory) return std::make_unique<host::MemoryPrefStore>();
    return std::make_unique<host::JsonFilePrefStore>(folder_.Path() / "prefs");
  }

  // The in-memory store only lives once; the restarted variant reads through a new object.
  std::unique_ptr<PrefStore> Reopen(std::unique_ptr<PrefStore> store) {
    if (GetParam() != Store::kJsonFileRestarted) return store;
    EXPECT_TRUE(store->Save());
    // A file store holds its folder for its life, so the old one must go first; otherwise the new
    // one would log that the folder is in use.
    store.reset();
    return Make();
  }

  TempFolder folder_;
};

TEST_P(PrefStoreContract, TypesDefaultsAndDeletes) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Starts before Make so that lines logged while loading are caught too.
    host::LogCapture log;
    auto store = Make();
    // When restarted, the file still holds the previous case's save, such as a = 42 after "int".
    store->DeleteAll();
    for (const Op& op : c.ops) {
      switch (op.kind) {
        case Op::kSetInt: store->SetInt(op.key, op.number); break;
        case Op::kSetString: store->SetString(op.key, op.text); break;
        case Op::kDelete: store->DeleteKey(op.key); break;
        case Op::kDeleteAll: store->DeleteAll(); break;
      }
    }
    store = Reopen(std::move(store));
    for (const Expect& e : c.expect) {
      SCOPED_TRACE("key " + e.key);
      EXPECT_EQ(store->HasKey(e.key), e.has);
      // No case stores -5 or "dflt", so a default can't pass for a stored value, even 0 or "".
      EXPECT_EQ(store->GetInt(e.key, -5), e.asInt);
      EXPECT_EQ(store->GetString(e.key, "dflt"), e.asString);
    }
    // Reads of the wrong type and deletes of missing keys must be silent too.
    EXPECT_EQ(log.Lines(), std::vector<std::string>{});
  }
}

// The names become part of the test names, so they must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Stores, PrefStoreContract,
                         ::testing::Values(Store::kMemory, Store::kJsonFile, Store::kJsonFileRestarted),
                         [](const ::testing::TestParamInfo<Store>& param) { return NameOf(param.param); });

}  // namespace
