// Shows the sandbox networks' ads as a user sees them, for a look at them and for screenshots:
// a screen with a native-ad card and the bottom banner, then an interstitial, then a video.
// usage: qz_ad_preview OUT_DIR [--window]
// Writes OUT_DIR/ad-banner-native.png, ad-interstitial.png, ad-video.png, ad-video-skip.png.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "app/ads/ad_manager_video.h"
#include "app/ads/n_ad_manager.h"
#include "app/ads/n_mobile_ads.h"
#include "app/ads/n_native_ad.h"
#include "platform/ui/text_fit.h"
#include "platform/ads/full_screen_ad_view.h"
#include "platform/ads/overlay_kit.h"
#include "platform/ads/sandbox_settings.h"
#include "platform/ads/video_network.h"
#include "platform/capture/png_encoder.h"
#include "platform/host/host.h"
#include "platform/render/renderer.h"
#include "platform/render/ui_compositor.h"
#include "platform/sdl/window.h"
#include "platform/ui/image_view.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "app/scenes/theme.h"

namespace {

using namespace scenes::theme;
using host::Vector2;
namespace kit = ads::kit;

// A screen of the app's look holding a native-ad card laid out as the screens lay it out.
NNativeAd* BuildScreen() {
  host::Host& h = host::Host::Instance();
  host::SceneObject* canvas = kit::MakeOverlayCanvas("Screen", 0);
  kit::Picture("Ground", canvas, kit::Fill(), nullptr, kGround);
  kit::Label("Title", canvas, kit::At({0.5f, 1}, {0, -120}, {984, 80}, {0.5f, 1}), "What do you want to scan?",
             kHeadingSize, kBone, ui::TextAnchor::MiddleLeft, true);
  ui::Image* card = kit::Panel("Native Card", canvas, kit::At({0.5f, 1}, {0, -260}, {984, 1020}, {0.5f, 1}),
                               kCardRadius, kSurface, kHairline, 2);
  // The parts below are created under the card, so their offsets count from the card and not from
  // the screen.
  host::SceneObject* c = &card->sceneObject();
  kit::AdBadge(c, kit::At({0, 1}, {40, -40}, {84, 48}, {0, 1}));
  auto* icon = kit::Node("Icon", c, kit::At({0, 1}, {40, -112}, {144, 144}, {0, 1}))->AddComponent<ui::ImageView>();
  // The text column starts at 208, which is 24 past the icon's right edge (40 + 144), and ends at
  // 944, leaving the same margin of 40 inside the 984-wide card.
  auto* headline = kit::Label("Headline", c, kit::At({0, 1}, {208, -112}, {736, 60}, {0, 1}), "", 40, kBone,
                              ui::TextAnchor::MiddleLeft, true);
  auto* body = kit::Label("Body", c, kit::At({0, 1}, {208, -176}, {736, 80}, {0, 1}), "", 32, kSecondary,
                          ui::TextAnchor::UpperLeft);
  // 904 is the card's width less 40 on both sides, and 508 makes the picture close to 16:9. It
  // ends 798 below the card's top, 12 above the button, whose top is at 1020 - 90 - 120 = 810.
  auto* image = kit::Node("Image", c, kit::At({0.5f, 1}, {0, -290}, {904, 508}, {0.5f, 1}))->AddComponent<ui::ImageView>();
  ui::Button* cta = kit::PillButton("CTA", c, kit::At({0.5f, 0}, {0, 90}, {904, 120}, {0.5f, 0}), "", true);
  // Relies on the button's first child being the object that carries its label; a change in the
  // order of its children would break this.
  ui::Text* ctaText = cta->sceneObject().Children().front()->GetComponent<ui::Text>();
  auto* advertiser = kit::Label("Advertiser", c, kit::At({0.5f, 0}, {0, 30}, {904, 44}, {0.5f, 0}), "", 28,
                                kSecondary, ui::TextAnchor::MiddleCenter);
  return h.CreateObject("Native View")->AddComponentWith<NNativeAd>([&](NNativeAd& v) {
    v.icon = icon;
    v.image = image;
    v.t_header = headline;
    v.t_body = body;
    v.t_getCallToAction = ctaText;
    v.t_advertiser = advertiser;
    v.btnCTA = &cta->sceneObject();
  });
}

// Saves what the renderer's target holds at the moment of the call, so frames have to be stepped
// after a change before it can show in the picture. Failure is printed and returned, which lets
// the caller go on to the next picture.
bool Write(const render::Renderer& renderer, const std::filesystem::path& path) {
  const render::Framebuffer& fb = renderer.Target();
  const bool ok = capture::PngEncoder().WriteFile(path.string(), reinterpret_cast<const std::uint8_t*>(fb.Pixels()),
                                                  fb.Width(), fb.Height(), static_cast<std::size_t>(fb.Width()) * 4);
  std::printf("%s %s\n", ok ? "wrote" : "could not write", path.c_str());
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: qz_ad_preview OUT_DIR [--window]\n");
    return 2;
  }
  const std::filesystem::path out = argv[1];
  // The flag is recognised as the second argument only; the folder has to come first.
  const bool windowed = argc > 2 && std::strcmp(argv[2], "--window") == 0;
  std::filesystem::create_directories(out);

