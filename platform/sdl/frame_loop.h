#pragma once

namespace host {
class Host;
}

namespace sdl {

// Runs frames in real time until the host quits, or until `maxFrames` frames ran when it is
// above 0. Each frame's delta is the real time since the previous one (at most a third of a
// second, so a stall does not become one huge step), and frames are paced to the host's target
// frame rate (60 when it is unset).
void RunRealTime(host::Host& host, int maxFrames = 0);

}  // namespace sdl
