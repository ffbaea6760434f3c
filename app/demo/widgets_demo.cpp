#include "app/demo/widgets_demo.h"

#include <cmath>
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
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/graphic.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "app/scenes/theme.h"

namespace {

namespace theme = scenes::theme;

host::Color Float(host::Color32 c) { return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f}; }

// A rectangle drawn as many thin rows, so that a vertex-colour gradient shows as a smooth ramp
// (the compositor colours each quad evenly).
class StripedPanel : public ui::Graphic {
  HOST_COMPONENT_NO_METHODS(StripedPanel, ui::Graphic)

  StripedPanel() = default;
  int rows = 64;

 protected:
  void PopulateMesh(ui::Mesh& mesh, const host::Rect& rect) override {
    const float h = rect.height / static_cast<float>(rows);
    for (int i = 0; i < rows; ++i)
      mesh.AddQuad({rect.x, rect.y + h * static_cast<float>(i), rect.width, h}, host::ToColor32(Color()),
                   {0, 0, 1, 1});
  }
};

host::SceneObject* Element(const char* name, host::SceneObject* parent, host::Vector2 anchor, host::Vector2 offset,
                           host::Vector2 size) {
  host::SceneObject* o = host::Host::Instance().CreateObject(name);
  o->SetParent(parent);
  auto* rt = o->AddComponent<ui::RectTransform>();
  rt->AnchorMin(anchor);
  rt->AnchorMax(anchor);
  rt->SizeDelta(size);
  rt->AnchoredPosition(offset);
  return o;
}

ui::Image* Shape(const char* name, host::SceneObject* parent, host::Vector2 offset, host::Vector2 size, float radius,
                 host::Color32 fill, host::Color32 border = {0, 0, 0, 0}) {
  host::SceneObject* o = Element(name, parent, {0.5f, 0.5f}, offset, size);
  auto* image = o->AddComponent<ui::Image>();
  render::ShapeStyle style;
  style.fill = fill;
  style.border = border;
  style.borderWidth = border.a ? 3.0f : 0.0f;
  image->SetTexture(std::make_shared<ui::Texture>(*render::RoundedRectTexture(
      static_cast<int>(size.x), static_cast<int>(size.y), radius, style)));
  return image;
}

ui::Text* Label(const char* name, host::SceneObject* parent, host::Vector2 offset, host::Vector2 size,
                const std::string& content, int fontSize, host::Color32 colour, bool bold = false,
                const char* font = theme::kFont) {
  auto* text = Element(name, parent, {0.5f, 0.5f}, offset, size)->AddComponent<ui::Text>();
  text->Content(content);
  text->FontSize(fontSize);
  text->FontName(font);
  text->Style(bold ? ui::FontStyle::Bold : ui::FontStyle::Normal);
  text->Alignment(ui::TextAnchor::MiddleCenter);
  text->Color(Float(colour));
  text->RaycastTarget(false);
  return text;
}

// A card with a caption naming the piece it holds.
host::SceneObject* Card(const char* name, host::SceneObject* canvas, float y, float height, const char* caption) {
  ui::Image* card = Shape(name, canvas, {0, y}, {984, height}, theme::kCardRadius, theme::kSurface, theme::kHairline);
  Label("Caption", &card->sceneObject(), {0, height / 2 - 44}, {904, 48}, caption, theme::kCaptionSize,
        theme::kSecondary)
      ->Alignment(ui::TextAnchor::MiddleLeft);
  return &card->sceneObject();
}

ui::Button* PrimaryButton(const char* name, host::SceneObject* parent, host::Vector2 offset, const char* label,
                          host::Color32 fill, host::Color32 text) {
  constexpr host::Vector2 kSize{400, 160};
  ui::Image* face = Shape(name, parent, offset, kSize, theme::kButtonRadius, fill);
  if (fill.r == theme::kCyan.r) {
    // The glow is the face's child, so it bounces with it.
    const float spread = theme::kGlowSpread;
    host::SceneObject* glow = Element("Glow", &face->sceneObject(), {0.5f, 0.5f}, {0, 0},
                                      {kSize.x + 2 * spread, kSize.y + 2 * spread});
    auto* image = glow->AddComponent<ui::Image>();
    image->SetTexture(std::make_shared<ui::Texture>(*render::GlowTexture(
        static_cast<int>(kSize.x), static_cast<int>(kSize.y), theme::kButtonRadius, spread, theme::kGlow)));
    image->RaycastTarget(false);
  }
  Label("Label", &face->sceneObject(), {0, 0}, kSize, label, theme::kButtonLabelSize, text, true);
  return face->sceneObject().AddComponent<ui::Button>();
}

}  // namespace

