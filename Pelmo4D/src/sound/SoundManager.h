#pragma once
#include <map>
#include <string>
#include "Support/CopyPolicy.h"

class AudioSource;

// Opens the sound library on the default output device and keeps its sources by name.
class SoundManager {
 public:
  VANTOR_NO_COPY_NO_MOVE(SoundManager);
  SoundManager();
  ~SoundManager();

  // Opens the library, the default device and a context; false (with a printed reason) when any
  // of them fails.
  bool init();
  bool isInitialised() const { return initialised; }
  // Deletes every source and closes context, device and library.
  void shutdown();
  // A new source, or null (printed) when one of that name exists.
  AudioSource* createSource(const std::string& name, bool isStatic);
  // Stops and deletes the source; false (printed) when there is none of that name.
  bool deleteSource(const std::string& name);
  void stopAll();
  // stopAll with the listener's gain at 0 meanwhile.
  void stopAllSilenced();
  size_t getSourceCount() const { return sources.size(); }

 private:
  bool initialised;
  std::map<std::string, AudioSource*> sources;
};
