// The factories of QZTween: each makes its kind, sets it up and starts it.
#include <memory>

#include "framework/sequence/qz_sequencer.h"
#include "framework/tween/qz_color_tween.h"
#include "framework/tween/qz_move_tween.h"
#include "framework/tween/qz_scale_tween.h"
#include "framework/tween/qz_shake_tween.h"
#include "framework/tween/qz_tween.h"

using Space = QZTime::TimeSpaceType;

// Puts the amount on one axis and leaves the other two at zero, so the single-axis moves can share
// the vector-based core: 5 on Y gives {0, 5, 0}. The sign is kept, so a negative amount moves the
// other way.
host::Vector3 QZTween::GetVectorForAxis(float amount, QZ::Axis forAxis) {
  switch (forAxis) {
    case QZ::Axis::X:
      return {amount, 0, 0};
    case QZ::Axis::Y:
      return {0, amount, 0};
    case QZ::Axis::Z:
      return {0, 0, amount};
    default:
      // An axis other than X, Y or Z yields the zero vector instead of failing, which used as an
      // offset means no movement.
      return host::Vector3::Zero();
  }
}

// ---------------------------------------------------------------- cores

std::shared_ptr<QZMoveTween> QZTween::moveTo_(QZObject* wrapper, host::SceneObject* object,
                                              host::Vector3 modPosition, Type targetType,
                                              float seconds, const QZ::VoidDelegate& complete,
                                              QZ::EaseType curve, Space space, bool isLoop,
                                              const QZ::FloatDelegate& progress,
                                              QZ::Axis _axis) {
  auto tween = std::make_shared<QZMoveTween>();
  QZTween& base = *tween;
  // The stored axis is the one the caller hands over, not necessarily the direction of travel:
  // MoveYBy passes X here although its vector is {0, amount, 0}.
  base.axis = _axis;
  // Without a subject the origin stays at zero, so the end point below is worked out from {0, 0,
  // 0}.
  host::Vector3 origin = host::Vector3::Zero();
  if (wrapper) {
    base.SetSubject(wrapper);
    // The origin is read once, while the factory runs. The wrapper is asked for its own Position,
    // whereas a bare scene object is read through its transform's local position, so a change to
    // one branch does not carry over to the other.
    origin = wrapper->Position();
  } else {
    // Reached with a null object by the overloads that take no subject, and also when a caller
    // passes a null wrapper. Both cases make the same call, and only the position read needs the
    // null check.
    base.SetSubject(object);
    if (object) origin = object->transform().LocalPosition();
  }
  // The end point depends on the origin, so this must follow the subject branch. The same vector
  // can mean different ends: targetType tells GetEndVector how to read it, and the axis picks the
  // component for SingleTo.
  tween->SetTarget(origin, QZMoveTween::GetEndVector(origin, modPosition, targetType, _axis));
  // Comes last because it starts the tween, so subject, axis and end points must already be in
  // place. The progress delegate goes first here, though the factories take it last; targetType is
  // passed on so that the tween is set up with the same type its end point was computed with.
  base.SetCalibrateStart(progress, seconds, complete, curve, space, isLoop, targetType);
  return tween;
}

// Shared core of the three ScaleTo overloads. The wrapper wins if both pointers are set; with
// neither, the subject is set to a null scene object. Unlike the move core, it reads no starting
// value from the subject and hands over only the target.
std::shared_ptr<QZScaleTween> QZTween::scaleTo_(QZObject* wrapper, host::SceneObject* object,
                                                float scaleTarget, float seconds,
                                                const QZ::VoidDelegate& complete,
                                                QZ::EaseType curve, Space space, bool isLoop,
                                                const QZ::FloatDelegate& progress) {
  auto tween = std::make_shared<QZScaleTween>();
  QZTween& base = *tween;
  if (wrapper)
    base.SetSubject(wrapper);
  else
    base.SetSubject(object);
  tween->SetScaleTarget(scaleTarget);
  // The type is fixed to To, since the scale factories offer no relative form. The target has to
  // be set before this call starts the tween.
  base.SetCalibrateStart(progress, seconds, complete, curve, space, isLoop, Type::To);
  return tween;
}