  host::Host& h = host::Host::Instance();
  h.Screen() = {1080, 2340, 420, {0, 0, 1080, 2340}};
  // The settings are in place before the ad manager is created. A fixed seed keeps the choice of
  // ads repeatable, and the latency is short against the waits between the steps below.
  ads::Settings().latencySeconds = 0.05f;
  ads::Settings().fill = 1;
  ads::Settings().seed = 11;
  ads::Settings().videoSeconds = 8;
  ads::Reseed();

  render::Renderer renderer(std::make_unique<render::UiCompositor>());
  renderer.Install();
  // Declared after the renderer it is installed on, so it is destroyed before it. Stays null
  // without --window, and the frames are then captured with no window open.
  std::unique_ptr<sdl::Window> window;
  if (windowed) {
    window = sdl::Window::Open(1080, 2340, {});
    if (!window) {
      std::fprintf(stderr, "qz_ad_preview: no window could be opened\n");
      return 1;
    }
    window->Install(renderer);
  }
  // Runs frames of real time until `seconds` have passed (the networks answer in real time).
  auto run = [&](float seconds) {
    // Host time and real time advance side by side: run(0.5f) makes about 15 steps, with a sleep
    // of 33 ms after each.
    for (float t = 0; t < seconds; t += 1 / 30.0f) {
      h.Step(1 / 30.0f);
      std::this_thread::sleep_for(std::chrono::milliseconds(33));
    }
  };

  NNativeAd* view = BuildScreen();
  NAdManager* manager = h.CreateObject("Ad Manager")->AddComponent<NAdManager>();
  run(0.5f);
  view->SetNative();
  // The card's body has room for two lines.
  if (ui::Text* body = view->t_body.Get()) {
    // The fit is added after SetNative, so that it works on the ad's own text, and maxLines is set
    // before Refit, which needs the limit.
    auto* fit = body->sceneObject().AddComponent<ui::TextFit>();
    fit->maxLines = 2;
    fit->Refit();
  }
  manager->ShowNetBanner();  // the first load has hidden the banner
  run(0.3f);
  bool ok = Write(renderer, out / "ad-banner-native.png");

  NMobileAds::Instance()->ShowInterstitial();
  run(1.5f);
  // &= does not short-circuit, so this picture is written even if an earlier one failed, while the
  // failure still reaches the exit code.
  ok &= Write(renderer, out / "ad-interstitial.png");
  // Active may give null when no ad is up. An open interstitial is closed here, with a few frames
  // to go away, before the video is asked for.
  if (auto* v = ads::FullScreenAdView::Active()) v->Close();
  run(0.3f);

  AdManagerVideo::Instance()->ShowAdNormal("");
  // The two video pictures are taken about 2 and 6 seconds after the request, both inside the 8
  // seconds set above.
  run(2.0f);
  ok &= Write(renderer, out / "ad-video.png");
  run(4.0f);
  ok &= Write(renderer, out / "ad-video-skip.png");
  if (auto* v = ads::FullScreenAdView::Active()) v->Skip();
  run(0.3f);
  // Quit runs while the renderer and the window still exist; both are destroyed when main returns.
  h.Quit();
  return ok ? 0 : 1;
}
