#pragma once
// A wheelchair state allocated by a state space and given back to it when the holder goes.
// Raises no message.
#include "CopyPolicy.h"
#include "Motion/Wheelchair/WheelchairState.h"
#include "Motion/Wheelchair/WheelchairStateSpace.h"

class WheelchairScopedState {
 public:
  explicit WheelchairScopedState(const WheelchairStateSpace* space)
      : m_space(space), m_state(static_cast<WheelchairState*>(space->allocState())) {}
  // The destructor frees the state: a copy would free it twice.
  VANTOR_NO_COPY_NO_MOVE(WheelchairScopedState);
  ~WheelchairScopedState() { m_space->freeState(m_state); }

  WheelchairState* Get() const { return m_state; }
  WheelchairState* operator->() const { return m_state; }

 private:
  const WheelchairStateSpace* m_space;
  WheelchairState* m_state;
};
