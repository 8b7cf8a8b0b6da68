#pragma once
// Walks the key times of several node tracks merged in increasing order: the baking of offset
// animations and the animation centre sample a skeletal animation at each of them.
#include <OgrePrerequisites.h>

#include <functional>
#include <vector>

namespace Pelmo {

// The node tracks of the animation, in ascending handle order.
std::vector<const Ogre::NodeAnimationTrack*> nodeTracksOf(const Ogre::Animation& animation);

// Calls visit once per distinct key time of the tracks, in increasing order, ending with the
// last key time of the track that ends last: a track that has reached its last key frame no
// longer holds the others back. Tracks without key frames are ignored. Without any key frame the
// visit is made once, at the largest finite float.
void forEachMergedKeyTime(const std::vector<const Ogre::NodeAnimationTrack*>& tracks,
                          const std::function<void(float)>& visit);

}  // namespace Pelmo
