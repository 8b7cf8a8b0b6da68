/*
 * Implements the objects of the scene tree, each paired with a renderer node it creates and
 * destroys. Adding and removing children changes the object tree and the node tree together, so
 * that transforms inherit along the same links. Every update() tells the listeners, advances
 * animations and animators, takes the pose from physics, updates sound and finally turns the
 * object to its tracked target. Tracking is recorded at both ends, in the tracker's target pointer
 * and in the target's tracker list, so that either object can be destroyed first.
 */
#include "scene/SceneObject.h"

#include <OgreBone.h>
#include <OgreEntity.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreSkeletonInstance.h>

#include <algorithm>

#include "core/EngineContext.h"
#include "core/PelmoException.h"
#include "physics/PhysicalInfo.h"
#include "scene/ObjectListener.h"
#include "threading/RenderThread.h"

namespace Pelmo {

// Shared by all objects, so that names drawn by different objects do not collide.
int SceneObject::s_uniqueEntityNameCounter = 1;
int SceneObject::s_uniqueMeshNameCounter = 1;
int SceneObject::s_uniqueMeshAnimationNameCounter = 1;

// A new object is visible, has no mesh, casts no shadow, looks along +Z and has physics switched
// off, with all category and collide bits set.
SceneObject::SceneObject(EngineContext* context_, const std::string& name_)
    : objectType(OBJECT),
      context(context_),
      sceneNode(nullptr),
      visible(true),
      name(name_),
      parent(nullptr),
      entity(nullptr),
      bboxShown(false),
      castShadows(false),
      lookingDirection(0.0f, 0.0f, 1.0f),
      trackingTarget(nullptr),
      physicsEnabled(false),
      physicalShape(BOX),
      physicalMass(1.0f),
      sphereRadius(1.0f),
      capsuleRadius(1.0f),
      capsuleLength(1.0f),
      capsuleOrientation(ALONG_X),
      boxSize{1.0f, 1.0f, 1.0f},
      plane{0.0f, 1.0f, 0.0f, 0.0f},
      categoryBits(0xFFFFFFFFu),
      collideBits(0xFFFFFFFFu),
      physicalInfo(new PhysicalInfo(this)),
      audioGain(1.0f),
      audioRollOff(1.0f) {
  // The node starts without a parent. addChild() relies on this, as it refuses a child whose node
  // already hangs somewhere.
  sceneNode = context->getSceneManager()->createSceneNode();
}

SceneObject::~SceneObject() {
  // Listeners are told first, while the entity, node, children and properties are all still there
  // to be asked about.
  fireDestroying();
  listeners.clear();
  userProperties.clear();
  physicalInfo.reset();  // destroys geometry and body
  playedAnimations.clear();
  // Takes this object out of its target's tracker list, which would otherwise keep a pointer to a
  // destroyed object.
  stopTracking();
  removeAllAnimators();
  for (SceneObject* looker : std::vector<SceneObject*>(lookers)) looker->forgetLookTarget(this);
  sounds.clear();
  // Walks a copy because each stopTracking() erases an entry from this very list. Without this
  // step a tracker's next update() would read a destroyed target.
  for (SceneObject* tracker : std::vector<SceneObject*>(trackers)) tracker->stopTracking();
  if (entity != nullptr) {
    if (entity->isAttached()) entity->detachFromParent();
    meshFile.clear();
    Ogre::Entity* old = entity;
    // Cleared before the entity is destroyed, so that the member never points to a dead entity.
    entity = nullptr;
    context->getSceneManager()->destroyEntity(old);
  }
  // The list holds plain pointers: clearing it deletes no child.
  children.clear();
  if (sceneNode->getParent() != nullptr) sceneNode->getParent()->removeChild(sceneNode);
  context->getSceneManager()->destroySceneNode(sceneNode);
}

SceneObject::ObjectType SceneObject::getObjectType() const { return objectType; }

PelmoViewer* SceneObject::getViewer() const { return context->getViewer(); }

RenderThread& SceneObject::getRenderThread() const { return context->getRenderThread(); }

void SceneObject::enqueueMessage(SynchMessage* message) const {
  getRenderThread().dispatch(message);
}

// Identity and client data ------------------------------------------------------------------------

std::string SceneObject::getName() const { return name; }

void SceneObject::setName(const std::string& name_) { name = name_; }

std::string SceneObject::getUserData() const { return userData; }

void SceneObject::setUserData(const std::string& data) { userData = data; }

void SceneObject::setUserProperty(const std::string& key, const std::string& value) {
  // Inserting alone would leave the old value of a key already present. Setting "a" to "1" and
  // then to "2" must end with "2".
  userProperties.erase(key);
  userProperties.insert(std::make_pair(key, value));
}

// A missing key gives an empty string, the same answer as a key stored with an empty value.
std::string SceneObject::getUserProperty(std::string key) const {
  const auto found = userProperties.find(key);
  return found == userProperties.end() ? std::string() : found->second;
}

void SceneObject::eraseUserProperty(std::string key) { userProperties.erase(key); }

// Object tree
// --------------------------------------------------------------------------------------

int SceneObject::getChildrenCount() const { return static_cast<int>(children.size()); }

// Valid indexes run from 0 to the count less one; for an object without children every index
// throws.
SceneObject* SceneObject::getChild(int index) const {
  if (index < 0 || index >= getChildrenCount())
    throw PelmoException("No child with index " + std::to_string(index) + " in object '" + name +
                         "'. Child count is " + std::to_string(children.size()));
  return children[index];
}

SceneObject* SceneObject::getParent() const { return parent; }

void SceneObject::addChild(SceneObject* child) {
  // Both refusals come before the first change, so a throw leaves the two trees as they were. A
  // child must be taken from its old parent with removeChild() before it can be added elsewhere.
  if (child->parent != nullptr || child->sceneNode->getParent() != nullptr)
    throw PelmoException("Object '" + child->name + "' already has a parent.");
  // Hung below itself or below one of its descendants, the subtree would become a loop that
  // every walk of the tree (update, search, destruction) follows without end.
  for (const SceneObject* above = this; above != nullptr; above = above->parent)
    if (above == child)
      throw PelmoException("Object '" + child->name +
                           "' cannot become a child of its own subtree.");
  children.push_back(child);
  child->parent = this;
  sceneNode->addChild(child->sceneNode);
  // The child joins this object's physics world; so do its descendants, which would otherwise
  // keep bodies in the world of a tree they left.
  child->adoptPhysicsWorld(this, true);
}

// Only unlinks: the child is not deleted. An object that is not a child here is passed over
// without an error, because list and node are each tested before they are touched.
void SceneObject::removeChild(SceneObject* child) {
  const auto found = std::find(children.begin(), children.end(), child);
  if (found != children.end()) {
    child->parent = nullptr;
    children.erase(found);
  }
  if (child->sceneNode->getParent() == sceneNode) sceneNode->removeChild(child->sceneNode);
}

// Lists each object before its descendants. Results are appended, so entries already in the vector
// stay.
void SceneObject::listObjectTree(std::vector<SceneObject*>& out) {
  out.push_back(this);
  for (SceneObject* child : children) child->listObjectTree(out);
}

void SceneObject::listObjectTree(std::vector<SceneObject*>& out, ObjectType type) {
  // Only the exact type counts, and the walk goes on below objects that do not match: a light
  // under a plain object is still found.
  if (getObjectType() == type) out.push_back(this);
  for (SceneObject* child : children) child->listObjectTree(out, type);
}

// Transform ---------------------------------------------------------------------------------------

void SceneObject::setTranslation(float x, float y, float z) {
  sceneNode->setPosition(x, y, z);
  // While physics is on, update() takes the pose back from it each frame, so a move made on the
  // node alone would not last.
  if (physicsEnabled) positionToPhysics();
}

void SceneObject::setTranslation(const Vect3& v) { setTranslation(v.x, v.y, v.z); }

void SceneObject::getTranslation(Vect3& out) const { out = Vect3(sceneNode->getPosition()); }

// The derived position is the one in the world, with the transforms of all parents applied;
// getTranslation() gives the one relative to the parent.
void SceneObject::getAbsoluteTranslation(Vect3& out) const {
  out = Vect3(sceneNode->_getDerivedPosition());
}

void SceneObject::setScaling(float x, float y, float z) { sceneNode->setScale(x, y, z); }

void SceneObject::setScaling(const Vect3& v) { setScaling(v.x, v.y, v.z); }

void SceneObject::getScaling(Vect3& out) const { out = Vect3(sceneNode->getScale()); }

void SceneObject::setRotation(const Rotation& r) {
  // Ogre's constructor takes w first, whereas Rotation lists it last when built in getRotation().
  sceneNode->setOrientation(Ogre::Quaternion(r.w, r.x, r.y, r.z));
  if (physicsEnabled) positionToPhysics();
}

void SceneObject::getRotation(Rotation& out) const {
  const Ogre::Quaternion& q = sceneNode->getOrientation();
  out = Rotation(q.x, q.y, q.z, q.w);
}

void SceneObject::getLookingDirection(Vect3& out) const { out = lookingDirection; }

// This is the object's own axis that lookAt() points at the target. Setting it does not turn the
// object until the next lookAt() or tracked update().
void SceneObject::setLookingDirection(const Vect3& direction) { lookingDirection = direction; }

// Looking and tracking ----------------------------------------------------------------------------

void SceneObject::lookAt(float x, float y, float z) {
  const Ogre::Vector3 p = sceneNode->_getDerivedPosition();
  Rotation look;
  look.vectorLookAt(lookingDirection, x - p.x, y - p.y, z - p.z);
  const Ogre::Quaternion q(look.w, look.x, look.y, look.z);
  // The wanted rotation q is in world space, but the node stores one relative to its parent.
  // Derived orientation times inverse local orientation leaves the parent's share, which is then
  // taken off q. With the parent turned 90 degrees about Y and q also 90 degrees about Y, the
  // local result is no rotation.
  const Ogre::Quaternion parentWorld =
      sceneNode->_getDerivedOrientation() * sceneNode->getOrientation().Inverse();
  sceneNode->setOrientation(parentWorld.Inverse() * q);
}

void SceneObject::lookAt(const Vect3& point) { lookAt(point.x, point.y, point.z); }

// Turns once, towards the origin of the target's node. To keep following a moving target, use
// trackObject().
void SceneObject::lookAt(SceneObject* target) {
  const Ogre::Vector3 p = target->sceneNode->_getDerivedPosition();
  lookAt(p.x, p.y, p.z);
}

void SceneObject::lookAt(SceneObject* target, std::string boneName) {
  Ogre::Bone* bone = findTargetBone(target, boneName);
  const Vect3 p = calcTargetPosition(target->sceneNode, bone);
  lookAt(p.x, p.y, p.z);
}

// Never returns null: a missing mesh, skeleton or bone each throws. The order of the tests
// matters, as each one uses what the one before has established.
Ogre::Bone* SceneObject::findTargetBone(SceneObject* target, const std::string& boneName) {
  const std::string targetName = target->getName();
  if (target->entity == nullptr)
    throw PelmoException("Target Object " + targetName + "has no Mesh/Entity to search part " +
                         boneName);
  if (!target->entity->hasSkeleton())
    throw PelmoException("Target Object " + targetName + " has no skeleton");
  Ogre::SkeletonInstance* skeleton = target->entity->getSkeleton();
  if (!skeleton->hasBone(boneName))
    throw PelmoException("Target Object " + targetName + " has no bone named " + boneName);
  return skeleton->getBone(boneName);
}

Vect3 SceneObject::calcTargetPosition(Ogre::SceneNode* node, Ogre::Bone* bone) {
  if (bone == nullptr) return Vect3(node->_getDerivedPosition());
  // The bone's transform is relative to the mesh, so it is applied first and the node's transform
  // then takes it to the world. A node at (10, 0, 0) with scale 2 and a bone at (0, 2, 0) give
  // (10, 4, 0).
  const Ogre::Matrix4 world =
      Ogre::Matrix4(node->_getFullTransform()) * Ogre::Matrix4(bone->_getFullTransform());
  return Vect3(world.getTrans());
}

void SceneObject::trackObject(SceneObject* target) {
  // Leaves the old target's tracker list before joining the new one, and also forgets a bone
  // chosen earlier.
  stopTracking();
  trackingTarget = target;
  target->trackers.push_back(this);
}

void SceneObject::trackObject(SceneObject* target, const std::string& boneName) {
  // Called for its exceptions alone: an unknown bone throws here, while the current tracking is
  // still untouched.
  findTargetBone(target, boneName);
  trackObject(target);
  // Must come after trackObject(), whose stopTracking() clears the bone name.
  trackingBone = boneName;
}

// May be called at any time; without a target there is no list to leave and the fields are just
// cleared again.
void SceneObject::stopTracking() {
  if (trackingTarget != nullptr) {
    std::vector<SceneObject*>& list = trackingTarget->trackers;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
  }
  trackingTarget = nullptr;
  trackingBone.clear();
}

bool SceneObject::isTracking() const { return trackingTarget != nullptr; }

// Visibility and bounding box ---------------------------------------------------------------------

void SceneObject::show() {
  // The flag is kept apart from the entity, so an object without a mesh remembers its state too.
  // Children are not changed.
  visible = true;
  if (entity != nullptr) entity->setVisible(true);
}

void SceneObject::hide() {
  visible = false;
  if (entity != nullptr) entity->setVisible(false);
}

bool SceneObject::isVisible() const { return visible; }

void SceneObject::showBBox() {
  bboxShown = true;
  sceneNode->showBoundingBox(true);
}

void SceneObject::hideBBox() {
  bboxShown = false;
  sceneNode->showBoundingBox(false);
}

bool SceneObject::isBBoxVisible() const { return bboxShown; }

void SceneObject::getBBox(BBox& out) const {
  const Ogre::AxisAlignedBox& box = sceneNode->_getWorldAABB();
  // An empty or endless box has no usable corners, so the caller gets a default BBox instead.
  if (box.isNull() || box.isInfinite()) {
    out = BBox();
    return;
  }
  out = BBox(Vect3(box.getMinimum()), Vect3(box.getMaximum()));
}

// Listeners ---------------------------------------------------------------------------------------

void SceneObject::addListener(ObjectListener* listener) { listeners.push_back(listener); }

void SceneObject::removeListener(ObjectListener* listener) {
  // Removes every entry of the listener. One added twice is told twice per round, yet a single
  // call here takes out both; an unknown listener changes nothing.
  listeners.erase(std::remove(listeners.begin(), listeners.end(), listener), listeners.end());
}

void SceneObject::removeAllListeners() { listeners.clear(); }

// Listeners may add or remove listeners while they are told: each round walks a copy.
void SceneObject::fireUpdating(float time, float dt) {
  const std::vector<ObjectListener*> current = listeners;
  // A listener removed during the round is still called from the copy, so it must stay alive until
  // the round has ended.
  for (ObjectListener* listener : current) listener->updating(time, dt);
}

void SceneObject::fireDestroying() {
  const std::vector<ObjectListener*> current = listeners;
  for (ObjectListener* listener : current) listener->destroying();
}

// Frame -------------------------------------------------------------------------------------------

void SceneObject::update(float time, float dt) {
  // The order matters: the pose from physics comes after the animators and so has the last word on
  // it, and tracking comes last so that the object aims from where it stands in this frame.
  // Children are not updated from here.
  fireUpdating(time, dt);
  updateMeshAnimations(dt);
  updateAnimators(time, dt);
  if (physicsEnabled) positionFromPhysics();
  updateSound();
  if (!isTracking()) return;
  Ogre::Bone* bone = nullptr;
  // The bone is looked up by name in each frame instead of keeping a pointer, since the target's
  // mesh, and its skeleton with it, may have changed since the last one.
  if (!trackingBone.empty()) {
    Ogre::Entity* tracked = trackingTarget->entity;
    if (tracked == nullptr || !tracked->hasSkeleton() ||
        !tracked->getSkeleton()->hasBone(trackingBone)) {
      stopTracking();  // the tracked bone went with the target's mesh
      return;
    }
    bone = tracked->getSkeleton()->getBone(trackingBone);
  }
  const Vect3 p = calcTargetPosition(trackingTarget->sceneNode, bone);
  lookAt(p.x, p.y, p.z);
}

Ogre::SceneNode* SceneObject::getLowestAttachNode() { return sceneNode; }

// Unique names ------------------------------------------------------------------------------------

std::string SceneObject::generateUniqueEntityName() { return generateUniqueEntityName("entity_"); }

// The counter moves on at each try and is shared by all prefixes: if "entity_1" is taken the
// result is "entity_2", and a following call with "x_" starts at "x_3". The name is not reserved
// in the scene manager.
std::string SceneObject::generateUniqueEntityName(const std::string& prefix) {
  Ogre::SceneManager* manager = context->getSceneManager();
  for (;;) {
    const std::string candidate = prefix + std::to_string(s_uniqueEntityNameCounter++);
    if (!manager->hasMovableObject(candidate, "Entity")) return candidate;
  }
}

}  // namespace Pelmo
