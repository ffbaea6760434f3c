#pragma once
#include "platform/host/component.h"

namespace ui {

// Settings for an object and everything below it: whether pointer hits are caught there, whether
// its controls react, and an opacity the renderer multiplies in. A group marked to ignore parent
// groups stops the walk upwards.
class CanvasGroup : public host::Component {
  HOST_COMPONENT_NO_METHODS(CanvasGroup, host::Component)

  CanvasGroup() = default;

  bool BlocksRaycasts() const { return blocksRaycasts_; }
  void BlocksRaycasts(bool v) { blocksRaycasts_ = v; }
  bool Interactable() const { return interactable_; }
  void Interactable(bool v) { interactable_ = v; }
  float Alpha() const { return alpha_; }
  void Alpha(float a) { alpha_ = a < 0 ? 0 : (a > 1 ? 1 : a); }
  bool IgnoreParentGroups() const { return ignoreParentGroups_; }
  void IgnoreParentGroups(bool v) { ignoreParentGroups_ = v; }

  // Whether the groups at and above `object` let it catch pointer hits / let its controls react.
  static bool AllowsRaycasts(const host::SceneObject& object);
  static bool AllowsInteraction(const host::SceneObject& object);
  // Product of the group alphas at and above `object`.
  static float CombinedAlpha(const host::SceneObject& object);

 private:
  bool blocksRaycasts_ = true;
  bool interactable_ = true;
  float alpha_ = 1;
  bool ignoreParentGroups_ = false;
};

}  // namespace ui
