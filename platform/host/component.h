#pragma once
#include <memory>
#include <string_view>

#include "platform/host/host_object.h"
#include "platform/host/method_table.h"
#include "platform/host/routine.h"

namespace host {

class SceneObject;
class Transform;
class Host;

// Something attached to a scene object. Concrete classes put HOST_COMPONENT(Class, Base) in
// their body and HOST_METHODS(Class, ...) in their source file.
class Component : public HostObject {
 public:
  using BaseComponent = Component;
  ~Component() override = default;

  SceneObject& sceneObject() const { return *owner_; }
  Transform& transform() const;

  virtual const char* ClassName() const = 0;
  virtual std::unique_ptr<Component> Clone() const = 0;
  static const MethodTable& StaticMethods();
  virtual const MethodTable& Methods() const { return StaticMethods(); }

 protected:
  Component() = default;
  Component(const Component& other) : HostObject(other), owner_(nullptr) {}

 private:
  friend class SceneObject;
  friend class Host;
  friend class Behaviour;
  SceneObject* owner_ = nullptr;
};

// A component with the host's lifecycle: Awake when added, OnEnable/OnDisable with its active
// state, Start before its first Update, Update every frame, OnDestroy when released; and the
// application events.
class Behaviour : public Component {
 public:
  using BaseComponent = Component;
  static const MethodTable& StaticMethods();
  const MethodTable& Methods() const override { return StaticMethods(); }

  bool Enabled() const { return enabled_; }
  void Enabled(bool value);
  bool IsActiveAndEnabled() const;

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationFocus(bool /*focused*/) {}
  virtual void OnApplicationQuit() {}

  // Calls the declared no-argument method of that name after `delaySeconds` of scaled time.
  void Invoke(std::string_view methodName, float delaySeconds);
  // Runs the routine up to its first wait, then the host resumes it while this behaviour lives.
  void StartRoutine(Routine routine);

  bool HasStarted() const { return started_; }

 protected:
  Behaviour() = default;
  Behaviour(const Behaviour& other) : Component(other), enabled_(other.enabled_) {}

 private:
  friend class Host;
  friend class SceneObject;
  bool enabled_ = true;
  bool started_ = false;
  bool enabledCalled_ = false;  // OnEnable ran and OnDisable has not yet
  bool destroyCalled_ = false;  // OnDestroy ran (or is running)
};

}  // namespace host

#define HOST_COMPONENT(Class, Base)                                          \
 public:                                                                     \
  using BaseComponent = Base;                                                \
  static constexpr const char* StaticClassName() { return #Class; }          \
  const char* ClassName() const override { return StaticClassName(); }              \
  std::unique_ptr<::host::Component> Clone() const override {                \
    return std::make_unique<Class>(*this);                                   \
  }                                                                          \
  static const ::host::MethodTable& StaticMethods();                         \
  const ::host::MethodTable& Methods() const override { return StaticMethods(); }

// For a component that declares no callable methods: needs no HOST_METHODS line.
#define HOST_COMPONENT_NO_METHODS(Class, Base)                                \
 public:                                                                     \
  using BaseComponent [[maybe_unused]] = Base;                                             \
  static constexpr const char* StaticClassName() { return #Class; }          \
  const char* ClassName() const override { return StaticClassName(); }              \
  std::unique_ptr<::host::Component> Clone() const override {                \
    return std::make_unique<Class>(*this);                                   \
  }                                                                          \
  static const ::host::MethodTable& StaticMethods() {                        \
    static const ::host::MethodTable table{#Class, &Base::StaticMethods(), nullptr, 0}; \
    return table;                                                            \
  }                                                                          \
  const ::host::MethodTable& Methods() const override { return StaticMethods(); }
