#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/host/json_pref_store.h"
#include "platform/render/image_file.h"
#include "tests/app/tour/program_run.h"
#include "tests/platform/sdl/xvfb/xvfb_server.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> ReadLines(const fs::path& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The lines of the tour, in the order the app logs them (other lines may come between).
const std::vector<std::string> kTourLines = {
    "Mobile Initialize",              // the splash holds the ad manager: both networks start
    "SetNative",                      // the entry screen's native ad at 4 s
    "ShowAds",                        // the selection screen's forced ad: an interstitial,
    "SetNative",                      // its native ad,
    "HandleInterstitialOpened event received",  // the interstitial on screen, then closed
    "HandleInterstitialClosed event received",
    "activeCameraTexture.Pause()",    // the scan freezes the picture
    "ShowAds",                        // the scan's forced ad: a video of the second network
    "ShowAd Normal",
    "Call Back",
    "Ad skipped. Son, I am dissapointed in you",
};

// A copy of the tour that also takes pictures: the revealed scan with its controls, just before
// the save, and the share sheet, just before it is cancelled.
std::string TourWithShots(const fs::path& folder) {
  std::ifstream in(XRAY_TOUR_SCRIPT);
  std::ostringstream out;
  for (std::string line; std::getline(in, line);) {
    for (const auto& [control, picture] : {std::pair{"click \"Save Button\"", "revealed.png"},
                                           std::pair{"click \"Cancel\"", "share_sheet.png"}}) {
      if (line.find(control) == std::string::npos) continue;
      const double at = std::stod(line.substr(3));
      out << "at " << at - 0.05 << " shot \"" << (folder / picture).string() << "\"\n";
    }
    out << line << "\n";
  }
  const fs::path path = folder / "tour.script";
  std::ofstream(path) << out.str();
  return path.string();
}

// "MyZira_hh-mm-ss_dd-MM-yy.jpg", the hour on the 12-hour clock.
bool IsGalleryName(const std::string& name) {
  const std::string shape = "MyZira_00-00-00_00-00-00.jpg";
  if (name.size() != shape.size()) return false;
  for (std::size_t i = 0; i < shape.size(); ++i)
    if (shape[i] == '0' ? !std::isdigit(static_cast<unsigned char>(name[i])) : name[i] != shape[i]) return false;
  const int hour = std::stoi(name.substr(7, 2)), minute = std::stoi(name.substr(10, 2)),
            second = std::stoi(name.substr(13, 2)), day = std::stoi(name.substr(16, 2)),
            month = std::stoi(name.substr(19, 2));
  return hour >= 1 && hour <= 12 && minute < 60 && second < 60 && day >= 1 && day <= 31 && month >= 1 && month <= 12;
}

struct Area {
  int x, y, w, h;
};

// Mean absolute difference per channel of two pictures over an area.
double MeanDifference(const ui::Texture& a, const ui::Texture& b, Area r) {
  double sum = 0;
  for (int y = r.y; y < r.y + r.h; ++y)
    for (int x = r.x; x < r.x + r.w; ++x) {
      const host::Color32 p = a.GetPixel(x, y), q = b.GetPixel(x, y);
      sum += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b);
    }
  return sum / (3.0 * r.w * r.h);
}

// The position after the last line of `want` found in order in `lines`, or an explanation.
testing::AssertionResult InOrder(const std::vector<std::string>& lines, const std::vector<std::string>& want) {
  auto at = lines.begin();
  for (const std::string& w : want) {
    at = std::find(at, lines.end(), w);
    if (at == lines.end()) return testing::AssertionFailure() << "\"" << w << "\" missing or out of order";
    ++at;
  }
  return testing::AssertionSuccess();
}

