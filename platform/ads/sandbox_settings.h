#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// The offline ad networks. Nothing leaves the machine: every ad is one of the house ads drawn by
// the program, and the networks behave like real ones from the app's side (loads that take a
// while and sometimes find nothing, events delivered later, ads that the user watches, skips or
// closes).
namespace ads {

// How the sandbox networks behave. Tests make them deterministic: zero latency, fill 0 or 1, a
// fixed seed.
struct SandboxSettings {
  // Real seconds from a request to its event, spent on the networks' own thread; 0 delivers at
  // the start of the next frame.
  float latencySeconds = 0.25f;
  // Chance that a load finds an ad; otherwise it fails with `noFillMessage`.
  float fill = 0.9f;
  std::string noFillMessage = "No fill";
  // Chance that a video that started cannot be played to the end (the network fails).
  float playbackFailure = 0;
  // When a failing video stops, in seconds after it started.
  float playbackFailureAt = 1.5f;
  // Length of a video ad, and when its skip control appears; seconds of unscaled frame time.
  float videoSeconds = 8;
  float skipAfterSeconds = 5;
  // When an interstitial's close control appears.
  float closeAfterSeconds = 1;
  // Seed of the networks' own generator (fill, failures and the creative drawn); 0 picks one.
  std::uint32_t seed = 0;
};

// The process-wide settings; Host::ResetForTests puts them back to the defaults above.
SandboxSettings& Settings();
// Applies a changed seed to the networks' generator.
void Reseed();
// True with this probability, from the networks' generator.
bool Chance(float probability);
// An index below `count`, from the networks' generator.
int Pick(int count);

// Unit ids of the primary network: "pub-" 16 digits "/" 10 digits.
bool IsValidAdUnitId(std::string_view id);
// Game ids of the video network: 7 digits.
bool IsValidGameId(std::string_view id);

}  // namespace ads
