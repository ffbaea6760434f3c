// Writes the audio manager's clips as 16-bit WAV files into the folder given as the argument.
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/audio/audio_clip.h"
#include "platform/audio/wav_writer.h"
#include "tools/clip_synth/music.h"

int main(int argc, char** argv) {
  // An empty argument is refused as well, since it names no folder.
  if (argc != 2 || argv[1][0] == '\0') {
    std::fprintf(stderr, "usage: qz_clip_synth OUTPUT_FOLDER\n");
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::error_code ec;
  // The error_code overload reports failure instead of throwing, and an existing folder is no
  // error.
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    std::fprintf(stderr, "qz_clip_synth: cannot make %s\n", folder.string().c_str());
    return 1;
  }
  int written = 0;
  // Taken by mutable reference so the samples can be moved out. The name is still needed for the
  // file name.
  for (synth::NamedClip& c : synth::MakeAllClips()) {
    const auto clip = audio::AudioClip::FromSamples(c.name, c.buffer.channels, c.buffer.rate,
                                                    std::move(c.buffer.samples));
    // Stops at the first failure; files written before it stay on disk.
    if (!audio::WriteWavFile((folder / (c.name + ".wav")).string(), *clip)) return 1;
    ++written;
  }
  std::printf("qz_clip_synth: %d clips in %s\n", written, folder.string().c_str());
  return 0;
}
