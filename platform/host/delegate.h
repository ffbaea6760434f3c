#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <tuple>
#include <type_traits>
#include <utility>

#include "platform/host/component.h"
#include "platform/host/host_object.h"
#include "platform/host/method_table.h"

namespace host {

// One callback: a bound target and one method. Small, copyable, no heap allocation to bind a
// member function. Two delegates are equal when they call the same method on the same target.
//
// Targets that are host objects (components) are held weakly: the call resolves the target's
// id first and does nothing once it is gone. Targets given as shared_ptr (plain framework
// objects) are kept alive by the delegate. A closure is a new target each time it is made.
template <class Sig>
class Delegate;

template <class R, class... A>
class Delegate<R(A...)> {
 public:
  Delegate() = default;

  // Member of a host object (weak). A null target makes an empty delegate.
  template <class C, class M>
    requires std::is_base_of_v<HostObject, C> && std::is_member_function_pointer_v<M>
  Delegate(C* target, M method) {
    if (!target) return;
    BindMember(method);
    keep_ = Unowned(static_cast<typename detail::MemberTraits<M>::Class*>(target));
    weak_ = target->Id();
  }

  // Member of a shared plain object (strong). A null target makes an empty delegate.
  template <class C, class M>
    requires std::is_member_function_pointer_v<M>
  Delegate(std::shared_ptr<C> target, M method) {
    if (!target) return;
    BindMember(method);
    auto* self = static_cast<typename detail::MemberTraits<M>::Class*>(target.get());
    keep_ = std::shared_ptr<void>(std::move(target), self);
  }

  // The same bindings with the method known at compile time: equal to the forms above, and the
  // call goes straight to the method (no member-pointer dispatch). For hot per-frame callbacks.
  template <auto M, class C>
    requires std::is_base_of_v<HostObject, C>
  static Delegate Of(C* target) {
    Delegate d(target, M);
    if (d) d.thunk_ = &DirectThunk<M>;
    return d;
  }
  template <auto M, class C>
  static Delegate Of(std::shared_ptr<C> target) {
    Delegate d(std::move(target), M);
    if (d) d.thunk_ = &DirectThunk<M>;
    return d;
  }

  // A free or static function: no target.
  Delegate(R (*fn)(A...)) {
    if (!fn) return;
    static_assert(sizeof(fn) <= kMethodBytes);
    std::memcpy(method_, &fn, sizeof(fn));
    thunk_ = [](void*, const unsigned char* m, A... args) -> R {
      R (*f)(A...);
      std::memcpy(&f, m, sizeof(f));
      return f(std::forward<A>(args)...);
    };
  }

  // A closure: its own new target every time.
  template <class F>
    requires std::is_invocable_r_v<R, F&, A...> && (!std::is_pointer_v<std::decay_t<F>>) &&
             (!std::is_same_v<std::decay_t<F>, Delegate>)
  static Delegate FromClosure(F&& f) {
    auto holder = std::make_shared<std::decay_t<F>>(std::forward<F>(f));
    Delegate d;
    d.thunk_ = [](void* t, const unsigned char*, A... args) -> R {
      return (*static_cast<std::decay_t<F>*>(t))(std::forward<A>(args)...);
    };
    d.keep_ = std::move(holder);
    return d;
  }

  // A declared method of a component, bound by name (weak). The method must fit this
  // delegate's shape; `info.invoke` does the call.
  static Delegate FromMethod(Component* target, const MethodInfo* info);

  explicit operator bool() const { return thunk_ != nullptr; }
  bool IsWeak() const { return weak_.Valid(); }
  // False for a weak delegate whose target is gone (and for an empty one).
  bool TargetAlive() const {
    return thunk_ && (!weak_.Valid() || ObjectRegistry::IsAlive(weak_));
  }
  void* Target() const { return keep_.get(); }
  // The method's name where it is known (bound by name); "" otherwise.
  const char* Name() const {
    if (thunk_ != &DeclaredThunk) return "";
    const MethodInfo* mi;
    std::memcpy(&mi, method_, sizeof(mi));
    return mi->name.data();
  }
  ObjectId WeakTarget() const { return weak_; }

  // Calls the method; a gone weak target makes this a no-op returning R{}.
  R operator()(A... args) const {
    if (!thunk_) return R();
    if (weak_.Valid() && !ObjectRegistry::IsAlive(weak_)) return R();
    return thunk_(keep_.get(), method_, std::forward<A>(args)...);
  }

