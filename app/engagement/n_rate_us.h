#pragma once
#include <string>
#include <string_view>

#include "platform/host/component.h"

// Opens the app's page in the store so that the user can rate it (wired to a button's click).
class NRateUs : public host::Behaviour {
  HOST_COMPONENT(NRateUs, host::Behaviour)

  // What the scenes give as `gameId`.
  static constexpr const char* kStorePackageId = "com.example.xrayscanner";

  // The app's package id in the store; scene data.
  std::string gameId;

  void RateUs();

  // Empty, or dot-separated names of letters, digits and '_' (each starting with a letter).
  static bool IsValidPackageId(std::string_view id);
};
