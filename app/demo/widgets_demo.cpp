/*
 * Builds a scene of four cards that show widgets at work, and drives it from a running clock
 * without any input. Each card's rectangle comes from the frame's safe area and each piece inside
 * from the card's size, so portrait and landscape share one set of building code. BuildWidgetsDemo
 * makes the objects and hands the ones that act to WidgetsDemo, which is added last. From then on
 * its Update presses, shows and hides them at set points of a repeating cycle, testing each link
 * before use.
 */
#include "app/demo/widgets_demo.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <memory>

#include "app/screens/gradient.h"
#include "app/screens/n_button.h"
#include "app/screens/n_memory.h"
#include "app/screens/n_play_click.h"
#include "app/screens/n_popup.h"
#include "app/screens/n_timer.h"
#include "app/screens/n_waiting.h"
#include "app/screens/n_word.h"
#include "platform/anim/animator.h"
#include "platform/host/host.h"
#include "platform/host/log.h"
#include "platform/render/camera.h"
#include "platform/render/shape_textures.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/image.h"
#include "platform/ui/kit/layout_kit.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "app/scenes/theme.h"

namespace {

namespace theme = scenes::theme;

namespace kit = ui::kit;
using ui::Box;
using ui::Frame;

// A rectangle drawn as many thin rows, so that a vertex-colour gradient shows as a smooth ramp
// (the compositor colours each quad evenly).
class StripedPanel : public ui::Graphic {
  HOST_COMPONENT_NO_METHODS(StripedPanel, ui::Graphic)

  StripedPanel() = default;
  // The number of colour steps in the ramp: more rows make it smoother at the cost of a quad each,
  // and 0 draws nothing.
  int rows = 64;

