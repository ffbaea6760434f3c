#pragma once
#include "app/screens/screen_services.h"

// The scan screen's camera feed as the screens see it: the NCamera of the screen, when there is one.
class CameraFeedService final : public screens::CameraService {
 public:
  void StopCamera() override;
  void RestartCamera() override;
};
