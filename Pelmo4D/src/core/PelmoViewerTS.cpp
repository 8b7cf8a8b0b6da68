// Thread-safe twins of the viewer: each runs its plain operation on the render thread.
#include "core/PelmoViewer.h"
#include "math/Color3.h"
#include "scene/CameraObject.h"
#include "scene/PelmoScene.h"
#include "threading/SynchCall.h"

namespace Pelmo {

// Lets other threads use the viewer by wrapping each plain operation in a lambda and passing it to
// callOnRenderThread, which brings back the result where there is one. The lambdas capture the
// caller's arguments by reference, so this rests on the call being finished before the twin
// returns; a version that only queued the work would leave them pointing at dead variables. Each
// twin dereferences renderThread, so that object has to exist. Twins add no checks of their own:
// null, range and missing-part handling is that of the plain operation.
void PelmoViewer::setWindowTS(const std::string& windowHandle) {
  callOnRenderThread(*renderThread, [&] { setWindow(windowHandle); });
}
// Takes no size: this is the form that reads the window's size again, as after the owner of a
// foreign window has resized it.
void PelmoViewer::resizeTS() {
  callOnRenderThread(*renderThread, [&] { resize(); });
}
// The render thread writes straight into the caller's two variables, so no other thread may use
// them during the call.
void PelmoViewer::getSizeTS(int& width, int& height) {
  callOnRenderThread(*renderThread, [&] { getSize(width, height); });
}
// Scene pointers obtained earlier are invalid afterwards, because the scenes are destroyed.
void PelmoViewer::clearTS() {
  callOnRenderThread(*renderThread, [&] { clear(); });
}
void PelmoViewer::saveRenderToFileTS(const std::string& fileName, const std::string& extension) {
  callOnRenderThread(*renderThread, [&] { saveRenderToFile(fileName, extension); });
}
// Only the creation runs on the render thread. The returned pointer gives no protection to later
// direct calls on the scene from the caller's thread.
PelmoScene* PelmoViewer::createSceneTS(const std::string& name) {
  return callOnRenderThread(*renderThread, [&] { return createScene(name); });
}
int PelmoViewer::getSceneCountTS() {
  return callOnRenderThread(*renderThread, [&] { return getSceneCount(); });
}
PelmoScene* PelmoViewer::getCurrentSceneTS() {
  return callOnRenderThread(*renderThread, [&] { return getCurrentScene(); });
}
PelmoScene* PelmoViewer::getSceneTS(int index) {
  return callOnRenderThread(*renderThread, [&] { return getScene(index); });
}
// The answer holds for the moment of the call. Between this and a following showSceneTS or
// destroySceneTS another thread may change the scenes, since two twins are two separate steps.
int PelmoViewer::getSceneIndexTS(PelmoScene* scene) {
  return callOnRenderThread(*renderThread, [&] { return getSceneIndex(scene); });
}
int PelmoViewer::getCurrentSceneNumberTS() {
  return callOnRenderThread(*renderThread, [&] { return getCurrentSceneNumber(); });
}
int PelmoViewer::searchSceneTS(const std::string& name) {
  return callOnRenderThread(*renderThread, [&] { return searchScene(name); });
}
void PelmoViewer::showSceneTS(int index) {
  callOnRenderThread(*renderThread, [&] { showScene(index); });
}
// The parameter's type picks the plain overload inside the lambda, so the pointer and index forms
// stay apart.
void PelmoViewer::showSceneTS(PelmoScene* scene) {
  callOnRenderThread(*renderThread, [&] { showScene(scene); });
}
void PelmoViewer::hideCurrentSceneTS() {
  callOnRenderThread(*renderThread, [&] { hideCurrentScene(); });
}
void PelmoViewer::destroySceneTS(int index) {
  callOnRenderThread(*renderThread, [&] { destroyScene(index); });
}
SceneObject* PelmoViewer::createObjectTS() {
  return callOnRenderThread(*renderThread, [&] { return createObject(); });
}
SceneObject* PelmoViewer::createObjectTS(const std::string& name) {
  return callOnRenderThread(*renderThread, [&] { return createObject(name); });
}
AnimatedObject* PelmoViewer::createAnimatedObjectTS() {
  return callOnRenderThread(*renderThread, [&] { return createAnimatedObject(); });
}
AnimatedObject* PelmoViewer::createAnimatedObjectTS(const std::string& name) {
  return callOnRenderThread(*renderThread, [&] { return createAnimatedObject(name); });
}
CameraObject* PelmoViewer::createCameraTS() {
  return callOnRenderThread(*renderThread, [&] { return createCamera(); });
}
CameraObject* PelmoViewer::createCameraTS(const std::string& name,
                                          NavigationController::NavigationMode mode) {
  return callOnRenderThread(*renderThread, [&] { return createCamera(name, mode); });
}
PathObject* PelmoViewer::createPathTS() {
  return callOnRenderThread(*renderThread, [&] { return createPath(); });
}
LightObject* PelmoViewer::createLightTS() {
  return callOnRenderThread(*renderThread, [&] { return createLight(); });
}
PathObject* PelmoViewer::createPathTS(const std::string& name) {
  return callOnRenderThread(*renderThread, [&] { return createPath(name); });
}
LightObject* PelmoViewer::createLightTS(const std::string& name) {
  return callOnRenderThread(*renderThread, [&] { return createLight(name); });
}
// The object's descendants go with it, so pointers to them held by the caller are invalid too.
void PelmoViewer::destroyObjectTS(SceneObject* object) {
  callOnRenderThread(*renderThread, [&] { destroyObject(object); });
}
CameraObject* PelmoViewer::getActiveCameraTS() {
  return callOnRenderThread(*renderThread, [&] { return getActiveCamera(); });
}
void PelmoViewer::useCameraTS(CameraObject* camera) {
  callOnRenderThread(*renderThread, [&] { useCamera(camera); });
}
// Even this plain getter goes through the render thread: defaultCamera is an ordinary pointer,
// unlike the atomic simulationTime, and a direct read could collide with a start or shutdown
// changing it.
CameraObject* PelmoViewer::getDefaultCameraTS() {
  return callOnRenderThread(*renderThread, [&] { return getDefaultCamera(); });
}
void PelmoViewer::useDefaultCameraTS() {
  callOnRenderThread(*renderThread, [&] { useDefaultCamera(); });
}
SceneObject* PelmoViewer::getInterSceneObjectTS() {
  return callOnRenderThread(*renderThread, [&] { return getInterSceneObject(); });
}
void PelmoViewer::showGridTS(bool visible) {
  callOnRenderThread(*renderThread, [&] { showGrid(visible); });
}
// New grid lines start visible, so a host that wants them hidden calls showGridTS(false) after
// this, not before.
void PelmoViewer::setGridTS(float size, int divisions) {
  callOnRenderThread(*renderThread, [&] { setGrid(size, divisions); });
}
void PelmoViewer::enableGateMaskTS(bool enable) {
  callOnRenderThread(*renderThread, [&] { enableGateMask(enable); });
}
void PelmoViewer::obscureGateMaskTS(bool obscure) {
  callOnRenderThread(*renderThread, [&] { obscureGateMask(obscure); });
}
// Takes the gate height in pixels. The int parameter matters: an int passed by the host selects
// this twin, a float the one below, and the lambda keeps that choice.
void PelmoViewer::updateGateMaskTS(int gateHeight, float aspectRatio) {
  callOnRenderThread(*renderThread, [&] { updateGateMask(gateHeight, aspectRatio); });
}
// The first value is ignored; the height comes from the active camera, which is read on the render
// thread together with the viewport size, so both belong to the same moment.
void PelmoViewer::updateGateMaskTS(float unused, float aspectRatio) {
  callOnRenderThread(*renderThread, [&] { updateGateMask(unused, aspectRatio); });
}
void PelmoViewer::enableSafeActionMaskTS(bool enable) {
  callOnRenderThread(*renderThread, [&] { enableSafeActionMask(enable); });
}
// Width and height are fractions of the active camera's gate, not pixels.
void PelmoViewer::updateSafeActionMaskTS(float width, float height) {
  callOnRenderThread(*renderThread, [&] { updateSafeActionMask(width, height); });
}
void PelmoViewer::setBackgroundColorTS(const Color3& colour) {
  callOnRenderThread(*renderThread, [&] { setBackgroundColor(colour); });
}
// The caller's colour is filled in on the render thread, and keeps its old value when there is no
// viewport.
void PelmoViewer::getBackgroundColorTS(Color3& out) {
  callOnRenderThread(*renderThread, [&] { getBackgroundColor(out); });
}
void PelmoViewer::mouseMovedTS(int x, int y) {
  callOnRenderThread(*renderThread, [&] { mouseMoved(x, y); });
}
// The movement is relative, so each event counts; events are neither merged nor dropped here.
void PelmoViewer::mouseDraggedTS(int buttons, int dx, int dy) {
  callOnRenderThread(*renderThread, [&] { mouseDragged(buttons, dx, dy); });
}
void PelmoViewer::mouseClickedTS(int button) {
  callOnRenderThread(*renderThread, [&] { mouseClicked(button); });
}
void PelmoViewer::mouseWheelMovedTS(int delta) {
  callOnRenderThread(*renderThread, [&] { mouseWheelMoved(delta); });
}
// The scene tree that key 84 prints is thus walked on the render thread, where the other twins
// change scenes, and not in the midst of such a change.
void PelmoViewer::keyPressedTS(int key) {
  callOnRenderThread(*renderThread, [&] { keyPressed(key); });
}
void PelmoViewer::keyReleasedTS(int key) {
  callOnRenderThread(*renderThread, [&] { keyReleased(key); });
}

// The file is loaded inside the call, on the render thread, so a slow load holds up drawing as
// well as the caller.
void PelmoViewer::playSoundTS(const std::string& file, AudioFile::AudioLoadMode mode, bool loop) {
  callOnRenderThread(*renderThread, [&] { playSound(file, mode, loop); });
}
void PelmoViewer::stopStaticSoundsTS() {
  callOnRenderThread(*renderThread, [&] { stopStaticSounds(); });
}
// The source pools have no lock. Running the loops on the render thread keeps them apart from the
// start-up and shutdown that fill and empty the pools there.
void PelmoViewer::stopAllSoundsTS() {
  callOnRenderThread(*renderThread, [&] { stopAllSounds(); });
}
// Call this after the engine has started with sound, as an earlier gain is not remembered.
void PelmoViewer::setAudioGainTS(float gain) {
  callOnRenderThread(*renderThread, [&] { setAudioGain(gain); });
}

}  // namespace Pelmo
