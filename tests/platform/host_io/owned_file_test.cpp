// Files the program keeps of its own: nothing planted at their names is followed, written into or
// waited on; writes leave nothing half-made behind; records are appended and stay bounded.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <string>
#include <vector>

#include "platform/host/atomic_file.h"
#include "test_files.h"

namespace {

namespace fs = std::filesystem;
using host::AtomicFile;
using host::FileKind;
using host::FileStep;
using host_io_test::Names;
using host_io_test::ReadBytes;
using host_io_test::TempFolder;
using host_io_test::WriteBytes;

std::span<const std::uint8_t> Bytes(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// True when the folder's file system can make files without a name.
bool HasUnnamedFiles(const fs::path& folder) {
  const int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY, 0600);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

ino_t Inode(const fs::path& file) {
  struct stat st {};
  EXPECT_EQ(::lstat(file.c_str(), &st), 0) << file;
  return st.st_ino;
}

class OwnedFileTest : public ::testing::Test {
 protected:
  void TearDown() override { host::file_faults::Clear(); }
  fs::path Dir() const { return dir_.Path(); }
  fs::path File() const { return Dir() / "shared img.png"; }
  TempFolder dir_;
};

// What may sit at an owned file's name: each is refused with its name in the error, before
// anything is opened (a FIFO with no reader would block an open for writing), and left as it was.
TEST_F(OwnedFileTest, AnythingButARegularFileAtTheNameIsRefusedAndLeftAlone) {
  fs::create_directory(Dir() / "elsewhere");
  const fs::path victim = Dir() / "elsewhere" / "victim";
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> plant;
    const char* words;
  };
  const Case cases[] = {
      {"link to a file", [&](const fs::path& p) { fs::create_symlink(victim, p); }, "is a symbolic link"},
      {"dangling link", [&](const fs::path& p) { fs::create_symlink(Dir() / "elsewhere" / "none", p); },
       "is a symbolic link"},
      {"link to a folder", [&](const fs::path& p) { fs::create_directory_symlink(Dir() / "elsewhere", p); },
       "is a symbolic link"},
      {"FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, "is a FIFO"},
      {"folder", [](const fs::path& p) { fs::create_directory(p); }, "is a folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBytes(victim, "victim");
    fs::remove_all(File());
    c.plant(File());
    const auto before = fs::symlink_status(File()).type();
    std::string error;
    EXPECT_FALSE(host::WriteFileAtomically(File().string(), Bytes("picture"), &error, FileKind::Owned));
    EXPECT_NE(error.find(File().string() + " " + c.words), std::string::npos) << error;
    EXPECT_EQ(fs::symlink_status(File()).type(), before);
    EXPECT_EQ(ReadBytes(victim), "victim");
    EXPECT_EQ(Names(Dir() / "elsewhere"), std::vector<std::string>{"victim"}) << "no temporary in the link's folder";
    EXPECT_FALSE(host::AppendLine(File().string(), "{}", 1024, &error));
    EXPECT_NE(error.find(File().string() + " " + c.words), std::string::npos) << error;
    EXPECT_EQ(ReadBytes(victim), "victim");
  }
}

// A link planted between Open and Commit is replaced as an entry, never written through.
TEST_F(OwnedFileTest, ALinkPlantedDuringTheWriteIsReplacedNotFollowed) {
  const fs::path victim = Dir() / "victim";
  WriteBytes(victim, "victim");
  AtomicFile f;
  ASSERT_TRUE(f.Open(File().string(), 0644, FileKind::Owned)) << f.Error();
  ASSERT_TRUE(f.Write(Bytes("picture")));
  fs::create_symlink(victim, File());
  ASSERT_TRUE(f.Commit()) << f.Error();
  EXPECT_FALSE(fs::is_symlink(File()));
  EXPECT_EQ(ReadBytes(File()), "picture");
  EXPECT_EQ(ReadBytes(victim), "victim");
}

// Until Commit the bytes have no name, so a writer that never gets there (killed, or here simply
// never finished) leaves nothing in the folder. Without unnamed files a hidden name is the way.
TEST_F(OwnedFileTest, UntilCommitTheBytesHaveNoName) {
  if (!HasUnnamedFiles(Dir())) GTEST_SKIP() << "no O_TMPFILE on " << Dir();
  for (const FileKind kind : {FileKind::Owned, FileKind::Output}) {
    fs::remove(File());
    auto* abandoned = new AtomicFile;
    ASSERT_TRUE(abandoned->Open(File().string(), 0644, kind));
    ASSERT_TRUE(abandoned->Write(Bytes("half a picture")));
    EXPECT_TRUE(abandoned->IsUnnamed());
    EXPECT_TRUE(abandoned->TemporaryPath().empty());
    EXPECT_TRUE(Names(Dir()).empty());
    delete abandoned;

    AtomicFile f;
    ASSERT_TRUE(f.Open(File().string(), 0644, kind));
    ASSERT_TRUE(f.Write(Bytes("picture")));
    ASSERT_TRUE(f.Commit()) << f.Error();
    EXPECT_EQ(Names(Dir()), std::vector<std::string>{"shared img.png"});
    EXPECT_EQ(ReadBytes(File()), "picture");
  }
}

TEST_F(OwnedFileTest, WithoutUnnamedFilesAHiddenNameIsUsedAndCleanedUp) {
  for (const bool replace : {true, false}) {
    SCOPED_TRACE(replace ? "Commit" : "CommitNew");
    fs::remove(File());
    host::file_faults::Inject(FileStep::Create, EOPNOTSUPP);
    AtomicFile f;
    ASSERT_TRUE(f.Open(File().string(), 0644, FileKind::Owned)) << f.Error();
    EXPECT_FALSE(f.IsUnnamed());
    ASSERT_TRUE(f.Write(Bytes("picture")));
    const std::string hidden = fs::path(f.TemporaryPath()).filename().string();
    EXPECT_EQ(hidden.rfind(AtomicFile::TemporaryPrefix(File().string()), 0), 0u) << hidden;
    EXPECT_EQ(Names(Dir()), std::vector<std::string>{hidden});
    ASSERT_TRUE(replace ? f.Commit() : f.CommitNew(File().string())) << f.Error();
    EXPECT_EQ(Names(Dir()), std::vector<std::string>{"shared img.png"});
    EXPECT_EQ(ReadBytes(File()), "picture");
  }
}

TEST_F(OwnedFileTest, LinesAreAppendedToTheSameFile) {
  const fs::path log = Dir() / "share-requests.jsonl";
  std::string error;
  ASSERT_TRUE(host::AppendLine(log.string(), "{\"n\":1}", 1024, &error)) << error;
  const ino_t first = Inode(log);
  ASSERT_TRUE(host::AppendLine(log.string(), "{\"n\":2}", 1024, &error)) << error;
  EXPECT_EQ(Inode(log), first) << "appended, not rewritten";
  EXPECT_EQ(ReadBytes(log), "{\"n\":1}\n{\"n\":2}\n");

  // A last line cut off (a writer killed mid-line) is ended before the next one.
  WriteBytes(log, "{\"n\":1}\n{\"n\":");
  ASSERT_TRUE(host::AppendLine(log.string(), "{\"n\":3}", 1024, &error)) << error;
  EXPECT_EQ(ReadBytes(log), "{\"n\":1}\n{\"n\":\n{\"n\":3}\n");
}

TEST_F(OwnedFileTest, AppendedLinesStayWithinTheBoundKeepingTheNewest) {
  const fs::path log = Dir() / "share-requests.jsonl";
  constexpr std::uint64_t kMax = 100;
  std::string error;
  for (int n = 0; n < 40; ++n) {
    ASSERT_TRUE(host::AppendLine(log.string(), "line " + std::to_string(n), kMax, &error)) << error;
    ASSERT_LE(fs::file_size(log), kMax);
  }
  const std::string text = ReadBytes(log);
  EXPECT_EQ(text.substr(text.size() - 8), "line 39\n");
  EXPECT_EQ(text.rfind("line ", 0), 0u) << "starts with a whole line: " << text;
  EXPECT_EQ(Names(Dir()), std::vector<std::string>{"share-requests.jsonl"});
  // The lines kept are the newest ones, in order.
  std::vector<int> kept;
  for (std::size_t at = 0; (at = text.find("line ", at)) != std::string::npos; at += 5)
    kept.push_back(std::stoi(text.substr(at + 5)));
  for (std::size_t i = 1; i < kept.size(); ++i) EXPECT_EQ(kept[i], kept[i - 1] + 1);
  EXPECT_GT(kept.size(), 3u);
}

TEST_F(OwnedFileTest, AFifoWithAReaderIsStillRefused) {
  const fs::path fifo = Dir() / "share-requests.jsonl";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  std::string error;
  EXPECT_FALSE(host::AppendLine(fifo.string(), "{}", 1024, &error));
  EXPECT_NE(error.find("is a FIFO"), std::string::npos) << error;
  char byte;
  EXPECT_LE(::read(reader, &byte, 1), 0) << "nothing was written into it";
  ::close(reader);
}

// Only our own leftovers go: hidden ".<name>.tmp-XXXXXX" regular files whose name the owner
// accepts. Links with such names (and what they point at) and everything else stay.
TEST_F(OwnedFileTest, LeftoverTemporariesOfOursAreRemovedAndNothingElse) {
  fs::create_directory(Dir() / "elsewhere");
  WriteBytes(Dir() / "elsewhere" / "target", "keep");
  const std::vector<std::string> ours = {".MyZira_02-05-09_03-07-21.jpg.tmp-Ab3dE9",
                                         ".MyZira_02-05-09_03-07-21 (2).jpg.tmp-000000"};
  const std::vector<std::string> kept = {
      "MyZira_02-05-09_03-07-21.jpg",              // a picture
      ".holiday.jpg.tmp-Ab3dE9",                   // not a name the owner accepts
      ".MyZira_02-05-09_03-07-21.jpg.tmp-Ab3d",    // not our suffix
      ".MyZira_02-05-09_03-07-21.jpg.tmp-Ab3d!9",  // not our alphabet
      ".MyZira_02-05-09_03-07-21.jpg.tmp-Zz9Zz9",  // a link, below
      ".MyZira_02-05-09_03-07-21.jpg.tmp-Qq1Qq1",  // a folder, below
  };
  for (const auto& n : ours) WriteBytes(Dir() / n, "left over");
  for (std::size_t i = 0; i < 4; ++i) WriteBytes(Dir() / kept[i], "user's");
  fs::create_symlink(Dir() / "elsewhere" / "target", Dir() / kept[4]);
  fs::create_directory(Dir() / kept[5]);
  const std::size_t removed = host::RemoveLeftoverTemporaries(
      Dir().string(), [](std::string_view name) { return name.rfind("MyZira_", 0) == 0; });
  EXPECT_EQ(removed, ours.size());
  std::vector<std::string> want = kept;
  want.push_back("elsewhere");
  std::sort(want.begin(), want.end());
  EXPECT_EQ(Names(Dir()), want);
  EXPECT_EQ(ReadBytes(Dir() / "elsewhere" / "target"), "keep");
}

}  // namespace
