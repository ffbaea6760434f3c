#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/host/math_types.h"
#include "platform/ui/texture.h"

namespace ads {

// One of the networks' own ads, for a product that does not exist. Its pictures are drawn by
// the program the first time the catalogue is read; no outside content is shown.
struct HouseAd {
  std::string id;
  std::string headline;
  std::string body;
  std::string callToAction;
  std::string advertiser;
  std::string url;  // a page under example.com, which is reserved for examples
  host::Color32 top, bottom, accent, ink;  // the creative's colours
  std::shared_ptr<const ui::Texture> icon;   // 192 x 192, opaque, rounded corners transparent
  std::shared_ptr<const ui::Texture> image;  // 640 x 360 (16:9), opaque
};

// The catalogue, drawn once per process.
const std::vector<HouseAd>& HouseAds();
// A catalogue entry picked with the networks' generator.
const HouseAd& PickHouseAd();

}  // namespace ads
