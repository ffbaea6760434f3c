#pragma once
#include "framework/core/qz_singleton.h"

// Applies the app's display settings once per process.
class QZCore : public QZSingleton<QZCore> {
 public:
  QZCore() = default;

 protected:
  void OnInitialize() override;
};
