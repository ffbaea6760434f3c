/*
 * Tests how the host fills, replaces and searches its set of objects: loading scenes, finding by
 * tag, making objects from templates or copies, and the parent hierarchy with its transforms.
 * Scenes and templates are registered as functions that create objects when called. LoadSceneNow
 * acts at once while LoadScene waits for the end of the frame, so tests of the latter need a Step
 * before they look.
 */
#include <gtest/gtest.h>

#include "platform/host/host.h"
#include "tests/platform/host/test_behaviours.h"
#include "tests/support/host_fixture.h"

namespace {

using Journal = std::vector<std::string>;

class Scenes : public testing_support::HostFixture {
 protected:
  void SetUp() override {
    // The base has to set up the host before scenes can be registered with it.
    HostFixture::SetUp();
    H().RegisterScene("first", [this] {
      auto* a = H().CreateObject("first.a");
      a->Tag("Player");
      a->AddComponent<Recorder>(&journal, "first");
    });
    H().RegisterScene("second", [this] {
      H().CreateObject("second.a")->AddComponent<Recorder>(&journal, "second");
    });
  }
  // The scene functions capture the fixture and hand out this journal, so objects of both scenes
  // write to one list.
  Journal journal;
};

TEST_F(Scenes, LoadIsAppliedAtTheEndOfTheFrameAndKeepsSurvivors) {
  // Loaded before the keepers are created, so they are part of the world that the next load
  // clears.
  H().LoadSceneNow("first");
  auto* keeper = H().CreateObject("keeper");
  auto* keeperChild = H().CreateObject("keeper.child");
  keeperChild->SetParent(keeper);
  H().KeepAcrossSceneLoads(keeperChild);  // marks the whole hierarchy
  EXPECT_EQ(H().ActiveSceneName(), "first");
  Step(0.1f);

  H().LoadScene("second");
  EXPECT_EQ(H().ActiveSceneName(), "first") << "not before the frame ends";
  journal.clear();
  Step(0.1f);
  EXPECT_EQ(H().ActiveSceneName(), "second");
  // The old scene gets a last Update and is torn down before the new one is built. The new scene
  // has no Start yet; that waits for the next frame.
  EXPECT_EQ(journal, (Journal{"first.Update", "first.OnDisable", "first.OnDestroy", "second.Awake",
                              "second.OnEnable"}));
  std::vector<std::string> names;
  for (auto* o : H().Objects()) names.push_back(o->Name());
  // Survivors keep their place in front, and the new scene's objects follow.
  EXPECT_EQ(names, (std::vector<std::string>{"keeper", "keeper.child", "second.a"}));
}

TEST_F(Scenes, UnknownSceneIsLoggedAndChangesNothing) {
  H().LoadSceneNow("first");
  H().LoadScene("nowhere");
  Step(0.1f);
  EXPECT_EQ(H().ActiveSceneName(), "first");
  EXPECT_TRUE(log_.Contains("Scene 'nowhere' couldn't be loaded because it is not registered"));
  // The one object is the first scene's own: a failed load must not clear anything.
  EXPECT_EQ(H().Objects().size(), 1u);
}

TEST_F(Scenes, FindWithTagGivesTheFirstActiveCarrier) {
  // Created first, so a search that ignored the active state would return this one.
  auto* inactive = H().CreateObject("x");
  inactive->Tag("GameController");
  inactive->SetActive(false);
  auto* first = H().CreateObject("y");
  first->Tag("GameController");
  H().CreateObject("z")->Tag("GameController");
  EXPECT_EQ(H().FindWithTag("GameController"), first);
  H().Destroy(first);
  // The destroyed object is skipped at once, without a Step.
  EXPECT_EQ(H().FindWithTag("GameController")->Name(), "z");
  EXPECT_EQ(H().FindWithTag("None"), nullptr);
}

TEST_F(Scenes, TemplatesAreInstantiatedByPath) {
  H().RegisterTemplate("Canary", [this] {
    auto* o = H().CreateObject("Canary");
    o->AddComponent<Recorder>();
    return o;
  });
  auto* a = H().InstantiateTemplate("Canary");
  auto* b = H().InstantiateTemplate("Canary");
  ASSERT_NE(a, nullptr);
  EXPECT_NE(a, b);
  EXPECT_NE(a->GetComponent<Recorder>(), nullptr);
  EXPECT_EQ(H().InstantiateTemplate("Missing"), nullptr);
  EXPECT_TRUE(log_.Contains("No stored template at path \"Missing\""));
}

TEST_F(Scenes, InstantiateCopiesComponentsAndChildren) {
  Journal j;
  auto* original = H().CreateObject("button");
  original->Tag("Item");
  original->transform().LocalPosition({1, 2, 3});
  auto* r = original->AddComponent<Recorder>(&j, "orig");
  // An ordinary field with an unusual value, to show that the copy takes over the state of its
  // source and does not start afresh.
  r->updates = 7;
  auto* child = H().CreateObject("label");
  child->SetParent(original);
  child->AddComponent<Echo>();

  auto* copy = H().Instantiate(*original);
  EXPECT_EQ(copy->Tag(), "Item");
  EXPECT_EQ(copy->transform().LocalPosition(), (host::Vector3{1, 2, 3}));
  auto* rc = copy->GetComponent<Recorder>();
  ASSERT_NE(rc, nullptr);
  EXPECT_NE(rc, r);
  // Identity is not copied: the new component has an id of its own.
  EXPECT_NE(rc->Id(), r->Id());
  EXPECT_EQ(rc->updates, 7);
  ASSERT_EQ(copy->Children().size(), 1u);
  // The child is copied as well; sharing it would leave one object with two parents.
  EXPECT_NE(copy->Children()[0], child);
  EXPECT_NE(copy->Children()[0]->GetComponent<Echo>(), nullptr);
  EXPECT_EQ(j.back(), "orig.OnEnable") << "the copy gets its own creation routine";
}

TEST_F(Scenes, ChildrenOrderAndWorldPositions) {
  auto* root = H().CreateObject("root");
  auto* a = H().CreateObject("a");
  auto* b = H().CreateObject("b");
  a->SetParent(root);
  b->SetParent(root);
  // Moves a behind b, which reverses the order in which they were attached.
  a->SetAsLastSibling();
  EXPECT_EQ(root->Children(), (std::vector<host::SceneObject*>{b, a}));
  EXPECT_EQ(a->SiblingIndex(), 1);

  root->transform().LocalPosition({10, 0, 0});
  root->transform().LocalScale({2, 2, 2});
  root->transform().LocalEulerAngles({0, 0, 90});
  // Scale comes first, then rotation, then offset: (1, 0, 0) becomes (2, 0, 0), turns to (0, 2, 0)
  // and ends at (10, 2, 0).
  a->transform().LocalPosition({1, 0, 0});
  const host::Vector3 w = a->transform().Position();
  EXPECT_NEAR(w.x, 10, 1e-5);
  EXPECT_NEAR(w.y, 2, 1e-5);
  // Setting a world position works backwards through the parent: (-10, 0, 0) turned back by 90
  // degrees is (0, 10, 0), and halved by the scale it is (0, 5, 0).
  a->transform().Position({0, 0, 0});
  EXPECT_NEAR(a->transform().LocalPosition().y, 5, 1e-5);
  EXPECT_NEAR(a->transform().Position().x, 0, 1e-5);

  root->transform().LocalEulerAngles({0, 0, -90});
  EXPECT_FLOAT_EQ(root->transform().LocalEulerAngles().z, 270) << "reported in [0, 360)";
}

}  // namespace
