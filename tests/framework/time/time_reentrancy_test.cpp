// Every place where the time service calls out, inside a tick and outside one, with a callback
// that meddles. The meddling callback is a closure that reads its own captured state after its
// act: if the service freed the entry holding it meanwhile, the sanitizer preset says so.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "framework/time/qz_time.h"
#include "platform/host/host.h"
#include "tests/framework/time/time_fixture.h"

namespace {

// What the meddling callback does, once, on its first call. A new value also needs an entry in
// kActs, or the test never runs it, a case in Do, and its expectations in the test's second
// switch.
enum class Act {
  RemoveSelf,
  RemoveLaterSibling,
  AddNew,
  RemoveAll,
  DestroyOwnObject,
  DestroyOther,
  LoadSceneNow,
  Throw,
  ThrowOther
};

const Act kActs[] = {Act::RemoveSelf,       Act::RemoveLaterSibling, Act::AddNew,
                     Act::RemoveAll,        Act::DestroyOwnObject,   Act::DestroyOther,
                     Act::LoadSceneNow,     Act::Throw,              Act::ThrowOther};

const char* Name(Act a) {
  switch (a) {
    case Act::RemoveSelf: return "removes itself";
    case Act::RemoveLaterSibling: return "removes a later sibling";
    case Act::AddNew: return "adds a new entry";
    case Act::RemoveAll: return "removes all";
    case Act::DestroyOwnObject: return "destroys its own object";
    case Act::DestroyOther: return "destroys another object";
    case Act::LoadSceneNow: return "loads a scene now";
    case Act::Throw: return "throws a standard exception";
    case Act::ThrowOther: return "throws something else";
  }
  return "";
}

class TimeReentrancy : public TimeFixture {
 protected:
  // The place where the meddling callback is called from.
  struct Place {
    const char* name;
    // Selects the expected log message after a throw: a tick reports that its remaining entries
    // wait, a direct call reports just the failure.
    bool insideTick;
    // Arms the meddling callback `m` (and what it needs); returns the delegate that removes it.
    std::function<QZ::VoidDelegate(const QZ::VoidDelegate& m)> arm;
    // Makes the service call it; runs after one frame has let everything join.
    std::function<void(const QZ::VoidDelegate& removal)> trigger;
  };

  // Starts each combination of place and act from a new host and service. The reset comes first,
  // because the scene and the three probes must belong to the new host.
  void Build() {
    host::Host::ResetForTests();
    journal.clear();
    QZTime::Singleton();
    H().RegisterScene("next", [] {});
    own = MakeProbe("own");
    later = MakeProbe("later");
    other = MakeProbe("other");
  }

  QZ::VoidDelegate Meddling(Act act) {
    auto label = std::make_shared<std::string>("m");
    // The closure owns its state and reads it again after the act, which it does once.
    return QZ::VoidDelegate::FromClosure(
        [this, act, label, state = std::string(64, 'x'), done = false]() mutable {
          // Noted before the check of `done`, so repeated calls are counted too.
          journal.push_back(*label + ".call@" + std::to_string(H().FrameCount()));
          if (done) return;
          // Set before the act, because the act can lead back here: removing a flash may call its
          // off delegate, which can be this closure. The second call then returns without acting
          // again.
          done = true;
          // Index of the first entry written after the act began. "m.call" is already in the
          // journal, so the value is at least 1.
          actAt = static_cast<int>(journal.size());
          Do(act);
          // substr(0, 0) adds no text but reads the closure's own string, so the entry is plain
          // "m.after@<frame>". An act that throws never gets here.
          journal.push_back(*label + ".after" + state.substr(0, 0) + "@" +
                            std::to_string(H().FrameCount()));
        });
  }

  void Do(Act act) {
    switch (act) {
      case Act::RemoveSelf: QZTime::Remove(removal); break;
      case Act::RemoveLaterSibling: QZTime::Remove(D(later, &Probe::B)); break;
      case Act::AddNew: QZTime::Add(D(own, &Probe::F), 0, 0); break;
      case Act::RemoveAll: QZTime::RemoveAll(); break;
      case Act::DestroyOwnObject: H().Destroy(&own->sceneObject()); break;
      case Act::DestroyOther: H().Destroy(&other->sceneObject()); break;
      case Act::LoadSceneNow: H().LoadSceneNow("next"); break;
      case Act::Throw: throw std::runtime_error("meddled");
      // An int carries no message, so the log text expected for it ends without a reason.
      case Act::ThrowOther: throw 7;
    }
  }

