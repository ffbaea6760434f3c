#include "platform/ads/ad_click_target.h"

#include "platform/host/host.h"

namespace ads {

void AdClickTarget::Click() {
  if (url_.empty()) return;
  // Copies: the report may retarget or destroy this component.
  const std::function<void()> report = onClick_;
  host::Host::Instance().OpenURL(url_);
  if (report) report();
}

}  // namespace ads
