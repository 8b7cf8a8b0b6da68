#include "Motion/Wheelchair/WheelchairStateSampler.h"

#include "Motion/Wheelchair/WheelchairState.h"
#include "Motion/Wheelchair/WheelchairStateSpace.h"

WheelchairStateSampler::WheelchairStateSampler(WheelchairModel* chair,
                                               const WheelchairStateSpace* space,
                                               ompl::base::StateSamplerPtr wrapped)
    : ompl::base::StateSampler(space),
      m_chair(chair),
      m_space(space),
      m_wrapped(std::move(wrapped)) {}

void WheelchairStateSampler::fix(ompl::base::State* state) const {
  auto* chairState = static_cast<WheelchairState*>(state);
  chairState->Fix(m_chair);
  chairState->SetFlags(0);
}

void WheelchairStateSampler::sampleUniform(ompl::base::State* state) {
  m_wrapped->sampleUniform(state);
  fix(state);
}

void WheelchairStateSampler::sampleUniformNear(ompl::base::State* state,
                                               const ompl::base::State* near, double distance) {
  m_wrapped->sampleUniformNear(state, near, distance);
  fix(state);
}

void WheelchairStateSampler::sampleGaussian(ompl::base::State* state, const ompl::base::State* mean,
                                            double stdDev) {
  m_wrapped->sampleGaussian(state, mean, stdDev);
  fix(state);
}
