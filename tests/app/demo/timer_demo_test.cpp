#include "app/demo/timer_demo.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/host_fixture.h"

namespace {

class TimerDemoTest : public testing_support::HostFixture {
 protected:
  // Starts a demo with `stored` runs in the preferences; the count it keeps and what it printed.
  std::pair<int, std::string> RunWith(int stored) {
    H().Prefs().SetInt("demoRuns", stored);
    std::FILE* out = files_.emplace_back(std::tmpfile(), &std::fclose).get();
    H().CreateObject("demo")->AddComponent<TimerDemo>(out);
    Step(1.0f / 60);
    std::string text(4096, '\0');
    std::rewind(out);
    text.resize(std::fread(text.data(), 1, text.size(), out));
    return {H().Prefs().GetInt("demoRuns"), text};
  }

  // Closed after the host is reset: earlier demos go on printing while later ones run.
  std::vector<std::unique_ptr<std::FILE, int (*)(std::FILE*)>> files_;
};

TEST_F(TimerDemoTest, TheRunCountGoesUpAndStopsAtTheLargestInt) {
  struct Case {
    int stored, kept;
  };
  for (Case c : {Case{0, 1}, Case{41, 42}, Case{INT_MAX - 1, INT_MAX}, Case{INT_MAX, INT_MAX}}) {
    SCOPED_TRACE(c.stored);
    const auto [kept, text] = RunWith(c.stored);
    EXPECT_EQ(kept, c.kept);
    EXPECT_NE(text.find("run " + std::to_string(c.kept) + " of this demo"), std::string::npos) << text;
  }
}

}  // namespace
