/*
 * Runs a video network that caches one video at a time in a single shared state. Initialize and
 * IsReady start loads, Show spends the cached video, and the end of that video starts the next
 * load and reports the result. Loads and reports both complete through Deliver, which carries a
 * number that is looked up in the state on arrival.
 */
#include "platform/ads/video_network.h"

#include <cstdint>
#include <map>

#include "platform/ads/delivery.h"
#include "platform/ads/full_screen_ad_view.h"
#include "platform/ads/house_ads.h"
#include "platform/ads/sandbox_settings.h"
#include "platform/host/host.h"
#include "platform/host/reset_static.h"

namespace ads {
namespace {

struct State {
  bool initialized = false;
  bool testMode = false;
  std::string gameId;
  std::string lastPlacement;
  int initializeCalls = 0;
  const HouseAd* ready = nullptr;
  bool loading = false;
  std::uint64_t load = 0;  // the load whose result counts; a reset or a newer load outdates it
  host::Ref<FullScreenAdView> showing;
  std::uint64_t nextReport = 0;
  std::map<std::uint64_t, host::Delegate<void(VideoNetwork::ShowResult)>> callbacks;
};

State& Network() { return host::ResetStatic<State>(); }

void StartLoad() {
  State& s = Network();
  // This guard lets callers ask as often as they like: a load starts only when the network is
  // initialised and no video is loading or cached.
  if (!s.initialized || s.loading || s.ready) return;
  s.loading = true;
  const std::uint64_t load = ++s.load;
  const HouseAd* creative = Chance(Settings().fill) ? &PickHouseAd() : nullptr;
  Deliver([load, creative] {
    State& st = Network();
    if (st.load != load) return;
    st.loading = false;
    st.ready = creative;  // no fill: the next initialise or readiness check tries again
  });
}

// The show options' callback is kept here, on the main thread; the delivered event carries
// only the result.
void Report(const host::Delegate<void(VideoNetwork::ShowResult)>& callback, VideoNetwork::ShowResult result) {
  State& s = Network();
  const std::uint64_t id = ++s.nextReport;
  s.callbacks.emplace(id, callback);
  Deliver([id, result] {
    auto& pending = Network().callbacks;
    auto it = pending.find(id);
    if (it == pending.end()) return;
    // Moved out and erased before the call, so the callback runs once and may itself call Show,
    // which can add to this map.
    const auto call = std::move(it->second);
    pending.erase(it);
    call(result);
  });
}

}  // namespace

bool VideoNetwork::IsInitialized() { return Network().initialized; }

void VideoNetwork::Initialize(std::string_view gameId, bool testMode) {
  State& s = Network();
  ++s.initializeCalls;
  // Later calls are counted but change neither the game id nor the test mode.
  if (!s.initialized) {
    s.initialized = true;
    s.gameId = std::string(gameId);
    s.testMode = testMode;
  }
  StartLoad();
}

bool VideoNetwork::IsReady() {
  State& s = Network();
  // The load completes through Deliver, so a call that starts one still returns false; a later
  // call sees the video.
  if (!s.ready) StartLoad();
  return s.ready != nullptr;
}

// The null test is needed because with no view on either side the two pointers would compare
// equal.
bool VideoNetwork::IsShowing() { return Network().showing.Get() != nullptr && FullScreenAdView::Active() == Network().showing.Get(); }

void VideoNetwork::Show(std::string_view placementId, const ShowOptions& options) {
  State& s = Network();
  s.lastPlacement = std::string(placementId);
  // Active also covers a full-screen ad shown by the rewarded video class. A cached video is kept
  // in that case, and the placement has already been recorded.
  if (!s.ready || FullScreenAdView::Active()) {
    Report(options.resultCallback, ShowResult::Failed);
    return;
  }
  const SandboxSettings& set = Settings();
  FullScreenAdView::Spec spec;
  spec.kind = FullScreenAdView::Kind::Video;
  spec.creative = s.ready;
  spec.lengthSeconds = set.videoSeconds;
  spec.skipAfterSeconds = set.skipAfterSeconds;
  spec.failAtSeconds = Chance(set.playbackFailure) ? set.playbackFailureAt : -1;
  spec.label = s.testMode ? "Test ad" : "";
  // The callback is copied into the closure because the options reference need not outlive this
  // call.
  spec.onEnd = [callback = options.resultCallback](AdOutcome outcome) {
    Network().showing = nullptr;
    // Started before the report is queued, so by the time the app hears the result a new load has
    // already been requested.
    StartLoad();  // the next video is cached while the app goes on
    // An outcome other than Finished or Skipped is reported as Failed.
    Report(callback, outcome == AdOutcome::Finished  ? ShowResult::Finished
                     : outcome == AdOutcome::Skipped ? ShowResult::Skipped
                                                     : ShowResult::Failed);
  };
  FullScreenAdView* view = FullScreenAdView::Show(std::move(spec));
  // Clearing the cached video is what lets StartLoad fetch another when this one ends.
  s.ready = nullptr;
  s.showing = view;
}

const std::string& VideoNetwork::GameId() { return Network().gameId; }
bool VideoNetwork::TestMode() { return Network().testMode; }
int VideoNetwork::InitializeCalls() { return Network().initializeCalls; }
const std::string& VideoNetwork::LastPlacement() { return Network().lastPlacement; }

}  // namespace ads
