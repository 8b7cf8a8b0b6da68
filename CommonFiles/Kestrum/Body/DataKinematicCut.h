#pragma once
// The steps a timed target is cut into (DataKinematic::ChopData), made one at a time into a single
// pose of its own: Step(i) holds, bit for bit, what the i-th step ChopData returns holds (its
// joints, base transform, flags and window), without a pose per step. The start pose (the target's
// joints holding the given pose's rotations and angles) is made once, when the cut is made.
//
// Ownership: the cut owns its start pose and its step pose; it neither owns the target nor the
// pose it starts from, and reads the target on every Step, so the target must outlive it unchanged.
// The pose Step returns is the cut's: it holds that step until Step is asked for another one.
//
// Fatal numbered messages: Step those of interpolation ("0553", "0552").
#include <memory>
#include <vector>

#include "Body/DataKinematic.h"
#include "CopyPolicy.h"

class DataConfiguration;

class DataKinematicCut {
 public:
  // Owns its poses: a copy would delete them twice.
  VANTOR_NO_COPY_NO_MOVE(DataKinematicCut);

  // The cut of the target from the pose, steps of `step` seconds weighted by the profile.
  DataKinematicCut(DataKinematic* target, DataConfiguration* from, const double& step,
                   const DataKinematic::VelocityType& type);
  ~DataKinematicCut();

  // At least one.
  unsigned GetNumSteps() const { return static_cast<unsigned>(m_starts.size()); }
  // The window of step i: [start, start + step length].
  const double& GetStepStart(unsigned i) const { return m_starts[i]; }
  const double& GetStepLength() const { return m_step; }
  // The pose of step i (i below GetNumSteps()).
  DataKinematic* Step(unsigned i);

 private:
  DataKinematic* m_target;
  double m_step;
  std::vector<double> m_fractions;
  std::vector<double> m_starts;
  std::unique_ptr<DataConfiguration> m_start;
  std::unique_ptr<DataKinematic> m_pose;
  // The step m_pose holds; none yet when past the last.
  unsigned m_held;
};
