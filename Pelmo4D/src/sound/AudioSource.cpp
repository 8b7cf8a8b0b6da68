#include "sound/AudioSource.h"

#include <AL/al.h>

#include <iostream>

#include "sound/SoundErrors.h"

namespace {
const unsigned int kNoBuffer = 0xA001;

std::string prefix(const std::string& name) { return "\nAudioSource '" + name + "' : "; }
}  // namespace

AudioSource::AudioSource(const std::string& name_, bool isStatic_)
    : name(name_), isStatic(isStatic_), source(0), buffer(kNoBuffer) {
  ALuint generated = 0;
  alGenSources(1, &generated);
  source = generated;
  if (source == 0)
    std::cout << "\nAudioSource '" << name << "' :"
              << "OpenAL error: source not generated properly. Check the hw soundboard.\n";
  checkALError("alGenSources(1, &source);");
  if (source == 0) return;
  alSourcef(source, AL_PITCH, 1.0f);
  alSourcef(source, AL_GAIN, 1.0f);
  alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
  alSource3f(source, AL_VELOCITY, 0.0f, 0.0f, 0.0f);
  alSourcei(source, AL_LOOPING, AL_FALSE);
  if (isStatic) {
    alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
  }
  checkALError("Setting source attributes.");
}

AudioSource::~AudioSource() {
  if (source != 0 && alIsSource(source)) {
    ALuint s = source;
    alDeleteSources(1, &s);
  }
  if (buffer != kNoBuffer && alIsBuffer(buffer)) {
    ALuint b = buffer;
    alDeleteBuffers(1, &b);
  }
}

void AudioSource::stop() {
  if (source == 0) {
    std::cout << prefix(name) << "ERROR stopping AudioSource: source is NULL. \n";
    return;
  }
  alSourceStop(source);
  checkALError("alSourceStop(source);");
}
