/*
 * Keeps clips in a list by name and plays one at a time on the object's scale and canvas-group
 * opacity. Play looks the state up, restarts the clock and applies the first frame; Update then
 * passes frame time to Advance, which applies later frames until the clip ends. Advance looks the
 * state up by name at each step, so a state replaced while it plays takes effect from the next
 * step.
 */
#include "platform/anim/animator.h"

#include <algorithm>

#include "platform/host/host.h"
#include "platform/host/log.h"
#include "platform/host/scene_object.h"
#include "platform/ui/canvas_group.h"

namespace anim {

void Animator::AddState(std::string name, const State& state) {
  for (auto& [n, s] : states_)
    if (n == name) {
      s = state;
      return;
    }
  states_.emplace_back(std::move(name), state);
}

const Animator::State* Animator::Find(std::string_view name) const {
  for (const auto& [n, s] : states_)
    if (n == name) return &s;
  return nullptr;
}

bool Animator::HasState(std::string_view name) const { return Find(name) != nullptr; }

void Animator::Play(std::string_view name) {
  const State* state = Find(name);
  if (!state) {
    host::Log("Animator on " + sceneObject().Name() + " has no state " + std::string(name));
    return;
  }
  current_ = std::string(name);
  elapsed_ = 0;
  playing_ = true;
  auto* group = sceneObject().GetComponent<ui::CanvasGroup>();
  if (!group) group = sceneObject().AddComponent<ui::CanvasGroup>();
  group->Interactable(state->interactive);
  group->BlocksRaycasts(state->interactive);
  // A clip without duration jumps straight to its end values and is over at once.
  Apply(*state, state->duration > 0 ? 0.0f : 1.0f);
  if (state->duration <= 0) playing_ = false;
}

void Animator::Update() { Advance(host::Host::Instance().DeltaTime()); }

void Animator::Advance(float seconds) {
  if (!playing_) return;
  const State* state = Find(current_);
  if (!state) {
    playing_ = false;
    return;
  }
  elapsed_ += seconds;
  const float t = state->duration > 0 ? std::min(elapsed_ / state->duration, 1.0f) : 1.0f;
  Apply(*state, t);
  if (t >= 1.0f) playing_ = false;
}

// At t = 1 the end values are written directly, so rounding cannot leave them slightly off. Before
// that, OutCubic at t = 0.5 gives k = 0.875, so a scale from 0 to 2 stands at 1.75.
void Animator::Apply(const State& state, float t) {
  const float k = t >= 1.0f ? 1.0f : Evaluate(state.ease, t);
  transform().LocalScale(t >= 1.0f ? state.scaleTo : state.scaleFrom + (state.scaleTo - state.scaleFrom) * k);
  if (auto* group = sceneObject().GetComponent<ui::CanvasGroup>())
    group->Alpha(t >= 1.0f ? state.alphaTo : state.alphaFrom + (state.alphaTo - state.alphaFrom) * k);
}

}  // namespace anim
