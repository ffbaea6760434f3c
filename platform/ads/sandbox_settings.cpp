/*
 * Holds the sandbox settings and the one generator that Chance and Pick draw from, and checks the
 * form of ids. A changed seed takes effect when Reseed runs; after that, the same non-zero seed
 * and the same order of draws repeat the same results.
 */
#include "platform/ads/sandbox_settings.h"

#include <random>

#include "platform/host/host.h"
#include "platform/host/reset_static.h"

namespace ads {
namespace {

struct State {
  SandboxSettings settings;
  std::mt19937 generator{std::random_device{}()};
};

State& Get() {
  static State state;
  return state;
}

void ResetState() {
  // Assigned in place, so references handed out by Settings stay valid.
  Get().settings = SandboxSettings{};
  Get().generator.seed(std::random_device{}());
}
const host::StaticReset kReset{&ResetState};

bool AllDigits(std::string_view s) {
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return !s.empty();
}

}  // namespace

SandboxSettings& Settings() { return Get().settings; }

void Reseed() {
  State& s = Get();
  if (s.settings.seed != 0) s.generator.seed(s.settings.seed);
  else s.generator.seed(std::random_device{}());
}

bool Chance(float probability) {
  if (probability >= 1) return true;
  // The negated test also turns NaN into false. Certain outcomes return before drawing, so they do
  // not shift later rolls.
  if (!(probability > 0)) return false;
  return std::uniform_real_distribution<float>(0, 1)(Get().generator) < probability;
}

int Pick(int count) {
  if (count <= 1) return 0;
  return std::uniform_int_distribution<int>(0, count - 1)(Get().generator);
}

bool IsValidAdUnitId(std::string_view id) {
  constexpr std::string_view prefix = "pub-";
  // The total is 31 characters; checking it first keeps the fixed offsets below in range.
  if (id.size() != prefix.size() + 16 + 1 + 10 || id.substr(0, prefix.size()) != prefix) return false;
  return AllDigits(id.substr(4, 16)) && id[20] == '/' && AllDigits(id.substr(21, 10));
}

bool IsValidGameId(std::string_view id) { return id.size() == 7 && AllDigits(id); }

}  // namespace ads
