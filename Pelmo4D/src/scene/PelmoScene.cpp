/*
 * Runs one scene: its renderer node, object tree, sun, ambient light and physics world. The engine
 * context creates and destroys the objects, while this class links them below the root and checks
 * membership by walking the tree from there. The sun hangs on a node outside the object tree and
 * therefore outlives clear(). The ambient colour belongs to the scene manager, so it is applied
 * only while this scene is the current one.
 */
#include "scene/PelmoScene.h"

#include <OgreLight.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

#include "core/EngineContext.h"
#include "core/PelmoException.h"
#include "physics/ScenePhysicalInfo.h"
#include "scene/CameraObject.h"
#include "scene/SceneLight.h"
#include "scene/SceneObject.h"
#include "threading/RenderThread.h"

namespace Pelmo {

// The order matters: the root must exist before the sun, whose name it generates, and the physics
// world before the root joins it.
PelmoScene::PelmoScene(EngineContext* context_)
    : sunElevation(0.0f),
      sunDirection(0.0f),
      context(context_),
      sceneNode(nullptr),
      ambientEnabled(false),
      sunLight(nullptr),
      sunNode(nullptr),
      root(nullptr) {
  Ogre::SceneManager* manager = context->getSceneManager();
  // Created without a parent, so nothing of the scene is drawn until the node is hung below the
  // manager's root node.
  sceneNode = manager->createSceneNode();
  // The scene's lights light nothing while the scene is hidden.
  SceneLight::markSceneNode(sceneNode);
  SceneObject* newRoot = context->createObject("root");
  sceneNode->addChild(newRoot->getHighestAttachNode());
  root = newRoot;

  // The sun hangs on a node of its own below the scene node, which orients it.
  sunLight = manager->createLight(root->generateUniqueEntityName());
  sunLight->setType(Ogre::Light::LT_DIRECTIONAL);
  sunLight->setVisible(false);
  sunNode = sceneNode->createChildSceneNode();
  sunNode->attachObject(sunLight);
  updateSunLightOrientation();

  physicalInfo.reset(new ScenePhysicalInfo());
  joinRootToPhysics();
}

// clear() leaves a fresh empty root, not none, so that root is still to be removed here. It goes
// straight to the context because destroyObject refuses a root.
PelmoScene::~PelmoScene() {
  clear();
  sceneNode->removeChild(root->getHighestAttachNode());
  context->destroyObject(root);
  root = nullptr;
  // Last, once no body or geometry of the scene's objects is left in them.
  physicalInfo.reset();
  Ogre::SceneManager* manager = context->getSceneManager();
  sunLight->detachFromParent();
  manager->destroyLight(sunLight);
  manager->destroySceneNode(sunNode);
  // The node has a parent only while it hangs in the renderer's tree.
  if (sceneNode->getParent() != nullptr) sceneNode->getParent()->removeChild(sceneNode);
  manager->destroySceneNode(sceneNode);
}

RenderThread& PelmoScene::getRenderThread() const { return context->getRenderThread(); }

void PelmoScene::enqueueMessage(SynchMessage* message) { getRenderThread().dispatch(message); }

void PelmoScene::setName(const std::string& name_) { name = name_; }

// Lights ------------------------------------------------------------------------------------------

void PelmoScene::applyAmbientLight() {
  try {
    // A scene that is not current just keeps its setting; onSceneShow applies it later.
    if (context->getCurrentScene() != this) return;
    // Disabled means black rather than no call, so that the ambient light of a previously shown
    // scene is overwritten.
    const Ogre::ColourValue colour =
        ambientEnabled ? ambientColour.toOgreColour() : Ogre::ColourValue(0.0f, 0.0f, 0.0f, 1.0f);
    context->getSceneManager()->setAmbientLight(colour);
  } catch (const PelmoException& e) {
    context->logPrint(std::string("Exception: ") + e.what());
  }
}

void PelmoScene::setAmbientLightEnabled(bool enabled) {
  ambientEnabled = enabled;
  applyAmbientLight();
}

void PelmoScene::setAmbientLightColor(const Color3& colour) {
  ambientColour = colour;
  applyAmbientLight();
}

// The light's visibility is the only record of this switch, and getSunLightEnabled reads it back.
void PelmoScene::setSunLightEnabled(bool enabled) { sunLight->setVisible(enabled); }

bool PelmoScene::getSunLightEnabled() const { return sunLight->getVisible(); }

void PelmoScene::setSunLightColor(const Color3& colour) {
  sunLight->setDiffuseColour(colour.toOgreColour());
  sunLight->setSpecularColour(colour.toOgreColour());
}

void PelmoScene::getSunLightColor(Color3& out) const {
  const Ogre::ColourValue& colour = sunLight->getDiffuseColour();
  out = Color3(colour.r, colour.g, colour.b);
}

void PelmoScene::setSunLightElevation(float radians) {
  sunElevation = radians;
  updateSunLightOrientation();
}

void PelmoScene::setSunLightDirection(float radians) {
  sunDirection = radians;
  updateSunLightOrientation();
}

// The sun shines along (qd * qe) applied to +Z. A node-attached light shines along its node's -Z
// axis, so the node takes that rotation after a half turn about Y.
void PelmoScene::updateSunLightOrientation() {
  // With both angles 0 the sun shines along +Z. An elevation of a quarter turn tips that to -Y,
  // straight down; a direction of a quarter turn at elevation 0 swings it to +X.
  const Ogre::Quaternion qe(Ogre::Radian(sunElevation), Ogre::Vector3::UNIT_X);
  const Ogre::Quaternion qd(Ogre::Radian(sunDirection), Ogre::Vector3::UNIT_Y);
  const Ogre::Quaternion halfTurn(Ogre::Degree(180), Ogre::Vector3::UNIT_Y);
  // The rightmost rotation acts first: the half turn brings -Z to +Z, then comes the elevation,
  // then the direction. With the last two swapped, a sun already turned to +X would lie on the
  // elevation axis and could not be tilted.
  sunNode->setOrientation(qd * qe * halfTurn);
}

// The viewer must have made this scene the current one before calling, or applyAmbientLight
// returns without doing anything.
void PelmoScene::onSceneShow() {
  switchObjectLights(true);
  applyAmbientLight();
}

// The ambient light stays as it is; the next scene to be shown sets its own.
void PelmoScene::onSceneHide() { switchObjectLights(false); }

// Objects -----------------------------------------------------------------------------------------

SceneObject* PelmoScene::searchObject_R(SceneObject* object, const std::string& wanted) {
  if (object->getName() == wanted) return object;
  for (int i = 0; i < object->getChildrenCount(); ++i)
    if (SceneObject* found = searchObject_R(object->getChild(i), wanted)) return found;
  return nullptr;
}

// Never returns null: a missing name throws. Use containsObject to ask without an exception.
SceneObject* PelmoScene::searchObject(const std::string& wanted) {
  SceneObject* found = searchObject_R(root, wanted);
  if (found == nullptr) throw PelmoException("An object named '" + wanted + "' cannot be found");
  return found;
}

// Compares addresses and never reads through wanted, so a null pointer is simply not found.
bool PelmoScene::containsObject_R(const SceneObject* object, const SceneObject* wanted) const {
  if (object == wanted) return true;
  for (int i = 0; i < object->getChildrenCount(); ++i)
    if (containsObject_R(object->getChild(i), wanted)) return true;
  return false;
}

bool PelmoScene::containsObject(const SceneObject* object) const {
  return containsObject_R(root, object);
}

bool PelmoScene::containsObject(const std::string& wanted) {
  return searchObject_R(root, wanted) != nullptr;
}

void PelmoScene::checkParent(SceneObject* parent) const {
  if (!containsObject(parent)) throw PelmoException("No parent object in this scene");
}

SceneObject* PelmoScene::createObject(const std::string& objectName, SceneObject* parent) {
  // Checked before the object is created, so a refused parent leaves no object behind without an
  // owner.
  checkParent(parent);
  SceneObject* object = context->createObject(objectName);
  parent->addChild(object);
  return object;
}

SceneObject* PelmoScene::createObject(const std::string& objectName) {
  SceneObject* object = context->createObject(objectName);
  root->addChild(object);
  return object;
}

CameraObject* PelmoScene::createCamera(const std::string& objectName,
                                       NavigationController::NavigationMode mode,
                                       SceneObject* parent) {
  checkParent(parent);
  CameraObject* camera = context->createCamera(objectName, mode);
  parent->addChild(camera);
  return camera;
}

CameraObject* PelmoScene::createCamera(const std::string& objectName,
                                       NavigationController::NavigationMode mode) {
  CameraObject* camera = context->createCamera(objectName, mode);
  root->addChild(camera);
  return camera;
}

CameraObject* PelmoScene::searchCamera(const std::string& wanted) {
  // The search stops at the first object of that name. If it is not a camera this throws, even
  // when a camera of the same name comes later in the tree.
  CameraObject* camera = dynamic_cast<CameraObject*>(searchObject(wanted));
  if (camera == nullptr) throw PelmoException("The object named '" + wanted + "' is not a camera");
  return camera;
}

// The new name is not compared with those in use, so duplicates can arise; searches then return
// the first in pre-order.
void PelmoScene::renameObject(SceneObject* object, const std::string& newName) {
  if (!containsObject(object))
    throw PelmoException("Object '" + object->getName() + "'not in this scene.");
  object->setName(newName);
}

void PelmoScene::renameObject(const std::string& objectName, const std::string& newName) {
  searchObject(objectName)->setName(newName);
}

// Destroys children before their parent. Each child unlinks itself from the parent's list, so
// taking index 0 every time empties it: three children become two, one, none.
void PelmoScene::destroyObject_R(SceneObject* object) {
  while (object->getChildrenCount() > 0) destroyObject_R(object->getChild(0));
  // The scene's root has no parent and skips this step; setRoot and the destructor take its node
  // off the scene node themselves.
  if (object->getParent() != nullptr) {
    object->getParent()->removeChild(object);
    object->adoptPhysicsWorld(nullptr, true);
  }
  context->destroyObject(object);
}

void PelmoScene::destroyObject(SceneObject* object) {
  if (!containsObject(object))
    throw PelmoException("Object '" + object->getName() + "' not in this scene");
  // The other methods rely on a root being there, so it can only be replaced, through setRoot or
  // clear.
  if (object == root)
    throw PelmoException("Object '" + object->getName() +
                         "' is the root of the scene. Roots can't be destroyed.");
  destroyObject_R(object);
}

void PelmoScene::attachObject(SceneObject* object) { attachObject(object, root); }

void PelmoScene::attachObject(SceneObject* object, SceneObject* parent) {
  if (!containsObject(parent))
    throw PelmoException("Parent object ' " + parent->getName() + " 'not in this scene.");
  // Refusing an object already in the tree keeps it from being linked in two places, where the
  // walks would meet it twice.
  if (containsObject(object))
    throw PelmoException("Object '" + object->getName() + "' already in the scene.");
  parent->addChild(object);
}

void PelmoScene::detachObject(SceneObject* object) {
  if (!containsObject(object))
    throw PelmoException("Parent object ' " + object->getName() + " 'not in this scene.");
  // Only the root lacks a parent here, so detaching it quietly does nothing.
  if (object->getParent() == nullptr) return;
  object->getParent()->removeChild(object);
  // The subtree leaves the scene's physics world with it.
  object->adoptPhysicsWorld(nullptr, true);
}

void PelmoScene::sceneTreeToString_R(int depth, SceneObject* object, std::string& out) {
  // A grandchild of the root has depth 2 and is indented by four blanks.
  out += std::string(2 * depth, ' ') + object->getName() + "\n";
  for (int i = 0; i < object->getChildrenCount(); ++i)
    sceneTreeToString_R(depth + 1, object->getChild(i), out);
}

std::string PelmoScene::sceneTreeToString() {
  std::string out;
  sceneTreeToString_R(0, root, out);
  return out;
}

void PelmoScene::listObjects(std::vector<SceneObject*>& out) {
  out.clear();
  root->listObjectTree(out);
}

// Filters the full object list by type, so cameras keep their pre-order.
void PelmoScene::listCameras(std::vector<CameraObject*>& out) {
  out.clear();
  std::vector<SceneObject*> objects;
  listObjects(objects);
  for (SceneObject* object : objects)
    if (CameraObject* camera = dynamic_cast<CameraObject*>(object)) out.push_back(camera);
}

// The new root must not belong to the old tree, which is destroyed before the new one is linked.
// It is not given the physics world here; clear() follows with joinRootToPhysics for that.
void PelmoScene::setRoot(SceneObject* object) {
  if (root != nullptr) {
    sceneNode->removeChild(root->getHighestAttachNode());
    destroyObject_R(root);
  }
  sceneNode->addChild(object->getHighestAttachNode());
  root = object;
}

// The new root is created before setRoot destroys the old one, so if creation throws, the old tree
// is still in place. Sun and ambient settings are not reset.
void PelmoScene::clear() {
  deleteCollisionListeners();
  setRoot(context->createObject("root"));
  joinRootToPhysics();
}

// Frame -------------------------------------------------------------------------------------------

void PelmoScene::update_R(SceneObject* object, float time, float dt) {
  // The parent is updated before its children, so they already see its state for this frame.
  object->update(time, dt);
  // Counted after the object's own update, so children which that update adds are included. If the
  // count is 3 and the first child's update adds a fourth, the walk still ends at index 2; if one
  // is removed, the second loop condition ends it earlier.
  const int count = object->getChildrenCount();
  // Children added or removed by an update are not visited in this frame's walk of their parent.
  for (int i = 0; i < count && i < object->getChildrenCount(); ++i)
    update_R(object->getChild(i), time, dt);
}

}  // namespace Pelmo
