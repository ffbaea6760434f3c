#pragma once
#include <array>
#include <cstddef>
#include <string_view>
#include <tuple>
#include <type_traits>

namespace host {

class Component;
class SceneObject;

// What a declared method takes, as far as by-name binding and messages care.
enum class ParamKind { None, Int, Object, Other };

struct MethodArg {
  int intValue = 0;
  SceneObject* object = nullptr;
};

// One public method a behaviour class declares itself.
struct MethodInfo {
  std::string_view name;
  ParamKind param = ParamKind::Other;
  bool returnsVoid = false;
  // Set only for the callable shapes (no result; no argument, one int or one scene object).
  void (*invoke)(Component&, const MethodArg&) = nullptr;
};

// A class's declared methods in declaration order, with the base class's table behind it.
struct MethodTable {
  std::string_view className;
  const MethodTable* base = nullptr;
  const MethodInfo* methods = nullptr;
  std::size_t count = 0;

  const MethodInfo* begin() const { return methods; }
  const MethodInfo* end() const { return methods + count; }
  // First method of that name and kind in this class or its bases.
  const MethodInfo* Find(std::string_view name, ParamKind kind) const {
    for (const MethodTable* t = this; t; t = t->base)
      for (const MethodInfo& m : *t)
        if (m.name == name && m.param == kind && m.invoke) return &m;
    return nullptr;
  }
};

namespace detail {
template <class T>
struct MemberTraits;
template <class C, class R, class... A>
struct MemberTraits<R (C::*)(A...)> {
  using Class = C;
  using Result = R;
  static constexpr std::size_t arity = sizeof...(A);
  template <std::size_t I>
  using Arg = std::tuple_element_t<I, std::tuple<A...>>;
};
template <class C, class R, class... A>
struct MemberTraits<R (C::*)(A...) const> : MemberTraits<R (C::*)(A...)> {};
}  // namespace detail

template <auto M>
constexpr MethodInfo MakeMethod(std::string_view name) {
  using Traits = detail::MemberTraits<decltype(M)>;
  using C = typename Traits::Class;
  MethodInfo info;
  info.name = name;
  info.returnsVoid = std::is_void_v<typename Traits::Result>;
  if constexpr (Traits::arity == 0) {
    info.param = ParamKind::None;
    if constexpr (std::is_void_v<typename Traits::Result>)
      info.invoke = [](Component& c, const MethodArg&) { (static_cast<C&>(c).*M)(); };
  } else if constexpr (Traits::arity == 1) {
    using A0 = std::remove_cvref_t<typename Traits::template Arg<0>>;
    if constexpr (std::is_same_v<A0, int>) {
      info.param = ParamKind::Int;
      if constexpr (std::is_void_v<typename Traits::Result>)
        info.invoke = [](Component& c, const MethodArg& a) { (static_cast<C&>(c).*M)(a.intValue); };
    } else if constexpr (std::is_same_v<A0, SceneObject*>) {
      info.param = ParamKind::Object;
      if constexpr (std::is_void_v<typename Traits::Result>)
        info.invoke = [](Component& c, const MethodArg& a) { (static_cast<C&>(c).*M)(a.object); };
    }
  }
  return info;
}

template <class... M>
constexpr auto MethodList(M... m) {
  return std::array<MethodInfo, sizeof...(M)>{m...};
}

}  // namespace host

// Declares the method table of a component class; pair with HOST_COMPONENT in the class body.
#define HOST_METHODS(Class, ...)                                                          \
  const ::host::MethodTable& Class::StaticMethods() {                                     \
    static constexpr auto kList = ::host::MethodList(__VA_ARGS__);                        \
    static const ::host::MethodTable kTable{Class::StaticClassName(), &Class::BaseComponent::StaticMethods(), \
                                            kList.data(), kList.size()};                  \
    return kTable;                                                                        \
  }
#define HOST_METHOD(Class, Name) ::host::MakeMethod<&Class::Name>(#Name)
// For an overloaded name: the member-pointer type picks the overload.
#define HOST_METHOD_AS(Class, Name, MemberType) \
  ::host::MakeMethod<static_cast<MemberType>(&Class::Name)>(#Name)
