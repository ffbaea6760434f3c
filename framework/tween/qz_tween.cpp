/*
 * Runs the life cycle shared by the tween kinds: settings, Calibrate, Reset, Start, then one
 * RunTween per frame. SetCalibrateStart goes through the whole chain, while CopyInto stops before
 * Start. RunTween advances linear progress, eases it, passes it to the virtual OnProgress, and
 * then turns a loop around or calls OnComplete.
 */
#include "framework/tween/qz_tween.h"

#include <utility>

#include "framework/sequence/self_callback.h"

void QZTween::TimeSpaceType(QZTime::TimeSpaceType value) {
  timeSpaceType_ = value;
  timeSpace_ = &QZTime::GetTimeSpaceOf(value);
  // Kept beside the raw pointer because TimeSpace() uses it to tell whether that pointer may still
  // be read.
  timeSpaceOwner = QZTime::Singleton();
}

QZTime::TimeSpace& QZTween::TimeSpace() {
  // A tween kept across a reset of the time service must not read the old one's spaces.
  if (!timeSpace_ || !timeSpaceOwner.Get()) TimeSpaceType(timeSpaceType_);
  return *timeSpace_;
}

void QZTween::SetSubject(QZObject* subject) {
  qzObject = subject;
  // Clearing the other kind matters because the derived steps test the wrapper first and would not
  // reach a scene object while a wrapper is live.
  sceneObject = nullptr;
}

void QZTween::SetSubject(host::SceneObject* subject) {
  sceneObject = subject;
  qzObject = nullptr;
}

void QZTween::SetCommonVars(const QZTween& model) {
  onComplete = model.onComplete;
  onProgress = model.onProgress;
  duration = model.duration;
  easeType = model.easeType;
  isLooping = model.isLooping;
  type = model.type;
  // Subject, axis, progress and direction are not taken from the model.
  TimeSpaceType(model.TimeSpaceType());
}

void QZTween::SetCalibrateStart(const QZ::FloatDelegate& progressCallback, float seconds,
                                const QZ::VoidDelegate& completeCallback, QZ::EaseType curve,
                                QZTime::TimeSpaceType space, bool isLoop, Type targetType) {
  onProgress = progressCallback;
  onComplete = completeCallback;
  duration = seconds;
  easeType = curve;
  isLooping = isLoop;
  type = targetType;
  TimeSpaceType(space);
  Calibrate();
  // Reset removes the timer, so it has to run before Start arms it.
  Reset();
  Start();
}

template <class Subject>
std::shared_ptr<QZTween> QZTween::CopyInto(Subject* subject, std::shared_ptr<QZTween> tween) {
  if (!tween) tween = std::make_shared<QZTween>();
  tween->SetCommonVars(*this);
  tween->SetSubject(subject);
  // Needs the subject and settings in place: a colour tween reads its start colour from the
  // subject here.
  tween->Calibrate();
  tween->Reset();
  return tween;
}

std::shared_ptr<QZTween> QZTween::CopyTo(QZObject* subject, std::shared_ptr<QZTween> tween) {
  return CopyInto(subject, std::move(tween));
}

std::shared_ptr<QZTween> QZTween::CopyTo(host::SceneObject* subject,
                                         std::shared_ptr<QZTween> tween) {
  return CopyInto(subject, std::move(tween));
}

void QZTween::Calibrate() {
  ease = QZEase::CurveFor(easeType);
  // A duration of 0.5 gives 2 per second, so a frame of 0.1 seconds advances progress by 0.2.
  progressPerSecond = duration == 0 ? 0.0f : 1 / duration;
}

void QZTween::Start() {
  if (!HasSubject() && !onProgress) return;
  // Made first: a tween nobody owns throws here, before anything changed.
  const QZ::VoidDelegate tick = QZ::SelfCallback<&QZTween::RunTween>(*this);
  state = State::Mid;
  QZTime::Add(timeSpaceType_, tick, 0, 0);
}

void QZTween::Reverse() {
  const QZ::VoidDelegate tick = QZ::SelfCallback<&QZTween::RunTween>(*this);
  state = State::Mid;
  // From progress 1 this runs back to 0. From 0 the first frame stays at 0, which completes a
  // plain run and turns a loop forward again.
  isReversing = !isReversing;
  QZTime::Add(timeSpaceType_, tick, 0, 0);
}

void QZTween::Reset() {
  state = State::Start;
  // The direction is left alone: a reversing tween is still reversing after a reset.
  progressValue = 0;
  RemoveTimer();
}

void QZTween::Stop() { RemoveTimer(); }

void QZTween::RemoveTimer() {
  QZTime::Remove(QZ::SelfCallbackKey<&QZTween::RunTween>(this));
}

void QZTween::RunTween() {
  // Armed without ever being calibrated (Reverse on a fresh tween): run on its own settings.
  if (!ease) QZTween::Calibrate();
  const float step = progressPerSecond * TimeSpace().DeltaTime();
  if (isReversing) {
    progressValue = progressValue - step;
    if (!(progressValue > 0)) progressValue = 0;
  } else {
    progressValue = progressValue + step;
    // Lands on exactly 1, which the equality tests below depend on: 0.95 plus a step of 0.2
    // becomes 1, and the excess is dropped.
    if (!(progressValue < 1)) progressValue = 1;
  }
  OnProgress(QZEase::Progress(ease, progressValue));
  // The callbacks of OnProgress and OnComplete may restart, reverse, reset or stop this tween:
  // progress and direction are read again after each of them.
  if (isLooping) {
    if (progressValue == 0 && isReversing) isReversing = false;
    if (progressValue == 1 && !isReversing) isReversing = true;
    return;
  }
  if (progressValue == 1 && !isReversing) OnComplete();
  // If the callback above called Reverse, progress is still 1 here, so the tween does not complete
  // twice in one frame.
  if (progressValue == 0 && isReversing) OnComplete();
}

void QZTween::OnComplete() {
  // Removed before the callback, so a Start or Reverse made inside it keeps its new timer.
  RemoveTimer();
  if (onComplete) onComplete();
}
