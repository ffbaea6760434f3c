#include "app/demo/timer_demo.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <memory>
#include <string>

#include "tests/support/host_fixture.h"

namespace {

class TimerDemoTest : public testing_support::HostFixture {
 protected:
  // Starts a demo with `stored` runs in the preferences; the count it keeps and what it printed.
  std::pair<int, std::string> RunWith(int stored) {
    H().Prefs().SetInt("demoRuns", stored);
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> out(std::tmpfile(), &std::fclose);
    H().CreateObject("demo")->AddComponent<TimerDemo>(out.get());
    Step(1.0f / 60);
    std::string text(4096, '\0');
    std::rewind(out.get());
    text.resize(std::fread(text.data(), 1, text.size(), out.get()));
    return {H().Prefs().GetInt("demoRuns"), text};
  }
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
