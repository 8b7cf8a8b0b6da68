#pragma once
#include <functional>
#include <string>

#include "SignAnimationStore.h"
#include "Support/CopyPolicy.h"

namespace Pelmo {
class AnimatedObject;
}

namespace KIVEN {

// The avatar's mesh as the catalogue's animation store. Each call runs through the runner the
// player gives (on the render thread, or at once while rendering is paused). Neither the avatar
// nor the runner's target is owned: a copy works on the same avatar through the same runner.
class AvatarSignStore : public SignAnimationStore {
 public:
  VANTOR_DEFAULT_COPY_AND_MOVE(AvatarSignStore);
  using Runner = std::function<void(const std::function<void()>&)>;
  AvatarSignStore(Pelmo::AnimatedObject& avatar, Runner runner);

  void importAnimations(const std::string& file) override;
  float getAnimationLength(const std::string& animation) override;
  void deleteAnimation(const std::string& animation) override;

 private:
  Pelmo::AnimatedObject* avatar;
  Runner run;
};

}  // namespace KIVEN
