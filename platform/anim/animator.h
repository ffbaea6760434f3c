#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/anim/ease.h"
#include "platform/host/component.h"
#include "platform/host/math_types.h"

namespace anim {

// An animation controller: named states, each a short clip of the object's local scale and of
// the opacity of its canvas group (added on first play), and whether the object's controls react
// and catch pointer hits while the state shows. Playing a state starts it from its beginning
// over whatever was playing; the last frame of a clip holds until another state plays.
class Animator : public host::Behaviour {
  HOST_COMPONENT_NO_METHODS(Animator, host::Behaviour)

  struct State {
    float duration = 0.18f;
    host::Vector3 scaleFrom = host::Vector3::One();
    host::Vector3 scaleTo = host::Vector3::One();
    float alphaFrom = 1, alphaTo = 1;
    bool interactive = true;  // applied when the state starts playing
    Ease ease = Ease::OutCubic;
  };

  Animator() = default;

  // Adds or replaces a state.
  void AddState(std::string name, const State& state);
  bool HasState(std::string_view name) const;
  // Starts the named state at its first frame; an unknown name logs a line and changes nothing.
  void Play(std::string_view name);
  // The state played last ("" before any), and whether its clip is still running.
  const std::string& CurrentState() const { return current_; }
  bool IsPlaying() const { return playing_; }

  void Update() override;
  // Advances the clip by `seconds` (Update does this with the frame delta).
  void Advance(float seconds);

 private:
  const State* Find(std::string_view name) const;
  void Apply(const State& state, float t);

  std::vector<std::pair<std::string, State>> states_;
  std::string current_;
  float elapsed_ = 0;
  bool playing_ = false;
};

}  // namespace anim
