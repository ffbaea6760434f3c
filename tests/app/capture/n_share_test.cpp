/*
 * Runs the share routine and the gallery save from button press to finished file in a temporary
 * folder. A share captures at the end of a frame, writes the picture off the main thread, and
 * opens the share sheet on a later frame only if the write succeeded. The tests step through these
 * stages, make single file operations fail, and then look at the folder, the log and the requests
 * that a recording sheet writes as JSON lines.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <fstream>
#include <functional>

#include <nlohmann/json.hpp>

#include "app/capture/gallery_save.h"
#include "app/capture/n_share.h"
#include "platform/capture/in_app_share_sheet.h"
#include "tests/platform/capture/capture_scene.h"

namespace {

using namespace capture_test;

class ShareTest : public CaptureFixture {
 protected:
  void SetUp() override {
    CaptureFixture::SetUp();
    controller_ = H().CreateObject("Controller");
    share_ = controller_->AddComponent<NShare>();
  }
  fs::path SharedFile() const { return dir_ / "cache" / "shared img.png"; }
  std::vector<nlohmann::json> Requests() const {
    std::vector<nlohmann::json> out;
    // If nothing was shared the file does not exist, the stream fails to open and the loop ends at
    // once, so the result is an empty list.
    std::ifstream in(dir_ / "cache" / capture::RecordingShareSheet::kFileName);
    for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
    return out;
  }
  // The press of the share control as the scan screen makes it: controls hidden, then Share.
  void PressShare() {
    controls_->SetActive(false);
    share_->Share();
  }
  // Frames until the writer's result has come back to the main thread.
  void FinishShare() {
    StepAndFinish();
    Step(1.0f / 60);
  }

  host::SceneObject* controller_ = nullptr;
  NShare* share_ = nullptr;
};

TEST_F(ShareTest, WritesAnRgbPngOfTheScreenThenSharesIt) {
  PressShare();
  FinishShare();
  ASSERT_TRUE(fs::exists(SharedFile()));
  std::ifstream in(SharedFile(), std::ios::binary);
  // A PNG starts with 8 signature bytes, then 4 of length and 4 of type; width and height fill
  // bytes 16 to 23, which puts the bit depth at 24 and the colour type at 25.
  std::string head(26, '\0');
  in.read(head.data(), 26);
  EXPECT_EQ(static_cast<unsigned char>(head[25]), 2u) << "colour type 2: RGB, no alpha";
  EXPECT_EQ(static_cast<unsigned char>(head[24]), 8u);
  ExpectScreen(Decode(SharedFile()), 0, /*controlsShown=*/false);

  const auto requests = Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0]["files"], nlohmann::json::parse(R"([{"path":")" + SharedFile().string() + R"("}])"));
  EXPECT_EQ(requests[0]["subject"], "Subject goes here");
  EXPECT_EQ(requests[0]["text"], "Hello world!");
  EXPECT_TRUE(requests[0].contains("time"));
}

TEST_F(ShareTest, TheSheetOpensOnlyOnceTheFileIsComplete) {
  PressShare();
  Step(1.0f / 60);  // captured at the end of this frame; the write may still be running
  EXPECT_TRUE(Requests().empty());
  FinishShare();
  EXPECT_EQ(Requests().size(), 1u);
}

TEST_F(ShareTest, SharingTwiceLeavesOneFileWithTheNewerPicture) {
  PressShare();
  FinishShare();
  controls_->SetActive(true);
  // Showing the controls makes the second picture differ from the first, so the check below can
  // tell that the file was really replaced.
  share_->Share();  // this time the controls are in the frame
  FinishShare();
  EXPECT_EQ(Files(dir_ / "cache"), (std::vector<std::string>{"share-requests.jsonl", "shared img.png"}));
  ExpectScreen(Decode(SharedFile()), 0, /*controlsShown=*/true);
  EXPECT_EQ(Requests().size(), 2u);
}

TEST_F(ShareTest, AFailedWriteEndsTheRoutineBeforeTheSheet) {
  struct Case {
    const char* name;
    host::FileStep step;
    int error;
  };
  // One failure for each stage: creating the file, filling it and moving it to its final name.
  const Case cases[] = {
      {"disk full", host::FileStep::Write, ENOSPC},
      {"read-only cache", host::FileStep::Create, EROFS},
      {"rename fails", host::FileStep::Rename, EIO},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log_.Clear();
    host::file_faults::Inject(c.step, c.error);
    PressShare();
    FinishShare();
    // The request log lives in this same folder, so an empty listing also proves that the sheet
    // was not reached.
    EXPECT_EQ(Files(dir_ / "cache"), std::vector<std::string>{}) << "no picture, no temporary, no request";
    EXPECT_EQ(CountPrefix(log_, "Picture not written: "), 1u);
  }
}