// Shared core of the three Shake overloads. It takes no duration, curve or loop flag because it
// fixes all three itself: 0 seconds, Linear and no loop. How long a shake lasts is therefore
// controlled through its decay, not through a time argument.
std::shared_ptr<QZShakeTween> QZTween::shake_(QZObject* wrapper, host::SceneObject* object,
                                              float magnitude, float frequency, float decay,
                                              QZ::Axis shakeAxis, const QZ::VoidDelegate& complete,
                                              Space space, const QZ::FloatDelegate& progress) {
  auto tween = std::make_shared<QZShakeTween>();
  QZTween& base = *tween;
  base.axis = shakeAxis;
  if (wrapper)
    base.SetSubject(wrapper);
  else
    base.SetSubject(object);
  // The axis goes to the shake itself as well as to the base field set above, so a change to one
  // must be made to both. The parameters must be in before the start below.
  tween->SetShake(magnitude, frequency, decay, shakeAxis);
  // Duration 0: the linear progress never moves; the decay ends the shake.
  base.SetCalibrateStart(progress, 0, complete, QZ::EaseType::Linear, space, false, Type::To);
  return tween;
}

// Shared core of the three ColorTo overloads. The curve parameter is unnamed because it is not
// used: the tween is started with Linear whatever the caller passes, so ColorTo with any curve
// runs the same as with Linear.
std::shared_ptr<QZColorTween> QZTween::colorTo_(QZObject* wrapper, host::SceneObject* object,
                                                host::Color colorTarget, float seconds,
                                                const QZ::VoidDelegate& complete, QZ::EaseType,
                                                Space space, bool isLoop,
                                                const QZ::FloatDelegate& progress) {
  auto tween = std::make_shared<QZColorTween>();
  QZTween& base = *tween;
  if (wrapper)
    base.SetSubject(wrapper);
  else
    base.SetSubject(object);
  // Set before the start, like the subject, so that the tween does not begin without its target
  // colour.
  tween->SetColor(colorTarget);
  base.SetCalibrateStart(progress, seconds, complete, QZ::EaseType::Linear, space, isLoop,
                         Type::To);
  return tween;
}

// ---------------------------------------------------------------- moves

#define QZ_MOVE_FACTORY(Name, TARGET, VECTOR, TYPE, AXIS)                                             \
  std::shared_ptr<QZMoveTween> QZTween::Name(QZObject* wrapper, TARGET, float seconds,           \
                                             const QZ::VoidDelegate& complete, QZ::EaseType curve, \
                                             Space space, bool isLoop,                           \
                                             const QZ::FloatDelegate& progress) {                \
    return moveTo_(wrapper, nullptr, VECTOR, TYPE, seconds, complete, curve, space, isLoop, \
                   progress, AXIS);                                                              \
  }                                                                                              \
  std::shared_ptr<QZMoveTween> QZTween::Name(host::SceneObject* object, TARGET, float seconds,    \
                                             const QZ::VoidDelegate& complete, QZ::EaseType curve, \
                                             Space space, bool isLoop,                           \
                                             const QZ::FloatDelegate& progress) {                \
    return moveTo_(nullptr, object, VECTOR, TYPE, seconds, complete, curve, space, isLoop,  \
                   progress, AXIS);                                                              \
  }                                                                                              \
  std::shared_ptr<QZMoveTween> QZTween::Name(TARGET, float seconds,                              \
                                             const QZ::VoidDelegate& complete, QZ::EaseType curve, \
                                             Space space, bool isLoop,                           \
                                             const QZ::FloatDelegate& progress) {                \
    return moveTo_(nullptr, nullptr, VECTOR, TYPE, seconds, complete, curve, space, isLoop, \
                   progress, AXIS);                                                              \
  }