  // A weak target is identified by its id (its address may be reused once it is gone); any
  // other by its address, which the delegate keeps alive or which is static.
  friend bool operator==(const Delegate& a, const Delegate& b) {
    return a.Identity() == b.Identity() &&
           std::memcmp(a.method_, b.method_, kMethodBytes) == 0 &&
           (a.thunk_ == nullptr) == (b.thunk_ == nullptr);
  }

  std::size_t Hash() const {
    std::uint64_t h = Identity() * 0x9E3779B97F4A7C15ull;
    std::uint64_t words[kMethodBytes / 8];
    std::memcpy(words, method_, kMethodBytes);
    for (std::uint64_t w : words) h = (h ^ w) * 0x100000001B3ull;
    return static_cast<std::size_t>(h ^ (h >> 29));
  }

 private:
  static constexpr std::size_t kMethodBytes = 16;
  static constexpr std::uint64_t kWeakTag = std::uint64_t{1} << 63;
  using Thunk = R (*)(void*, const unsigned char*, A...);

  // Method bytes alone tell the kinds apart: a member pointer, a function pointer, a
  // MethodInfo address or nothing (a closure) never coincide for one identity.
  std::uint64_t Identity() const {
    return weak_.Valid() ? (kWeakTag | weak_.Packed())
                         : reinterpret_cast<std::uintptr_t>(keep_.get());
  }

  // Holds a target the delegate does not own: the aliasing form with no control block, so
  // copies cost no reference counting.
  static std::shared_ptr<void> Unowned(void* target) {
    return std::shared_ptr<void>(std::shared_ptr<void>(), target);
  }

  static R DeclaredThunk(void* t, const unsigned char* m, A... args);

  // The stored target points at the member's own class (adjusted at binding).
  template <auto M>
  static R DirectThunk(void* t, const unsigned char*, A... args) {
    using C = typename detail::MemberTraits<decltype(M)>::Class;
    return (static_cast<C*>(t)->*M)(std::forward<A>(args)...);
  }

  template <class M>
  void BindMember(M method) {
    using C = typename detail::MemberTraits<M>::Class;
    static_assert(sizeof(M) <= kMethodBytes, "member pointer too large");
    std::memset(method_, 0, kMethodBytes);
    std::memcpy(method_, &method, sizeof(M));
    thunk_ = [](void* t, const unsigned char* m, A... args) -> R {
      M mp;
      std::memcpy(&mp, m, sizeof(M));
      return (static_cast<C*>(t)->*mp)(std::forward<A>(args)...);
    };
  }

  // 48 bytes, laid out for the call: thunk, liveness, target, then the method bytes.
  Thunk thunk_ = nullptr;
  ObjectId weak_;
  std::shared_ptr<void> keep_;  // the target: owned (strong, closure) or not (weak, static)
  alignas(8) unsigned char method_[kMethodBytes] = {};
};

template <class R, class... A>
Delegate<R(A...)> Delegate<R(A...)>::FromMethod(Component* target, const MethodInfo* info) {
  static_assert(std::is_void_v<R> && sizeof...(A) <= 1,
                "declared methods bind only to delegates without a result and with <= 1 argument");
  Delegate d;
  if (!target || !info || !info->invoke) return d;
  d.keep_ = Unowned(target);
  d.weak_ = target->Id();
  std::memcpy(d.method_, &info, sizeof(info));
  d.thunk_ = &DeclaredThunk;
  return d;
}

template <class R, class... A>
R Delegate<R(A...)>::DeclaredThunk(void* t, const unsigned char* m, A... args) {
  if constexpr (std::is_void_v<R> && sizeof...(A) <= 1) {
    const MethodInfo* mi;
    std::memcpy(&mi, m, sizeof(mi));
    MethodArg arg;
    if constexpr (sizeof...(A) == 1) {
      using A0 = std::remove_cvref_t<std::tuple_element_t<0, std::tuple<A...>>>;
      if constexpr (std::is_same_v<A0, int>) arg.intValue = (args, ...);
      else if constexpr (std::is_same_v<A0, SceneObject*>) arg.object = (args, ...);
    }
    mi->invoke(*static_cast<Component*>(t), arg);
  } else {
    ((void)args, ...);
    (void)t;
    (void)m;
    return R();
  }
}

// Timer entries and tweens hold several of these; their size is a hot-path cost.
static_assert(sizeof(Delegate<void()>) == 48);

}  // namespace host

template <class Sig>
struct std::hash<host::Delegate<Sig>> {
  std::size_t operator()(const host::Delegate<Sig>& d) const noexcept { return d.Hash(); }
};
