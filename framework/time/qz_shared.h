#pragma once
#include <memory>

#include "platform/host/delegate.h"

namespace host {
class SceneObject;
}
class QZSequenceCommand;

// The framework's callback and selector types.
namespace QZ {

using VoidDelegate = host::Delegate<void()>;
using ObjectDelegate = host::Delegate<void(host::SceneObject*)>;
using FloatDelegate = host::Delegate<void(float)>;
using IntDelegate = host::Delegate<void(int)>;
using EaseDelegate = host::Delegate<float(float, float, float)>;
// Shared, so that a callback of a locking command can keep the command to unlock it later.
using SeqComDelegate = host::Delegate<void(std::shared_ptr<QZSequenceCommand>)>;

// What a move or shake tween changes.
enum class Axis : int { X = 0, Y = 1, Z = 2, Scale = 3 };

// The easing curves, by number.
enum class EaseType : int {
  Linear = 0,
  Out = 1,
  In = 2,
  InOut = 3,
  BounceOut = 4,
  BounceIn = 5,
  BounceInOut = 6,
  BackOut = 7,
  BackIn = 8,
  BackInOut = 9,
  ElasticOut = 10,
  ElasticIn = 11,
  ElasticInOut = 12,
  SinIn = 13,
  SinOut = 14,
  SinInOut = 15,
  CircInOut = 16,
  QuadInOut = 17,
  QuartInOut = 18,
};

}  // namespace QZ
