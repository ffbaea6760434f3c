#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/capture/share_request.h"
#include "platform/host/scene_object.h"

namespace capture {

// The share sheet of a desktop session, drawn by the app over itself: a bottom panel that slides
// up with the picture's thumbnail and four targets, "Email" (xdg-email with the file attached
// and the subject and text filled in), "Open" (xdg-open on the file), "Show in folder" (xdg-open
// on its folder) and "Copy path" (the clipboard), and "Cancel". A tap outside the panel, Cancel
// or Escape (Close) closes it; so does choosing a target. Helpers are started with an argument
// vector, never through a shell, and reaped.
class InAppShareSheet final : public ShareSheet {
 public:
  struct Actions {
    // Starts a helper program; 0 or an errno value. Default: host::SpawnDetached.
    std::function<int(const std::vector<std::string>&)> launch;
    // Puts text on the clipboard; false on failure. Default: SDL's clipboard.
    std::function<bool(const std::string&)> copyText;
  };

  explicit InAppShareSheet(Actions actions = {});
  ~InAppShareSheet() override;

  void Show(const ShareRequest& request) override;
  bool Close() override;
  bool IsOpen() const;
  // The sheet's root object while it is open (tests find its controls under it).
  host::SceneObject* Root() const;

  // Canvas units of the 1080-wide reference canvas.
  static constexpr float kPanelHeight = 760;
  static constexpr float kSlideSeconds = 0.18f;

 private:
  std::shared_ptr<Actions> actions_;
  host::Ref<host::SceneObject> root_;
};

}  // namespace capture