// Each use of the macro defines three overloads: for a wrapper, for a scene object and for no
// subject. TARGET is pasted in as a whole parameter and VECTOR is evaluated inside the body, so
// the parameter name must match in both. MoveXBy with 3, for example, calls moveTo_ with {3, 0, 0}
// and By. The commas inside GetVectorForAxis are shielded by its parentheses; a bare comma in an
// argument would split it.
QZ_MOVE_FACTORY(MoveTo, host::Vector3 moveVector, moveVector, Type::To, QZ::Axis::X)
QZ_MOVE_FACTORY(MoveBy, host::Vector3 moveVector, moveVector, Type::By, QZ::Axis::X)
QZ_MOVE_FACTORY(MoveXBy, float amount, GetVectorForAxis(amount, QZ::Axis::X), Type::By, QZ::Axis::X)
QZ_MOVE_FACTORY(MoveXTo, float amount, GetVectorForAxis(amount, QZ::Axis::X), Type::SingleTo,
                QZ::Axis::X)
// The axis matters only for SingleTo: a Y offset read as By keeps X.
QZ_MOVE_FACTORY(MoveYBy, float amount, GetVectorForAxis(amount, QZ::Axis::Y), Type::By, QZ::Axis::X)
QZ_MOVE_FACTORY(MoveYTo, float amount, GetVectorForAxis(amount, QZ::Axis::Y), Type::SingleTo,
                QZ::Axis::Y)
#undef QZ_MOVE_FACTORY

// ---------------------------------------------------------------- scale, shake, colour

std::shared_ptr<QZScaleTween> QZTween::ScaleTo(QZObject* wrapper, float scaleTarget, float seconds,
                                               const QZ::VoidDelegate& complete, QZ::EaseType curve,
                                               Space space, bool isLoop,
                                               const QZ::FloatDelegate& progress) {
  return scaleTo_(wrapper, nullptr, scaleTarget, seconds, complete, curve, space, isLoop, progress);
}
// This overload and the wrapper one differ only in pointer type, so a literal nullptr as the
// subject is ambiguous and does not compile; use the overload without a subject instead.
std::shared_ptr<QZScaleTween> QZTween::ScaleTo(host::SceneObject* object, float scaleTarget,
                                               float seconds, const QZ::VoidDelegate& complete,
                                               QZ::EaseType curve, Space space, bool isLoop,
                                               const QZ::FloatDelegate& progress) {
  return scaleTo_(nullptr, object, scaleTarget, seconds, complete, curve, space, isLoop, progress);
}
std::shared_ptr<QZScaleTween> QZTween::ScaleTo(float scaleTarget, float seconds,
                                               const QZ::VoidDelegate& complete, QZ::EaseType curve,
                                               Space space, bool isLoop,
                                               const QZ::FloatDelegate& progress) {
  // Two nulls select the path without a subject, the same one a null wrapper or null object ends
  // up on.
  return scaleTo_(nullptr, nullptr, scaleTarget, seconds, complete, curve, space, isLoop, progress);
}

std::shared_ptr<QZShakeTween> QZTween::Shake(QZObject* wrapper, float magnitude, float frequency,
                                             float decay, QZ::Axis shakeAxis,
                                             const QZ::VoidDelegate& complete, Space space,
                                             const QZ::FloatDelegate& progress) {
  return shake_(wrapper, nullptr, magnitude, frequency, decay, shakeAxis, complete, space, progress);
}
std::shared_ptr<QZShakeTween> QZTween::Shake(host::SceneObject* object, float magnitude,
                                             float frequency, float decay, QZ::Axis shakeAxis,
                                             const QZ::VoidDelegate& complete, Space space,
                                             const QZ::FloatDelegate& progress) {
  return shake_(nullptr, object, magnitude, frequency, decay, shakeAxis, complete, space, progress);
}
std::shared_ptr<QZShakeTween> QZTween::Shake(float magnitude, float frequency, float decay,
                                             QZ::Axis shakeAxis, const QZ::VoidDelegate& complete,
                                             Space space, const QZ::FloatDelegate& progress) {
  // The order here is complete, space, progress, with no curve or loop flag between them, unlike
  // the scale and colour calls.
  return shake_(nullptr, nullptr, magnitude, frequency, decay, shakeAxis, complete, space,
                progress);
}

