#pragma once
// The two controls of the wheelchair planner (the push forces of the left and right rear
// wheels), bounded by the environment's control bounds.
//
// Ownership: shared with the planning library. Messages: "0714" through the environment.
#include <ompl/control/spaces/RealVectorControlSpace.h>

#include "CopyPolicy.h"

class WheelchairEnvironment;

class WheelchairControlSpace : public ompl::control::RealVectorControlSpace {
 public:
  WheelchairControlSpace(const ompl::base::StateSpacePtr& stateSpace,
                         WheelchairEnvironment* environment);
  // The planning library's control space refuses copies; the planner shares this one.
  VANTOR_NO_COPY_NO_MOVE(WheelchairControlSpace);
  ~WheelchairControlSpace() override = default;

  // Takes over the environment's current bounds.
  void UpdateControlBounds();

 private:
  WheelchairEnvironment* m_environment;
};
