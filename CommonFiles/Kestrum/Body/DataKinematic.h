#pragma once
// A pose with a time window: the target of a timed motion, or one of the sub-poses a motion is
// cut into (one per simulation step). Besides the window it carries the speed profile used when
// the target is cut, the tolerance that decides whether the human reached it, and two counters
// kept for callers.
//
// Ownership: the pose part follows DataConfiguration. DataKinematic(DataKinematic*) and the pose
// constructor make joints of their own; the member-wise copy shares the source's joints without
// owning them. The steps returned by ChopData belong to the caller.
//
// Fatal numbered messages: IsValid "0367" when nothing could be compared; ChopData the pose
// messages of interpolation ("0553", "0552").
#include <vector>

#include "Body/DataConfiguration.h"
#include "CopyPolicy.h"

class DataKinematic : public DataConfiguration {
 public:
  // The weights of the steps when a target is cut.
  enum VelocityType {
    VelocityUndefined = 0,    // no profile chosen: cut at constant speed
    VelocityConstant = 1,     // all steps alike
    VelocitySpeedingUp = 2,   // rising half of a bell
    VelocitySlowingDown = 3,  // falling half of a bell
    VelocityBellNarrow = 4,   // a bell of width 0.18
    VelocityBellWide = 5      // a bell of width 0.3
  };

  VANTOR_DEFAULT_COPY_AND_MOVE(DataKinematic);

  DataKinematic();
  // A deep copy of the pose with the window [start, start + duration].
  DataKinematic(DataConfiguration* pose, const double& start, const double& duration);
  // A deep copy of the other's pose and window; profile, flag, counter and tolerance are 0.
  explicit DataKinematic(DataKinematic* other);
  ~DataKinematic() override = default;

  // Prints "Dist Error: " and the world-rotation difference per DoF from the pose; true when it
  // lies below the tolerance. Fatal "0367" when no joint could be compared.
  bool IsValid(DataConfiguration* pose);

  // The sub-poses, one per step, that lead from the given pose to this target within its window
  // by the velocity profile; at least one. The caller owns them.
  std::vector<DataKinematic*> ChopData(DataConfiguration* from, const double& step,
                                       const VelocityType& type);

  const double& GetTimeStart() const { return m_timeStart; }
  void SetTimeStart(const double& t) { m_timeStart = t; }
  const double& GetDuration() const { return m_duration; }
  void SetTimeDuration(const double& d) { m_duration = d; }
  double GetTimeEnd() const { return m_timeStart + m_duration; }
  const VelocityType& GetPreferredVelocityType() const { return m_preferredVelocityType; }
  void SetPreferredVelocityType(const VelocityType& type) { m_preferredVelocityType = type; }
  const bool& IsValidateOnly() const { return m_validateOnly; }
  void SetValidateOnly(const bool& only) { m_validateOnly = only; }
  const unsigned& GetNumTriesRemaining() const { return m_numTriesRemaining; }
  void SetNumTriesRemaining(const unsigned& n) { m_numTriesRemaining = n; }
  const double& GetTargetAvgAngleError() const { return m_targetAvgAngleError; }
  void SetTargetAvgAngleError(const double& e) { m_targetAvgAngleError = e; }

 private:
  double m_timeStart;
  double m_duration;
  VelocityType m_preferredVelocityType;
  bool m_validateOnly;
  unsigned m_numTriesRemaining;
  double m_targetAvgAngleError;
};
