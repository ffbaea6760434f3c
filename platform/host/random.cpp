#include "platform/host/random.h"

namespace host {

void Random::InitState(int seed) {
  // Spread one int over four words with the usual multiplicative recurrence; never all zero.
  std::uint32_t x = static_cast<std::uint32_t>(seed);
  for (auto& s : s_) {
    x = 1812433253u * (x ^ (x >> 30)) + 1u;
    s = x;
  }
  if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0) s_[0] = 1;
}

std::uint32_t Random::Next() {
  std::uint32_t t = s_[0] ^ (s_[0] << 11);
  s_[0] = s_[1];
  s_[1] = s_[2];
  s_[2] = s_[3];
  s_[3] = s_[3] ^ (s_[3] >> 19) ^ t ^ (t >> 8);
  return s_[3];
}

float Random::Value() {
  if (valueOverride_) return valueOverride_();
  // 23 bits over 2^23 - 1 steps reach both 0 and 1.
  return static_cast<float>(Next() & 0x7FFFFFu) / 8388607.0f;
}

int Random::Range(int min, int max) {
  if (max <= min) return min;
  const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
  return static_cast<int>(min + static_cast<std::int64_t>(Next() % span));
}

float Random::Range(float min, float max) { return min + (max - min) * Value(); }

}  // namespace host
