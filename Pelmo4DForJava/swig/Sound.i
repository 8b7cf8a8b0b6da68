// The sound file class, which the wrapped signatures name only through its load mode.

%{
#include "sound/AudioFile.h"
static_assert(Pelmo::AudioFile::STATIC == 0 && Pelmo::AudioFile::STREAMING == 1,
              "AudioFile::AudioLoadMode differs from the engine's");
%}

namespace Pelmo {

%nodefaultctor AudioFile;
class AudioFile {
 public:
  enum AudioLoadMode { STATIC = 0, STREAMING = 1 };
  virtual ~AudioFile();
};

}  // namespace Pelmo
