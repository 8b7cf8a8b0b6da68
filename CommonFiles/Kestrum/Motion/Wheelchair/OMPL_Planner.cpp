#include "Motion/Wheelchair/OMPL_Planner.h"

#include <iostream>
#include <limits>
#include <memory>

#include <ompl/base/goals/GoalState.h>
#include <ompl/base/spaces/RealVectorStateSpace.h>
#include <ompl/config.h>
#include <ompl/geometric/SimpleSetup.h>
#include <ompl/geometric/planners/prm/PRM.h>
#include <osg/MatrixTransform>

#include "Foundation/OSGShapeCreator.h"

namespace ob = ompl::base;
namespace og = ompl::geometric;

namespace {

#define VANTOR_OMPL_TEXT2(x) #x
#define VANTOR_OMPL_TEXT(x) VANTOR_OMPL_TEXT2(x)
const char* const kOmplVersion = VANTOR_OMPL_TEXT(OMPL_MAJOR_VERSION) "." VANTOR_OMPL_TEXT(
    OMPL_MINOR_VERSION) "." VANTOR_OMPL_TEXT(OMPL_PATCH_VERSION);

osg::Vec3d selfTestPoint(const ob::State* state) {
  const double* v = state->as<ob::RealVectorStateSpace::StateType>()->values;
  return osg::Vec3d(v[0], v[1], v[2]);
}

}  // namespace

const char* OMPL_Planner::GetVersion() { return kOmplVersion; }

bool OMPL_Planner::isStateValid_3D(const ob::State* state) {
  const double* v = state->as<ob::RealVectorStateSpace::StateType>()->values;
  const bool inside =
      -4.99 < v[0] && v[0] < 4.99 && -4.99 < v[1] && v[1] < 4.99 && -4.99 < v[2] && v[2] < 4.99;
  return !inside;
}

osg::ref_ptr<osg::Group> OMPL_Planner::Debug_Test() {
  osg::ref_ptr<osg::Group> result = new osg::Group;
  std::cout << "OMPL version: " << kOmplVersion << std::endl;
  auto space = std::make_shared<ob::RealVectorStateSpace>(3);
  space->setBounds(-5, 5);
  og::SimpleSetup setup(space);
  setup.setStateValidityChecker([](const ob::State* state) { return isStateValid_3D(state); });
  ob::ScopedState<ob::RealVectorStateSpace> start(space), goal(space);
  start[0] = 0;
  start[1] = 0;
  start[2] = -4.995;
  goal[0] = 0;
  goal[1] = 0;
  goal[2] = 4.995;
  setup.setStartAndGoalStates(start, goal, std::numeric_limits<double>::epsilon());
  setup.setPlanner(std::make_shared<og::PRM>(setup.getSpaceInformation()));
  const ob::PlannerStatus solved = setup.solve(10.0);
  if (solved == ob::PlannerStatus::APPROXIMATE_SOLUTION ||
      solved == ob::PlannerStatus::EXACT_SOLUTION) {
    std::cout << "Found solution:\n";
    setup.getSolutionPath().print(std::cout);
    result->addChild(createPlots(setup, true, osg::Vec4d(1, 0, 0, 1)).get());
    std::cout << "Simplifying solution:\n";
    setup.simplifySolution(0.0);
    setup.getSolutionPath().print(std::cout);
    result->addChild(createPlots(setup, false, osg::Vec4d(0, 1, 0, 1)).get());
  } else {
    std::cout << "No solution found\n";
  }
  return result;
}

osg::ref_ptr<osg::Group> OMPL_Planner::Debug_TestODE() {
  std::cout << "OMPL version: " << kOmplVersion << std::endl;
  return new osg::Group;
}

osg::ref_ptr<osg::Group> OMPL_Planner::createPlots(og::SimpleSetup& setup, bool,
                                                   osg::Vec4d colour) {
  osg::ref_ptr<osg::Group> group = new osg::Group;
  const ob::ProblemDefinitionPtr& problem = setup.getProblemDefinition();
  for (unsigned i = 0; i < problem->getStartStateCount(); ++i)
    group->addChild(OSGShapeCreator::CreateOSGSphere("", selfTestPoint(problem->getStartState(i)),
                                                     0.05, osg::Vec4d(0, 1, 0, 1))
                        .get());
  if (auto goal = std::dynamic_pointer_cast<ob::GoalState>(problem->getGoal()))
    group->addChild(OSGShapeCreator::CreateOSGSphere("", selfTestPoint(goal->getState()), 0.05,
                                                     osg::Vec4d(1, 0, 0, 1))
                        .get());
  const std::vector<ob::State*>& states = setup.getSolutionPath().getStates();
  for (size_t i = 1; i < states.size(); ++i) {
    group->addChild(OSGShapeCreator::CreateOSGLine("", selfTestPoint(states[i - 1]),
                                                   selfTestPoint(states[i]), colour, 1.0)
                        .get());
    if (i + 1 < states.size())
      group->addChild(OSGShapeCreator::CreateOSGSphere("", selfTestPoint(states[i]), 0.05,
                                                       osg::Vec4d(1, 0.5, 0, 1))
                          .get());
  }
  return group;
}
