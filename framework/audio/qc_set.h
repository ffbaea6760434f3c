#pragma once
#include <optional>
#include <string>
#include <vector>

#include "framework/audio/qz_canary.h"
#include "platform/audio/audio_clip.h"
#include "platform/host/component.h"

// A musical set: short clips, each tagged with the track that plays it, one bar long, and the
// sets that may follow it. Placed on the audio manager's object and filled by the author.
class QCSet : public host::Component {
  HOST_COMPONENT_NO_METHODS(QCSet, host::Component)

  struct QCMiniClip {
    QZCanary::TrackType track = QZCanary::TrackType::Ruby;
    audio::ClipPtr audioClip;
  };

  // A random clip of this set for the track (uniform over its clips), or none.
  std::optional<QCMiniClip> RandomClipForTrack(QZCanary::TrackType trackType) const;

  std::string name;
  QZCanary::SetType type = QZCanary::SetType::Set1;
  std::vector<QZCanary::SetType> setsToGoTo;
  bool canGoToAllSets = false;
  // One bar, in seconds; 0 takes the manager's default length.
  float lengthInSeconds = 0;
  std::vector<QCMiniClip> clips;
  QCMiniClip currentClip;  // declared for the author; nothing reads it
};
