#include "platform/audio/audio_engine.h"

#include <algorithm>

#include "platform/audio/audio_source.h"
#include "platform/audio/frame_clocked_output.h"
#include "platform/audio/gain_model.h"
#include "platform/audio/listener.h"
#include "platform/host/host.h"
#include "platform/host/reset_static.h"
#include "platform/host/log.h"
#include "platform/host/transform.h"

namespace audio {
namespace {

AudioEngine* g_engine = nullptr;

// Host::ResetForTests has already cleared the hooks and dropped the old host: only the engine
// itself goes.
void DropForReset() {
  delete g_engine;
  g_engine = nullptr;
}
const host::StaticReset kResetEngine{&DropForReset};

// Beyond this many waiting changes the mixer has stopped taking them (a stalled device):
// level changes are dropped from then on, starts and stops still wait.
constexpr std::size_t kMaxOverflow = 1u << 16;

}  // namespace

AudioEngine& AudioEngine::Instance() {
  if (!g_engine) g_engine = new AudioEngine();
  return *g_engine;
}

bool AudioEngine::Shutdown() {
  if (!g_engine) return true;
  host::Host::Instance().RemoveFrameHook(g_engine->inputHookId_);
  host::Host::Instance().RemoveFrameHook(g_engine->presentHookId_);
  g_engine->output_->Stop();
  const bool ok = !g_engine->output_->Failed();
  DropForReset();
  return ok;
}

AudioEngine::AudioEngine() : output_(std::make_unique<SilentOutput>()) {
  slots_.resize(static_cast<std::size_t>(mixer_.VoiceCount()));
  for (int i = mixer_.VoiceCount() - 1; i >= 0; --i) freeSlots_.push_back(i);
  output_->Start(mixer_);
  // A frame's logic runs at the frame's end time, and its sound starts there: the frame-clocked
  // outputs render a frame's span at the start of the next frame, after taking the changes made
  // since (between frames too). The sync at the end of the frame hands changes to a device
  // output without waiting for the next frame.
  host::Host& host = host::Host::Instance();
  inputHookId_ = host.AddFrameHook(host::FramePhase::Input, [this] {
    Sync();
    output_->OnFrame(host::Host::Instance().UnscaledDeltaTime());
  });
  presentHookId_ = host.AddFrameHook(host::FramePhase::Present, [this] { Sync(); });
}

AudioEngine::~AudioEngine() {
  // The device thread must be gone before the mixer it reads.
  if (output_) output_->Stop();
}

bool AudioEngine::UseOutput(std::unique_ptr<AudioOutput> output) {
  if (output_) output_->Stop();
  output_ = std::move(output);
  if (output_ && output_->Start(mixer_)) return true;
  output_ = std::make_unique<SilentOutput>();
  output_->Start(mixer_);
  return false;
}

int AudioEngine::Attach(AudioSource* source) {
  if (freeSlots_.empty()) {
    if (!warnedFull_) host::Log("Audio: all " + std::to_string(slots_.size()) +
                                " voices are taken; further audio sources stay silent");
    warnedFull_ = true;
    return -1;
  }
  const int voice = freeSlots_.back();
  freeSlots_.pop_back();
  Slot& s = slots_[static_cast<std::size_t>(voice)];
  s.source = source;
  s.used = true;
  s.sentValid = false;
  return voice;
}

std::uint32_t AudioEngine::NextPlayId() {
  // The mixer reports 24 bits of it; 0 means "no play".
  nextPlayId_ = (nextPlayId_ + 1) & 0xFFFFFFu;
  if (nextPlayId_ == 0) nextPlayId_ = 1;
  return nextPlayId_;
}

void AudioEngine::QueuePlay(const AudioSource& source, std::uint32_t playId,
                            std::int64_t delayFrames) {
  if (source.Voice() < 0) return;
  Outgoing o;
  o.command.kind = MixerCommand::Kind::Play;
  o.command.voice = source.Voice();
  o.command.playId = playId;
  o.command.delayFrames = delayFrames;
  o.clip = source.Clip();
  o.command.clip = o.clip.get();
  o.owner = source.Id();
  queued_.push_back(std::move(o));
}

void AudioEngine::QueueStop(const AudioSource& source) {
  if (source.Voice() < 0) return;
  Outgoing o;
  o.command.kind = MixerCommand::Kind::Stop;
  o.command.voice = source.Voice();
  o.owner = source.Id();
  queued_.push_back(std::move(o));
}

MixerCommand AudioEngine::ParamsFor(const AudioSource& source, host::Vector3 listener) const {
  MixerCommand c;
  c.kind = MixerCommand::Kind::Params;
  c.voice = source.Voice();
  c.loop = source.Loop();
  c.pitch = source.Pitch();
  float gain = source.Volume();
  if (source.SpatialBlend() > 0) {
    const float d = (source.transform().Position() - listener).Magnitude();
    gain *= SpatialGain(source.SpatialBlend(),
                        DistanceAttenuation(d, source.MinDistance(), source.MaxDistance(),
                                            source.RolloffMode()));
  }
  const StereoGains pan = PanGains(source.PanStereo(), source.Clip() ? source.Clip()->Channels() : 1);
  c.gainLeft = gain * pan.left;
  c.gainRight = gain * pan.right;
  return c;
}

bool AudioEngine::TryPush(Outgoing& o) {
  if (!mixer_.Push(o.command)) return false;
  const std::uint64_t seq = mixer_.LastPushedSequence();
  Slot& s = slots_[static_cast<std::size_t>(o.command.voice)];
  if (o.command.kind == MixerCommand::Kind::Play || o.releasesSlotClip) {
    if (s.clip) retired_.push_back({std::move(s.clip), seq});
    s.clip = o.releasesSlotClip ? nullptr : std::move(o.clip);
  }
  return true;
}

void AudioEngine::Send(Outgoing o) {
  if (overflow_.empty() && TryPush(o)) return;
  if (overflow_.size() >= kMaxOverflow && o.command.kind == MixerCommand::Kind::Params) return;
  overflow_.push_back(std::move(o));
}

void AudioEngine::Sync() {
  while (!overflow_.empty() && TryPush(overflow_.front())) overflow_.pop_front();
  const host::Vector3 listener = MainCameraPosition();

  // Sources gone since the last sync: their voices stop and the slots are free again. Commands
  // that reuse a slot are sent after its stop, so the mixer sees them in that order.
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    Slot& s = slots_[i];
    if (!s.used || s.source.Get()) continue;
    Outgoing o;
    o.command.kind = MixerCommand::Kind::Stop;
    o.command.voice = static_cast<int>(i);
    o.releasesSlotClip = true;
    Send(std::move(o));
    s = Slot{};
    freeSlots_.push_back(static_cast<int>(i));
  }

