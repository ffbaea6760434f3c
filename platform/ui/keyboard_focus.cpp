/*
 * Moves a keyboard focus through the controls on screen, presses the focused one and draws a ring
 * around it. Keys arrive through a listener on the EventSystem: Tab rebuilds the list of controls
 * and steps through it, while Enter and Space inject a touch at the control's centre, so a key
 * press takes the same path as a finger. The list and the focus share one test, a hit test at the
 * control's centre. FocusRing asks for the focused control on each update, which also drops a
 * focus that can no longer be pressed.
 */
#include "platform/ui/keyboard_focus.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/host/host.h"
#include "platform/host/scratch_vector.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/event_handlers.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_tree.h"

namespace ui {
namespace {

// Null until Current() is first called and again after ResetInstance(), so the key listener and
// FocusRing::Update test it before use.
KeyboardFocus* g_focus = nullptr;

// The finger of keyboard presses: no touch screen hands out negative ids.
constexpr int kKeyboardFinger = -1000;
// Drawn over everything, overlays and ads included.
constexpr int kRingOrder = 30000;
constexpr host::Color32 kRingColour{0x35, 0xE0, 0xFF, 255};

// A Behaviour counts only while active and enabled; other components have no such state and need
// only be alive.
bool Receives(host::Component& c) {
  if (!c.IsAlive()) return false;
  if (auto* b = dynamic_cast<host::Behaviour*>(&c)) return b->IsActiveAndEnabled();
  return true;
}

// The callback returns false at the first live handler, which ends the walk with false; hence the
// negation.
bool IsControl(const host::SceneObject& o) {
  return !o.ForEachComponent<host::Component>([](host::Component& c) {
    const bool handles = dynamic_cast<PointerClickHandler*>(&c) || dynamic_cast<PointerDownHandler*>(&c);
    return !(handles && Receives(c));
  });
}

// The control a hit on `o` would press: the nearest object upwards that handles presses.
host::SceneObject* ControlOf(host::SceneObject* o) {
  for (; o; o = o->Parent())
    if (o->IsAlive() && IsControl(*o)) return o;
  return nullptr;
}

// False also for an empty rectangle, which has no area to press or outline.
bool ScreenRectOf(host::SceneObject& o, host::Rect& rect) {
  auto* rt = o.GetComponent<RectTransform>();
  if (!rt) return false;
  rect = rt->ScreenRect();
  return rect.width > 0 && rect.height > 0;
}

host::Vector2 Centre(const host::Rect& r) { return {r.x + r.width / 2, r.y + r.height / 2}; }

// Only the centre is tested, because that is where Press touches: a control whose middle is
// covered is unreachable even if its edges show. On success `rect` holds its screen rectangle.
bool Reachable(host::SceneObject& control, host::Rect& rect) {
  if (!ScreenRectOf(control, rect) || !CanvasGroup::AllowsInteraction(control)) return false;
  const host::ScreenInfo& screen = host::Host::Instance().Screen();
  const host::Vector2 c = Centre(rect);
  if (c.x < 0 || c.y < 0 || c.x >= static_cast<float>(screen.width) || c.y >= static_cast<float>(screen.height))
    return false;
  // Checked every frame while the ring shows: the hit list keeps its storage.
  host::ScratchVector<RaycastResult> hits;
  EventSystem::Current().RaycastAll(c, *hits);
  // The topmost hit may be a child, such as a label on a button, so it is resolved upwards before
  // the comparison.
  return !hits->empty() && ControlOf(hits->front().sceneObject.Get()) == &control;
}

// The corner radius a control is drawn with, in screen pixels: where its picture's diagonal
// first turns opaque tells the rounding (a corner of radius r leaves r * (1 - 1/sqrt 2) clear).
float CornerRadius(host::SceneObject& control, const host::Rect& rect) {
  const auto* image = control.GetComponent<Image>();
  const auto texture = image ? image->MainTexture() : nullptr;
  if (!texture || texture->Width() <= 0 || texture->Height() <= 0) return 0;
  const int half = std::min(texture->Width(), texture->Height()) / 2;
  // Counts clear pixels inwards from the corner at (0, 0), stopping at the middle so that a fully
  // clear picture ends too.
  int clear = 0;
  while (clear < half && texture->GetPixel(clear, clear).a < 128) ++clear;
  // With 6 clear pixels: 6 / 0.293 gives about 20.5, capped at half the picture's shorter side.
  const float radius = std::min(static_cast<float>(clear) / (1.0f - std::sqrt(0.5f)), static_cast<float>(half));
  return radius * rect.width / static_cast<float>(texture->Width());
}

// An anti-aliased outline of a rounded rectangle filling a w x h picture, `stroke` wide.
std::shared_ptr<Texture> RingTexture(int w, int h, float radius, float stroke) {
  auto t = std::make_shared<Texture>(w, h);
  const float cx = static_cast<float>(w) / 2, cy = static_cast<float>(h) / 2;
  const float r = std::clamp(radius, 0.0f, std::min(cx, cy));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // qx and qy measure how far the pixel centre lies beyond the straight part of each side;
      // both are positive only in the corner areas, where the distance becomes circular.
      const float qx = std::fabs(static_cast<float>(x) + 0.5f - cx) - (cx - r);
      const float qy = std::fabs(static_cast<float>(y) + 0.5f - cy) - (cy - r);
      const float outside = std::sqrt(std::max(qx, 0.0f) * std::max(qx, 0.0f) + std::max(qy, 0.0f) * std::max(qy, 0.0f));
      const float d = outside + std::min(std::max(qx, qy), 0.0f) - r;  // negative inside
      // The first factor fades the outer edge, the second the inner one. With a stroke of 3, d = 0
      // gives 0.5, d = -0.5 gives 1, d = -3 gives 0.5 and d = -4 gives 0.
      const float coverage = std::clamp(0.5f - d, 0.0f, 1.0f) * std::clamp(stroke + 0.5f + d, 0.0f, 1.0f);
      if (coverage > 0)
        t->SetPixel(x, y, {kRingColour.r, kRingColour.g, kRingColour.b, static_cast<std::uint8_t>(std::lround(255 * coverage))});
    }
  t->Filter(Texture::FilterMode::Bilinear);
  t->MarkChanged();
  return t;
}

}  // namespace

