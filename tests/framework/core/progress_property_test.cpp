/*
 * Checks how QZProgressPropertyF keeps a value against a maximum and which of its delegates run on
 * a write. A test builds a property, connects it to the fixture's Listener through Listen, writes
 * to it, then compares the stored value and the listener's log. Writes through Value clamp and
 * report, while writes through MaxValue and Percent leave the log empty. The listener is a
 * component on a scene object, so it can also be destroyed while a property still refers to it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "framework/core/qz_progress_property_f.h"
#include "tests/support/host_fixture.h"

namespace {

// Notes the callbacks a property makes, in order.
class Listener : public host::Behaviour {
  HOST_COMPONENT_NO_METHODS(Listener, host::Behaviour)
  void Min() { calls.push_back("min"); }
  void Max() { calls.push_back("max"); }
  // The cast drops any fraction, so the tests write whole numbers to keep the log exact.
  void Modify(float v) { calls.push_back("modify " + std::to_string(static_cast<int>(v))); }
  std::vector<std::string> calls;
};

class ProgressProperty : public testing_support::HostFixture {
 protected:
  void SetUp() override {
    HostFixture::SetUp();
    l = H().CreateObject("listener")->AddComponent<Listener>();
  }
  // Runs after the property is built, so the log starts with the first write and not with the
  // construction.
  void Listen(QZProgressPropertyF& p) {
    p.onReachMin = QZ::VoidDelegate(l, &Listener::Min);
    p.onReachMax = QZ::VoidDelegate(l, &Listener::Max);
    p.onModify = QZ::FloatDelegate(l, &Listener::Modify);
  }
  using Calls = std::vector<std::string>;
  Listener* l = nullptr;
};

TEST_F(ProgressProperty, ConstructionFillsOnlyForMinusOneAndNeverClamps) {
  struct Row {
    float max, current, expectedValue;
  };
  // Exactly -1 means "start full": with a maximum of 10 it gives 10, while -2 and -0.999 are kept
  // as they are. The 15 stays above its maximum, since only later writes clamp.
  const Row rows[] = {{1, -1, 1},   {10, -1, 10}, {10, 4, 4},
                      {10, 15, 15}, {10, -2, -2}, {10, -0.999f, -0.999f}};
  for (const Row& r : rows) {
    QZProgressPropertyF p(r.max, r.current);
    EXPECT_EQ(p.MaxValue(), r.max);
    EXPECT_EQ(p.Value(), r.expectedValue) << r.current;
  }
  QZProgressPropertyF defaults;
  EXPECT_EQ(defaults.MaxValue(), 1);
  EXPECT_EQ(defaults.Value(), 1);
}

TEST_F(ProgressProperty, WritesClampAndCallBackInOrder) {
  struct Write {
    float value;
    float stored;
    Calls calls;
  };
  struct Row {
    const char* what;
    float start;
    std::vector<Write> writes;
  };
  // A limit callback comes before the modify callback, and the comparison uses the clamped value:
  // at 10, writing 12 clamps back to 10, so nothing changed and nothing is called. Arriving at a
  // limit reports it once; staying there is silent.
  const Row rows[] = {
      {"full to empty, then empty again", 10, {{0, 0, {"min", "modify 0"}}, {0, 0, {}}}},
      {"over the top, then below zero",
       5,
       {{15, 10, {"max", "modify 10"}}, {-3, 0, {"min", "modify 0"}}}},
      {"full to full", 10, {{12, 10, {}}}},
      {"inside", 5, {{6, 6, {"modify 6"}}, {6, 6, {}}}},
      {"empty to full", 0, {{10, 10, {"max", "modify 10"}}}},
      {"NaN counts as 0", 5, {{std::numeric_limits<float>::quiet_NaN(), 0, {"min", "modify 0"}}}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    QZProgressPropertyF p(10, r.start);
    Listen(p);
    for (const Write& w : r.writes) {
      // Cleared before each write, so every expected list holds only what that one write caused.
      l->calls.clear();
      p.Value(w.value);
      EXPECT_EQ(p.Value(), w.stored);
      EXPECT_EQ(l->calls, w.calls);
    }
  }
}

TEST_F(ProgressProperty, LaterCallbacksSeeTheValueAnEarlierOneLeft) {
  QZProgressPropertyF p(10, 5);
  Listen(p);
  // Reaching 0 refills to the top from inside the callback.
  p.onReachMin = QZ::VoidDelegate::FromClosure([&] {
    // Only the minimum callback is replaced; the other two still log through the listener.
    l->calls.push_back("min");
    p.Value(10);
  });
  p.Value(0);
  EXPECT_EQ(p.Value(), 10);
  // The inner write reports itself; the outer one then finds the value at the top as well.
  EXPECT_EQ(l->calls, (Calls{"min", "max", "modify 10", "max", "modify 10"}));
}

TEST_F(ProgressProperty, ANewMaximumRescalesOrCapsWithoutCallbacks) {
  // With true the fraction is kept: 5 of 10 is one half, so a maximum of 20 gives 10.
  QZProgressPropertyF scaled(10, 5, true);
  Listen(scaled);
  scaled.MaxValue(20);
  EXPECT_EQ(scaled.Value(), 10);
  EXPECT_EQ(scaled.MaxValue(), 20);

  // With false the value moves only when it no longer fits: 15 is cut to 10.
  QZProgressPropertyF capped(20, 15, false);
  Listen(capped);
  capped.MaxValue(10);
  EXPECT_EQ(capped.Value(), 10);
  capped.MaxValue(30);
  EXPECT_EQ(capped.Value(), 10) << "raising the maximum leaves the value";
  EXPECT_TRUE(l->calls.empty());

  QZProgressPropertyF empty(0, 0, true);
  empty.MaxValue(8);
  EXPECT_EQ(empty.Value(), 0) << "from a maximum of 0 the fraction counts as 0, not NaN";
  EXPECT_EQ(empty.MaxValue(), 8);
}

TEST_F(ProgressProperty, PercentIsUnclampedAndFiniteForAZeroMaximum) {
  QZProgressPropertyF p(10, 5);
  Listen(p);
  EXPECT_FLOAT_EQ(p.Percent(), 0.5f);
  // 1.5 times the maximum of 10 is stored as 15, where a write through Value would have stopped at
  // 10.
  p.Percent(1.5f);
  EXPECT_EQ(p.Value(), 15);
  EXPECT_FLOAT_EQ(p.Percent(), 1.5f);
  EXPECT_TRUE(l->calls.empty());
  // Dividing 3 by 0 would give infinity, so a zero maximum has to be handled apart.
  QZProgressPropertyF zero(0, 3);
  EXPECT_EQ(zero.Percent(), 0);
}

TEST_F(ProgressProperty, ClearedDelegatesAreNotCalled) {
  QZProgressPropertyF p(10, 5);
  Listen(p);
  p.ClearDelegates();
  p.Value(0);
  p.Value(10);
  EXPECT_TRUE(l->calls.empty());
  EXPECT_FALSE(p.onModify);
}

TEST_F(ProgressProperty, ACallbackOnADestroyedListenerIsSkipped) {
  QZProgressPropertyF p(10, 5);
  Listen(p);
  // The property's delegates still refer to the listener. After the next step l must not be read,
  // which is why the checks look at the property alone.
  H().Destroy(&l->sceneObject());
  Step(0.016f);  // released
  p.Value(0);
  p.Value(10);
  EXPECT_EQ(p.Value(), 10);
}

}  // namespace
