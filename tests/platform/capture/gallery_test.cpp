/*
 * Tests saving the screen to the album, from the choice of a file name to the finished file. The
 * first tests check time stamps, numbered names and name safety as plain functions. The
 * GallerySave tests run the whole path: a save is requested, the end of the frame grabs the
 * pixels, the shared capture queue writes the file, and the completion and log lines arrive while
 * the test waits. A fixed clock gives the saves one time stamp, so the expected names can be
 * spelled out and clashes are easy to provoke.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <fstream>

#include <sys/stat.h>

#include "platform/capture/gallery.h"
#include "platform/capture/screen_grab.h"
#include "tests/platform/capture/capture_scene.h"

namespace {

using namespace capture_test;

TEST(GalleryNames, TimeStampUsesTheTwelveHourClockWithoutAmPm) {
  struct Case {
    host::DateTime at;
    const char* want;
  };
  // Hour 14 becomes 02, and both 0 and 12 become 12. The date follows as day, month and two-digit
  // year, so 2000 ends in 00. Two moments twelve hours apart share a stamp, one more reason why
  // names can clash.
  const Case cases[] = {
      {{2021, 7, 3, 14, 5, 9}, "02-05-09_03-07-21"},
      {{2021, 7, 3, 0, 0, 0}, "12-00-00_03-07-21"},
      {{2021, 7, 3, 0, 59, 59}, "12-59-59_03-07-21"},
      {{2021, 7, 3, 12, 30, 1}, "12-30-01_03-07-21"},
      {{2021, 7, 3, 11, 59, 59}, "11-59-59_03-07-21"},
      {{2021, 7, 3, 23, 1, 2}, "11-01-02_03-07-21"},
      {{2000, 12, 31, 1, 2, 3}, "01-02-03_31-12-00"},
      {{2099, 1, 9, 13, 0, 0}, "01-00-00_09-01-99"},
  };
  for (const Case& c : cases) EXPECT_EQ(capture::GalleryTimeStamp(c.at), c.want) << c.want;
}

// The count starts at 1, which adds no number; the first clash is therefore called (2).
TEST(GalleryNames, ClashesAreNumberedBeforeTheExtension) {
  EXPECT_EQ(capture::NumberedFileName("MyZira_02-05-09_03-07-21", ".jpg", 1), "MyZira_02-05-09_03-07-21.jpg");
  EXPECT_EQ(capture::NumberedFileName("MyZira_02-05-09_03-07-21", ".jpg", 2), "MyZira_02-05-09_03-07-21 (2).jpg");
  EXPECT_EQ(capture::NumberedFileName("a", ".png", 13), "a (13).png");
}

TEST(GalleryNames, OnlyPlainEntryNamesAreSafe) {
  struct Case {
    std::string name;
    bool safe;
  };
  // The name with a NUL needs its explicit length: built from the bare literal it would stop at
  // "a", which is a plain name. Two dots are refused even inside a name, and control bytes include
  // 0x7f, while the UTF-8 bytes above it are accepted.
  const Case cases[] = {
      {"MyZira", true},         {"ScreenshotApp", true},   {"with space", true}, {"caf\xc3\xa9", true},
      {"", false},              {".", false},              {"..", false},        {"../up", false},
      {"a/b", false},           {"/abs", false},           {"a..b", false},      {std::string("a\0b", 3), false},
      {"line\nbreak", false},   {"tab\there", false},      {"del\x7f", false},
  };
  for (const Case& c : cases) EXPECT_EQ(capture::IsSafeEntryName(c.name), c.safe) << "'" << c.name << "'";
}

class GallerySave : public CaptureFixture {
 protected:
  void SetUp() override {
    // The base set-up comes first because it creates the host whose clock is changed here, and the
    // folder that Album() builds on.
    CaptureFixture::SetUp();
    // 14:05:09 local time on 3 July 2021.
    H().Clock().SetLocalOffset(std::chrono::minutes(120));
    const host::DateTime local{2021, 7, 3, 14, 5, 9};
    // The offset must match the one given to the clock above, or the stamp would not read
    // 02-05-09.
    const auto at = host::Clock::FromFields(local, std::chrono::minutes(120));
    // The instant is captured by value because the clock keeps calling this after SetUp has
    // returned.
    H().Clock().SetSource([at] { return at; });
  }
  fs::path Album() const { return dir_ / "Pictures" / "ScreenshotApp"; }
  void Save(const std::string& type = "jpeg", capture::ScreenArea area = {}) {
    capture::Gallery::SaveScreenshot("MyZira", "ScreenshotApp", type, area);
  }
};

TEST_F(GallerySave, SavesTheFinishedFrameAsJpegInTheAlbum) {
  Save();
  // Files() also gives an empty list for a folder that does not exist, so this holds whether or
  // not the album has been created yet.
  EXPECT_TRUE(Files(Album()).empty()) << "nothing is written before the end of the frame";
  StepAndFinish();
  ASSERT_EQ(Files(Album()), std::vector<std::string>{"MyZira_02-05-09_03-07-21.jpg"});
  const fs::path file = Album() / "MyZira_02-05-09_03-07-21.jpg";
  std::ifstream in(file, std::ios::binary);
  char magic[3] = {};
  in.read(magic, 3);
  EXPECT_EQ(std::string(magic, 3), "\xff\xd8\xff");
  // JPEG is lossy, so the colours may be off by up to 12 per channel; the PNG test below allows 0.
  ExpectScreen(Decode(file), 12, /*controlsShown=*/true);
  EXPECT_TRUE(log_.Contains("Screenshot saved: " + file.string()));
}