KeyboardFocus& KeyboardFocus::Current() {
  if (!g_focus) {
    host::Host::AddStaticReset(&KeyboardFocus::ResetInstance);
    g_focus = new KeyboardFocus();
    // The listener looks up g_focus at each call instead of capturing the instance, so it declines
    // keys once the instance is deleted.
    EventSystem::Current().AddKeyListener([](const KeyPress& key) { return g_focus && g_focus->OnKey(key); });
  }
  return *g_focus;
}

void KeyboardFocus::ResetInstance() {
  delete g_focus;
  g_focus = nullptr;
}

std::vector<host::SceneObject*> KeyboardFocus::Controls() {
  struct Found {
    host::SceneObject* control;
    host::Rect rect;
  };
  std::vector<Found> found;
  std::vector<DrawItem> items;
  CollectDrawOrder(items);
  for (const DrawItem& item : items) {
    Graphic* g = item.graphic;
    if (!g->RaycastTarget() || !CanvasGroup::AllowsRaycasts(g->sceneObject())) continue;
    host::SceneObject* control = ControlOf(&g->sceneObject());
    // Several graphics can lead to the same control, which is listed once.
    if (!control || std::any_of(found.begin(), found.end(), [&](const Found& f) { return f.control == control; }))
      continue;
    host::Rect rect;
    if (Reachable(*control, rect)) found.push_back({control, rect});
  }
  // Reading order: by top edge (y grows upwards), then rows of controls whose middles lie within
  // the first one's height, each row left to right.
  std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return a.rect.YMax() > b.rect.YMax(); });
  // A row is measured against its first control only, so it can't drift downwards. If that one
  // spans y 100 to 140, a control centred at 110 joins the row and one centred at 95 starts the
  // next.
  for (std::size_t row = 0; row < found.size();) {
    const host::Rect& first = found[row].rect;
    std::size_t end = row + 1;
    while (end < found.size() && Centre(found[end].rect).y >= first.y) ++end;
    std::stable_sort(found.begin() + static_cast<std::ptrdiff_t>(row), found.begin() + static_cast<std::ptrdiff_t>(end),
                     [](const Found& a, const Found& b) { return a.rect.x < b.rect.x; });
    row = end;
  }
  std::vector<host::SceneObject*> controls;
  controls.reserve(found.size());
  for (const Found& f : found) controls.push_back(f.control);
  return controls;
}

// True means the touch was injected, not that the control has reacted: the events wait in the
// EventSystem's queue.
bool KeyboardFocus::Press(host::SceneObject& control) {
  host::Rect rect;
  if (!ScreenRectOf(control, rect)) return false;
  EventSystem& events = EventSystem::Current();
  events.BeginTouch(kKeyboardFinger, Centre(rect));
  events.EndTouch(kKeyboardFinger);
  return true;
}

