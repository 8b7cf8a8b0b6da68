#pragma once
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Support/CopyPolicy.h"
#include "core/CameraDisplay.h"
#include "core/UserInputHandler.h"
#include "navigation/NavigationController.h"
#include "sound/AudioFile.h"

class AudioSource;
class SoundManager;

namespace Ogre {
class Log;
class LogManager;
class LogListener;
class ManualObject;
class Overlay;
class OverlaySystem;
class RenderWindow;
class Root;
class SceneManager;
class Viewport;
}  // namespace Ogre

namespace Pelmo {

class AnimatedObject;
class CameraObject;
class Color3;
class EngineContext;
class OdeLibrary;
class LightObject;
class PathObject;
class PelmoScene;
class RenderThread;
class SceneLightFactory;
class SpotLightWatch;
class SceneObject;
class SynchMessage;

// The engine's facade: owns the renderer, the render window and its viewport, the scenes, the
// default camera, the inter-scene object, sound and the render thread. Either a host starts the
// render thread (startRendering) and talks to the engine through the TS twins, or a host calls
// init, update and shutdown itself on one thread, which then is the render thread.
//
// Reads "plugins.cfg" and "ogre.cfg" (renderer), "resources.cfg" (resource locations) and
// "pelmo.cfg" (engine settings) from the working folder; writes "Ogre.log" and "pelmo.log".
// Scenes, objects and navigation controllers reach the engine through the viewer's engine
// context, which the viewer creates and owns. The viewer holds the process's rigid-body library
// open from its construction to its destruction (the library counts its users, so other
// libraries of the process open and close it independently).
class PelmoViewer : public UserInputHandler, public CameraDisplay {
 public:
  PelmoViewer();
  // Deletes the renderer and the render thread object; a running render thread is stopped first.
  ~PelmoViewer() override;
  // A viewer owns its renderer and threads: it can be neither copied nor moved.
  VANTOR_NO_COPY_NO_MOVE(PelmoViewer);

  // Start-up, configuration and shutdown. init throws PelmoException (or the renderer's own
  // exception for broken resource files); a failed init takes down what it built, so the viewer
  // is not initialised and a later init starts anew. A viewer shut down may be started again.
  void init(bool ownWindow, const std::string& windowHandle);
  bool isInitialized() const;
  void showGfxConfigDialog(bool show);
  Ogre::SceneManager* getSceneManager() const { return sceneManager; }
  // Draws into the window of that handle ("parent/window" or "window") from now on; the window
  // drawn into before is let go. May be called again at any time after init. The new window's
  // viewport has the renderer's default background; resizing keeps the background.
  void setWindow(const std::string& windowHandle, int width, int height);
  void setWindow(const std::string& windowHandle);
  // Sizes the viewer's own window. A window given by handle has the size its owner gives it: the
  // viewer reads it again (the renderer reads it only when it starts drawing into a window).
  void resize(int width, int height);
  void resize();
  // The viewport's size in pixels (0 and 0 without a viewport).
  void getSize(int& width, int& height) override;
  // Starts the render thread and returns once init has run in it; throws PelmoException with
  // init's error when it failed.
  void startRendering(bool ownWindow, const std::string& windowHandle = "");
  // Stops the render thread, which shuts the viewer down, and waits for it.
  void stopRendering();
  void pauseRendering();
  void resumeRendering();
  // Stops all sounds, returns to the default camera and destroys every scene.
  void clear();
  bool shutdown();
  void logPrint(const std::string& message);
  static void SleepMillis(int milliseconds);
  void tempCode() {}
  // A handle "parent/window" names a parent window and a window; without "/" only the window.
  static void splitWindowHandle(const std::string& handle, std::string& parent,
                                std::string& window);

  // Frame update, off-line mode and frame recording.
  void update(float time);
  float getSimulationTime() const { return simulationTime; }
  void activateOffLineMode(float framesPerSecond);
  void deactivateOffLineMode();
  void startRecording(const std::string& folder, const std::string& prefix,
                      const std::string& extension = "png");
  void stopRecording();
  bool isRecording() const { return recording; }
  void saveRenderToFile(const std::string& fileName, const std::string& extension);

