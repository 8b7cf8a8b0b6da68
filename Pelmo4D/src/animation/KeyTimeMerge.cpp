/*
 * Merges the sorted key times of several tracks by keeping one cursor per track, visiting the
 * smallest time under the cursors and moving on those that stand at it.
 */
#include "animation/KeyTimeMerge.h"

#include <OgreAnimation.h>
#include <OgreAnimationTrack.h>
#include <OgreKeyFrame.h>

#include <limits>

namespace Pelmo {

std::vector<const Ogre::NodeAnimationTrack*> nodeTracksOf(const Ogre::Animation& animation) {
  std::vector<const Ogre::NodeAnimationTrack*> tracks;
  for (const auto& entry : animation._getNodeTrackList()) tracks.push_back(entry.second);
  return tracks;
}

void forEachMergedKeyTime(const std::vector<const Ogre::NodeAnimationTrack*>& tracks,
                          const std::function<void(float)>& visit) {
  struct Cursor {
    const Ogre::NodeAnimationTrack* track;
    unsigned short key;
  };
  std::vector<Cursor> open;  // tracks whose last key time has not been visited yet
  for (const Ogre::NodeAnimationTrack* track : tracks)
    if (track->getNumKeyFrames() > 0) open.push_back({track, 0});
  if (open.empty()) {
    visit(std::numeric_limits<float>::max());
    return;
  }
  // Keys at 0, 1, 2 in one track and 0, 0.5 in another give visits at 0, 0.5, 1 and 2; the second
  // track drops out after 0.5.
  while (!open.empty()) {
    float t = std::numeric_limits<float>::max();
    for (const Cursor& c : open) t = std::min(t, c.track->getKeyFrame(c.key)->getTime());
    visit(t);
    for (auto it = open.begin(); it != open.end();) {
      // Only cursors beyond t wait, so tracks that share a key time advance together.
      if (it->track->getKeyFrame(it->key)->getTime() > t) {
        ++it;
      } else if (it->key + 1 < it->track->getNumKeyFrames()) {
        ++it->key;
        ++it;
      } else {
        it = open.erase(it);
      }
    }
  }
}

}  // namespace Pelmo
