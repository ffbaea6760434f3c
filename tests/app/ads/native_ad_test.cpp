/*
 * Checks how the native-ad view takes an ad from NMobileAds and copies it into its icon, image,
 * texts and button. The ad arrives in NMobileAds one step after a request, and the view picks it
 * up when SetNative is called. SetNative also requests the next ad, so whether a step runs between
 * two calls decides whether they see the same ad. MakeView builds the view with or without its
 * optional parts.
 */
#include <gtest/gtest.h>

#include "app/ads/n_mobile_ads.h"
#include "app/ads/n_native_ad.h"
#include "platform/ads/ad_click_target.h"
#include "platform/ui/image.h"
#include "tests/app/ads/ads_fixture.h"

namespace {

using ads_test::AdsFixture;

class NativeAdTest : public AdsFixture {
 protected:
  // A native-ad view; `full` sets every field, otherwise image and advertiser stay unset.
  NNativeAd* MakeView(bool full) {
    auto* root = H().CreateObject("Native View");
    auto image = [&](const char* n) { auto* o = H().CreateObject(n); o->SetParent(root); return o->AddComponent<ui::ImageView>(); };
    auto text = [&](const char* n) { auto* o = H().CreateObject(n); o->SetParent(root); return o->AddComponent<ui::Text>(); };
    auto* button = H().CreateObject("CTA");
    button->SetParent(root);
    button->AddComponent<ui::Image>();
    // The child parts exist before the component is added, so the callback can hand them over
    // directly; fields it does not assign keep the view's own defaults.
    return root->AddComponentWith<NNativeAd>([&](NNativeAd& v) {
      v.icon = image("Icon");
      if (full) v.image = image("Image");
      v.t_header = text("Headline");
      v.t_body = text("Body");
      v.t_getCallToAction = text("CTA Text");
      if (full) v.t_advertiser = text("Advertiser");
      v.btnCTA = button;
    });
  }
};

// With no ad delivered, SetNative logs its line, starts a load and deactivates its own object, so
// an empty view is not left on screen. The ad then reaches NMobileAds on the next step.
TEST_F(NativeAdTest, BeforeAnyAdTheViewHidesAndALoadStarts) {
  NNativeAd* view = MakeView(true);
  EXPECT_EQ(NNativeAd::Instance(), view);
  view->SetNative();
  EXPECT_FALSE(view->sceneObject().ActiveSelf());
  EXPECT_EQ(log_.Lines().front(), "SetNative");
  EXPECT_EQ(ads::AdLoader::LoadsInFlight(), 1);
  Step(0.02f);
  EXPECT_TRUE(NMobileAds::Instance()->GetNativeData());
}

TEST_F(NativeAdTest, FillsFieldsInOrderAndSkipsUnsetOnes) {
  NMobileAds::Instance()->RequestNativeExpressAdView();
  Step(0.02f);
  auto ad = NMobileAds::Instance()->GetNativeData();
  ASSERT_TRUE(ad);
  // Each SetNative starts another load, but no frame runs between the two rounds. The new ad
  // therefore does not arrive, and both views are filled from the same one.
  for (bool full : {true, false}) {
    SCOPED_TRACE(full ? "every field" : "no image, no advertiser");
    NNativeAd* view = MakeView(full);
    log_.Clear();
    view->SetNative();
    ASSERT_EQ(view->nativeData, ad);
    // The whole log is compared, so the order counts: the request for the next ad comes before the
    // button is registered, and the unset fields add no lines of their own.
    EXPECT_EQ(log_.Lines(), (std::vector<std::string>{"SetNative",
                                                      "RequestNativeExpressAdView" + std::string(NAdManager::kDefaultNativeID),
                                                      "register image to show native ad"}));
    EXPECT_EQ(view->icon->GetTexture(), ad->GetIconTexture());
    EXPECT_EQ(view->t_header->Content(), ad->GetHeadlineText());
    EXPECT_EQ(view->t_body->Content(), ad->GetBodyText());
    EXPECT_EQ(view->t_getCallToAction->Content(), ad->GetCallToActionText());
    if (full) {
      EXPECT_EQ(view->image->GetTexture(), ad->GetImageTextures().front());
      EXPECT_EQ(view->t_advertiser->Content(), ad->GetAdvertiserText());
    }
    // The call-to-action button now follows the ad.
    auto* click = view->btnCTA->GetComponent<ads::AdClickTarget>();
    ASSERT_TRUE(click);
    click->Click();
    EXPECT_EQ(dynamic_cast<host::RecordingUrlOpener&>(H().Urls()).Opened().back(), ad->Creative().url);
  }
}

TEST_F(NativeAdTest, RegistrationRefusedWithoutAButton) {
  NMobileAds::Instance()->RequestNativeExpressAdView();
  Step(0.02f);
  NNativeAd* view = MakeView(true);
  // The button is removed before SetNative runs. Registration then fails and logs it, but the
  // failure does not stop the texts from being filled in.
  view->btnCTA = nullptr;
  view->SetNative();
  EXPECT_TRUE(log_.Contains("Failed to register image to show native ad"));
  EXPECT_FALSE(view->t_header->Content().empty());  // the later steps still ran
}

TEST_F(NativeAdTest, EachSetNativeTakesTheAdDeliveredByThen) {
  NMobileAds::Instance()->RequestNativeExpressAdView();
  Step(0.02f);
  NNativeAd* view = MakeView(true);
  view->SetNative();
  auto first = view->nativeData;
  view->SetNative();  // the next load has not arrived: the same ad again
  EXPECT_EQ(view->nativeData, first);
  // This step delivers an ad requested by the earlier calls, and the next SetNative replaces the
  // view's pointer with it.
  Step(0.02f);
  view->SetNative();
  EXPECT_NE(view->nativeData, first);
}

}  // namespace
