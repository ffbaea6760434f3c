#pragma once
#include <vector>

// The weighted random pick that chooses the network of a full-screen ad.
class NRandomWeight {
 public:
  // Index i with probability weights[i] / sum: one fresh draw per index against the weights not
  // yet passed. The last index when every weight is 0; 0 for one or no weight (no draw then).
  static int GetRandomWeightedIndex(const std::vector<int>& weights);
};