TEST_F(GallerySave, PngTypeGivesAnExactPng) {
  Save("png");
  StepAndFinish();
  const fs::path file = Album() / "MyZira_02-05-09_03-07-21.png";
  ASSERT_TRUE(fs::exists(file));
  const ui::Texture t = Decode(file);
  ExpectScreen(t, 0, true);
  // Compares with the renderer's own target on a coarse grid, 20 columns by 30 rows, which also
  // covers the quadrant edges and the controls that the probe points miss.
  for (int y = 0; y < kHeight; y += 7)
    for (int x = 0; x < kWidth; x += 5)
      ASSERT_EQ(t.GetPixel(x, y), renderer_->Target().GetPixel(x, y)) << x << "," << y;
}

TEST_F(GallerySave, AnAreaIsMeasuredFromTheLowerLeft) {
  // The lower-left quadrant only.
  Save("png", {0, 0, kWidth / 2, kHeight / 2});
  StepAndFinish();
  const ui::Texture t = Decode(Album() / "MyZira_02-05-09_03-07-21.png");
  ASSERT_EQ(t.Width(), kWidth / 2);
  ASSERT_EQ(t.Height(), kHeight / 2);
  // Image rows count from the top, so an area measured from there would show the top-left colour
  // instead. The controls reach into this quadrant's upper right corner (x 32 to 47, y 0 to 15 of
  // the 48 x 104 picture), and both probes, at 3,3 and 44,100, stay clear of it.
  EXPECT_EQ(t.GetPixel(3, 3), kBottomLeft);
  EXPECT_EQ(t.GetPixel(t.Width() - 4, t.Height() - 4), kBottomLeft);
}

TEST_F(GallerySave, ControlsHiddenInTheFrameOfThePressAreNotInThePicture) {
  // The block is hidden before the save in the same frame; the picture is taken once that frame is
  // rendered, so it must already be gone.
  controls_->SetActive(false);
  Save();
  StepAndFinish();
  ExpectScreen(Decode(Album() / "MyZira_02-05-09_03-07-21.jpg"), 12, /*controlsShown=*/false);
}

TEST_F(GallerySave, SavesInOneSecondNeverOverwrite) {
  fs::create_directories(Album());
  { std::ofstream(Album() / "MyZira_02-05-09_03-07-21 (2).jpg") << "older picture"; }
  // Two saves in one frame: the first takes the plain name, the second finds that and (2) taken
  // and becomes (3). The save in the next frame then becomes (4).
  Save();
  Save();
  StepAndFinish();
  Save();
  StepAndFinish();
  // Files() sorts by byte, and a space comes before a dot, so the numbered names precede the plain
  // one.
  EXPECT_EQ(Files(Album()), (std::vector<std::string>{"MyZira_02-05-09_03-07-21 (2).jpg",
                                                      "MyZira_02-05-09_03-07-21 (3).jpg",
                                                      "MyZira_02-05-09_03-07-21 (4).jpg",
                                                      "MyZira_02-05-09_03-07-21.jpg"}));
  std::ifstream older(Album() / "MyZira_02-05-09_03-07-21 (2).jpg");
  std::string text;
  std::getline(older, text);
  EXPECT_EQ(text, "older picture");
}

