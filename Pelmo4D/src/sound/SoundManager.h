#pragma once
#include <map>
#include <string>
#include "Support/CopyPolicy.h"

class AudioSource;
namespace Ogre {
class Log;
}  // namespace Ogre

// Opens the sound library on the default output device and keeps its sources by name.
class SoundManager {
 public:
  // A copy would delete every source and shut OpenAL down twice.
  VANTOR_NO_COPY_NO_MOVE(SoundManager);
  SoundManager();
  ~SoundManager();

  // Opens the library, the default device and a context; false (with a printed reason) when any
  // of them fails, with the library closed again.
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
  // The log that gets the manager's progress (devices, context, sources made and deleted); without
  // one it goes to the standard output. Failures are printed either way.
  void setLog(Ogre::Log* log_) { log = log_; }

 private:
  // Writes a progress message to the log, or the standard output without one.
  void progress(const std::string& message) const;

  bool initialised;
  Ogre::Log* log = nullptr;
  std::map<std::string, AudioSource*> sources;
};
