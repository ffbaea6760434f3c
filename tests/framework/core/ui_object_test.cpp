/*
 * Checks how QZUIObject works with the graphic on its scene object. The wrapper takes the
 * graphic's colour at creation, answers reads from its own cached copy and writes changes through
 * to the graphic, which it looks up again when it has none. MakeObject builds the element, with or
 * without a graphic, and each test then attaches a UIWrapper to it.
 */
#include <gtest/gtest.h>

#include "framework/core/qz_ui_object.h"
#include "framework/time/qz_time.h"
#include "platform/ui/graphic.h"
#include "tests/framework/core/test_wrappers.h"
#include "tests/support/host_fixture.h"

namespace {

class UIWrappers : public testing_support::HostFixture {
 protected:
  host::SceneObject* MakeObject(bool withGraphic, host::Color colour = {0.2f, 0.4f, 0.6f, 0.8f}) {
    host::SceneObject* o = H().CreateObject("element");
    // The colour is set before any wrapper is attached, because the wrapper reads it during its
    // own creation.
    if (withGraphic) o->AddComponent<ui::Graphic>()->Color(colour);
    return o;
  }
};

TEST_F(UIWrappers, TakesTheGraphicsColourFirstAndWritesItThrough) {
  host::SceneObject* o = MakeObject(true);
  auto* w = o->AddComponent<UIWrapper>();
  auto* g = o->GetComponent<ui::Graphic>();
  EXPECT_EQ(w->Color(), host::Color(0.2f, 0.4f, 0.6f, 0.8f));
  EXPECT_EQ(w->Graphic(), g);
  w->Color({1, 0, 0, 0.5f});
  EXPECT_EQ(g->Color(), host::Color(1, 0, 0, 0.5f));
  // Changing the graphic directly bypasses the wrapper, so its cached colour stays as last
  // written.
  g->Color({0, 1, 0, 1});
  EXPECT_EQ(w->Color(), host::Color(1, 0, 0, 0.5f)) << "reading returns the cached colour";
}

TEST_F(UIWrappers, CreationMakesTheTimeServiceAndChoosesTheUISpace) {
  // Confirms that the service is absent beforehand, so finding it afterwards shows that the
  // wrapper made it.
  EXPECT_EQ(H().Find("QZ Time"), nullptr);
  auto* w = MakeObject(true)->AddComponent<UIWrapper>();
  EXPECT_NE(H().Find("QZ Time"), nullptr);
  EXPECT_EQ(w->TimeSpaceType(), QZTime::TimeSpaceType::UI);
  EXPECT_TRUE(w->AutoProjection());
}

TEST_F(UIWrappers, WithoutAGraphicTheColourStaysCachedAndNothingIsLogged) {
  host::SceneObject* o = MakeObject(false);
  auto* w = o->AddComponent<UIWrapper>();
  EXPECT_EQ(w->Graphic(), nullptr);
  // With no graphic to read from, the cached colour starts as transparent black.
  EXPECT_EQ(w->Color(), host::Color(0, 0, 0, 0));
  w->Color({0.5f, 0.5f, 0.5f, 1});
  EXPECT_EQ(w->Color(), host::Color(0.5f, 0.5f, 0.5f, 1));
  EXPECT_TRUE(log_.Lines().empty());

  auto* g = o->AddComponent<ui::Graphic>();
  w->Color({0, 0, 1, 1});
  EXPECT_EQ(g->Color(), host::Color(0, 0, 1, 1)) << "a graphic added later is found on next use";
}

TEST_F(UIWrappers, ADestroyedGraphicIsReplacedByTheNextOneFound) {
  host::SceneObject* o = MakeObject(true);
  auto* w = o->AddComponent<UIWrapper>();
  H().Destroy(w->Graphic());
  // The frame lets the destruction complete, after which the wrapper must report no graphic
  // instead of the old pointer.
  Step(0.016f);
  EXPECT_EQ(w->Graphic(), nullptr);
  w->Color({1, 1, 1, 1});  // nothing to write to
  auto* second = o->AddComponent<ui::Graphic>();
  EXPECT_EQ(w->Graphic(), second);
}

TEST_F(UIWrappers, ACopyWritesItsOwnGraphic) {
  host::SceneObject* o = MakeObject(true);
  auto* w = o->AddComponent<UIWrapper>();
  // Reading the graphic here makes the original hold a reference before it is cloned. The copy
  // must then find the graphic on its own object and not write to this one.
  EXPECT_NE(w->Graphic(), nullptr);
  host::SceneObject* copyObject = H().Instantiate(*o);
  auto* copy = copyObject->GetComponent<UIWrapper>();
  ASSERT_NE(copy, nullptr);
  copy->Color({0, 0, 0, 1});
  EXPECT_EQ(copyObject->GetComponent<ui::Graphic>()->Color(), host::Color(0, 0, 0, 1));
  EXPECT_EQ(o->GetComponent<ui::Graphic>()->Color(), host::Color(0.2f, 0.4f, 0.6f, 0.8f));
}

}  // namespace
