#pragma once
#include <functional>
#include <vector>

#include "framework/audio/qc_set.h"
#include "framework/audio/qc_sound_data.h"
#include "framework/audio/qc_track.h"
#include "framework/audio/qz_canary.h"
#include "framework/time/qz_time.h"
#include "tests/platform/audio/audio_test_support.h"

// A host whose sound goes to memory, and a "Canary" template that each test fills itself.
class CanaryFixture : public testing_support::AudioFixture {
 protected:
  using Track = QZCanary::TrackType;
  using Set = QZCanary::SetType;
  using Fill = std::function<void(host::SceneObject&, QZCanary&)>;

  // The template: a QZCanary, then whatever `fill` adds.
  void RegisterCanary(Fill fill) {
    H().RegisterTemplate("Canary", [this, fill] {
      host::SceneObject* o = H().CreateObject("template");
      QZCanary* c = o->AddComponent<QZCanary>();
      if (fill) fill(*o, *c);
      return o;
    });
  }

  static QCSet* AddSet(host::SceneObject& o, Set type, std::vector<Set> next, float length,
                       std::vector<QCSet::QCMiniClip> clips, bool all = false) {
    auto* s = o.AddComponent<QCSet>();
    s->type = type;
    s->setsToGoTo = std::move(next);
    s->lengthInSeconds = length;
    s->clips = std::move(clips);
    s->canGoToAllSets = all;
    return s;
  }

  // Sound data with the effect "NormalClick" in `variants` variants (named "v0", "v1", ...)
  // and the game clip "click".
  static QCSoundData* AddSoundData(host::SceneObject& o, int variants = 3) {
    auto* d = o.AddComponent<QCSoundData>();
    QCSoundData::QCSoundEffectClip e;
    e.name = "NormalClick";
    for (int i = 0; i < variants; ++i) {
      std::string name = "v";
      name += std::to_string(i);
      e.audioClip.push_back(testing_support::ConstantClip(0.1f, 4800, 1, 48000, name));
    }
    d->clips.push_back(e);
    d->GameClips.push_back(testing_support::ConstantClip(0.2f, 4800, 1, 48000, "click"));
    return d;
  }

  // The System space's time step is the host's: frames of 1/64 s make exact sums.
  void Seconds(float s) { Frames(static_cast<int>(s * 64)); }
};
