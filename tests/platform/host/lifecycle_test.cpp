/*
 * Follows behaviours through creation, start, update, disable and destruction, mostly by comparing
 * the journal that Recorder writes with the expected order of entries. Creation routines run
 * inside AddComponent, Start and Update belong to a Step, and destruction has two stages: the
 * object counts as dead at once but is released at the end of the frame. Tests clear the journal
 * between stages so that each comparison covers one stage.
 */
#include <gtest/gtest.h>

#include "platform/host/host.h"
#include "tests/platform/host/test_behaviours.h"
#include "tests/support/host_fixture.h"

namespace {

using Journal = std::vector<std::string>;
using testing_support::HostFixture;

class Lifecycle : public HostFixture {};

TEST_F(Lifecycle, CreationRunsAtOnceStartBeforeFirstUpdateDestroyAtFrameEnd) {
  Journal j;
  auto* o = H().CreateObject("a");
  auto* r = o->AddComponent<Recorder>(&j);
  EXPECT_EQ(j, (Journal{"r.Awake", "r.OnEnable"}));
  // The first step gives Start and Update, the second only Update.
  Step(0.1f);
  Step(0.1f);
  EXPECT_EQ(j, (Journal{"r.Awake", "r.OnEnable", "r.Start", "r.Update", "r.Update"}));

  j.clear();
  host::Ref<Recorder> ref(r);
  H().Destroy(o);
  EXPECT_FALSE(ref) << "dead at once";
  // The pointer may still be used here because the memory is kept until the frame ends; after the
  // next Step it may not.
  EXPECT_FALSE(o->IsAlive());
  EXPECT_TRUE(j.empty()) << "released only at the end of the frame";
  Step(0.1f);
  EXPECT_EQ(j, (Journal{"r.OnDisable", "r.OnDestroy"})) << "no Update after destroy";
}

// A behaviour that adds another one while updating, and destroys an object while updating.
class Spawner : public host::Behaviour {
  HOST_COMPONENT_NO_METHODS(Spawner, host::Behaviour)
  Journal* j = nullptr;
  // Set from outside and reset after use, so each victim is destroyed once.
  host::SceneObject* victim = nullptr;
  // Without this flag another Recorder would be added in each frame.
  bool spawned = false;
  void Update() override {
    if (!spawned) {
      spawned = true;
      sceneObject().AddComponent<Recorder>(j, "child");
    }
    if (victim) {
      host::Host::Instance().Destroy(victim);
      victim = nullptr;
    }
  }
};

TEST_F(Lifecycle, BehaviourAddedDuringUpdateStartsNextFrameAndDestroyedLaterSiblingIsSkipped) {
  Journal j;
  auto* o = H().CreateObject("spawner");
  auto* s = o->AddComponent<Spawner>();
  // Needed before the first Step, since Update hands this journal to the child.
  s->j = &j;
  // Created after the spawner and so updated after it; the test depends on that order, because the
  // spawner has to destroy this object before its turn.
  auto* later = H().CreateObject("later");
  later->AddComponent<Recorder>(&j, "later");
  Step(0.1f);  // starts both; Spawner adds "child"; "later" updates
  j.clear();
  s->victim = later;
  Step(0.1f);
  // child starts this frame and updates; later is destroyed by Spawner before its turn
  EXPECT_EQ(j, (Journal{"child.Start", "child.Update", "later.OnDisable", "later.OnDestroy"}));
}

TEST_F(Lifecycle, InactiveObjectsNeitherStartNorUpdateUntilActivated) {
  Journal j;
  auto* parent = H().CreateObject("p");
  auto* child = H().CreateObject("c");
  child->SetParent(parent);
  // Inactive before the component arrives: Awake still runs, but OnEnable and Start wait for
  // activation.
  parent->SetActive(false);
  child->AddComponent<Recorder>(&j);
  EXPECT_EQ(j, (Journal{"r.Awake"}));
  Step(0.1f);
  EXPECT_EQ(j, (Journal{"r.Awake"}));
  // The child's own active flag was not touched; it wakes up because its parent does.
  parent->SetActive(true);
  Step(0.1f);
  EXPECT_EQ(j, (Journal{"r.Awake", "r.OnEnable", "r.Start", "r.Update"}));
  EXPECT_TRUE(child->ActiveInHierarchy());
  child->SetActive(false);
  // OnDisable comes straight from SetActive, with no Step in between.
  EXPECT_EQ(j.back(), "r.OnDisable");
}

TEST_F(Lifecycle, DestroyingParentKillsChildrenAndReleasesThem) {
  auto* parent = H().CreateObject("p");
  auto* child = H().CreateObject("c");
  child->SetParent(parent);
  // A Ref can watch an object as well as a component; here it shows that the child dies together
  // with its parent, before any frame has passed.
  host::Ref<host::SceneObject> childRef(child);
  H().Destroy(parent);
  EXPECT_FALSE(childRef);
  Step(0.1f);
  EXPECT_TRUE(H().Objects().empty());
}

TEST_F(Lifecycle, DestroyedComponentLeavesItsObject) {
  Journal j;
  auto* o = H().CreateObject("a");
  auto* r = o->AddComponent<Recorder>(&j);
  o->AddComponent<Echo>();
  H().Destroy(r);
  // Lookup skips the dead component at once, while the component list is checked only after the
  // Step that releases it. Echo is the one that remains.
  EXPECT_EQ(o->GetComponent<Recorder>(), nullptr);
  Step(0.1f);
  EXPECT_EQ(o->Components().size(), 1u);
  EXPECT_TRUE(o->IsAlive());
}

TEST_F(Lifecycle, SceneDataIsSetBeforeTheCreationRoutine) {
  struct Seen : host::Behaviour {
    HOST_COMPONENT_NO_METHODS(Seen, host::Behaviour)
    int data = 0;
    // -1 would mean that Awake did not run, 0 that it ran before the data was set.
    int seenInAwake = -1;
    void Awake() override { seenInAwake = data; }
  };
  // The callback fills in the fields between construction and Awake.
  auto* s = H().CreateObject("o")->AddComponentWith<Seen>([](Seen& c) { c.data = 7; });
  EXPECT_EQ(s->seenInAwake, 7);
}

TEST_F(Lifecycle, QuitTellsBehavioursOnce) {
  Journal j;
  H().CreateObject("a")->AddComponent<Recorder>(&j);
  H().Quit();
  H().Quit();
  EXPECT_EQ(std::count(j.begin(), j.end(), "r.Quit"), 1);
  EXPECT_TRUE(H().QuitRequested());
}

// The thrower is created first, so its exception comes before the Recorder's turn and would stop
// it if the loop did not catch it.
TEST_F(Lifecycle, ThrowingUpdateIsLoggedAndOthersStillRun) {
  struct Thrower : host::Behaviour {
    HOST_COMPONENT_NO_METHODS(Thrower, host::Behaviour)
    void Update() override { throw std::runtime_error("boom"); }
  };
  Journal j;
  H().CreateObject("t")->AddComponent<Thrower>();
  H().CreateObject("r")->AddComponent<Recorder>(&j);
  Step(0.1f);
  EXPECT_TRUE(log_.Contains("Exception in Thrower.Update: boom"));
  EXPECT_EQ(j.back(), "r.Update");
}

}  // namespace

