#pragma once
#include <memory>
#include <vector>

#include "framework/core/qz_object.h"
#include "framework/time/qz_shared.h"
#include "framework/time/qz_time.h"
#include "framework/tween/qz_ease.h"
#include "platform/host/scene_object.h"
#include "platform/host/host_object.h"
#include "platform/host/math_types.h"

class QZMoveTween;
class QZScaleTween;
class QZColorTween;
class QZShakeTween;

// Advances a linear progress from 0 to 1 over a duration of one time space, passes it through an
// easing curve and hands the result to OnProgress; a plain QZTween only reports it. While it
// runs it is a per-frame timer of the time service, keyed by its own RunTween: the timer keeps
// it alive, and once removed (and held by nobody else) it is released at the end of that tick.
// Tweens are plain objects and always owned by a std::shared_ptr (the factories make them so).
//
// A subject is a scene-object wrapper or a plain scene object, both held weakly: one that is
// destroyed counts as none and is never touched.
class QZTween : public std::enable_shared_from_this<QZTween> {
 public:
  enum class State : int { Start = 0, Mid = 1, End = 2 };
  // How a move target is read; the other kinds carry To.
  enum class Type : int { To = 0, By = 1, SingleTo = 2 };

  QZTween() = default;
  QZTween(const QZTween&) = delete;
  QZTween& operator=(const QZTween&) = delete;
  virtual ~QZTween() = default;

  QZTime::TimeSpaceType TimeSpaceType() const { return timeSpaceType_; }
  void TimeSpaceType(QZTime::TimeSpaceType value);
  QZTime::TimeSpace& TimeSpace();

  // A calibrated, reset, not started copy of the common settings on a new subject, filling
  // `tween` or, when it is none, a new plain tween.
  virtual std::shared_ptr<QZTween> CopyTo(QZObject* qzObject, std::shared_ptr<QZTween> tween);
  virtual std::shared_ptr<QZTween> CopyTo(host::SceneObject* sceneObject,
                                          std::shared_ptr<QZTween> tween);
  // The curve of the ease type and the rate of the duration.
  virtual void Calibrate();
  // Arms the per-frame timer; without subject and onProgress there is nothing to run.
  virtual void Start();
  // Flips the direction and arms the timer.
  virtual void Reverse();
  // Back to progress 0 and disarmed; the subject is not moved back.
  virtual void Reset();
  // Disarms; progress and direction stay.
  virtual void Stop();
  // One frame of progress; the timer's callback.
  virtual void RunTween();
  // Tells onProgress. Inline: every kind's per-frame step ends here.
  virtual void OnProgress(float projectedValue) {
    if (onProgress) onProgress(projectedValue);
  }
  // Disarms, then tells onComplete.
  virtual void OnComplete();

  // --- factories: make the right kind, set it up and start it (when it has a subject or an
  // onProgress). Without subject they make templates for CopyTo and SequenceTween. ---
  static std::shared_ptr<QZMoveTween> MoveTo(
      QZObject* qzObject, host::Vector3 moveVector, float duration = 0.5f,
      const QZ::VoidDelegate& onComplete = {}, QZ::EaseType easeType = QZ::EaseType::Out,
      QZTime::TimeSpaceType timeSpaceType = QZTime::TimeSpaceType::Game, bool isLoop = false,
      const QZ::FloatDelegate& onProgress = {});
  static std::shared_ptr<QZMoveTween> MoveTo(
      host::SceneObject* sceneObject, host::Vector3 moveVector, float duration = 0.5f,
      const QZ::VoidDelegate& onComplete = {}, QZ::EaseType easeType = QZ::EaseType::Out,
      QZTime::TimeSpaceType timeSpaceType = QZTime::TimeSpaceType::Game, bool isLoop = false,
      const QZ::FloatDelegate& onProgress = {});
  static std::shared_ptr<QZMoveTween> MoveTo(
      host::Vector3 moveVector, float duration = 0.5f, const QZ::VoidDelegate& onComplete = {},
      QZ::EaseType easeType = QZ::EaseType::Out,
      QZTime::TimeSpaceType timeSpaceType = QZTime::TimeSpaceType::Game, bool isLoop = false,
      const QZ::FloatDelegate& onProgress = {});

