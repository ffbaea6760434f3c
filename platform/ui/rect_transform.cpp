/*
 * Computes an element's rectangle from its parent's and converts it between local, world and
 * screen space. Sizes are worked out on demand by recursing up the parents, while the position
 * lives in the object's transform. The two meet in syncedReference_, the anchor point that
 * position was last aligned to: reconciling shifts the transform by however far that point has
 * moved since. Methods that read or write the position therefore reconcile the chain of ancestors
 * first.
 */
#include "platform/ui/rect_transform.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/host/transform.h"
#include "platform/ui/canvas.h"
#include "platform/ui/world_view.h"

namespace ui {
namespace {

float Lerp(float a, float b, float t) { return a + (b - a) * t; }

RectTransform* ParentRect(const host::SceneObject& o) {
  host::SceneObject* p = o.Parent();
  return p ? p->GetComponent<RectTransform>() : nullptr;
}

}  // namespace

RectTransform& RectTransform::Of(host::SceneObject& object) {
  if (auto* rt = object.GetComponent<RectTransform>()) return *rt;
  return *object.AddComponent<RectTransform>();
}

// ---------------------------------------------------------------- layout

host::Rect RectTransform::LocalRect() {
  // Runs before any layout field is read, so the size below uses whatever the canvas leaves in
  // them.
  if (auto* c = sceneObject().GetComponent<Canvas>()) c->DriveRootRect();
  const host::Vector2 ps = ParentSize();
  // Anchors 0 and 1 under a parent 1080 wide with a size delta of -96 give 984; with equal anchors
  // the parent term vanishes and the size delta is the whole width.
  const float w = ps.x * (anchorMax_.x - anchorMin_.x) + sizeDelta_.x;
  const float h = ps.y * (anchorMax_.y - anchorMin_.y) + sizeDelta_.y;
  // Places the pivot at the origin: width 984 and pivot 0.5 put the left edge at -492.
  return {-pivot_.x * w, -pivot_.y * h, w, h};
}

host::Vector2 RectTransform::ParentSize() {
  RectTransform* p = ParentRect(sceneObject());
  return p ? p->Size() : host::Vector2{0, 0};
}

host::Vector2 RectTransform::AnchorReference() {
  RectTransform* p = ParentRect(sceneObject());
  const host::Rect pr = p ? p->LocalRect() : host::Rect{};
  // The pivot picks a point between the two anchors. In a parent spanning -500 to 500, anchors 0
  // and 0.5 with pivot 0.5 give the fraction 0.25, so x is -250.
  return {pr.x + pr.width * Lerp(anchorMin_.x, anchorMax_.x, pivot_.x),
          pr.y + pr.height * Lerp(anchorMin_.y, anchorMax_.y, pivot_.y)};
}

void RectTransform::ReconcileSelf() {
  if (auto* c = sceneObject().GetComponent<Canvas>()) c->DriveRootRect();
  host::SceneObject* parent = sceneObject().Parent();
  const host::ObjectId pid = parent ? parent->Id() : host::ObjectId{};
  const host::Vector2 ref = AnchorReference();
  // With no earlier reference under this parent there is no shift to measure, so only the
  // reference is recorded and the anchored position becomes whatever the current local position
  // implies.
  if (!synced_ || pid != syncedParent_) {
    // New parent (or first look): the local position stays where it is.
    synced_ = true;
    syncedParent_ = pid;
    syncedReference_ = ref;
    return;
  }
  if (ref == syncedReference_) return;
  // Moving by the difference keeps the anchored position. With both anchors at 1 and a centred
  // parent growing from 1000 to 1200, the reference goes from 500 to 600 and the element moves
  // right by 100. Depth is left alone.
  host::Vector3 lp = transform().LocalPosition();
  lp.x += ref.x - syncedReference_.x;
  lp.y += ref.y - syncedReference_.y;
  transform().LocalPosition(lp);
  syncedReference_ = ref;
}

void RectTransform::Reconcile() {
  // Walking from child to parent works because a reference depends on the parent's rectangle,
  // which is computed on demand, and not on the parent's position.
  for (host::SceneObject* o = &sceneObject(); o; o = o->Parent())
    if (auto* rt = o->GetComponent<RectTransform>()) rt->ReconcileSelf();
}

// ---------------------------------------------------------------- anchored position and offsets

host::Vector2 RectTransform::AnchoredPosition() {
  Reconcile();
  const host::Vector3 lp = transform().LocalPosition();
  return {lp.x - syncedReference_.x, lp.y - syncedReference_.y};
}

void RectTransform::AnchoredPosition(host::Vector2 v) {
  Reconcile();
  host::Vector3 lp = transform().LocalPosition();
  lp.x = syncedReference_.x + v.x;
  lp.y = syncedReference_.y + v.y;
  transform().LocalPosition(lp);
}

// Anchors and pivot move the element with them: its anchored position is kept.
void RectTransform::AnchorMin(host::Vector2 v) {
  // Reading the position first settles a pending parent resize against the old anchors. The last
  // call then writes new reference plus old anchored position: if the reference moves from 0 to
  // -250 and the anchored x is 10, the local x goes from 10 to -240.
  const host::Vector2 ap = AnchoredPosition();
  anchorMin_ = v;
  syncedReference_ = AnchorReference();
  AnchoredPosition(ap);
}

void RectTransform::AnchorMax(host::Vector2 v) {
  const host::Vector2 ap = AnchoredPosition();
  anchorMax_ = v;
  syncedReference_ = AnchorReference();
  AnchoredPosition(ap);
}

void RectTransform::Pivot(host::Vector2 v) {
  // The pivot does not affect the size, but it shifts the local rectangle's origin and, when the
  // anchors are apart, the reference as well.
  const host::Vector2 ap = AnchoredPosition();
  pivot_ = v;
  syncedReference_ = AnchorReference();
  AnchoredPosition(ap);
}

host::Vector2 RectTransform::OffsetMin() {
  const host::Vector2 ap = AnchoredPosition();
  return {ap.x - sizeDelta_.x * pivot_.x, ap.y - sizeDelta_.y * pivot_.y};
}

host::Vector2 RectTransform::OffsetMax() {
  const host::Vector2 ap = AnchoredPosition();
  return {ap.x + sizeDelta_.x * (1 - pivot_.x), ap.y + sizeDelta_.y * (1 - pivot_.y)};
}

void RectTransform::OffsetMin(host::Vector2 v) {
  // Moves the lower-left corner and holds the upper-right one. With pivot 0.5, size delta 100 and
  // position 0, changing the offset from -50 to -30 gives d = 20, size delta 80 and position 10,
  // so the upper offset is still 10 + 40 = 50.
  const host::Vector2 d = v - OffsetMin();
  sizeDelta_ = sizeDelta_ - d;
  const host::Vector2 ap = AnchoredPosition();
  AnchoredPosition({ap.x + d.x * (1 - pivot_.x), ap.y + d.y * (1 - pivot_.y)});
}

void RectTransform::OffsetMax(host::Vector2 v) {
  const host::Vector2 d = v - OffsetMax();
  sizeDelta_ = sizeDelta_ + d;
  const host::Vector2 ap = AnchoredPosition();
  // The growth d extends the element below the pivot by d times the pivot; moving the position by
  // the same amount keeps the lower-left corner fixed.
  AnchoredPosition({ap.x + d.x * pivot_.x, ap.y + d.y * pivot_.y});
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  // Solves the size formula of LocalRect for the size delta: a parent of 1000, anchors 0.25 and
  // 0.75 and a wanted size of 300 give 300 - 500 = -200. The pivot stays put, so the element grows
  // around it.
  const host::Vector2 ps = ParentSize();
  if (axis == Axis::Horizontal)
    sizeDelta_.x = size - ps.x * (anchorMax_.x - anchorMin_.x);
  else
    sizeDelta_.y = size - ps.y * (anchorMax_.y - anchorMin_.y);
}

// ---------------------------------------------------------------- world and screen

Canvas* RectTransform::RootCanvas() const {
  Canvas* root = nullptr;
  // Later matches overwrite earlier ones, so the outermost enabled canvas wins and disabled ones
  // are passed over.
  for (host::SceneObject* o = &sceneObject(); o; o = o->Parent())
    if (auto* c = o->GetComponent<Canvas>(); c && c->Enabled()) root = c;
  return root;
}

host::Vector2 RectTransform::WorldToScreen(host::Vector3 world) const {
  if (const Canvas* c = RootCanvas()) return c->WorldToScreen(world);
  return WorldView::Main().WorldToScreen(world);
}

host::Vector2 RectTransform::ScreenToWorld(host::Vector2 screen) const {
  if (const Canvas* c = RootCanvas()) return c->ScreenToWorld(screen);
  return WorldView::Main().ScreenToWorld(screen);
}

std::array<host::Vector3, 4> RectTransform::WorldCorners() {
  // The placement must be corrected before LocalToWorld is read, or the corners would use the
  // position from before a parent resize.
  Reconcile();
  const host::Rect r = LocalRect();
  const host::Affine3 m = transform().LocalToWorld();
  return {m.Apply({r.x, r.y, 0}), m.Apply({r.x, r.YMax(), 0}), m.Apply({r.XMax(), r.YMax(), 0}),
          m.Apply({r.XMax(), r.y, 0})};
}

std::array<host::Vector2, 4> RectTransform::ScreenCorners() {
  const auto w = WorldCorners();
  return {WorldToScreen(w[0]), WorldToScreen(w[1]), WorldToScreen(w[2]), WorldToScreen(w[3])};
}

host::Rect RectTransform::ScreenRect() {
  const auto c = ScreenCorners();
  // Rotation or negative scale can make any corner the extreme one, so all four are compared.
  float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
  for (const auto& p : c) {
    x0 = std::min(x0, p.x);
    x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y);
    y1 = std::max(y1, p.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

host::Vector2 RectTransform::ScreenToLocal(host::Vector2 screen) {
  Reconcile();
  const host::Vector2 world = ScreenToWorld(screen);
  const host::Affine3 m = transform().LocalToWorld();
  // Flat UI: invert the x-y part of the placement and ignore depth.
  const float a = m.m[0][0], b = m.m[0][1], c = m.m[1][0], d = m.m[1][1];
  const float det = a * d - b * c;
  // A placement squashed to a line or point, such as scale 0 on one axis, has no inverse; infinity
  // stands for no local point and avoids the division.
  if (std::fabs(det) < 1e-12f) {
    const float inf = std::numeric_limits<float>::infinity();
    return {inf, inf};
  }
  const float dx = world.x - m.t.x, dy = world.y - m.t.y;
  // Inverse of the 2 x 2 matrix applied to the offset from the origin. With scale 2 and origin x
  // 100, world x 150 gives 2 * 50 / 4 = 25.
  return {(d * dx - b * dy) / det, (a * dy - c * dx) / det};
}

bool RectTransform::ContainsScreenPoint(host::Vector2 screen) {
  const host::Vector2 local = ScreenToLocal(screen);
  return LocalRect().Contains(local);
}

}  // namespace ui
