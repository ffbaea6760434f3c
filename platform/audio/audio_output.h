#pragma once

namespace audio {

class Mixer;

// Where the mixed sound goes. A device output pulls blocks from the mixer on its own thread
// between Start and Stop; a frame-clocked output renders on the main thread in OnFrame, as much
// sound as the frame's real time covers.
class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  // False when the output cannot run (no device, no file); then it stays stopped.
  virtual bool Start(Mixer& mixer) = 0;
  virtual void Stop() = 0;
  // Once per frame, after the frame's changes reached the mixer; `realSeconds` is the frame's
  // unscaled time (sound plays on in real time whatever the time scale).
  virtual void OnFrame(float realSeconds) { (void)realSeconds; }
  virtual const char* Kind() const = 0;
  // True once the output lost sound it was asked to keep (a file that could not be written);
  // the reason has been logged.
  virtual bool Failed() const { return false; }
};

}  // namespace audio
