#include "Body/DataKinematic.h"

#include <iostream>
#include <memory>

#include "Foundation/KestrumObject.h"
#include "Foundation/SimMathSeries.h"

namespace {

// Widths of the bells of the two bell profiles.
const double kNarrowBellWidth = 0.18;
const double kWideBellWidth = 0.3;

// The step weights of a profile; profiles without weights of their own move at constant speed.
std::vector<double> stepWeights(unsigned n, const DataKinematic::VelocityType& type) {
  std::vector<double> weights(n, 1.0);
  const int count = static_cast<int>(n);
  std::unique_ptr<double[]> bell;
  unsigned offset = 0;
  switch (type) {
    case DataKinematic::VelocitySpeedingUp:
      bell.reset(SimMath::CreateGaussian(2 * count, 1.0, 0.0));
      break;
    case DataKinematic::VelocitySlowingDown:
      bell.reset(SimMath::CreateGaussian(2 * count, 1.0, 0.0));
      offset = n;
      break;
    case DataKinematic::VelocityBellNarrow:
      bell.reset(SimMath::CreateGaussian(count, 1.0, kNarrowBellWidth));
      break;
    case DataKinematic::VelocityBellWide:
      bell.reset(SimMath::CreateGaussian(count, 1.0, kWideBellWidth));
      break;
    default:
      break;
  }
  if (bell)
    for (unsigned i = 0; i < n; ++i) weights[i] = bell[offset + i];
  return weights;
}

// The share of the way covered after each step: running sums of the weights over their total.
std::vector<double> progressFractions(unsigned n, const DataKinematic::VelocityType& type) {
  std::vector<double> c = stepWeights(n, type);
  for (unsigned i = 1; i < n; ++i) c[i] += c[i - 1];
  const double total = c[n - 1];
  for (double& v : c) v /= total;
  return c;
}

}  // namespace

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
  // A window shorter than half a step still gets its one step: the target is not skipped.
  unsigned n = static_cast<unsigned>(m_duration / step + 0.5);
  if (n == 0) n = 1;
  const std::vector<double> fractions = progressFractions(n, type);

  // The start: this target's joints holding the given pose's rotations and angles.
  DataConfiguration start(this);
  start.SetQuatRelFrom(from);
  start.SetCommonAnglesFrom(from);
  DataConfiguration working(this);

  std::vector<DataKinematic*> steps;
  steps.reserve(n);
  double t = m_timeStart;
  for (unsigned i = 0; i < n; ++i) {
    working.SetRelativeRotationFromInterpolation(&start, this, fractions[i]);
    DataKinematic* sub = new DataKinematic(&working, t, step);
    // Only the first step carries the base transform.
    if (i > 0 && !GetIgnoreGlobalTransform()) sub->SetIgnoreGlobalTransform(true);
    steps.push_back(sub);
    t += step;
  }
  return steps;
}
