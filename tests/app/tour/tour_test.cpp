#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/host/json_pref_store.h"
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
    "SetNative",                    // the entry screen's native ad at 4 s
    "ShowAds",                      // the selection screen's forced ad
    "SetNative",                    // and its native ad
    "activeCameraTexture.Pause()",  // the scan freezes the picture
    "ShowAds",                      // the scan's forced ad
};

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
  tour_test::RunResult Run(const std::vector<std::string>& front, const std::string& display) {
    const fs::path root = folder_.Path();
    std::vector<std::string> args = front;
    for (const char* a : {"--audio", "silent", "--seed", "7", "--script", XRAY_TOUR_SCRIPT}) args.emplace_back(a);
    args.insert(args.end(), {"--prefs-dir", (root / "prefs").string(), "--gallery-dir", (root / "gallery").string(),
                             "--log", (root / "log.txt").string()});
    return tour_test::RunProgram(XRAY_PROGRAM, args,
                                 {{"DISPLAY", display},
                                  {"WAYLAND_DISPLAY", ""},
                                  {"XDG_CACHE_HOME", (root / "cache").string()},
                                  {"TMPDIR", (root / "tmp").string()},
                                  {"HOME", root.string()}});
  }

  void CheckTheTour(const tour_test::RunResult& r) {
    const fs::path root = folder_.Path();
    ASSERT_EQ(r.status, 0) << r.standardError;
    host::JsonFilePrefStore prefs(root / "prefs");
    EXPECT_EQ(prefs.GetInt("index", -1), 3);
    EXPECT_EQ(prefs.GetString("name", "missing"), "Phone");
    EXPECT_TRUE(InOrder(ReadLines(root / "log.txt"), kTourLines));
  }

  void SetUp() override {
    ASSERT_FALSE(folder_.Path().empty());
    fs::create_directories(fs::path(folder_.Path()) / "tmp");
  }

  tour_test::TempFolder folder_;
};

TEST_F(TourTest, HeadlessTourWalksTheWholeApp) { CheckTheTour(Run({"--headless"}, "")); }

TEST_F(TourTest, TheSameTourInAWindow) {
  sdl_test::XvfbServer x;
  if (!x.Running()) GTEST_SKIP() << "no Xvfb: " << x.Error();
  CheckTheTour(Run({"--window"}, x.Display()));
}

TEST_F(TourTest, AFailedExpectationEndsTheRunWithStatusOneAndNamesTheLine) {
  const fs::path script = fs::path(folder_.Path()) / "bad.script";
  std::ofstream(script) << "at 0.2 expect-pref index 99\nat 0.5 quit\n";
  const tour_test::RunResult r = tour_test::RunProgram(
      XRAY_PROGRAM,
      {"--headless", "--audio", "silent", "--script", script.string(), "--prefs-dir",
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
                        {{"--script", "/nonexistent/tour.script"}, "cannot be read"}};
  for (const Case& c : cases) {
    const tour_test::RunResult r = tour_test::RunProgram(XRAY_PROGRAM, c.args, {{"DISPLAY", ""}});
    EXPECT_EQ(r.status, 2) << c.message;
    EXPECT_NE(r.standardError.find(c.message), std::string::npos) << r.standardError;
  }
}

}  // namespace
