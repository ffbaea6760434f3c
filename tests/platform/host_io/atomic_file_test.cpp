/*
 * Exercises the atomic writer both step by step, as Open, Write, then Commit or CommitNew on an
 * AtomicFile, and through the single call WriteFileAtomically. Every test gets its own temporary
 * folder from the fixture, and results are judged from outside: the bytes on disk, the names left
 * in the folder, and the error or warning text. Failures are provoked by faults injected for a
 * chosen step; these live outside the writer object, so the fixture clears them after each test.
 * The later tests turn to targets that cannot simply be replaced: devices, FIFOs, folders and
 * symbolic links.
 */
#include "platform/host/atomic_file.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "test_files.h"

namespace {

namespace fs = std::filesystem;
using host::AtomicFile;
using host::FileStep;
using host_io_test::Names;
using host_io_test::ReadBytes;
using host_io_test::TempFolder;
using host_io_test::WriteBytes;

// The span points into the string and copies nothing. A temporary made from a literal lives until
// the end of the full expression, so passing the result straight to a call is fine, but storing it
// would leave it dangling.
std::span<const std::uint8_t> Bytes(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

class AtomicFileTest : public ::testing::Test {
 protected:
  // Runs even when an ASSERT ends the test early, so a fault that was never reached cannot fire in
  // the next test.
  void TearDown() override { host::file_faults::Clear(); }
  fs::path File() const { return dir_.Path() / "out.bin"; }
  TempFolder dir_;
};

TEST_F(AtomicFileTest, ReplacesTheFileAndLeavesNothingElse) {
  WriteBytes(File(), "old");
  std::string error;
  ASSERT_TRUE(host::WriteFileAtomically(File().string(), Bytes("new bytes"), &error)) << error;
  EXPECT_EQ(ReadBytes(File()), "new bytes");
  EXPECT_EQ(Names(dir_.Path()), std::vector<std::string>{"out.bin"});
}

TEST_F(AtomicFileTest, NewFileGetsTheModeLessTheUmask) {
  AtomicFile f;
  ASSERT_TRUE(f.Open(File().string(), 0644));
  ASSERT_TRUE(f.Write(Bytes("x")));
  ASSERT_TRUE(f.Commit());
  struct stat st {};
  ASSERT_EQ(::stat(File().c_str(), &st), 0);
  // The umask can only be read by setting it, hence the swap to 0 and straight back. With a mask
  // of 022 the expected mode is 0644, with 077 it is 0600.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  EXPECT_EQ(st.st_mode & 0777, 0644u & ~mask);
}

// Every step that can fail leaves the old file as it was, no temporary file, and says which step.
TEST_F(AtomicFileTest, AFailedStepLeavesTheOldFileStanding) {
  struct Case {
    FileStep step;
    int error;
    const char* words;
  };
  const Case cases[] = {
      {FileStep::Create, EACCES, "creating a temporary file for"},
      {FileStep::Write, ENOSPC, "writing"},
      {FileStep::Sync, EIO, "syncing"},
      {FileStep::Close, EIO, "closing"},
      {FileStep::Rename, EXDEV, "renaming"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words);
    WriteBytes(File(), "old");
    host::file_faults::Inject(c.step, c.error);
    std::string error;
    EXPECT_FALSE(host::WriteFileAtomically(File().string(), Bytes("new"), &error));
    EXPECT_NE(error.find(c.words), std::string::npos) << error;
    EXPECT_NE(error.find(std::strerror(c.error)), std::string::npos) << error;
    EXPECT_EQ(ReadBytes(File()), "old");
    EXPECT_EQ(Names(dir_.Path()), std::vector<std::string>{"out.bin"});
  }
}

// Once the complete file has its name every reader sees it: a folder that cannot be synced
// afterwards is a durability warning, not a failure.
TEST_F(AtomicFileTest, AFailedFolderSyncAfterTheNameIsAWarning) {
  for (const bool replace : {true, false}) {
    SCOPED_TRACE(replace ? "Commit" : "CommitNew");
    // CommitNew refuses a name that is taken, so the file from the Commit round has to go first.
    fs::remove(File());
    host::file_faults::Inject(FileStep::SyncFolder, EIO);
    AtomicFile f;
    ASSERT_TRUE(f.Open(File().string()));
    ASSERT_TRUE(f.Write(Bytes("new")));
    EXPECT_TRUE(replace ? f.Commit() : f.CommitNew(File().string())) << f.Error();
    EXPECT_NE(f.Warning().find("syncing the folder of " + File().string()), std::string::npos) << f.Warning();
    EXPECT_NE(f.Warning().find(std::strerror(EIO)), std::string::npos) << f.Warning();
    EXPECT_EQ(ReadBytes(File()), "new");
    EXPECT_EQ(Names(dir_.Path()), std::vector<std::string>{"out.bin"});
  }
  // No fault is injected or cleared here: each earlier one was used up by the commit it hit, so
  // this write must succeed without a warning.
  std::string error, warning;
  EXPECT_TRUE(host::WriteFileAtomically(File().string(), Bytes("again"), &error, host::FileKind::Output, &warning));
  EXPECT_TRUE(warning.empty()) << warning;
}

TEST_F(AtomicFileTest, InjectedFaultCanSkipEarlierPasses) {
  // The last argument is the number of passes let through before the fault fires: with 1, the
  // first Write succeeds and the second fails.
  host::file_faults::Inject(FileStep::Write, ENOSPC, 1);
  AtomicFile f;
  ASSERT_TRUE(f.Open(File().string()));
  EXPECT_TRUE(f.Write(Bytes("first")));
  EXPECT_FALSE(f.Write(Bytes("second")));
  EXPECT_EQ(f.ErrorCode(), ENOSPC);
  // A failed write closes the file and drops its bytes, unlike a refused CommitNew, which leaves
  // it open.
  EXPECT_FALSE(f.IsOpen());
  EXPECT_TRUE(Names(dir_.Path()).empty());
}

TEST_F(AtomicFileTest, DiscardAndDestructorLeaveNoTrace) {
  WriteBytes(File(), "old");
  {
    // The inner scope ends without a Commit, so the destructor alone has to clean up before the
    // folder is checked.
    AtomicFile f;
    ASSERT_TRUE(f.Open(File().string()));
    ASSERT_TRUE(f.Write(Bytes("half")));
    // Unnamed where the file system allows it, else a hidden name of the writer's pattern.
    if (!f.IsUnnamed()) {
      EXPECT_EQ(fs::path(f.TemporaryPath()).filename().string().rfind(AtomicFile::TemporaryPrefix(File().string()), 0), 0u);
    }
  }
  EXPECT_EQ(ReadBytes(File()), "old");
  EXPECT_EQ(Names(dir_.Path()), std::vector<std::string>{"out.bin"});
}

TEST_F(AtomicFileTest, WriteAtFillsInAHeader) {
  AtomicFile f;
  ASSERT_TRUE(f.Open(File().string()));
  ASSERT_TRUE(f.Write(Bytes("....body")));
  // Overwrites the four dots at offset 0 and leaves the rest alone, so the eight bytes "....body"
  // become "HEADbody".
  ASSERT_TRUE(f.WriteAt(0, "HEAD", 4));
  ASSERT_TRUE(f.Commit());
  EXPECT_EQ(ReadBytes(File()), "HEADbody");
}

TEST_F(AtomicFileTest, CommitNewNeverReplaces) {
  const fs::path taken = dir_.Path() / "a.jpg";
  WriteBytes(taken, "kept");
  AtomicFile f;
  ASSERT_TRUE(f.Open(taken.string()));
  ASSERT_TRUE(f.Write(Bytes("picture")));
  EXPECT_FALSE(f.CommitNew(taken.string()));
  EXPECT_EQ(f.ErrorCode(), EEXIST);
  // A name already taken is not the end of the file: it stays open with its bytes, so the caller
  // can try another name without writing them again.
  EXPECT_TRUE(f.IsOpen());
  const fs::path second = dir_.Path() / "a (2).jpg";
  ASSERT_TRUE(f.CommitNew(second.string())) << f.Error();
  EXPECT_EQ(ReadBytes(taken), "kept");
  EXPECT_EQ(ReadBytes(second), "picture");
  EXPECT_EQ(Names(dir_.Path()), (std::vector<std::string>{"a (2).jpg", "a.jpg"}));
}

// A device or FIFO is written in place and stays what it is.
TEST_F(AtomicFileTest, ADeviceTargetIsWrittenDirectlyNeverReplaced) {
  std::string error;
  struct stat st {};
  // A node of its own, never the system's /dev/null: a regression would replace that one.
  const fs::path null = dir_.Path() / "null";
  // Making a device node needs privileges; where mknod is refused, this half is passed over and
  // only the FIFO is checked.
  if (::mknod(null.c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0) {
    ASSERT_TRUE(host::WriteFileAtomically(null.string(), Bytes("gone"), &error)) << error;
    ASSERT_EQ(::lstat(null.c_str(), &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
  }

  const fs::path fifo = dir_.Path() / "pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // A non-blocking open for reading succeeds with no writer present, and having a reader keeps the
  // open for writing below from waiting.
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  AtomicFile f;
  ASSERT_TRUE(f.Open(fifo.string()));
  EXPECT_TRUE(f.IsDirect());
  ASSERT_TRUE(f.Write(Bytes("through")));
  // A pipe has no offsets to go back to, so WriteAt must fail; the read of exactly 7 bytes below
  // shows that it added nothing.
  EXPECT_FALSE(f.WriteAt(0, "x", 1));
  char buffer[16] = {};
  EXPECT_EQ(::read(reader, buffer, sizeof buffer), 7);
  EXPECT_EQ(std::string(buffer), "through");
  ::close(reader);
  ASSERT_EQ(::lstat(fifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST_F(AtomicFileTest, AFolderOrMissingFolderIsAClearError) {
  std::string error;
  EXPECT_FALSE(host::WriteFileAtomically(dir_.Path().string(), Bytes("x"), &error));
  EXPECT_NE(error.find(std::strerror(EISDIR)), std::string::npos) << error;
  // The parent folder "no" does not exist and is not made for the caller; the result is ENOENT.
  EXPECT_FALSE(host::WriteFileAtomically((dir_.Path() / "no" / "f").string(), Bytes("x"), &error));
  EXPECT_NE(error.find(std::strerror(ENOENT)), std::string::npos) << error;
}

// A link stays a link: what it names is written. /dev/stdout redirected to a file is such a link
// (to the descriptor's entry in /proc, which names the file).
TEST_F(AtomicFileTest, ALinkIsWrittenThroughAndStaysALink) {
  fs::create_directory(dir_.Path() / "real");
  const fs::path real = dir_.Path() / "real" / "out.bin";
  WriteBytes(real, "old");
  const fs::path link = dir_.Path() / "link.bin";
  fs::create_symlink(real, link);
  const int fd = ::open(real.c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  const fs::path stdoutLike = dir_.Path() / "stdout";
  fs::create_symlink("/proc/self/fd/" + std::to_string(fd), stdoutLike);
  // The descriptor's link goes first: once a write replaces the file by renaming, fd refers to the
  // old, unlinked inode and its /proc entry no longer leads to the new file.
  for (const fs::path& target : {stdoutLike, link}) {
    SCOPED_TRACE(target.string());
    // The bytes differ per target, so the second round cannot pass on what the first one wrote.
    const std::string bytes = "through " + target.filename().string();
    std::string error;
    ASSERT_TRUE(host::WriteFileAtomically(target.string(), Bytes(bytes), &error)) << error;
    EXPECT_TRUE(fs::is_symlink(target));
    EXPECT_EQ(ReadBytes(real), bytes);
    EXPECT_EQ(Names(dir_.Path() / "real"), std::vector<std::string>{"out.bin"});
  }
  ::close(fd);
  EXPECT_EQ(Names(dir_.Path()), (std::vector<std::string>{"link.bin", "real", "stdout"}));

  // Output redirected to a file that has since been deleted: written in place, the link kept.
  const fs::path gone = dir_.Path() / "gone.bin";
  WriteBytes(gone, "old bytes");
  // The open descriptor keeps the inode alive after the remove below, and is the only way left to
  // read what was written to it.
  const int goneFd = ::open(gone.c_str(), O_RDONLY);
  ASSERT_GE(goneFd, 0);
  fs::remove(gone);
  const fs::path toGone = dir_.Path() / "stderr";
  fs::create_symlink("/proc/self/fd/" + std::to_string(goneFd), toGone);
  std::string error;
  ASSERT_TRUE(host::WriteFileAtomically(toGone.string(), Bytes("new"), &error)) << error;
  EXPECT_TRUE(fs::is_symlink(toGone));
  char buffer[16] = {};
  // Reading 3 bytes rather than 9 shows that "old bytes" was truncated, not just overwritten at
  // its start.
  EXPECT_EQ(::pread(goneFd, buffer, sizeof buffer, 0), 3);
  EXPECT_EQ(std::string(buffer), "new");
  ::close(goneFd);
}

}  // namespace