  // Entries noted after the act began whose name starts with `prefix`.
  int After(const std::string& prefix) const {
    int n = 0;
    // max turns the initial -1 into 0; cast directly, -1 would become a huge index and the loop
    // would count nothing. rfind with position 0 can match only at the start, which makes it a
    // prefix test.
    for (std::size_t i = static_cast<std::size_t>(std::max(actAt, 0)); i < journal.size(); ++i)
      n += journal[i].rfind(prefix, 0) == 0;
    return n;
  }
  int Total(const std::string& prefix) const {
    int n = 0;
    for (const std::string& line : journal) n += line.rfind(prefix, 0) == 0;
    return n;
  }

  Probe* own = nullptr;
  Probe* later = nullptr;
  Probe* other = nullptr;
  QZ::VoidDelegate meddle;
  // What Act::RemoveSelf passes to Remove: the callback itself for a timer, the on delegate for a
  // flash.
  QZ::VoidDelegate removal;
  // Stays -1 until the act begins, which is how the test notices a callback that was never called.
  int actAt = -1;
};

// Runs 8 places times 9 acts, 72 combinations, each on a new host. A combination arms the
// callback, lets it join for one frame, triggers it, runs three more frames and then checks the
// journal for what may and may not have been called since the act began.
TEST_F(TimeReentrancy, EveryCallerSurvivesEveryMeddlingCallback) {
  // The siblings every place arms (in the UI space, which RemoveGameTimers leaves alone): the
  // own object's timer, a later one, another object's.
  auto siblings = [this] {
    // Gap 0 fires on every tick, so the counts checked below follow directly from the number of
    // steps.
    QZTime::Add(Space::UI, D(own, &Probe::A), 0, 0);
    QZTime::Add(Space::UI, D(later, &Probe::B), 0, 0);
    QZTime::Add(Space::UI, D(other, &Probe::C), 0, 0);
  };
  const Place places[] = {
      {"timer, in a tick", true,
       [this](const QZ::VoidDelegate& m) {
         // Gap 0 ignores the count, so this timer keeps firing until something removes it, and a
         // single step is enough to reach it.
         QZTime::Add(m, 0, 1);
         return m;
       },
       [this](const QZ::VoidDelegate&) { Step(0.1f); }},
      {"gap timer, in a tick", true,
       [this](const QZ::VoidDelegate& m) {
         // Steps of 0.1 s gather 0.1, 0.2 and 0.3, so the gap of 0.25 s is passed on the third
         // step of the trigger.
         QZTime::Add(m, 0.25f, 0);
         return m;
       },
       [this](const QZ::VoidDelegate&) { Step(0.1f, 3); }},
      {"flash off, in a tick", true,
       [this](const QZ::VoidDelegate& m) {
         QZTime::Flash(QZTime::TimeSpaceType::Game, D(later, &Probe::On), m, 0.1f, 2);
         return D(later, &Probe::On);
       },
       [this](const QZ::VoidDelegate&) { Step(0.1f); }},
      {"flash completion, in a tick", true,
       [this](const QZ::VoidDelegate& m) {
         // With one flash, the end of the first on phase also completes it, so a single step of
         // 0.1 s reaches `m`.
         QZTime::Flash(QZTime::TimeSpaceType::Game, D(later, &Probe::On),
                       D(later, &Probe::Off), 0.1f, 1, m);
         return D(later, &Probe::On);
       },
       [this](const QZ::VoidDelegate&) { Step(0.1f); }},
      {"flash off, from Remove", false,
       [this](const QZ::VoidDelegate& m) {
         // The gap of 1 s is far longer than the one joining frame, so the flash is still on when
         // it is removed and off has to be called.
         QZTime::Flash(QZTime::TimeSpaceType::Game, D(later, &Probe::On), m, 1, 3);
         return D(later, &Probe::On);
       },
       [](const QZ::VoidDelegate& key) { QZTime::Remove(key); }},
      {"flash off, from RemoveFromObject", false,
       [this](const QZ::VoidDelegate& m) {
         // Tied to the own object, which is what the trigger passes to RemoveFromObject;
         // DestroyOwnObject therefore destroys that object in the middle of its own removal.
         QZTime::Flash(QZTime::TimeSpaceType::Game, D(later, &Probe::On), m,
                       &own->sceneObject(), 1, 3);
         return D(later, &Probe::On);
       },
       [this](const QZ::VoidDelegate&) { QZTime::RemoveFromObject(&own->sceneObject()); }},
      {"flash off, from RemoveGameTimers", false,
       [this](const QZ::VoidDelegate& m) {
         QZTime::Flash(QZTime::TimeSpaceType::Game, D(later, &Probe::On), m, 1, 3);
         return D(later, &Probe::On);
       },
       [](const QZ::VoidDelegate&) { QZTime::RemoveGameTimers(); }},
      {"flash on, when armed", false,
       [this](const QZ::VoidDelegate& m) { return m; },
       [this](const QZ::VoidDelegate&) {
         // Flash calls its on delegate before it returns, so arming is itself the trigger.
         // std::exchange leaves `meddle` empty, so the fixture does not hold on to the closure
         // through it.
         QZTime::Flash(QZTime::TimeSpaceType::Game, std::exchange(meddle, {}),
                       D(own, &Probe::Off), 1, 3);
       }},
  };
  for (const Place& place : places) {
    for (Act act : kActs) {
      SCOPED_TRACE(std::string(place.name) + ": " + Name(act));
      Build();
      meddle = Meddling(act);
      removal = place.arm(meddle);
      // The service must hold the only copy: a copy kept here would keep the closure alive
      // however early the service lets go of it. Removing itself needs its own key.
      if (meddle == removal && act != Act::RemoveSelf) removal = {};
      // "flash on" still needs the delegate, as its trigger is what passes it to the service.
      if (std::string(place.name) != "flash on, when armed") meddle = {};
      siblings();
      Step(0.1f);  // everything armed has joined
      // Drops what arming noted, such as "later.on", so that actAt indexes a journal holding just
      // the trigger and what follows.
      journal.clear();
      actAt = -1;
      place.trigger(removal);
      const bool thrown = act == Act::Throw || act == Act::ThrowOther;
      // A failure here ends the whole test, not just this combination.
      ASSERT_GE(actAt, 1) << "the meddling callback was called";
      Step(0.1f, 3);

      if (!thrown) {
        EXPECT_EQ(Total("m.after"), 1) << "its own state outlived the act";
      }
      switch (act) {
        case Act::RemoveSelf:
          EXPECT_LE(After("m.call"), 1) << "at most the switch-off of its own removal";
          break;
        case Act::RemoveLaterSibling:
          EXPECT_EQ(After("later.B"), 0);
          break;
        case Act::AddNew:
          // Added outside a tick, the timer joins on the first of the three steps and fires on the
          // other two.
          EXPECT_GE(After("own.F"), 2) << "it joined and fires every tick";
          break;
        case Act::RemoveAll:
          EXPECT_EQ(After("later.B") + After("other.C") + After("own.A"), 0);
          EXPECT_EQ(QZTime::Singleton()->TimerCount(), 0u);
          EXPECT_EQ(QZTime::Singleton()->FlashCount(), 0u);
          break;
        case Act::DestroyOwnObject:
          EXPECT_EQ(After("own."), 0) << "a destroyed object's callback never runs";
          // One firing for each of the three steps after the trigger; a timer that meddles inside
          // a tick allows one more in that same tick.
          EXPECT_GE(After("later.B"), 3);
          break;
        case Act::DestroyOther:
          EXPECT_EQ(After("other."), 0);
          break;
        case Act::LoadSceneNow:
          EXPECT_EQ(H().ActiveSceneName(), "next");
          EXPECT_EQ(Total("m.after"), 1);
          EXPECT_LE(After("later.B"), 1) << "at most until the end of the frame";
          break;
        case Act::Throw:
        case Act::ThrowOther:
          if (place.insideTick) {
            EXPECT_TRUE(log_.Contains(act == Act::Throw
                                          ? "QZTime: a callback failed, the rest of this tick "
                                            "waits: meddled"
                                          : "QZTime: a callback failed, the rest of this tick "
                                            "waits"));
          } else {
            EXPECT_TRUE(log_.Contains(act == Act::Throw ? "QZTime: a callback failed: meddled"
                                                        : "QZTime: a callback failed"));
          }
          EXPECT_GE(After("later.B"), 2) << "the service goes on";
          break;
      }
    }
  }
}

}  // namespace
