// One tick of the time service against a plain loop of std::function calls doing the same work.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

#include "bench/alloc_counter.h"
#include "framework/time/qz_time.h"
#include "platform/host/host.h"

namespace {

class Target : public host::Component {
  HOST_COMPONENT_NO_METHODS(Target, host::Component)
  void Hit() { ++hits; }
  long hits = 0;
};

struct Scene {
  std::vector<Target*> targets;
  explicit Scene(int n) {
    host::Host::ResetForTests();
    host::Host::Instance().Step(1.0f / 60);
    auto* o = host::Host::Instance().CreateObject("targets");
    targets.reserve(n);
    for (int i = 0; i < n; ++i) targets.push_back(o->AddComponent<Target>());
  }
};

using Clock = std::chrono::steady_clock;

double NanosPerPass(Clock::time_point a, Clock::time_point b, std::int64_t passes) {
  return std::chrono::duration<double, std::nano>(b - a).count() / static_cast<double>(passes);
}

std::vector<std::function<void()>> PlainCalls(const std::vector<Target*>& targets) {
  std::vector<std::function<void()>> calls;
  calls.reserve(targets.size());
  for (Target* t : targets) calls.emplace_back([t] { t->Hit(); });
  return calls;
}

template <class F>
double RoundNanos(F&& pass, std::int64_t passes) {
  const auto a = Clock::now();
  for (std::int64_t i = 0; i < passes; ++i) pass();
  return NanosPerPass(a, Clock::now(), passes);
}

// The baseline of the same run: the same targets called through std::function in a plain loop.
// Rounds of the two alternate, so that both see the same machine, and the best round of each is
// compared (the least disturbed by other work on a shared machine).
template <class F>
double BestRatio(const std::vector<Target*>& targets, F&& pass) {
  auto calls = PlainCalls(targets);
  const std::int64_t passes = std::max<std::int64_t>(20, 2'000'000 / static_cast<std::int64_t>(targets.size()));
  double plain = 1e300, measured = 1e300;
  for (int round = 0; round < 7; ++round) {
    plain = std::min(plain, RoundNanos([&] { for (auto& f : calls) f(); }, passes));
    measured = std::min(measured, RoundNanos(pass, passes));
  }
  benchmark::DoNotOptimize(targets.front()->hits);
  return measured / plain;
}

void Tick(benchmark::State& state, float gap) {
  const int n = static_cast<int>(state.range(0));
  Scene scene(n);
  for (Target* t : scene.targets) QZTime::Add(QZ::VoidDelegate::Of<&Target::Hit>(t), gap, 0);
  QZTime* time = QZTime::Singleton();
  time->Update();  // the lists are rebuilt: membership is steady from here on
  time->Update();
  const double ratio = BestRatio(scene.targets, [time] { time->Update(); });
  const auto before = AllocationCount();
  for (auto _ : state) time->Update();
  const auto allocs = AllocationCount() - before;
  state.counters["ratio_to_plain_loop"] = ratio;
  state.counters["ns_per_timer"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * n,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["allocs_per_tick"] = static_cast<double>(allocs) / static_cast<double>(state.iterations());
}

void BM_TickGapZero(benchmark::State& state) { Tick(state, 0); }
void BM_TickGap(benchmark::State& state) { Tick(state, 0.5f); }

// The baseline: the same calls through std::function, no bookkeeping.
void BM_PlainStdFunctionLoop(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Scene scene(n);
  std::vector<std::function<void()>> calls;
  calls.reserve(n);
  for (Target* t : scene.targets) calls.emplace_back([t] { t->Hit(); });
  const auto before = AllocationCount();
  for (auto _ : state)
    for (auto& f : calls) f();
  state.counters["ns_per_timer"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * n,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["allocs_per_tick"] =
      static_cast<double>(AllocationCount() - before) / static_cast<double>(state.iterations());
}

// The floor the delegates set: the same calls through a contiguous array of delegates (weak
// targets, so each call also tests liveness), measured against the plain loop of the same run.
void BM_PlainDelegateLoop(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Scene scene(n);
  std::vector<QZ::VoidDelegate> calls;
  calls.reserve(n);
  for (Target* t : scene.targets) calls.push_back(QZ::VoidDelegate::Of<&Target::Hit>(t));
  const double ratio = BestRatio(scene.targets, [&calls] {
    for (auto& d : calls) d();
  });
  for (auto _ : state)
    for (auto& d : calls) d();
  state.counters["ratio_to_plain_loop"] = ratio;
  state.counters["ns_per_timer"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * n,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_PlainStdFunctionLoop)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(BM_PlainDelegateLoop)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(BM_TickGapZero)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(BM_TickGap)->Arg(1000)->Arg(10000)->Arg(100000);

}  // namespace

BENCHMARK_MAIN();
