/*
 * Steps the physics of one scene and turns its collisions into contact joints. Each step first
 * advances the world with the joints left by the previous step, then empties their group and
 * collides the space, which fills it again. For a touching pair, the category bits of both
 * geometries select a contact template from the map, and each contact point becomes one joint. The
 * owners of the pair then go to the handler that step keeps for the length of the pass.
 */
#include "physics/ScenePhysicalInfo.h"

#include <utility>

#include "math/Vect3.h"
#include "physics/CollisionInfo.h"
#include "physics/PhysicalInfo.h"

namespace Pelmo {

namespace {

// The approximate-friction bits and the bounce bit of a surface mode.
constexpr int kApproxBits = dContactApprox1_1 | dContactApprox1_2;

}  // namespace

ScenePhysicalInfo::ScenePhysicalInfo() : handler(nullptr) {
  space = dHashSpaceCreate(nullptr);
  world = dWorldCreate();
  dWorldSetGravity(world, 0.0, -9.81, 0.0);
  contactGroup = dJointGroupCreate(0);
}

ScenePhysicalInfo::~ScenePhysicalInfo() {
  collisionMap.clear();
  // The contact joints go first, while the world they were made in still exists.
  dJointGroupDestroy(contactGroup);
  dSpaceDestroy(space);
  dWorldDestroy(world);
}

void ScenePhysicalInfo::addCollisionInfo(std::uint32_t categoryBits, const CollisionInfo& info) {
  if (collisionMap.count(categoryBits) != 0) return;
  dContact contact{};
  contact.surface.mode = info.modes;
  contact.surface.mu = info.mu;
  if ((info.modes & kApproxBits) != 0) contact.surface.mu2 = info.mu2;
  if ((info.modes & dContactBounce) != 0) {
    contact.surface.bounce = info.bounce;
    contact.surface.bounce_vel = info.bounce_vel;
  }
  collisionMap.emplace(categoryBits, contact);
}

void ScenePhysicalInfo::clearCollisionMap() { collisionMap.clear(); }

dContact ScenePhysicalInfo::contactTemplate(std::uint32_t key) const {
  const auto found = collisionMap.find(key);
  if (found != collisionMap.end()) return found->second;
  dContact frictionless{};
  frictionless.surface.mode = 0;
  frictionless.surface.mu = 0;
  return frictionless;
}

void ScenePhysicalInfo::step(float stepSize, const ContactHandler& onContact) {
  dWorldQuickStep(world, stepSize);
  // These joints have acted in the advance above; left in the group, they would act again beside
  // the new ones.
  dJointGroupEmpty(contactGroup);
  handler = &onContact;
  handlerError = nullptr;
  dSpaceCollide(space, this, &ScenePhysicalInfo::nearCallback);
  handler = nullptr;
  // The exchange empties the member before the throw, so no error is left over for later.
  if (handlerError) std::rethrow_exception(std::exchange(handlerError, nullptr));
}

void ScenePhysicalInfo::nearCallback(void* data, dGeomID first, dGeomID second) {
  static_cast<ScenePhysicalInfo*>(data)->collide(first, second);
}

void ScenePhysicalInfo::collide(dGeomID first, dGeomID second) {
  dContact contacts[kMaxContacts];
  // The stride is a whole dContact, because the library writes only the geom part of each array
  // element.
  const int count = dCollide(first, second, kMaxContacts, &contacts[0].geom, sizeof(dContact));
  if (count <= 0) return;
  const auto* firstInfo = static_cast<const PhysicalInfo*>(dGeomGetData(first));
  const auto* secondInfo = static_cast<const PhysicalInfo*>(dGeomGetData(second));
  // The key is the union of both categories, so order does not matter: 1 and 4 give 5 either way.
  const std::uint32_t key =
      static_cast<std::uint32_t>(dGeomGetCategoryBits(first) | dGeomGetCategoryBits(second));
  dContact contact = contactTemplate(key);
  double sum[3] = {0.0, 0.0, 0.0};
  for (int i = 0; i < count; ++i) {
    contact.geom = contacts[i].geom;
    dJointID joint = dJointCreateContact(world, contactGroup, &contact);
    dJointAttach(joint, dGeomGetBody(first), dGeomGetBody(second));
    for (int k = 0; k < 3; ++k) sum[k] += contacts[i].geom.pos[k];
  }
  const double scale = 1.0 / count;
  const Vect3 position(static_cast<float>(sum[0] * scale), static_cast<float>(sum[1] * scale),
                       static_cast<float>(sum[2] * scale));
  // The joints exist by now, so the pair still collides physically when nobody is told of it.
  if (handler == nullptr || handlerError || firstInfo == nullptr || secondInfo == nullptr) return;
  try {
    (*handler)(firstInfo->getOwner(), secondInfo->getOwner(), position);
  } catch (...) {
    handlerError = std::current_exception();
  }
}

}  // namespace Pelmo
