#include "app/ads/n_random_weight.h"

#include "platform/host/host.h"

int NRandomWeight::GetRandomWeightedIndex(const std::vector<int>& weights) {
  const int n = static_cast<int>(weights.size());
  if (n <= 1) return 0;
  long long sum = 0;
  for (int w : weights) sum += w;
  host::Random& random = host::Host::Instance().Random();
  for (int i = 0; i < n - 1; ++i) {
    // Range returns 0 for an empty range, as the rule asks for a sum of 0.
    const int r = random.Range(0, static_cast<int>(sum));
    if (r < weights[static_cast<std::size_t>(i)]) return i;
    sum -= weights[static_cast<std::size_t>(i)];
  }
  return n - 1;
}