  static std::shared_ptr<QZMoveTween> MoveBy(
      QZObject* qzObject, host::Vector3 moveVector, float duration = 0.5f,
      const QZ::VoidDelegate& onComplete = {}, QZ::EaseType easeType = QZ::EaseType::Out,
      QZTime::TimeSpaceType timeSpaceType = QZTime::TimeSpaceType::Game, bool isLoop = false,
      const QZ::FloatDelegate& onProgress = {});
  static std::shared_ptr<QZMoveTween> MoveBy(
      host::SceneObject* sceneObject, host::Vector3 moveVector, float duration = 0.5f,
      const QZ::VoidDelegate& onComplete = {}, QZ::EaseType easeType = QZ::EaseType::Out,
      QZTime::TimeSpaceType timeSpaceType = QZTime::TimeSpaceType::Game, bool isLoop = false,
      const QZ::FloatDelegate& onProgress = {});
  static std::shared_ptr<QZMoveTween> MoveBy(
      host::Vector3 moveVector, float duration = 0.5f, const QZ::VoidDelegate& onComplete = {},
      QZ::EaseType easeType = QZ::EaseType::Out,
      QZTime::TimeSpaceType timeSpaceType = QZTime::TimeSpaceType::Game, bool isLoop = false,
      const QZ::FloatDelegate& onProgress = {});

#define QZ_TWEEN_SINGLE_AXIS_FACTORY(Name)                                                      \
  static std::shared_ptr<QZMoveTween> Name(                                                     \
      QZObject* qzObject, float amount, float duration = 0.5f,                                  \
      const QZ::VoidDelegate& onComplete = {}, QZ::EaseType easeType = QZ::EaseType::Out,       \
      QZTime::TimeSpaceType timeSpaceType = QZTime::TimeSpaceType::Game, bool isLoop = false,   \
      const QZ::FloatDelegate& onProgress = {});                                                \
  static std::shared_ptr<QZMoveTween> Name(                                                     \
      host::SceneObject* sceneObject, float amount, float duration = 0.5f,                       \
      const QZ::VoidDelegate& onComplete = {}, QZ::EaseType easeType = QZ::EaseType::Out,       \
      QZTime::TimeSpaceType timeSpaceType = QZTime::TimeSpaceType::Game, bool isLoop = false,   \
      const QZ::FloatDelegate& onProgress = {});                                                \
  static std::shared_ptr<QZMoveTween> Name(                                                     \
      float amount, float duration = 0.5f, const QZ::VoidDelegate& onComplete = {},             \
      QZ::EaseType easeType = QZ::EaseType::Out,                                                \
      QZTime::TimeSpaceType timeSpaceType = QZTime::TimeSpaceType::Game, bool isLoop = false,   \
      const QZ::FloatDelegate& onProgress = {});
  QZ_TWEEN_SINGLE_AXIS_FACTORY(MoveXBy)
  QZ_TWEEN_SINGLE_AXIS_FACTORY(MoveYBy)
  QZ_TWEEN_SINGLE_AXIS_FACTORY(MoveXTo)
  QZ_TWEEN_SINGLE_AXIS_FACTORY(MoveYTo)
#undef QZ_TWEEN_SINGLE_AXIS_FACTORY

  static std::shared_ptr<QZScaleTween> ScaleTo(
      QZObject* qzObject, float scaleTarget, float duration = 0.5f,
      const QZ::VoidDelegate& onComplete = {}, QZ::EaseType easeType = QZ::EaseType::Out,
      QZTime::TimeSpaceType timeSpaceType = QZTime::TimeSpaceType::Game, bool isLoop = false,
      const QZ::FloatDelegate& onProgress = {});
  static std::shared_ptr<QZScaleTween> ScaleTo(
      host::SceneObject* sceneObject, float scaleTarget, float duration = 0.5f,
      const QZ::VoidDelegate& onComplete = {}, QZ::EaseType easeType = QZ::EaseType::Out,
      QZTime::TimeSpaceType timeSpaceType = QZTime::TimeSpaceType::Game, bool isLoop = false,
      const QZ::FloatDelegate& onProgress = {});
  static std::shared_ptr<QZScaleTween> ScaleTo(
      float scaleTarget, float duration = 0.5f, const QZ::VoidDelegate& onComplete = {},
      QZ::EaseType easeType = QZ::EaseType::Out,
      QZTime::TimeSpaceType timeSpaceType = QZTime::TimeSpaceType::Game, bool isLoop = false,
      const QZ::FloatDelegate& onProgress = {});

