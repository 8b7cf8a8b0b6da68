#include "Motion/Wheelchair/WheelchairSimpleSetup.h"

#include <iostream>

#include <ompl/control/SimpleSetup.h>

#include "Motion/Wheelchair/WheelchairControlSpace.h"
#include "Motion/Wheelchair/WheelchairEnvironment.h"
#include "Motion/Wheelchair/WheelchairState.h"
#include "Motion/Wheelchair/WheelchairStatePropagator.h"
#include "Motion/Wheelchair/WheelchairStateSpace.h"
#include "Motion/Wheelchair/WheelchairValidityChecker.h"

WheelchairSimpleSetup::WheelchairSimpleSetup(
    WheelchairModel* chair, SceneModel* scene, WheelchairEnvironment* environment,
    const std::shared_ptr<WheelchairStateSpace>& stateSpace,
    const std::shared_ptr<WheelchairControlSpace>& controlSpace)
    : m_chair(chair),
      m_scene(scene),
      m_environment(environment),
      m_stateSpace(stateSpace),
      m_controlSpace(controlSpace),
      m_setup(new ompl::control::SimpleSetup(controlSpace)) {
  ompl::control::SpaceInformation* si = m_setup->getSpaceInformation().get();
  m_propagator = std::make_shared<WheelchairStatePropagator>(chair, environment, si);
  si->setPropagationStepSize(environment->GetOdeTimeStep());
  si->setMinMaxControlDuration(environment->minControlSteps_, environment->maxControlSteps_);
  m_setup->setStatePropagator(m_propagator);
  m_checker = std::make_shared<WheelchairValidityChecker>(si);
  m_setup->setStateValidityChecker(m_checker);
}

WheelchairSimpleSetup::~WheelchairSimpleSetup() {
  std::cout << "* deleting  simple setup\n";
  m_setup.reset();
  std::cout << "* deleting propagator\n";
  m_propagator.reset();
  std::cout << "* deleting validity checker\n";
  m_checker.reset();
}

void WheelchairSimpleSetup::GetCurrentState(WheelchairState* state) const {
  state->ReadFrom(m_chair);
}

void WheelchairSimpleSetup::SetCurrentState(WheelchairState* state) const {
  state->WriteTo(m_chair);
}

void WheelchairSimpleSetup::SetStartState(WheelchairState* state) {
  m_setup->getProblemDefinition()->clearStartStates();
  m_setup->getProblemDefinition()->addStartState(state);
}
