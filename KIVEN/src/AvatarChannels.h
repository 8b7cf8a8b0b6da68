#pragma once
#include <string>

#include "ChannelMixer.h"
#include "Support/CopyPolicy.h"

namespace Pelmo {
class AnimatedObject;
class ParallelTrack;
}  // namespace Pelmo

namespace KIVEN {

// The avatar's clips on the player's mixer, blended in and out over the blend time given. Runs on
// the render thread, or on the host's while rendering is paused. Owns nothing: a copy plays on
// the same avatar and mixer.
class AvatarChannels : public ChannelMixer {
 public:
  VANTOR_DEFAULT_COPY_AND_MOVE(AvatarChannels);
  AvatarChannels(Pelmo::AnimatedObject& avatar, Pelmo::ParallelTrack& mixer, float blendTime);

  void startClip(const std::string& animation, int channel) override;
  void blendOut(int channel) override;

 private:
  Pelmo::AnimatedObject* avatar;
  Pelmo::ParallelTrack* mixer;
  float blendTime;
};

}  // namespace KIVEN
