/*
 * Answers questions about an object by walking from it towards the root and consulting the canvas
 * groups on the way; objects without a group have no effect.
 */
#include "platform/ui/canvas_group.h"

#include "platform/host/scene_object.h"

namespace ui {
namespace {

// A visitor returning false ends the walk at once. A group that ignores its parents stops it only
// after the other groups on the same object were visited.
template <class F>
void WalkGroups(const host::SceneObject& object, F&& visit) {
  for (const host::SceneObject* o = &object; o; o = o->Parent()) {
    bool stop = false;
    const bool walked = o->ForEachComponent<CanvasGroup>([&](const CanvasGroup& g) {
      if (!visit(g)) return false;
      stop = stop || g.IgnoreParentGroups();
      return true;
    });
    if (!walked || stop) return;
  }
}

}  // namespace

bool CanvasGroup::AllowsRaycasts(const host::SceneObject& object) {
  bool allowed = true;
  WalkGroups(object, [&](const CanvasGroup& g) {
    // The first group that refuses settles the answer; without groups it stays true.
    allowed = g.BlocksRaycasts();
    return allowed;
  });
  return allowed;
}

bool CanvasGroup::AllowsInteraction(const host::SceneObject& object) {
  bool allowed = true;
  WalkGroups(object, [&](const CanvasGroup& g) {
    allowed = g.Interactable();
    return allowed;
  });
  return allowed;
}

float CanvasGroup::CombinedAlpha(const host::SceneObject& object) {
  float alpha = 1;
  WalkGroups(object, [&](const CanvasGroup& g) {
    // Two nested groups at 0.5 give 0.25.
    alpha *= g.Alpha();
    return true;
  });
  return alpha;
}

}  // namespace ui
