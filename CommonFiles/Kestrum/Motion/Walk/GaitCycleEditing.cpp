// GaitCycle: reshaping the frames of a built cycle.
#include <cmath>
#include <vector>

#include "Body/DataConfiguration.h"
#include "Motion/Walk/GaitCycle.h"

void GaitCycle::CorrectDiscontinuity(std::vector<GaitData*>& frames, GaitData* target) {
  const double k = static_cast<double>(frames.size());
  for (unsigned i = 0; i < frames.size(); ++i) {
    DataConfiguration* pose = frames[i]->GetConfiguration();
    DataConfiguration own(pose);
    pose->SetRelativeRotationFromInterpolation(&own, target->GetConfiguration(), (i + 1) / (k + 1));
    pose->UpdateLocalTransforms();
    pose->UpdateGlobalTransforms();
  }
}

void GaitCycle::ApplyLimitsToData(DataConfiguration* limits) {
  for (GaitData* frame : m_frames) {
    frame->GetConfiguration()->SetCommonLimitsFrom(limits);
    frame->GetConfiguration()->UpdateLocalTransforms();
    frame->GetConfiguration()->UpdateGlobalTransforms();
  }
  if (m_frames.empty()) return;
  m_stepLength[0] = std::fabs(m_frames[wrap(GetIdxSwingEnd(true))]->GetCurrentStep());
  m_stepLength[1] = std::fabs(m_frames[wrap(GetIdxSwingEnd(false))]->GetCurrentStep());
}
