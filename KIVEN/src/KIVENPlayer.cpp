// The player: construction, shutdown, the host's playing calls, listeners and recording.
#include "KIVENPlayer.h"

#include <algorithm>
#include <iostream>

#include <OgreRoot.h>

#include "AvatarSignStore.h"
#include "DataBaseManager.h"
#include "FrameCalls.h"
#include "MyListener.h"
#include "ORVELT.h"
#include "ProgressLog.h"
#include "SAL.h"
#include "Sequencer.h"
#include "animation/ClipTrack.h"
#include "animation/OffsetAnimationGenerator.h"
#include "animation/ParallelTrack.h"
#include "animation/SpeedModulatedTrack.h"
#include "core/PelmoException.h"
#include "core/PelmoViewer.h"
#include "math/Color3.h"
#include "math/Rotation.h"
#include "math/Vect3.h"
#include "scene/AnimatedObject.h"
#include "scene/CameraObject.h"
#include "scene/PelmoScene.h"
#include "threading/SynchCall.h"

namespace KIVEN {

const float KIVENPlayer::DEFAULT_BLEND_TIME = 0.5f;
const char* const KIVENPlayer::SCENE_FILE = "project/kiven/KIVEN.scene";

namespace {

// Blend operations of the mixer's channels 0 to 7.
const Pelmo::ParallelTrack::BlendOp kChannelBlendOps[] = {
    Pelmo::ParallelTrack::OVERRIDE,    Pelmo::ParallelTrack::INTERPOLATE,
    Pelmo::ParallelTrack::INTERPOLATE, Pelmo::ParallelTrack::ADDITIVE,
    Pelmo::ParallelTrack::INTERPOLATE, Pelmo::ParallelTrack::ADDITIVE,
    Pelmo::ParallelTrack::INTERPOLATE, Pelmo::ParallelTrack::INTERPOLATE};

}  // namespace

// Null once shutdownEngine has released the viewer; onEngine then makes its call directly on the
// calling thread.
Pelmo::RenderThread* KIVENPlayer::renderThread() const {
  return viewer != nullptr ? viewer->getRenderThread() : nullptr;
}

// Picks the way to the render thread: a direct call when already there or when there is no thread,
// the frame queue once it exists, and the engine's own cross-thread call before that. The caller
// waits in each case, so calls may capture locals by reference. Only the player's and the engine's
// exception types leave here; other exceptions are turned into a PelmoException with their text.
void KIVENPlayer::onEngine(const std::function<void()>& call) {
  try {
    Pelmo::RenderThread* thread = renderThread();
    if (thread == nullptr || thread->isRenderThread())
      call();
    else if (frameCalls != nullptr)
      frameCalls->run(call);
    else
      Pelmo::callOnRenderThread(*thread, call);
  } catch (const KIVENException&) {
    throw;
  } catch (const Pelmo::PelmoException&) {
    throw;
  } catch (...) {
    // The renderer's own exceptions, met where the engine does not wrap them.
    throw Pelmo::PelmoException(reasonOf(std::current_exception()));
  }
}

KIVENPlayer::KIVENPlayer(const std::string& windowHandle) : KIVENPlayer(windowHandle, true) {}

// The steps build on each other: initEngine finds the avatar, buildMixer hangs the tracks on it,
// and the sign store wraps it for the catalogue.
KIVENPlayer::KIVENPlayer(const std::string& windowHandle, bool withSound)
    : state(STOPPED),
      avatar(nullptr),
      camera(nullptr),
      mixer(nullptr),
      idleAnimation("idle"),
      blendTime(DEFAULT_BLEND_TIME),
      modifiersEnabled(true),
      myListener(new MyListener()) {
  KIVEN::ProgressLine() << "viewer..." << std::endl;
  viewer.reset(new Pelmo::PelmoViewer());
  KIVEN::ProgressLine() << "viewer ok\n";
  try {
    initEngine(windowHandle, withSound);
    buildMixer();
    signStore.reset(new AvatarSignStore(
        *avatar, [this](const std::function<void()>& call) { onEngine(call); }));
    catalogue.reset(new DataBaseManager(*signStore));
    // From here the catalogue is reachable through DataBaseManager::current(); its destructor
    // takes it out again, also when the scan below throws.
    DataBaseManager::setCurrent(catalogue.get());
    catalogue->scanCatalogue();
  } catch (...) {
    // The destructor does not run for an object whose constructor throws, so the engine has to be
    // shut down here.
    shutdownEngine();
    throw;
  }
}

void KIVENPlayer::initEngine(const std::string& windowHandle, bool withSound) {
  try {
    viewer->setSoundEnabled(withSound);
    KIVEN::ProgressLine() << "start rendering...";
    if (windowHandle.empty()) {
      KIVEN::ProgressLine() << "on default window.";
      viewer->startRendering(true, "");
    } else {
      KIVEN::ProgressLine() << "on given window '" << windowHandle << "'" << std::endl;
      viewer->startRendering(false, windowHandle);
    }
    KIVEN::ProgressLine() << "rendering started." << std::endl;
    frameCalls.reset(new FrameCalls(*viewer->getRenderThread()));
    // Registered through the engine's own call: until the renderer knows frameCalls, nothing would
    // serve a call queued in it.
    Pelmo::callOnRenderThread(*viewer->getRenderThread(), [&] {
      Ogre::Root::getSingleton().addFrameListener(frameCalls.get());
    });
    Pelmo::PelmoScene* scene = viewer->createSceneTS("KIVEN Scene");
    scene->loadSceneTS(SCENE_FILE);
    viewer->showSceneTS(scene);
    // Colour parts given as bytes are scaled to the range 0 to 1, so 137 becomes about 0.537.
    viewer->setBackgroundColorTS(Pelmo::Color3(137.0f / 255, 192.0f / 255, 211.0f / 255));
    avatar = scene->searchAnimatedObjectTS("Brisala");
    if (avatar == nullptr) throw Pelmo::PelmoException("No animated object named 'Brisala'");
    avatar->attachMeshToBodyPartTS("media_objects/characters/Brisala/Hair/Brisala_Hair.mesh",
                                   "head");
    avatar->attachMeshToBodyPartTS("media_objects/characters/Brisala/Eyes/Brisala_LEye.mesh",
                                   "LEye_J");
    avatar->attachMeshToBodyPartTS("media_objects/characters/Brisala/Eyes/Brisala_REye.mesh",
                                   "REye_J");
    // Made only now that the avatar is known, and before the engine call that registers it as the
    // avatar's listener.
    sequencer.reset(new Sequencer(*this));
    onEngine([&] {
      avatar->addListener(myListener.get());
      avatar->addListener(sequencer.get());
    });
    std::vector<Pelmo::CameraObject*> cameras;
    scene->listCamerasTS(cameras);
    KIVEN::ProgressLine() << "List of cameras in the scene:\n";
    for (Pelmo::CameraObject* c : cameras) KIVEN::ProgressLine() << " - " << c->getNameTS() << "\n";
    std::vector<std::string> animations;
    avatar->getAnimationListTS(animations);
    KIVEN::ProgressLine() << "List of animations for the interpreter " << avatar->getNameTS()
                          << ":\n";
    for (const std::string& a : animations) KIVEN::ProgressLine() << " - " << a << "\n";
    camera = scene->searchCameraTS("Camera1");
    if (camera == nullptr) throw Pelmo::PelmoException("No camera named 'Camera1'");
    viewer->useCameraTS(camera);
    KIVEN::ProgressLine() << "player init ok..." << std::endl;
  } catch (const Pelmo::PelmoException& e) {
    const std::string message = "Exception initializing the Player: " + e.getReason();
    std::cerr << message << std::endl;
    // Both handlers end in a KIVENException with the same opening words, so a host has one type to
    // catch for a failed start of the engine.
    throw KIVENException(message);
  } catch (const std::exception& e) {
    // Anything else leaves no usable avatar: construction fails as for an engine error.
    // Not progress but a failure: the terminal gets it, on the standard output.
    std::cout << "Some exception initializing the player..." << std::endl;
    throw KIVENException(std::string("Exception initializing the Player: ") + e.what());
  }
}

// Puts the mixer inside the speed-modulated master track, so a speed set on the master acts on the
// channels together. The player keeps a plain pointer to the mixer and releases the tree through
// masterTrack alone, so mixer must not be used after that reset.
void KIVENPlayer::buildMixer() {
  mixer = new Pelmo::ParallelTrack("Mixing ParallelTrack");
  masterTrack.reset(new Pelmo::SpeedModulatedTrack("Master SpeedModulatedTrack", mixer));
  for (int channel = 0; channel < 8; ++channel)
    mixer->setPriorityBlendOp(channel, kChannelBlendOps[channel]);
  onEngine([&] {
    avatar->setMasterTrack(masterTrack.get());
    // The idle clip goes on channel 0, whose blend operation is OVERRIDE, as the base under
    // channels 1 to 7, which interpolate or add.
    mixer->addTrack(avatar->newClipAnimationTrack(idleAnimation, true, 0.0f, false), 0);
    offsetGenerator.reset(avatar->createJacobianOffsetGenerator());
  });
}

// Serves both the destructor and a constructor that failed part way, hence the null checks on
// avatar and frameCalls. The engine calls are skipped when the render thread never started or has
// finished, as nobody would run them.
void KIVENPlayer::shutdownEngine() {
  Pelmo::RenderThread* thread = renderThread();
  if (thread != nullptr && thread->isStarted() && !thread->isFinished()) {
    // The track tree and the listeners go while the avatar still exists: clips of temporary
    // animations delete them from it as they die.
    try {
      onEngine([&] {
        if (avatar != nullptr) {
          avatar->setMasterTrack(nullptr);
          masterTrack.reset();
          avatar->removeListener(sequencer.get());
          avatar->removeListener(myListener.get());
        }
        // Comes last among the engine calls: once removed, frameCalls gets no more frames, and a
        // call queued from another thread would wait until the render thread finishes.
        if (frameCalls != nullptr) Ogre::Root::getSingleton().removeFrameListener(frameCalls.get());
      });
    } catch (const Pelmo::PelmoException& e) {
      // Only reported, so that the viewer is still stopped and released below.
      std::cerr << "Exception shutting the player down: " << e.getReason() << std::endl;
    }
  }
  viewer->stopRendering();
  viewer.reset();
}

KIVENPlayer::~KIVENPlayer() {
  try {
    // Runs while the listeners are still registered and the engine still renders, so listeners
    // hear of STOPPED and the sequencer can be reset.
    stop();
  } catch (const Pelmo::PelmoException& e) {  // the render thread has already ended
    std::cerr << "Exception stopping the player: " << e.getReason() << std::endl;
  }
  shutdownEngine();
  listeners.clear();
}

void KIVENPlayer::layoutForPCPlayer() {
  // One engine call moves both avatar and camera, so no frame is drawn with only one of them in
  // place.
  onEngine([&] {
    avatar->setTranslation(0.0f, 0.0f, 0.0f);
    avatar->setRotation(Pelmo::Rotation());
    camera->setTranslation(0.0f, 0.52f, 2.0f);
    camera->setFOV(0.2616667f);
  });
}

void KIVENPlayer::stopSequence() {
  // The reset blends channels out over time, which needs running frames, so paused rendering
  // resumes first.
  if (state == PAUSED) viewer->resumeRendering();
  // On the render thread, between frames: the reset blends the channels out and sets the master
  // track's speed, which that thread reads.
  onEngine([&] { sequencer->reset(); });
  _changeState(STOPPED);
}

// Has no effect while STOPPED, so a sentence must be loaded first. While PLAYING it only moves the
// position; when PAUSED it seeks before resuming, so the first frame already starts from the new
// place. A startMs of 1500 seeks to 1.5 seconds.
void KIVENPlayer::play(int startMs) {
  if (state == STOPPED) return;
  sequencer->seek(static_cast<float>(startMs) / 1000.0f);
  if (state == PAUSED) resumePlaying();
}

void KIVENPlayer::resumePlaying() {
  // PLAYING before the first frame runs: that frame may already end the list (STOPPED).
  _changeState(PLAYING);
  viewer->resumeRendering();
}

void KIVENPlayer::play(const std::string& sentenceListFile, int startMs) {
  load(sentenceListFile);
  play(startMs);
}

// Does nothing unless PLAYING, so a repeated pause does not notify the listeners again.
void KIVENPlayer::pause() {
  if (state != PLAYING) return;
  viewer->pauseRendering();
  _changeState(PAUSED);
}

void KIVENPlayer::resume() {
  if (state == PAUSED) resumePlaying();
}

// The early return keeps listeners from hearing STOPPED twice, as when the destructor follows a
// stop by the host.
void KIVENPlayer::stop() {
  if (state == STOPPED) return;
  stopSequence();
}

// Gives whole milliseconds, cut off rather than rounded: 1.5 seconds give 1500. The -1 tells a
// polling host that playing has ended.
int KIVENPlayer::getPlayTime() {
  if (state == STOPPED) return -1;
  return static_cast<int>(sequencer->getPlayTime() * 1000.0f);
}

long KIVENPlayer::getSimulatedTime() {
  return static_cast<long>(viewer->getSimulationTime()) * 1000000L;
}

void KIVENPlayer::addPlayerListener(PlayerListener* listener) { listeners.push_back(listener); }

void KIVENPlayer::removePlayerListener(PlayerListener* listener) {
  // Adding does not check for duplicates, so this removes every entry of the listener; one that
  // was never added changes nothing.
  listeners.erase(std::remove(listeners.begin(), listeners.end(), listener), listeners.end());
}

void KIVENPlayer::removeAllListeners() { listeners.clear(); }

void KIVENPlayer::_changeState(PlayerState newState) {
  // Listeners are told before the state is stored, so one that asks for the play time inside the
  // callback still gets the answer of the old state. A listener that throws leaves the state
  // unchanged and the listeners after it untold.
  for (PlayerListener* listener : listeners) listener->stateChanged(newState);
  state = newState;
}

void KIVENPlayer::_fireErrorOccurred(const std::string& message) {
  for (PlayerListener* listener : listeners) listener->errorOccurred(message);
}

void KIVENPlayer::_stopAfterError(const std::string& message) {
  try {
    _fireErrorOccurred(message);
    _changeState(STOPPED);
  } catch (...) {
    std::cerr << "Exception in a player listener: " << reasonOf(std::current_exception())
              << std::endl;
    // Set directly, since _changeState would call the listeners again and could throw once more.
    // The player thus ends up STOPPED whichever listener failed.
    state = STOPPED;
  }
}

// Off-line mode is switched on before recording starts, so that the recorded frames follow its
// fixed rate of 25 a second, 0.04 seconds apart. With folder "out" and base name "frame", the
// poses go to "out/frame.animations".
void KIVENPlayer::startFrameRecording(const std::string& folder, const std::string& baseName) {
  viewer->activateOffLineMode(25.0f);
  viewer->startRecording(folder, baseName, "png");
  onEngine(
      [&] { avatar->startAnimationRecording(folder + "/" + baseName + ".animations", baseName); });
}

void KIVENPlayer::stopFrameRecording() {
  // Image recording ends before off-line mode does, so no frame at another rate is added to the
  // series.
  viewer->stopRecording();
  viewer->deactivateOffLineMode();
  onEngine([&] { avatar->stopAnimationRecording(); });
}

}  // namespace KIVEN
