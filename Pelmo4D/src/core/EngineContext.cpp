/*
 * Holds the engine state that scene code shares and creates and destroys scene objects. Each
 * object is created with a pointer to this context and handed over to the caller as a bare
 * pointer. Destruction works on whole subtrees and switches the display away from the active
 * camera before that camera is deleted.
 */
#include "core/EngineContext.h"

#include <OgreLog.h>

#include "core/CameraDisplay.h"
#include "core/PelmoException.h"
#include "scene/AnimatedObject.h"
#include "scene/CameraObject.h"
#include "scene/LightObject.h"
#include "scene/PathObject.h"
#include "scene/SceneObject.h"

namespace Pelmo {

EngineContext::EngineContext(PelmoViewer* viewer_, RenderThread& renderThread_,
                             CameraDisplay& display_)
    : viewer(viewer_), renderThread(renderThread_), display(display_) {}

void EngineContext::logPrint(const std::string& message) const {
  if (engineLog != nullptr) engineLog->logMessage(message, Ogre::LML_NORMAL);
}

// For callers that cannot work without a scene; getShownScene gives null instead of throwing.
PelmoScene* EngineContext::getCurrentScene() const {
  if (currentScene == nullptr) throw PelmoException("There is not an active scene");
  return currentScene;
}

SceneObject* EngineContext::createObject(const std::string& name) {
  return new SceneObject(this, name);
}

AnimatedObject* EngineContext::createAnimatedObject(const std::string& name) {
  return new AnimatedObject(this, name);
}

CameraObject* EngineContext::createCamera(const std::string& name,
                                          NavigationController::NavigationMode mode) {
  CameraObject* camera = new CameraObject(this, name);
  try {
    camera->setNavigationMode(mode);
  } catch (...) {
    // The caller has not received the pointer yet, so a camera whose mode is rejected must be
    // deleted here or it would leak.
    delete camera;
    throw;
  }
  return camera;
}

PathObject* EngineContext::createPath(const std::string& name) {
  return new PathObject(this, name);
}

LightObject* EngineContext::createLight(const std::string& name) {
  return new LightObject(this, name);
}

void EngineContext::destroyObject(SceneObject* object) {
  if (object == nullptr) return;
  // An object still in a tree leaves its parent's child list first, so the parent (and the scene
  // walking it) is not left with a deleted child.
  if (object->getParent() != nullptr) object->getParent()->removeChild(object);
  // Checked on every level of the recursion, so an active camera deep inside the subtree is
  // handled too.
  if (object == activeCamera) display.useDefaultCamera();
  // Each child is detached before it is destroyed; the loop ends because removeChild shrinks the
  // list. For a root with children A and B, where A has a child A1, the order of deletion is B,
  // A1, A, root.
  while (object->getChildrenCount() > 0) {
    SceneObject* child = object->children.back();
    object->removeChild(child);
    destroyObject(child);
  }
  delete object;
}

}  // namespace Pelmo
