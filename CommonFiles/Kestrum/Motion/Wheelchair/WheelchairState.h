#pragma once
// One state of the wheelchair for its motion planner: the base's position, orientation, linear
// and angular velocity, and for every other part its local joint angle and its two velocities,
// held as the components of a compound planning state. A state can be read from the simulated
// chair and written back to it. The flags cache the state's collision and validity tests.
//
// Ownership: the components belong to the state space that allocated the state.
//
// Fatal messages: "0659" (reading a state of another layout), "0659: Invalid type declaration of
// Wheelchair State" (writing one), "0665" (PosAbs), "0666" (QuatAbs), "0667" (SetZeroTransform),
// "0668" (the velocities), "0672" (Fix), each for a state of another layout.
#include <cstdint>
#include <string>

#include <ompl/base/State.h>
#include <ompl/base/spaces/SO3StateSpace.h>

#include "CopyPolicy.h"
#include "Motion/Wheelchair/WheelchairModel.h"

class WheelchairState : public ompl::base::CompoundState {
 public:
  enum Flag : std::uint8_t {
    F_CollisionEvaluated = 0x1,
    F_CollisionFree = 0x2,
    F_ValidityEvaluated = 0x4,
    F_Valid = 0x8
  };

  explicit WheelchairState(const WheelchairModel::DofType& type);
  // The space frees the components with the state: a copy would have them freed twice.
  VANTOR_NO_COPY_NO_MOVE(WheelchairState);
  ~WheelchairState() override;

  // The number of chair states alive in the process (a leak shows here).
  static long GetNumLive();

  // The chair's base body, then every other part's joint angle and velocities.
  void ReadFrom(WheelchairModel* chair);
  // Places every part through the chair's part tree and sets the bodies' velocities.
  void WriteTo(WheelchairModel* chair) const;
  // At the origin standing on height 0 (the base's height above its lowest point), unturned, still.
  void SetZeroTransform(WheelchairModel* chair);
  // Drops the position onto the floor and tilts the orientation onto it, keeping its heading.
  void Fix(WheelchairModel* chair);

  double* PosAbs();
  const double* GetPosAbs() const { return const_cast<WheelchairState*>(this)->PosAbs(); }
  ompl::base::SO3StateSpace::StateType& QuatAbs();
  const ompl::base::SO3StateSpace::StateType& GetQuatAbs() const {
    return const_cast<WheelchairState*>(this)->QuatAbs();
  }
  // w, x, y, z; the identity for another layout.
  void GetQuatAbs(double* out) const;
  // (0, -1, 0) turned by the orientation; zero for another layout.
  void GetForwardDirection(double* out) const;
  // Part i's velocities: i = 0 the base, i >= 1 the i-th part of the file.
  double* VelocityLinear(const unsigned& i);
  double* VelocityAngular(const unsigned& i);
  const double* GetVelocityAngular(const unsigned& i) const {
    return const_cast<WheelchairState*>(this)->VelocityAngular(i);
  }
  // Local joint angle of the j-th part after the base.
  double& LocalAngle(const unsigned& j);
  // The state as text (position, orientation, velocities and part angles).
  std::string Print() const;

  const WheelchairModel::DofType& GetDofType() const { return m_dofType; }
  std::uint8_t GetFlags() const { return m_flags; }
  void SetFlags(std::uint8_t flags) { m_flags = flags; }

 private:
  double* vector(unsigned index) const;

  WheelchairModel::DofType m_dofType;
  std::uint8_t m_flags = 0;
};
