#pragma once
#include <algorithm>
#include <chrono>
#include <string>

#include "app/ads/n_ad_manager.h"
#include "platform/ads/full_screen_ad_view.h"
#include "platform/ads/sandbox_settings.h"
#include "tests/support/host_fixture.h"

namespace ads_test {

// A fresh host with deterministic networks (no latency, every load filled, fixed seed, short
// videos) and a scripted UTC clock.
class AdsFixture : public testing_support::HostFixture {
 protected:
  void SetUp() override {
    HostFixture::SetUp();
    ads::Settings().latencySeconds = 0;
    ads::Settings().fill = 1;
    ads::Settings().seed = 7;
    ads::Settings().videoSeconds = 2;
    ads::Settings().skipAfterSeconds = 1;
    ads::Settings().closeAfterSeconds = 0.5f;
    ads::Reseed();
    now_ = std::chrono::system_clock::time_point(std::chrono::hours(24 * 365 * 50));
    H().Clock().SetSource([this] { return now_; });
    H().Random().InitState(1234);
  }

  void Advance(double seconds) {
    now_ += std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::duration<double>(seconds));
  }

  // Places the manager in a scene and lets it start and its first loads arrive.
  NAdManager* StartManager() {
    auto* manager = H().CreateObject("Ads")->AddComponent<NAdManager>();
    Step(0.02f, 3);
    return manager;
  }

  int Count(const std::string& line) const {
    return static_cast<int>(std::count(log_.Lines().begin(), log_.Lines().end(), line));
  }
  // Position of the first line equal to `line` at or after `from`, or -1.
  int IndexOf(const std::string& line, int from = 0) const {
    const auto& l = log_.Lines();
    for (int i = from; i < static_cast<int>(l.size()); ++i)
      if (l[static_cast<std::size_t>(i)] == line) return i;
    return -1;
  }

  static bool FullScreenOpened() { return ads::FullScreenAdView::Active() != nullptr; }

  // Lets a full-screen ad on screen end (the interstitial closed, a video played out) and its
  // events arrive.
  void EndAnyAd() {
    if (ads::FullScreenAdView* v = ads::FullScreenAdView::Active()) {
      if (v->GetKind() == ads::FullScreenAdView::Kind::Interstitial) {
        Step(0.1f, 6);
        v->Close();
      } else {
        Step(0.1f, 25);
      }
    }
    Step(0.02f, 3);
  }

  std::chrono::system_clock::time_point now_;
};

}  // namespace ads_test
