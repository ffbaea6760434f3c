/*
 * Checks how a menu button spreads its own fields over the objects it is linked to: texts, icons,
 * sizes and the object's name. SetUp builds the bare parts, Menu links them to a new QZMenuButton
 * and attaches it, and the frames run afterwards let it apply its fields. The expectations then
 * read the linked parts rather than the menu button itself.
 */
#include <gtest/gtest.h>

#include <memory>

#include "framework/input/qz_button_core.h"
#include "framework/input/qz_menu_button.h"
#include "platform/host/host.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "tests/framework/input/button_fixture.h"

namespace {

class MenuButtonTest : public input_test::ButtonFixture {
 protected:
  void SetUp() override {
    ButtonFixture::SetUp();
    // Button and holder start at 10 x 10, so a later size of 300 x 80 can only come from the menu
    // button's sizeX and sizeY.
    button_ = MakeElement("button", {500, 1000}, {10, 10});
    holderObject_ = MakeElement("holder", {500, 1000}, {10, 10});
    // Child parents to button_, so the button has to be made first.
    body_ = Child("body")->AddComponent<ui::Text>();
    price_ = Child("price")->AddComponent<ui::Text>();
    soft_ = Child("soft")->AddComponent<ui::Image>();
    hard_ = Child("hard")->AddComponent<ui::Image>();
  }
  host::SceneObject* Child(const char* name) {
    host::SceneObject* o = H().CreateObject(name);
    o->SetParent(button_);
    o->AddComponent<ui::RectTransform>()->AnchorMin({0.25f, 0});  // stretched across the middle
    o->GetComponent<ui::RectTransform>()->AnchorMax({0.75f, 1});
    return o;
  }
  // Takes a plain function pointer, so configure can be a lambda only if it captures nothing. It
  // runs after the links are set and before Attach, which takes ownership; the returned pointer
  // does not own the component.
  QZMenuButton* Menu(void (*configure)(QZMenuButton&)) {
    auto m = std::make_unique<QZMenuButton>();
    m->sizeX = 300;
    m->sizeY = 80;
    m->bodyText = body_;
    m->priceText = price_;
    m->scIconGraphic = soft_;
    m->hcIconGraphic = hard_;
    m->holder = &ui::RectTransform::Of(*holderObject_);
    configure(*m);
    return static_cast<QZMenuButton*>(button_->Attach(std::move(m)));
  }
  host::SceneObject* button_ = nullptr;
  host::SceneObject* holderObject_ = nullptr;
  ui::Text* body_ = nullptr;
  ui::Text* price_ = nullptr;
  ui::Image* soft_ = nullptr;
  ui::Image* hard_ = nullptr;
};

TEST_F(MenuButtonTest, PricedHardCurrencyButtonShowsItsLabelPriceAndIcon) {
  Menu([](QZMenuButton& m) {
    // Lower case on purpose: the text shows it as "PLAY", while the object's name keeps the
    // spelling as given.
    m.label = "play";
    m.hasPrice = true;
    m.isHardCurrency = true;
    m.price = 250;
  });
  Frames(2);
  EXPECT_EQ(body_->Content(), "PLAY");
  EXPECT_EQ(price_->Content(), "250");
  EXPECT_TRUE(hard_->sceneObject().ActiveSelf());
  EXPECT_FALSE(soft_->sceneObject().ActiveSelf());
  EXPECT_TRUE(price_->sceneObject().ActiveSelf());
  EXPECT_EQ(button_->Name(), "B: play");
  EXPECT_EQ(body_->Alignment(), ui::TextAnchor::MiddleCenter);
  EXPECT_EQ(body_->rectTransform().AnchoredPosition(), (host::Vector2{0, 1}));
  // The body is the hard case: its anchors span half the button's width, 150 of 300, so its size
  // delta has to supply the rest. Checking Size instead of the delta covers all three in the same
  // way.
  for (ui::RectTransform* rt : {&ui::RectTransform::Of(*button_), &ui::RectTransform::Of(*holderObject_),
                                &body_->rectTransform()}) {
    SCOPED_TRACE(rt->sceneObject().Name());
    EXPECT_NEAR(rt->Size().x, 300, 1e-3f);
    EXPECT_NEAR(rt->Size().y, 80, 1e-3f);
  }
  EXPECT_EQ(body_->rectTransform().AnchorMin(), (host::Vector2{0.25f, 0})) << "along its anchors";
}

TEST_F(MenuButtonTest, SideLabelWithoutPriceHidesThePriceAndBothIcons) {
  QZMenuButton* m = Menu([](QZMenuButton& b) {
    b.label = "Shop";
    b.sideLabel = true;
    // Set without hasPrice, to show that the price text is still written although its object is
    // hidden.
    b.price = 3;
  });
  Frames(1);
  EXPECT_EQ(body_->Content(), "SHOP");
  EXPECT_EQ(price_->Content(), "3");
  EXPECT_FALSE(price_->sceneObject().ActiveSelf());
  EXPECT_FALSE(soft_->sceneObject().ActiveSelf());
  EXPECT_FALSE(hard_->sceneObject().ActiveSelf());
  EXPECT_EQ(body_->Alignment(), ui::TextAnchor::MiddleRight);
  EXPECT_EQ(body_->rectTransform().AnchoredPosition(), (host::Vector2{-20, 1}));

  // Changed after the first frame was applied, so the fields must be read again later and not just
  // once at the start.
  m->hasPrice = true;  // soft currency
  m->label = "Buy";
  Frames(1);
  EXPECT_TRUE(soft_->sceneObject().ActiveSelf());
  EXPECT_FALSE(hard_->sceneObject().ActiveSelf());
  EXPECT_EQ(button_->Name(), "B: Buy");
  EXPECT_EQ(m->ButtonCore(), nullptr);
  auto core = std::make_unique<QZButtonCore>();
  // No frame runs between attaching and asking, so ButtonCore has to find a core added after the
  // menu button right away.
  QZButtonCore* added = static_cast<QZButtonCore*>(button_->Attach(std::move(core)));
  EXPECT_EQ(m->ButtonCore(), added);
}

}  // namespace
