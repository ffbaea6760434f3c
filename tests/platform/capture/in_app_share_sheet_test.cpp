/*
 * Drives the in-app share sheet as a user would: the fixture writes a small PNG, opens the sheet
 * on it, sends mouse events to the centres of named objects, and steps frames so that the slide,
 * the click and the sheet's removal take effect. The launch and copy actions are lambdas that
 * record their arguments, so no helper program starts and the clipboard is left alone. Tests then
 * compare those records, the log and the scene objects. Objects are looked up by name after each
 * open, since opening again gives a new root.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>

#include "platform/capture/in_app_share_sheet.h"
#include "platform/capture/png_encoder.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "tests/platform/capture/capture_scene.h"

namespace {

using namespace capture_test;

// Searches depth first below root, never matching root itself, and returns the first hit: a child
// is compared before its own descendants, and those before the next sibling. A null root gives
// null, so a lookup on a sheet without objects is simply not found.
host::SceneObject* FindUnder(host::SceneObject* root, std::string_view name) {
  if (!root) return nullptr;
  for (host::SceneObject* child : root->Children()) {
    if (child->Name() == name) return child;
    if (host::SceneObject* found = FindUnder(child, name)) return found;
  }
  return nullptr;
}

class SheetTest : public CaptureFixture {
 protected:
  void SetUp() override {
    CaptureFixture::SetUp();
    // A phone-shaped screen, so that the sheet's layout is the reference one at half scale.
    H().Screen().width = 540;
    H().Screen().height = 1170;
    picture_ = dir_ / "shared img.png";
    // In little-endian memory 0xff0000ff is the bytes ff 00 00 ff, opaque red, and 0xffff0000 is
    // 00 00 ff ff, opaque blue. Two colours make a thumbnail that is upside down or cut short
    // visible.
    std::vector<std::uint32_t> pixels(200 * 400, 0xff0000ffu);  // red, as R, G, B, A bytes
    for (std::size_t i = pixels.size() / 2; i < pixels.size(); ++i) pixels[i] = 0xffff0000u;  // lower half blue
    const auto png = capture::EncodePng(reinterpret_cast<const std::uint8_t*>(pixels.data()), 200, 400, 800);
    std::ofstream(picture_, std::ios::binary).write(reinterpret_cast<const char*>(png.data()),
                                                     static_cast<std::streamsize>(png.size()));
    capture::InAppShareSheet::Actions actions;
    // launchResult_ is read when a target is tapped, not here, so a test may still set it after
    // SetUp.
    actions.launch = [this](const std::vector<std::string>& argv) {
      launched_.push_back(argv);
      return launchResult_;
    };
    actions.copyText = [this](const std::string& text) {
      copied_.push_back(text);
      return true;
    };
    sheet_ = std::make_unique<capture::InAppShareSheet>(std::move(actions));
  }
  void TearDown() override {
    sheet_.reset();
    CaptureFixture::TearDown();
  }

  void Open() {
    capture::ShareRequest request;
    request.AddFile(picture_.string());
    request.SetSubject("Subject goes here");
    request.SetText("Hello world!");
    sheet_->Show(request);
    Step(0.05f, 6);  // past the slide
  }
  // A missing object fails the test but gives a default point, so the test runs on without
  // dereferencing null.
  host::Vector2 CentreOf(std::string_view name) {
    host::SceneObject* o = FindUnder(sheet_->Root(), name);
    EXPECT_NE(o, nullptr) << name;
    if (!o) return {};
    const host::Rect r = o->GetComponent<ui::RectTransform>()->ScreenRect();
    return {r.x + r.width / 2, r.y + r.height / 2};
  }
  void Tap(host::Vector2 at) {
    ui::EventSystem& events = ui::EventSystem::Current();
    events.MoveMouse(at);
    events.PressMouse();
    events.ReleaseMouse();
    Step(1.0f / 60, 2);  // the click, then the end of frame that releases the sheet
  }

  fs::path picture_;
  std::unique_ptr<capture::InAppShareSheet> sheet_;
  std::vector<std::vector<std::string>> launched_;
  std::vector<std::string> copied_;
  int launchResult_ = 0;
};

TEST_F(SheetTest, ShowsThePictureAndTheTargetsInAPanelAtTheBottom) {
  Open();
  ASSERT_TRUE(sheet_->IsOpen());
  host::SceneObject* panel = FindUnder(sheet_->Root(), "Panel");
  ASSERT_NE(panel, nullptr);
  const host::Rect p = panel->GetComponent<ui::RectTransform>()->ScreenRect();
  // Screen y grows upwards, so a panel resting on the bottom edge has y 0.
  EXPECT_NEAR(p.y, 0, 0.5f) << "slid all the way up";
  EXPECT_NEAR(p.height, capture::InAppShareSheet::kPanelHeight / 2, 0.5f);
  EXPECT_NEAR(p.width, 540, 0.5f);

  host::SceneObject* thumb = FindUnder(sheet_->Root(), "Thumbnail");
  ASSERT_NE(thumb, nullptr);
  const auto& texture = thumb->GetComponent<ui::Image>()->GetTexture();
  ASSERT_NE(texture, nullptr);
  // The 200x400 picture is scaled to 240 rows, and its proportions give the width: 240 * 200 / 400
  // = 120. Row 10 is red and row 230 blue, so texture rows run from the top down, unlike screen y.
  EXPECT_EQ(texture->Height(), 240);
  EXPECT_EQ(texture->Width(), 120);
  EXPECT_EQ(texture->GetPixel(60, 10), (Color32{255, 0, 0, 255}));
  EXPECT_EQ(texture->GetPixel(60, 230), (Color32{0, 0, 255, 255}));

  for (const char* target : {"Email", "Open", "Show in folder", "Copy path"}) {
    host::SceneObject* o = FindUnder(sheet_->Root(), target);
    ASSERT_NE(o, nullptr) << target;
    EXPECT_EQ(FindUnder(o, "Caption")->GetComponent<ui::Text>()->Content(), target);
    EXPECT_TRUE(p.Contains(CentreOf(target))) << target;
  }
  EXPECT_EQ(FindUnder(FindUnder(sheet_->Root(), "Cancel"), "Label")->GetComponent<ui::Text>()->Content(), "Cancel");
  EXPECT_EQ(FindUnder(sheet_->Root(), "File Name")->GetComponent<ui::Text>()->Content(), "shared img.png");
}

TEST_F(SheetTest, EachTargetStartsItsHelperWithAnArgumentVectorAndCloses) {
  const std::string file = picture_.string();
  struct Case {
    const char* target;
    std::vector<std::string> argv;
  };
  const Case cases[] = {
      {"Email", {"xdg-email", "--subject", "Subject goes here", "--body", "Hello world!", "--attach", file}},
      {"Open", {"xdg-open", file}},
      {"Show in folder", {"xdg-open", dir_.string()}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    // Each tap closes the sheet, so every round opens it again; without clearing the record, the
    // second round would count 2 launches.
    launched_.clear();
    Open();
    Tap(CentreOf(c.target));
    ASSERT_EQ(launched_.size(), 1u);
    EXPECT_EQ(launched_[0], c.argv);
    EXPECT_FALSE(sheet_->IsOpen());
  }
}

TEST_F(SheetTest, CopyPathPutsThePathOnTheClipboard) {
  Open();
  Tap(CentreOf("Copy path"));
  EXPECT_EQ(copied_, std::vector<std::string>{picture_.string()});
  EXPECT_TRUE(launched_.empty());
  EXPECT_FALSE(sheet_->IsOpen());
}

TEST_F(SheetTest, AHelperThatIsNotInstalledIsLogged) {
  // The launch action reports failure as an errno value. ENOENT turns into the system's text in
  // the log line, and the sheet closes all the same.
  launchResult_ = ENOENT;
  Open();
  Tap(CentreOf("Email"));
  EXPECT_TRUE(log_.Contains("Share: Email not started, xdg-email: No such file or directory"));
  EXPECT_FALSE(sheet_->IsOpen());
}

TEST_F(SheetTest, ATapOutsideThePanelClosesItATapOnThePanelDoesNot) {
  Open();
  Tap(CentreOf("Handle"));
  EXPECT_TRUE(sheet_->IsOpen()) << "the panel itself keeps the sheet open";
  Tap({270, 1000});  // above the panel
  EXPECT_FALSE(sheet_->IsOpen());
  EXPECT_TRUE(launched_.empty());
  EXPECT_TRUE(copied_.empty());
}

TEST_F(SheetTest, CancelAndCloseCloseIt) {
  Open();
  Tap(CentreOf("Cancel"));
  EXPECT_FALSE(sheet_->IsOpen());
  Open();
  // The first Close finds the sheet open and returns true; the second has nothing left to close.
  // Root() is checked only after a step, because the objects go at the end of the frame.
  EXPECT_TRUE(sheet_->Close()) << "Escape";
  EXPECT_FALSE(sheet_->Close());
  Step(1.0f / 60);
  EXPECT_EQ(sheet_->Root(), nullptr);
}

TEST_F(SheetTest, ANewRequestReplacesTheOneShowing) {
  Open();
  host::SceneObject* first = sheet_->Root();
  Open();
  EXPECT_NE(sheet_->Root(), first);
  int sheets = 0;
  // Adds 1 for each active object of that name, so a first sheet left showing under the second
  // would give 2.
  for (host::SceneObject* o : H().Objects()) sheets += o->Name() == "Share Sheet" && o->ActiveSelf();
  EXPECT_EQ(sheets, 1);
}

TEST_F(SheetTest, ASceneLoadTakesTheSheetAway) {
  H().RegisterScene("Next", [] {});
  Open();
  H().LoadScene("Next");
  Step(1.0f / 60, 2);
  EXPECT_FALSE(sheet_->IsOpen());
  EXPECT_FALSE(sheet_->Close());
}

// A new screen size lays the panel out again from what the sheet read when it opened: the
// picture is not decoded anew on every resize of the window (nor lost if it went meanwhile).
TEST_F(SheetTest, ALayoutForANewScreenKeepsTheThumbnailItRead) {
  Open();
  ASSERT_NE(FindUnder(sheet_->Root(), "Thumbnail"), nullptr);
  // With the file gone before the resize, a layout that decoded it again would have no thumbnail
  // to show.
  fs::remove(picture_);
  host::ScreenInfo wider = H().Screen();
  wider.width = 1170;
  wider.height = 540;
  wider.safeArea = {0, 0, 1170, 540};
  H().SetScreen(wider);
  Step(1.0f / 60, 2);
  host::SceneObject* thumb = FindUnder(sheet_->Root(), "Thumbnail");
  ASSERT_NE(thumb, nullptr);
  const auto& texture = thumb->GetComponent<ui::Image>()->GetTexture();
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->GetPixel(60, 10), (Color32{255, 0, 0, 255}));
}

TEST_F(SheetTest, AMissingPictureStillGivesTheTargets) {
  fs::remove(picture_);
  Open();
  EXPECT_EQ(FindUnder(sheet_->Root(), "Thumbnail"), nullptr);
  Tap(CentreOf("Open"));
  EXPECT_EQ(launched_.size(), 1u);
}

}  // namespace
