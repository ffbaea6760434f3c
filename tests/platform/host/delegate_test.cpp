/*
 * Pins down how host::Delegate binds, compares and calls its targets: components, shared objects,
 * free functions and closures. The tests turn on ownership: a component target may die while
 * delegates still point at it, and a call then does nothing, whereas a shared target is kept alive
 * by the delegate. Equality and hash have to agree, because delegates serve as keys in hashed
 * sets.
 */
#include <gtest/gtest.h>

#include <memory>
#include <unordered_set>

#include "platform/host/delegate.h"
#include "platform/host/host.h"
#include "tests/platform/host/test_behaviours.h"
#include "tests/support/host_fixture.h"

namespace {

using Journal = std::vector<std::string>;
using Void = host::Delegate<void()>;
class Delegates : public testing_support::HostFixture {};

// A target that is no component, so the delegate holds it through a shared_ptr.
struct Plain {
  int calls = 0;
  void Hit() { ++calls; }
  void Other() {}
};

void FreeA() {}
void FreeB() {}

TEST_F(Delegates, EqualityIsSameTargetAndSameMethod) {
  auto* o = H().CreateObject("o");
  auto* a = o->AddComponent<Recorder>();
  auto* b = o->AddComponent<Recorder>();
  auto plain = std::make_shared<Plain>();
  auto lambda = [] {};
  struct Row {
    const char* what;
    Void x, y;
    bool equal;
  };
  // The two sides are built separately in each row, so equality has to come from the binding.
  // Binding at compile time equals binding by pointer, but a method found by name is equal only to
  // another found by name. Two closures differ even when made from the same lambda.
  const Row rows[] = {
      {"same component, same method", Void(a, &Recorder::Ping), Void(a, &Recorder::Ping), true},
      {"same component, other method", Void(a, &Recorder::Ping), Void(a, &Recorder::Update), false},
      {"other component, same method", Void(a, &Recorder::Ping), Void(b, &Recorder::Ping), false},
      {"shared object, same method", Void(plain, &Plain::Hit), Void(plain, &Plain::Hit), true},
      {"shared object, other method", Void(plain, &Plain::Hit), Void(plain, &Plain::Other), false},
      {"compile-time binding", Void::Of<&Recorder::Ping>(a), Void(a, &Recorder::Ping), true},
      {"compile-time binding, other method", Void::Of<&Recorder::Ping>(a), Void(a, &Recorder::Update), false},
      {"compile-time binding, shared", Void::Of<&Plain::Hit>(plain), Void(plain, &Plain::Hit), true},
      {"free functions", Void(&FreeA), Void(&FreeA), true},
      {"other free functions", Void(&FreeA), Void(&FreeB), false},
      {"closures made anew", Void::FromClosure(lambda), Void::FromClosure(lambda), false},
      {"by name vs by pointer", Void(a, &Recorder::Ping),
       Void::FromMethod(a, a->Methods().Find("Ping", host::ParamKind::None)), false},
      {"by name twice", Void::FromMethod(a, a->Methods().Find("Ping", host::ParamKind::None)),
       Void::FromMethod(a, a->Methods().Find("Ping", host::ParamKind::None)), true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    EXPECT_EQ(r.x == r.y, r.equal);
    // Equal delegates must hash alike; unequal ones may collide, so nothing is asked of their
    // hashes.
    if (r.equal) {
      EXPECT_EQ(r.x.Hash(), r.y.Hash());
    }
  }
  const Void closure = Void::FromClosure(lambda);
  const Void copy = closure;
  EXPECT_EQ(copy, closure) << "a copy of a closure delegate is the same key";
  // The first two are one key and b's is another, hence two entries.
  std::unordered_set<Void> set{Void(a, &Recorder::Ping), Void(a, &Recorder::Ping), Void(b, &Recorder::Ping)};
  EXPECT_EQ(set.size(), 2u);
}

TEST_F(Delegates, DestroyedComponentTargetIsNeverCalled) {
  Journal j;
  auto* o = H().CreateObject("o");
  auto* r = o->AddComponent<Recorder>(&j);
  Void d(r, &Recorder::Ping);
  // Each of the three ways to bind a component gets its own delegate, as each has to notice the
  // death of its target.
  Void direct = Void::Of<&Recorder::Ping>(r);
  direct();
  host::Delegate<void(int)> byName =
      host::Delegate<void(int)>::FromMethod(r, r->Methods().Find("PingInt", host::ParamKind::Int));
  d();
  byName(5);
  EXPECT_EQ(j.back(), "r.PingInt 5");
  H().Destroy(o);
  Step(0.1f);  // memory released: a call would be a use after free (the asan build proves it)
  // Destruction writes its own entries to the journal; they are cleared so that only calls made
  // through the delegates could show up.
  j.clear();
  EXPECT_FALSE(d.TargetAlive());
  d();
  direct();
  byName(6);
  EXPECT_TRUE(j.empty());
}

// The weak_ptr watches the object without holding it, so whether it has expired tells if the
// delegate was the last owner.
TEST_F(Delegates, SharedTargetLivesAsLongAsADelegateHoldsIt) {
  std::weak_ptr<Plain> watch;
  Void d;
  {
    auto p = std::make_shared<Plain>();
    watch = p;
    d = Void(p, &Plain::Hit);
  }
  ASSERT_FALSE(watch.expired());
  d();
  EXPECT_EQ(watch.lock()->calls, 1);
  // Assigning an empty delegate drops the last reference.
  d = Void();
  EXPECT_TRUE(watch.expired());
}

TEST_F(Delegates, ResultsAndArgumentsPassThrough) {
  // The plus sign turns the lambda into a plain function pointer, so this goes through the free
  // function binding. 2 + (12 - 2) * 0.5 = 7.
  host::Delegate<float(float, float, float)> ease(+[](float a, float b, float t) { return a + (b - a) * t; });
  EXPECT_FLOAT_EQ(ease(2, 12, 0.5f), 7);
  int seen = 0;
  auto d = host::Delegate<void(int)>::FromClosure([&seen](int v) { seen = v; });
  d(9);
  EXPECT_EQ(seen, 9);
  EXPECT_FLOAT_EQ(host::Delegate<float(float, float, float)>()(1, 2, 3), 0) << "empty gives R{}";
}

// Binding to nothing gives the empty delegate: false, equal to Void(), a call does nothing.
TEST_F(Delegates, ANullTargetMakesAnEmptyDelegate) {
  // Typed null variables pick the same overloads as real targets would; a bare nullptr would not
  // say which kind is meant.
  Recorder* noComponent = nullptr;
  std::shared_ptr<Plain> noPlain;
  void (*noFunction)() = nullptr;
  const struct {
    const char* what;
    Void d;
  } rows[] = {
      {"component member", Void(noComponent, &Recorder::Ping)},
      {"component member, direct", Void::Of<&Recorder::Ping>(noComponent)},
      {"shared member", Void(noPlain, &Plain::Hit)},
      {"shared member, direct", Void::Of<&Plain::Hit>(noPlain)},
      {"free function", Void(noFunction)},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    EXPECT_FALSE(r.d);
    EXPECT_EQ(r.d, Void());
    EXPECT_FALSE(r.d.TargetAlive());
    // Reaching the next row is the check here: a call through the null target would crash.
    r.d();
  }
}

}  // namespace
