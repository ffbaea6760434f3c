#pragma once
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/text_asset.h"

// File and text helpers.
class NFile {
 public:
  // Made once, seeded from the clock.
  static std::mt19937 rng;

  // The asset's text split at every line feed; every piece, empty ones included, in order.
  static std::vector<std::string> TextAssetToList(const host::TextAsset& textAsset);
  // `length` characters, each drawn independently and uniformly from `chars`. An empty `chars`
  // or a length below 1 gives "".
  static std::string RandomString(int length, std::string_view chars);
};
