// GaitCycle: reshaping the frames of a built cycle (step length, blends toward a pose, noise,
// bumps and filters on leg angles, joint limits, floor contact).
#include <cmath>
#include <cstdlib>
#include <deque>
#include <vector>

#include "Body/BoneJointManager.h"
#include "Body/DataConfiguration.h"
#include "Foundation/KestrumObject.h"
#include "Foundation/SimMathSeries.h"
#include "Foundation/SimRandom.h"
#include "Motion/IK/BoneIKChain.h"
#include "Motion/Walk/GaitCycle.h"

namespace {

// Recomputes a frame's joint transforms after its angles changed.
void refreshGaitFrame(GaitData* frame) {
  frame->GetConfiguration()->UpdateLocalTransforms();
  frame->GetConfiguration()->UpdateGlobalTransforms();
}

// The frame's pose becomes the blend of a and b at t (0 gives a).
void blendGaitFrame(GaitData* frame, DataConfiguration* a, DataConfiguration* b, double t) {
  frame->GetConfiguration()->SetRelativeRotationFromInterpolation(a, b, t);
  refreshGaitFrame(frame);
}

}  // namespace

GaitData* GaitCycle::frameAt(long index) const {
  const long n = static_cast<long>(m_frames.size());
  return m_frames[static_cast<std::size_t>(((index % n) + n) % n)];
}

void GaitCycle::CorrectDiscontinuity(std::vector<GaitData*>& frames, GaitData* target) {
  const double k = static_cast<double>(frames.size());
  for (unsigned i = 0; i < frames.size(); ++i) {
    DataConfiguration own(frames[i]->GetConfiguration());
    blendGaitFrame(frames[i], &own, target->GetConfiguration(), (i + 1) / (k + 1));
  }
}

void GaitCycle::ApplyLimitsToData(DataConfiguration* limits) {
  for (GaitData* frame : m_frames) {
    frame->GetConfiguration()->SetCommonLimitsFrom(limits);
    refreshGaitFrame(frame);
  }
  if (m_frames.empty()) return;
  m_stepLength[0] = std::fabs(m_frames[wrap(GetIdxSwingEnd(true))]->GetCurrentStep());
  m_stepLength[1] = std::fabs(m_frames[wrap(GetIdxSwingEnd(false))]->GetCurrentStep());
}

void GaitCycle::ChangeStepLength(const GaitData::Side& side, double factor) {
  if (factor == 1.0) return;
  unsigned first = 0, last = 0;
  changeStepLength(side == GaitData::Left, factor, false, first, last);
}

std::deque<GaitData*> GaitCycle::GenerateSmallerStepData(bool left, double factor, unsigned& first,
                                                         unsigned& last) {
  return changeStepLength(left, std::min(factor, 1.0), true, first, last);
}