 protected:
  // Stacks the rows edge to edge from rect.y: a height of 320 in 64 rows gives quads 5 high. They
  // leave here in the graphic's single colour; the ramp is not made in this method.
  void PopulateMesh(ui::Mesh& mesh, const host::Rect& rect) override {
    const float h = rect.height / static_cast<float>(rows);
    for (int i = 0; i < rows; ++i)
      mesh.AddQuad({rect.x, rect.y + h * static_cast<float>(i), rect.width, h}, host::ToColor32(Color()),
                   {0, 0, 1, 1});
  }
};

constexpr float kMargin = 48, kGap = 32;
constexpr float kTitleBand = 150;  // the title's strip below the safe area's top
constexpr float kCaptionBand = 76;  // a card's caption strip
constexpr float kCardWidth = 984;

// The four cards: stacked in one column in portrait, a 2 x 2 grid in landscape.
enum Card { kButtons, kPopup, kGradient, kCountdown, kCards };
// Indexed by Card, so the order must follow the enum. With the three gaps the column takes 1900 +
// 96 = 1996 units.
constexpr float kPortraitHeights[kCards] = {520, 480, 480, 420};

// Places a card in the frame's own units. Cards are centred in the room between the title band and
// the bottom margin, and are never wider than kCardWidth.
Box CardBox(const Frame& f, int card) {
  const Box& s = f.safe;
  const float top = s.y + kTitleBand;
  if (f.Landscape()) {
    // Two columns share what the margins and the gap leave. In a safe area 1920 wide each gets
    // (1920 - 96 - 32) / 2 = 896, and left comes to (1920 - 1792 - 32) / 2 = 48, the margin again.
    const float w = std::min(kCardWidth, (s.w - 2 * kMargin - kGap) / 2);
    const float h = std::min(480.0f, (s.Bottom() - kMargin - top - kGap) / 2);
    const float left = s.x + (s.w - 2 * w - kGap) / 2;
    // Half of the height the two rows leave unused goes above them; when they use it all, the grid
    // starts right at the title band.
    const float y = top + std::max(0.0f, (s.Bottom() - kMargin - top - 2 * h - kGap) / 2);
    // The remainder picks the column and the quotient the row: kGradient, card 2, lands at the
    // left of the second row.
    return {left + static_cast<float>(card % 2) * (w + kGap), y + static_cast<float>(card / 2) * (h + kGap), w, h};
  }
  const float w = std::min(kCardWidth, s.w - 2 * kMargin);
  float total = kGap * (kCards - 1);
  for (float h : kPortraitHeights) total += h;
  // Portrait heights are fixed, so a column too tall for the room starts at the title band and
  // runs on past the bottom margin. A safe area 2340 high has 2340 - 150 - 48 = 2142 of room, 146
  // more than the column, so the first card starts 73 below the band.
  float y = top + std::max(0.0f, (s.Bottom() - kMargin - top - total) / 2);
  for (int i = 0; i < card; ++i) y += kPortraitHeights[i] + kGap;
  return {s.x + (s.w - w) / 2, y, w, kPortraitHeights[card]};
}

// A spot inside a card, from the card's size (units from the card's top-left corner).
template <class F>
kit::Spot InCard(int card, F inside) {
  // The card's size is worked out anew each time the spot is evaluated, so the contents follow the
  // card between portrait and landscape. Only its size is passed on, since positions inside count
  // from the card's own corner.
  return kit::Spot([card, inside](const Frame& f) {
    const Box c = CardBox(f, card);
    return inside(c.w, c.h);
  });
}

kit::TextStyle Style(int size, host::Color32 colour, bool bold = false, const char* font = theme::kFont) {
  kit::TextStyle style;
  style.size = size;
  style.colour = colour;
  style.style = bold ? ui::FontStyle::Bold : ui::FontStyle::Normal;
  style.font = font;
  return style;
}

// A card with a caption naming the piece it holds.
host::SceneObject* MakeCard(const char* name, host::SceneObject* canvas, int card, const char* caption) {
  ui::Image* panel = kit::Panel(name, canvas, kit::Spot([card](const Frame& f) { return CardBox(f, card); }),
                                theme::kCardRadius, theme::kSurface, theme::kHairline, 3);
  kit::TextStyle style = Style(theme::kCaptionSize, theme::kSecondary);
  style.alignment = ui::TextAnchor::MiddleLeft;
  kit::Label("Caption", &panel->sceneObject(), InCard(card, [](float w, float) { return Box{40, 20, w - 80, 48}; }),
             caption, style, 1);
  return &panel->sceneObject();
}

// Two buttons side by side in the buttons card: 400 x 160 where the card is wide enough.
Box ButtonBox(float w, float h, int i) {
  // In a card 984 wide this gives min(400, 444) = 400, left is 42, and the second button starts at
  // 42 + 500 = 542.
  const float bw = std::min(400.0f, (w - 3 * kGap) / 2);
  // The 60 kept free is the 16 gap and 44 height of the note under the locked button, so button
  // and note are centred as one block. In a card 520 high, top is 76 + 224 / 2 = 188.
  const float top = kCaptionBand + std::max(0.0f, (h - kCaptionBand - 160 - 60) / 2);
  const float left = (w - 2 * bw - 100) / 2;
  return {left + static_cast<float>(i) * (bw + 100), top, bw, 160};
}

// A rounded panel filling `holder` (placed by the layout), drawn at the holder's pixel size on
// every layout. Filling rather than placed, its scale (a bounce, a pop-up) is about its centre.
ui::Image* CentredPanel(const char* name, host::SceneObject* holder, host::Color32 fill,
                        host::Color32 border = {0, 0, 0, 0}) {
  auto* panel = kit::Fill(name, holder)->AddComponent<ui::Image>();
  // The callback below may run after the image is gone, so it holds a Ref and tests it instead of
  // keeping the raw pointer.
  host::Ref<ui::Image> ref = panel;
  kit::OnLayout(holder, [ref, fill, border](const Frame& f) {
    ui::Image* img = ref.Get();
    if (!img) return;
    const host::Vector2 size = img->rectTransform().Size();
    render::ShapeStyle style;
    style.fill = fill;
    style.border = border;
    // A border colour with zero alpha, the default, means no border, so its width becomes 0.
    style.borderWidth = border.a ? 3 * f.scale : 0;
    const float radius = fill.r == theme::kCyan.r ? theme::kButtonRadius : theme::kCardRadius;
    // The shape is drawn in pixels: the radius and border width must take the frame's scale, as
    // the size does through Px, or corners would look different from one screen size to another.
    img->SetTexture(render::RoundedRectTexture(f.Px(size.x), f.Px(size.y), radius * f.scale, style));
  });
  return panel;
}

ui::Button* PrimaryButton(const char* name, host::SceneObject* parent, kit::Spot spot, const char* label,
                          host::Color32 fill, host::Color32 text) {
  host::SceneObject* holder = kit::Node(std::string(name) + " Holder", parent, std::move(spot));
  ui::Image* face = CentredPanel(name, holder, fill);
  if (fill.r == theme::kCyan.r) {
    // The glow is the face's child, so it bounces with it.
    const float spread = theme::kGlowSpread;
    host::SceneObject* glow = kit::Fill("Glow", &face->sceneObject());
    // The glow reaches past the face by the spread on every side, hence twice the spread on each
    // axis.
    ui::RectTransform::Of(*glow).SizeDelta({2 * spread, 2 * spread});
    auto* image = glow->AddComponent<ui::Image>();
    // The halo is larger than the button; as a raycast target it would catch clicks beside the
    // face.
    image->RaycastTarget(false);
    host::Ref<ui::Image> ref = image;
    kit::OnLayout(holder, [ref, spread](const Frame& f) {
      if (ui::Image* img = ref.Get()) {
        const host::Vector2 size = img->rectTransform().Size();
        // Takes off the margin added above, to give the glow the face's own size; the spread is
        // passed separately.
        img->SetTexture(render::GlowTexture(f.Px(size.x - 2 * spread), f.Px(size.y - 2 * spread),
                                            theme::kButtonRadius * f.scale, spread * f.scale, theme::kGlow));
      }
    });
  }
  kit::FillLabel("Label", &face->sceneObject(), label, Style(theme::kButtonLabelSize, text, true), 1);
  return face->sceneObject().AddComponent<ui::Button>();
}

// The pop-up's sheet, inside the popup card: shown and hidden by scaling about its centre.
ui::Image* PopupSheet(host::SceneObject* card) {
  host::SceneObject* holder = kit::Node("Popup Holder", card, InCard(kPopup, [](float w, float h) {
                                          // At most 760 x 300 and centred below the caption strip:
                                          // in a card of 984 x 480 the sheet keeps its full size
                                          // and sits at x 112, y 76 + 52 = 128.
                                          const float sw = std::min(760.0f, w - 80), sh = std::min(300.0f, h - kCaptionBand - 40);
                                          return Box{(w - sw) / 2, kCaptionBand + (h - kCaptionBand - sh) / 2, sw, sh};
                                        }));
  return CentredPanel("Popup", holder, theme::kRaised, theme::kCyan);
}

}  // namespace

