/*
 * Checks the wrapper component that sits between game code and a scene object's transform and
 * timers. Position is held in a cache, which reaches the transform through Project or, for UI
 * wrappers, on each coordinate write, while scale is read from the transform. Timers and flashes
 * are registered with the QZTime service, and the wrapper keeps its own list of their delegates so
 * that it can remove them later. The list and the service can drift apart, and many tests pin down
 * exactly when they do.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "framework/core/qz_object.h"
#include "framework/time/qz_time.h"
#include "tests/framework/core/test_wrappers.h"
#include "tests/support/host_fixture.h"

namespace {

using Space = QZTime::TimeSpaceType;

class Wrappers : public testing_support::HostFixture {
 protected:
  template <class W = Wrapper>
  W* Make(host::Vector3 local = {}, const char* name = "w") {
    host::SceneObject* o = H().CreateObject(name);
    // Set before the component is added, because a plain wrapper copies the position into its
    // cache when it is created.
    o->transform().LocalPosition(local);
    return o->AddComponent<W>();
  }
  // Delegates with the same object and method compare equal, so a newly built one can find or
  // remove an earlier registration.
  QZ::VoidDelegate Tick(Wrapper* w) { return QZ::VoidDelegate(w, &Wrapper::Tick); }
};

TEST_F(Wrappers, PositionIsCachedAtCreationAndReadFromTheCache) {
  Wrapper* w = Make({1, 2, 3});
  w->transform().LocalPosition({7, 8, 9});
  EXPECT_EQ(w->x(), 1);
  EXPECT_EQ(w->y(), 2);
  EXPECT_EQ(w->z(), 3);
  EXPECT_EQ(w->Position(), host::Vector3(1, 2, 3));
}

// This wrapper caches nothing at creation. The first read of any one coordinate loads all three
// from the transform as it is then, so Position before that read gives zeros.
TEST_F(Wrappers, FirstReadOfACoordinateTakesTheFirstValuesButPositionDoesNot) {
  auto* w = Make<LazyWrapper>({1, 2, 3});
  w->transform().LocalPosition({4, 5, 6});
  w->transform().LocalScale({2, 2, 2});
  EXPECT_EQ(w->Position(), host::Vector3(0, 0, 0)) << "Position reads the cache only";
  EXPECT_EQ(w->y(), 5);
  EXPECT_EQ(w->Position(), host::Vector3(4, 5, 6));
  w->transform().LocalPosition({0, 0, 0});
  w->SetFirstLocal();
  EXPECT_EQ(w->Position(), host::Vector3(4, 5, 6)) << "the first values are read only once";
}

TEST_F(Wrappers, CoordinateWritesReachTheTransformAtOnceOnlyWithAutoProjection) {
  struct Row {
    const char* what;
    bool ui;
  };
  for (const Row r : {Row{"plain wrapper", false}, Row{"UI wrapper", true}}) {
    SCOPED_TRACE(r.what);
    // The casts give both branches the common base type that the conditional operator needs.
    QZObject* w = r.ui ? static_cast<QZObject*>(Make<UIWrapper>({1, 2, 3}))
                       : static_cast<QZObject*>(Make<Wrapper>({1, 2, 3}));
    EXPECT_EQ(w->AutoProjection(), r.ui);
    w->y(10);
    EXPECT_EQ(w->Position(), host::Vector3(1, 10, 3));
    EXPECT_EQ(w->transform().LocalPosition(),
              r.ui ? host::Vector3(1, 10, 3) : host::Vector3(1, 2, 3));
    w->x(-4);
    w->z(0.5f);
    // Project writes the whole cached position, so this outside move is lost for both kinds of
    // wrapper.
    w->transform().LocalPosition({100, 100, 100});
    w->Project();
    EXPECT_EQ(w->transform().LocalPosition(), host::Vector3(-4, 10, 0.5f));
  }
}

TEST_F(Wrappers, AutoProjectionWritesOnlyTheChangedCoordinate) {
  UIWrapper* w = Make<UIWrapper>({1, 2, 3});
  w->transform().LocalPosition({5, 6, 7});  // moved by someone else
  w->y(10);
  // x and z keep the outside values 5 and 7, so a single write does not push stale cached
  // coordinates over them.
  EXPECT_EQ(w->transform().LocalPosition(), host::Vector3(5, 10, 7));
}

TEST_F(Wrappers, ScaleWritesAllThreeAxesAndReadsTheTransform) {
  Wrapper* w = Make();
  EXPECT_EQ(w->Scale(), 1);
  w->Scale(2);
  EXPECT_EQ(w->transform().LocalScale(), host::Vector3(2, 2, 2));
  EXPECT_EQ(w->Scale(), 2);
  w->transform().LocalScale({3, 4, 5});
  EXPECT_EQ(w->Scale(), 3) << "the transform's x, not the last value written";
}

TEST_F(Wrappers, PlainWrapperKeepsItsColourOnlyInTheCache) {
  Wrapper* w = Make();
  EXPECT_EQ(w->Color(), host::Color(0, 0, 0, 0));
  w->Color({0.1f, 0.2f, 0.3f, 0.4f});
  EXPECT_EQ(w->Color(), host::Color(0.1f, 0.2f, 0.3f, 0.4f));
}

// The z angle is minus the radians in degrees: pi/2 becomes -90, reported as 270. Reading it back
// gives -3pi/2, the same direction one full turn away, so callers must not compare the two values
// directly.
TEST_F(Wrappers, RotationByRadiansTurnsClockwiseAboutZ) {
  constexpr float pi = std::numbers::pi_v<float>;
  struct Row {
    float radians;
    float eulerZ;  // as the host reports it, in [0, 360)
  };
  const Row rows[] = {{pi / 2, 270}, {-pi / 2, 90}, {pi, 180}, {0, 0}, {pi / 4, 315}};
  Wrapper* w = Make();
  for (const Row& r : rows) {
    SCOPED_TRACE(r.radians);
    // Starts with x and y turned, to show that setting the rotation clears them.
    w->transform().LocalEulerAngles({10, 20, 30});
    w->RotationByRadians(r.radians);
    const host::Vector3 e = w->transform().LocalEulerAngles();
    EXPECT_EQ(e.x, 0);
    EXPECT_EQ(e.y, 0);
    EXPECT_NEAR(e.z, r.eulerZ, 1e-3f);
    // Read back equal modulo a full turn.
    const float back = w->RotationByRadians();
    const float turns = (back - r.radians) / (2 * pi);
    EXPECT_NEAR(turns, std::round(turns), 1e-5f) << back;
  }
  w->RotationByRadians(pi / 2);
  EXPECT_NEAR(w->RotationByRadians(), -3 * pi / 2, 1e-5f);
}

// The service keeps one timer per equal delegate, while the wrapper's list takes an entry per
// call. Removing all must cope with the second entry, whose timer is already gone.
TEST_F(Wrappers, AddingTheSameTimerTwiceKeepsOneTimerAndTwoEntries) {
  Wrapper* w = Make();
  w->AddTimer(Tick(w), 1, 1);
  w->AddTimer(Tick(w), 1, 1);
  EXPECT_EQ(QZTime::Singleton()->TimerCount(), 1u);
  EXPECT_EQ(w->DelegateList().size(), 2u);
  w->RemoveAllTimers();
  EXPECT_EQ(QZTime::Singleton()->TimerCount(), 0u);
  EXPECT_TRUE(w->DelegateList().empty());
  Step(0.5f, 6);
  EXPECT_EQ(w->ticks, 0);
}

// Because the list is emptied first, RemoveAllTimers finds nothing to remove and the timer runs
// on. With a count of 0 it repeats without end, so it is still registered after four ticks.
TEST_F(Wrappers, OnActivateForgetsTheTimersWithoutStoppingThem) {
  Wrapper* w = Make();
  w->AddTimer(Tick(w), 0.5f, 0);
  w->OnActivate();
  EXPECT_TRUE(w->DelegateList().empty());
  w->RemoveAllTimers();
  Step(0.5f, 5);
  EXPECT_EQ(w->ticks, 4) << "armed between frames: counts from the second frame";
  EXPECT_EQ(QZTime::Singleton()->TimerCount(), 1u);
}

TEST_F(Wrappers, EveryRemovalPathClearsTheRegisteredCallbacks) {
  struct Row {
    const char* what;
    void (*remove)(Wrapper&);
  };
  const Row rows[] = {
      {"RemoveAllTimers", [](Wrapper& w) { w.RemoveAllTimers(); }},
      {"OnDeactivate", [](Wrapper& w) { w.OnDeactivate(); }},
      {"Terminate", [](Wrapper& w) { w.Terminate(); }},
      {"Terminate by name",
       [](Wrapper& w) { host::Host::Instance().SendMessage(w.sceneObject(), "Terminate"); }},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    // Starts each row with a new host, so that timers left by the previous row do not enter the
    // counts below.
    host::Host::ResetForTests();
    Wrapper* w = Make();
    Wrapper* bystander = Make({}, "bystander");
    w->AddTimer(Tick(w), 0.25f, 0);
    w->AddFlash(QZ::VoidDelegate(w, &Wrapper::On), QZ::VoidDelegate(w, &Wrapper::Off), 0.25f, 100);
    bystander->AddTimer(QZ::VoidDelegate(bystander, &Wrapper::Tick), 0.25f, 0);
    Step(0.25f, 3);
    r.remove(*w);
    EXPECT_TRUE(w->DelegateList().empty());
    EXPECT_EQ(QZTime::Singleton()->TimerCount(), 1u) << "the bystander's timer stays";
    EXPECT_EQ(QZTime::Singleton()->FlashCount(), 0u);
    // Taken after the removal, so any later tick or flash shows up as a difference.
    const int ticks = w->ticks, ons = w->ons;
    Step(0.25f, 4);
    EXPECT_EQ(w->ticks, ticks);
    EXPECT_EQ(w->ons, ons);
    EXPECT_GT(bystander->ticks, 0);
  }
}

// A flash is listed under its on delegate only. Adding it twice gives one registration and two
// entries; removal drops the first entry and the registration, which leaves the timer and a second
// entry that no longer stands for a running flash.
TEST_F(Wrappers, RemoveTimerOrFlashDropsOneEntryAndTheRegistration) {
  Wrapper* w = Make();
  const QZ::VoidDelegate on(w, &Wrapper::On), off(w, &Wrapper::Off);
  w->AddFlash(on, off, 0.25f, 10);
  w->AddTimer(Tick(w), 0.25f, 0);
  w->AddFlash(on, off, 0.25f, 10);
  w->RemoveTimerOrFlash(on);
  EXPECT_EQ(w->offs, 1) << "a removed flash is switched off";
  EXPECT_EQ(QZTime::Singleton()->FlashCount(), 0u);
  ASSERT_EQ(w->DelegateList().size(), 2u);
  EXPECT_EQ(w->DelegateList()[0], Tick(w));
  EXPECT_EQ(w->DelegateList()[1], on);
  w->RemoveTimerOrFlash(QZ::VoidDelegate(w, &Wrapper::Other));  // never registered
  EXPECT_EQ(w->DelegateList().size(), 2u);
  EXPECT_EQ(QZTime::Singleton()->TimerCount(), 1u);
}

// Entries are matched by delegate and not by who registered them. The entry of the finished timer
// therefore also removes the equal timer that was added directly through QZTime.
TEST_F(Wrappers, AFinishedTimerStaysListedAndLaterRemovesAnEqualRegistration) {
  Wrapper* w = Make();
  w->AddTimer(Tick(w), 0.25f, 1);
  Step(0.25f, 3);
  EXPECT_EQ(w->ticks, 1);
  EXPECT_EQ(QZTime::Singleton()->TimerCount(), 0u);
  EXPECT_EQ(w->DelegateList().size(), 1u);
  QZTime::Add(Tick(w), 0.25f, 0);  // armed again by someone else
  w->RemoveAllTimers();
  EXPECT_EQ(QZTime::Singleton()->TimerCount(), 0u);
}

// Off runs in the middle of the removal and adds to the same list. The new entry must survive, so
// the list cannot simply be cleared once the removals are done, or the timer would run on
// unlisted.
TEST_F(Wrappers, ACallbackRegisteredWhileRemovingAllStaysRegisteredAndListed) {
  Wrapper* w = Make();
  w->onOff = [w] { w->AddTimer(QZ::VoidDelegate(w, &Wrapper::Other), 0.25f, 0); };
  w->AddFlash(QZ::VoidDelegate(w, &Wrapper::On), QZ::VoidDelegate(w, &Wrapper::Off), 0.25f, 10);
  w->AddTimer(Tick(w), 0.25f, 0);
  w->RemoveAllTimers();  // removing the flash runs Off, which arms Other
  ASSERT_EQ(w->DelegateList().size(), 1u);
  EXPECT_EQ(w->DelegateList()[0], QZ::VoidDelegate(w, &Wrapper::Other));
  EXPECT_EQ(QZTime::Singleton()->TimerCount(), 1u);
  w->onOff = nullptr;
  w->RemoveAllTimers();
  EXPECT_EQ(QZTime::Singleton()->TimerCount(), 0u);
}

TEST_F(Wrappers, TimersRunInTheWrappersTimeSpace) {
  Wrapper* game = Make({}, "game");
  UIWrapper* ui = Make<UIWrapper>({}, "ui");
  EXPECT_EQ(game->TimeSpaceType(), Space::Game);
  EXPECT_EQ(ui->TimeSpaceType(), Space::UI);
  game->AddTimer(QZ::VoidDelegate(game, &Wrapper::Tick), 0.25f, 0);
  ui->AddTimer(QZ::VoidDelegate(ui, &UIWrapper::Tick), 0.25f, 0);
  QZTime::Pause(Space::Game);
  Step(0.25f, 5);
  EXPECT_EQ(game->ticks, 0);
  EXPECT_EQ(ui->ticks, 4);
  QZTime::SetTimeScale(Space::UI, 0.5f, 4);  // one 0.25 s step glides 1 -> 0.5
  // The first of the two frames brings the UI scale to 0.5, so the second lasts 0.25 * 0.5 = 0.125
  // s there.
  Step(0.25f, 2);
  EXPECT_EQ(ui->DeltaTime(), 0.125f);
  // The Game space is still paused here: its timers hold, yet its frame time reads 0.25.
  EXPECT_EQ(game->DeltaTime(), 0.25f);
}

// The wrapper keeps its choice of space as a type, which outlives the service. A reference held to
// the old System space would still give the scaled 0.125.
TEST_F(Wrappers, TheTimeSpaceIsLookedUpAgainWhenTheTimeServiceWasReplaced) {
  Wrapper* w = Make();
  w->TimeSpaceType(Space::System);
  QZTime::SetTimeScale(Space::System, 0.5f, 4);
  Step(0.25f, 2);
  EXPECT_EQ(w->DeltaTime(), 0.125f);
  H().Destroy(QZTime::ParentObject());
  Step(0.25f);  // the old service is released at the end of this frame
  // Asking for the singleton creates the new service, and the step after it gives that service a
  // frame to measure.
  QZTime::Singleton();
  Step(0.25f);
  EXPECT_EQ(w->DeltaTime(), 0.25f) << "the new service's System space, at scale 1";
  EXPECT_EQ(w->TimeSpaceType(), Space::System);
}

// The copy takes 4, 5, 6 from its own transform, not the original's cached 1, 2, 3. Its list
// starts empty because the original's delegates point at the original; carrying them over would
// let the copy's clean-up stop a timer it never added.
TEST_F(Wrappers, ACopyReadsItsOwnObjectAndOwnsNoneOfTheOriginalsTimers) {
  Wrapper* w = Make({1, 2, 3});
  w->AddTimer(Tick(w), 0.25f, 0);
  w->transform().LocalPosition({4, 5, 6});
  host::SceneObject* copyObject = H().Instantiate(w->sceneObject());
  auto* copy = copyObject->GetComponent<Wrapper>();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->Position(), host::Vector3(4, 5, 6));
  EXPECT_TRUE(copy->DelegateList().empty());
  copy->RemoveAllTimers();
  EXPECT_EQ(QZTime::Singleton()->TimerCount(), 1u);
}

}  // namespace
