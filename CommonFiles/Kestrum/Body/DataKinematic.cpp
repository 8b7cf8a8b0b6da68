#include "Body/DataKinematic.h"

#include <iostream>

#include "Body/DataKinematicCut.h"
#include "Foundation/KestrumObject.h"

DataKinematic::DataKinematic()
    : m_timeStart(0.0),
      m_duration(0.0),
      m_preferredVelocityType(VelocityUndefined),
      m_validateOnly(false),
      m_numTriesRemaining(0),
      m_targetAvgAngleError(0.0) {}

DataKinematic::DataKinematic(DataConfiguration* pose, const double& start, const double& duration)
    : DataConfiguration(pose),
      m_timeStart(start),
      m_duration(duration),
      m_preferredVelocityType(VelocityUndefined),
      m_validateOnly(false),
      m_numTriesRemaining(0),
      m_targetAvgAngleError(0.0) {}

DataKinematic::DataKinematic(DataKinematic* other)
    : DataKinematic(other, other->m_timeStart, other->m_duration) {}

bool DataKinematic::IsValid(DataConfiguration* pose) {
  const double d = GetDifferenceFrom(pose, DiffRotAbs);
  std::cout << "Dist Error: " << d << "\n";
  if (d < 0.0) KestrumObject::SimLogError("0367");
  return d < m_targetAvgAngleError;
}

std::vector<DataKinematic*> DataKinematic::ChopData(DataConfiguration* from, const double& step,
                                                    const VelocityType& type) {
  DataKinematicCut cut(this, from, step, type);
  std::vector<DataKinematic*> steps;
  steps.reserve(cut.GetNumSteps());
  for (unsigned i = 0; i < cut.GetNumSteps(); ++i) steps.push_back(new DataKinematic(cut.Step(i)));
  return steps;
}