  // Starts and stops in call order; a start takes the source's settings as they are now.
  for (Outgoing& o : queued_) {
    if (!host::ObjectRegistry::IsAlive(o.owner)) continue;
    Slot& s = slots_[static_cast<std::size_t>(o.command.voice)];
    if (o.command.kind == MixerCommand::Kind::Play) {
      const AudioSource* source = s.source.Get();
      if (!source) continue;
      const MixerCommand p = ParamsFor(*source, listener);
      o.command.gainLeft = p.gainLeft;
      o.command.gainRight = p.gainRight;
      o.command.pitch = p.pitch;
      o.command.loop = p.loop;
      s.sentValid = true;
      s.sentLeft = p.gainLeft;
      s.sentRight = p.gainRight;
      s.sentPitch = p.pitch;
      s.sentLoop = p.loop;
    }
    Send(std::move(o));
  }
  queued_.clear();

  // Level, pan, pitch and loop changes (and listener or source movement).
  for (Slot& s : slots_) {
    const AudioSource* source = s.used ? s.source.Get() : nullptr;
    if (!source) continue;
    const MixerCommand p = ParamsFor(*source, listener);
    if (s.sentValid && p.gainLeft == s.sentLeft && p.gainRight == s.sentRight &&
        p.pitch == s.sentPitch && p.loop == s.sentLoop)
      continue;
    s.sentValid = true;
    s.sentLeft = p.gainLeft;
    s.sentRight = p.gainRight;
    s.sentPitch = p.pitch;
    s.sentLoop = p.loop;
    Outgoing o;
    o.command = p;
    Send(std::move(o));
  }

  const std::uint64_t done = mixer_.ProcessedSequence();
  std::erase_if(retired_, [done](const Retired& r) { return r.sequence <= done; });
}

}  // namespace audio
