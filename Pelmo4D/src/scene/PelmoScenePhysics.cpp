// The scene's physics: contact parameters, collision listeners and the physics part of a frame.
#include <algorithm>
#include <cmath>

#include "core/EngineContext.h"
#include "math/Vect3.h"
#include "physics/CollisionListener.h"
#include "physics/PhysicalInfo.h"
#include "physics/ScenePhysicalInfo.h"
#include "scene/PelmoScene.h"
#include "scene/SceneObject.h"

namespace Pelmo {

namespace {
// No physics sub-step is longer than this (seconds).
constexpr float kMaxSubStep = 0.01f;
}  // namespace

void PelmoScene::addCollisionInfo(std::uint32_t categoryBits, const CollisionInfo& info) {
  physicalInfo->addCollisionInfo(categoryBits, info);
}

void PelmoScene::clearCollisionMap() { physicalInfo->clearCollisionMap(); }

void PelmoScene::addCollisionListener(CollisionListener* listener) {
  if (listener == nullptr) return;
  if (std::find(collisionListeners.begin(), collisionListeners.end(), listener) !=
      collisionListeners.end())
    return;  // registered once, deleted once
  collisionListeners.push_back(listener);
}

void PelmoScene::deleteCollisionListeners() {
  while (!collisionListeners.empty()) {
    CollisionListener* last = collisionListeners.back();
    collisionListeners.pop_back();
    delete last;
  }
}

void PelmoScene::fireCollisionEvent(SceneObject* first, SceneObject* second,
                                    const Vect3& position) {
  // A listener may register another while it is told, which can move the list: walk it by
  // index, over the listeners registered before this event.
  const size_t count = collisionListeners.size();
  for (size_t i = 0; i < count; ++i)
    collisionListeners[i]->collisionDetected(first, second, position);
}

void PelmoScene::joinRootToPhysics() {
  root->getPhysicalInfo()->setWorldAndSpace(physicalInfo->getWorld(), physicalInfo->getSpace());
  root->updatePhysicalInfo();
  root->positionToPhysics();
}

int PelmoScene::physicsSubSteps(float dt) { return static_cast<int>(std::ceil(dt / kMaxSubStep)); }

void PelmoScene::updatePhysicsImpulse_R(SceneObject* object, float stepSize) {
  const size_t dropped = object->getPhysicalInfo()->applyImpulses(stepSize);
  if (dropped > 0)
    context->logPrint("Dropped " + std::to_string(dropped) + " impulse(s) of object '" +
                      object->getName() + "': it has no physics body");
  for (int i = 0; i < object->getChildrenCount(); ++i)
    updatePhysicsImpulse_R(object->getChild(i), stepSize);
}

void PelmoScene::update(float time, float dt) {
  const int steps = physicsSubSteps(dt);
  if (steps > 0) {
    const float stepSize = dt / static_cast<float>(steps);
    updatePhysicsImpulse_R(root, stepSize);
    const ScenePhysicalInfo::ContactHandler onContact =
        [this](SceneObject* first, SceneObject* second, const Vect3& position) {
          fireCollisionEvent(first, second, position);
        };
    for (int i = 0; i < steps; ++i) physicalInfo->step(stepSize, onContact);
  }
  update_R(root, time, dt);
}

}  // namespace Pelmo