  static std::shared_ptr<QZShakeTween> Shake(
      QZObject* qzObject, float magnitude = 10, float frequency = 10, float decay = 0.9f,
      QZ::Axis shakeAxis = QZ::Axis::Y, const QZ::VoidDelegate& onComplete = {},
      QZTime::TimeSpaceType timeSpaceType = QZTime::TimeSpaceType::Game,
      const QZ::FloatDelegate& onProgress = {});
  static std::shared_ptr<QZShakeTween> Shake(
      host::SceneObject* sceneObject, float magnitude = 10, float frequency = 10,
      float decay = 0.9f, QZ::Axis shakeAxis = QZ::Axis::Y, const QZ::VoidDelegate& onComplete = {},
      QZTime::TimeSpaceType timeSpaceType = QZTime::TimeSpaceType::Game,
      const QZ::FloatDelegate& onProgress = {});
  static std::shared_ptr<QZShakeTween> Shake(
      float magnitude = 10, float frequency = 10, float decay = 0.9f,
      QZ::Axis shakeAxis = QZ::Axis::Y, const QZ::VoidDelegate& onComplete = {},
      QZTime::TimeSpaceType timeSpaceType = QZTime::TimeSpaceType::Game,
      const QZ::FloatDelegate& onProgress = {});

  // The colour always fades linearly: `easeType` is accepted and not used.
  static std::shared_ptr<QZColorTween> ColorTo(
      QZObject* qzObject, host::Color colorTarget, float duration = 0.5f,
      const QZ::VoidDelegate& onComplete = {}, QZ::EaseType easeType = QZ::EaseType::Out,
      QZTime::TimeSpaceType timeSpaceType = QZTime::TimeSpaceType::Game, bool isLoop = false,
      const QZ::FloatDelegate& onProgress = {});
  static std::shared_ptr<QZColorTween> ColorTo(
      host::SceneObject* sceneObject, host::Color colorTarget, float duration = 0.5f,
      const QZ::VoidDelegate& onComplete = {}, QZ::EaseType easeType = QZ::EaseType::Out,
      QZTime::TimeSpaceType timeSpaceType = QZTime::TimeSpaceType::Game, bool isLoop = false,
      const QZ::FloatDelegate& onProgress = {});
  static std::shared_ptr<QZColorTween> ColorTo(
      host::Color colorTarget, float duration = 0.5f, const QZ::VoidDelegate& onComplete = {},
      QZ::EaseType easeType = QZ::EaseType::Out,
      QZTime::TimeSpaceType timeSpaceType = QZTime::TimeSpaceType::Game, bool isLoop = false,
      const QZ::FloatDelegate& onProgress = {});

  // A value tween; without onProgress it never starts.
  static std::shared_ptr<QZTween> ValueTo(
      const QZ::FloatDelegate& onProgress, float duration = 0.5f,
      const QZ::VoidDelegate& onComplete = {}, QZ::EaseType easeType = QZ::EaseType::Out,
      QZTime::TimeSpaceType timeSpaceType = QZTime::TimeSpaceType::Game, bool isLoop = false);

  // Copies `tween` onto every wrapper and starts copy i after (i + 1) * delay seconds of Game
  // time (all inside the call when delay is 0). Without a model there is nothing to copy: the
  // result is empty.
  static std::vector<std::shared_ptr<QZTween>> SequenceTween(
      const std::vector<QZObject*>& objectList, const std::shared_ptr<QZTween>& tween,
      float delay = 0.15f);

  // Inspection.
  float ProgressValue() const { return progressValue; }
  float Duration() const { return duration; }
  bool IsLooping() const { return isLooping; }
  bool IsReversing() const { return isReversing; }
  QZ::EaseType EaseType() const { return easeType; }
  QZ::Axis Axis() const { return axis; }
  // The live subject, or nullptr.
  QZObject* SubjectObject() const { return qzObject.Get(); }
  host::SceneObject* SubjectSceneObject() const { return sceneObject.Get(); }

