/*
 * Checks that a clip library rooted at one folder finds clips by relative path, shares a clip
 * already loaded, and logs a refusal for paths that are empty, absolute or climb out. The fixture
 * puts one real WAV file in a temporary folder before each test and removes the folder afterwards,
 * so loads go through the file system.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "platform/audio/clip_library.h"
#include "platform/audio/wav_writer.h"
#include "tests/support/host_fixture.h"

namespace {

class ClipLibraryTest : public testing_support::HostFixture {
 protected:
  void SetUp() override {
    HostFixture::SetUp();
    // The process id keeps test processes running side by side out of each other's folder.
    dir_ = std::filesystem::temp_directory_path() /
           ("qz_clip_library_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_ / "music");
    auto clip = audio::AudioClip::FromSamples("beep", 1, 8000, std::vector<float>(80, 0.5f));
    ASSERT_TRUE(audio::WriteWavFile((dir_ / "music" / "beep.wav").string(), *clip));
  }
  void TearDown() override {
    std::filesystem::remove_all(dir_);
    HostFixture::TearDown();
  }
  std::filesystem::path dir_;
};

TEST_F(ClipLibraryTest, LoadsByPathOnceAndRefusesPathsOutsideItsFolder) {
  audio::ClipLibrary library(dir_);
  const audio::ClipPtr byName = library.Load("music/beep");
  ASSERT_TRUE(byName);
  EXPECT_EQ(byName->Samples(), 80);
  EXPECT_EQ(library.Load("music/beep"), byName) << "decoded once, shared";
  EXPECT_TRUE(library.Load("music/beep.wav"));

  // The third path begins inside the folder and leaves it later, so looking at its first part
  // would not be enough.
  for (const char* path : {"", "../beep", "music/../../beep", "/etc/beep"}) {
    SCOPED_TRACE(path);
    EXPECT_FALSE(library.Load(path));
    EXPECT_TRUE(log_.Contains(std::string("AudioClip: cannot load \"") + path +
                              "\": not a path inside the clip folder"));
  }
  EXPECT_FALSE(library.Load("music/none")) << "missing: the reader logs why";
}

}  // namespace