TEST_F(GallerySave, AFifoUnderTheNameIsNeitherWrittenIntoNorReplaced) {
  fs::create_directories(Album());
  const fs::path fifo = Album() / "MyZira_02-05-09_03-07-21.jpg";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Opening a FIFO for writing blocks until someone reads from it, so a save that opened this name
  // would hang the worker and StepAndFinish would fail after its ten seconds.
  Save();
  StepAndFinish();
  EXPECT_TRUE(fs::is_fifo(fifo));
  EXPECT_EQ(Files(Album()), (std::vector<std::string>{"MyZira_02-05-09_03-07-21 (2).jpg",
                                                      "MyZira_02-05-09_03-07-21.jpg"}));
}

// A link planted under the next picture's name is skipped like a taken name: never followed, so
// the save's bytes never go to the link's folder (on another file system that made the save fail).
TEST_F(GallerySave, ALinkUnderTheNameIsNeverFollowed) {
  char pattern[] = "/dev/shm/capture-elsewhere-XXXXXX";
  // Shared memory is normally a different file system from /tmp, which makes a rename across the
  // two fail. Where it is not available, a folder inside the test's own directory still checks
  // that the link is not followed.
  const fs::path elsewhere = ::mkdtemp(pattern) ? fs::path(pattern) : dir_ / "elsewhere";
  fs::create_directories(elsewhere);
  { std::ofstream(elsewhere / "victim.jpg") << "victim"; }
  fs::create_directories(Album());
  const fs::path link = Album() / "MyZira_02-05-09_03-07-21.jpg";
  fs::create_symlink(elsewhere / "victim.jpg", link);
  std::string saved;
  capture::Gallery::SaveScreenshot("MyZira", "ScreenshotApp", "jpeg", {},
                                   [&](const std::string& path) { saved = path; });
  StepAndFinish();
  EXPECT_EQ(saved, (Album() / "MyZira_02-05-09_03-07-21 (2).jpg").string());
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(Files(elsewhere), std::vector<std::string>{"victim.jpg"});
  std::ifstream victim(elsewhere / "victim.jpg");
  std::string text;
  std::getline(victim, text);
  EXPECT_EQ(text, "victim");
  std::error_code ec;
  // This folder can lie outside dir_, so TearDown would not remove it.
  fs::remove_all(elsewhere, ec);
}

// What a save killed half way left in the album (a hidden temporary of ours) goes at the first
// save; the user's own files, even hidden ones, stay.
TEST_F(GallerySave, TheFirstSaveRemovesOurLeftoverTemporaries) {
  fs::create_directories(Album());
  const std::vector<std::string> leftovers = {".MyZira_01-02-03_04-05-21.jpg.tmp-Xy12Zw",
                                              ".MyZira_11-22-33_30-12-20 (3).png.tmp-a1b2c3"};
  // Each name lacks one mark of our temporaries: the first has no temporary suffix, the second has
  // the suffix but no picture name before it, and the third is a finished picture without the
  // leading dot.
  const std::vector<std::string> users = {".hidden.jpg", ".notes.txt.tmp-Xy12Zw", "MyZira_01-02-03_04-05-21.jpg"};
  for (const auto& n : leftovers) std::ofstream(Album() / n) << "half a picture";
  for (const auto& n : users) std::ofstream(Album() / n) << "user's";
  Save();
  StepAndFinish();
  std::vector<std::string> want = users;
  want.push_back("MyZira_02-05-09_03-07-21.jpg");
  std::sort(want.begin(), want.end());
  EXPECT_EQ(Files(Album()), want);
}