 protected:
  void SetCommonVars(const QZTween& model);
  void SetSubject(QZObject* qzObject);
  void SetSubject(host::SceneObject* sceneObject);
  bool HasSubject() const { return qzObject.Get() || sceneObject.Get(); }

 private:
  // Both subject forms of CopyTo.
  template <class Subject>
  std::shared_ptr<QZTween> CopyInto(Subject* subject, std::shared_ptr<QZTween> tween);

  void SetCalibrateStart(const QZ::FloatDelegate& onProgress, float duration,
                         const QZ::VoidDelegate& onComplete, QZ::EaseType easeType,
                         QZTime::TimeSpaceType timeSpaceType, bool isLoop, Type type);
  void RemoveTimer();

  static host::Vector3 GetVectorForAxis(float amount, QZ::Axis axis);
  static std::shared_ptr<QZMoveTween> moveTo_(
      QZObject* qzObject, host::SceneObject* sceneObject, host::Vector3 modPosition, Type type,
      float duration = 0.5f, const QZ::VoidDelegate& onComplete = {},
      QZ::EaseType easeType = QZ::EaseType::Out,
      QZTime::TimeSpaceType timeSpaceType = QZTime::TimeSpaceType::Game, bool isLoop = false,
      const QZ::FloatDelegate& onProgress = {}, QZ::Axis _axis = QZ::Axis::X);
  static std::shared_ptr<QZScaleTween> scaleTo_(
      QZObject* qzObject, host::SceneObject* sceneObject, float scaleTarget, float duration = 0.5f,
      const QZ::VoidDelegate& onComplete = {}, QZ::EaseType easeType = QZ::EaseType::Out,
      QZTime::TimeSpaceType timeSpaceType = QZTime::TimeSpaceType::Game, bool isLoop = false,
      const QZ::FloatDelegate& onProgress = {});
  static std::shared_ptr<QZShakeTween> shake_(
      QZObject* qzObject, host::SceneObject* sceneObject, float magnitude = 10,
      float frequency = 10, float decay = 0.9f, QZ::Axis shakeAxis = QZ::Axis::Y,
      const QZ::VoidDelegate& onComplete = {},
      QZTime::TimeSpaceType timeSpaceType = QZTime::TimeSpaceType::Game,
      const QZ::FloatDelegate& onProgress = {});
  static std::shared_ptr<QZColorTween> colorTo_(
      QZObject* qzObject, host::SceneObject* sceneObject, host::Color colorTarget,
      float duration = 0.5f, const QZ::VoidDelegate& onComplete = {},
      QZ::EaseType easeType = QZ::EaseType::Out,
      QZTime::TimeSpaceType timeSpaceType = QZTime::TimeSpaceType::Game, bool isLoop = false,
      const QZ::FloatDelegate& onProgress = {});

  // The fields, ordered so that what a frame reads comes first and shares two cache lines.
 private:
  float progressValue = 0;  // linear, kept within 0..1 by RunTween
  float progressPerSecond = 0;
  bool isLooping = true;
  bool isReversing = false;
  // Cached; looked up again when the time service it came from is gone.
  QZTime::TimeSpace* timeSpace_ = nullptr;
  host::Ref<QZTime> timeSpaceOwner;

 protected:
  host::Ref<QZObject> qzObject;
  host::Ref<host::SceneObject> sceneObject;

 private:
  // The curve of easeType (the function QZEase::FunctionFor's delegate calls), set by Calibrate.
  QZEase::Curve ease = nullptr;
  QZ::FloatDelegate onProgress;
  QZ::VoidDelegate onComplete;

 public:
  State state = State::Start;  // never set to End: a finished tween stays Mid
  Type type = Type::To;

 private:
  float duration = 0.5f;
  QZ::EaseType easeType = QZ::EaseType::Out;
  QZTime::TimeSpaceType timeSpaceType_ = QZTime::TimeSpaceType::Game;

 protected:
  QZ::Axis axis = QZ::Axis::X;
};
