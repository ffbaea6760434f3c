#include "framework/core/qz_core.h"

void QZCore::OnInitialize() {
  host::Host& host = host::Host::Instance();
  host.TargetFrameRate(60);
  host.SleepTimeout(-1);  // never sleep while the app runs
}
