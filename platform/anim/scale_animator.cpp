/*
 * Queues scale animations in the order they were added and lets the latest one that has begun own
 * the object. ScaleTo appends an entry, Advance counts down its delay and then moves the scale,
 * and Begin marks all earlier entries finished. Finished entries are erased only after indexed
 * work is done, so the indexes stay valid.
 */
#include "platform/anim/scale_animator.h"

#include <algorithm>

#include "platform/host/host.h"
#include "platform/host/scene_object.h"

namespace anim {

void ScaleAnimator::ScaleTo(host::SceneObject& object, host::Vector3 target, float duration, Ease ease,
                            float delay) {
  auto* animator = object.GetComponent<ScaleAnimator>();
  if (!animator) animator = object.AddComponent<ScaleAnimator>();
  Entry e;
  e.target = target;
  e.duration = std::max(0.0f, duration);
  e.delay = std::max(0.0f, delay);
  e.ease = ease;
  animator->entries_.push_back(e);
  if (e.delay <= 0) animator->Begin(animator->entries_.size() - 1);
  std::erase_if(animator->entries_, [](const Entry& x) { return x.finished; });
}

void ScaleAnimator::Cancel(host::SceneObject& object) {
  if (auto* animator = object.GetComponent<ScaleAnimator>()) animator->entries_.clear();
}

void ScaleAnimator::Begin(std::size_t index) {
  Entry& e = entries_[index];
  e.running = true;
  // The start is read now rather than in ScaleTo, so a delayed animation picks up from wherever
  // the previous one left the scale.
  e.start = transform().LocalScale();
  for (std::size_t j = 0; j < index; ++j) entries_[j].finished = true;
}

void ScaleAnimator::Update() { Advance(host::Host::Instance().DeltaTime()); }

void ScaleAnimator::Advance(float seconds) {
  // No callbacks run in this walk: it only writes the scale, so the list cannot change under it.
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    Entry& e = entries_[i];
    if (e.finished) continue;
    e.elapsed += seconds;
    if (!e.running) {
      if (e.elapsed < e.delay) continue;
      // Time beyond the delay counts towards the clip: with a delay of 0.5, an elapsed 0.4 and a
      // step of 0.2, it begins 0.1 s in.
      e.elapsed -= e.delay;
      Begin(i);
    }
    const float t = e.duration > 0 ? std::min(e.elapsed / e.duration, 1.0f) : 1.0f;
    if (t >= 1.0f) {
      transform().LocalScale(e.target);  // exactly the target, whatever the curve's rounding
      e.finished = true;
    } else {
      transform().LocalScale(e.start + (e.target - e.start) * Evaluate(e.ease, t));
    }
  }
  std::erase_if(entries_, [](const Entry& x) { return x.finished; });
}

}  // namespace anim
