#include "platform/host/scene_object.h"

#include <algorithm>

#include "platform/host/host.h"
#include "platform/host/scratch_vector.h"

namespace host {

SceneObject::SceneObject(std::string name) : name_(std::move(name)), transform_(*this) {}

SceneObject::~SceneObject() = default;

bool SceneObject::ActiveInHierarchy() const {
  for (const SceneObject* o = this; o; o = o->parent_)
    if (!o->activeSelf_) return false;
  return true;
}

void SceneObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  const bool was = ActiveInHierarchy();
  activeSelf_ = active;
  PropagateActive(was);
}

// Calls OnEnable / OnDisable where the active-in-hierarchy state of this subtree changed.
// Re-entrancy: each object's behaviours and children are snapshots taken before its calls, so
// a callback may add components (they get their own OnEnable when attached), reparent, destroy
// or switch anything; each behaviour is checked for life, and its object for the state being
// applied, right before its call.
void SceneObject::PropagateActive(bool wasActive) {
  const bool now = ActiveInHierarchy();
  if (now == wasActive) return;
  struct Walk {
    // The root changed; below it, an object that is inactive itself was and stays inactive.
    static void Apply(SceneObject* o, bool nowActive, bool root) {
      if ((!root && !o->activeSelf_) || o->destroyRequested_) return;
      ScratchVector<Ref<Behaviour>> behaviours;
      for (const auto& c : o->components_)
        if (auto* b = dynamic_cast<Behaviour*>(c.get())) behaviours->emplace_back(b);
      const Ref<SceneObject> self(o);
      for (const Ref<Behaviour>& ref : *behaviours) {
        Behaviour* b = ref.Get();
        if (!self.Get() || o->ActiveInHierarchy() != nowActive) return;
        if (!b || !b->enabled_) continue;
        if (nowActive && !b->enabledCalled_) {
          b->enabledCalled_ = true;
          Host::CallSafely(*b, "OnEnable", &Behaviour::OnEnable);
        } else if (!nowActive && b->enabledCalled_) {
          b->enabledCalled_ = false;
          Host::CallSafely(*b, "OnDisable", &Behaviour::OnDisable);
        }
      }
      if (!self.Get()) return;
      ScratchVector<Ref<SceneObject>> children;
      children->assign(o->children_.begin(), o->children_.end());
      for (const Ref<SceneObject>& child : *children)
        if (SceneObject* c = child.Get(); c && c->parent_ == o) Apply(c, nowActive, false);
    }
  };
  Walk::Apply(this, now, true);
}

void SceneObject::SetParent(SceneObject* parent, bool worldPositionStays) {
  if (parent == parent_ || parent == this) return;
  for (SceneObject* p = parent; p; p = p->parent_)
    if (p == this) return;  // would make a cycle
  const Vector3 world = transform_.Position();
  const bool was = ActiveInHierarchy();
  if (parent_) parent_->RemoveChild(this);
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  if (worldPositionStays) transform_.Position(world);
  PropagateActive(was);
}

void SceneObject::RemoveChild(SceneObject* child) {
  children_.erase(std::remove(children_.begin(), children_.end(), child), children_.end());
}

void SceneObject::SetAsLastSibling() {
  if (!parent_) return;
  auto& list = parent_->children_;
  auto it = std::find(list.begin(), list.end(), this);
  if (it != list.end()) std::rotate(it, it + 1, list.end());
}

int SceneObject::SiblingIndex() const {
  if (!parent_) return 0;
  const auto& list = parent_->children_;
  return static_cast<int>(std::find(list.begin(), list.end(), this) - list.begin());
}

Component* SceneObject::Attach(std::unique_ptr<Component> component) {
  Component* raw = component.get();
  raw->owner_ = this;
  components_.push_back(std::move(component));
  if (auto* b = dynamic_cast<Behaviour*>(raw)) {
    Host& host = Host::Instance();
    host.RegisterBehaviour(b);
    Host::CallSafely(*b, "Awake", &Behaviour::Awake);
    if (b->IsAlive() && b->enabled_ && ActiveInHierarchy() && !b->enabledCalled_) {
      b->enabledCalled_ = true;
      Host::CallSafely(*b, "OnEnable", &Behaviour::OnEnable);
    }
  }
  // Added to an object already destroyed: it goes with its object (OnDestroy included).
  if (destroyRequested_) ObjectRegistry::MarkDead(raw->Id());
  return raw;
}

std::vector<Component*> SceneObject::Components() const {
  std::vector<Component*> out;
  for (const auto& c : components_)
    if (c->IsAlive()) out.push_back(c.get());
  return out;
}

std::vector<Behaviour*> SceneObject::Behaviours() const {
  std::vector<Behaviour*> out;
  for (const auto& c : components_)
    if (c->IsAlive())
      if (auto* b = dynamic_cast<Behaviour*>(c.get())) out.push_back(b);
  return out;
}

}  // namespace host