std::shared_ptr<QZColorTween> QZTween::ColorTo(QZObject* wrapper, host::Color colorTarget,
                                               float seconds, const QZ::VoidDelegate& complete,
                                               QZ::EaseType curve, Space space, bool isLoop,
                                               const QZ::FloatDelegate& progress) {
  // The curve is forwarded only to keep the signature in line with the other factories; colorTo_
  // drops it.
  return colorTo_(wrapper, nullptr, colorTarget, seconds, complete, curve, space, isLoop, progress);
}
std::shared_ptr<QZColorTween> QZTween::ColorTo(host::SceneObject* object, host::Color colorTarget,
                                               float seconds, const QZ::VoidDelegate& complete,
                                               QZ::EaseType curve, Space space, bool isLoop,
                                               const QZ::FloatDelegate& progress) {
  return colorTo_(nullptr, object, colorTarget, seconds, complete, curve, space, isLoop, progress);
}
std::shared_ptr<QZColorTween> QZTween::ColorTo(host::Color colorTarget, float seconds,
                                               const QZ::VoidDelegate& complete, QZ::EaseType curve,
                                               Space space, bool isLoop,
                                               const QZ::FloatDelegate& progress) {
  return colorTo_(nullptr, nullptr, colorTarget, seconds, complete, curve, space, isLoop,
                  progress);
}

// ---------------------------------------------------------------- value, sequence

std::shared_ptr<QZTween> QZTween::ValueTo(const QZ::FloatDelegate& progress, float seconds,
                                          const QZ::VoidDelegate& complete, QZ::EaseType curve,
                                          Space space, bool isLoop) {
  // A plain base tween with no subject set: its effect reaches the caller through the progress
  // delegate, which is why that parameter comes first here instead of last.
  auto tween = std::make_shared<QZTween>();
  tween->SetCalibrateStart(progress, seconds, complete, curve, space, isLoop, Type::To);
  return tween;
}

// Makes one copy of the given tween per object and schedules the copies in list order; the given
// tween itself is not started here. The result matches objectList index by index, so an object
// listed twice gets two copies.
std::vector<std::shared_ptr<QZTween>> QZTween::SequenceTween(
    const std::vector<QZObject*>& objectList, const std::shared_ptr<QZTween>& tween, float delay) {
  std::vector<std::shared_ptr<QZTween>> copies;
  // A null tween gives an empty result, whatever the length of objectList, so callers must not
  // index the result without checking its size.
  if (!tween) return copies;
  copies.reserve(objectList.size());
  // Nobody keeps the sequencer: its timer does while a start is pending. With delay 0 each Add
  // starts its copy at once; Start only arms a timer, no callback runs inside this loop.
  auto sequencer = std::make_shared<QZSequencer>("Tween Sequencer", true, false);
  for (QZObject* object : objectList) {
    // Entries of objectList are not checked: a null one is passed on to CopyTo and still takes up
    // its place in the sequence.
    std::shared_ptr<QZTween> copy = tween->CopyTo(object, nullptr);
    // Queued in turn with the same delay: with 0.5 and three objects the starts fall at about 0.5,
    // 1.0 and 1.5 seconds. The delegate must be built before the move below, which leaves copy
    // null.
    sequencer->Add(QZ::VoidDelegate(copy, &QZTween::Start), delay, 1);
    copies.push_back(std::move(copy));
  }
  return copies;
}