class TourTest : public testing::Test {
 protected:
  tour_test::RunResult Run(const std::vector<std::string>& front, const std::string& display,
                           const char* seed = "7") {
    // In a sanitizer build, a window run's leak report would list what the X and D-Bus
    // libraries that SDL loads (and unloads, leaving the frames unnamed) keep for the process's
    // life; the headless run checks the app's own leaks.
    const std::string leaks = display.empty() ? "" : "detect_leaks=0";
    const fs::path root = folder_.Path();
    std::vector<std::string> args = front;
    for (const char* a : {"--audio", "silent", "--seed", seed, "--script"}) args.emplace_back(a);
    args.push_back(TourWithShots(root));
    args.insert(args.end(), {"--prefs-dir", (root / "prefs").string(), "--gallery-dir", (root / "gallery").string(),
                             "--log", (root / "log.txt").string()});
    return tour_test::RunProgram(XRAY_PROGRAM, args,
                                 {{"DISPLAY", display},
                                  {"WAYLAND_DISPLAY", ""},
                                  {"XDG_CACHE_HOME", (root / "cache").string()},
                                  {"TMPDIR", (root / "tmp").string()},
                                  {"HOME", root.string()},
                                  {"LSAN_OPTIONS", leaks}});
  }

  void CheckTheTour(const tour_test::RunResult& r) {
    const fs::path root = folder_.Path();
    ASSERT_EQ(r.status, 0) << r.standardError;
    host::JsonFilePrefStore prefs(root / "prefs");
    EXPECT_EQ(prefs.GetInt("index", -1), 3);
    EXPECT_EQ(prefs.GetString("name", "missing"), "Phone");
    EXPECT_TRUE(InOrder(ReadLines(root / "log.txt"), kTourLines));

    // One JPEG in the album, named after the local time of the save.
    std::vector<fs::path> saved;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(root / "gallery" / "ScreenshotApp", ec)) saved.push_back(e.path());
    ASSERT_EQ(saved.size(), 1u) << "one picture in the album";
    const std::string name = saved[0].filename().string();
    EXPECT_TRUE(IsGalleryName(name)) << name;
    std::string error;
    auto picture = render::LoadImageFile(saved[0].string(), &error);
    ASSERT_TRUE(picture) << error;
    ASSERT_EQ(picture->Width(), 1080);
    ASSERT_EQ(picture->Height(), 2340);
    // The X-ray colours: the frozen grey picture turned blue.
    double red = 0, blue = 0;
    for (const host::Color32 p : picture->Pixels()) {
      red += p.r;
      blue += p.b;
    }
    EXPECT_GT(blue, red * 1.5) << "blue " << blue << " red " << red;
    // Without the result controls: the picture differs from the revealed screen where the
    // controls were, and matches it in the viewfinder (up to the JPEG's loss).
    auto revealed = render::LoadImageFile((root / "revealed.png").string(), &error);
    ASSERT_TRUE(revealed) << error;
    for (int centre : {270, 540, 810})
      EXPECT_GT(MeanDifference(*picture, *revealed, {centre - 70, 2340 - 280 - 70, 140, 140}), 12)
          << "the control at x " << centre << " is in the saved picture";
    EXPECT_LT(MeanDifference(*picture, *revealed, {200, 700, 680, 800}), 6);

    // The shared picture and its request.
    const fs::path shared = root / "cache" / "xray-scanner" / "shared img.png";
    auto sharedPicture = render::LoadImageFile(shared.string(), &error);
    ASSERT_TRUE(sharedPicture) << error;
    EXPECT_EQ(sharedPicture->Width(), 1080);
    EXPECT_EQ(sharedPicture->Height(), 2340);
    {
      const std::vector<std::string> requests = ReadLines(root / "cache" / "xray-scanner" / "share-requests.jsonl");
      ASSERT_EQ(requests.size(), 1u);
      EXPECT_NE(requests[0].find("shared img.png"), std::string::npos) << requests[0];
      EXPECT_NE(requests[0].find("\"subject\":\"Subject goes here\""), std::string::npos) << requests[0];
      EXPECT_NE(requests[0].find("\"text\":\"Hello world!\""), std::string::npos) << requests[0];
    }
  }

  void SetUp() override {
    ASSERT_FALSE(folder_.Path().empty());
    fs::create_directories(fs::path(folder_.Path()) / "tmp");
  }

  tour_test::TempFolder folder_;
};

