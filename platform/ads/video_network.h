#pragma once
#include <string>
#include <string_view>

#include "platform/host/delegate.h"

namespace ads {

// The second network: full-screen video ads by game id. Initialising starts loading a video;
// once one is ready, Show plays it and reports how it ended to the show options' callback.
// Main thread only; results arrive later (see Deliver).
class VideoNetwork {
 public:
  enum class ShowResult : int { Failed = 0, Skipped = 1, Finished = 2 };
  struct ShowOptions {
    host::Delegate<void(ShowResult)> resultCallback;
  };

  static bool IsInitialized();
  // The first call starts the network with this game id; later calls keep the first id and
  // only start a new load when no video is ready or loading.
  static void Initialize(std::string_view gameId, bool testMode);
  // A video is loaded for the default placement. Asking starts a load when none is under way.
  static bool IsReady();
  // Plays the ready video. Without one, the result is Failed (and nothing shows).
  static void Show(std::string_view placementId, const ShowOptions& options);
  static bool IsShowing();

  // Inspection (tests, screenshots).
  static const std::string& GameId();
  static bool TestMode();
  static int InitializeCalls();
  static const std::string& LastPlacement();
};

}  // namespace ads
