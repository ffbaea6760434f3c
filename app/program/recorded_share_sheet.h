#pragma once
#include <functional>

#include "platform/capture/in_app_share_sheet.h"
#include "platform/capture/share_request.h"

// The app's share sheet in every run: drawn over the app, and every request also recorded in
// the cache folder, so that a headless or scripted run goes through the same screens as a user
// in a window and can still tell what was shared.
namespace program {

class RecordedShareSheet final : public capture::ShareSheet {
 public:
  void Show(const capture::ShareRequest& request) override {
    record_.Show(request);
    if (onShow) onShow(request);
    sheet_.Show(request);
  }
  bool Close() override { return sheet_.Close(); }

  // Told of every request (the run's summary).
  std::function<void(const capture::ShareRequest&)> onShow;

 private:
  capture::RecordingShareSheet record_;
  capture::InAppShareSheet sheet_;
};

}  // namespace program
