#pragma once
#include "app/screens/screen_services.h"

// Saving and sharing as the screens see them: the gallery save and the share component.
class AppCaptureService final : public screens::CaptureService {
 public:
  void Share(host::SceneObject& controller) override;
  void SaveScreenshot(std::function<void()> saved) override;
};
