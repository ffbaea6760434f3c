#pragma once
#include <functional>

namespace host {
class SceneObject;
}

// What the camera feed reaches beyond itself: the scan screen's scan button, which StopCamera
// hides. The app fills this in once at start (a lookup of GameController.Instance.buttonScan,
// made each time it is asked, so it follows the scan screen as it comes and goes); tests fill it
// with a stand-in. An empty link, or one that gives null, hides nothing.
namespace camera_feed {

struct Links {
  std::function<host::SceneObject*()> scanButton;
};

// The process's links (reset to empty between tests).
Links& CurrentLinks();

}  // namespace camera_feed
