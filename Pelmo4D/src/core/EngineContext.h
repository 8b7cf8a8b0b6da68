#pragma once
#include <string>

#include "Support/CopyPolicy.h"
#include "navigation/NavigationController.h"

namespace Ogre {
class Log;
class SceneManager;
}  // namespace Ogre

class SoundManager;

namespace Pelmo {

class AnimatedObject;
class CameraDisplay;
class CameraObject;
class LightObject;
class PathObject;
class PelmoScene;
class PelmoViewer;
class RenderThread;
class SceneObject;

// What scenes, scene objects and navigation controllers need of the engine, in place of the
// viewer: the renderer's scene manager, the render thread that runs the cross-thread calls, the
// sound manager, the engine log, the shown scene and the active camera, object creation and the
// camera display. The viewer creates, fills in and owns the context; the context owns nothing it
// hands out. Everything but getRenderThread runs on the render thread.
//
// getCurrentScene throws PelmoException "There is not an active scene"; createCamera throws the
// navigation controller's PelmoException for an unknown mode.
class EngineContext {
 public:
  EngineContext(PelmoViewer* viewer, RenderThread& renderThread, CameraDisplay& display);
  // A copy would share the viewer back-pointer while its scene and camera fall out of step.
  VANTOR_NO_COPY_NO_MOVE(EngineContext);

  // The viewer that owns the context, for callers that ask an object for its viewer.
  PelmoViewer* getViewer() const { return viewer; }
  RenderThread& getRenderThread() const { return renderThread; }
  CameraDisplay& getCameraDisplay() const { return display; }

  // Null before the viewer's init and after its shutdown.
  Ogre::SceneManager* getSceneManager() const { return sceneManager; }
  void setSceneManager(Ogre::SceneManager* manager) { sceneManager = manager; }
  SoundManager* getSoundManager() const { return soundManager; }
  void setSoundManager(SoundManager* manager) { soundManager = manager; }
  // Writes the message to the engine log "pelmo.log"; dropped without a log.
  void logPrint(const std::string& message) const;
  void setLog(Ogre::Log* log) { engineLog = log; }

  // The shown scene (null when none is shown) and the camera the viewport shows.
  bool isSceneShown() const { return currentScene != nullptr; }
  PelmoScene* getCurrentScene() const;
  PelmoScene* getShownScene() const { return currentScene; }
  void setCurrentScene(PelmoScene* scene) { currentScene = scene; }
  CameraObject* getActiveCamera() const { return activeCamera; }
  void setActiveCamera(CameraObject* camera) { activeCamera = camera; }

  // New objects without a parent; the caller owns them until they join a tree.
  SceneObject* createObject(const std::string& name);
  AnimatedObject* createAnimatedObject(const std::string& name);
  CameraObject* createCamera(const std::string& name, NavigationController::NavigationMode mode);
  PathObject* createPath(const std::string& name);
  LightObject* createLight(const std::string& name);
  // Destroys an object with all its descendants, taking it out of its parent's child list first;
  // destroying the active camera shows the default camera again.
  void destroyObject(SceneObject* object);

 private:
  PelmoViewer* const viewer;
  RenderThread& renderThread;
  CameraDisplay& display;
  Ogre::SceneManager* sceneManager = nullptr;
  SoundManager* soundManager = nullptr;
  Ogre::Log* engineLog = nullptr;
  PelmoScene* currentScene = nullptr;
  CameraObject* activeCamera = nullptr;
};

}  // namespace Pelmo
