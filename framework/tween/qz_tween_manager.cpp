#include "framework/tween/qz_tween_manager.h"

#include <utility>

void QZTweenManager::Run(std::shared_ptr<QZTween> newTween) {
  Stop();
  tween = std::move(newTween);
  tweenList.clear();
  threadMode = ThreadMode::Single;
}

void QZTweenManager::Run(std::vector<std::shared_ptr<QZTween>> newTweenList) {
  Stop();
  tween = nullptr;
  tweenList = std::move(newTweenList);
  threadMode = ThreadMode::Multi;
}

void QZTweenManager::Start(float delay) {
  if (threadMode == ThreadMode::Single) {
    if (tween) tween->Start();
    return;
  }
  // The previous sequencer is forgotten, not cleared: its pending starts still happen.
  sequencer = std::make_shared<QZSequencer>("Temp Tween", true, false);
  // With delay 0 every start runs inside its Add; Start only arms a timer, no callback runs here.
  for (const std::shared_ptr<QZTween>& t : tweenList) {
    if (!t) continue;
    t->Reset();
    sequencer->Add(QZ::VoidDelegate(t, &QZTween::Start), delay, 1);
  }
}

void QZTweenManager::Play() {
  if (threadMode == ThreadMode::Single) {
    if (tween) tween->Start();
    return;
  }
  for (const std::shared_ptr<QZTween>& t : tweenList)
    if (t) t->Start();
}

void QZTweenManager::Reset() {
  if (threadMode == ThreadMode::Single) {
    if (tween) tween->Reset();
    return;
  }
  for (const std::shared_ptr<QZTween>& t : tweenList)
    if (t) t->Reset();
}

void QZTweenManager::Stop() {
  if (threadMode == ThreadMode::Single) {
    if (tween) tween->Stop();
    return;
  }
  if (sequencer) sequencer->Clear();
  for (const std::shared_ptr<QZTween>& t : tweenList)
    if (t) t->Stop();
}
