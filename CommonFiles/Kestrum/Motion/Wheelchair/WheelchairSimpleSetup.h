#pragma once
// Ties the wheelchair's planning classes into one control-based planning set-up: the control space
// over the chair's state space, the propagator that drives the simulated chair (steps of 0.01 s,
// 50 to 500 steps per control) and the validity checker.
//
// Ownership: owns the planning library's set-up, which shares the spaces, the propagator and the
// checker; the chair, scene and environment are not owned.
#include <memory>

#include "CopyPolicy.h"

namespace ompl {
namespace control {
class SimpleSetup;
}
}  // namespace ompl

class SceneModel;
class WheelchairControlSpace;
class WheelchairEnvironment;
class WheelchairModel;
class WheelchairState;
class WheelchairStatePropagator;
class WheelchairStateSpace;
class WheelchairValidityChecker;

class WheelchairSimpleSetup {
 public:
  WheelchairSimpleSetup(WheelchairModel* chair, SceneModel* scene,
                        WheelchairEnvironment* environment,
                        const std::shared_ptr<WheelchairStateSpace>& stateSpace,
                        const std::shared_ptr<WheelchairControlSpace>& controlSpace);
  // Owns the planning library's set-up: a copy would delete it twice.
  VANTOR_NO_COPY_NO_MOVE(WheelchairSimpleSetup);
  ~WheelchairSimpleSetup();

  // The chair's state read into / written from the state.
  void GetCurrentState(WheelchairState* state) const;
  void SetCurrentState(WheelchairState* state) const;
  // The problem's only start state becomes a copy of this one.
  void SetStartState(WheelchairState* state);

  WheelchairModel* GetWheelchair() const { return m_chair; }
  SceneModel* GetScene() const { return m_scene; }
  WheelchairEnvironment* GetEnvironment() const { return m_environment; }
  WheelchairStateSpace* GetStateSpace() const { return m_stateSpace.get(); }
  WheelchairControlSpace* GetControlSpace() const { return m_controlSpace.get(); }
  WheelchairStatePropagator* GetStatePropagator() const { return m_propagator.get(); }
  WheelchairValidityChecker* GetStateValidityChecker() const { return m_checker.get(); }
  ompl::control::SimpleSetup* GetSetup() const { return m_setup.get(); }

 private:
  WheelchairModel* m_chair;
  SceneModel* m_scene;
  WheelchairEnvironment* m_environment;
  std::shared_ptr<WheelchairStateSpace> m_stateSpace;
  std::shared_ptr<WheelchairControlSpace> m_controlSpace;
  std::shared_ptr<WheelchairStatePropagator> m_propagator;
  std::shared_ptr<WheelchairValidityChecker> m_checker;
  std::unique_ptr<ompl::control::SimpleSetup> m_setup;
};