TEST_F(TourTest, HeadlessTourWalksTheWholeApp) { CheckTheTour(Run({"--headless"}, "")); }

// Coarse frames come late for every step placed just after its event: the steps wait for it.
// Which network shows a forced ad is drawn from the generator the music draws its clips from, so
// it depends on how many bars passed before the screen asked; at 3 frames a second the screens
// open later than at 60, and the seed is one whose draws give the tour's ads at that rate.
TEST_F(TourTest, HeadlessTourAtThreeFramesASecond) { CheckTheTour(Run({"--headless", "--fps", "3"}, "", "9")); }

TEST_F(TourTest, TheSameTourInAWindow) {
  sdl_test::XvfbServer x;
  if (!x.Running()) GTEST_SKIP() << "no Xvfb: " << x.Error();
  // The phone's shape, letterboxed: the checks below measure the pictures at that size.
  CheckTheTour(Run({"--window", "--screen", "1080x2340"}, x.Display()));
}

TEST_F(TourTest, AFailedExpectationEndsTheRunWithStatusOneAndNamesTheLine) {
  const fs::path script = fs::path(folder_.Path()) / "bad.script";
  std::ofstream(script) << "at 0.2 expect-pref index 99\nat 0.5 quit\n";
  const tour_test::RunResult r = tour_test::RunProgram(
      XRAY_PROGRAM,
      {"--headless", "--audio", "silent", "--script", script.string(), "--script-wait", "0.5", "--prefs-dir",
       (fs::path(folder_.Path()) / "prefs").string()},
      {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.standardError.find("line 1 (at 0.2 expect-pref index 99)"), std::string::npos) << r.standardError;
}

TEST_F(TourTest, BadCommandLinesNameTheOptionAndExitTwo) {
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  const Case cases[] = {{{"--frames", "abc"}, "xray: bad value 'abc' for --frames"},
                        {{"--screen", "10x"}, "xray: bad value '10x' for --screen"},
                        {{"--bogus"}, "xray: unknown option '--bogus'"},
                        {{"--script", "/nonexistent/tour.script"}, "cannot be read"},
                        {{"--script", folder_.Path()}, "cannot be read (a folder, not a regular file)"}};
  for (const Case& c : cases) {
    const tour_test::RunResult r = tour_test::RunProgram(XRAY_PROGRAM, c.args, {{"DISPLAY", ""}});
    EXPECT_EQ(r.status, 2) << c.message;
    EXPECT_NE(r.standardError.find(c.message), std::string::npos) << r.standardError;
  }
}

TEST_F(TourTest, AWindowThatCannotOpenEndsTheRunWithStatusTwoAndSaysWhy) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::map<std::string, std::string> env;
  };
  // Display 199 is far above what any server here uses: a stale DISPLAY.
  const Case cases[] = {
      {"--window without a display", {"--window"}, {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}}},
      {"a display named that does not answer", {}, {{"DISPLAY", ":199"}, {"WAYLAND_DISPLAY", ""}}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    for (const char* a : {"--audio", "silent", "--frames", "5", "--prefs-dir"}) args.emplace_back(a);
    args.push_back((fs::path(folder_.Path()) / "prefs").string());
    auto env = c.env;
    env["HOME"] = folder_.Path();
    env["LSAN_OPTIONS"] = "detect_leaks=0";  // what the display libraries keep, as in the window tour
    const tour_test::RunResult r = tour_test::RunProgram(XRAY_PROGRAM, args, env);
    EXPECT_EQ(r.status, 2) << c.name;
    EXPECT_NE(r.standardError.find("xray: no window: "), std::string::npos) << c.name << ": " << r.standardError;
  }
}

}  // namespace