void BuildWidgetsDemo() {
  host::Host& h = host::Host::Instance();
  h.CreateObject("Main Camera")->AddComponent<render::Camera>()->backgroundColor = host::ToColor(theme::kGround);

  // Camera space, so the waiting overlay (a camera-space canvas made later) lies over it.
  host::SceneObject* canvas = kit::MakeCanvas("Widgets Canvas", ui::Canvas::RenderMode::ScreenSpaceCamera);
  kit::Label("Title", canvas, kit::Spot([](const Frame& f) {
               return Box{f.safe.x + kMargin, f.safe.y + 30, f.safe.w - 2 * kMargin, 90};
             }),
             "WIDGETS", Style(theme::kTitleSize, theme::kCyan, true), 1);

  // Buttons: one that bounces (and clicks), one locked.
  host::SceneObject* buttons = MakeCard("Buttons Card", canvas, kButtons, "NButton + NPlayClick");
  ui::Button* bounce =
      PrimaryButton("Bounce Button", buttons, InCard(kButtons, [](float w, float hh) { return ButtonBox(w, hh, 0); }),
                    "PRESS", theme::kCyan, theme::kGround);
  bounce->sceneObject().AddComponent<NButton>()->name = "bounce";
  bounce->sceneObject().AddComponent<NPlayClick>();
  ui::Button* lockedControl =
      PrimaryButton("Locked Button", buttons, InCard(kButtons, [](float w, float hh) { return ButtonBox(w, hh, 1); }),
                    "LOCKED", theme::kRaised, theme::kDisabled);
  auto* locked = lockedControl->sceneObject().AddComponentWith<NButton>([](NButton& b) { b.isLock = true; });
  // Empty until TryLocked writes the outcome of its first attempt.
  ui::Text* lockedNote = kit::Label("Locked Note", buttons, InCard(kButtons, [](float w, float hh) {
                                      const Box b = ButtonBox(w, hh, 1);
                                      return Box{b.x - 30, b.Bottom() + 16, b.w + 60, 44};
                                    }),
                                    "", Style(theme::kCaptionSize, theme::kSecondary), 1);

  // The pop-up over a card of its own.
  host::SceneObject* popupCard = MakeCard("Popup Card", canvas, kPopup, "NPopup (Show / Hide)");
  ui::Image* sheet = PopupSheet(popupCard);
  host::SceneObject* popupTextBox = kit::Fill("Popup Text Box", &sheet->sceneObject());
  ui::RectTransform::Of(*popupTextBox).SizeDelta({-60, -40});  // inside the border
  ui::Text* popupText = kit::FillLabel("Popup Text", popupTextBox, "", Style(theme::kBodySize, theme::kBone), 2);
  auto* animator = sheet->sceneObject().AddComponent<anim::Animator>();
  // Play below names a state, so the default states have to be added first.
  NPopup::AddDefaultStates(*animator);
  auto* popup = sheet->sceneObject().AddComponentWith<NPopup>([animator](NPopup& p) { p.animator = animator; });
  // Puts the sheet into its hidden state while the scene is being built. Advancing by hand moves
  // the animation on at once, so the sheet does not start out in view.
  animator->Play("Hide");
  animator->Advance(1);

  // A gradient panel.
  host::SceneObject* gradientCard = MakeCard("Gradient Card", canvas, kGradient, "Gradient");
  host::SceneObject* panel = kit::Node("Gradient Panel", gradientCard, InCard(kGradient, [](float w, float hh) {
                                         return Box{52, kCaptionBand + 12, w - 104, hh - kCaptionBand - 52};
                                       }));
  panel->AddComponent<StripedPanel>()->RaycastTarget(false);
  // Sits on the same object as the striped graphic, whose rows give it colours to set between top
  // and bottom; on a single quad the ramp would be lost.
  panel->AddComponentWith<Gradient>([](Gradient& g) {
    g.topColor = theme::kCyan;
    g.bottomColor = theme::kSurface;
  });

  // A countdown kept across runs; the timer sits on its text, so its end runs once.
  host::SceneObject* countCard = MakeCard("Countdown Card", canvas, kCountdown, "NTimer (carries on across runs)");
  ui::Text* clock = kit::Label("Countdown Text", countCard, InCard(kCountdown, [](float w, float hh) {
                                 return Box{52, kCaptionBand + (hh - kCaptionBand - 140) / 2, w - 104, 140};
                               }),
                               "", Style(96, theme::kBone, true, theme::kMonoFont), 1);
  auto* timer = clock->sceneObject().AddComponentWith<NTimer>([clock](NTimer& t) {
    t.timerText = clock;
    t.keyTimmer = "widgetsDemoCountdown";
  });

  host::SceneObject* services = h.CreateObject("Services");
  services->AddComponent<NMemory>();
  auto* words = services->AddComponentWith<NWord>(
      [](NWord& w) { w.word = {"hand", "foot", "skull", "chest", "phone", "bag"}; });
  auto* waiting = services->AddComponent<NWaiting>();

  // Added last, because Start reads the time left and needs NTimer to have started, and because
  // the objects linked here must exist. The callback captures locals by reference, so it has to
  // run within this call.
  services->AddComponentWith<WidgetsDemo>([&](WidgetsDemo& d) {
    d.bounce = bounce;
    d.locked = locked;
    d.lockedNote = lockedNote;
    d.popup = popup;
    d.popupText = popupText;
    d.words = words;
    d.waiting = waiting;
    d.countdown = timer;
  });
}

