#pragma once

namespace KIVEN {

// The player's states: STOPPED (nothing loaded, or stopped), PAUSED (a list is loaded and the
// engine's rendering is paused), PLAYING.
enum PlayerState { STOPPED = 0, PAUSED = 1, PLAYING = 2 };

}  // namespace KIVEN
