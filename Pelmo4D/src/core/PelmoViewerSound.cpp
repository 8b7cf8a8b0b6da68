// Start-up and shut-down of the viewer's sound, and the listener following the active camera.
#include <AL/al.h>
#include <OgreCamera.h>

#include "core/EngineContext.h"
#include "core/PelmoException.h"
#include "core/PelmoViewer.h"
#include "scene/CameraObject.h"
#include "sound/AudioSource.h"
#include "sound/SoundErrors.h"
#include "sound/SoundManager.h"

namespace Pelmo {

// Fills two pools of named audio sources at start-up, hands out the first idle one on request, and
// moves the OpenAL listener with the active camera. Playing takes from the static pool, while
// moving sources are only looked up for the caller to use. With sound off both pools stay empty,
// so searches find nothing and the stop loops do nothing. shutdownSound empties the pools before
// it shuts the manager down, and also copes with a start that stopped half-way.
void PelmoViewer::initSound() {
  if (!soundEnabled) {
    logPrint("Sound is off: the engine starts without sound output.");
    return;
  }
  logPrint("Initializing sound...");
  if (!soundManager->init()) {
    logPrint("Sound Manager initilization failed!!!");
    throw PelmoException("Sound Manager initilization failed!!!");
  }
  logPrint("Sound Init ok.");
  const auto makePool = [this](int count, const std::string& prefix, bool isStatic,
                               std::vector<AudioSource*>& pool) {
    for (int i = 0; i < count; ++i) {
      const std::string name = prefix + std::to_string(i);
      AudioSource* source = soundManager->createSource(name, isStatic);
      if (source == nullptr) {
        logPrint("Error initializing audio source: " + name);
        throw PelmoException("Error initializing audio source: " + name);
      }
      // A source enters the pool only once it exists, so after a throw the pool holds just those
      // that shutdownSound has to delete.
      pool.push_back(source);
    }
  };
  makePool(staticSourceCount, "static_source_", true, staticSources);
  makePool(movingSourceCount, "moving_source_", false, movingSources);
}

void PelmoViewer::shutdownSound() {
  if (!soundManager) return;
  for (std::vector<AudioSource*>* pool : {&staticSources, &movingSources}) {
    for (AudioSource* source : *pool) {
      // The name is copied first, as the log line still needs it after the source has been given
      // up for deletion.
      const std::string name = source->getName();
      if (!soundManager->deleteSource(name))
        logPrint("Attempt to delete unknown audio source " + name);
    }
    // Drops the dead pointers, so that a later initSound starts from empty pools.
    pool->clear();
  }
  if (soundManager->isInitialised()) soundManager->shutdown();
}

void PelmoViewer::updateSound(float, float) {
  if (getActiveCamera() == nullptr || !soundManager->isInitialised()) return;
  const Ogre::Camera* camera = getActiveCamera()->getOgreCamera();
  const Ogre::Vector3 p = camera->getDerivedPosition();
  const Ogre::Quaternion q = camera->getDerivedOrientation();
  // An Ogre camera looks along its local negative Z axis. OpenAL wants the facing vector first,
  // then up: an unrotated camera gives 0, 0, -1, 0, 1, 0.
  const Ogre::Vector3 facing = q * Ogre::Vector3::NEGATIVE_UNIT_Z;
  const Ogre::Vector3 up = q * Ogre::Vector3::UNIT_Y;
  const ALfloat orientation[] = {facing.x, facing.y, facing.z, up.x, up.y, up.z};
  alListener3f(AL_POSITION, p.x, p.y, p.z);
  alListenerfv(AL_ORIENTATION, orientation);
}

namespace {
// The first source of the pool that the sound library does not report as playing.
AudioSource* firstFreeSource(const std::vector<AudioSource*>& pool) {
  for (AudioSource* source : pool)
    if (!source->isSourcePlaying()) return source;
  return nullptr;
}
}  // namespace

void PelmoViewer::playSound(const AudioFile& file, bool loop) {
  AudioSource* source = firstFreeSource(staticSources);
  if (source == nullptr) {
    logPrint("Warning!!! There are no free Audio Sources to play file '" + file.getFileName() +
             "'");
    return;
  }
  source->setLoop(loop);
  // The source may still hold an earlier sound, so it is stopped before the new file is loaded.
  source->stop();
  source->load(file.getFileName(), file.getLoadMode() == AudioFile::STREAMING);
  source->play();
}

void PelmoViewer::playSound(const std::string& file, AudioFile::AudioLoadMode mode, bool loop) {
  playSound(AudioFile(file, mode), loop);
}

// The source is not reserved: a second search before the first result starts playing returns the
// same one.
AudioSource* PelmoViewer::searchFreeMovingAudioSource() {
  AudioSource* source = firstFreeSource(movingSources);
  if (source == nullptr) logPrint("Warning!!! There are no free Moving Audio Sources!!!");
  return source;
}

void PelmoViewer::stopStaticSounds() {
  for (AudioSource* source : staticSources) source->stop();
}

void PelmoViewer::stopAllSounds() {
  stopStaticSounds();
  for (AudioSource* source : movingSources) source->stop();
}

void PelmoViewer::setAudioGain(float gain) {
  // A gain set while sound is off is dropped, not kept for a later start.
  if (!soundManager->isInitialised()) return;  // no listener without sound
  alListenerf(AL_GAIN, gain);
  checkALError("alListenerf(AL_GAIN, lGain);");
}

}  // namespace Pelmo
