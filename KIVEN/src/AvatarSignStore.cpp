/*
 * Passes the catalogue's import, length and delete requests to the avatar, each wrapped in a call
 * for the runner.
 */
#include "AvatarSignStore.h"

#include <utility>

#include "scene/AnimatedObject.h"

namespace KIVEN {

AvatarSignStore::AvatarSignStore(Pelmo::AnimatedObject& object, Runner runner)
    : avatar(&object), run(std::move(runner)) {}

void AvatarSignStore::importAnimations(const std::string& file) {
  run([&] { avatar->importMeshAnimations(file); });
}

float AvatarSignStore::getAnimationLength(const std::string& animation) {
  float length = 0.0f;
  // The call writes to a local by reference, so the runner must finish it before returning.
  run([&] { length = avatar->getAnimationLength(animation); });
  return length;
}

void AvatarSignStore::deleteAnimation(const std::string& animation) {
  run([&] { avatar->deleteMeshAnimation(animation); });
}

}  // namespace KIVEN
