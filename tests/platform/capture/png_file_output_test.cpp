/*
 * Checks what writing a PNG to a path leaves on disk, both on success and when a step fails. Each
 * test has a folder of its own, writes the same two-pixel picture through Write, then looks at the
 * file's bytes, its type or the folder's listing, where a stray temporary file would show up.
 * Failures come from injected file faults or from a device node that refuses data.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/capture/png_encoder.h"
#include "platform/host/atomic_file.h"
#include "platform/host/log.h"

namespace {

namespace fs = std::filesystem;

// One row of two RGBA pixels: 2 * 4 = 8 bytes, which is also the stride that Write passes.
constexpr std::uint8_t kPixels[8] = {255, 0, 0, 255, 0, 0, 255, 128};
constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

class PngFileOutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep test processes running side by side out of each other's
    // folders; the removal below clears what an earlier run with the same id left.
    dir_ = fs::temp_directory_path() /
           ("qz_png_output_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    // The folder sync test injects a fault and leaves the clearing to this call, so that it cannot
    // reach a later test.
    host::file_faults::Clear();
    fs::remove_all(dir_);
  }
  static std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }
  bool Write(const fs::path& path) const { return capture::PngEncoder().WriteFile(path, kPixels, 2, 1, 8); }

  fs::path dir_;
};

TEST_F(PngFileOutputTest, APlantedTemporaryNameIsNeverFollowed) {
  const fs::path victim = dir_ / "victim";
  { std::ofstream(victim) << "keep"; }
  const fs::path path = dir_ / "shot.png";
  // The name an earlier writer used for its temporary file.
  fs::create_symlink(victim, path.string() + ".tmp" + std::to_string(::getpid()));
  ASSERT_TRUE(Write(path));
  EXPECT_EQ(Read(victim), "keep");
  EXPECT_EQ(Read(path).substr(0, 8), std::string(std::begin(kSignature), std::end(kSignature)));
}

TEST_F(PngFileOutputTest, AFifoIsWrittenInPlaceNeverReplaced) {
  const fs::path fifo = dir_ / "pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // The read end is opened first, without blocking: opening a FIFO for writing normally waits for
  // a reader, and here one thread both writes and reads. The small picture fits in the pipe's
  // buffer, so the write can finish before the read starts.
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  ASSERT_TRUE(Write(fifo));
  std::uint8_t head[8] = {};
  EXPECT_EQ(::read(reader, head, sizeof head), 8);
  ::close(reader);
  EXPECT_EQ(std::vector<std::uint8_t>(head, head + 8), std::vector<std::uint8_t>(kSignature, kSignature + 8));
  struct stat st {};
  ASSERT_EQ(::lstat(fifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  EXPECT_EQ(Names(), std::vector<std::string>{"pipe"});
}

TEST_F(PngFileOutputTest, AFullDeviceIsAFailureAndStaysADevice) {
  // A node of its own, never the system's /dev/full: a writer that renames over devices would
  // replace that one for the whole machine.
  const fs::path full = dir_ / "full";
  if (::mknod(full.c_str(), S_IFCHR | 0600, makedev(1, 7)) != 0) GTEST_SKIP() << "making a device node needs root";
  // Opening this device works and writing to it gives ENOSPC, so success cannot be judged from the
  // open alone.
  EXPECT_FALSE(Write(full));
  struct stat st {};
  ASSERT_EQ(::lstat(full.c_str(), &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));
  EXPECT_EQ(Names(), std::vector<std::string>{"full"});
}

TEST_F(PngFileOutputTest, AFailedStepKeepsTheOldPicture) {
  using host::FileStep;
  const fs::path path = dir_ / "shot.png";
  for (FileStep step : {FileStep::Create, FileStep::Write, FileStep::Sync, FileStep::Close, FileStep::Rename}) {
    SCOPED_TRACE(static_cast<int>(step));
    { std::ofstream(path) << "previous"; }
    host::file_faults::Inject(step, step == FileStep::Write ? ENOSPC : EIO);
    EXPECT_FALSE(Write(path));
    host::file_faults::Clear();
    // Whichever step failed, the target still has its old text and no temporary file remains
    // beside it.
    EXPECT_EQ(Read(path), "previous");
    EXPECT_EQ(Names(), std::vector<std::string>{"shot.png"});
  }
}

// The picture in place is written; a folder that cannot be synced after it is only logged.
TEST_F(PngFileOutputTest, AFolderThatCannotBeSyncedIsAWarning) {
  host::LogCapture log;
  const fs::path path = dir_ / "shot.png";
  host::file_faults::Inject(host::FileStep::SyncFolder, EIO);
  EXPECT_TRUE(Write(path));
  EXPECT_EQ(Read(path).substr(0, 8), std::string(reinterpret_cast<const char*>(kSignature), 8));
  ASSERT_EQ(log.Lines().size(), 1u);
  // rfind from position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(log.Lines()[0].rfind("PngEncoder: wrote \"" + path.string() + "\", but syncing the folder of ", 0), 0u)
      << log.Lines()[0];
}

}  // namespace
