#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/capture/share_request.h"
#include "platform/host/component.h"
#include "platform/host/scene_object.h"

namespace ui {
class RectTransform;
class Image;
class Texture;
}  // namespace ui

namespace capture {

// What the sheet's targets do. Shared by the sheet and the view it puts on screen.
struct ShareActions {
  // Starts a helper program; 0 or an errno value. Default: host::SpawnDetached.
  std::function<int(const std::vector<std::string>&)> launch;
  // Puts text on the clipboard; false on failure. Default: SDL's clipboard.
  std::function<bool(const std::string&)> copyText;
};

// The sheet on screen: slides its panel up, and runs the target that is tapped. Made by
// InAppShareSheet; its object is the sheet's root.
class ShareSheetView : public host::Behaviour {
  HOST_COMPONENT(ShareSheetView, host::Behaviour)

  ShareSheetView() = default;

  // The targets. Each one closes the sheet after it has run.
  void Email();
  void Open();
  void ShowInFolder();
  void CopyPath();
  void Cancel();

  void Update() override;

  std::shared_ptr<const ShareActions> actions;
  std::string file, subject, text;
  host::Ref<ui::RectTransform> panel;
  host::Ref<ui::Image> scrim;
  float panelHeight = 0;
  float shown = 0;  // seconds since the sheet opened
  float rest = 0;   // where the panel comes to rest (its anchored height)
  // The picture's thumbnail, read once when the sheet first lays out: a new screen size lays
  // the panel out again without decoding the file anew.
  std::shared_ptr<const ui::Texture> thumbnail;
  bool thumbnailRead = false;

  // Puts the panel where the slide has it now.
  void Slide();

 private:
  void Launch(const char* target, const std::vector<std::string>& argv);
  void Dismiss();
};

// The share sheet of a desktop session, drawn by the app over itself: a bottom panel that slides
// up with the picture's thumbnail and four targets, "Email" (xdg-email with the file attached
// and the subject and text filled in), "Open" (xdg-open on the file), "Show in folder" (xdg-open
// on its folder) and "Copy path" (the clipboard), and "Cancel". A tap outside the panel, Cancel
// or Close (Escape) closes it; so does choosing a target. Helpers are started with an argument
// vector, never through a shell, and reaped. Only the first file of a request is offered.
class InAppShareSheet final : public ShareSheet {
 public:
  using Actions = ShareActions;

  explicit InAppShareSheet(Actions actions = {});
  ~InAppShareSheet() override;

  void Show(const ShareRequest& request) override;
  bool Close() override;
  bool IsOpen() const;
  // The sheet's root object while it is open (tests find its controls under it).
  host::SceneObject* Root() const;

  // Canvas units of the shape's reference canvas.
  static constexpr float kPanelHeight = 760;
  static constexpr float kSlideSeconds = 0.18f;

 private:
  std::shared_ptr<const Actions> actions_;
  host::Ref<host::SceneObject> root_;
};

}  // namespace capture