// A countdown with time left is kept as it is; one at 0 or below is started again at 150 seconds,
// with CountdownDone to be told of its end.
void WidgetsDemo::Start() {
  // NTimer started before this one: a countdown that did not carry over gets a fresh one.
  if (NTimer* t = countdown.Get(); t && t->f_timeLeft <= 0)
    t->StartTimerSeconds(150, QZ::VoidDelegate(this, &WidgetsDemo::CountdownDone));
  if (NWaiting* w = waiting.Get()) {
    // Deploys the overlay ahead of time and hides it at once, keeping it out of sight until the
    // cycle first shows it at 5 s.
    w->DeployWaiting();
    w->HideWaiting();
  }
}

namespace {

// Whether a moment `offset + k * period` (k >= 0) lies in (before, now].
bool Crossed(float before, float now, float offset, float period) {
  // Keeps k from going negative: with an offset longer than the period, moments before the offset
  // would otherwise count.
  if (now < offset) return false;
  // Finds the latest moment not after now, then checks that the previous frame had not reached it.
  // With offset 0.3 and period 1.2, a frame from 2.6 to 2.8 gives k = floor(2.5 / 1.2) = 2 and
  // last = 2.7, which is true. A frame long enough to hold several moments still gives one true,
  // so missed presses are not made up.
  const float k = std::floor((now - offset) / period);
  const float last = offset + k * period;
  return last > before;
}

}  // namespace

