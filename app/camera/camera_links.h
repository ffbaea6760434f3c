#pragma once
#include <functional>

namespace host {
class SceneObject;
}

// What the camera feed reaches beyond itself: the scan screen's scan button, which StopCamera
// hides. The screen's controller fills this in when it is built
// (GameController.Instance.buttonScan); tests fill it with a stand-in. An empty link, or one that
// gives null, hides nothing.
namespace camera_feed {

struct Links {
  std::function<host::SceneObject*()> scanButton;
};

// The process's links (reset to empty between tests).
Links& CurrentLinks();

}  // namespace camera_feed
