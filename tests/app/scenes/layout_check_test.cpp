#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "app/demo/widgets_demo.h"
#include "app/scenes/app_scenes.h"
#include "app/scenes/app_services.h"
#include "app/scenes/items.h"
#include "app/screens/n_waiting.h"
#include "app/screens/waiting_template.h"
#include "framework/audio/canary_template.h"
#include "platform/ads/full_screen_ad_view.h"
#include "platform/ads/house_ads.h"
#include "platform/ads/sandbox_settings.h"
#include "platform/camera/camera_option.h"
#include "platform/capture/in_app_share_sheet.h"
#include "platform/capture/share_request.h"
#include "platform/host/memory_pref_store.h"
#include "platform/host/url_opener.h"
#include "platform/render/ui_text_layout.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/layout_frame.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "tests/app/scenes/app_scene_fixture.h"
#include "tests/support/host_fixture.h"

namespace {

// The screens the app meets: phones both ways up, tablets, desktop windows and a 4K display.
struct Shape {
  int width, height;
  float dpi;
};
constexpr Shape kShapes[] = {{1080, 2340, 420}, {2340, 1080, 420}, {1920, 1080, 96},  {1366, 768, 96},
                             {1280, 800, 96},   {800, 1280, 213},  {720, 1280, 240}, {3840, 2160, 192}};

// Touch targets in density-independent pixels (pixels at 160 dots per inch).
constexpr float kMinTarget = 44;

bool Overlap(const host::Rect& a, const host::Rect& b) {
  constexpr float e = 0.5f;  // touching edges do not overlap
  return a.x + e < b.XMax() && b.x + e < a.XMax() && a.y + e < b.YMax() && b.y + e < a.YMax();
}

bool Inside(const host::Rect& inner, const host::Rect& outer, float slack) {
  return inner.x >= outer.x - slack && inner.y >= outer.y - slack && inner.XMax() <= outer.XMax() + slack &&
         inner.YMax() <= outer.YMax() + slack;
}

bool IsAncestor(const host::SceneObject* a, const host::SceneObject* b) {
  for (const host::SceneObject* o = b->Parent(); o; o = o->Parent())
    if (o == a) return true;
  return false;
}

bool Shown(const host::SceneObject& o) {
  if (!o.ActiveInHierarchy()) return false;
  for (const host::SceneObject* p = &o; p; p = p->Parent())
    if (const auto* g = p->GetComponent<ui::CanvasGroup>(); g && g->Alpha() <= 0) return false;
  return true;
}

void Walk(host::SceneObject* o, std::vector<host::SceneObject*>& out) {
  out.push_back(o);
  for (host::SceneObject* c : o->Children()) Walk(c, out);
}

// Whether a canvas holds a hit-catching cover over the whole screen (a modal overlay).
bool IsModal(const std::vector<host::SceneObject*>& objects, const host::Rect& screen) {
  for (host::SceneObject* o : objects) {
    auto* image = o->GetComponent<ui::Image>();
    if (!image || !Shown(*o) || !image->RaycastTarget()) continue;
    if (Inside(screen, image->rectTransform().ScreenRect(), 1)) return true;
  }
  return false;
}

// Everything a user sees and touches on the current frame, checked against the rules of the
// look: texts inside their boxes, controls apart, on screen, inside the safe area, big enough.
std::string CheckLayout() {
  std::ostringstream faults;
  host::Host& h = host::Host::Instance();
  const host::ScreenInfo& s = h.Screen();
  const host::Rect screen{0, 0, static_cast<float>(s.width), static_cast<float>(s.height)};
  struct Control {
    host::SceneObject* object;
    host::Rect rect;
  };
  std::vector<Control> controls;
  std::vector<ui::Canvas*> canvases = ui::Canvas::RootCanvasesInDrawOrder();
  // Controls under a modal overlay cannot be reached: only the topmost modal canvas and those
  // above it count.
  std::vector<std::vector<host::SceneObject*>> trees;
  std::size_t first = 0;
  for (std::size_t i = 0; i < canvases.size(); ++i) {
    trees.emplace_back();
    Walk(&canvases[i]->sceneObject(), trees.back());
    if (IsModal(trees.back(), screen)) first = i;
  }
  for (std::size_t i = 0; i < canvases.size(); ++i) {
    for (host::SceneObject* o : trees[i]) {
      if (!Shown(*o)) continue;
      if (auto* text = o->GetComponent<ui::Text>(); text && text->Enabled() && !text->Content().empty()) {
        // Laid out at the pixel size it is drawn at, as the renderer does.
        ui::RectTransform& rt = text->rectTransform();
        const host::Rect local = rt.LocalRect();
        const float scale = rt.ScreenRect().width / std::max(local.width, 1e-3f);
        const host::Rect box{local.x * scale, local.y * scale, local.width * scale, local.height * scale};
        ui::TextLayoutInput in;
        in.text = text->Content();
        in.fontName = text->FontName();
        in.fontSize = static_cast<int>(std::lround(static_cast<float>(text->FontSize()) * scale));
        in.style = text->Style();
        in.lineSpacing = text->LineSpacing();
        in.alignment = text->Alignment();
        in.area = box;
        ui::TextLayoutOutput out;
        ui::Text::LayoutFunction()(in, out);
        for (const ui::GlyphQuad& g : out.glyphs) {
          if (!Inside(g.rect, box, 1.5f)) {
            faults << "text \"" << text->Content() << "\" of " << o->Name() << " runs out of its box\n";
            break;
          }
        }
      }
      auto* button = o->GetComponent<ui::Button>();
      if (!button || !button->IsActiveAndEnabled() || i < first) continue;
      const host::Rect r = ui::RectTransform::Of(*o).ScreenRect();
      if (!Inside(r, screen, 1)) faults << o->Name() << " is off the screen\n";
      else if (!Inside(r, s.safeArea, 1)) faults << o->Name() << " is outside the safe area\n";
      const float dp = std::min(r.width, r.height) * 160 / s.dpi;
      if (dp + 0.01f < kMinTarget) faults << o->Name() << " is a " << dp << " dp target\n";
      controls.push_back({o, r});
    }
  }
  for (std::size_t a = 0; a < controls.size(); ++a)
    for (std::size_t b = a + 1; b < controls.size(); ++b) {
      const Control& x = controls[a];
      const Control& y = controls[b];
      if (IsAncestor(x.object, y.object) || IsAncestor(y.object, x.object)) continue;
      // A backdrop over the whole screen (a tap outside a sheet closes it) lies under the rest.
      if (Inside(screen, x.rect, 1) || Inside(screen, y.rect, 1)) continue;
      if (Overlap(x.rect, y.rect)) faults << x.object->Name() << " overlaps " << y.object->Name() << "\n";
    }
  return faults.str();
}

// The longest of each of the house ads' texts, so every box is tried with its worst case.
const ads::HouseAd& LongestAd() {
  static const ads::HouseAd ad = [] {
    ads::HouseAd a = ads::HouseAds().front();
    auto longer = [](std::string& have, const std::string& other) {
      if (other.size() > have.size()) have = other;
    };
    for (const ads::HouseAd& x : ads::HouseAds()) {
      longer(a.headline, x.headline);
      longer(a.body, x.body);
      longer(a.callToAction, x.callToAction);
      longer(a.advertiser, x.advertiser);
    }
    return a;
  }();
  return ad;
}

class LayoutCheckTest : public scenes_test::AppSceneFixture, public testing::WithParamInterface<Shape> {
 protected:
  void SetUp() override {
    AppSceneFixture::SetUp();
    const Shape shape = GetParam();
    host::ScreenInfo screen;
    screen.width = shape.width;
    screen.height = shape.height;
    screen.dpi = shape.dpi;
    screen.safeArea = {0, 0, static_cast<float>(shape.width), static_cast<float>(shape.height)};
    H().Screen() = screen;
    render::InstallTextLayout();
    InstallApp(4);
  }

