#pragma once

namespace audio {

// How a source's level falls with its distance from the listener.
enum class AudioRolloffMode : int { Logarithmic = 0, Linear = 1 };

struct StereoGains {
  float left = 0, right = 0;
};

// Pan law: constant power. A mono clip at pan p goes to the left with cos(t) and to the right
// with sin(t), t = (p + 1) * pi / 4: about 0.707 each in the centre (-3 dB), 1 and 0 at the
// ends, the same total power everywhere. A stereo clip is balanced instead: both channels pass
// unchanged in the centre and the far side falls to 0 at the end, by the same curve
// (min(1, sqrt(2) cos t), min(1, sqrt(2) sin t)). `pan` is clamped to [-1, 1].
StereoGains PanGains(float pan, int clipChannels);

// Distance attenuation, from 1 at `minDistance` or closer:
//  - Linear: falls in a straight line to 0 at `maxDistance` and stays 0 beyond;
//  - Logarithmic: minDistance / distance (the inverse-distance curve), held at its value at
//    `maxDistance` from there on.
float DistanceAttenuation(float distance, float minDistance, float maxDistance,
                          AudioRolloffMode mode);

// The spatial blend mixes the flat (1) and the attenuated level: 0 = not spatial at all.
float SpatialGain(float spatialBlend, float attenuation);

}  // namespace audio