// Once the complete picture has its name it is saved, whatever happens to syncing the folder:
// the caller hears of it (the toast) and the log says the durability is in doubt.
TEST_F(GallerySave, AFolderThatCannotBeSyncedStillSaves) {
  // This step comes after the rename, so the fault strikes when the picture already has its final
  // name.
  host::file_faults::Inject(host::FileStep::SyncFolder, EIO);
  std::string saved;
  capture::Gallery::SaveScreenshot("MyZira", "ScreenshotApp", "jpeg", {},
                                   [&](const std::string& path) { saved = path; });
  StepAndFinish();
  const fs::path file = Album() / "MyZira_02-05-09_03-07-21.jpg";
  EXPECT_EQ(saved, file.string());
  EXPECT_EQ(Files(Album()), std::vector<std::string>{"MyZira_02-05-09_03-07-21.jpg"});
  EXPECT_TRUE(log_.Contains("Screenshot saved: " + file.string()));
  EXPECT_EQ(CountPrefix(log_, "Screenshot saved, but syncing the folder of " + file.string()), 1u);
}

TEST_F(GallerySave, AFailedSaveLeavesNothingAndTheNextOneWorks) {
  struct Case {
    const char* name;
    host::FileStep step;
    int error;
  };
  const Case cases[] = {
      {"disk full while writing", host::FileStep::Write, ENOSPC},
      {"read-only folder", host::FileStep::Create, EROFS},
      {"sync fails", host::FileStep::Sync, EIO},
      {"naming fails", host::FileStep::Rename, ENAMETOOLONG},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without an empty album the second case would find the plain name taken and save as (2). The
    // log is cleared for the same reason: the count below must cover this case alone.
    fs::remove_all(Album());
    log_.Clear();
    host::file_faults::Inject(c.step, c.error);
    Save();
    StepAndFinish();
    EXPECT_TRUE(Files(Album()).empty());
    EXPECT_EQ(CountPrefix(log_, "Screenshot not saved: "), 1u);
    // Nothing clears the fault in between, so this save relies on an injected fault striking once.
    Save();
    StepAndFinish();
    EXPECT_EQ(Files(Album()), std::vector<std::string>{"MyZira_02-05-09_03-07-21.jpg"});
  }
}

TEST_F(GallerySave, AFileWhereTheAlbumShouldBeIsReported) {
  fs::create_directories(dir_ / "Pictures");
  { std::ofstream(Album()) << "not a folder"; }
  Save();
  StepAndFinish();
  EXPECT_TRUE(fs::is_regular_file(Album()));
  EXPECT_EQ(Files(dir_ / "Pictures"), std::vector<std::string>{"ScreenshotApp"});
  EXPECT_EQ(CountPrefix(log_, "Screenshot not saved: the album folder "), 1u);
}

TEST_F(GallerySave, UnsafeNamesAreRefused) {
  capture::Gallery::SaveScreenshot("../../escape", "ScreenshotApp", "jpeg");
  capture::Gallery::SaveScreenshot("MyZira", "../outside", "jpeg");
  capture::Gallery::SaveScreenshot("", "ScreenshotApp", "jpeg");
  StepAndFinish();
  // The refusal comes before any folder is made, so not even Pictures exists.
  EXPECT_FALSE(fs::exists(dir_ / "Pictures"));
  EXPECT_TRUE(Files(dir_) == std::vector<std::string>{}) << "nothing outside the album either";
  EXPECT_TRUE(log_.Contains("Screenshot not saved: unsafe file name '../../escape'"));
  EXPECT_TRUE(log_.Contains("Screenshot not saved: unsafe album name '../outside'"));
  EXPECT_TRUE(log_.Contains("Screenshot not saved: unsafe file name ''"));
}

TEST_F(GallerySave, ASaveStillQueuedAtQuitIsWrittenOut) {
  Save();
  Step(1.0f / 60);  // captured and queued, not waited for
  H().Quit();
  // Pending would also be 0 for a job abandoned at quit; the file in the album is what proves the
  // job was finished.
  EXPECT_EQ(capture::CaptureQueue::Shared().Pending(), 0u);
  EXPECT_EQ(Files(Album()), std::vector<std::string>{"MyZira_02-05-09_03-07-21.jpg"});
}

TEST_F(GallerySave, SavedCallbackGetsThePath) {
  std::string saved;
  capture::Gallery::SaveScreenshot("MyZira", "ScreenshotApp", "jpeg", {},
                                   [&](const std::string& path) { saved = path; });
  // The callback writes to a local of this test, so it has to run before the test returns; the
  // wait in here sees to that.
  StepAndFinish();
  EXPECT_EQ(saved, (Album() / "MyZira_02-05-09_03-07-21.jpg").string());
}

}  // namespace
