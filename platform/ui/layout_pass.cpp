#include "platform/ui/layout_pass.h"

#include "platform/host/callback_guard.h"
#include "platform/host/host.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text_fit.h"

namespace ui {
namespace {

void Collect(host::SceneObject* o, std::vector<host::Ref<host::SceneObject>>& out) {
  out.emplace_back(o);
  for (host::SceneObject* c : o->Children()) Collect(c, out);
}

}  // namespace

void Placement::Apply(const Frame& frame) {
  if (place) {
    Box box;
    if (!host::CallGuarded("Placement", "place", [&] { box = place(frame); })) return;
    RectTransform& rt = RectTransform::Of(sceneObject());
    rt.AnchorMin({0, 1});
    rt.AnchorMax({0, 1});
    rt.Pivot({0, 1});
    rt.SizeDelta({box.w, box.h});
    rt.AnchoredPosition({box.x, -box.y});
  }
  if (after) host::CallGuarded("Placement", "after", [&] { after(frame); });
}

void LayoutPass::Update() {
  if (host::Host::Instance().ScreenVersion() != version_) Run();
}

void LayoutPass::Run() {
  version_ = host::Host::Instance().ScreenVersion();
  const Frame frame = CurrentFrame();
  if (onLayout) host::CallGuarded("LayoutPass", "onLayout", [&] { onLayout(frame); });
  // Re-entrancy: the tree is taken once, after the hook (which may rebuild parts of it). A
  // placement may not add or remove objects; one destroyed meanwhile is skipped, one added is
  // laid out by the next pass.
  walk_.clear();
  Collect(&sceneObject(), walk_);
  for (const auto& ref : walk_)
    if (host::SceneObject* o = ref.Get())
      if (auto* p = o->GetComponent<Placement>()) p->Apply(frame);
  for (const auto& ref : walk_)
    if (host::SceneObject* o = ref.Get())
      if (auto* fit = o->GetComponent<TextFit>()) fit->Refit();
}

}  // namespace ui