void BuildWidgetsDemo() {
  host::Host& h = host::Host::Instance();
  h.CreateObject("Main Camera")->AddComponent<render::Camera>()->backgroundColor = Float(theme::kGround);

  // Camera space, so the waiting overlay (a camera-space canvas made later) lies over it.
  host::SceneObject* canvas = h.CreateObject("Widgets Canvas");
  canvas->AddComponent<ui::RectTransform>();
  canvas->AddComponent<ui::Canvas>()->SetRenderMode(ui::Canvas::RenderMode::ScreenSpaceCamera);
  auto* scaler = canvas->AddComponent<ui::CanvasScaler>();
  scaler->ReferenceResolution({theme::kCanvasWidth, theme::kCanvasHeight});
  scaler->MatchWidthOrHeight(0);

  Label("Title", canvas, {0, 1040}, {984, 90}, "WIDGETS", theme::kTitleSize, theme::kCyan, true);

  // Buttons: one that bounces (and clicks), one locked.
  host::SceneObject* buttons = Card("Buttons Card", canvas, 690, 520, "NButton + NPlayClick");
  ui::Button* bounce = PrimaryButton("Bounce Button", buttons, {-250, -20}, "PRESS", theme::kCyan, theme::kGround);
  bounce->sceneObject().AddComponent<NButton>()->name = "bounce";
  bounce->sceneObject().AddComponent<NPlayClick>();
  ui::Button* lockedControl =
      PrimaryButton("Locked Button", buttons, {250, -20}, "LOCKED", theme::kRaised, theme::kDisabled);
  auto* locked = lockedControl->sceneObject().AddComponentWith<NButton>([](NButton& b) { b.isLock = true; });
  ui::Text* lockedNote = Label("Locked Note", buttons, {250, -170}, {460, 44}, "", theme::kCaptionSize,
                               theme::kSecondary);

  // The pop-up over a card of its own.
  host::SceneObject* popupCard = Card("Popup Card", canvas, 150, 480, "NPopup (Show / Hide)");
  ui::Image* sheet = Shape("Popup", popupCard, {0, -30}, {760, 300}, theme::kCardRadius, theme::kRaised, theme::kCyan);
  ui::Text* popupText = Label("Popup Text", &sheet->sceneObject(), {0, 0}, {700, 200}, "", theme::kBodySize,
                              theme::kBone);
  auto* animator = sheet->sceneObject().AddComponent<anim::Animator>();
  NPopup::AddDefaultStates(*animator);
  auto* popup = sheet->sceneObject().AddComponentWith<NPopup>([animator](NPopup& p) { p.animator = animator; });
  animator->Play("Hide");
  animator->Advance(1);

  // A gradient panel.
  host::SceneObject* gradientCard = Card("Gradient Card", canvas, -370, 480, "Gradient");
  host::SceneObject* panel = Element("Gradient Panel", gradientCard, {0.5f, 0.5f}, {0, -30}, {880, 300});
  panel->AddComponent<StripedPanel>()->RaycastTarget(false);
  panel->AddComponentWith<Gradient>([](Gradient& g) {
    g.topColor = theme::kCyan;
    g.bottomColor = theme::kSurface;
  });

  // A countdown kept across runs; the timer sits on its text, so its end runs once.
  host::SceneObject* countCard = Card("Countdown Card", canvas, -880, 420, "NTimer (carries on across runs)");
  ui::Text* clock = Label("Countdown Text", countCard, {0, -20}, {880, 140}, "", 96, theme::kBone, true,
                          theme::kMonoFont);
  auto* timer = clock->sceneObject().AddComponentWith<NTimer>([clock](NTimer& t) {
    t.timerText = clock;
    t.keyTimmer = "widgetsDemoCountdown";
  });

  host::SceneObject* services = h.CreateObject("Services");
  services->AddComponent<NMemory>();
  auto* words = services->AddComponentWith<NWord>(
      [](NWord& w) { w.word = {"hand", "foot", "skull", "chest", "phone", "bag"}; });
  auto* waiting = services->AddComponent<NWaiting>();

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

void WidgetsDemo::Start() {
  // NTimer started before this one: a countdown that did not carry over gets a fresh one.
  if (NTimer* t = countdown.Get(); t && t->f_timeLeft <= 0)
    t->StartTimerSeconds(150, QZ::VoidDelegate(this, &WidgetsDemo::CountdownDone));
  if (NWaiting* w = waiting.Get()) {
    w->DeployWaiting();
    w->HideWaiting();
  }
}

namespace {

// Whether a moment `offset + k * period` (k >= 0) lies in (before, now].
bool Crossed(float before, float now, float offset, float period) {
  if (now < offset) return false;
  const float k = std::floor((now - offset) / period);
  const float last = offset + k * period;
  return last > before;
}

}  // namespace

// An 8 s cycle: a press every 1.2 s, the pop-up from 0.5 to 3.5 s, the overlay from 5 to 7 s.
void WidgetsDemo::Update() {
  const float before = elapsed_;
  elapsed_ += host::Host::Instance().DeltaTime();
  const float now = elapsed_;
  if (Crossed(before, now, 0.3f, 1.2f)) Press();
  if (Crossed(before, now, 1.0f, 2.0f)) TryLocked();
  if (Crossed(before, now, 0.5f, 8.0f)) ShowPopup();
  if (Crossed(before, now, 3.5f, 8.0f)) HidePopup();
  if (Crossed(before, now, 5.0f, 8.0f)) ShowWaiting();
  if (Crossed(before, now, 7.0f, 8.0f)) HideWaiting();
}

void WidgetsDemo::Press() {
  if (ui::Button* b = bounce.Get()) b->onClick().Invoke();
}

void WidgetsDemo::TryLocked() {
  NButton* b = locked.Get();
  ui::Text* note = lockedNote.Get();
  if (!b || !note) return;
  const bool wasLocked = b->CheckLock(QZ::VoidDelegate::FromClosure([note] { note->Content("locked: no action"); }));
  if (!wasLocked) note->Content("unlocked");
}

void WidgetsDemo::ShowPopup() {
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
