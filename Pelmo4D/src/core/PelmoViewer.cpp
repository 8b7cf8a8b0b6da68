#include "core/PelmoViewer.h"

#include <OgreCamera.h>
#include <OgreConfigFile.h>
#include <OgreException.h>
#include <OgreLogManager.h>
#include <OgreOverlay.h>
#include <OgreOverlayManager.h>
#include <OgreOverlaySystem.h>
#include <OgreRenderSystem.h>
#include <OgreRenderWindow.h>
#include <OgreResourceGroupManager.h>
#include <OgreRoot.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreStringConverter.h>
#include <OgreViewport.h>
#include <OgreWindowEventUtilities.h>

#include <unistd.h>

#include <iomanip>
#include <iostream>
#include <sstream>

#include "Threads/Sleep.h"
#include "core/EngineContext.h"
#include "core/PelmoException.h"
#include "physics/OdeLibrary.h"
#include "scene/CameraObject.h"
#include "scene/PelmoScene.h"
#include "scene/SceneLight.h"
#include "scene/SceneObject.h"
#include "scene/SpotLightWatch.h"
#include "sound/SoundManager.h"
#include "threading/RenderThread.h"
#include "threading/RendererWorkQueue.h"

namespace Pelmo {

namespace {

const char* const kWindowTitle = "Pelmo4D Render Window";

// The renderer's main context, which every texture, buffer and shader is made in, belongs to the
// first render window and must outlive every window the viewer draws into, since setWindow
// replaces that window. A viewer that draws into windows of others first makes a small hidden
// window of its own, never drawn, to hold it.
void createContextWindow(Ogre::Root& root) {
  Ogre::NameValuePairList parameters;
  parameters["hidden"] = "true";
  Ogre::RenderWindow* window = root.createRenderWindow("Pelmo4D context", 1, 1, false, &parameters);
  window->setAutoUpdated(false);
}

// Once the scope ends, however it ends, no thread is the render thread any more.
class RenderThreadRelease {
 public:
  // A copy would release the render thread a second time.
  VANTOR_NO_COPY_NO_MOVE(RenderThreadRelease);
  explicit RenderThreadRelease(RenderThread& thread_) : thread(thread_) {}
  ~RenderThreadRelease() { thread.releaseRenderThread(); }

