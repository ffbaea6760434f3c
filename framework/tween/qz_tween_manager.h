#pragma once
#include <memory>
#include <vector>

#include "framework/sequence/qz_sequencer.h"
#include "framework/tween/qz_tween.h"

// Holds one tween or a list of tweens and starts, plays, resets and stops them together; a list
// is started through a sequencer, one per delay.
class QZTweenManager {
 public:
  enum class ThreadMode : int { Single = 0, Multi = 1 };

  // Stops whatever was held, then holds this; nothing is started.
  void Run(std::shared_ptr<QZTween> newTween);
  void Run(std::vector<std::shared_ptr<QZTween>> newTweenList);
  // Single: starts the tween as it is (no reset, no delay). Multi: resets every tween and starts
  // them in list order, the first after `delay`, then one per `delay` (all at once with 0).
  void Start(float delay = 0);
  // Starts what is held at once, without reset: a stopped list goes on where it stopped.
  void Play();
  void Reset();
  // Drops the pending starts of the latest Start, then stops what is held.
  void Stop();

  // Inspection.
  ThreadMode Mode() const { return threadMode; }
  const std::shared_ptr<QZSequencer>& Sequencer() const { return sequencer; }

 private:
  ThreadMode threadMode = ThreadMode::Single;
  std::shared_ptr<QZTween> tween;
  std::vector<std::shared_ptr<QZTween>> tweenList;
  std::shared_ptr<QZSequencer> sequencer;
};
