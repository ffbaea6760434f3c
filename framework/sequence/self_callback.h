#pragma once
#include <memory>

#include "framework/time/qz_shared.h"

// Plain framework objects (tweens, sequencers, loaders) run on timers of the time service. The
// timer's callback is a strong delegate: while the time service holds it, the object lives, and
// once the timer is removed and nobody else holds the object, it is released.
namespace QZ {

// The callback that arms `self`'s timer; `self` must be owned by a std::shared_ptr (otherwise
// std::bad_weak_ptr is thrown, rather than arming a timer on an object nobody keeps alive).
// The method is bound at compile time: the per-frame call goes straight to it.
template <auto M, class T>
VoidDelegate SelfCallback(T& self) {
  return VoidDelegate::Of<M>(self.shared_from_this());
}

// A delegate equal to SelfCallback<M>(self) that owns nothing: the key for removing the
// timer, usable in any state (no owner needed, no reference count touched).
template <auto M, class T>
VoidDelegate SelfCallbackKey(T* self) {
  return VoidDelegate(std::shared_ptr<T>(std::shared_ptr<void>(), self), M);
}

}  // namespace QZ