// An 8 s cycle: a press every 1.2 s, the pop-up from 0.5 to 3.5 s, the overlay from 5 to 7 s.
void WidgetsDemo::Update() {
  // Triggers are tested against the span of the frame, as a frame seldom ends exactly on one. The
  // clock is not wrapped at 8 s; the period given to Crossed makes the cycle repeat.
  const float before = elapsed_;
  elapsed_ += host::Host::Instance().DeltaTime();
  const float now = elapsed_;
  // 1.2 does not divide 8, so presses shift against the cycle: the first comes at 0.3 s, while the
  // first of the second cycle comes at 8.7 s, 0.7 s into it.
  if (Crossed(before, now, 0.3f, 1.2f)) Press();
  if (Crossed(before, now, 1.0f, 2.0f)) TryLocked();
  // Shows are tested before their hides, so one long frame covering both 0.5 and 3.5 s leaves the
  // pop-up hidden; the overlay's pair keeps the same order.
  if (Crossed(before, now, 0.5f, 8.0f)) ShowPopup();
  if (Crossed(before, now, 3.5f, 8.0f)) HidePopup();
  if (Crossed(before, now, 5.0f, 8.0f)) ShowWaiting();
  if (Crossed(before, now, 7.0f, 8.0f)) HideWaiting();
}

void WidgetsDemo::Press() {
  // Invokes the click handlers directly instead of going through the pointer, so presses go on
  // while the overlay is up.
  if (ui::Button* b = bounce.Get()) b->onClick().Invoke();
}

void WidgetsDemo::TryLocked() {
  NButton* b = locked.Get();
  ui::Text* note = lockedNote.Get();
  if (!b || !note) return;
  // The note has two writers: the callback serves the locked case, and the line below serves a
  // false result. The callback holds the raw pointer tested above.
  const bool wasLocked = b->CheckLock(QZ::VoidDelegate::FromClosure([note] { note->Content("locked: no action"); }));
  if (!wasLocked) note->Content("unlocked");
}

void WidgetsDemo::ShowPopup() {
  // The text is replaced before the sheet is shown, so it does not come up with the previous word.
  // If the text or the word source is gone, the sheet is still shown with what it had.
  if (ui::Text* t = popupText.Get())
    if (NWord* w = words.Get()) {
      const std::string word = w->GetWord();  // sets index: read it after
      t->Content("Scan your " + word + "! (word " + std::to_string(w->index) + ")");
    }
  if (NPopup* p = popup.Get()) p->Show();
}

void WidgetsDemo::HidePopup() {
  if (NPopup* p = popup.Get()) p->Hide();
}

void WidgetsDemo::ShowWaiting() {
  // Relies on Start having deployed the overlay.
  if (NWaiting* w = waiting.Get()) w->ShowWaiting();
}

void WidgetsDemo::HideWaiting() {
  if (NWaiting* w = waiting.Get()) w->HideWaiting();
}

void WidgetsDemo::CountdownDone() { host::Log("Widgets demo: the countdown ended"); }

HOST_METHODS(WidgetsDemo, HOST_METHOD(WidgetsDemo, Press), HOST_METHOD(WidgetsDemo, TryLocked),
             HOST_METHOD(WidgetsDemo, ShowPopup), HOST_METHOD(WidgetsDemo, HidePopup),
             HOST_METHOD(WidgetsDemo, ShowWaiting), HOST_METHOD(WidgetsDemo, HideWaiting),
             HOST_METHOD(WidgetsDemo, CountdownDone))