std::deque<GaitData*> GaitCycle::changeStepLength(bool left, double factor, bool copies,
                                                  unsigned& first, unsigned& last) {
  const long n = static_cast<long>(m_frames.size());
  // Own swing start and end, other swing start and end, laid out cyclically.
  long a = GetIdxSwingStart(left), b = GetIdxSwingEnd(left);
  long c = GetIdxSwingStart(!left), d = GetIdxSwingEnd(!left);
  while (b < a) b += n;
  while (c < b) c += n;
  while (d < c) d += n;
  if (!copies && a >= b) KestrumObject::SimLogError("0276");
  const double h = frameAt(b)->GetCurrentStep();

  // Passing point p (own foot in front, shortest step) and return point q (the other's).
  const long p = shortestStepWithFootInFront(a, b, left);
  if (p < 0) KestrumObject::SimLogError("0276");
  const long q = shortestStepWithFootInFront(c, d, !left);
  if (q < 0) KestrumObject::SimLogError("0277");

  // The change rises from p to the heel strike b and falls back to 0 at q.
  std::deque<GaitData*> made;
  auto change = [&](long i, double delta) {
    GaitData* frame = frameAt(i);
    if (copies) {
      frame = new GaitData(frame);
      made.push_back(frame);
    }
    frame->ChangeCurrentStepLength(m_front, delta, m_chainLeft, m_chainRight);
  };
  double delta = 0.0;
  const double up = (factor * h - h) / static_cast<double>(b - p);
  for (long i = p; i < b; ++i) change(i, delta += up);
  const double down = delta / static_cast<double>(q - b);
  for (long i = b; i < q; ++i) change(i, delta -= down);

  applyFilterToSagittalAngles(static_cast<int>(p), static_cast<int>(q), 0, 7);
  applyFilterToSagittalAngles(static_cast<int>(p), static_cast<int>(q), 1, 7);
  std::vector<GaitData*> join;
  if (!copies) {
    for (long i = q - 5; i < q; ++i) join.push_back(frameAt(i));
  } else if (made.size() >= 5) {
    join.assign(made.end() - 5, made.end());
  }
  CorrectDiscontinuity(join, frameAt(q));
  first = static_cast<unsigned>(p % n);
  last = static_cast<unsigned>(q % n);
  return made;
}

long GaitCycle::shortestStepWithFootInFront(long from, long to, bool left) const {
  long best = -1;
  double shortest = 100.0;
  for (long i = from; i < to; ++i) {
    GaitData* frame = frameAt(i);
    if (frame->IsLeftFootInFrontOfRight(m_front) != left) continue;
    const double step = frame->GetCurrentStep();
    if (step < shortest) {
      shortest = step;
      best = i;
    }
  }
  return best;
}

void GaitCycle::AddNoise(std::vector<GaitData::GaitAngle>& angles, int first, int last,
                         double minimum, double maximum) {
  minimum = std::fabs(minimum);
  maximum = std::fabs(maximum);
  if (minimum > maximum) minimum = maximum;
  if (last < first) last += static_cast<int>(m_frames.size());
  for (int j = first; j <= last; ++j) {
    GaitData* frame = frameAt(j);
    for (GaitData::GaitAngle angle : angles) {
      const int r1 = SimRandom::Draw();
      const int r2 = SimRandom::Draw();
      double offset = minimum + (maximum - minimum) * (r2 % 1001) / 1000.0;
      if (r1 % 2 == 0) offset = -offset;
      frame->AddToGaitAngle(angle, offset);
    }
    refreshGaitFrame(frame);
  }
}

void GaitCycle::AddGaussianPulse(std::vector<GaitData::GaitAngle>& angles, int first, int last,
                                 double amplitude) {
  if (last < first) last += static_cast<int>(m_frames.size());
  double* bell = SimMath::CreateGaussian(last - first + 1, amplitude, 0.0);
  for (GaitData::GaitAngle angle : angles)
    for (int j = first; j <= last; ++j) frameAt(j)->AddToGaitAngle(angle, bell[j - first]);
  delete[] bell;
  for (int j = first; j <= last; ++j) refreshGaitFrame(frameAt(j));
}

void GaitCycle::ApplyFilter(std::vector<GaitData::GaitAngle>& angles, int first, int last,
                            unsigned type, unsigned window) {
  if (window % 2 == 0) KestrumObject::SimLogError("0277");
  while (last < first) last += static_cast<int>(m_frames.size());
  const int w = static_cast<int>(window);
  for (GaitData::GaitAngle angle : angles) {
    std::vector<double> values = createAngleSequence(angle, first, last, window / 2);
    const int count = last + w - first;
    double* filtered = type == 0   ? SimMath::GetMedian(values.data(), count, w)
                       : type == 1 ? SimMath::GetSmooth(values.data(), count, w)
                                   : nullptr;
    if (!filtered) continue;
    for (int j = first; j <= last; ++j)
      frameAt(j)->SetGaitAngle(angle, filtered[w / 2 + j - first]);
    delete[] filtered;
  }
  for (int j = first; j <= last; ++j) refreshGaitFrame(frameAt(j));
}

