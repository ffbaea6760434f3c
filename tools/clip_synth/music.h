#pragma once
#include <string>
#include <vector>

#include "tools/clip_synth/synth.h"

namespace synth {

struct NamedClip {
  std::string name;
  Buffer buffer;
};

// Every clip of the audio manager's template: bar clips of five sets (bass, pad, arpeggio,
// drums, melody, combat percussion; 120 beats a minute, one 2-second bar each with its
// release after it), the click effects, two rendered loops and two ambience loops.
std::vector<NamedClip> MakeAllClips();

}  // namespace synth
