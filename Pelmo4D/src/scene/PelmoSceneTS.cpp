// Thread-safe twins of the scene: each runs its plain operation on the render thread.
#include "core/EngineContext.h"
#include "scene/CameraObject.h"
#include "scene/PelmoScene.h"
#include "scene/SceneObject.h"
#include "threading/SynchCall.h"

namespace Pelmo {

// Lets other threads use the scene by handing each operation, as a lambda, to callOnRenderThread
// with the scene's render thread. The lambdas capture by reference, so they work on the caller's
// own arguments and on this scene; those must stay alive and unchanged until the call has run.
// Results come back as return values or through an out parameter filled on the render thread. One
// call is one unit of work: nothing here holds the render thread between two calls, so a sequence
// of them can be interleaved with other work.
std::string PelmoScene::getNameTS() {
  return callOnRenderThread(getRenderThread(), [&] { return getName(); });
}
void PelmoScene::setNameTS(const std::string& name_) {
  callOnRenderThread(getRenderThread(), [&] { setName(name_); });
}
// Takes the viewer from the context on the render thread. Only that read happens there; whatever
// the caller then does with the pointer runs on the caller's own thread.
PelmoViewer* PelmoScene::getViewerTS() {
  return callOnRenderThread(getRenderThread(), [&] { return context->getViewer(); });
}
// The pointer names the root of this moment. A later loadSceneTS installs another root, so fetch
// it again instead of keeping it across a load.
SceneObject* PelmoScene::getRootTS() {
  return callOnRenderThread(getRenderThread(), [&] { return getRoot(); });
}
void PelmoScene::clearTS() {
  callOnRenderThread(getRenderThread(), [&] { clear(); });
}
void PelmoScene::setAmbientLightEnabledTS(bool enabled) {
  callOnRenderThread(getRenderThread(), [&] { setAmbientLightEnabled(enabled); });
}
bool PelmoScene::getAmbientLightEnabledTS() {
  return callOnRenderThread(getRenderThread(), [&] { return getAmbientLightEnabled(); });
}
void PelmoScene::setAmbientLightColorTS(const Color3& colour) {
  callOnRenderThread(getRenderThread(), [&] { setAmbientLightColor(colour); });
}
// The colour is written into the caller's variable from the render thread, so no other thread may
// touch that variable during the call.
void PelmoScene::getAmbientLightColorTS(Color3& out) {
  callOnRenderThread(getRenderThread(), [&] { getAmbientLightColor(out); });
}
void PelmoScene::setSunLightEnabledTS(bool enabled) {
  callOnRenderThread(getRenderThread(), [&] { setSunLightEnabled(enabled); });
}
bool PelmoScene::getSunLightEnabledTS() {
  return callOnRenderThread(getRenderThread(), [&] { return getSunLightEnabled(); });
}
// Elevation and direction are set by separate calls, so the sun can be seen with the new elevation
// and the old direction in between.
void PelmoScene::setSunLightElevationTS(float radians) {
  callOnRenderThread(getRenderThread(), [&] { setSunLightElevation(radians); });
}
float PelmoScene::getSunLightElevationTS() {
  return callOnRenderThread(getRenderThread(), [&] { return getSunLightElevation(); });
}
void PelmoScene::setSunLightDirectionTS(float radians) {
  callOnRenderThread(getRenderThread(), [&] { setSunLightDirection(radians); });
}
float PelmoScene::getSunLightDirectionTS() {
  return callOnRenderThread(getRenderThread(), [&] { return getSunLightDirection(); });
}
void PelmoScene::setSunLightColorTS(const Color3& colour) {
  callOnRenderThread(getRenderThread(), [&] { setSunLightColor(colour); });
}
void PelmoScene::getSunLightColorTS(Color3& out) {
  callOnRenderThread(getRenderThread(), [&] { getSunLightColor(out); });
}
// The search and the later use of its result are two steps: another thread may change the tree
// between them.
SceneObject* PelmoScene::searchObjectTS(const std::string& wanted) {
  return callOnRenderThread(getRenderThread(), [&] { return searchObject(wanted); });
}
SceneObject* PelmoScene::createObjectTS(const std::string& objectName, SceneObject* parent) {
  return callOnRenderThread(getRenderThread(), [&] { return createObject(objectName, parent); });
}
SceneObject* PelmoScene::createObjectTS(const std::string& objectName) {
  return callOnRenderThread(getRenderThread(), [&] { return createObject(objectName); });
}
CameraObject* PelmoScene::createCameraTS(const std::string& objectName,
                                         NavigationController::NavigationMode mode,
                                         SceneObject* parent) {
  return callOnRenderThread(getRenderThread(),
                            [&] { return createCamera(objectName, mode, parent); });
}
CameraObject* PelmoScene::createCameraTS(const std::string& objectName,
                                         NavigationController::NavigationMode mode) {
  return callOnRenderThread(getRenderThread(), [&] { return createCamera(objectName, mode); });
}
CameraObject* PelmoScene::searchCameraTS(const std::string& wanted) {
  return callOnRenderThread(getRenderThread(), [&] { return searchCamera(wanted); });
}
// The answer holds for the moment of the call; it does not keep the object in the scene
// afterwards.
bool PelmoScene::containsObjectTS(const SceneObject* object) {
  return callOnRenderThread(getRenderThread(), [&] { return containsObject(object); });
}
bool PelmoScene::containsObjectTS(const std::string& wanted) {
  return callOnRenderThread(getRenderThread(), [&] { return containsObject(wanted); });
}
void PelmoScene::renameObjectTS(SceneObject* object, const std::string& newName) {
  callOnRenderThread(getRenderThread(), [&] { renameObject(object, newName); });
}
void PelmoScene::renameObjectTS(const std::string& objectName, const std::string& newName) {
  callOnRenderThread(getRenderThread(), [&] { renameObject(objectName, newName); });
}
void PelmoScene::destroyObjectTS(SceneObject* object) {
  callOnRenderThread(getRenderThread(), [&] { destroyObject(object); });
}
void PelmoScene::attachObjectTS(SceneObject* object) {
  callOnRenderThread(getRenderThread(), [&] { attachObject(object); });
}
void PelmoScene::attachObjectTS(SceneObject* object, SceneObject* parent) {
  callOnRenderThread(getRenderThread(), [&] { attachObject(object, parent); });
}
void PelmoScene::detachObjectTS(SceneObject* object) {
  callOnRenderThread(getRenderThread(), [&] { detachObject(object); });
}
std::string PelmoScene::sceneTreeToStringTS() {
  return callOnRenderThread(getRenderThread(), [&] { return sceneTreeToString(); });
}
// The list is a snapshot of pointers, not of objects: later changes to the tree do not show in it.
void PelmoScene::listObjectsTS(std::vector<SceneObject*>& out) {
  callOnRenderThread(getRenderThread(), [&] { listObjects(out); });
}
void PelmoScene::listCamerasTS(std::vector<CameraObject*>& out) {
  callOnRenderThread(getRenderThread(), [&] { listCameras(out); });
}
void PelmoScene::addCollisionInfoTS(std::uint32_t categoryBits, const CollisionInfo& info) {
  callOnRenderThread(getRenderThread(), [&] { addCollisionInfo(categoryBits, info); });
}
// A null listener or one already registered is ignored. A registered listener belongs to the
// scene, whose deleteCollisionListeners deletes it, so it must come from new and the caller must
// not delete it. One added during a collision event is first told of the next event.
void PelmoScene::addCollisionListenerTS(CollisionListener* listener) {
  callOnRenderThread(getRenderThread(), [&] { addCollisionListener(listener); });
}

// The parent check, the creation and the hanging below the parent run in one call, so no other
// thread's call comes between the check and its use.
PathObject* PelmoScene::createPathTS(const std::string& objectName, SceneObject* parent) {
  return callOnRenderThread(getRenderThread(), [&] { return createPath(objectName, parent); });
}
// Without a parent the path becomes the last child of the scene's root.
PathObject* PelmoScene::createPathTS(const std::string& objectName) {
  return callOnRenderThread(getRenderThread(), [&] { return createPath(objectName); });
}
// searchPath throws PelmoException when the object of that name is of another kind, so a returned
// pointer is a path.
PathObject* PelmoScene::searchPathTS(const std::string& wanted) {
  return callOnRenderThread(getRenderThread(), [&] { return searchPath(wanted); });
}
// The vector is emptied before it is filled; paths from an earlier call do not pile up.
void PelmoScene::listPathsTS(std::vector<PathObject*>& out) {
  callOnRenderThread(getRenderThread(), [&] { listPaths(out); });
}

LightObject* PelmoScene::createLightTS(const std::string& objectName, SceneObject* parent) {
  return callOnRenderThread(getRenderThread(), [&] { return createLight(objectName, parent); });
}
LightObject* PelmoScene::createLightTS(const std::string& objectName) {
  return callOnRenderThread(getRenderThread(), [&] { return createLight(objectName); });
}
// As with paths, an object of that name that is no light makes searchLight throw instead of giving
// null.
LightObject* PelmoScene::searchLightTS(const std::string& wanted) {
  return callOnRenderThread(getRenderThread(), [&] { return searchLight(wanted); });
}
void PelmoScene::listLightsTS(std::vector<LightObject*>& out) {
  callOnRenderThread(getRenderThread(), [&] { listLights(out); });
}
AnimatedObject* PelmoScene::createAnimatedTS(const std::string& objectName, SceneObject* parent) {
  return callOnRenderThread(getRenderThread(), [&] { return createAnimated(objectName, parent); });
}
AnimatedObject* PelmoScene::createAnimatedTS(const std::string& objectName) {
  return callOnRenderThread(getRenderThread(), [&] { return createAnimated(objectName); });
}
AnimatedObject* PelmoScene::searchAnimatedObjectTS(const std::string& wanted) {
  return callOnRenderThread(getRenderThread(), [&] { return searchAnimatedObject(wanted); });
}
void PelmoScene::listAnimatedObjectsTS(std::vector<AnimatedObject*>& out) {
  callOnRenderThread(getRenderThread(), [&] { listAnimatedObjects(out); });
}

// Reading the file, building the tree and swapping it in happen in one call, so the render thread
// does nothing else until the load ends.
void PelmoScene::loadSceneTS(const std::string& file) {
  callOnRenderThread(getRenderThread(), [&] { loadScene(file); });
}
void PelmoScene::saveSceneTS(const std::string& file, SceneObject* object) {
  callOnRenderThread(getRenderThread(), [&] { saveScene(file, object); });
}
// The test that the parent is in the scene and the attaching below it share one call, with the
// file read in between.
void PelmoScene::mergeSceneTS(const std::string& file, SceneObject* parent) {
  callOnRenderThread(getRenderThread(), [&] { mergeScene(file, parent); });
}

}  // namespace Pelmo
