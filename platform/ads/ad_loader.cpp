#include "platform/ads/ad_loader.h"

#include <algorithm>
#include <vector>

#include "platform/ads/delivery.h"
#include "platform/ads/sandbox_settings.h"
#include "platform/host/host.h"
#include "platform/host/reset_static.h"

namespace ads {
namespace {

// Loaders with a load under way, kept here on the main thread (the networks' thread only ever
// holds weak references, so no loader dies off the main thread).
struct InFlightLoaders {
  std::vector<std::shared_ptr<AdLoader>> list;
};
std::vector<std::shared_ptr<AdLoader>>& InFlight() { return host::ResetStatic<InFlightLoaders>().list; }

}  // namespace

std::shared_ptr<AdLoader> AdLoader::Builder::Build() const {
  return std::shared_ptr<AdLoader>(new AdLoader(adUnitId_, nativeOnly_));
}

int AdLoader::LoadsInFlight() { return static_cast<int>(InFlight().size()); }

void AdLoader::LoadAd(const AdRequest&) {
  auto self = shared_from_this();
  if (!nativeOnly_) {
    // Nothing but native ads is served; a loader not asking for them finds nothing.
    Deliver([weak = weak_from_this()] {
      if (auto me = weak.lock()) me->OnAdFailedToLoad.Invoke("No ad format requested");
    });
    return;
  }
  InFlight().push_back(self);
  const HouseAd* creative = Chance(Settings().fill) ? &PickHouseAd() : nullptr;
  const std::string message = Settings().noFillMessage;
  Deliver([weak = weak_from_this(), creative, message] {
    auto me = weak.lock();
    if (!me) return;
    auto& list = InFlight();
    if (auto it = std::find(list.begin(), list.end(), me); it != list.end()) list.erase(it);
    if (creative) me->OnUnifiedNativeAdLoaded.Invoke(std::make_shared<UnifiedNativeAd>(*creative));
    else me->OnAdFailedToLoad.Invoke(message);
  });
}

}  // namespace ads
