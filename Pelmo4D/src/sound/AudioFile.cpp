/*
 * Stores a sound file's name and load mode unchanged, checking neither.
 */
#include "sound/AudioFile.h"

namespace Pelmo {

AudioFile::AudioFile(const std::string& fileName_, AudioLoadMode loadMode_)
    : fileName(fileName_), loadMode(loadMode_) {}

AudioFile::~AudioFile() = default;

}  // namespace Pelmo
