/*
 * Keeps a list of enabled box shapes and answers which of them lie under a screen point, by
 * carrying the point into each box's local space.
 */
#include "platform/ui/box_collider_2d.h"

#include <algorithm>
#include <cmath>

#include "platform/host/scene_object.h"
#include "platform/host/host.h"
#include "platform/ui/world_view.h"

namespace ui {
namespace {

std::vector<host::Ref<BoxCollider2D>>& Registry() {
  static std::vector<host::Ref<BoxCollider2D>> list;
  return list;
}
void ResetRegistry() { Registry().clear(); }

}  // namespace

bool BoxCollider2D::ContainsScreenPoint(host::Vector2 screen) const {
  const host::Vector2 world = WorldView::Main().ScreenToWorld(screen);
  const host::Affine3 m = transform().LocalToWorld();
  const float a = m.m[0][0], b = m.m[0][1], c = m.m[1][0], d = m.m[1][1];
  const float det = a * d - b * c;
  // A transform flattened to a line or point has no inverse, so nothing hits it.
  if (std::fabs(det) < 1e-12f) return false;
  const float dx = world.x - m.t.x, dy = world.y - m.t.y;
  // The 2x2 inverse, then the offset: at scale 2 a world distance of 3 is 1.5 locally, and an
  // offset of 1 leaves 0.5, just inside a box of width 1.
  const float lx = (d * dx - b * dy) / det - offset_.x;
  const float ly = (a * dy - c * dx) / det - offset_.y;
  return std::fabs(lx) <= size_.x * 0.5f && std::fabs(ly) <= size_.y * 0.5f;
}

std::vector<BoxCollider2D*> BoxCollider2D::HitsAt(host::Vector2 screen) {
  std::vector<BoxCollider2D*> hits;
  const auto& list = Registry();
  // Walked backwards so that the stable sort below leaves later-enabled shapes first among equal
  // depths.
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    BoxCollider2D* c = it->Get();
    if (c && c->IsActiveAndEnabled() && c->ContainsScreenPoint(screen)) hits.push_back(c);
  }
  std::stable_sort(hits.begin(), hits.end(), [](const BoxCollider2D* x, const BoxCollider2D* y) {
    return x->transform().Position().z < y->transform().Position().z;
  });
  return hits;
}

void BoxCollider2D::OnEnable() {
  // The static initialiser registers the reset once per process, however many shapes are enabled.
  static const bool registered = (host::Host::AddStaticReset(&ResetRegistry), true);
  (void)registered;
  auto& list = Registry();
  // Drops dead references and any earlier entry of this shape, so re-enabling moves it to the end
  // without a duplicate.
  std::erase_if(list, [this](const host::Ref<BoxCollider2D>& r) { return !r.Get() || r.Get() == this; });
  list.emplace_back(this);
}

void BoxCollider2D::OnDisable() {
  std::erase_if(Registry(),
                [this](const host::Ref<BoxCollider2D>& r) { return !r.Get() || r.Get() == this; });
}

}  // namespace ui
