#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/time/qz_time.h"
#include "platform/host/host.h"
#include "tests/framework/time/time_fixture.h"

namespace {

class Timers : public TimeFixture {};

// Timers armed between frames join the list at the end of the next tick (frame 1) and gather
// space time from frame 2 on.
TEST_F(Timers, GapsRepeatsAndDeltasTable) {
  struct Row {
    const char* what;
    float gap;
    int repeat;
    float delta;
    int frames;
    std::vector<int> firings;
  };
  const Row rows[] = {
      {"gap 1 once", 1, 1, 0.25f, 10, {5}},
      {"gap 0.5 three times", 0.5f, 3, 0.25f, 12, {3, 5, 7}},
      {"gap 1 for ever", 1, 0, 0.5f, 7, {3, 5, 7}},
      {"gap 1 negative count", 1, -1, 0.5f, 7, {3, 5, 7}},
      {"gap 0 ignores the count", 0, 5, 0.25f, 8, {2, 3, 4, 5, 6, 7, 8}},
      {"deltas of 0.6, no carry-over", 1, 0, 0.6f, 6, {3, 5}},
      {"negative gap fires each tick, counting", -1, 3, 0.25f, 8, {2, 3, 4}},
      {"gap larger than a frame fires once per tick at most", 0.1f, 0, 1.0f, 4, {2, 3, 4}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    host::Host::ResetForTests();
    journal.clear();
    QZTime::Singleton();
    p = MakeProbe();
    QZTime::Add(D(p, &Probe::A), r.gap, r.repeat);
    Step(r.delta, r.frames);
    EXPECT_EQ(FramesOf("p.A"), r.firings);
  }
}

TEST_F(Timers, ArmingAgainWithAnEqualDelegateReArmsInPlace) {
  QZTime::Add(D(p, &Probe::A), 2, 1);
  QZTime::Add(D(p, &Probe::B), 0.25f, 0);
  Step(0.25f, 4);  // A gathered 0.75
  QZTime::Add(QZ::VoidDelegate(p, &Probe::A), 4, 1);  // made anew, same target and method
  EXPECT_EQ(QZTime::Singleton()->TimerCount(), 2u);
  Step(0.25f, 20);
  EXPECT_EQ(FramesOf("p.A"), (std::vector<int>{20})) << "gap 4, gathered time restarted";
  ASSERT_EQ(QZTime::Singleton()->TimeList().size(), 1u);
  EXPECT_EQ(QZTime::Singleton()->TimeList()[0].TimeDelegate(), D(p, &Probe::B));
}

// A Probe subclass whose callbacks change the registry while the tick walks it.
class Meddler : public Probe {
  HOST_COMPONENT_NO_METHODS(Meddler, Probe)
  using Probe::Probe;
  std::function<void()> onA;
  void MeddleA() {
    Note("A");
    auto f = onA;  // the callback may replace onA while it runs
    if (f) f();
  }
};

TEST_F(Timers, ChangesDuringTheTickFollowTheWalkRules) {
  auto* m = H().CreateObject("m")->AddComponent<Meddler>(&journal, "m");
  const QZ::VoidDelegate a(m, &Meddler::MeddleA);
  QZTime::Add(a, 0, 0);             // first in the list
  QZTime::Add(D(p, &Probe::B), 0, 0);  // after it
  QZTime::Add(D(p, &Probe::C), 0, 0);
  Step(0.1f);  // joins
  journal.clear();

  // removes a later sibling: it does not fire in this tick
  m->onA = [&] { QZTime::Remove(D(p, &Probe::B)); };
  Step(0.1f);
  EXPECT_EQ(FramesOf("p.B"), std::vector<int>{});
  EXPECT_EQ(FramesOf("p.C").size(), 1u);

  // adds a new entry: it joins at the end of this tick, fires from the next
  m->onA = [&] { QZTime::Add(D(p, &Probe::D), 0, 0); };
  const int addFrame = H().FrameCount() + 1;
  Step(0.1f);
  m->onA = nullptr;
  Step(0.1f);
  EXPECT_EQ(FramesOf("p.D"), (std::vector<int>{addFrame + 1}));

  // removes itself: no further calls
  m->onA = [&] { QZTime::Remove(a); };
  Step(0.1f);
  Step(0.1f);
  EXPECT_EQ(FramesOf("m.A").size(), 4u);

  // destroys its own object: the object's other timers are not called in this tick either
  QZTime::Add(a, 0, 0);
  QZTime::Add(QZ::VoidDelegate(m, &Probe::E), 0, 0);
  Step(0.1f);
  m->onA = [&] { H().Destroy(&m->sceneObject()); };
  journal.clear();
  Step(0.1f);
  Step(0.1f);
  EXPECT_EQ(FramesOf("m.E"), std::vector<int>{}) << journal.size();
  EXPECT_EQ(FramesOf("m.A").size(), 1u);
}

// Pause flags and deltas are read entry by entry: a change made by a callback applies to the
// entries after it in the same tick, timers and flashes alike; a new scale waits for the next tick.
TEST_F(Timers, ASpaceChangedByACallbackAppliesToTheEntriesAfterIt) {
  struct Row {
    const char* what;
    bool gamePausedBefore;
    std::function<void()> change;
    std::vector<std::string> fired;
  };
  const Row rows[] = {
      {"pause", false, [] { QZTime::Pause(Space::Game); }, {"p.A", "m.A", "p.D"}},
      {"resume", true, [] { QZTime::Resume(Space::Game); }, {"m.A", "p.B", "p.D"}},
      {"set delta", false, [] { QZTime::GetTimeSpaceOf(Space::Game).DeltaTime(1); },
       {"p.A", "m.A", "p.B", "p.C", "p.D", "p.off"}},
      {"rescale", false, [] { QZTime::SetTimeScale(Space::Game, 8, 15); },
       {"p.A", "m.A", "p.B", "p.D"}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    host::Host::ResetForTests();
    QZTime::Singleton();
    p = MakeProbe();
    auto* m = H().CreateObject("m")->AddComponent<Meddler>(&journal, "m");
    QZTime::Add(Space::Game, D(p, &Probe::A), 0, 0);                       // before the change
    QZTime::Add(Space::UI, QZ::VoidDelegate(m, &Meddler::MeddleA), 0, 0);  // makes it
    QZTime::Add(Space::Game, D(p, &Probe::B), 0, 0);
    QZTime::Add(Space::Game, D(p, &Probe::C), 1, 0);
    QZTime::Add(Space::UI, D(p, &Probe::D), 0, 0);
    QZTime::Flash(Space::Game, D(p, &Probe::On), D(p, &Probe::Off), 1, 0);
    if (r.gamePausedBefore) QZTime::Pause(Space::Game);
    Step(0.25f);  // joins
    journal.clear();
    m->onA = [m, &r] {
      m->onA = nullptr;
      r.change();
    };
    Step(0.25f);
    std::vector<std::string> fired;
    for (const std::string& line : journal) fired.push_back(line.substr(0, line.rfind('@')));
    EXPECT_EQ(fired, r.fired);
  }
}

TEST_F(Timers, ReArmingFromItsOwnCallbackCountsThisFiringAsTheFirst) {
  auto* m = H().CreateObject("m")->AddComponent<Meddler>(&journal, "m");
  const QZ::VoidDelegate a(m, &Meddler::MeddleA);
  struct Row {
    int rearmCount;
    std::vector<int> firings;  // frames after arming
  };
  for (const Row& r : {Row{1, {3}}, Row{2, {3, 5}}}) {
    SCOPED_TRACE(r.rearmCount);
    journal.clear();
    m->onA = [&, r] {
      m->onA = nullptr;  // only the first firing re-arms
      QZTime::Add(a, 0.5f, r.rearmCount);
    };
    QZTime::Add(a, 0.5f, 1);
    const int base = H().FrameCount();
    Step(0.25f, 12);
    std::vector<int> expected;
    for (int f : r.firings) expected.push_back(base + f);
    EXPECT_EQ(FramesOf("m.A"), expected);
    EXPECT_EQ(QZTime::Singleton()->TimerCount(), 0u);
  }
  // Re-arming with 2 on every firing makes each the first of two: it never ends.
  m->onA = [&] { QZTime::Add(a, 0.5f, 2); };
  QZTime::Add(a, 0.5f, 1);
  journal.clear();
  Step(0.25f, 12);
  EXPECT_EQ(FramesOf("m.A").size(), 5u);
}

TEST_F(Timers, PauseKeepsGatheredTimeAndScaleZeroStopsOnlyGapTimers) {
  QZTime::Add(D(p, &Probe::A), 1, 1);
  QZTime::Add(D(p, &Probe::B), 0, 0);
  Step(0.25f, 3);  // A gathered 0.5
  QZTime::Pause();
  journal.clear();
  Step(0.25f, 4);
  EXPECT_TRUE(journal.empty()) << "paused: neither gap nor gap-0 timers run";
  QZTime::Resume();
  const int resumed = H().FrameCount();
  Step(0.25f, 3);
  EXPECT_EQ(FramesOf("p.A"), (std::vector<int>{resumed + 2}));

  journal.clear();
  QZTime::Add(D(p, &Probe::C), 0.1f, 0);
  QZTime::SetTimeScale(Space::Game, 0, 4);  // 4 x 0.25: reaches 0 in one tick
  Step(0.25f, 6);
  journal.clear();
  Step(0.25f, 5);
  EXPECT_TRUE(FramesOf("p.C").empty());
  EXPECT_EQ(FramesOf("p.B").size(), 5u);
}

TEST_F(Timers, RegistrationOrderReusesTheMostRecentlyVacatedPlace) {
  QZTime::Add(D(p, &Probe::A), 0, 0);
  QZTime::Add(D(p, &Probe::B), 0, 0);
  QZTime::Add(D(p, &Probe::C), 0, 0);
  QZTime::Add(D(p, &Probe::D), 0, 0);
  QZTime::Remove(D(p, &Probe::A));
  QZTime::Remove(D(p, &Probe::C));
  QZTime::Add(D(p, &Probe::E), 0, 0);  // takes C's place
  QZTime::Add(D(p, &Probe::F), 0, 0);  // takes A's place
  auto at = [this](const char* n) {
    return std::string("p.") + n + "@" + std::to_string(H().FrameCount());
  };
  Step(0.1f);
  journal.clear();
  Step(0.1f);
  EXPECT_EQ(journal, (Journal{at("F"), at("B"), at("E"), at("D")}));

  QZTime::RemoveAll();
  QZTime::Add(D(p, &Probe::C), 0, 0);
  QZTime::Add(D(p, &Probe::A), 0, 0);
  Step(0.1f);
  journal.clear();
  Step(0.1f);
  EXPECT_EQ(journal, (Journal{at("C"), at("A")})) << "RemoveAll empties the registry completely";
}

// The entry screen's loading text: every second a timer re-arms three one-shot step timers, which
// are removed in that tick or the one before. Each re-added step takes the most recently vacated
// place, also when added during the walk, so on coarse frames the steps fire in that order.
class Dots : public Probe {
  HOST_COMPONENT_NO_METHODS(Dots, Probe)
  using Probe::Probe;
  void Steps() {
    QZTime::Add(QZ::VoidDelegate(this, &Probe::A), 0.2f, 1);
    QZTime::Add(QZ::VoidDelegate(this, &Probe::B), 0.4f, 1);
    QZTime::Add(QZ::VoidDelegate(this, &Probe::C), 0.6f, 1);
  }
  void Every() {
    Note("X");
    Steps();
  }
};

TEST_F(Timers, StepsReAddedInTheTickThatRemovedThemTakeTheVacatedPlaces) {
  struct Row {
    float delta;
    std::vector<std::string> ticks;  // what fired in frames 2, 3, ...: steps A B C, the clock X
  };
  const Row rows[] = {
      {0.5f, {"AB", "CX", "BA", "CX", "AB", "CX", "AB", "CX"}},
      {1.0f, {"ABCX", "CBAX", "CBAX", "CBAX"}},
      {2.0f, {"ABCX", "CBAX", "CBAX"}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.delta);
    host::Host::ResetForTests();
    journal.clear();
    QZTime::Singleton();
    auto* dots = H().CreateObject("d")->AddComponent<Dots>(&journal, "d");
    dots->Steps();
    QZTime::Add(QZ::VoidDelegate(dots, &Dots::Every), 1, 0);
    std::vector<std::string> ticks;
    for (std::size_t i = 0; i <= r.ticks.size(); ++i) {
      journal.clear();
      Step(r.delta);
      if (i == 0) continue;  // the frame in which they join
      std::string fired;
      for (const std::string& line : journal) fired += line[2];
      ticks.push_back(fired);
    }
    EXPECT_EQ(ticks, r.ticks);
  }
}

// Adds and removals made by a callback during the walk give, after the rebuild, the order the
// same calls would give between ticks.
TEST_F(Timers, PlacesTakenDuringTheWalkAreThoseOfTheMostRecentRemovals) {
  struct Row {
    const char* what;
    std::function<void(Probe*)> meddle;
    std::vector<char> order;  // the next tick's firings after the meddler m
  };
  using T = QZTime;
  auto d = [](Probe* q, void (Probe::*m)()) { return QZ::VoidDelegate(q, m); };
  const Row rows[] = {
      {"a removal, then two adds", [&](Probe* q) {
         T::Remove(d(q, &Probe::B));
         T::Add(d(q, &Probe::E), 0, 0);
         T::Add(d(q, &Probe::F), 0, 0);
       }, {'A', 'E', 'C', 'F'}},
      {"an add removed again in the walk", [&](Probe* q) {
         T::Add(d(q, &Probe::E), 0, 0);
         T::Remove(d(q, &Probe::E));
         T::Add(d(q, &Probe::F), 0, 0);
       }, {'A', 'B', 'C', 'F'}},
      {"two removals, last vacated first", [&](Probe* q) {
         T::Remove(d(q, &Probe::A));
         T::Remove(d(q, &Probe::C));
         T::Add(d(q, &Probe::E), 0, 0);
         T::Add(d(q, &Probe::F), 0, 0);
       }, {'F', 'B', 'E'}},
      {"after removing all", [&](Probe* q) {
         T::RemoveAll();
         T::Add(d(q, &Probe::E), 0, 0);
         T::Add(d(q, &Probe::F), 0, 0);
         T::Remove(d(q, &Probe::E));
         T::Add(d(q, &Probe::D), 0, 0);
       }, {'D', 'F'}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    host::Host::ResetForTests();
    journal.clear();
    QZTime::Singleton();
    p = MakeProbe();
    auto* m = H().CreateObject("m")->AddComponent<Meddler>(&journal, "m");
    QZTime::Add(QZ::VoidDelegate(m, &Meddler::MeddleA), 0, 0);
    for (auto method : {&Probe::A, &Probe::B, &Probe::C}) QZTime::Add(D(p, method), 0, 0);
    Step(0.1f, 2);
    m->onA = [&] {
      m->onA = nullptr;
      r.meddle(p);
    };
    Step(0.1f);
    journal.clear();
    Step(0.1f);
    std::vector<char> order;
    for (const std::string& line : journal)
      if (line[0] == 'p') order.push_back(line[2]);
    EXPECT_EQ(order, r.order);
  }
}

TEST_F(Timers, ThrowingCallbackEndsTheTickAndFiresAgainNextTick) {
  int throws = 1;
  auto thrower = QZ::VoidDelegate::FromClosure([&] {
    journal.push_back("throw@" + std::to_string(H().FrameCount()));
    if (throws-- > 0) throw std::runtime_error("bad");
  });
  QZTime::Add(thrower, 0.5f, 1);
  QZTime::Add(D(p, &Probe::B), 0.5f, 1);
  QZTime::Add(D(p, &Probe::C), 0, 0);  // armed later: joins with the others
  Step(0.25f, 3);
  EXPECT_TRUE(log_.Contains("QZTime: a callback failed, the rest of this tick waits: bad"));
  Step(0.25f);
  EXPECT_EQ(FramesOf("throw"), (std::vector<int>{3, 4})) << "counters were not advanced";
  EXPECT_EQ(FramesOf("p.B"), (std::vector<int>{4})) << "the entries after it waited a tick";
  EXPECT_EQ(QZTime::Singleton()->TimerCount(), 1u);
}

TEST_F(Timers, RemoveFromObjectAlsoReachesEntriesAddedThisTick) {
  auto* other = MakeProbe("q");
  auto* m = H().CreateObject("m")->AddComponent<Meddler>(&journal, "m");
  QZTime::Add(Space::Game, D(other, &Probe::A), &other->sceneObject(), 0, 0);
  QZTime::Add(Space::UI, D(p, &Probe::A), &other->sceneObject(), 0.25f, 0);
  QZTime::Add(Space::Game, QZ::VoidDelegate(m, &Meddler::MeddleA), &m->sceneObject(), 0, 0);
  QZTime::Add(D(p, &Probe::B), 0, 0);
  Step(0.25f);
  m->onA = [&] {
    QZTime::Add(Space::Game, D(other, &Probe::C), &other->sceneObject(), 0, 0);
    QZTime::RemoveFromObject(&other->sceneObject());
    m->onA = nullptr;
  };
  journal.clear();
  Step(0.25f, 3);
  EXPECT_TRUE(FramesOf("q.C").empty());
  EXPECT_EQ(FramesOf("q.A").size(), 1u) << "it ran before m in the first tick";
  EXPECT_EQ(FramesOf("p.A").size(), 1u) << "before m in the first tick, then removed";
  EXPECT_EQ(FramesOf("p.B").size(), 3u);
}

TEST_F(Timers, TimeInfoDescribesTheListedTimers) {
  auto byName = QZ::VoidDelegate::FromMethod(p, p->Methods().Find("A", host::ParamKind::None));
  QZTime::Add(Space::Game, byName, &p->sceneObject(), 1.5f, 0);
  QZTime::Add(D(p, &Probe::B), 2, 0);
  Step(0.1f);
  const auto info = QZTime::Singleton()->TimeInfoList();
  ASSERT_EQ(info.size(), 2u);
  EXPECT_EQ(info[0].baseObject, "p");
  EXPECT_EQ(info[0].methodName, "A");
  EXPECT_FLOAT_EQ(info[0].timeGap, 1.5f);
  EXPECT_EQ(info[1].baseObject, "QZ Time");
  EXPECT_EQ(info[1].methodName, "") << "the name of a pointer-bound method is not known";
  H().Destroy(&p->sceneObject());
  EXPECT_EQ(QZTime::Singleton()->TimeInfoList()[0].baseObject, "");
}

}  // namespace
