// Tween callbacks (progress, completion) that meddle with the time service or the host while
// the tween runs from the tick. The test keeps no reference to the meddling tween: the timer's
// delegate is its only owner, so removing that timer inside the callback must not free it
// before the callback returns (the sanitizer preset checks).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "framework/tween/qz_tween.h"
#include "platform/host/host.h"
#include "tests/framework/tween/tween_fixture.h"

namespace {

class TweenReentrancy : public TweenFixture {
 protected:
  int Count(const std::string& prefix) const {
    int n = 0;
    for (const std::string& e : journal) n += e.rfind(prefix, 0) == 0;
    return n;
  }
};

TEST_F(TweenReentrancy, CallbacksMayMeddleWithWhatRunsThem) {
  struct Row {
    const char* what;
    bool fromProgress;  // else from completion
    std::function<void(std::shared_ptr<QZTween>& other)> act;
    std::function<void(int otherReports)> check;
  };
  const Row rows[] = {
      {"completion removes all", false, [](auto&) { QZTime::RemoveAll(); },
       [this](int otherReports) {
         EXPECT_EQ(Timers(), 0u);
         EXPECT_EQ(otherReports, 0) << "the other tween was removed too";
       }},
      {"progress removes all", true, [](auto&) { QZTime::RemoveAll(); },
       [this](int) { EXPECT_EQ(Count("done"), 0); }},
      {"progress stops the other tween", true, [](auto& other) { other->Stop(); },
       [](int otherReports) { EXPECT_EQ(otherReports, 0); }},
      {"completion drops the last other reference", false, [](auto& other) { other.reset(); },
       [](int otherReports) { EXPECT_GT(otherReports, 0); }},
      {"completion starts a new tween", false,
       [](auto&) { QZTween::ValueTo(QZ::FloatDelegate::FromClosure([](float) {}), 0.5f, {}); },
       [this](int) { EXPECT_EQ(Count("done"), 1); }},
      {"completion loads a scene now", false,
       [](auto&) { host::Host::Instance().LoadSceneNow("next"); },
       [this](int) {
         EXPECT_EQ(H().ActiveSceneName(), "next");
         EXPECT_EQ(Count("done"), 1);
       }},
      {"progress throws", true, [](auto&) { throw std::runtime_error("meddled"); },
       [this](int) {
         EXPECT_TRUE(log_.Contains("QZTime: a callback failed, the rest of this tick waits: meddled"));
       }},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    host::Host::ResetForTests();
    QZTime::Singleton();
    journal.clear();
    H().RegisterScene("next", [] {});
    auto other = QZTween::ValueTo(
        QZ::FloatDelegate::FromClosure([this](float) { Record("other"); }), 4, QZ::VoidDelegate());
    bool once = false;
    auto meddle = [&, state = std::string(32, 'x')] {
      if (once) return;
      once = true;
      r.act(other);
      Record("after" + state.substr(0, 0));
    };
    const auto progress =
        r.fromProgress ? QZ::FloatDelegate::FromClosure([meddle](float) { meddle(); })
                       : QZ::FloatDelegate::FromClosure([](float) {});
    const auto done = QZ::VoidDelegate::FromClosure([this, meddle] {
      Record("done");
      meddle();
    });
    QZTween::ValueTo(progress, 0.5f, done, E::Linear);  // held by its timer alone
    Step(0.25f, 4);
    const int before = Count("other");
    Step(0.25f, 3);
    EXPECT_EQ(Count("after"), std::string(r.what) == "progress throws" ? 0 : 1);
    EXPECT_LE(Count("done"), 1);
    r.check(Count("other") - before);
  }
}

}  // namespace
