// Thread-safe twins of the scene object: each runs its plain operation on the render thread.
#include "scene/SceneObject.h"
#include "threading/SynchCall.h"

namespace Pelmo {

SceneObject::ObjectType SceneObject::getObjectTypeTS() {
  return callOnRenderThread(getRenderThread(), [&] { return getObjectType(); });
}
std::string SceneObject::getNameTS() {
  return callOnRenderThread(getRenderThread(), [&] { return getName(); });
}
void SceneObject::loadMeshTS(const std::string& file) {
  callOnRenderThread(getRenderThread(), [&] { loadMesh(file); });
}
void SceneObject::removeMeshTS() {
  callOnRenderThread(getRenderThread(), [&] { removeMesh(); });
}
bool SceneObject::hasMeshTS() {
  return callOnRenderThread(getRenderThread(), [&] { return hasMesh(); });
}
std::string SceneObject::getMeshFileTS() {
  return callOnRenderThread(getRenderThread(), [&] { return getMeshFile(); });
}
std::string SceneObject::getUserDataTS() {
  return callOnRenderThread(getRenderThread(), [&] { return getUserData(); });
}
void SceneObject::setUserDataTS(const std::string& data) {
  callOnRenderThread(getRenderThread(), [&] { setUserData(data); });
}
void SceneObject::setUserPropertyTS(const std::string& key, const std::string& value) {
  callOnRenderThread(getRenderThread(), [&] { setUserProperty(key, value); });
}
std::string SceneObject::getUserPropertyTS(std::string key) {
  return callOnRenderThread(getRenderThread(), [&] { return getUserProperty(key); });
}
void SceneObject::eraseUserPropertyTS(std::string key) {
  callOnRenderThread(getRenderThread(), [&] { eraseUserProperty(key); });
}
void SceneObject::showTS() {
  callOnRenderThread(getRenderThread(), [&] { show(); });
}
void SceneObject::hideTS() {
  callOnRenderThread(getRenderThread(), [&] { hide(); });
}
bool SceneObject::isVisibleTS() {
  return callOnRenderThread(getRenderThread(), [&] { return isVisible(); });
}
int SceneObject::getChildrenCountTS() {
  return callOnRenderThread(getRenderThread(), [&] { return getChildrenCount(); });
}
SceneObject* SceneObject::getChildTS(int index) {
  return callOnRenderThread(getRenderThread(), [&] { return getChild(index); });
}
void SceneObject::addChildTS(SceneObject* child) {
  callOnRenderThread(getRenderThread(), [&] { addChild(child); });
}
SceneObject* SceneObject::getParentTS() {
  return callOnRenderThread(getRenderThread(), [&] { return getParent(); });
}
void SceneObject::listObjectTreeTS(std::vector<SceneObject*>& out) {
  callOnRenderThread(getRenderThread(), [&] { listObjectTree(out); });
}
void SceneObject::listObjectTreeTS(std::vector<SceneObject*>& out, ObjectType type) {
  callOnRenderThread(getRenderThread(), [&] { listObjectTree(out, type); });
}
void SceneObject::setTranslationTS(float x, float y, float z) {
  callOnRenderThread(getRenderThread(), [&] { setTranslation(x, y, z); });
}
void SceneObject::setTranslationTS(const Vect3& v) {
  callOnRenderThread(getRenderThread(), [&] { setTranslation(v); });
}
void SceneObject::getTranslationTS(Vect3& out) {
  callOnRenderThread(getRenderThread(), [&] { getTranslation(out); });
}
void SceneObject::getAbsoluteTranslationTS(Vect3& out) {
  callOnRenderThread(getRenderThread(), [&] { getAbsoluteTranslation(out); });
}
void SceneObject::setScalingTS(float x, float y, float z) {
  callOnRenderThread(getRenderThread(), [&] { setScaling(x, y, z); });
}
void SceneObject::setScalingTS(const Vect3& v) {
  callOnRenderThread(getRenderThread(), [&] { setScaling(v); });
}
void SceneObject::getScalingTS(Vect3& out) {
  callOnRenderThread(getRenderThread(), [&] { getScaling(out); });
}
void SceneObject::setRotationTS(const Rotation& r) {
  callOnRenderThread(getRenderThread(), [&] { setRotation(r); });
}
void SceneObject::getRotationTS(Rotation& out) {
  callOnRenderThread(getRenderThread(), [&] { getRotation(out); });
}
void SceneObject::lookAtTS(SceneObject* target) {
  callOnRenderThread(getRenderThread(), [&] { lookAt(target); });
}
void SceneObject::lookAtTS(SceneObject* target, std::string boneName) {
  callOnRenderThread(getRenderThread(), [&] { lookAt(target, boneName); });
}
void SceneObject::trackObjectTS(SceneObject* target) {
  callOnRenderThread(getRenderThread(), [&] { trackObject(target); });
}
void SceneObject::trackObjectTS(SceneObject* target, const std::string& boneName) {
  callOnRenderThread(getRenderThread(), [&] { trackObject(target, boneName); });
}
void SceneObject::stopTrackingTS() {
  callOnRenderThread(getRenderThread(), [&] { stopTracking(); });
}
bool SceneObject::isTrackingTS() {
  return callOnRenderThread(getRenderThread(), [&] { return isTracking(); });
}
void SceneObject::setCastShadowsTS(bool cast) {
  callOnRenderThread(getRenderThread(), [&] { setCastShadows(cast); });
}
bool SceneObject::isCastingShadowsTS() {
  return callOnRenderThread(getRenderThread(), [&] { return isCastingShadows(); });
}
void SceneObject::showBBoxTS() {
  callOnRenderThread(getRenderThread(), [&] { showBBox(); });
}
void SceneObject::hideBBoxTS() {
  callOnRenderThread(getRenderThread(), [&] { hideBBox(); });
}
bool SceneObject::isBBoxVisibleTS() {
  return callOnRenderThread(getRenderThread(), [&] { return isBBoxVisible(); });
}
void SceneObject::getBBoxTS(BBox& out) {
  callOnRenderThread(getRenderThread(), [&] { getBBox(out); });
}

}  // namespace Pelmo
