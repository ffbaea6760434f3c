#pragma once
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/host/component.h"
#include "platform/host/host_object.h"
#include "platform/host/transform.h"

namespace host {

// A scene object: name, tag, active flag, place in the hierarchy, transform and components.
// Made and owned by the Host; destroyed through Host::Destroy (released at the end of the frame).
class SceneObject : public HostObject {
 public:
  explicit SceneObject(std::string name);
  ~SceneObject() override;
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;

  const std::string& Name() const { return name_; }
  void Name(std::string name) { name_ = std::move(name); }
  const std::string& Tag() const { return tag_; }
  void Tag(std::string tag) { tag_ = std::move(tag); }
  int Layer() const { return layer_; }
  void Layer(int layer) { layer_ = layer; }

  bool ActiveSelf() const { return activeSelf_; }
  bool ActiveInHierarchy() const;
  void SetActive(bool active);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  SceneObject* Parent() const { return parent_; }
  // Appends to the new parent's children; nullptr makes this a root object.
  void SetParent(SceneObject* parent, bool worldPositionStays = false);
  const std::vector<SceneObject*>& Children() const { return children_; }
  void SetAsLastSibling();
  int SiblingIndex() const;

  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    Attach(std::move(c));
    return raw;
  }
  // Fills a component's scene data before its creation routine runs, as a loaded scene would.
  template <class T, class Init>
  T* AddComponentWith(Init&& init) {
    auto c = std::make_unique<T>();
    std::forward<Init>(init)(*c);
    T* raw = c.get();
    Attach(std::move(c));
    return raw;
  }
  // Attaches a component made elsewhere (a clone); runs its creation routine.
  Component* Attach(std::unique_ptr<Component> component);

  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_)
      if (c->IsAlive())
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
      if (c->IsAlive())
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  // Calls visit(T&) for each live T, as GetComponents lists them, without making the list; a
  // visitor returning bool stops the walk by returning false (the call then returns false).
  // Components attached meanwhile are not visited; liveness is checked as each one comes up.
  template <class T, class F>
  bool ForEachComponent(F&& visit) const {
    const std::size_t count = components_.size();
    for (std::size_t i = 0; i < count && i < components_.size(); ++i) {
      Component* c = components_[i].get();
      if (!c->IsAlive()) continue;
      auto* t = dynamic_cast<T*>(c);
      if (!t) continue;
      if constexpr (std::is_void_v<std::invoke_result_t<F&, T&>>) {
        visit(*t);
      } else {
        if (!visit(*t)) return false;
      }
    }
    return true;
  }
  template <class T>
  T* GetComponentInChildren() {
    if (auto* t = GetComponent<T>()) return t;
    for (SceneObject* child : children_)
      if (auto* t = child->GetComponentInChildren<T>()) return t;
    return nullptr;
  }
  template <class T>
  T* GetComponentInParent() {
    for (SceneObject* o = this; o; o = o->parent_)
      if (auto* t = o->GetComponent<T>()) return t;
    return nullptr;
  }
  // Live components in attachment order.
  std::vector<Component*> Components() const;
  std::vector<Behaviour*> Behaviours() const;

  bool SurvivesSceneLoad() const { return survivesLoad_; }

 private:
  friend class Host;
  void PropagateActive(bool wasActive);
  void RemoveChild(SceneObject* child);

  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool survivesLoad_ = false;
  bool destroyRequested_ = false;
  bool releasing_ = false;  // in the batch the host frees now
  SceneObject* parent_ = nullptr;
  std::vector<SceneObject*> children_;
  std::vector<std::unique_ptr<Component>> components_;
  Transform transform_;
};

}  // namespace host