void GaitCycle::applyFilterToSagittalAngles(int first, int last, unsigned type, unsigned window) {
  std::vector<GaitData::GaitAngle> sagittal;
  for (int a = GaitData::LeftUpperLeg_sagittal; a <= GaitData::RightAnkle_sagittal; ++a)
    sagittal.push_back(GaitData::GaitAngle(a));
  ApplyFilter(sagittal, first, last, type, window);
}

std::vector<double> GaitCycle::createAngleSequence(GaitData::GaitAngle angle, int first, int last,
                                                   unsigned pad) const {
  std::vector<double> values;
  const int p = static_cast<int>(pad);
  for (int i = first - p; i <= last + p; ++i) values.push_back(frameAt(i)->GetGaitAngle(angle));
  return values;
}

void GaitCycle::InjectDataToCycle_dataMix(GaitData* data, unsigned start, unsigned count,
                                          unsigned n) {
  for (unsigned i = 0; i < count; ++i) {
    GaitData* frame = frameAt(long(start) + i);
    DataConfiguration own(frame->GetConfiguration());
    blendGaitFrame(frame, data->GetConfiguration(), &own, 1.0 - double(i) / count);
  }
  for (unsigned i = 0; i < n; ++i) {
    GaitData* frame = frameAt(long(start) - long(i));
    DataConfiguration own(frame->GetConfiguration());
    blendGaitFrame(frame, data->GetConfiguration(), &own, double(i) / n);
  }
}

void GaitCycle::InjectDataToCycle_firstLastInterpolation(GaitData* data, unsigned start,
                                                         unsigned count, unsigned n) {
  DataConfiguration end(frameAt(long(start) - long(n))->GetConfiguration());
  for (unsigned i = 0; i < count; ++i)
    blendGaitFrame(frameAt(long(start) + i), data->GetConfiguration(), &end, double(i) / count);
  for (unsigned i = 0; i < n; ++i)
    blendGaitFrame(frameAt(long(start) - long(i)), data->GetConfiguration(), &end, double(i) / n);
}

void GaitCycle::correctFloorPenetration() {
  DataConfiguration* current = m_chainLeft->GetJointManager()->GetDataConfiguration();
  m_chainLeft->ApplyConfiguration(current);
  m_chainRight->ApplyConfiguration(current);
  for (GaitData* frame : m_frames) {
    const GaitData::PointType pivot = frame->GetPivotBase();
    if (pivot == GaitData::NoPoint) continue;
    const bool onRight = pivot != GaitData::LeftHeel && pivot != GaitData::LeftToes;
    const GaitData::Side free = onRight ? GaitData::Left : GaitData::Right;
    const double heel = frame->GetDataPoint(onRight ? GaitData::LeftHeel : GaitData::RightHeel)[2];
    const double toes = frame->GetDataPoint(onRight ? GaitData::LeftToes : GaitData::RightToes)[2];
    const double lowest = std::min(heel, toes);
    const double height = frame->GetPivotPoint()[2];
    if (lowest <= height)
      frame->AddTranslationToFoot(free, onRight ? m_chainLeft : m_chainRight, 0.0, height - lowest,
                                  0.0);
  }
}

void GaitCycle::getCycleMinMaxSagittalAngles(double* minima, double* maxima, unsigned first,
                                             unsigned last) const {
  for (int a = 0; a < 6; ++a) {
    minima[a] = 3.141592653589793;
    maxima[a] = -3.141592653589793;
  }
  if (last < first) last += GetNumCycleData();
  for (unsigned j = first; j <= last; ++j)
    for (int a = 0; a < 6; ++a) {
      const double value = frameAt(j)->GetGaitAngle(GaitData::GaitAngle(a));
      minima[a] = std::min(minima[a], value);
      maxima[a] = std::max(maxima[a], value);
    }
}