  // Writes the longest texts into every native-ad card and banner on screen, as a fill would.
  void FillWithLongestTexts() {
    const ads::HouseAd& ad = LongestAd();
    struct Part {
      const char* suffix;
      const std::string& text;
    };
    const Part parts[] = {{" Headline", ad.headline},
                          {" Body", ad.body},
                          {" Action Label", ad.callToAction},
                          {" Advertiser", ad.advertiser}};
    for (host::SceneObject* o : H().Objects()) {
      auto* text = o->GetComponent<ui::Text>();
      if (!text || text->Content().empty()) continue;
      for (const Part& p : parts)
        if (o->Name() == std::string("Native Ad") + p.suffix) text->Content(p.text);
      if (o->Name() == "Banner Headline") text->Content(ad.headline);
      if (o->Name() == "Banner Call To Action Label") text->Content(ad.callToAction);
    }
    Run(0.4f);
  }

  void Expect(const char* where) {
    const std::string faults = CheckLayout();
    EXPECT_TRUE(faults.empty()) << where << " at " << GetParam().width << "x" << GetParam().height << ":\n"
                                << faults;
  }
};

TEST_P(LayoutCheckTest, EveryScreenKeepsItsTextsInTheirBoxesAndItsControlsApart) {
  H().LoadSceneNow(scenes::kSplashScene);
  Run(0.5f);
  Expect("splash");
  Run(0.8f);
  ASSERT_EQ(H().ActiveSceneName(), scenes::kEnterScene);
  Expect("entry, loading");
  Run(4.0f);
  FillWithLongestTexts();
  Expect("entry, native ad");
  Click("Start Button");
  Run(0.5f);
  ASSERT_EQ(H().ActiveSceneName(), scenes::kSelectScene);
  DismissAd();
  Click("Item Skull");
  FillWithLongestTexts();
  Expect("selection");
  Click("Continue Button");
  Run(0.5f);
  ASSERT_EQ(H().ActiveSceneName(), scenes::kScanScene);
  Expect("scan, live");
  Click("Scan Button");
  DismissAd();
  Expect("scan, revealed");
  H().SendMessage(*H().FindWithTag("GameController"), "ShowSavedToast");
  Run(0.1f);
  Expect("scan, saved");
}

// Over an empty screen: the overlays alone, with nothing of the app's own ads in the way.
TEST_P(LayoutCheckTest, TheOverlaysFitTheScreen) {
  Run(0.1f);
  struct Case {
    ads::FullScreenAdView::Kind kind;
    std::vector<std::pair<const char*, float>> stops;  // what is checked, after how long since the last
  };
  using Kind = ads::FullScreenAdView::Kind;
  for (const Case& c : {Case{Kind::Interstitial, {{"interstitial", 1.2f}}},
                        Case{Kind::Video, {{"video ad", 0.2f}, {"video ad, skippable", 5.0f}}}}) {
    ads::FullScreenAdView::Spec spec;
    spec.kind = c.kind;
    spec.creative = &LongestAd();
    spec.label = "Test ad";
    ads::FullScreenAdView* view = ads::FullScreenAdView::Show(std::move(spec));
    ASSERT_NE(view, nullptr);
    for (const auto& [name, after] : c.stops) {
      Run(after);
      Expect(name);
    }
    if (c.kind == Kind::Interstitial) view->Close();
    else view->Skip();
    Run(0.1f);
    ASSERT_EQ(ads::FullScreenAdView::Active(), nullptr);
  }

  capture::InAppShareSheet sheet;
  capture::ShareRequest request;
  request.AddFile("/nonexistent/shared img.png", "image/png");
  sheet.Show(request);
  Run(0.4f);
  Expect("share sheet");
  sheet.Close();
}

// The widgets demo through its timeline, and the waiting overlay over it: the spinner centred in
// the safe area at the size every other canvas gives its units, the scrim over the whole screen;
// then the screen turned on its side while the overlay is up.
TEST_P(LayoutCheckTest, TheWidgetsDemoAndTheWaitingOverlayFitTheScreen) {
  RegisterWaitingTemplate();
  H().RegisterScene("Widgets", [] { BuildWidgetsDemo(); });
  H().LoadSceneNow("Widgets");
  Run(1.0f);
  ASSERT_NE(H().Find("Popup Text"), nullptr);
  ASSERT_FALSE(H().Find("Popup Text")->GetComponent<ui::Text>()->Content().empty()) << "the pop-up is shown";
  Expect("widgets demo, pop-up");
  Run(4.5f);
  Expect("widgets demo, waiting");

  host::SceneObject* spinner = H().Find("Spinner");
  host::SceneObject* holder = H().Find("Spinner Holder");  // the box it turns in
  host::SceneObject* scrim = H().Find("Scrim");
  ASSERT_NE(spinner, nullptr);
  ASSERT_NE(holder, nullptr);
  ASSERT_NE(scrim, nullptr);
  ASSERT_TRUE(spinner->ActiveInHierarchy()) << "the overlay is shown";
  auto expectOverlayFits = [&](const char* where) {
    SCOPED_TRACE(where);
    const host::ScreenInfo& s = H().Screen();
    const host::Rect screen{0, 0, static_cast<float>(s.width), static_cast<float>(s.height)};
    const host::Rect turn = ui::RectTransform::Of(*holder).ScreenRect();
    EXPECT_TRUE(Inside(screen, ui::RectTransform::Of(*scrim).ScreenRect(), 1));
    EXPECT_TRUE(Inside(turn, s.safeArea, 1));
    EXPECT_NEAR(turn.x + turn.width / 2, s.safeArea.x + s.safeArea.width / 2, 1);
    EXPECT_NEAR(turn.y + turn.height / 2, s.safeArea.y + s.safeArea.height / 2, 1);
    EXPECT_NEAR(turn.width, 176 * ui::CurrentFrame().scale, 1) << "drawn at the units of the other canvases";
  };
  expectOverlayFits("as opened");

  host::ScreenInfo turned = H().Screen();
  std::swap(turned.width, turned.height);
  turned.safeArea = {0, 0, static_cast<float>(turned.width), static_cast<float>(turned.height)};
  H().SetScreen(turned);
  Run(0.1f);
  expectOverlayFits("turned");
  Run(1.5f);
  Expect("widgets demo, turned");
}

std::string ShapeName(const testing::TestParamInfo<Shape>& info) {
  return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
}

INSTANTIATE_TEST_SUITE_P(Shapes, LayoutCheckTest, testing::ValuesIn(kShapes), ShapeName);

}  // namespace
