#pragma once
#include "platform/host/scene_object.h"
#include "platform/ui/image.h"

// The app's four scenes: which objects each holds, their settings and bindings.
namespace scenes {

inline constexpr const char* kSplashScene = "Splash";
inline constexpr const char* kEnterScene = "Enter";
inline constexpr const char* kSelectScene = "Select";
inline constexpr const char* kScanScene = "Scan";

// Registers the four scenes with the host (the pictures folder must be set first).
void RegisterAppScenes();

// The back key: the screen's back control when it shows one; on the entry screen the app quits.
void GoBack();

// Parts every scene shares: the camera, the fade-in and the scene's root canvases.
struct SceneBase {
  host::SceneObject* camera = nullptr;
  host::SceneObject* back = nullptr;   // under the effects (camera space)
  host::SceneObject* front = nullptr;  // over the effects (overlay)
};
SceneBase BuildSceneBase(bool withCameraCanvas);

void BuildSplashScene();
void BuildEnterScene();
void BuildSelectScene();
void BuildScanScene();

// The scan screen's item X-ray picture ("Zira"), under `canvas`, placed in the viewfinder; hidden
// until a scan.
ui::Image* PlaceItemPicture(host::SceneObject* canvas);

// Fades the screen out when `control` is clicked (a control that loads the next scene).
void FadeOutOnClick(host::SceneObject* control);

// A back control in the top bar that loads `previous`.
host::SceneObject* BackButton(host::SceneObject* topBar, const char* previous);

}  // namespace scenes
