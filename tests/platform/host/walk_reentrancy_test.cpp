// Every walk of the host that calls out, with a callback that meddles in it. Each table row is
// one meddling act and what must come of it; the sanitizer preset catches any freed memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/host/host.h"
#include "tests/platform/host/test_behaviours.h"
#include "tests/support/host_fixture.h"

namespace {

using Journal = std::vector<std::string>;

enum class Act { DestroySelf, DestroyOther, AddComponent, LoadSceneNow, Throw, ThrowOther };

const char* Name(Act a) {
  switch (a) {
    case Act::DestroySelf: return "destroys its own object";
    case Act::DestroyOther: return "destroys another object";
    case Act::AddComponent: return "adds a component to its own object";
    case Act::LoadSceneNow: return "loads a scene now";
    case Act::Throw: return "throws a standard exception";
    case Act::ThrowOther: return "throws something else";
  }
  return "";
}

// A behaviour whose lifecycle calls, named method and routine run one chosen act.
class Meddler : public host::Behaviour {
  HOST_COMPONENT(Meddler, host::Behaviour)
  explicit Meddler(Journal* journal = nullptr) : j(journal) {}

  void OnEnable() override { Hook("OnEnable", onEnable); }
  void Update() override { Hook("Update", onUpdate); }
  void OnDestroy() override { Hook("OnDestroy", onDestroy); }
  void Ping() { Hook("Ping", onPing); }

  Journal* j;
  // Looked up when the call comes, so a test sets the one it needs after Build; the others stay
  // empty and just leave their journal entry.
  std::function<void()> onEnable, onUpdate, onDestroy, onPing;

 private:
  void Hook(const char* what, const std::function<void()>& act) {
    // Copied: the act may destroy this behaviour's object and so, later, these fields.
    const std::function<void()> run = act;
    // Written before the act runs, so a call that throws is still counted.
    if (j) j->push_back(std::string("m.") + what);
    // Calling an empty std::function would throw std::bad_function_call, which would look like an
    // act that throws.
    if (run) run();
  }
};

HOST_METHODS(Meddler, HOST_METHOD(Meddler, Ping))

// A live parent holding the meddler's object and a sibling; a second scene to load.
class Walks : public testing_support::HostFixture {
 protected:
  // Runs anew for each table row, since an act may have destroyed these objects or loaded another
  // scene. It reassigns every pointer below, so hooks have to be set after it.
  void Build() {
    host::Host::ResetForTests();
    j.clear();
    H().RegisterScene("next", [this] { H().CreateObject("next.object"); });
    parent = H().CreateObject("parent");
    parentRef = parent;
    self = H().CreateObject("self");
    self->SetParent(parent);
    m = self->AddComponent<Meddler>(&j);
    other = H().CreateObject("other");
    other->SetParent(parent);
    otherRecorder = other->AddComponent<Recorder>(&j, "other");
    Step(0.1f);  // everything started
    // Drops the entries made while setting up, so the counts in a test start from zero.
    j.clear();
  }

  // The act is captured by value, but self and other are read from the fixture when the act runs,
  // so it hits the objects of the latest Build.
  std::function<void()> Do(Act a) {
    return [this, a] {
      switch (a) {
        case Act::DestroySelf: H().Destroy(self); break;
        case Act::DestroyOther: H().Destroy(other); break;
        case Act::AddComponent: self->AddComponent<Recorder>(&j, "added"); break;
        case Act::LoadSceneNow: H().LoadSceneNow("next"); break;
        case Act::Throw: throw std::runtime_error("boom");
        // An int doesn't derive from std::exception, so a handler for that type lets it through
        // and it takes a catch-all to stop it.
        case Act::ThrowOther: throw 42;
      }
    };
  }

  bool Has(const std::string& entry) const { return std::count(j.begin(), j.end(), entry) > 0; }
  int Count(const std::string& entry) const {
    return static_cast<int>(std::count(j.begin(), j.end(), entry));
  }
  bool IsChild(host::SceneObject* o) const {
    // A scene load destroys the parent too. The reference is tested before the raw pointer is
    // touched, and a dead parent counts as having no children.
    if (!parentRef) return false;
    const auto& c = parent->Children();
    return std::find(c.begin(), c.end(), o) != c.end();
  }

