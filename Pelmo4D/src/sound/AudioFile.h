#pragma once
#include <string>

#include "Support/CopyPolicy.h"

namespace Pelmo {

// A request to play a sound file: its name and whether it is loaded whole (any format the sound
// library's toolkit reads) or streamed (Ogg Vorbis only). A value type; raises nothing.
class AudioFile {
 public:
  VANTOR_DEFAULT_COPY_AND_MOVE(AudioFile);
  enum AudioLoadMode { STATIC = 0, STREAMING = 1 };

  AudioFile(const std::string& fileName, AudioLoadMode loadMode);
  virtual ~AudioFile();

  std::string getFileName() const { return fileName; }
  AudioLoadMode getLoadMode() const { return loadMode; }

 private:
  std::string fileName;
  AudioLoadMode loadMode;
};

}  // namespace Pelmo
