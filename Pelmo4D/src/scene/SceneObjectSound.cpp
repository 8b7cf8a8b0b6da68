// Scene object: positional sounds on the viewer's moving sources.
#include <AL/al.h>
#include <OgreSceneNode.h>

#include "core/EngineContext.h"
#include "core/PelmoViewer.h"
#include "scene/SceneObject.h"
#include "sound/AudioSource.h"
#include "sound/SoundErrors.h"
#include "threading/SynchCall.h"

namespace Pelmo {

void SceneObject::playSound(const AudioFile& file, bool loop) {
  AudioSource* source = context->getViewer()->searchFreeMovingAudioSource();
  // With no free source the sound is dropped silently, and nothing is added to the list.
  if (source == nullptr) return;
  sounds.push_back(source);
  const bool streamed = file.getLoadMode() == AudioFile::STREAMING;
  source->setLoop(loop);
  // Stopped before loading, because OpenAL refuses to change the buffer of a source that is
  // playing or paused.
  source->stop();
  alSourcef(source->getSourceName(), AL_GAIN, audioGain);
  checkALError("alSourcef(source, AL_GAIN, gain);");
  source->gain = audioGain;
  alSourcef(source->getSourceName(), AL_ROLLOFF_FACTOR, audioRollOff);
  checkALError("alSourcef(source, AL_ROLLOFF_FACTOR, rof);");
  source->load(file.getFileName(), streamed);
  source->play();
}

void SceneObject::playSound(const std::string& file, AudioFile::AudioLoadMode mode, bool loop) {
  playSound(AudioFile(file, mode), loop);
}

// Clearing the list also ends the position updates, so these sources no longer follow the object.
void SceneObject::stopSounds() {
  for (AudioSource* source : sounds) source->stop();
  sounds.clear();
}

void SceneObject::updateSound() {
  for (auto it = sounds.begin(); it != sounds.end();) {
    // A source that has run out is forgotten here, so that this object doesn't go on moving it if
    // it is later handed out for another sound.
    if (!(*it)->isSourcePlaying()) {
      it = sounds.erase(it);
      continue;
    }
    // The derived position includes the parents: a node at (2, 0, 0) under an unrotated, unscaled
    // parent at (10, 0, 0) sounds from (12, 0, 0). It is sent again on each update so that the
    // sound follows the object.
    const Ogre::Vector3 p = sceneNode->_getDerivedPosition();
    alSource3f((*it)->getSourceName(), AL_POSITION, p.x, p.y, p.z);
    checkALError("alSource3f(source, AL_POSITION, msourcePos[0], msourcePos[1], msourcePos[2]);");
    ++it;
  }
}

// The AudioFile is built inside the lambda too, by the overload that takes a file name.
void SceneObject::playSoundTS(const std::string& file, AudioFile::AudioLoadMode mode, bool loop) {
  callOnRenderThread(getRenderThread(), [&] { playSound(file, mode, loop); });
}
float SceneObject::getAudioGainTS() {
  return callOnRenderThread(getRenderThread(), [&] { return getAudioGain(); });
}
float SceneObject::getAudioRollOffTS() {
  return callOnRenderThread(getRenderThread(), [&] { return getAudioRollOff(); });
}
void SceneObject::setAudioGainTS(float gain) {
  callOnRenderThread(getRenderThread(), [&] { setAudioGain(gain); });
}
void SceneObject::setAudioRollOffTS(float rollOff) {
  callOnRenderThread(getRenderThread(), [&] { setAudioRollOff(rollOff); });
}
void SceneObject::stopSoundsTS() {
  callOnRenderThread(getRenderThread(), [&] { stopSounds(); });
}

}  // namespace Pelmo
