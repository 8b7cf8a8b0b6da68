#pragma once
// Samples wheelchair states standing on the floor: each sample of the wrapped sampler is dropped
// onto the floor below it at the base's height and tilted onto the floor keeping its heading,
// and its cached test flags are cleared.
//
// Ownership: the chair and the space are not owned; the wrapped sampler is shared.
// Messages: those of WheelchairState::Fix.
#include <ompl/base/StateSampler.h>

#include "CopyPolicy.h"

class WheelchairModel;
class WheelchairStateSpace;

class WheelchairStateSampler : public ompl::base::StateSampler {
 public:
  WheelchairStateSampler(WheelchairModel* chair, const WheelchairStateSpace* space,
                         ompl::base::StateSamplerPtr wrapped);
  // The planning library's state sampler refuses copies.
  VANTOR_NO_COPY_NO_MOVE(WheelchairStateSampler);
  ~WheelchairStateSampler() override = default;

  void sampleUniform(ompl::base::State* state) override;
  void sampleUniformNear(ompl::base::State* state, const ompl::base::State* near,
                         double distance) override;
  void sampleGaussian(ompl::base::State* state, const ompl::base::State* mean,
                      double stdDev) override;

 private:
  void fix(ompl::base::State* state) const;

  WheelchairModel* m_chair;
  const WheelchairStateSpace* m_space;
  ompl::base::StateSamplerPtr m_wrapped;
};
