#pragma once
#include <string>

#include "PlayerState.h"
#include "Support/CopyPolicy.h"

namespace KIVEN {

// Told of the player's state changes and of errors while playing. Calls come on the host's
// thread or on the engine's render thread (the end of a list is found there). Listeners stay
// owned by whoever adds them; the player never deletes one.
class PlayerListener {
 public:
  virtual void stateChanged(PlayerState newState) = 0;
  virtual void errorOccurred(const std::string& message) = 0;

 protected:
  PlayerListener() = default;
  // Not deleted through this interface; virtual so that listener classes of hosts compile
  // warning-free.
  virtual ~PlayerListener() = default;
  VANTOR_DEFAULT_COPY_AND_MOVE(PlayerListener);
};

}  // namespace KIVEN