 private:
  RenderThread& thread;
};

// The terminal's share of the engine's logs: warnings and errors only, on standard error, in
// colour only when that is a terminal (a file or a pipe gets no escape codes). Everything else
// stays in the log files.
class TerminalEcho : public Ogre::LogListener {
 public:
  void messageLogged(const Ogre::String& message, Ogre::LogMessageLevel level, bool maskDebug,
                     const Ogre::String&, bool&) override {
    if (maskDebug || level < Ogre::LML_WARNING) return;
    static const bool colour = isatty(STDERR_FILENO) != 0;
    if (colour) std::cerr << (level == Ogre::LML_CRITICAL ? "\x1b[31;1m" : "\x1b[33;1m");
    std::cerr << message;
    if (colour) std::cerr << "\x1b[0m";
    std::cerr << std::endl;
  }
};

// Logs the reason to the engine log and throws it.
[[noreturn]] void fail(PelmoViewer* viewer, const std::string& reason) {
  viewer->logPrint(reason);
  throw PelmoException(reason);
}

Ogre::ShadowTechnique shadowTechnique(const std::string& name, bool& known) {
  known = true;
  if (name == "NONE") return Ogre::SHADOWTYPE_NONE;
  if (name == "SHADOWTYPE_STENCIL_MODULATIVE") return Ogre::SHADOWTYPE_STENCIL_MODULATIVE;
  if (name == "SHADOWTYPE_STENCIL_ADDITIVE") return Ogre::SHADOWTYPE_STENCIL_ADDITIVE;
  if (name == "SHADOWTYPE_TEXTURE_ADDITIVE") return Ogre::SHADOWTYPE_TEXTURE_ADDITIVE;
  if (name == "SHADOWTYPE_TEXTURE_MODULATIVE") return Ogre::SHADOWTYPE_TEXTURE_MODULATIVE;
  known = false;
  return Ogre::SHADOWTYPE_NONE;
}

// A decimal integer, or the fallback for missing or non-numeric text.
int readCount(const std::string& text, int fallback) {
  std::istringstream in(text);
  int value = 0;
  if (!(in >> value)) return fallback;
  return value;
}

}  // namespace

PelmoViewer::PelmoViewer()
    : physicsLibrary(new OdeLibrary()),
      lightFactory(new SceneLightFactory()),
      rendererSpent(false),
      spotLightWatch(new SpotLightWatch()),
      overlaySystem(nullptr),
      sceneManager(nullptr),
      renderWindow(nullptr),
      viewport(nullptr),
      defaultCamera(nullptr),
      objectCounter(1),
      showConfigDialog(false),
      engineLog(nullptr),
      recording(false),
      recordingPrefix("frame"),
      recordingFrame(0),
      recordingExtension("png"),
      lastTime(-1.0f),
      simulationTime(0.0f),
      soundEnabled(true),
      staticSourceCount(0),
      movingSourceCount(0),
      gateMask(nullptr),
      safeActionMask(nullptr),
      grid(nullptr),
      gridXLine(nullptr),
      gridZLine(nullptr),
      interSceneObject(nullptr) {
  // The renderer's default log "Ogre.log" and the engine log "pelmo.log" go to their files; only
  // their warnings and errors reach the terminal.
  terminalEcho.reset(new TerminalEcho());
  logManager.reset(new Ogre::LogManager());
  logManager->createLog("Ogre.log", true, false, false)->addListener(terminalEcho.get());
  try {
    makeRenderer();
  } catch (const PelmoException&) {
    root.reset();
    logManager.reset();
    throw;
  }
  engineLog = Ogre::LogManager::getSingleton().createLog("pelmo.log", false, false, false);
  engineLog->addListener(terminalEcho.get());
  soundManager.reset(new SoundManager());
  soundManager->setLog(engineLog);
  renderThread.reset(new RenderThread(this));
  context.reset(new EngineContext(this, *renderThread, *this));
  context->setLog(engineLog);
  context->setSoundManager(soundManager.get());
}

PelmoViewer::~PelmoViewer() {
  stopRendering();  // a thread that still runs shuts the viewer down
  shutdown();       // a viewer driven by its host, or one whose start failed half-way
  context.reset();
  renderThread.reset();
  root.reset();
  // The sound manager logs its shutdown to the engine log: it goes before the log does.
  soundManager.reset();
  engineLog = nullptr;
  logManager.reset();
  physicsLibrary.reset();  // after every scene's physics world is gone
}

// Start-up --------------------------------------------------------------------------------------

// A new renderer root, with its plug-ins and the engine's light factory, in place of the one
// before (there is one root at a time).
void PelmoViewer::makeRenderer() {
  rendererSpent = true;  // until the new root has its plug-ins
  root.reset();
  root.reset(new Ogre::Root("", "ogre.cfg", "Ogre.log"));
  // Its workers must end however soon after they started the renderer shuts down (a failed start).
  RendererWorkQueue::installIn(*root);
  root->addMovableObjectFactory(lightFactory.get(), true);
  // A plug-in that cannot start (a render system without an X display, say) throws an error
  // whose code lives in the plug-in: it is read and dropped before the renderer unloads it.
  std::string failure;
  try {
    loadPlugins("plugins.cfg");
  } catch (const Ogre::Exception& e) {
    failure = e.what();
  }
  if (!failure.empty()) throw PelmoException("Unable to start the renderer: " + failure);
  rendererSpent = false;
}

// The renderer's own plug-in list: "PluginFolder" and one "Plugin" line per plug-in, loaded here
// rather than by the root so that a plug-in that fails to start is still loaded when its error is
// handled.
void PelmoViewer::loadPlugins(const std::string& file) {
  Ogre::ConfigFile config;
  try {
    config.load(file);
  } catch (const Ogre::FileNotFoundException&) {
    Ogre::LogManager::getSingleton().logMessage(file +
                                                " not found, automatic plugin loading disabled.");
    return;
  }
  std::string folder = config.getSetting("PluginFolder");
  if (folder.empty()) folder = ".";
  for (const std::string& plugin : config.getMultiSetting("Plugin"))
    root->loadPlugin(folder + "/" + plugin);
}

void PelmoViewer::init(bool ownWindow, const std::string& windowHandle) {
  try {
    logPrint(std::string("Initializing Pelmo4D subsystem. Compiled ") + __DATE__);
    renderThread->markRenderThread();
    renderThread->openQueue();  // closed by an earlier failed start or shutdown
    OdeLibrary::prepareThread();
    // A renderer that was shut down (by shutdown or a failed start) does not start again.
    if (rendererSpent) makeRenderer();
    if (showConfigDialog) {
      if (!root->showConfigDialog(nullptr)) fail(this, "Unable to show config dialog!!!");
    } else if (!root->restoreConfig()) {
      fail(this, "Unable to restore config!!!");
    }
    logPrint("Initialising Ogre...");
    overlaySystem = new Ogre::OverlaySystem();
    if (ownWindow) {
      renderWindow = root->initialise(true, kWindowTitle);
      renderWindow->setDeactivateOnFocusChange(false);
      OgreBites::WindowEventUtilities::_addRenderWindow(renderWindow);
    } else {
      root->initialise(false, "OGRE Render Window");
      createContextWindow(*root);
      setWindow(windowHandle, 100, 100);
    }
    logPrint("Ogre Initialise ok");
    setupResources("resources.cfg");
    sceneManager = root->createSceneManager();
    context->setSceneManager(sceneManager);
    sceneManager->addRenderQueueListener(overlaySystem);
    sceneManager->addListener(spotLightWatch.get());
    loadPelmoConfig();

    defaultCamera = context->createCamera("default", NavigationController::VIEWER);
    sceneManager->getRootSceneNode()->addChild(defaultCamera->getHighestAttachNode());
    context->setActiveCamera(defaultCamera);
    interSceneObject = context->createObject("InterSceneObject");
    sceneManager->getRootSceneNode()->addChild(interSceneObject->getHighestAttachNode());
    viewport =
        renderWindow->addViewport(getActiveCamera()->getOgreCamera(), 0, 0.0f, 0.0f, 1.0f, 1.0f);

    initSound();
    sceneManager->setAmbientLight(Ogre::ColourValue::Black);
    Ogre::OverlayManager& overlays = Ogre::OverlayManager::getSingleton();
    gateMask = overlays.getByName("GateMask");
    safeActionMask = overlays.getByName("SafeActionMask");
    if (gateMask == nullptr || safeActionMask == nullptr)
      OGRE_EXCEPT(Ogre::Exception::ERR_ITEM_NOT_FOUND,
                  "The overlays 'GateMask' and 'SafeActionMask' must be defined",
                  "PelmoViewer::init");
    setGrid(10.0f, 10);
    showGrid(false);
    logPrint("Init ok.");
  } catch (...) {
    // A start that failed part-way leaves nothing of itself: the viewer is not initialised, and
    // the next init starts anew.
    renderThread->closeQueue("The viewer could not be initialised");
    const RenderThreadRelease release(*renderThread);
    try {
      tearDown();
    } catch (const std::exception& e) {
      logPrint(std::string("Exception: ") + e.what());
    } catch (...) {
      logPrint("Exception: Unknown");
    }
    throw;
  }
}

bool PelmoViewer::isInitialized() const { return sceneManager != nullptr; }

void PelmoViewer::showGfxConfigDialog(bool show) { showConfigDialog = show; }

void PelmoViewer::loadPelmoConfig() {
  logPrint("Loading pelmo.cfg...");
  Ogre::ConfigFile config;
  config.load("pelmo.cfg", "\t:=", true);

  logPrint("Reading [Ogre] config...");
  const std::string technique = config.getSetting("shadow_technique", "Ogre");
  bool known = false;
  const Ogre::ShadowTechnique shadows = shadowTechnique(technique, known);
  if (!known) fail(this, "Error loading pelmo.cfg. Undefined shadow_technique '" + technique + "'");
  sceneManager->setShadowTechnique(shadows);
  sceneManager->setShadowFarDistance(
      Ogre::StringConverter::parseReal(config.getSetting("shadow_far_distance", "Ogre"), 0.0f));

  logPrint("Reading [OpenAL] config...");
  staticSourceCount = readCount(config.getSetting("static_sources", "OpenAL"), 0);
  movingSourceCount = readCount(config.getSetting("moving_sources", "OpenAL"), 0);

  logPrint("Reading [ODE] config...");
  logPrint("Done with pelmo.cfg.");
}

void PelmoViewer::setupResources(const std::string& file) {
  Ogre::ConfigFile config;
  config.load(file, "\t:=", true);
  Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
  for (const auto& section : config.getSettingsBySection()) {
    if (section.first.empty()) continue;  // lines before the first section name no group
    for (const auto& setting : section.second)
      groups.addResourceLocation(setting.second, setting.first, section.first, false);
  }
  groups.initialiseAllResourceGroups();
}

void PelmoViewer::splitWindowHandle(const std::string& handle, std::string& parent,
                                    std::string& window) {
  const std::string::size_type slash = handle.find('/');
  if (slash == std::string::npos) {
    parent.clear();
    window = handle;
  } else {
    parent = handle.substr(0, slash);
    window = handle.substr(slash + 1);
  }
}

void PelmoViewer::setWindow(const std::string& windowHandle, int width, int height) {
  if (renderWindow != nullptr) {
    renderWindow->removeAllViewports();
    OgreBites::WindowEventUtilities::_removeRenderWindow(renderWindow);
    if (renderWindow->isPrimary()) {
      // The viewer's own first window holds the main context: kept, hidden and no longer drawn.
      renderWindow->setHidden(true);
      renderWindow->setAutoUpdated(false);
    } else {
      root->destroyRenderTarget(renderWindow);
    }
    renderWindow = nullptr;
    foreignWindow.clear();
    viewport = nullptr;
  }
  std::string parent, window;
  splitWindowHandle(windowHandle, parent, window);
  Ogre::NameValuePairList parameters;
  if (!parent.empty()) parameters["parentWindowHandle"] = parent;
  parameters["externalWindowHandle"] = window;
  parameters["macAPI"] = "cocoa";
  parameters["macAPICocoaUseNSView"] = "true";
  renderWindow = root->createRenderWindow("Pelmo4D", width, height, false, &parameters);
  if (renderWindow == nullptr) fail(this, "Unable to initialize Pelmo4D render window");
  foreignWindow = windowHandle;
  if (getActiveCamera() != nullptr) {
    viewport =
        renderWindow->addViewport(getActiveCamera()->getOgreCamera(), 0, 0.0f, 0.0f, 1.0f, 1.0f);
  }
}

void PelmoViewer::setWindow(const std::string& windowHandle) { setWindow(windowHandle, 100, 100); }

void PelmoViewer::resize(int width, int height) {
  if (renderWindow == nullptr || viewport == nullptr) return;
  logPrint("resizing to " + std::to_string(width) + "x" + std::to_string(height));
  if (foreignWindow.empty()) {
    renderWindow->resize(width, height);
    renderWindow->windowMovedOrResized();
  } else if (static_cast<int>(renderWindow->getWidth()) != width ||
             static_cast<int>(renderWindow->getHeight()) != height) {
    followForeignWindow(width, height);
  }
  if (getActiveCamera() == nullptr) return;
  if (getActiveCamera()->getGateEnabled())
    updateGateMask(
        static_cast<int>(viewport->getActualHeight() * getActiveCamera()->getGateHeight()),
        getActiveCamera()->getGateAspectRatio());
  if (getActiveCamera()->getSafeActionEnabled()) {
    float w = 0.0f, h = 0.0f;
    getActiveCamera()->getSafeActionSize(w, h);
    updateSafeActionMask(w, h);
  }
}

void PelmoViewer::resize() {
  if (renderWindow == nullptr || viewport == nullptr) return;
  if (foreignWindow.empty())
    renderWindow->windowMovedOrResized();
  else
    followForeignWindow(static_cast<int>(renderWindow->getWidth()),
                        static_cast<int>(renderWindow->getHeight()));
}

// The renderer knows the size of another program's window only from the moment it starts
// drawing into it (it neither reads it again nor can it size that window), so the viewer starts
// drawing into the same window again, which reads its size as it is now. The renderer's
// resources stay: they belong to the context window, not to this one.
void PelmoViewer::followForeignWindow(int width, int height) {
  const std::string handle = foreignWindow;
  // Still the same window and view to its owner: the background stays.
  const Ogre::ColourValue background = viewport->getBackgroundColour();
  setWindow(handle, width, height);
  if (viewport != nullptr) viewport->setBackgroundColour(background);
}

void PelmoViewer::getSize(int& width, int& height) {
  width = viewport != nullptr ? viewport->getActualWidth() : 0;
  height = viewport != nullptr ? viewport->getActualHeight() : 0;
}

// Render thread controls ------------------------------------------------------------------------

void PelmoViewer::startRendering(bool ownWindow, const std::string& windowHandle) {
  renderThread->setWindowSettings(ownWindow, windowHandle);
  renderThread->start();
  renderThread->waitForInit();
}

void PelmoViewer::stopRendering() {
  renderThread->requestStop();
  renderThread->waitfor();
}

void PelmoViewer::pauseRendering() { renderThread->setPaused(true); }

void PelmoViewer::resumeRendering() { renderThread->setPaused(false); }

void PelmoViewer::activateOffLineMode(float framesPerSecond) {
  renderThread->setOffLineStep(framesPerSecond);
}

void PelmoViewer::deactivateOffLineMode() { renderThread->setOffLineMode(false); }

void PelmoViewer::SleepMillis(int milliseconds) { platform::SleepMillis(milliseconds); }

void PelmoViewer::logPrint(const std::string& message) { context->logPrint(message); }

// Clear and shutdown -----------------------------------------------------------------------------

void PelmoViewer::clear() {
  if (soundManager->isInitialised()) soundManager->stopAllSilenced();
  useCamera(defaultCamera);
  while (!scenes.empty()) destroyScene(0);
  context->setCurrentScene(nullptr);
}

bool PelmoViewer::shutdown() {
  renderThread->closeQueue("The render thread has stopped");
  // The thread shutting down may still run calls at once (listeners of what goes); afterwards
  // every call fails, whichever thread makes it.
  const RenderThreadRelease release(*renderThread);
  tearDown();
  return true;
}

// Whatever a start built goes, also what a start that failed half-way built: no overlay, camera,
// sound or scene manager may be assumed.
void PelmoViewer::tearDown() {
  if (root == nullptr ||
      (!root->isInitialised() && sceneManager == nullptr && overlaySystem == nullptr))
    return;  // never started, or shut down before
  logPrint("Shutting down...");
  clear();
  shutdownSound();
  if (defaultCamera != nullptr) {
    if (defaultCamera->getParent() != nullptr)
      defaultCamera->getParent()->removeChild(defaultCamera);
    delete defaultCamera;
  }
  defaultCamera = nullptr;
  context->setActiveCamera(nullptr);
  delete interSceneObject;
  interSceneObject = nullptr;
  grid = gridXLine = gridZLine = nullptr;
  gateMask = safeActionMask = nullptr;
  if (renderWindow != nullptr) OgreBites::WindowEventUtilities::_removeRenderWindow(renderWindow);
  if (sceneManager != nullptr) sceneManager->removeListener(spotLightWatch.get());
  root->shutdown();
  rendererSpent = true;
  delete overlaySystem;
  overlaySystem = nullptr;
  sceneManager = nullptr;
  context->setSceneManager(nullptr);
  renderWindow = nullptr;
  foreignWindow.clear();
  viewport = nullptr;
}

// Frame update and recording ----------------------------------------------------------------------

void PelmoViewer::update(float time) {
  simulationTime = time;
  if (lastTime == -1.0f) {
    lastTime = time;
    return;
  }
  const float dt = time - lastTime;
  lastTime = time;
  if (dt > 0.0f) {
    renderThread->processMessages();
    if (renderWindow == nullptr || viewport == nullptr) return;
    if (getActiveCamera() != nullptr)
      getActiveCamera()->getNavigationController()->update(time, dt);
    if (context->getShownScene() != nullptr) context->getShownScene()->update(time, dt);
    updateSound(time, dt);
  }
  if (renderWindow == nullptr || viewport == nullptr) return;  // nothing to draw into
  root->renderOneFrame();
  OgreBites::WindowEventUtilities::messagePump();
  // The message pump deactivates a window that other windows cover, and the renderer would stop
  // drawing (and recording) it: the engine keeps its window drawn.
  if (!renderWindow->isActive()) {
    renderWindow->setActive(true);
    renderWindow->setVisible(true);
  }
  if (recording) {
    const std::string file = nextRecordingFile();
    std::string extension;
    {
      std::lock_guard<std::mutex> lock(recordingLock);
      extension = recordingExtension;
    }
    saveRenderToFile(file, extension);
    std::lock_guard<std::mutex> lock(recordingLock);
    ++recordingFrame;
  }
}

std::string PelmoViewer::nextRecordingFile() {
  std::lock_guard<std::mutex> lock(recordingLock);
  std::ostringstream name;
  // Frames of an empty folder go to the working folder.
  if (!recordingPath.empty()) name << Ogre::StringUtil::standardisePath(recordingPath) << "/";
  name << recordingPrefix << "-" << std::setw(6) << std::setfill('0') << recordingFrame;
  return name.str();
}

void PelmoViewer::startRecording(const std::string& folder, const std::string& prefix,
                                 const std::string& extension) {
  {
    std::lock_guard<std::mutex> lock(recordingLock);
    recordingPath = folder;
    recordingPrefix = prefix;
    recordingExtension = extension;
    recordingFrame = 0;
  }
  recording = true;
}

void PelmoViewer::stopRecording() { recording = false; }

void PelmoViewer::saveRenderToFile(const std::string& fileName, const std::string& extension) {
  Ogre::RenderSystem::RenderTargetIterator targets =
      root->getRenderSystem()->getRenderTargetIterator();
  int count = 0;
  while (targets.hasMoreElements()) {
    Ogre::RenderTarget* target = targets.getNext();
    // Windows that show nothing (the one holding the renderer's context, a replaced own
    // window) have no picture to write.
    if (target->getNumViewports() == 0) continue;
    const std::string suffix = count == 0 ? "" : "-" + std::to_string(count);
    target->writeContentsToFile(fileName + suffix + "." + extension);
    ++count;
  }
}

// Scenes ------------------------------------------------------------------------------------------

PelmoScene* PelmoViewer::createScene(const std::string& name) {
  PelmoScene* scene = new PelmoScene(context.get());
  scene->setName(name);
  scenes.push_back(scene);
  return scene;
}

int PelmoViewer::getSceneCount() const { return static_cast<int>(scenes.size()); }

PelmoScene* PelmoViewer::getCurrentScene() { return context->getCurrentScene(); }

bool PelmoViewer::isSceneShown() const { return context->isSceneShown(); }

CameraObject* PelmoViewer::getActiveCamera() const { return context->getActiveCamera(); }

PelmoScene* PelmoViewer::getScene(int index) {
  if (index < 0 || index >= getSceneCount())
    throw PelmoException("No scene with index " + std::to_string(index) + ". Scene count is " +
                         std::to_string(getSceneCount()));
  return scenes[index];
}

int PelmoViewer::getSceneIndex(PelmoScene* scene) const {
  for (size_t i = 0; i < scenes.size(); ++i)
    if (scenes[i] == scene) return static_cast<int>(i);
  return -1;
}

int PelmoViewer::getCurrentSceneNumber() const {
  return context->getShownScene() == nullptr ? -1 : getSceneIndex(context->getShownScene());
}

int PelmoViewer::searchScene(const std::string& name) {
  for (size_t i = 0; i < scenes.size(); ++i)
    if (scenes[i]->getName() == name) return static_cast<int>(i);
  throw PelmoException("No scene named '" + name + "'");
}

void PelmoViewer::hideScene() {
  if (context->getShownScene() == nullptr) return;
  Ogre::SceneNode* node = context->getShownScene()->getSceneNode();
  if (node->getParent() != nullptr) {
    node->getParent()->removeChild(node);
    context->getShownScene()->onSceneHide();
  }
  context->setCurrentScene(nullptr);
}

void PelmoViewer::showScene(int index) {
  PelmoScene* scene = getScene(index);
  if (scene == context->getShownScene()) return;
  hideScene();
  context->setCurrentScene(scene);
  Ogre::SceneNode* node = scene->getSceneNode();
  if (node->getParent() == nullptr) {
    sceneManager->getRootSceneNode()->addChild(node);
    scene->onSceneShow();
  }
}

void PelmoViewer::showScene(PelmoScene* scene) {
  const int index = getSceneIndex(scene);
  if (index == -1) throw PelmoException("Scene '" + scene->getName() + "' not in this viewer");
  showScene(index);
}

void PelmoViewer::hideCurrentScene() { hideScene(); }

void PelmoViewer::destroyScene(int index) {
  PelmoScene* scene = getScene(index);
  if (scene == context->getShownScene()) hideScene();
  scenes.erase(scenes.begin() + index);
  delete scene;
}

// Objects and cameras -----------------------------------------------------------------------------

std::string PelmoViewer::generateUniqueObjectName() {
  return "object_" + std::to_string(objectCounter++);
}

SceneObject* PelmoViewer::createObject() { return createObject(generateUniqueObjectName()); }

SceneObject* PelmoViewer::createObject(const std::string& name) {
  return context->createObject(name);
}

AnimatedObject* PelmoViewer::createAnimatedObject() {
  return createAnimatedObject(generateUniqueObjectName());
}

AnimatedObject* PelmoViewer::createAnimatedObject(const std::string& name) {
  return context->createAnimatedObject(name);
}

CameraObject* PelmoViewer::createCamera() {
  return createCamera(generateUniqueObjectName(), NavigationController::VIEWER);
}

CameraObject* PelmoViewer::createCamera(const std::string& name,
                                        NavigationController::NavigationMode mode) {
  return context->createCamera(name, mode);
}

PathObject* PelmoViewer::createPath() { return createPath(generateUniqueObjectName()); }

PathObject* PelmoViewer::createPath(const std::string& name) { return context->createPath(name); }

LightObject* PelmoViewer::createLight() { return createLight(generateUniqueObjectName()); }

LightObject* PelmoViewer::createLight(const std::string& name) {
  return context->createLight(name);
}

void PelmoViewer::destroyObject(SceneObject* object) { context->destroyObject(object); }

void PelmoViewer::useCamera(CameraObject* camera) {
  if (viewport == nullptr || camera == nullptr) return;
  viewport->setCamera(camera->getOgreCamera());
  viewport->_updateDimensions();
  context->setActiveCamera(camera);
  enableGateMask(camera->getGateEnabled());
  if (camera->getGateEnabled())
    updateGateMask(static_cast<int>(viewport->getActualHeight() * camera->getGateHeight()),
                   camera->getGateAspectRatio());
  enableSafeActionMask(camera->getSafeActionEnabled());
  if (camera->getSafeActionEnabled()) {
    float w = 0.0f, h = 0.0f;
    camera->getSafeActionSize(w, h);
    updateSafeActionMask(w, h);
  }
}

void PelmoViewer::useDefaultCamera() { useCamera(defaultCamera); }

void PelmoViewer::enqueueMessage(SynchMessage* message) { renderThread->dispatch(message); }

// Input -------------------------------------------------------------------------------------------

void PelmoViewer::mouseMoved(int x, int y) {
  if (getActiveCamera() != nullptr) getActiveCamera()->getNavigationController()->mouseMoved(x, y);
}

void PelmoViewer::mouseDragged(int buttons, int dx, int dy) {
  if (getActiveCamera() != nullptr)
    getActiveCamera()->getNavigationController()->mouseDragged(buttons, dx, dy);
}

void PelmoViewer::mouseClicked(int button) {
  if (getActiveCamera() != nullptr)
    getActiveCamera()->getNavigationController()->mouseClicked(button);
}

void PelmoViewer::mouseWheelMoved(int delta) {
  if (getActiveCamera() != nullptr)
    getActiveCamera()->getNavigationController()->mouseWheelMoved(delta);
}

void PelmoViewer::keyReleased(int key) {
  if (getActiveCamera() != nullptr) getActiveCamera()->getNavigationController()->keyReleased(key);
}

void PelmoViewer::keyPressed(int key) {
  if (getActiveCamera() == nullptr) return;
  getActiveCamera()->getNavigationController()->keyPressed(key);
  if (key == 77) {
    const Ogre::Camera* camera = getActiveCamera()->getOgreCamera();
    const Ogre::Vector3 p = camera->getDerivedPosition();
    const Ogre::Quaternion q = camera->getDerivedOrientation();
    std::ostringstream text;
    text << "Detected camera pos/rot:\n"
         << "object_position ___ " << p.x << " " << p.y << " " << p.z << "\n"
         << "<position x=\"" << p.x << "\" y =\"" << p.y << "\" z=\"" << p.z << "\" />\n"
         << "<rotation qx=\"" << q.x << "\" qy=\"" << q.y << "\" qz=\"" << q.z << "\" qw=\"" << q.w
         << "\" />";
    logPrint(text.str());
  } else if (key == 84) {
    for (PelmoScene* scene : scenes) std::cout << "Tree:\n" << scene->sceneTreeToString();
  }
}

}  // namespace Pelmo
