#pragma once
#include <string>

#include "Support/CopyPolicy.h"

namespace KIVEN {

// The avatar's mixer channels as the non-manual components drive them: start a clip of the
// avatar on a channel (blending out what plays there), or blend a channel out. startClip throws
// Pelmo::PelmoException when the avatar has no such clip.
class ChannelMixer {
 public:
  virtual ~ChannelMixer() = default;
  virtual void startClip(const std::string& animation, int channel) = 0;
  virtual void blendOut(int channel) = 0;

 protected:
  ChannelMixer() = default;
  VANTOR_DEFAULT_COPY_AND_MOVE(ChannelMixer);
};

}  // namespace KIVEN
