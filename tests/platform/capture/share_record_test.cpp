// The headless share sheet's record: one line appended per request, bounded, and only ever a
// regular file of its own.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/capture/share_request.h"
#include "tests/platform/capture/capture_scene.h"

namespace {

using namespace capture_test;
using capture::RecordingShareSheet;

// Gives each test a new temporary folder holding the cache folder, so the record starts out
// absent. Share sends a request through the public call, and the tests then read the file it
// leaves.
class ShareRecord : public testing_support::HostFixture {
 protected:
  void SetUp() override {
    HostFixture::SetUp();
    // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/share-record-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir_ = pattern;
    capture::SetCacheFolder(dir_ / "cache");
    fs::create_directories(dir_ / "cache");
  }
  void TearDown() override {
    HostFixture::TearDown();
    std::error_code ec;
    // With the error code, a failed removal does not throw out of TearDown.
    fs::remove_all(dir_, ec);
  }
  fs::path Record() const { return dir_ / "cache" / RecordingShareSheet::kFileName; }
  static void Share(const std::string& file) {
    capture::ShareRequest request;
    request.AddFile(file);
    request.SetSubject("Subject goes here");
    request.SetText("Hello world!");
    request.Share();
  }
  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    std::ifstream in(Record());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  // Uses lstat, so a link would give its own number and not its target's. Writing a new file and
  // renaming it over the record would change the number; appending keeps it.
  static ino_t Inode(const fs::path& p) {
    struct stat st {};
    EXPECT_EQ(::lstat(p.c_str(), &st), 0);
    return st.st_ino;
  }
  fs::path dir_;
};

TEST_F(ShareRecord, EachRequestIsAppendedToTheSameFile) {
  Share("/a.png");
  const ino_t first = Inode(Record());
  Share("/b.png");
  EXPECT_EQ(Inode(Record()), first) << "appended, not rewritten";
  const auto lines = Lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(nlohmann::json::parse(lines[0])["files"][0]["path"], "/a.png");
  EXPECT_EQ(nlohmann::json::parse(lines[1])["files"][0]["path"], "/b.png");
  EXPECT_TRUE(log_.Contains("Share request recorded in " + Record().string()));
}

TEST_F(ShareRecord, AFullRecordKeepsItsNewestLinesWithinTheBound) {
  {
    std::ofstream out(Record());
    const std::string line(199, 'x');
    // Each line is 199 characters and a newline, 200 bytes, so the loop ends less than 100 bytes
    // below or above the bound, or exactly 100 below, and the next request needs room made for it.
    for (std::uint64_t size = 0; size < RecordingShareSheet::kMaxFileBytes - 100; size += 200) out << line << '\n';
  }
  Share("/newest.png");
  EXPECT_LE(fs::file_size(Record()), RecordingShareSheet::kMaxFileBytes / 2);
  const auto lines = Lines();
  ASSERT_GT(lines.size(), 1000u) << "older requests are kept while they fit";
  // The oldest line left must still have all 199 characters; trimming at a byte offset inside a
  // line would leave a shorter one.
  EXPECT_EQ(lines.front(), std::string(199, 'x')) << "whole lines only";
  EXPECT_EQ(nlohmann::json::parse(lines.back())["files"][0]["path"], "/newest.png");
}

// A link or FIFO at the record's name is refused with a line naming it, and left as it is: a
// link's target is not written, and a FIFO is not waited on.
TEST_F(ShareRecord, SomethingPlantedAtTheNameIsRefused) {
  const fs::path victim = dir_ / "victim";
  struct Case {
    const char* what;
    std::function<void()> plant;
    const char* words;
  };
  const Case cases[] = {
      {"link", [&] { fs::create_symlink(victim, Record()); }, "is a symbolic link"},
      {"FIFO", [&] { ASSERT_EQ(::mkfifo(Record().c_str(), 0600), 0); }, "is a FIFO"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    { std::ofstream(victim) << "victim\n"; }
    // Removes the link itself and not its target. On the first round there is nothing at the name,
    // which is not an error.
    fs::remove(Record());
    c.plant();
    // Cleared so that the message found below belongs to this round.
    log_.Clear();
    Share("/a.png");
    EXPECT_TRUE(log_.Contains("Share request not recorded: " + Record().string() + " " + c.words +
                              ", not a regular file; it is left as it is"));
    // "victim" and its newline make 7 bytes; a request written through the link would change the
    // size.
    EXPECT_EQ(fs::file_size(victim), 7u);
  }
}

}  // namespace
