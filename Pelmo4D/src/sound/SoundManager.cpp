/*
 * Brings OpenAL up in the order ALUT, device, context, and takes it down in reverse after deleting
 * the sources. init must succeed before sources are made, as their constructors call OpenAL in the
 * current context. The sources map owns the sources by name; the pointers that createSource
 * returns end with deleteSource or shutdown.
 */
#include "sound/SoundManager.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alut.h>

#include <cstring>
#include <iostream>
#include <sstream>

#include <OgreLog.h>

#include "sound/AudioSource.h"
#include "sound/SoundErrors.h"

namespace {
const int kMaxListedDevices = 12;
}  // namespace

SoundManager::SoundManager() : initialised(false) {}

void SoundManager::progress(const std::string& message) const {
  if (log != nullptr)
    log->logMessage(message, Ogre::LML_NORMAL);
  else
    std::cout << message << "\n";
}

// shutdown clears the flag, so one called earlier is not repeated here.
SoundManager::~SoundManager() {
  if (initialised) shutdown();
}

bool SoundManager::init() {
  // Clears an old ALUT error so that the check below reports only this start.
  alutGetError();
  alutInitWithoutContext(nullptr, nullptr);
  checkALUTError("Initializing ALUT");

  if (alcIsExtensionPresent(nullptr, "ALC_ENUMERATION_EXT") != ALC_TRUE) {
    std::cout << "\nError initializing SoundManager: ALC_ENUMERATION_EXT not found!\n";
    alutExit();
    return false;
  }
  // The list holds names that each end in a zero, with an empty name last. For "A" and "BC" the
  // pointer moves on by 2, then by 3, and stops at the empty name.
  const ALCchar* names = alcGetString(nullptr, ALC_DEVICE_SPECIFIER);
  for (int index = 0; names != nullptr && *names != '\0' && index < kMaxListedDevices; ++index) {
    progress("Device #" + std::to_string(index) + ": " + names);
    names += std::strlen(names) + 1;
  }

  // The system's default output; a test set-up without a sound card chooses a null or file
  // output for it.
  ALCdevice* device = alcOpenDevice(nullptr);
  if (device == nullptr) {
    std::cout << "\nError initializing SoundManager: default device not found!\n";
    alcGetError(nullptr);  // the failed open's error: not reported again by a later shutdown
    alutExit();
    return false;
  }
  progress(std::string("Default device '") + alcGetString(device, ALC_DEVICE_SPECIFIER) +
           "' found.");

  ALCcontext* context = alcCreateContext(device, nullptr);
  if (context == nullptr) {
    std::cout << "Cannot create context!\n";
    alcCloseDevice(device);
    alutExit();
    return false;
  }
  progress("Context created.");
  alcMakeContextCurrent(context);
  alGetError();

  const ALfloat orientation[] = {0.0f, 0.0f, -1.0f, 0.0f, 1.0f, 0.0f};
  alListener3f(AL_POSITION, 0.0f, 0.0f, 0.0f);
  alListener3f(AL_VELOCITY, 0.1f, 0.0f, 0.0f);
  alListenerfv(AL_ORIENTATION, orientation);
  initialised = true;
  return true;
}

void SoundManager::shutdown() {
  progress("SoundManager shutting down...");
  // The sources go while the context is still current, because their destructors call OpenAL; each
  // also waits for its streaming thread.
  for (auto& entry : sources) {
    progress("Deleting Audio Source '" + entry.first + "'");
    delete entry.second;
  }
  sources.clear();

  // The manager keeps neither pointer, so both are fetched before the context is released. A
  // context must not be current when it is destroyed, and the device closes after it.
  ALCcontext* context = alcGetCurrentContext();
  ALCdevice* device = context != nullptr ? alcGetContextsDevice(context) : nullptr;
  alcMakeContextCurrent(nullptr);
  if (context != nullptr) alcDestroyContext(context);
  if (device != nullptr) alcCloseDevice(device);
  checkALCError();

  alutExit();
  checkALUTError("alutExit();");
  progress("SoundManager shut down.");
  initialised = false;
}

AudioSource* SoundManager::createSource(const std::string& name, bool isStatic) {
  if (sources.count(name) != 0) {
    std::cout << "\nERROR: an AudioSource with name '" << name << "' already exists!\n";
    return nullptr;
  }
  AudioSource* source = new AudioSource(name, isStatic);
  sources[name] = source;
  return source;
}

bool SoundManager::deleteSource(const std::string& name) {
  const auto found = sources.find(name);
  if (found == sources.end()) {
    std::cout << "Could not delete AudioSource '" << name << "', it does not exists.\n";
    return false;
  }
  // Stopping asks a streaming thread to end; the source's destructor waits for it.
  found->second->stop();
  delete found->second;
  sources.erase(found);
  progress("AudioSource '" + name + "' has been deleted.");
  return true;
}

// Only asks the streaming threads to end; the sources stay in the map.
void SoundManager::stopAll() {
  progress("Map entries: " + std::to_string(sources.size()));
  for (auto& entry : sources) {
    entry.second->stop();
    progress(entry.first + " stopped.");
  }
}

void SoundManager::stopAllSilenced() {
  // Stays 1 if the gain cannot be read, so the listener is not left mute afterwards.
  ALfloat oldGain = 1.0f;
  alGetListenerf(AL_GAIN, &oldGain);
  checkALError("alGetListenerf(AL_GAIN, &oldgain);");
  alListenerf(AL_GAIN, 0.0f);
  stopAll();
  alListenerf(AL_GAIN, oldGain);
}