  Journal j;
  host::SceneObject* parent = nullptr;
  host::Ref<host::SceneObject> parentRef;
  host::SceneObject* self = nullptr;
  host::SceneObject* other = nullptr;
  Meddler* m = nullptr;
  Recorder* otherRecorder = nullptr;
};

// The release at the end of the frame: OnDestroy of an object destroyed by another's OnDestroy
// runs exactly once, and no live object keeps a pointer to a released one.
TEST_F(Walks, DestroyWalk) {
  struct Row {
    Act act;
    std::function<void()> check;
  };
  // The table is made before the first Build. The checks capture the fixture, not its pointers, so
  // each one reads the state of its own row.
  const Row rows[] = {
      {Act::DestroySelf, [this] { EXPECT_EQ(Count("m.OnDestroy"), 1); }},
      {Act::DestroyOther,
       [this] {
         EXPECT_EQ(Count("other.OnDestroy"), 1);
         // Both children are gone: self by the test's own Destroy and other by the act.
         EXPECT_TRUE(parent->Children().empty());
         EXPECT_EQ(H().Objects().size(), 1u) << "only the parent is left";
       }},
      {Act::AddComponent,
       [this] {
         // The recorder joins an object that is already being released: it wakes, is destroyed
         // with that object and doesn't live to see an Update.
         EXPECT_EQ(Count("added.Awake"), 1);
         EXPECT_EQ(Count("added.OnDestroy"), 1) << "it goes with its object";
         EXPECT_FALSE(Has("added.Update"));
       }},
      {Act::LoadSceneNow,
       [this] {
         EXPECT_EQ(H().ActiveSceneName(), "next") << "at the scene-load point of this frame";
         EXPECT_EQ(Count("other.OnDestroy"), 1);
         // The load takes parent and other along, so what is left is the one object the "next"
         // scene creates.
         ASSERT_EQ(H().Objects().size(), 1u);
         EXPECT_EQ(H().Objects()[0]->Name(), "next.object");
       }},
      {Act::Throw,
       [this] {
         EXPECT_TRUE(log_.Contains("Exception in Meddler.OnDestroy: boom"));
         EXPECT_TRUE(IsChild(other));
       }},
      {Act::ThrowOther,
       [this] {
         EXPECT_TRUE(log_.Contains("Exception in Meddler.OnDestroy"));
         EXPECT_TRUE(IsChild(other));
       }},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(Name(r.act));
    Build();
    m->onDestroy = Do(r.act);
    H().Destroy(self);
    Step(0.1f);
    // A second frame, in which a repeated OnDestroy would raise the count above 1.
    Step(0.1f);
    EXPECT_EQ(Count("m.OnDestroy"), 1);
    EXPECT_FALSE(IsChild(self));
    r.check();
  }
}

// Enabling an object calls OnEnable on a snapshot of its behaviours, through the guarded call.
TEST_F(Walks, ActivationWalk) {
  struct Row {
    Act act;
    std::function<void()> check;
  };
  const Row rows[] = {
      {Act::DestroySelf, [this] { EXPECT_FALSE(Has("late.OnEnable")); }},
      {Act::DestroyOther, [this] { EXPECT_TRUE(Has("late.OnEnable")); }},
      {Act::AddComponent,
       [this] {
         // One call in total: the walk runs over a snapshot taken before this recorder existed, so
         // it doesn't enable it a second time.
         EXPECT_EQ(Count("added.OnEnable"), 1);
         EXPECT_EQ(Count("late.OnEnable"), 1);
       }},
      {Act::LoadSceneNow,
       [this] {
         EXPECT_EQ(Count("late.OnEnable"), 1);
         EXPECT_EQ(H().ActiveSceneName(), "") << "waits for the frame's scene-load point";
         // The load was asked for outside a frame, so it takes a step to reach the point where it
         // is carried out.
         Step(0.1f);
         EXPECT_EQ(H().ActiveSceneName(), "next");
       }},
      {Act::Throw,
       [this] {
         EXPECT_TRUE(log_.Contains("Exception in Meddler.OnEnable: boom"));
         EXPECT_EQ(Count("late.OnEnable"), 1);
       }},
      {Act::ThrowOther,
       [this] {
         EXPECT_TRUE(log_.Contains("Exception in Meddler.OnEnable"));
         EXPECT_EQ(Count("late.OnEnable"), 1);
       }},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(Name(r.act));
    Build();
    self->SetActive(false);
    // Added after the meddler, so the walk comes to it second and its entry shows whether the walk
    // went on after the act.
    self->AddComponent<Recorder>(&j, "late");
    j.clear();
    m->onEnable = Do(r.act);
    // The parent goes off before self comes on. The other way round, self would be enabled right
    // there and the act would run before the walk under test, which begins when the parent is
    // switched on.
    parent->SetActive(false);
    self->SetActive(true);  // still inactive in the hierarchy
    j.clear();
    parent->SetActive(true);
    EXPECT_EQ(Count("m.OnEnable"), 1);
    r.check();
    // Runs a frame while a destroy asked for by the act is still outstanding, so its release is
    // exercised as well.
    Step(0.1f);
  }
}

// The per-frame walk: a scene loaded now from an Update takes effect at the frame's scene-load
// point, so the walk finishes over live behaviours.
TEST_F(Walks, UpdateWalk) {
  struct Row {
    Act act;
    std::function<void()> check;
  };
  const Row rows[] = {
      {Act::DestroySelf,
       [this] {
         // The act runs in the first of two frames: the meddler is updated in that one and is gone
         // in the second, while the sibling gets both.
         EXPECT_EQ(Count("m.Update"), 1);
         EXPECT_EQ(Count("other.Update"), 2);
       }},
      {Act::DestroyOther, [this] { EXPECT_EQ(Count("other.Update"), 0); }},
      {Act::AddComponent,
       [this] {
         // Added in the first frame, it starts and updates in the second, so both counts are 1.
         EXPECT_EQ(Count("added.Start"), 1) << "starts next frame";
         EXPECT_EQ(Count("added.Update"), 1);
       }},
      {Act::LoadSceneNow,
       [this] {
         EXPECT_EQ(Count("m.Update"), 1);
         EXPECT_EQ(Count("other.Update"), 1) << "the walk finished before the load";
         EXPECT_EQ(Count("other.OnDestroy"), 1);
         EXPECT_EQ(H().ActiveSceneName(), "next");
       }},
      {Act::Throw,
       [this] {
         EXPECT_TRUE(log_.Contains("Exception in Meddler.Update: boom"));
         EXPECT_EQ(Count("other.Update"), 2);
       }},
      {Act::ThrowOther,
       [this] {
         EXPECT_TRUE(log_.Contains("Exception in Meddler.Update"));
         EXPECT_EQ(Count("other.Update"), 2);
       }},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(Name(r.act));
    Build();
    auto act = Do(r.act);
    m->onUpdate = [this, act] {
      // Clearing the field from inside its own call works because Hook runs a copy; without the
      // copy this would destroy the running lambda and the act it holds. It comes before the act
      // so that an act that throws isn't run again in the next frame.
      m->onUpdate = nullptr;  // once
      act();
    };
    // The meddler is updated before the sibling, so a sibling destroyed in the first frame has no
    // update at all, and one that outlives a throw has two.
    Step(0.1f);
    Step(0.1f);
    r.check();
  }
}

// Delayed named calls and messages: each target is checked for life right before its call;
// a throw of any kind is logged and the walk goes on.
TEST_F(Walks, InvocationAndMessageWalks) {
  struct Row {
    Act act;
    std::function<void()> check;
  };
  const Row rows[] = {
      {Act::DestroySelf, [this] { EXPECT_FALSE(Has("r.Ping")); }},
      {Act::DestroyOther, [this] { EXPECT_TRUE(Has("r.Ping")); }},
      {Act::AddComponent,
       [this] {
         EXPECT_TRUE(Has("r.Ping"));
         EXPECT_FALSE(Has("added.Ping")) << "added after the call began";
       }},
      {Act::LoadSceneNow,
       [this] {
         EXPECT_TRUE(Has("r.Ping"));
         // In message mode no frame has run since the act, so the load is still waiting for this
         // one.
         Step(0.1f);
         EXPECT_EQ(H().ActiveSceneName(), "next");
       }},
      {Act::Throw,
       [this] {
         EXPECT_TRUE(log_.Contains("Exception in Meddler.Ping: boom"));
         EXPECT_TRUE(Has("r.Ping"));
       }},
      {Act::ThrowOther,
       [this] {
         EXPECT_TRUE(log_.Contains("Exception in Meddler.Ping"));
         EXPECT_TRUE(Has("r.Ping"));
       }},
  };
  // Both ways of calling by name share the table: a message goes to the behaviours of one object,
  // while an invocation is asked for on each behaviour by itself.
  for (const bool message : {true, false}) {
    for (const Row& r : rows) {
      SCOPED_TRACE(std::string(message ? "message: " : "invocation: ") + Name(r.act));
      Build();
      // Sits on the same object behind the meddler, so "r.Ping" tells whether the call after the
      // act was still made.
      auto* second = self->AddComponent<Recorder>(&j, "r");
      m->onPing = Do(r.act);
      // Adding the recorder has written entries of its own, which are dropped here.
      j.clear();
      if (message) {
        H().SendMessage(*self, "Ping");
      } else {
        // Asked for in this order because the rows expect the act to run before the second Ping.
        m->Invoke("Ping", 0);
        second->Invoke("Ping", 0);
        Step(0.1f);
      }
      EXPECT_EQ(Count("m.Ping"), 1);
      r.check();
      Step(0.1f);
    }
  }
}

// The act is taken by value and so lives in the coroutine's frame; a reference to the temporary
// made by Do would dangle after the first wait.
host::Routine Meddling(Journal* j, std::function<void()> act) {
  co_await host::NextFrame{};
  j->push_back("routine.resumed");
  // A throw leaves the coroutine here, so "routine.again" isn't written.
  act();
  co_await host::NextFrame{};
  j->push_back("routine.again");
}

host::Routine Plain(Journal* j) {
  co_await host::NextFrame{};
  j->push_back("plain.resumed");
}

// Resumed routines: one whose owner dies is destroyed at its next wait, never resumed.
TEST_F(Walks, RoutineWalk) {
  struct Row {
    Act act;
    // True where the owner lives on and the act doesn't throw, so that the routine gets past its
    // second wait.
    bool resumesAgain;
    std::function<void()> check;
  };
  const Row rows[] = {
      {Act::DestroySelf, false, [this] { EXPECT_EQ(Count("plain.resumed"), 1); }},
      {Act::DestroyOther, true, [this] { EXPECT_FALSE(Has("plain.resumed")); }},
      {Act::AddComponent, true, [this] { EXPECT_EQ(Count("added.Start"), 1); }},
      {Act::LoadSceneNow, false,
       [this] {
         EXPECT_EQ(H().ActiveSceneName(), "next");
         EXPECT_EQ(Count("plain.resumed"), 1) << "the load waited for the frame's end";
       }},
      {Act::Throw, false,
       [this] {
         EXPECT_TRUE(log_.Contains("Exception in routine: boom"));
         EXPECT_EQ(Count("plain.resumed"), 1);
       }},
      {Act::ThrowOther, false,
       [this] {
         EXPECT_TRUE(log_.Contains("Exception in routine"));
         EXPECT_EQ(Count("plain.resumed"), 1);
       }},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(Name(r.act));
    Build();
    m->StartRoutine(Meddling(&j, Do(r.act)));
    // Started after the meddling routine and owned by the sibling, so destroying the sibling stops
    // it before it resumes, while destroying self leaves it alone.
    otherRecorder->StartRoutine(Plain(&j));
    // Has to last beyond both waits of Meddling, so that a missing "routine.again" means the
    // routine was stopped and isn't still waiting.
    Step(0.1f, 3);
    EXPECT_EQ(Count("routine.resumed"), 1);
    EXPECT_EQ(Count("routine.again"), r.resumesAgain ? 1 : 0);
    r.check();
  }
}

}  // namespace
