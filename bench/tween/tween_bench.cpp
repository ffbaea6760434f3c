// One frame of 10,000 running move tweens on wrappers, against a plain loop that advances the
// same progress, evaluates the same curve and writes the same three coordinates (projected to
// the transform, as the tween does) on the same wrappers, measured in the same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "bench/alloc_counter.h"
#include "framework/core/qz_object.h"
#include "framework/time/qz_time.h"
#include "framework/tween/qz_ease.h"
#include "framework/tween/qz_move_tween.h"
#include "platform/host/host.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr float kFrame = 1.0f / 60;
// Long enough that no tween finishes while measured.
constexpr float kDuration = 1e6f;

struct Scene {
  std::vector<QZObject*> wrappers;
  explicit Scene(int n) {
    host::Host::ResetForTests();
    host::Host& h = host::Host::Instance();
    h.Step(kFrame);  // sets the frame delta the time spaces read
    wrappers.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
      host::SceneObject* o = h.CreateObject("w");
      o->transform().LocalPosition({static_cast<float>(i), 0, 0});
      wrappers.push_back(o->AddComponent<QZObject>());
    }
  }
};

double NanosPerPass(Clock::time_point a, Clock::time_point b, std::int64_t passes) {
  return std::chrono::duration<double, std::nano>(b - a).count() / static_cast<double>(passes);
}

// What a hand-written animation loop does for the same effect, without the engine. As the
// project's rules ask of code that keeps scene objects across frames, it holds the wrapper
// weakly and tests it before each write (the tween does the same); the raw-pointer variant is
// measured too, for reference.
template <class Holder>
struct PlainMove {
  Holder w;
  host::Vector3 start, end;
  float progress = 0;
};

QZObject* Live(QZObject* w) { return w; }
QZObject* Live(const host::Ref<QZObject>& w) { return w.Get(); }

template <class Holder>
void PlainPass(std::vector<PlainMove<Holder>>& moves, float rate, float dt) {
  for (PlainMove<Holder>& m : moves) {
    m.progress += rate * dt;
    if (!(m.progress < 1)) m.progress = 1;
    float p = QZEase::EaseOutCubic(0, 1, m.progress);
    p = p < 0 ? 0.0f : (p > 1 ? 1.0f : p);
    QZObject* w = Live(m.w);
    if (!w) continue;
    w->x(m.start.x + (m.end.x - m.start.x) * p);
    w->y(m.start.y + (m.end.y - m.start.y) * p);
    w->z(m.start.z + (m.end.z - m.start.z) * p);
    if (!w->AutoProjection()) w->Project();
  }
}

template <class Holder>
std::vector<PlainMove<Holder>> PlainMoves(const std::vector<QZObject*>& wrappers) {
  std::vector<PlainMove<Holder>> moves;
  moves.reserve(wrappers.size());
  for (QZObject* w : wrappers)
    moves.push_back({Holder(w), w->Position(), w->Position() + host::Vector3{3, 2, 1}});
  return moves;
}

// Rounds of the two loops alternate, so that both see the same machine; the best round of each
// is compared (the least disturbed by other work on the machine).
struct Best {
  double tween = 1e300, plain = 1e300, raw = 1e300;
};

template <class F>
double RoundNanos(F&& pass, std::int64_t passes) {
  const auto a = Clock::now();
  for (std::int64_t i = 0; i < passes; ++i) pass();
  return NanosPerPass(a, Clock::now(), passes);
}

Best CompareInRounds(QZTime* time, const std::vector<QZObject*>& wrappers) {
  auto plain = PlainMoves<host::Ref<QZObject>>(wrappers);
  auto raw = PlainMoves<QZObject*>(wrappers);
  const float dt = QZTime::GetTimeSpaceOf(QZTime::TimeSpaceType::Game).DeltaTime();
  const std::int64_t passes =
      std::max<std::int64_t>(20, 5'000'000 / static_cast<std::int64_t>(wrappers.size()));
  Best best;
  for (int round = 0; round < 7; ++round) {
    best.plain = std::min(best.plain, RoundNanos([&] { PlainPass(plain, 1 / kDuration, dt); }, passes));
    best.raw = std::min(best.raw, RoundNanos([&] { PlainPass(raw, 1 / kDuration, dt); }, passes));
    best.tween = std::min(best.tween, RoundNanos([&] { time->Update(); }, passes));
  }
  benchmark::DoNotOptimize(plain.front().progress);
  benchmark::DoNotOptimize(raw.front().progress);
  return best;
}

void Counters(benchmark::State& state, const char* name, double nanos, std::uint64_t allocs,
              int n) {
  state.counters[name] = nanos / n;
  state.counters["allocs_per_frame"] =
      static_cast<double>(allocs) / static_cast<double>(state.iterations());
}

// The time service's tick: every tween's RunTween through its timer.
void BM_MoveTweens(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Scene scene(n);
  std::vector<std::shared_ptr<QZMoveTween>> tweens;
  tweens.reserve(static_cast<std::size_t>(n));
  for (QZObject* w : scene.wrappers)
    tweens.push_back(QZTween::MoveBy(w, {3, 2, 1}, kDuration, {}, QZ::EaseType::Out));
  QZTime* time = QZTime::Singleton();
  time->Update();  // the tweens join the list
  time->Update();
  const Best best = CompareInRounds(time, scene.wrappers);
  const auto before = AllocationCount();
  const auto a = Clock::now();
  for (auto _ : state) time->Update();
  const auto b = Clock::now();
  const double nanos = NanosPerPass(a, b, state.iterations());
  Counters(state, "ns_per_tween", nanos, AllocationCount() - before, n);
  state.counters["best_ns_per_tween"] = best.tween / n;
  state.counters["plain_best_ns_per_object"] = best.plain / n;
  state.counters["ratio_to_plain_loop"] = best.tween / best.plain;
  state.counters["ratio_to_raw_pointer_loop"] = best.tween / best.raw;
  benchmark::DoNotOptimize(scene.wrappers.front()->Position());
}

// The baselines on their own.
template <class Holder>
void PlainLoop(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Scene scene(n);
  std::vector<PlainMove<Holder>> moves = PlainMoves<Holder>(scene.wrappers);
  QZTime::Singleton()->Update();
  const float dt = QZTime::GetTimeSpaceOf(QZTime::TimeSpaceType::Game).DeltaTime();
  const auto before = AllocationCount();
  const auto a = Clock::now();
  for (auto _ : state) PlainPass(moves, 1 / kDuration, dt);
  const auto b = Clock::now();
  Counters(state, "ns_per_object", NanosPerPass(a, b, state.iterations()),
           AllocationCount() - before, n);
  benchmark::DoNotOptimize(moves.front().progress);
}
void BM_PlainLoop(benchmark::State& state) { PlainLoop<host::Ref<QZObject>>(state); }
void BM_PlainLoopRawPointers(benchmark::State& state) { PlainLoop<QZObject*>(state); }

BENCHMARK(BM_PlainLoop)->Arg(1000)->Arg(10000);
BENCHMARK(BM_PlainLoopRawPointers)->Arg(1000)->Arg(10000);
// 10,000 is the case of interest; the smaller sizes show where the working set leaves the cache.
BENCHMARK(BM_MoveTweens)->Arg(1000)->Arg(4000)->Arg(10000);

}  // namespace

BENCHMARK_MAIN();
