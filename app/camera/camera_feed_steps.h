#pragma once
#include <memory>
#include <string>

#include "platform/camera/camera_device.h"
#include "platform/camera/capture_texture.h"
#include "platform/host/math_types.h"
#include "platform/host/object_id.h"
#include "platform/ui/aspect_ratio_fitter.h"
#include "platform/ui/image_view.h"

// The steps NCamera and CameraTest share: choosing the devices and making their textures, the
// switch to a texture, and the per-frame orientation fix.
namespace camera_feed {

inline constexpr const char* kNoDevices = "No devices cameras found";
inline constexpr const char* kWaiting = "Still waiting another frame for correct info...";

struct ChosenDevices {
  camera::CameraDevice front, back;
  std::shared_ptr<camera::CaptureTexture> frontTexture, backTexture;
};

// The back device is the first listed, the front one the last; a texture
// for each, filtered trilinearly. False (and nothing made) when no device is listed; the caller
// logs.
bool ChooseDevices(ChosenDevices& out);

// Stops the active texture, shows and plays the new one.
void ShowTexture(std::shared_ptr<camera::CaptureTexture>& active, std::shared_ptr<camera::CaptureTexture> next,
            ui::ImageView* view);

// Once a frame: turns, mirrors and fits the view to the active texture's picture.
void FixOrientation(const std::shared_ptr<camera::CaptureTexture>& active, ui::ImageView* view,
                    ui::AspectRatioFitter* fitter, host::Vector3& rotationVector, host::Rect defaultRect,
                    host::Rect fixedRect);

}  // namespace camera_feed
