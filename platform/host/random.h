#pragma once
#include <cstdint>
#include <functional>

namespace host {

// The host's global pseudo-random generator (xorshift128, seeded from an int).
class Random {
 public:
  Random() { InitState(0x2545F491); }

  void InitState(int seed);
  // Uniform in [0, 1], both ends possible.
  float Value();
  // Uniform int in [min, max); min when max <= min.
  int Range(int min, int max);
  // Uniform float in [min, max], both ends possible.
  float Range(float min, float max);

  // Test hooks: replace what Value() draws (the generator state is left alone).
  void OverrideValue(std::function<float()> source) { valueOverride_ = std::move(source); }

 private:
  std::uint32_t Next();
  std::uint32_t s_[4] = {};
  std::function<float()> valueOverride_;
};

}  // namespace host
