/*
 * Composes a fixed set of named clips from the synth's notes, drums and noise. Each builder makes
 * a buffer, mixes sounds into it by start time, sets the peak level last and returns it with its
 * name. MakeAllClips runs the builders with constant notes and seeds, so repeated runs give the
 * same clips. The names have to stay distinct, because the command-line tool turns them into file
 * names.
 */
#include "tools/clip_synth/music.h"

namespace synth {
namespace {

constexpr double kBeat = 0.5;        // 120 beats a minute
constexpr double kBar = 4 * kBeat;   // the sets' bar length
// The extra 0.3 seconds hold the release of notes that last to the end of the bar, so a clip is
// 2.3 seconds long.
constexpr double kBarClip = kBar + 0.3;

struct Chord {
  const char* name;
  // Pitches are MIDI note numbers, with 69 at 440 Hz.
  int root;           // bass note
  int tones[3];       // triad, an octave and more above
};

// The order matters: Rendered picks chords by index, and the walking bass takes entry 0.
constexpr Chord kChords[] = {
    {"Am", 45, {57, 60, 64}}, {"F", 41, {53, 57, 60}}, {"C", 48, {60, 64, 67}},
    {"G", 43, {55, 59, 62}},  {"Em", 40, {52, 55, 59}},
};

Buffer Bar() { return Buffer(48000, 1, kBarClip); }

NamedClip Bass(const Chord& c, bool walking) {
  Buffer b = Bar();
  if (walking) {
    // Semitones above the root: root, fifth, octave, fifth. For Am that is 45, 52, 57, 52.
    const int steps[4] = {0, 7, 12, 7};
    for (int i = 0; i < 4; ++i) Note(b, i * kBeat, 0.45, NoteHz(c.root + steps[i]), 0.5f, Timbre::Bass);
  } else {
    Note(b, 0, 0.9, NoteHz(c.root), 0.5f, Timbre::Bass);
    Note(b, 1.5 * kBeat, 0.4, NoteHz(c.root + 12), 0.35f, Timbre::Bass);
    Note(b, 2 * kBeat, 0.9, NoteHz(c.root), 0.5f, Timbre::Bass);
    Note(b, 3 * kBeat, 0.45, NoteHz(c.root + 7), 0.4f, Timbre::Bass);
  }
  // Sets the clip's peak, so the amplitudes above matter only relative to each other.
  b.Normalise(0.3f);
  return {std::string(walking ? "Bass_Walk_" : "Bass_") + c.name, std::move(b)};
}

NamedClip Pad(const Chord& c) {
  Buffer b = Bar();
  // The tones last 2 seconds and release for 0.3, which fills the buffer exactly.
  for (int tone : c.tones) Note(b, 0, kBar, NoteHz(tone), 0.3f, Timbre::Pad);
  b.Normalise(0.2f);
  return {std::string("Pad_") + c.name, std::move(b)};
}

NamedClip Arpeggio(const Chord& c) {
  Buffer b = Bar();
  const int order[8] = {0, 1, 2, 1, 0, 1, 2, 3};
  for (int i = 0; i < 8; ++i) {
    const int k = order[i];
    // Index 3 stands for the first tone an octave higher, and everything is raised by another
    // octave. Am gives 69, 72, 76 and, for index 3, 81.
    const int midi = (k == 3 ? c.tones[0] + 12 : c.tones[k]) + 12;
    Note(b, i * kBeat / 2, 0.2, NoteHz(midi), 0.4f, Timbre::Pluck);
  }
  b.Normalise(0.22f);
  return {std::string("Arp_") + c.name, std::move(b)};
}

NamedClip Melody(const char* name, std::initializer_list<std::pair<int, double>> notes) {
  Buffer b = Bar();
  double t = 0;
  for (auto [midi, beats] : notes) {
    // A note sounds for 90 percent of its slot, which separates repeated notes. The slots should
    // add up to four beats; sound beyond the buffer's end is dropped.
    Note(b, t, beats * kBeat * 0.9, NoteHz(midi), 0.5f, Timbre::Bell);
    t += beats * kBeat;
  }
  b.Normalise(0.25f);
  return {name, std::move(b)};
}

NamedClip Drums(bool busy, std::uint32_t seed) {
  Buffer b = Bar();
  // The seed is this function's own copy and advances with each hit, so the hits differ in noise.
  // Reordering the hats and snares would change the samples.
  for (int i = 0; i < 8; ++i) HiHat(b, i * kBeat / 2, i % 2 ? 0.25f : 0.4f, seed);
  Kick(b, 0, 0.9f);
  Kick(b, 2 * kBeat, 0.9f);
  Snare(b, kBeat, 0.6f, seed);
  Snare(b, 3 * kBeat, 0.6f, seed);
  if (busy) {
    Kick(b, 1.5 * kBeat, 0.6f);
    Snare(b, 3.75 * kBeat, 0.35f, seed);
  }
  b.Normalise(0.3f);
  return {busy ? "Drums_B" : "Drums_A", std::move(b)};
}

NamedClip Combat() {
  Buffer b = Bar();
  for (int i = 0; i < 16; ++i) {
    // Sixteen hits 0.125 seconds apart, accented on the beat. Beats one and three use the higher
    // tom, two and four the lower.
    const bool accent = i % 4 == 0;
    Tom(b, i * kBeat / 4, i % 8 < 4 ? 110 : 82, accent ? 0.8f : 0.35f);
  }
  b.Normalise(0.3f);
  return {"Combat", std::move(b)};
}

// Four bars of chords with a tune over them, as a stereo loop at 24 kHz.
NamedClip Rendered(const char* name, const int (&chords)[4], const int (&tune)[16], Timbre lead) {
  // Half a second more than the four bars. MakeLoop folds it into the start, which leaves exactly
  // 8 seconds.
  Buffer b(24000, 2, 4 * kBar + 0.5);
  for (int bar = 0; bar < 4; ++bar) {
    const Chord& c = kChords[chords[bar]];
    const double t0 = bar * kBar;
    for (int tone : c.tones) Note(b, t0, kBar, NoteHz(tone), 0.2f, Timbre::Pad, -0.4f);
    Note(b, t0, 0.9, NoteHz(c.root), 0.35f, Timbre::Bass, 0);
    Note(b, t0 + 2 * kBeat, 0.9, NoteHz(c.root + 7), 0.3f, Timbre::Bass, 0);
    for (int i = 0; i < 4; ++i) {
      // The tune has one entry per beat, and 0 is a rest.
      const int midi = tune[bar * 4 + i];
      if (midi > 0) Note(b, t0 + i * kBeat, 0.4, NoteHz(midi), 0.4f, lead, 0.4f);
    }
  }
  b.MakeLoop(0.5);
  b.Normalise(0.45f);
  return {name, std::move(b)};
}

NamedClip ClickClip(std::string name, int rate, double seconds, double hz, std::uint32_t seed) {
  Buffer b(rate, 1, seconds);
  Click(b, hz, 0.6f, seed);
  b.Normalise(0.6f);
  return {std::move(name), std::move(b)};
}

NamedClip Ambience(const char* name, bool rain, std::uint32_t seed) {
  Buffer b(22050, 1, 6.5);
  if (rain) Rain(b, 1, seed);
  else Wind(b, 1, seed);
  // Folding half a second of the 6.5 leaves a 6-second loop.
  b.MakeLoop(0.5);
  b.Normalise(0.35f);
  return {name, std::move(b)};
}

}  // namespace

std::vector<NamedClip> MakeAllClips() {
  std::vector<NamedClip> out;
  for (const Chord& c : kChords) {
    out.push_back(Bass(c, false));
    out.push_back(Pad(c));
    out.push_back(Arpeggio(c));
  }
  out.push_back(Bass(kChords[0], true));
  out.push_back(Melody("Melody_Am", {{76, 1}, {74, 0.5}, {72, 0.5}, {69, 2}}));
  out.push_back(Melody("Melody_C", {{79, 1}, {76, 1}, {74, 1}, {72, 1}}));
  out.push_back(Drums(false, 0x1234567u));
  out.push_back(Drums(true, 0x7654321u));
  out.push_back(Combat());
  // The three clicks differ in pitch (2000, 2400 and 2800 Hz) and in noise seed.
  for (int i = 0; i < 3; ++i)
    out.push_back(ClickClip("NormalClick_" + std::to_string(i), 44100, 0.06, 2000 + 400 * i,
                            0xC11Cu + static_cast<std::uint32_t>(i)));
  out.push_back(ClickClip("click", 48000, 0.04, 1200, 0xBEEFu));
  const int tune1[16] = {76, 0, 72, 74, 77, 76, 72, 0, 76, 79, 76, 72, 74, 71, 67, 0};
  const int tune2[16] = {72, 76, 79, 0, 74, 71, 67, 71, 72, 69, 64, 0, 65, 69, 72, 74};
  // The indices select Am, F, C, G here and C, G, Am, F in the next loop.
  out.push_back(Rendered("Overworld1", {0, 1, 2, 3}, tune1, Timbre::Pluck));
  out.push_back(Rendered("Overworld2", {2, 3, 0, 1}, tune2, Timbre::Bell));
  out.push_back(Ambience("BG_Z1", false, 0xA11Bu));
  out.push_back(Ambience("BG_Z2", true, 0xD20Bu));
  return out;
}

}  // namespace synth
