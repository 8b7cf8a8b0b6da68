// Thread-safe twins of the scene object: each runs its plain operation on the render thread.
#include "scene/SceneObject.h"
#include "threading/SynchCall.h"

namespace Pelmo {

// The result comes back through callOnRenderThread, so the caller waits for the render thread. It
// shows the state at the moment the lambda ran, which may have changed by the time the caller uses
// it.
SceneObject::ObjectType SceneObject::getObjectTypeTS() {
  return callOnRenderThread(getRenderThread(), [&] { return getObjectType(); });
}
// A lambda with no declared return type returns by value, so the string is copied on the render
// thread and the caller holds no reference into the object.
std::string SceneObject::getNameTS() {
  return callOnRenderThread(getRenderThread(), [&] { return getName(); });
}
// The old mesh is removed before the new one is loaded, so if loadMesh throws a PelmoException the
// object is left without a mesh. The throw happens inside the lambda, on the render thread.
void SceneObject::loadMeshTS(const std::string& file) {
  callOnRenderThread(getRenderThread(), [&] { loadMesh(file); });
}
// Destroys the entity as well as detaching it, and forgets the played animations, whose states
// belong to it. Without a mesh it does nothing.
void SceneObject::removeMeshTS() {
  callOnRenderThread(getRenderThread(), [&] { removeMesh(); });
}
bool SceneObject::hasMeshTS() {
  return callOnRenderThread(getRenderThread(), [&] { return hasMesh(); });
}
// Empty when there is no mesh, and also for an entity adopted through attachMesh, which clears the
// file name.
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
// The key is this method's own copy, and the lambda refers to that copy, so the caller's string is
// not read from the render thread.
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
// Only the lookup runs on the render thread. The pointer returned is to the live object, so
// further work on it from another thread should go through its TS methods as well.
SceneObject* SceneObject::getChildTS(int index) {
  return callOnRenderThread(getRenderThread(), [&] { return getChild(index); });
}
void SceneObject::addChildTS(SceneObject* child) {
  callOnRenderThread(getRenderThread(), [&] { addChild(child); });
}
SceneObject* SceneObject::getParentTS() {
  return callOnRenderThread(getRenderThread(), [&] { return getParent(); });
}
// The render thread writes straight into the caller's vector, so no other thread may use it until
// this returns.
void SceneObject::listObjectTreeTS(std::vector<SceneObject*>& out) {
  callOnRenderThread(getRenderThread(), [&] { listObjectTree(out); });
}
void SceneObject::listObjectTreeTS(std::vector<SceneObject*>& out, ObjectType type) {
  callOnRenderThread(getRenderThread(), [&] { listObjectTree(out, type); });
}
// The three coordinates travel in one call; setting them through separate calls would let the
// render thread do other work in between.
void SceneObject::setTranslationTS(float x, float y, float z) {
  callOnRenderThread(getRenderThread(), [&] { setTranslation(x, y, z); });
}
void SceneObject::setTranslationTS(const Vect3& v) {
  callOnRenderThread(getRenderThread(), [&] { setTranslation(v); });
}
// The output is written on the render thread through the reference and is ready when the call
// returns.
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
// The flag is remembered even without a mesh and applied when one is loaded or attached. Switching
// it on may build the mesh's edge list, which then happens on the render thread.
void SceneObject::setCastShadowsTS(bool cast) {
  callOnRenderThread(getRenderThread(), [&] { setCastShadows(cast); });
}
// Reports the stored flag, so it can be true for an object that has no mesh.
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

// Changes the first sub-entity only; without a mesh the call has no effect.
void SceneObject::setShaderMaterialTS(const std::string& material) {
  callOnRenderThread(getRenderThread(), [&] { setShaderMaterial(material); });
}
// Sets the mode on the materials themselves, so other entities that use the same material change
// too. Without a mesh it only writes a log line.
void SceneObject::forceFaceCullingModeTS(FaceCullingMode mode) {
  callOnRenderThread(getRenderThread(), [&] { forceFaceCullingMode(mode); });
}
// Sub-entities with no material are passed over. The others have their script reloaded from the
// material's recorded origin and group, and are then given the material again by name.
void SceneObject::reloadMaterialsTS(bool followImports) {
  callOnRenderThread(getRenderThread(), [&] { reloadMaterials(followImports); });
}
void SceneObject::getAnimationListTS(std::vector<std::string>& out) {
  callOnRenderThread(getRenderThread(), [&] { getAnimationList(out); });
}
float SceneObject::getAnimationLengthTS(const std::string& animation) {
  return callOnRenderThread(getRenderThread(), [&] { return getAnimationLength(animation); });
}
// Fills the caller's vector with floats, where getAnimationLengthTS returns the single value for
// one name.
void SceneObject::getAnimationLenghtTS(std::vector<float>& out) {
  callOnRenderThread(getRenderThread(), [&] { getAnimationLenght(out); });
}
// What is played lasts no longer than the entity: detaching, removing or replacing the mesh clears
// the list of played animations.
void SceneObject::playAnimationTS(const std::string& animation, bool loop) {
  callOnRenderThread(getRenderThread(), [&] { playAnimation(animation, loop); });
}
void SceneObject::stopAllAnimationsTS() {
  callOnRenderThread(getRenderThread(), [&] { stopAllAnimations(); });
}
void SceneObject::exportMeshAnimationsTS(const std::string& file) {
  callOnRenderThread(getRenderThread(), [&] { exportMeshAnimations(file); });
}
void SceneObject::importMeshAnimationsTS(const std::string& file) {
  callOnRenderThread(getRenderThread(), [&] { importMeshAnimations(file); });
}
void SceneObject::deleteAllMeshAnimationsTS() {
  callOnRenderThread(getRenderThread(), [&] { deleteAllMeshAnimations(); });
}
void SceneObject::deleteMeshAnimationTS(const std::string& animation) {
  callOnRenderThread(getRenderThread(), [&] { deleteMeshAnimation(animation); });
}
std::string SceneObject::dumpSkeletonHierarchyTS() {
  return callOnRenderThread(getRenderThread(), [&] { return dumpSkeletonHierarchy(); });
}
std::string SceneObject::dumpPoseListTS() {
  return callOnRenderThread(getRenderThread(), [&] { return dumpPoseList(); });
}
// Building the geometry and giving it the node's pose happen in one call, so no other render
// thread work sees it built but not yet placed.
void SceneObject::enablePhysicsTS() {
  callOnRenderThread(getRenderThread(), [&] { enablePhysics(); });
}
void SceneObject::disablePhysicsTS() {
  callOnRenderThread(getRenderThread(), [&] { disablePhysics(); });
}
// Reports the setting and not whether a body exists: it is true after enablePhysics even if the
// object has no physics world yet.
bool SceneObject::isPhysicsEnabledTS() {
  return callOnRenderThread(getRenderThread(), [&] { return isPhysicsEnabled(); });
}
void SceneObject::setPhysicalShapeTS(PhysicalShape shape) {
  callOnRenderThread(getRenderThread(), [&] { setPhysicalShape(shape); });
}
// Each physical setter rebuilds the body by itself, so changing shape, mass and size from another
// thread costs three waits and, with physics on, three rebuilds. Setting them before
// enablePhysicsTS leaves just one build.
void SceneObject::setPhysicalMassTS(float mass) {
  callOnRenderThread(getRenderThread(), [&] { setPhysicalMass(mass); });
}
void SceneObject::setPhysicalSphereDataTS(float radius) {
  callOnRenderThread(getRenderThread(), [&] { setPhysicalSphereData(radius); });
}
// Radius, length and orientation go over together, so the capsule is rebuilt once and not with a
// mix of old and new values.
void SceneObject::setPhysicalCapsuleDataTS(float radius, float length,
                                           PhysicalOrientation orientation) {
  callOnRenderThread(getRenderThread(),
                     [&] { setPhysicalCapsuleData(radius, length, orientation); });
}
void SceneObject::setPhysicalBoxDataTS(float x, float y, float z) {
  callOnRenderThread(getRenderThread(), [&] { setPhysicalBoxData(x, y, z); });
}
void SceneObject::setPhysicalPlaneDataTS(float a, float b, float c, float d) {
  callOnRenderThread(getRenderThread(), [&] { setPhysicalPlaneData(a, b, c, d); });
}
// The bits are stored as well as applied, so they outlast later rebuilds and can be set before
// physics is enabled.
void SceneObject::setPhysicalCategoryBitsTS(std::uint32_t bits) {
  callOnRenderThread(getRenderThread(), [&] { setPhysicalCategoryBits(bits); });
}
void SceneObject::setPhysicalCollideBitsTS(std::uint32_t bits) {
  callOnRenderThread(getRenderThread(), [&] { setPhysicalCollideBits(bits); });
}
std::uint32_t SceneObject::getPhysicalCategoryBitsTS() {
  return callOnRenderThread(getRenderThread(), [&] { return getPhysicalCategoryBits(); });
}
std::uint32_t SceneObject::getPhysicalCollideBitsTS() {
  return callOnRenderThread(getRenderThread(), [&] { return getPhysicalCollideBits(); });
}
// Leaves the output untouched when the object has no body, so a caller should give it a starting
// value.
void SceneObject::getPhysicalSpeedTS(Vect3& out) {
  callOnRenderThread(getRenderThread(), [&] { getPhysicalSpeed(out); });
}
// Has no effect without a body, and the speed is not stored for one built later.
void SceneObject::setPhysicalSpeedTS(const Vect3& speed) {
  callOnRenderThread(getRenderThread(), [&] { setPhysicalSpeed(speed); });
}
void SceneObject::physicalImpulseTS(float x, float y, float z) {
  callOnRenderThread(getRenderThread(), [&] { physicalImpulse(x, y, z); });
}

}  // namespace Pelmo