// Not a plain getter: an unreachable control loses the focus for good, and does not regain it when
// uncovered.
host::SceneObject* KeyboardFocus::Focused() {
  host::SceneObject* f = focused_.Get();
  if (!f) return nullptr;
  host::Rect rect;
  if (!Reachable(*f, rect)) {
    focused_ = nullptr;
    return nullptr;
  }
  return f;
}

void KeyboardFocus::Move(bool backwards) {
  const std::vector<host::SceneObject*> controls = Controls();
  if (controls.empty()) {
    focused_ = nullptr;
    return;
  }
  const auto at = std::find(controls.begin(), controls.end(), focused_.Get());
  const auto n = static_cast<std::ptrdiff_t>(controls.size());
  std::ptrdiff_t i = 0;
  // With no focus, or one no longer listed, Tab starts at the first control and Shift+Tab at the
  // last.
  if (at == controls.end()) i = backwards ? n - 1 : 0;
  else i = ((at - controls.begin()) + (backwards ? n - 1 : 1)) % n;
  focused_ = controls[static_cast<std::size_t>(i)];
  ShowRing();
}

bool KeyboardFocus::PressFocused() {
  host::SceneObject* f = Focused();
  return f && Press(*f);
}

// Tab and Enter are used up even when there is nothing to focus or press; Space is passed on to
// later listeners unless it pressed something.
bool KeyboardFocus::OnKey(const KeyPress& key) {
  switch (key.key) {
    case Key::Tab:
      Move(key.shift);
      return true;
    case Key::Enter:
      PressFocused();
      return true;
    case Key::Space:
      return PressFocused();
    default:
      return false;
  }
}

void KeyboardFocus::ShowRing() {
  // The reference reads null once the ring's scene objects are gone, and the next Move then builds
  // a new ring.
  if (ring_.Get()) return;
  host::Host& host = host::Host::Instance();
  // Made in the scene it is shown in, so it goes with it.
  host::SceneObject* root = host.CreateObject("Focus Ring Canvas");
  root->AddComponent<RectTransform>();
  root->AddComponent<Canvas>()->SortingOrder(kRingOrder);
  host::SceneObject* ring = host.CreateObject("Focus Ring");
  ring->SetParent(root);
  auto* rt = ring->AddComponent<RectTransform>();
  rt->AnchorMin({0, 0});
  rt->AnchorMax({0, 0});
  rt->Pivot({0, 0});
  auto* image = ring->AddComponent<Image>();
  // The ring's rectangle covers the control's centre, so if it caught hits, Reachable would find
  // the ring on top and the focus would be dropped.
  image->RaycastTarget(false);
  // The updater sits on the canvas object, since Update switches the image's own object off while
  // nothing is focused.
  root->AddComponent<FocusRing>()->image = image;
  ring_ = root;
}

void FocusRing::Update() {
  host::SceneObject* control = g_focus ? g_focus->Focused() : nullptr;
  host::Rect rect;
  const bool shown = control && image && ScreenRectOf(*control, rect);
  if (image) image->sceneObject().SetActive(shown);
  if (!shown) return;
  const host::ScreenInfo& screen = host::Host::Instance().Screen();
  // Clear of the control's own border, so a cyan-edged control still shows its ring.
  const float stroke = std::max(3.0f, std::round(static_cast<float>(std::min(screen.width, screen.height)) / 240.0f));
  // On a 1920 x 1080 screen the stroke is round(4.5) = 5 and the pad 5 + 8 = 13, leaving 8 pixels
  // between control and ring.
  const float pad = stroke + std::max(4.0f, std::round(stroke * 1.5f));
  const int w = static_cast<int>(std::lround(rect.width + 2 * pad));
  const int h = static_cast<int>(std::lround(rect.height + 2 * pad));
  // Adding the pad keeps the ring's corners concentric with the control's.
  const float radius = CornerRadius(*control, rect) + pad;
  RectTransform& rt = RectTransform::Of(image->sceneObject());
  rt.AnchoredPosition({rect.x - pad, rect.y - pad});
  rt.SizeDelta({static_cast<float>(w), static_cast<float>(h)});
  // A control that only moves needs no new picture; the texture is redrawn when size or radius
  // changes.
  if (w == width_ && h == height_ && radius == radius_) return;
  width_ = w, height_ = h, radius_ = radius;
  image->SetTexture(RingTexture(w, h, radius, stroke));
}

}  // namespace ui
