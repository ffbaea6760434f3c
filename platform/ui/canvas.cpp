/*
 * Tracks enabled canvases, sorts the root ones for drawing and lays screen-space roots over the
 * screen. The registry and the serial counter are shared by all canvases and are cleared together
 * by the host's static reset. Whether a canvas is a root is worked out from its parents on each
 * call, so moving an object needs no notification.
 */
#include "platform/ui/canvas.h"

#include <algorithm>

#include "platform/host/scene_object.h"
#include "platform/host/host.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/event_system.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/world_view.h"

namespace ui {
namespace {

std::vector<host::Ref<Canvas>>& Registry() {
  static std::vector<host::Ref<Canvas>> list;
  return list;
}
// Counts enablings; each canvas takes the next number, which settles ties in the draw order.
unsigned long g_serial = 0;
void ResetRegistry() {
  Registry().clear();
  g_serial = 0;
}

int KindRank(Canvas::RenderMode m) {
  // Camera-space and world-space canvases share rank 0, so sorting order can interleave them,
  // while overlays come after both.
  return m == Canvas::RenderMode::ScreenSpaceOverlay ? 1 : 0;
}

}  // namespace

// Disabled canvases above are passed over, so a canvas below one can still be a root.
bool Canvas::IsRootCanvas() const {
  for (host::SceneObject* o = sceneObject().Parent(); o; o = o->Parent())
    if (auto* c = o->GetComponent<Canvas>(); c && c->Enabled()) return false;
  return true;
}

Canvas* Canvas::RootCanvas() {
  Canvas* root = this;
  for (host::SceneObject* o = sceneObject().Parent(); o; o = o->Parent())
    if (auto* c = o->GetComponent<Canvas>(); c && c->Enabled()) root = c;
  return root;
}

float Canvas::ScaleFactor() const {
  const auto* scaler = sceneObject().GetComponent<CanvasScaler>();
  if (!scaler) return 1;
  const host::ScreenInfo& s = host::Host::Instance().Screen();
  const float f = scaler->ScaleFactorFor(static_cast<float>(s.width), static_cast<float>(s.height));
  // Never zero or negative, because DriveRootRect divides by it.
  return f > 0 ? f : 1;
}

host::Vector2 Canvas::WorldToScreen(host::Vector3 world) const {
  if (renderMode_ == RenderMode::WorldSpace) return WorldView::Main().WorldToScreen(world);
  // Screen-space content already has screen pixels as its world units.
  return {world.x, world.y};
}

host::Vector2 Canvas::ScreenToWorld(host::Vector2 screen) const {
  if (renderMode_ == RenderMode::WorldSpace) return WorldView::Main().ScreenToWorld(screen);
  return screen;
}

void Canvas::DriveRootRect() {
  if (renderMode_ == RenderMode::WorldSpace || !IsRootCanvas()) return;
  RectTransform& rt = RectTransform::Of(sceneObject());
  const host::ScreenInfo& s = host::Host::Instance().Screen();
  const float scale = ScaleFactor();
  const float w = static_cast<float>(s.width), h = static_cast<float>(s.height);
  // The fields are written directly. With both anchors at the same point the size delta is the
  // size itself.
  rt.anchorMin_ = {0, 0};
  rt.anchorMax_ = {0, 0};
  rt.pivot_ = {0.5f, 0.5f};
  // For a 1920x1080 screen at scale 1.5 the rectangle is 1280x720 units, centred at (960, 540);
  // the object's scale brings it back to full size.
  rt.sizeDelta_ = {w / scale, h / scale};
  host::Transform& t = transform();
  t.Position({w * 0.5f, h * 0.5f, 0});
  t.LocalScale({scale, scale, scale});
  t.LocalEulerAngles({0, 0, 0});
}

void Canvas::OnEnable() {
  // A new number on every enabling, so re-enabling a canvas puts it on top of its equals.
  enableSerial_ = ++g_serial;
  static const bool registered = (host::Host::AddStaticReset(&ResetRegistry), true);
  (void)registered;
  auto& list = Registry();
  // Removes dead entries and an earlier one of this canvas, which keeps it listed once.
  std::erase_if(list, [this](const host::Ref<Canvas>& r) { return !r.Get() || r.Get() == this; });
  list.emplace_back(this);
  // A UI on screen needs the per-frame layout and input pass.
  EventSystem::Current();
}

void Canvas::OnDisable() {
  std::erase_if(Registry(), [this](const host::Ref<Canvas>& r) { return !r.Get() || r.Get() == this; });
}

std::vector<Canvas*> Canvas::RootCanvasesInDrawOrder() {
  std::vector<Canvas*> out;
  RootCanvasesInDrawOrder(out);
  return out;
}

void Canvas::RootCanvasesInDrawOrder(std::vector<Canvas*>& out) {
  out.clear();
  for (const auto& r : Registry()) {
    Canvas* c = r.Get();
    if (c && c->IsActiveAndEnabled() && c->IsRootCanvas()) out.push_back(c);
  }
  auto before = [](const Canvas* a, const Canvas* b) {
    const int ka = KindRank(a->renderMode_), kb = KindRank(b->renderMode_);
    if (ka != kb) return ka < kb;
    if (a->sortingOrder_ != b->sortingOrder_) return a->sortingOrder_ < b->sortingOrder_;
    return a->enableSerial_ < b->enableSerial_;
  };
  // A stable insertion sort: a handful of canvases, and no buffer from the heap as
  // std::stable_sort would take.
  for (std::size_t i = 1; i < out.size(); ++i) {
    Canvas* c = out[i];
    std::size_t j = i;
    // Larger entries shift right until the slot for c is found. With orders 0, 5, 2, the 5 moves
    // over and 2 takes its place.
    for (; j > 0 && before(c, out[j - 1]); --j) out[j] = out[j - 1];
    out[j] = c;
  }
}

}  // namespace ui
