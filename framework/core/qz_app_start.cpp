/*
 * Initializes the core singleton when the component starts, unless an earlier start has already
 * done so.
 */
#include "framework/core/qz_app_start.h"

#include "framework/core/qz_core.h"

HOST_METHODS(QZAppStart, HOST_METHOD(QZAppStart, IniScreenShot),
             HOST_METHOD(QZAppStart, SetParticleParent), HOST_METHOD(QZAppStart, InitializePool))

void QZAppStart::Start() {
  if (!QZSingleton<QZCore>::HasBeenInitialized()) QZSingleton<QZCore>::Initialize();
}
