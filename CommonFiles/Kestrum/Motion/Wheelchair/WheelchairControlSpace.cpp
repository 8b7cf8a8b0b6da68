#include "Motion/Wheelchair/WheelchairControlSpace.h"

#include <vector>

#include "Motion/Wheelchair/WheelchairEnvironment.h"

WheelchairControlSpace::WheelchairControlSpace(const ompl::base::StateSpacePtr& stateSpace,
                                               WheelchairEnvironment* environment)
    : ompl::control::RealVectorControlSpace(stateSpace, 2), m_environment(environment) {
  type_ = 4;
  setName("Wheelchair:" + getName());
}

void WheelchairControlSpace::UpdateControlBounds() {
  std::vector<double> lower, upper;
  m_environment->getControlBounds(lower, upper);
  ompl::base::RealVectorBounds bounds(2);
  bounds.low = lower;
  bounds.high = upper;
  setBounds(bounds);
}
