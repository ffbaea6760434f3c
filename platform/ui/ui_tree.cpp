#include "platform/ui/ui_tree.h"

#include "platform/host/scene_object.h"
#include "platform/host/scratch_vector.h"
#include "platform/ui/aspect_ratio_fitter.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace ui {
namespace {

// Calls visit(object) for the canvas's object tree, depth first, skipping inactive objects and
// the parts under disabled nested canvases.
template <class F>
void Walk(host::SceneObject& o, bool isRoot, F& visit) {
  if (!o.IsAlive() || !o.ActiveSelf()) return;
  if (!isRoot)
    if (auto* nested = o.GetComponent<Canvas>(); nested && !nested->Enabled()) return;
  visit(o);
  // A visitor may add children (layout components do not, but stay safe): walk a snapshot.
  host::ScratchVector<host::SceneObject*> children;
  children->assign(o.Children().begin(), o.Children().end());
  for (host::SceneObject* child : *children) Walk(*child, false, visit);
}

}  // namespace

std::vector<DrawItem> CollectDrawOrder() {
  std::vector<DrawItem> items;
  CollectDrawOrder(items);
  return items;
}

void CollectDrawOrder(std::vector<DrawItem>& items) {
  items.clear();
  host::ScratchVector<Canvas*> canvases;
  Canvas::RootCanvasesInDrawOrder(*canvases);
  for (Canvas* canvas : *canvases) {
    auto visit = [&](host::SceneObject& o) {
      if (auto* g = o.GetComponent<Graphic>(); g && g->IsActiveAndEnabled())
        items.push_back({g, canvas, static_cast<int>(items.size())});
    };
    Walk(canvas->sceneObject(), true, visit);
  }
}

void UpdateLayout() {
  host::ScratchVector<Canvas*> canvases;
  Canvas::RootCanvasesInDrawOrder(*canvases);
  for (Canvas* canvas : *canvases) {
    auto visit = [](host::SceneObject& o) {
      if (auto* rt = o.GetComponent<RectTransform>()) rt->ApplyParentResize();
      o.ForEachComponent<AspectRatioFitter>([](AspectRatioFitter& f) { f.Apply(); });
    };
    Walk(canvas->sceneObject(), true, visit);
  }
}

}  // namespace ui
