#pragma once
// Playing synthesised sound: 16-bit mono samples at a rate, played to the end before the call
// returns. The default player uses the sound system's default output device (OpenAL); a host or a
// test installs another player, for example one that writes each sound to a wave file
// (WriteWaveFile), which is how speech output is checked on a machine without a sound card.
//
// Playbacks through the default player are serialised: one sound at a time per process.
// Raises no numbered message.
#include <cstdint>
#include <functional>
#include <vector>

namespace platform {

// Plays the samples to the end; false when they cannot be played.
using AudioPlayer =
    std::function<bool(const std::vector<std::int16_t>& samples, unsigned sampleRate)>;

// Plays through the installed player (the default output device when none is installed).
bool PlayAudio(const std::vector<std::int16_t>& samples, unsigned sampleRate);

// Installs a player (an empty one restores the default output); returns the previous one.
AudioPlayer SetAudioPlayer(AudioPlayer player);

}  // namespace platform
