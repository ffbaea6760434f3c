/*
 * Checks which paths ReadRegularFile accepts, and the status, bytes and reason it hands back. One
 * test walks a table in which each row builds a different kind of entry at the same path, then
 * reads it with a limit of 10 bytes. The other reads a kernel file whose reported size is zero, so
 * the limit has to hold on the bytes actually read.
 */
#include "platform/host/regular_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <string>

#include "test_files.h"

namespace {

namespace fs = std::filesystem;
using host::FileLinks;
using host::ReadStatus;

TEST(RegularFile, OnlyARegularFileWithinTheLimitIsRead) {
  host_io_test::TempFolder folder;
  const fs::path file = folder.Path() / "file";
  // Exactly 10 bytes, so the row that follows a link to it sits at the limit.
  host_io_test::WriteBytes(folder.Path() / "target", "0123456789");
  struct Case {
    const char* what;
    std::function<void()> make;
    FileLinks links;
    ReadStatus status;
    const char* error;  // the reason, or the bytes read when kOk
  };
  const Case cases[] = {
      {"a file at the limit", [&] { host_io_test::WriteBytes(file, "0123456789"); }, FileLinks::kRefuse,
       ReadStatus::kOk, "0123456789"},
      {"an empty file", [&] { host_io_test::WriteBytes(file, ""); }, FileLinks::kRefuse, ReadStatus::kOk, ""},
      {"a byte past the limit", [&] { host_io_test::WriteBytes(file, "0123456789x"); }, FileLinks::kRefuse,
       ReadStatus::kTooLarge, "larger than 10 bytes"},
      {"missing", [] {}, FileLinks::kRefuse, ReadStatus::kMissing, "No such file or directory"},
      {"a link to a file, refused", [&] { fs::create_symlink(folder.Path() / "target", file); }, FileLinks::kRefuse,
       ReadStatus::kFailed, "a symbolic link, not a regular file"},
      {"a link to a file, followed", [&] { fs::create_symlink(folder.Path() / "target", file); }, FileLinks::kFollow,
       ReadStatus::kOk, "0123456789"},
      {"a link to a device, followed", [&] { fs::create_symlink("/dev/zero", file); }, FileLinks::kFollow,
       ReadStatus::kFailed, "a device, not a regular file"},
      // Opened for reading, a FIFO would wait for a writer.
      {"a FIFO", [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }, FileLinks::kFollow, ReadStatus::kFailed,
       "a FIFO, not a regular file"},
      {"a folder", [&] { fs::create_directory(file); }, FileLinks::kFollow, ReadStatus::kFailed,
       "a folder, not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears the previous row's entry, whether file, FIFO, folder or link. A link is removed
    // itself and not followed, so "target" survives for the next row.
    fs::remove_all(file);
    c.make();
    // Starts non-empty so that a read which leaves the old bytes in place, on failure or for an
    // empty file, is caught.
    std::string bytes = "left over", error;
    EXPECT_EQ(host::ReadRegularFile(file, 10, bytes, error, c.links), c.status);
    if (c.status == ReadStatus::kOk) {
      EXPECT_EQ(bytes, c.error);
    } else {
      EXPECT_EQ(error, c.error);
      EXPECT_EQ(bytes, "");
    }
  }
}

// A file whose size says nothing of what it holds (as one that grows while it is read): the
// read still stops at the limit.
TEST(RegularFile, TheLimitHoldsWhateverTheSizeSaid) {
  struct stat st {};
  ASSERT_EQ(::stat("/proc/self/status", &st), 0);
  ASSERT_TRUE(S_ISREG(st.st_mode));
  ASSERT_EQ(st.st_size, 0) << "the kernel's files report no size";
  std::string bytes, error;
  // The reported size of 0 is under 16, so only counting what is read can give kTooLarge.
  EXPECT_EQ(host::ReadRegularFile("/proc/self/status", 16, bytes, error), ReadStatus::kTooLarge);
  EXPECT_EQ(error, "larger than 16 bytes");
  // The same file passes under a 1 MiB limit, so the refusal above came from the limit and not
  // from the kind of file.
  EXPECT_EQ(host::ReadRegularFile("/proc/self/status", 1 << 20, bytes, error), ReadStatus::kOk);
  EXPECT_NE(bytes.find("Name:"), std::string::npos);
}

}  // namespace
