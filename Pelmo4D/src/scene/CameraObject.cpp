/*
 * Drives an Ogre camera and a head light that hang on the node of an exchangeable navigation
 * controller. The constructor makes both and then picks the first controller; from there on
 * setNavigationMode swaps controllers and carries camera, light and mesh over to the new node.
 * Framing a box or following a node switches the mode first and then sets up the controller just
 * made. Gate and safe action values are kept per camera and reach the shared display only while
 * this camera is the active one. The twins at the end run the same operations on the render
 * thread.
 */
#include "scene/CameraObject.h"
#include "animation/CameraClipPlanesAnimator.h"
#include "animation/FOVAnimator.h"

#include <OgreCamera.h>
#include <OgreEntity.h>
#include <OgreLight.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

#include <cmath>

#include "core/CameraDisplay.h"
#include "core/EngineContext.h"
#include "core/PelmoException.h"
#include "navigation/FollowObjectNavigation.h"
#include "scene/SceneLight.h"
#include "threading/SynchCall.h"

namespace Pelmo {

// Starting values for every new camera. Depth precision depends on the ratio of far to near, here
// 5000, so lowering the near distance costs far more of it than raising the far one by the same
// amount.
const float CameraObject::DEFAULT_NEAR_CLIP_DISTANCE = 0.2f;
const float CameraObject::DEFAULT_FAR_CLIP_DISTANCE = 1000.0f;

// The order matters: camera and light must exist before setNavigationMode attaches them, and
// navigationController must start as null so that the first switch finds nothing to remove.
CameraObject::CameraObject(EngineContext* context_, const std::string& name_)
    : SceneObject(context_, name_),
      camera(nullptr),
      navigationController(nullptr),
      headLight(nullptr),
      gateHeight(0.75f),
      gateAspectRatio(1.33f),
      gateEnabled(false),
      safeActionWidth(0.93f),
      safeActionHeight(0.93f),
      safeActionEnabled(false) {
  objectType = CAMERA;
  Ogre::SceneManager* manager = context->getSceneManager();
  camera = manager->createCamera(generateUniqueEntityName());
  camera->setNearClipDistance(DEFAULT_NEAR_CLIP_DISTANCE);
  camera->setFarClipDistance(DEFAULT_FAR_CLIP_DISTANCE);
  // The aspect ratio follows the viewport, so a resized window does not stretch the picture.
  camera->setAutoAspectRatio(true);
  headLight = manager->createLight(generateUniqueEntityName());
  headLight->setType(Ogre::Light::LT_POINT);
  headLight->setCastShadows(false);
  headLight->setDiffuseColour(0.8f, 0.8f, 0.8f);
  headLight->setSpecularColour(1.0f, 1.0f, 1.0f);
  // The light exists from the start but is off; setHeadLightStatus only changes its visibility.
  headLight->setVisible(false);
  // The head light lights for whoever looks through the camera, which may hang outside the scene.
  if (auto* light = dynamic_cast<SceneLight*>(headLight)) light->setHiddenWithItsScene(false);
  setLookingDirection(Vect3(0.0f, 0.0f, -1.0f));
  setNavigationMode(NavigationController::NONE);
}

// The mesh goes first, because removeNavigationController merely detaches it and drops the
// pointer. Camera and light are destroyed last, once they no longer hang on the controller's node.
CameraObject::~CameraObject() {
  removeMesh();
  removeNavigationController();
  Ogre::SceneManager* manager = context->getSceneManager();
  manager->destroyCamera(camera);
  manager->destroyLight(headLight);
}

// The controller's camera node when there is one, otherwise the object's own node, as is the case
// while no controller is set.
Ogre::SceneNode* CameraObject::getLowestAttachNode() {
  return navigationController != nullptr ? navigationController->getCameraNode() : sceneNode;
}

// Needs a controller. The constructor provides one and setNavigationMode replaces it within a
// single call.
NavigationController::NavigationMode CameraObject::getNavigationMode() const {
  return navigationController->getMode();
}

// Rebuilds the controller even if the mode is the current one, so anything set on the old
// controller or its node is lost.
void CameraObject::setNavigationMode(NavigationController::NavigationMode mode) {
  // The new controller is made first, so a bad mode leaves the camera as it was.
  NavigationController* created = NavigationController::create(mode, context, sceneNode);

  // Visibility and file name are noted before the mesh is taken off, since both are put back after
  // it has been attached again.
  const bool visibleMesh = hasMesh() && visible;
  const std::string file = meshFile;
  Ogre::Entity* mesh = detachMesh();
  removeNavigationController();
  // Must be set before the mesh is attached again, because getLowestAttachNode reads it to name
  // the node.
  navigationController = created;
  navigationController->getCameraNode()->attachObject(camera);
  navigationController->getCameraNode()->attachObject(headLight);
  if (mesh != nullptr) attachMesh(mesh);
  meshFile = file;
  // Also true without a mesh, so visible ends as false in that case as well.
  if (!visibleMesh) {
    visible = false;
    if (hasMesh()) getOgreEntity()->setVisible(false);
  }
}

// Camera, light and mesh outlive the controller, so they are taken off its node before it is
// deleted. Calling this with no controller does nothing.
void CameraObject::removeNavigationController() {
  if (navigationController == nullptr) return;
  if (camera->isAttached()) camera->detachFromParent();
  if (headLight->isAttached()) headLight->detachFromParent();
  // The returned entity is not kept. A caller that still needs the mesh has to detach it
  // beforehand, as setNavigationMode does.
  detachMesh();
  delete navigationController;
  navigationController = nullptr;
}

// A value outside the three modes leaves the polygon mode as it is.
void CameraObject::setRenderMode(RenderMode mode) {
  switch (mode) {
    case SOLID:
      camera->setPolygonMode(Ogre::PM_SOLID);
      break;
    case WIREFRAME:
      camera->setPolygonMode(Ogre::PM_WIREFRAME);
      break;
    case POINTS:
      camera->setPolygonMode(Ogre::PM_POINTS);
      break;
    default:
      break;
  }
}

// Reads the mode back from the camera, so there is no second copy to keep in step.
CameraObject::RenderMode CameraObject::getRenderMode() const {
  switch (camera->getPolygonMode()) {
    case Ogre::PM_POINTS:
      return POINTS;
    case Ogre::PM_WIREFRAME:
      return WIREFRAME;
    default:
      return SOLID;
  }
}

// The angle is the vertical field of view in radians; the horizontal one follows from the aspect
// ratio.
void CameraObject::setFOV(float radians) { camera->setFOVy(Ogre::Radian(radians)); }

float CameraObject::getFOV() const { return camera->getFOVy().valueRadians(); }

void CameraObject::setNearClipDistance(float distance) { camera->setNearClipDistance(distance); }

float CameraObject::getNearClipDistance() const { return camera->getNearClipDistance(); }

void CameraObject::setFarClipDistance(float distance) { camera->setFarClipDistance(distance); }

float CameraObject::getFarClipDistance() const { return camera->getFarClipDistance(); }

void CameraObject::setHeadLightStatus(bool on) { headLight->setVisible(on); }

bool CameraObject::getHeadLightStatus() const { return headLight->getVisible(); }

// Compares identity with the context's active camera, so at most one camera is active in a
// context.
bool CameraObject::isActive() const { return context->getActiveCamera() == this; }

// Takes half the box's diagonal as radius and finds the distance at which half the view height
// equals it. A box from -1 to 1 on each axis has radius 1.732; with a field of view of 90 degrees
// the tangent is 1 and the distance 1.732, with 45 degrees it is about 4.18.
void CameraObject::frameBox(const BBox& box, Ogre::Vector3& centre, float& distance) const {
  const Ogre::Vector3 lower(box.getLower().x, box.getLower().y, box.getLower().z);
  const Ogre::Vector3 higher(box.getHigher().x, box.getHigher().y, box.getHigher().z);
  centre = (lower + higher) * 0.5f;
  const float radius = 0.5f * (higher - lower).length();
  distance = radius / std::tan(camera->getFOVy().valueRadians() / 2.0f);
}

void CameraObject::lookBBox(const BBox& box) {
  if (box.isNull()) return;  // no extent to frame: the camera stays where it is
  Ogre::Vector3 centre;
  float distance;
  frameBox(box, centre, distance);
  // The switch must come before the positions are set, as it replaces the camera node that is
  // moved below.
  setNavigationMode(NavigationController::VIEWER);
  // The object's node goes to the centre and the camera is pulled back along Z, the axis opposite
  // to its view. The node's rotation is kept, so the box is seen from the direction already
  // chosen.
  sceneNode->setPosition(centre);
  navigationController->getCameraNode()->setPosition(0.0f, 0.0f, distance);
}

void CameraObject::lookBBoxInTopView(const BBox& box) {
  if (box.isNull()) return;
  Ogre::Vector3 centre;
  float distance;
  frameBox(box, centre, distance);
  setNavigationMode(NavigationController::NONE);
  // Here the object's own node carries the height: centre height 1 and distance 5 put it at 6. The
  // turn of -90 degrees about X takes the view axis from -Z to -Y, straight down.
  sceneNode->setPosition(centre.x, centre.y + distance, centre.z);
  setRotation(Rotation(static_cast<float>(-M_PI / 2), 0.0f, 0.0f));
}

// Changes nothing by itself: it hands over an animator that holds this camera, so the camera has
// to outlive it.
void CameraObject::fovTo(float fov, float time, bool smooth) {
  addAnimator(new FOVAnimator(this, fov, time, smooth));
}

void CameraObject::clipDistancesTo(float nearDistance, float farDistance, float time) {
  addAnimator(new CameraClipPlanesAnimator(this, nearDistance, farDistance, time));
}

// The cast relies on the line before it, which has just made the controller for this mode. The
// name is only stored here, not looked up, so a wrong one raises no error in this method.
void CameraObject::followNode(const std::string& name_, float x, float y, float z) {
  setNavigationMode(NavigationController::FOLLOW_OBJECT);
  FollowObjectNavigation* follow = static_cast<FollowObjectNavigation*>(navigationController);
  follow->targetName = name_;
  follow->offset[0] = x;
  follow->offset[1] = y;
  follow->offset[2] = z;
}

// The setting is kept even while the camera is inactive; updateViewerGate then returns without
// touching the display.
void CameraObject::setGateEnabled(bool enabled) {
  gateEnabled = enabled;
  updateViewerGate();
}

void CameraObject::setGateHeight(float height) {
  gateHeight = height;
  updateViewerGate();
}

void CameraObject::setGateAspectRatio(float ratio) {
  gateAspectRatio = ratio;
  updateViewerGate();
}

void CameraObject::setSafeActionEnabled(bool enabled) {
  safeActionEnabled = enabled;
  updateViewerSafeAction();
}

// Width and height are stored together, so the mask is updated once with a matching pair.
void CameraObject::setSafeAction(float width, float height) {
  safeActionWidth = width;
  safeActionHeight = height;
  updateViewerSafeAction();
}

void CameraObject::getSafeActionSize(float& width, float& height) const {
  width = safeActionWidth;
  height = safeActionHeight;
}

// Sends the stored gate values to the display, which the cameras of a context share. The activity
// test keeps an inactive camera from overwriting the active one's mask; its values wait for a
// later call made while it is active.
void CameraObject::updateViewerGate() {
  if (!isActive()) return;
  context->getCameraDisplay().enableGateMask(gateEnabled);
  int width = 0, height = 0;
  context->getCameraDisplay().getSize(width, height);
  // gateHeight is a fraction of the display height. At 601 pixels and 0.75 the product is 450.75,
  // which the cast cuts to 450.
  context->getCameraDisplay().updateGateMask(static_cast<int>(height * gateHeight),
                                             gateAspectRatio);
}

// Unlike the gate height, both values are passed on as they are, without conversion to pixels.
void CameraObject::updateViewerSafeAction() {
  if (!isActive()) return;
  context->getCameraDisplay().enableSafeActionMask(safeActionEnabled);
  context->getCameraDisplay().updateSafeActionMask(safeActionWidth, safeActionHeight);
}

// Thread-safe twins -------------------------------------------------------------------------------

NavigationController::NavigationMode CameraObject::getNavigationModeTS() {
  return callOnRenderThread(getRenderThread(), [&] { return getNavigationMode(); });
}
// The whole swap runs as one call, so the render thread does not draw between detaching the camera
// and attaching it again.
void CameraObject::setNavigationModeTS(NavigationController::NavigationMode mode) {
  callOnRenderThread(getRenderThread(), [&] { setNavigationMode(mode); });
}
void CameraObject::setRenderModeTS(RenderMode mode) {
  callOnRenderThread(getRenderThread(), [&] { setRenderMode(mode); });
}
CameraObject::RenderMode CameraObject::getRenderModeTS() {
  return callOnRenderThread(getRenderThread(), [&] { return getRenderMode(); });
}
void CameraObject::setFOVTS(float radians) {
  callOnRenderThread(getRenderThread(), [&] { setFOV(radians); });
}
float CameraObject::getFOVTS() {
  return callOnRenderThread(getRenderThread(), [&] { return getFOV(); });
}
void CameraObject::setNearClipDistanceTS(float distance) {
  callOnRenderThread(getRenderThread(), [&] { setNearClipDistance(distance); });
}
float CameraObject::getNearClipDistanceTS() {
  return callOnRenderThread(getRenderThread(), [&] { return getNearClipDistance(); });
}
void CameraObject::setFarClipDistanceTS(float distance) {
  callOnRenderThread(getRenderThread(), [&] { setFarClipDistance(distance); });
}
float CameraObject::getFarClipDistanceTS() {
  return callOnRenderThread(getRenderThread(), [&] { return getFarClipDistance(); });
}
void CameraObject::setHeadLightStatusTS(bool on) {
  callOnRenderThread(getRenderThread(), [&] { setHeadLightStatus(on); });
}
bool CameraObject::getHeadLightStatusTS() {
  return callOnRenderThread(getRenderThread(), [&] { return getHeadLightStatus(); });
}
// The answer holds for the moment of the call; another camera may be active by the time the caller
// uses it.
bool CameraObject::isActiveTS() {
  return callOnRenderThread(getRenderThread(), [&] { return isActive(); });
}
// The box is captured by reference, so it must stay unchanged until the call returns.
void CameraObject::lookBBoxTS(const BBox& box) {
  callOnRenderThread(getRenderThread(), [&] { lookBBox(box); });
}
void CameraObject::lookBBoxInTopViewTS(const BBox& box) {
  callOnRenderThread(getRenderThread(), [&] { lookBBoxInTopView(box); });
}
void CameraObject::fovToTS(float fov, float time, bool smooth) {
  callOnRenderThread(getRenderThread(), [&] { fovTo(fov, time, smooth); });
}
void CameraObject::clipDistancesToTS(float nearDistance, float farDistance, float time) {
  callOnRenderThread(getRenderThread(), [&] { clipDistancesTo(nearDistance, farDistance, time); });
}
void CameraObject::followNodeTS(const std::string& name_, float x, float y, float z) {
  callOnRenderThread(getRenderThread(), [&] { followNode(name_, x, y, z); });
}
void CameraObject::setGateEnabledTS(bool enabled) {
  callOnRenderThread(getRenderThread(), [&] { setGateEnabled(enabled); });
}
bool CameraObject::getGateEnabledTS() {
  return callOnRenderThread(getRenderThread(), [&] { return getGateEnabled(); });
}
// Storing the value and updating the mask both take place on the render thread.
void CameraObject::setGateHeightTS(float height) {
  callOnRenderThread(getRenderThread(), [&] { setGateHeight(height); });
}
float CameraObject::getGateHeightTS() {
  return callOnRenderThread(getRenderThread(), [&] { return getGateHeight(); });
}
void CameraObject::setGateAspectRatioTS(float ratio) {
  callOnRenderThread(getRenderThread(), [&] { setGateAspectRatio(ratio); });
}
float CameraObject::getGateAspectRatioTS() {
  return callOnRenderThread(getRenderThread(), [&] { return getGateAspectRatio(); });
}
void CameraObject::setSafeActionEnabledTS(bool enabled) {
  callOnRenderThread(getRenderThread(), [&] { setSafeActionEnabled(enabled); });
}
bool CameraObject::getSafeActionEnabledTS() {
  return callOnRenderThread(getRenderThread(), [&] { return getSafeActionEnabled(); });
}
void CameraObject::setSafeActionTS(float width, float height) {
  callOnRenderThread(getRenderThread(), [&] { setSafeAction(width, height); });
}
// Both values are read in one call, so they belong to the same setSafeAction when that is called
// through its twin too.
void CameraObject::getSafeActionSizeTS(float& width, float& height) {
  callOnRenderThread(getRenderThread(), [&] { getSafeActionSize(width, height); });
}

}  // namespace Pelmo