  // Scenes, objects and cameras.
  PelmoScene* createScene(const std::string& name);
  int getSceneCount() const;
  bool isSceneShown() const;
  PelmoScene* getCurrentScene();
  PelmoScene* getScene(int index);
  int getSceneIndex(PelmoScene* scene) const;
  int getCurrentSceneNumber() const;
  int searchScene(const std::string& name);
  void showScene(int index);
  void showScene(PelmoScene* scene);
  void hideCurrentScene();
  void destroyScene(int index);
  SceneObject* createObject();
  SceneObject* createObject(const std::string& name);
  AnimatedObject* createAnimatedObject();
  AnimatedObject* createAnimatedObject(const std::string& name);
  CameraObject* createCamera();
  CameraObject* createCamera(const std::string& name, NavigationController::NavigationMode mode);
  PathObject* createPath();
  PathObject* createPath(const std::string& name);
  LightObject* createLight();
  LightObject* createLight(const std::string& name);
  // Destroys an object that has no parent, with all its descendants.
  void destroyObject(SceneObject* object);
  CameraObject* getActiveCamera() const;
  void useCamera(CameraObject* camera);
  CameraObject* getDefaultCamera() const { return defaultCamera; }
  void useDefaultCamera() override;
  SceneObject* getInterSceneObject() const { return interSceneObject; }
  // Runs the message now on the render thread, else queues it without waiting.
  void enqueueMessage(SynchMessage* message);
  RenderThread* getRenderThread() const { return renderThread.get(); }
  // What scenes, objects and navigation controllers reach the engine through.
  EngineContext& getEngineContext() const { return *context; }

  // Overlays and background.
  void setGrid(float size, int divisions);
  void showGrid(bool visible);
  bool isGridVisible() const;
  void enableGateMask(bool enable) override;
  void obscureGateMask(bool obscure);
  void updateGateMask(int gateHeight, float aspectRatio) override;
  void updateGateMask(float unused, float aspectRatio);
  void enableSafeActionMask(bool enable) override;
  void updateSafeActionMask(float width, float height) override;
  void setBackgroundColor(const Color3& colour);
  void getBackgroundColor(Color3& out);

  // Input, passed on to the active camera's navigation controller.
  void mouseMoved(int x, int y) override;
  void mouseDragged(int buttons, int dx, int dy) override;
  void mouseClicked(int button) override;
  void mouseWheelMoved(int delta) override;
  // Key 77 (M) also logs the camera's pose; key 84 (T) prints every scene's object tree.
  void keyPressed(int key) override;
  void keyReleased(int key) override;

  // Sound. Problems are printed or logged, never thrown.
  // Whether the next init starts sound (on by default). Without sound the engine opens no sound
  // output and makes no sources: playing then only logs that no source is free. For hosts that
  // play nothing, such as a recording, which so also runs where no sound output opens.
  void setSoundEnabled(bool enabled) { soundEnabled = enabled; }
  bool isSoundEnabled() const { return soundEnabled; }
  // Plays the file on the first free static source; with none free, logs a warning.
  void playSound(const AudioFile& file, bool loop);
  void playSound(const std::string& file, AudioFile::AudioLoadMode mode, bool loop);
  // The first moving source that is not playing, or null (logged).
  AudioSource* searchFreeMovingAudioSource();
  void stopStaticSounds();
  // Stops the static sources, then the moving ones.
  void stopAllSounds();
  // The listener's gain: the master volume.
  void setAudioGain(float gain);
  const std::vector<AudioSource*>& getStaticSources() const { return staticSources; }
  const std::vector<AudioSource*>& getMovingSources() const { return movingSources; }

