/*
 * Sums playing clips into stereo float blocks, with clip positions held in 32.32 fixed point.
 * Render drains the command ring through Apply, clears the block, lets MixVoice add each active
 * voice, and finally publishes one status word per voice. MixVoice splits a block into steady runs
 * for MixRun and single frames for MixEdge, where the next sample may lie outside the clip. Voice
 * state belongs to the mixing thread; the main thread changes it through Push and sees it through
 * the status words and the processed sequence.
 */
#include "platform/audio/mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/host/cpu_features.h"

namespace audio {
namespace {

constexpr float kFracScale = 1.0f / 4294967296.0f;
constexpr std::uint64_t kFracMask = 0xFFFFFFFFull;
constexpr int kPositionBits = 39;
constexpr std::uint64_t kPositionMask = (std::uint64_t{1} << kPositionBits) - 1;

// One 64-bit word carries the whole status, so a reader never sees the id of one play with the
// position of another. Bits 40 to 63 hold the low 24 bits of the play id, bit 39 the active flag,
// and the rest the position in clip frames.
std::uint64_t Pack(std::uint32_t playId, bool active, std::int64_t position) {
  return (static_cast<std::uint64_t>(playId & 0xFFFFFFu) << 40) |
         (static_cast<std::uint64_t>(active) << kPositionBits) |
         (static_cast<std::uint64_t>(std::max<std::int64_t>(0, position)) & kPositionMask);
}

// One steady run: every read of sample idx + 1 stays inside the clip, so there is no end or
// loop test per frame. Ramp: the gains move by their step each frame.
template <bool Stereo, bool Ramp>
[[gnu::always_inline]] inline void MixRun(const float* d, std::uint64_t& posRef, std::uint64_t step, float& glRef, float& grRef,
            float sl, float sr, float* out, int n) {
  // Works on local copies because out and the gain references are all floats and could alias,
  // which would force a reload after each write.
  std::uint64_t pos = posRef;
  float gl = glRef, gr = grRef;
  for (int i = 0; i < n; ++i) {
    const std::size_t idx = static_cast<std::size_t>(pos >> 32);
    const float f = static_cast<float>(pos & kFracMask) * kFracScale;
    float l, r;
    if constexpr (Stereo) {
      const float* p = d + 2 * idx;
      l = p[0] + (p[2] - p[0]) * f;
      r = p[1] + (p[3] - p[1]) * f;
    } else {
      const float a = d[idx];
      l = r = a + (d[idx + 1] - a) * f;
    }
    // Adds to the block, which Render has zeroed, so voices can be mixed in turn.
    out[2 * i] += l * gl;
    out[2 * i + 1] += r * gr;
    pos += step;
    if constexpr (Ramp) {
      gl += sl;
      gr += sr;
    }
  }
  posRef = pos;
  glRef = gl;
  grRef = gr;
}

// The runs compiled generic and for x86-64-v3 (AVX2, FMA), one set chosen at start-up.
using RunFn = void (*)(const float*, std::uint64_t&, std::uint64_t, float&, float&, float, float, float*, int);
struct Runs {
  RunFn run[2][2];  // [stereo][ramp]
};
template <bool Stereo, bool Ramp>
void RunGeneric(const float* d, std::uint64_t& p, std::uint64_t s, float& gl, float& gr, float sl, float sr, float* o,
                int n) {
  MixRun<Stereo, Ramp>(d, p, s, gl, gr, sl, sr, o, n);
}
// MixRun is forced inline so that its body is compiled for this function's target.
template <bool Stereo, bool Ramp>
__attribute__((target("arch=x86-64-v3"))) void RunV3(const float* d, std::uint64_t& p, std::uint64_t s, float& gl,
                                                     float& gr, float sl, float sr, float* o, int n) {
  MixRun<Stereo, Ramp>(d, p, s, gl, gr, sl, sr, o, n);
}
constexpr Runs kRunsGeneric{{{&RunGeneric<false, false>, &RunGeneric<false, true>},
                             {&RunGeneric<true, false>, &RunGeneric<true, true>}}};
constexpr Runs kRunsV3{{{&RunV3<false, false>, &RunV3<false, true>}, {&RunV3<true, false>, &RunV3<true, true>}}};
constexpr host::CpuVariants<const Runs*> kRunVariants{&kRunsGeneric, &kRunsV3, nullptr};
const Runs& kRuns = *kRunVariants.For(host::ChosenCpuLevel());

}  // namespace

Mixer::Mixer(int voiceCount, std::size_t commandCapacity)
    : voices_(static_cast<std::size_t>(std::max(1, voiceCount))),
      status_(new std::atomic<std::uint64_t>[static_cast<std::size_t>(std::max(1, voiceCount))]),
      ring_(commandCapacity) {
  // Zero reads back as play id 0, inactive, position 0.
  for (int i = 0; i < VoiceCount(); ++i) status_[static_cast<std::size_t>(i)].store(0);
}

bool Mixer::Push(MixerCommand command) {
  if (command.voice < 0 || command.voice >= VoiceCount()) return true;  // nothing to do
  // Sequences start at 1 and pushed_ advances only once the ring takes the command, so a refused
  // push leaves no gap and its retry gets the same number.
  command.sequence = pushed_ + 1;
  if (!ring_.TryPush(command)) return false;
  pushed_ = command.sequence;
  return true;
}

VoiceStatus Mixer::Status(int voice) const {
  if (voice < 0 || voice >= VoiceCount()) return {};
  const std::uint64_t s = status_[static_cast<std::size_t>(voice)].load(std::memory_order_acquire);
  VoiceStatus out;
  out.playId = static_cast<std::uint32_t>(s >> 40);
  out.active = ((s >> kPositionBits) & 1u) != 0;
  out.position = static_cast<std::int64_t>(s & kPositionMask);
  return out;
}

void Mixer::Publish(int index, const Voice& v) {
  status_[static_cast<std::size_t>(index)].store(
      Pack(v.playId, v.active, static_cast<std::int64_t>(v.pos >> 32)), std::memory_order_release);
}

void Mixer::SetStep(Voice& v, float pitch) {
  // No reverse play: a negative pitch holds the voice where it is, like pitch 0.
  const double p = std::clamp(static_cast<double>(pitch), 0.0, 16.0);
  // The step is clip frames per output frame times 2^32: a 24000 Hz clip at pitch 1 has ratio 0.5
  // and gets 2147483648, half a clip frame. It depends on rateRatio, so Play sets that first.
  v.step = static_cast<std::uint64_t>(std::llround(p * v.rateRatio * 4294967296.0));
}

void Mixer::Apply(const MixerCommand& c) {
  Voice& v = voices_[static_cast<std::size_t>(c.voice)];
  switch (c.kind) {
    case MixerCommand::Kind::Play: {
      const AudioClip* clip = c.clip;
      v.data = clip ? clip->Data() : nullptr;
      v.frames = clip ? clip->Samples() : 0;
      v.channels = clip ? std::min(clip->Channels(), 2) : 1;
      v.rateRatio = clip ? static_cast<double>(clip->Frequency()) / kSampleRate : 1.0;
      v.end = static_cast<std::uint64_t>(v.frames) << 32;
      v.pos = 0;
      v.delay = std::max<std::int64_t>(0, c.delayFrames);
      v.loop = c.loop;
      // A new play starts at its full gain with no glide, dropping what was left of an earlier
      // ramp.
      v.gainL = v.targetL = c.gainLeft;
      v.gainR = v.targetR = c.gainRight;
      v.rampLeft = 0;
      v.playId = c.playId;
      // A null or empty clip leaves the voice inactive but still takes the play id, so the sender
      // sees that play as already over.
      v.active = v.frames > 0;
      SetStep(v, c.pitch);
      break;
    }
    case MixerCommand::Kind::Stop:
      v.active = false;
      v.pos = 0;
      // Once this command is acknowledged the voice holds no pointer into the clip. The play id
      // stays, so the status still names the stopped play.
      v.data = nullptr;
      break;
    case MixerCommand::Kind::Params:
      v.loop = c.loop;
      SetStep(v, c.pitch);
      // Nothing is audible yet, so the gains can jump without a click.
      if (!v.active || v.delay > 0) {
        v.gainL = v.targetL = c.gainLeft;
        v.gainR = v.targetR = c.gainRight;
        v.rampLeft = 0;
      } else if (c.gainLeft != v.targetL || c.gainRight != v.targetR) {
        v.targetL = c.gainLeft;
        v.targetR = c.gainRight;
        v.rampLeft = kRampFrames;
        v.stepL = (v.targetL - v.gainL) / kRampFrames;
        v.stepR = (v.targetR - v.gainR) / kRampFrames;
      }
      break;
  }
}

void Mixer::Normalise(Voice& v) {
  if (v.pos < v.end) return;
  if (v.loop && v.end > 0) {
    // The remainder keeps the overshoot, so loops stay in time: in a 100-frame clip, position
    // 100.25 becomes 0.25. It also covers a step longer than the whole clip.
    v.pos %= v.end;
  } else {
    v.active = false;
    v.pos = v.end;
  }
}

// One frame at the clip's edge, where the next sample wraps to the start (loop) or is silence.
void Mixer::MixEdge(Voice& v, float* out) {
  // The index is inside the clip because an active voice is normalised after every advance.
  const std::int64_t idx = static_cast<std::int64_t>(v.pos >> 32);
  const std::int64_t next = idx + 1 < v.frames ? idx + 1 : (v.loop ? 0 : -1);
  const float f = static_cast<float>(v.pos & kFracMask) * kFracScale;
  const int ch = v.channels;
  float s[2];
  for (int c = 0; c < 2; ++c) {
    const int k = ch == 2 ? c : 0;
    const float a = v.data[idx * ch + k];
    const float b = next >= 0 ? v.data[next * ch + k] : 0.0f;
    s[c] = a + (b - a) * f;
  }
  out[0] += s[0] * v.gainL;
  out[1] += s[1] * v.gainR;
  v.pos += v.step;
  if (v.rampLeft > 0) {
    v.gainL += v.stepL;
    v.gainR += v.stepR;
    // Landing exactly on the target removes the rounding error of the summed steps.
    if (--v.rampLeft == 0) {
      v.gainL = v.targetL;
      v.gainR = v.targetR;
    }
  }
  Normalise(v);
}

void Mixer::MixVoice(Voice& v, float* out, int frames) {
  int offset = 0;
  if (v.delay > 0) {
    // A delay that covers the block is only counted down. Otherwise the clip starts inside the
    // block: a delay of 100 in a 1024-frame block begins at output frame 100.
    if (v.delay >= frames) {
      v.delay -= frames;
      return;
    }
    offset = static_cast<int>(v.delay);
    v.delay = 0;
  }
  // The last position whose next sample is still inside the clip.
  const std::uint64_t limit = v.frames > 1 ? static_cast<std::uint64_t>(v.frames - 1) << 32 : 0;
  while (offset < frames && v.active) {
    int n = frames - offset;
    const bool ramp = v.rampLeft > 0;
    // A run stops where the glide ends, so the gains cannot pass their targets.
    if (ramp) n = std::min(n, v.rampLeft);
    // Counts the frames whose position stays below limit. With 4 clip frames, limit is 3; from
    // position 0 a step of 1.5 gives 2 frames, at 0 and 1.5. A step of 0 never advances and must
    // not reach the division.
    std::int64_t safe = 0;
    if (v.pos < limit)
      safe = v.step == 0 ? std::numeric_limits<int>::max()
                         : static_cast<std::int64_t>((limit - v.pos - 1) / v.step + 1);
    if (safe <= 0) {
      MixEdge(v, out + 2 * offset);
      ++offset;
      continue;
    }
    n = static_cast<int>(std::min<std::int64_t>(n, safe));
    float* o = out + 2 * offset;
    kRuns.run[v.channels == 2][ramp](v.data, v.pos, v.step, v.gainL, v.gainR, ramp ? v.stepL : 0,
                                     ramp ? v.stepR : 0, o, n);
    if (ramp) {
      v.rampLeft -= n;
      if (v.rampLeft == 0) {
        v.gainL = v.targetL;
        v.gainR = v.targetR;
      }
    }
    offset += n;
    // A large step can carry the last advance of a run past the clip's end, so wrap or finish
    // before the next pass.
    Normalise(v);
  }
}

void Mixer::Render(float* out, int frames) {
  // Commands pushed while this runs wait for the next block.
  MixerCommand c;
  std::uint64_t last = 0;
  while (ring_.TryPop(c)) {
    Apply(c);
    last = c.sequence;
  }
  // With no frames to write, out is left untouched, yet commands are still applied and
  // acknowledged.
  if (frames > 0) {
    std::memset(out, 0, sizeof(float) * static_cast<std::size_t>(frames) * kChannels);
    for (std::size_t i = 0; i < voices_.size(); ++i) {
      Voice& v = voices_[i];
      if (v.active) MixVoice(v, out, frames);
    }
    rendered_.fetch_add(frames, std::memory_order_relaxed);
  }
  // Statuses after the commands, so a Play seen as applied also shows its play id.
  for (std::size_t i = 0; i < voices_.size(); ++i) Publish(static_cast<int>(i), voices_[i]);
  // Zero means no command was popped, and the earlier acknowledgement must stand. The store comes
  // after mixing, so a sender that sees this number knows the commands up to it have taken effect.
  if (last) processed_.store(last, std::memory_order_release);
}

}  // namespace audio