// What is planted at "shared img.png" is refused and left as it is: a link's target is never
// overwritten, and a FIFO is never opened (an open for writing would wait for a reader for ever).
TEST_F(ShareTest, SomethingPlantedAtThePictureNameIsLeftAloneAndNotShared) {
  // Nothing has been shared yet, so the folder is made here to have a place for planting.
  fs::create_directories(dir_ / "cache");
  const fs::path victim = dir_ / "victim.txt";
  struct Case {
    const char* what;
    std::function<void()> plant;
    const char* words;
  };
  const Case cases[] = {
      {"link", [&] { fs::create_symlink(victim, SharedFile()); }, "is a symbolic link"},
      {"FIFO", [&] { ASSERT_EQ(::mkfifo(SharedFile().c_str(), 0600), 0); }, "is a FIFO"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    { std::ofstream(victim) << "victim"; }
    // Removes the link itself and not its target, and does nothing on the first pass, when there
    // is no such file.
    fs::remove(SharedFile());
    c.plant();
    log_.Clear();
    PressShare();
    FinishShare();
    EXPECT_EQ(CountPrefix(log_, "Picture not written: " + SharedFile().string() + " " + c.words), 1u);
    EXPECT_TRUE(Requests().empty());
    // "victim" is 6 bytes long; a write through the link would have changed the size.
    EXPECT_EQ(fs::file_size(victim), 6u) << "the link's target is untouched";
    EXPECT_EQ(Files(dir_ / "cache"), std::vector<std::string>{"shared img.png"});
  }
}

// A complete picture in place is shared even when the cache folder cannot be synced afterwards.
TEST_F(ShareTest, AFolderThatCannotBeSyncedStillShares) {
  // The folder is synced after the picture has its final name, so this failure costs a log line
  // and not the share.
  host::file_faults::Inject(host::FileStep::SyncFolder, EIO);
  PressShare();
  FinishShare();
  ExpectScreen(Decode(SharedFile()), 0, /*controlsShown=*/false);
  EXPECT_EQ(Requests().size(), 1u);
  EXPECT_EQ(CountPrefix(log_, "Picture written, but syncing the folder of " + SharedFile().string()), 1u);
}

TEST_F(ShareTest, ACacheFolderThatIsAFileStopsTheShare) {
  { std::ofstream(dir_ / "cache") << "in the way"; }
  // A plain file now holds the folder's name, so the folder cannot be made and the routine stops
  // before any picture is written.
  PressShare();
  FinishShare();
  EXPECT_TRUE(fs::is_regular_file(dir_ / "cache"));
  EXPECT_EQ(CountPrefix(log_, "Picture not written: the folder "), 1u);
}

TEST_F(ShareTest, ShareIsReachableByName) {
  controls_->SetActive(false);
  // The method is looked up by its string name, which the compiler does not check, so a rename of
  // Share would show up only here.
  H().SendMessage(*controller_, "Share");
  FinishShare();
  EXPECT_EQ(Requests().size(), 1u);
}

TEST_F(ShareTest, AnOwnerDestroyedBeforeTheWriteEndsSharesNothing) {
  PressShare();
  Step(1.0f / 60);
  // The capture is done by now and the write may be under way. Destroying the owner ends the
  // routine that would open the sheet, but not the writer.
  H().Destroy(controller_);
  FinishShare();
  EXPECT_TRUE(Requests().empty());
  EXPECT_TRUE(fs::exists(SharedFile())) << "the write itself still completes";
}

TEST_F(ShareTest, TheWindowSheetGetsTheRequest) {
  capture::SetShareSheet(std::make_unique<capture::InAppShareSheet>());
  PressShare();
  FinishShare();
  auto& sheet = dynamic_cast<capture::InAppShareSheet&>(capture::CurrentShareSheet());
  EXPECT_TRUE(sheet.IsOpen());
  // Only the recording sheet writes the request file, so it stays empty once another sheet has
  // taken its place.
  EXPECT_TRUE(Requests().empty());
}

class GallerySaveTest : public CaptureFixture {};

TEST_F(GallerySaveTest, TheScanScreensSaveIsAJpegInScreenshotAppWithoutTheControls) {
  H().Clock().SetLocalOffset(std::chrono::minutes(0));
  // 14:05:09 on 3 July 2021 becomes 02-05-09_03-07-21 in the file name: a 12-hour clock, then day,
  // month and a two-digit year. The zero offset keeps the machine's time zone out of it.
  const auto at = host::Clock::FromFields({2021, 7, 3, 14, 5, 9}, std::chrono::minutes(0));
  H().Clock().SetSource([at] { return at; });
  std::string saved;
  controls_->SetActive(false);
  SaveScreenShotToGallery([&](const std::string& path) { saved = path; });
  StepAndFinish();
  const fs::path file = dir_ / "Pictures" / "ScreenshotApp" / "MyZira_02-05-09_03-07-21.jpg";
  EXPECT_EQ(saved, file.string());
  // JPEG is lossy, so 12 is passed here where the PNG checks pass 0.
  ExpectScreen(Decode(file), 12, /*controlsShown=*/false);
}

}  // namespace
