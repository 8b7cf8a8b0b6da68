#pragma once
// The planning space of the wheelchair: a compound of the base's position, orientation and
// velocities and, for every other part, its joint angle and velocities (the layout of
// WheelchairState). It allocates, copies (with the states' cached test flags) and interpolates
// chair states, bounds positions and velocities, tests a state's collision against the scene
// through the environment's contact pass, and gives the sampler that keeps samples on the floor
// and the projection onto the floor plane.
//
// Ownership: the chair and the environment are not owned; the space is shared with the planning
// library through shared pointers.
//
// Fatal messages: "0631" (a chair without a base), "0660: Wheelchair State Type is incompatible
// with current Wheelchair Model" (a layout the chair's parts do not fit).
#include <vector>

#include <ode/common.h>
#include <ompl/base/StateSpace.h>
#include <ompl/base/spaces/RealVectorBounds.h>

#include "CopyPolicy.h"

class KestrumNode;
class WheelchairEnvironment;
class WheelchairModel;
class WheelchairState;

class WheelchairStateSpace : public ompl::base::CompoundStateSpace {
 public:
  WheelchairStateSpace(WheelchairModel* chair, WheelchairEnvironment* environment);
  // The planning library's state space refuses copies; the planner shares this one.
  VANTOR_NO_COPY_NO_MOVE(WheelchairStateSpace);
  ~WheelchairStateSpace() override = default;

  // Linear velocities in [-10, 10], angular ones in [-10 pi, 10 pi], positions x, y in [-3, 3]
  // and z in [0, 6].
  void setDefaultBounds();
  void SetVolumeBounds(const double* min, const double* max);
  void setVolumeBounds(const ompl::base::RealVectorBounds& bounds);
  double GetVolumeBoundMin(const unsigned& i) const;
  double GetVolumeBoundMax(const unsigned& i) const;
  void setLinearVelocityBounds(const ompl::base::RealVectorBounds& bounds);
  void setAngularVelocityBounds(const ompl::base::RealVectorBounds& bounds);
  // Positions and velocities within their bounds; orientations and part angles are not tested.
  bool satisfiesBoundsExceptRotation(const WheelchairState* state) const;

  void ReadState(WheelchairState* state) const;
  void WriteState(const WheelchairState* state) const;
  // Whether the state is free of forbidden contacts (cached in the state's flags).
  bool EvaluateCollision(const WheelchairState* state) const;
  // The planner's collision rule for one colliding pair of n contacts: a floor contact sinking at
  // most 0.005 is fine, a chair part touching the scene is not, anything else is fine.
  static bool IsCollisionValid(KestrumNode* node1, KestrumNode* node2, dContactGeom* contacts,
                               const int& n);

  void copyState(ompl::base::State* destination, const ompl::base::State* source) const override;
  void interpolate(const ompl::base::State* from, const ompl::base::State* to, double t,
                   ompl::base::State* state) const override;
  ompl::base::StateSamplerPtr allocDefaultStateSampler() const override;
  ompl::base::StateSamplerPtr allocStateSampler() const override;
  ompl::base::State* allocState() const override;
  void freeState(ompl::base::State* state) const override;
  void registerProjections() override;

  WheelchairEnvironment* GetEnvironment() const { return m_environment; }
  WheelchairModel* GetWheelchair() const { return m_chair; }

 private:
  WheelchairModel* m_chair;
  WheelchairEnvironment* m_environment;
  std::vector<unsigned> m_positionIndices;
  std::vector<unsigned> m_orientationIndices;
  std::vector<unsigned> m_localAngleIndices;
  std::vector<unsigned> m_angularVelocityIndices;
  std::vector<unsigned> m_linearVelocityIndices;
};
