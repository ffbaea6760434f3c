/*
 * Gives each base type a method table linked to its parent's, and turns changes of a behaviour's
 * enabled flag into guarded callbacks, while delayed calls and routines go to the single Host.
 */
#include "platform/host/component.h"

#include "platform/host/scene_object.h"
#include "platform/host/host.h"

namespace host {

const MethodTable& Component::StaticMethods() {
  static const MethodTable table{"Component", nullptr, nullptr, 0};
  return table;
}

const MethodTable& Behaviour::StaticMethods() {
  static const MethodTable table{"Behaviour", &Component::StaticMethods(), nullptr, 0};
  return table;
}

Transform& Component::transform() const { return owner_->transform(); }

bool Behaviour::IsActiveAndEnabled() const {
  return enabled_ && IsAlive() && owner_ && owner_->ActiveInHierarchy();
}

void Behaviour::Enabled(bool value) {
  if (enabled_ == value) return;
  enabled_ = value;
  // The flag is already stored, so a change on an inactive object is remembered but calls nothing
  // here.
  if (!owner_ || !owner_->ActiveInHierarchy() || !IsAlive()) return;
  if (value && !enabledCalled_) {
    // Set before the call, so an OnEnable that disables its own behaviour still gets the matching
    // OnDisable.
    enabledCalled_ = true;
    Host::CallSafely(*this, "OnEnable", &Behaviour::OnEnable);
  } else if (!value && enabledCalled_) {
    enabledCalled_ = false;
    Host::CallSafely(*this, "OnDisable", &Behaviour::OnDisable);
  }
}

void Behaviour::Invoke(std::string_view methodName, float delaySeconds) {
  Host::Instance().InvokeLater(*this, methodName, delaySeconds);
}

void Behaviour::StartRoutine(Routine routine) {
  Host::Instance().StartRoutine(*this, std::move(routine));
}

}  // namespace host
