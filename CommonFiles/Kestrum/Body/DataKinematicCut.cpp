#include "Body/DataKinematicCut.h"

#include <limits>

#include "Body/DataConfiguration.h"
#include "Foundation/SimMathSeries.h"

namespace {

// Widths of the bells of the two bell profiles.
const double kNarrowBellWidth = 0.18;
const double kWideBellWidth = 0.3;
// No step held.
const unsigned kNone = std::numeric_limits<unsigned>::max();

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

DataKinematicCut::DataKinematicCut(DataKinematic* target, DataConfiguration* from,
                                   const double& step, const DataKinematic::VelocityType& type)
    : m_target(target), m_step(step), m_held(kNone) {
  // A window shorter than half a step still gets its one step: the target is not skipped.
  unsigned n = static_cast<unsigned>(target->GetDuration() / step + 0.5);
  if (n == 0) n = 1;
  m_fractions = progressFractions(n, type);
  m_starts.reserve(n);
  double t = target->GetTimeStart();
  for (unsigned i = 0; i < n; ++i) {
    m_starts.push_back(t);
    t += step;
  }
  // The start: the target's joints holding the given pose's rotations and angles.
  m_start.reset(new DataConfiguration(target));
  m_start->SetQuatRelFrom(from);
  m_start->SetCommonAnglesFrom(from);
  m_pose.reset(new DataKinematic(target, 0.0, step));
}

DataKinematicCut::~DataKinematicCut() = default;

DataKinematic* DataKinematicCut::Step(unsigned i) {
  if (i == m_held) return m_pose.get();
  // Every joint the interpolation writes is written whole from the start, the target and the
  // share alone, so the pose does not depend on the steps made into it before.
  m_held = kNone;
  m_pose->SetRelativeRotationFromInterpolation(m_start.get(), m_target, m_fractions[i]);
  m_pose->SetTimeStart(m_starts[i]);
  m_pose->SetTimeDuration(m_step);
  // Only the first step carries the base transform.
  m_pose->SetIgnoreGlobalTransform(m_target->GetIgnoreGlobalTransform() || i > 0);
  m_held = i;
  return m_pose.get();
}
