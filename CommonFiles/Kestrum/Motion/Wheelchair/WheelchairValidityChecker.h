#pragma once
// Decides whether a wheelchair state may be part of a plan: near the floor path and aligned with
// it (each check when switched on and a path is set), positions and velocities within bounds, and
// free of forbidden contacts. The bounds and collision answer is cached in the state's flags; the
// path checks run on every call.
//
// Ownership: neither the space nor the path is owned; copies are member-wise (a copy checks
// against the same space and path with the same settings). Fatal messages: "0671" (a space that
// is not the wheelchair's), "0665" (a state of another layout).
#include <ompl/base/StateValidityChecker.h>
#include <ompl/control/SpaceInformation.h>

#include "CopyPolicy.h"

class SimPath;
class WheelchairState;
class WheelchairStateSpace;

class WheelchairValidityChecker : public ompl::base::StateValidityChecker {
 public:
  // IsValid's bits.
  enum Failure : unsigned {
    V_FarFromPath = 1,
    V_Misaligned = 2,
    V_OutOfBounds = 4,
    V_Collides = 8
  };

  explicit WheelchairValidityChecker(ompl::control::SpaceInformation* si);
  VANTOR_DEFAULT_COPY_AND_MOVE(WheelchairValidityChecker);
  ~WheelchairValidityChecker() override = default;

  bool isValid(const ompl::base::State* state) const override;
  // Every test regardless of the others: the Failure bits that fail, 0 for a valid state.
  unsigned IsValid(const WheelchairState* state) const;

  void SetPath(SimPath* path) { m_path = path; }
  SimPath* GetPath() const { return m_path; }
  void SetEnableCheckDistanceFromPath(bool on) { m_checkDistance = on; }
  bool GetEnableCheckDistanceFromPath() const { return m_checkDistance; }
  void SetMaxDistanceFromPath(double d) { m_maxDistance = d; }
  double GetMaxDistanceFromPath() const { return m_maxDistance; }
  void SetEnableCheckOrienationPath(bool on) { m_checkOrientation = on; }
  bool GetEnableCheckPathOrientation() const { return m_checkOrientation; }
  void SetMaxOrientationAngleDiff(double radians) { m_maxAngle = radians; }
  double GetMaxOrientationFromPathDir() const { return m_maxAngle; }

 private:
  bool isCloseToPath(const WheelchairState* state) const;
  bool isAlignedWithPath(const WheelchairState* state) const;

  WheelchairStateSpace* m_space;
  SimPath* m_path = nullptr;
  bool m_checkDistance = false;
  double m_maxDistance = 0;
  bool m_checkOrientation = false;
  double m_maxAngle = 0;
};