  // Thread-safe twins.
  void setWindowTS(const std::string& windowHandle);
  void resizeTS();
  void getSizeTS(int& width, int& height);
  void clearTS();
  void saveRenderToFileTS(const std::string& fileName, const std::string& extension = "png");
  PelmoScene* createSceneTS(const std::string& name);
  int getSceneCountTS();
  PelmoScene* getCurrentSceneTS();
  PelmoScene* getSceneTS(int index);
  int getSceneIndexTS(PelmoScene* scene);
  int getCurrentSceneNumberTS();
  int searchSceneTS(const std::string& name);
  void showSceneTS(int index);
  void showSceneTS(PelmoScene* scene);
  void hideCurrentSceneTS();
  void destroySceneTS(int index);
  SceneObject* createObjectTS();
  SceneObject* createObjectTS(const std::string& name);
  AnimatedObject* createAnimatedObjectTS();
  AnimatedObject* createAnimatedObjectTS(const std::string& name);
  CameraObject* createCameraTS();
  CameraObject* createCameraTS(const std::string& name, NavigationController::NavigationMode mode);
  PathObject* createPathTS();
  PathObject* createPathTS(const std::string& name);
  LightObject* createLightTS();
  LightObject* createLightTS(const std::string& name);
  void destroyObjectTS(SceneObject* object);
  CameraObject* getActiveCameraTS();
  void useCameraTS(CameraObject* camera);
  CameraObject* getDefaultCameraTS();
  void useDefaultCameraTS();
  SceneObject* getInterSceneObjectTS();
  void showGridTS(bool visible);
  void setGridTS(float size, int divisions);
  void enableGateMaskTS(bool enable);
  void obscureGateMaskTS(bool obscure);
  void updateGateMaskTS(int gateHeight, float aspectRatio);
  void updateGateMaskTS(float unused, float aspectRatio);
  void enableSafeActionMaskTS(bool enable);
  void updateSafeActionMaskTS(float width, float height);
  void setBackgroundColorTS(const Color3& colour);
  void getBackgroundColorTS(Color3& out);
  void mouseMovedTS(int x, int y);
  void mouseDraggedTS(int buttons, int dx, int dy);
  void mouseClickedTS(int button);
  void mouseWheelMovedTS(int delta);
  void keyPressedTS(int key);
  void keyReleasedTS(int key);
  void playSoundTS(const std::string& file, AudioFile::AudioLoadMode mode, bool loop);
  void stopStaticSoundsTS();
  void stopAllSoundsTS();
  void setAudioGainTS(float gain);

 private:
  // Throws PelmoException "Unable to start the renderer: " + the reason when a plug-in fails.
  void makeRenderer();
  void loadPlugins(const std::string& file);
  void followForeignWindow(int width, int height);
  void loadPelmoConfig();
  void setupResources(const std::string& file);
  void initSound();
  void shutdownSound();
  void updateSound(float time, float dt);
  void destroyGrid();
  // Takes down whatever a start built (all of it, or what a failed start got to), leaving the
  // viewer as constructed; the render thread's queue and record are the caller's.
  void tearDown();
  // Hides the shown scene, if any; no scene is current afterwards.
  void hideScene();
  std::string generateUniqueObjectName();
  std::string nextRecordingFile();

  std::unique_ptr<OdeLibrary> physicsLibrary;
  // Makes the renderer's lights; outlives the root.
  std::unique_ptr<SceneLightFactory> lightFactory;
  std::unique_ptr<Ogre::LogManager> logManager;
  // Echoes the warnings and errors of the engine's logs to standard error.
  std::unique_ptr<Ogre::LogListener> terminalEcho;
  std::unique_ptr<Ogre::Root> root;
  // The root was shut down, or its plug-ins failed: the next init makes a new one.
  bool rendererSpent;
  // Added to the scene manager from init to shutdown.
  std::unique_ptr<SpotLightWatch> spotLightWatch;
  Ogre::OverlaySystem* overlaySystem;
  Ogre::SceneManager* sceneManager;
  Ogre::RenderWindow* renderWindow;
  // The handle of the window of another program the viewer draws into (setWindow); empty while
  // it draws into a window of its own.
  std::string foreignWindow;
  Ogre::Viewport* viewport;
  CameraObject* defaultCamera;
  int objectCounter;
  bool showConfigDialog;
  Ogre::Log* engineLog;
  std::vector<PelmoScene*> scenes;
  std::unique_ptr<RenderThread> renderThread;
  std::unique_ptr<EngineContext> context;

  std::atomic<bool> recording;
  std::mutex recordingLock;  // guards the three recording texts and the frame number
  std::string recordingPath;
  std::string recordingPrefix;
  int recordingFrame;
  std::string recordingExtension;

  float lastTime;
  std::atomic<float> simulationTime;

  std::unique_ptr<SoundManager> soundManager;
  bool soundEnabled;
  int staticSourceCount;
  int movingSourceCount;
  std::vector<AudioSource*> staticSources;
  std::vector<AudioSource*> movingSources;

  Ogre::Overlay* gateMask;
  Ogre::Overlay* safeActionMask;
  Ogre::ManualObject* grid;
  Ogre::ManualObject* gridXLine;
  Ogre::ManualObject* gridZLine;
  SceneObject* interSceneObject;
};

}  // namespace Pelmo
