#pragma once
#include <string>
#include "Support/CopyPolicy.h"

// One source of the sound library, kept by the sound manager. Static sources play without position
// (listener-relative, no distance attenuation); moving ones are placed by scene objects.
class AudioSource {
 public:
  VANTOR_NO_COPY_NO_MOVE(AudioSource);
  AudioSource(const std::string& name, bool isStatic);
  ~AudioSource();

  const std::string& getName() const { return name; }
  bool isStaticSource() const { return isStatic; }
  // The sound library's name of the source (0 when none could be made).
  unsigned int getSourceName() const { return source; }
  void stop();

  // Gain last given by a scene object.
  float gain = 1.0f;

 private:
  std::string name;
  bool isStatic;
  unsigned int source;
  unsigned int buffer;  // whole-file buffer; starts as a value that is never a valid buffer
};
