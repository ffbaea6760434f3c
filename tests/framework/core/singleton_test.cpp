/*
 * Checks that a QZSingleton type is made and initialised once, on first use, and that QZAppStart
 * leans on this to apply the display settings a single time. Counted records what its own hook
 * sees, and the app-start test loads two scenes that both hold the component while watching the
 * frame rate.
 */
#include <gtest/gtest.h>

#include "framework/core/qz_app_start.h"
#include "framework/core/qz_core.h"
#include "framework/core/qz_singleton.h"
#include "tests/support/host_fixture.h"

namespace {

class Singletons : public testing_support::HostFixture {};

// Counts its hook, and reads itself from inside it.
class Counted : public QZSingleton<Counted> {
 public:
  // Static, so the count belongs to the type and not to an instance; the test sets it to 0 before
  // counting.
  static inline int hooks = 0;
  static inline Counted* seenInHook = nullptr;

 protected:
  void OnInitialize() override {
    ++hooks;
    // Works only if the instance is stored before the hook runs; the test compares this address
    // with the one handed out later.
    seenInHook = &Singleton();
    Initialize();  // re-entrant: returns without running the hook again
  }
};

class Other : public QZSingleton<Other> {};

TEST_F(Singletons, HookRunsOnceAndSeesTheStoredInstance) {
  Counted::hooks = 0;
  // Has to come before the first call to Singleton(), which creates the instance and sets the
  // flag.
  EXPECT_FALSE(Counted::HasBeenInitialized()) << "reading the flag makes nothing";
  EXPECT_EQ(Counted::hooks, 0);
  Counted& a = Counted::Singleton();
  EXPECT_EQ(Counted::hooks, 1);
  EXPECT_EQ(Counted::seenInHook, &a);
  Counted::Initialize();
  Counted::Initialize();
  EXPECT_EQ(&Counted::Singleton(), &a);
  EXPECT_EQ(Counted::hooks, 1);
  EXPECT_TRUE(Counted::HasBeenInitialized());
  EXPECT_FALSE(Other::HasBeenInitialized()) << "each closed type has its own flag";
  EXPECT_NE(static_cast<void*>(&Other::Singleton()), static_cast<void*>(&a));
}

TEST_F(Singletons, AppStartAppliesTheDisplaySettingsOncePerProcess) {
  H().RegisterScene("one", [this] { H().CreateObject("start")->AddComponent<QZAppStart>(); });
  H().RegisterScene("two", [this] { H().CreateObject("start")->AddComponent<QZAppStart>(); });
  EXPECT_FALSE(QZSingleton<QZCore>::HasBeenInitialized());
  H().LoadSceneNow("one");
  Step(0.016f);
  EXPECT_TRUE(QZSingleton<QZCore>::HasBeenInitialized());
  EXPECT_EQ(H().TargetFrameRate(), 60);
  EXPECT_EQ(H().SleepTimeout(), -1);

  // A rate other than 60 acts as a marker: if the second start applied the settings again, it
  // would be overwritten.
  H().TargetFrameRate(30);
  H().LoadScene("two");
  Step(0.016f);
  Step(0.016f);
  EXPECT_EQ(H().TargetFrameRate(), 30) << "the second start finds the core initialised";
}

}  // namespace
