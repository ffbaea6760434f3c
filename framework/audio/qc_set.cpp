/*
 * Filters the set's clips by track and lets the shared audio generator draw among the matches,
 * skipping the draw when nothing matches.
 */
#include "framework/audio/qc_set.h"

#include "framework/core/qz_dice.h"

std::optional<QCSet::QCMiniClip> QCSet::RandomClipForTrack(QZCanary::TrackType trackType) const {
  std::vector<QCMiniClip> forTrack;
  for (const QCMiniClip& c : clips)
    if (c.track == trackType) forTrack.push_back(c);
  if (forTrack.empty()) return std::nullopt;
  return QZDice::TrueRandomMemberOf(host::Host::Instance().AudioRandom(), forTrack, false);
}
