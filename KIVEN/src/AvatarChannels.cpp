/*
 * Blends clips in and out on numbered mixer channels, with the same blend time both ways.
 */
#include "AvatarChannels.h"

#include "animation/ClipTrack.h"
#include "animation/ParallelTrack.h"
#include "scene/AnimatedObject.h"

namespace KIVEN {

AvatarChannels::AvatarChannels(Pelmo::AnimatedObject& object, Pelmo::ParallelTrack& tracks,
                               float time)
    : avatar(&object), mixer(&tracks), blendTime(time) {}

void AvatarChannels::startClip(const std::string& animation, int channel) {
  // Each start makes a new clip track, so repeating an animation blends to a fresh track.
  mixer->blendClipTracksTo(avatar->newClipAnimationTrack(animation), blendTime, channel);
}

void AvatarChannels::blendOut(int channel) { mixer->blendOutTracks(blendTime, channel); }

}  // namespace KIVEN
