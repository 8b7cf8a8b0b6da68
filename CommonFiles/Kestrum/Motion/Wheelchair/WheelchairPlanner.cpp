#include "Motion/Wheelchair/WheelchairPlanner.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <deque>
#include <iostream>
#include <memory>

#include <ode/ode.h>
#include <ompl/control/PathControl.h>
#include <ompl/control/SimpleSetup.h>
#include <ompl/control/planners/kpiece/KPIECE1.h>
#include <ompl/control/spaces/RealVectorControlSpace.h>
#include <ompl/geometric/PathGeometric.h>
#include <ompl/util/RandomNumbers.h>
#include <osg/MatrixTransform>
#include <osg/Matrixd>

#include "Foundation/KestrumObject.h"
#include "Foundation/OSGShapeCreator.h"
#include "Foundation/OrientedBoundingBox.h"
#include "Foundation/SimPath.h"
#include "Motion/Planning/CollisionAvoidanceManager.h"
#include "Motion/Planning/CollisionGraph.h"
#include "Motion/Planning/CollisionGraphElement.h"
#include "Motion/Wheelchair/WheelchairControlSpace.h"
#include "Motion/Wheelchair/WheelchairEnvironment.h"
#include "Motion/Wheelchair/WheelchairGoal.h"
#include "Motion/Wheelchair/WheelchairModel.h"
#include "Motion/Wheelchair/WheelchairScopedState.h"
#include "Motion/Wheelchair/WheelchairSimpleSetup.h"
#include "Motion/Wheelchair/WheelchairState.h"
#include "Motion/Wheelchair/WheelchairStatePropagator.h"
#include "Motion/Wheelchair/WheelchairStateSpace.h"
#include "Motion/Wheelchair/WheelchairValidityChecker.h"
#include "Scene/MoveableObject.h"
#include "Scene/SceneModel.h"

namespace {

void setMask(osg::Node* node, bool visible) { node->setNodeMask(visible ? 0xFFFFFFFFu : 0u); }

// The uniform control sampler whose generator starts from a given seed.
class SeededControlSampler : public ompl::control::RealVectorControlUniformSampler {
 public:
  SeededControlSampler(const ompl::control::ControlSpace* space, unsigned seed)
      : ompl::control::RealVectorControlUniformSampler(space) {
    rng_.setLocalSeed(seed);
  }
};

// The seed of the control samplers made for a seeded search (0: a sampler seeded as the planning
// library seeds it).
unsigned& controlSeed() {
  static unsigned seed = 0;
  return seed;
}

// The projection-gridded search whose own generator and control sampler can be started again
// from a seed before a search.
class SeededKpiece : public ompl::control::KPIECE1 {
 public:
  using ompl::control::KPIECE1::KPIECE1;
  void Seed(unsigned seed) {
    rng_.setLocalSeed(seed);
    controlSeed() = (seed ^ 0x5bd1e995u) | 1u;
    controlSampler_ = siC_->allocControlSampler();
  }
};

}  // namespace

WheelchairPlanner::WheelchairPlanner(WheelchairModel* chair, SceneModel* scene)
    : m_chair(chair), m_scene(scene) {
  if (!chair) KestrumObject::SimLogError("0635");
  if (!scene) KestrumObject::SimLogError("0657");
  m_environment.reset(new WheelchairEnvironment(chair, scene));
  m_stateSpace = std::make_shared<WheelchairStateSpace>(chair, m_environment.get());
  double min[3] = {0, 0, 0}, max[3] = {0, 0, 0};
  scene->ComputeSceneAABB(nullptr, nullptr, min, max);
  if (chair->GetBB()) max[2] += chair->GetBB()->GetSizePtr()[2];
  m_stateSpace->SetVolumeBounds(min, max);
  m_controlSpace = std::make_shared<WheelchairControlSpace>(m_stateSpace, m_environment.get());
  m_setup.reset(
      new WheelchairSimpleSetup(chair, scene, m_environment.get(), m_stateSpace, m_controlSpace));
  WheelchairValidityChecker* checker = m_setup->GetStateValidityChecker();
  checker->SetEnableCheckDistanceFromPath(true);
  checker->SetMaxDistanceFromPath(0.4);
  checker->SetEnableCheckOrienationPath(true);
  checker->SetMaxOrientationAngleDiff(0.4363323129985824);
  ompl::control::SimpleSetup* setup = m_setup->GetSetup();
  m_goal = std::make_shared<WheelchairGoal>(chair, setup->getSpaceInformation());
  setup->setGoal(m_goal);
  // The projection-gridded search; it uses the space's default projection onto the floor.
  // A sampler made for a seeded search (whenever the search makes it) starts from its seed.
  m_controlSpace->setControlSamplerAllocator([](const ompl::control::ControlSpace* space) {
    ompl::control::ControlSamplerPtr sampler =
        controlSeed() != 0
            ? std::make_shared<SeededControlSampler>(space, controlSeed())
            : std::make_shared<ompl::control::RealVectorControlUniformSampler>(space);
    return sampler;
  });
  m_search = std::make_shared<SeededKpiece>(setup->getSpaceInformation());
  setup->setPlanner(m_search);

  m_graphics = new osg::Group;
  m_graphGroup = new osg::Group;
  m_pathGroup = new osg::Group;
  m_pathElementGroup = new osg::Group;
  m_graphics->addChild(m_goal->GetOsgGraphics());
  m_graphics->addChild(m_graphGroup.get());
  m_graphics->addChild(m_pathGroup.get());
  m_graphics->addChild(m_pathElementGroup.get());
  m_graphics->addChild(m_setup->GetStatePropagator()->GetGraphics());
  CreateCollisionGraph(5.0);
  m_status = S_Ready;
}

WheelchairPlanner::~WheelchairPlanner() {
  clearSolution();
  std::cout << "* deleting ompl setup\n";
  m_setup.reset();
  std::cout << "* deleting goal\n";
  m_goal.reset();
  std::cout << "* deleting environment\n";
  std::cout << "* deleting state space\n";
  m_stateSpace.reset();
  std::cout << "* deleting control space\n";
  m_controlSpace.reset();
  m_environment.reset();
}

void WheelchairPlanner::SetRandomSeed(unsigned seed) { ompl::RNG::setSeed(seed); }

void WheelchairPlanner::CreateCollisionGraph(const double& density) {
  m_collisionGraphDensity = density;
  m_graphGroup->removeChildren(0, m_graphGroup->getNumChildren());
  m_collisionGraph.reset();
  double min[3] = {0, 0, 0}, max[3] = {0, 0, 0};
  m_scene->ComputeFloorAABB(nullptr, nullptr, min, max);
  CollisionAvoidanceManager manager;
  manager.SetSceneModel(m_scene);
  m_collisionGraph.reset(
      manager.CreateCollisionGraph("WheelchairPlannerGraph", density, true, min, max));
  const double voxelZ = m_collisionGraph->GetVoxelSize(2);
  const double* size = m_chair->GetBB()->GetSizePtr();
  dGeomID box = dCreateBox(nullptr, size[0], size[1], std::max(size[2] - voxelZ - 0.01, 0.01));
  for (int heading = 0; heading < 90; heading += 2) {
    dMatrix3 r;
    dRFromAxisAndAngle(r, 0, 0, 1, heading * M_PI / 180.0);
    dGeomSetRotation(box, r);
    m_collisionGraph->OptimizeWalkingGraph(box, voxelZ + 0.01);
  }
  dGeomDestroy(box);
  if (auto drawing = m_collisionGraph->CreateVoxelsDrawing(true, true, true, false))
    m_graphGroup->addChild(drawing.get());
}

void WheelchairPlanner::UpdatePath() {
  m_pathGroup->removeChildren(0, m_pathGroup->getNumChildren());
  m_pathElementGroup->removeChildren(0, m_pathElementGroup->getNumChildren());
  m_pathCost = m_pathLength = 0;
  m_path.reset();
  if (!m_collisionGraph) return;
  double start[3], goal[3], normal[3], floor = 0;
  m_chair->GetPosAbs(start);
  for (int i = 0; i < 3; ++i) goal[i] = m_goal->GetPos()[i];
  const unsigned radius = static_cast<unsigned>(m_collisionGraphDensity + 0.5);
  if (!m_scene->GetFloorHeightAt(start[0], start[1], start[2], floor, normal))
    KestrumObject::SimLogWarning("0494: Path's end point is not above any floor.");
  CollisionGraphElement* first = m_collisionGraph->GetNearestElement_Floor(start, radius);
  if (!first) {
    KestrumObject::SimLogWarning("0496: Cannot assign a proper start position for the path.");
    return;
  }
  if (m_scene->GetFloorHeightAt(goal[0], goal[1], goal[2], floor, normal))
    goal[2] = floor;
  else
    KestrumObject::SimLogWarning("0494: Path's end point is not above any floor.");
  CollisionGraphElement* last = m_collisionGraph->GetNearestElement_Floor(goal, radius);
  if (!last) {
    KestrumObject::SimLogWarning("0496: Cannot assign a proper end position for path.");
    return;
  }
  std::deque<CollisionGraphElement*> elements;
  m_pathCost =
      m_collisionGraph->FindPath_BinaryHeap(first->GetCenterPtr(), last->GetCenterPtr(), &elements);
  const double* size = m_chair->GetBB()->GetSizePtr();
  dGeomID box = dCreateBox(nullptr, 1.2 * size[0], 1.2 * size[1], size[2]);
  m_path.reset(m_collisionGraph->SimplifyPath_ray(elements, box));
  dGeomDestroy(box);
  const double voxelZ = m_collisionGraph->GetVoxelSize(2);
  if (!m_path) {
    KestrumObject::SimLogWarning("0497: Could not find path");
  } else {
    m_path->IncreaseRawPointsDensity(3.0);
    for (double* point : m_path->GetRawPointVector()) point[2] += voxelZ;
    m_path->GeneratePath(SimPath::GM_Spline, 1.0, false);
    m_pathLength = m_path->GetLength();
    m_pathGroup->addChild(m_path->CreateDrawing(false, true, osg::Vec4d(1, 1, 0, 1), 5.0).get());
  }
  const double discRadius =
      0.4 * std::min(m_collisionGraph->GetVoxelSize(0), m_collisionGraph->GetVoxelSize(1));
  const double n = static_cast<double>(elements.size());
  for (size_t k = 0; k < elements.size(); ++k) {
    osg::ref_ptr<osg::MatrixTransform> disc =
        OSGShapeCreator::CreateOSGDisc("", discRadius, osg::Vec4d(1, 1 - (k + 1) / n, 0, 1), 16);
    const double* c = elements[k]->GetCenterPtr();
    disc->setMatrix(osg::Matrixd::translate(c[0], c[1], c[2] - 0.5 * voxelZ + 0.001));
    m_pathElementGroup->addChild(disc.get());
  }
}

bool WheelchairPlanner::PrepareForSolving(double) {
  std::cout << "A" << std::flush;
  UpdatePath();
  if (!m_path) {
    m_status |= S_NoPath;
    return false;
  }
  std::cout << "B" << std::flush;
  double p[3], d[3] = {0, -1, 0};
  m_chair->GetPosAbs(p);
  m_path->GetPathDirection(p, d);
  const osg::Quat turn =
      osg::Matrixd::rotate(osg::Vec3d(0, -1, 0), osg::Vec3d(d[0], d[1], d[2])).getRotate();
  double q[4] = {turn.w(), turn.x(), turn.y(), turn.z()};
  m_chair->ConvertTransformBaseToValid(p, q, false);
  m_chair->SetTransform(p, q);
  for (unsigned i = 0; i < m_chair->GetNumParts(); ++i) {
    dBodyID body = m_chair->GetPart(i)->GetOdeBody();
    dBodySetLinearVel(body, 0, 0, 0);
    dBodySetAngularVel(body, 0, 0, 0);
  }
  std::cout << "C" << std::flush;
  if (!m_setup) KestrumObject::SimLogError("0719");
  m_setup->GetStateValidityChecker()->SetPath(m_path.get());
  WheelchairScopedState start(m_stateSpace.get());
  start.Get()->ReadFrom(m_chair);
  std::cout << "D" << std::flush;
  const unsigned failures = m_setup->GetStateValidityChecker()->IsValid(start.Get());
  if (failures & WheelchairValidityChecker::V_FarFromPath)
    m_status |= S_StartFarFromPath | S_StartTooCloseToWall;
  if (failures & WheelchairValidityChecker::V_Misaligned) m_status |= S_StartMisaligned;
  if (failures & WheelchairValidityChecker::V_Collides) m_status |= S_StartCollides;
  if (failures & WheelchairValidityChecker::V_OutOfBounds) m_status |= S_StartOutOfBounds;
  if (failures) return false;
  std::cout << "E" << std::flush;
  m_setup->GetStatePropagator()->ResetOccupiedSpace();
  std::cout << "F" << std::flush;
  m_setup->GetSetup()->clear();
  m_setup->SetStartState(start.Get());
  std::cout << "G" << std::flush;
  m_setup->GetSetup()->setup();
  std::cout << "H" << std::flush;
  m_setup->GetSetup()->print(std::cout);
  // Setting up and printing test sampled states in the chair: put it back at its start.
  start.Get()->WriteTo(m_chair);
  std::cout << "I" << std::flush;
  return true;
}

bool WheelchairPlanner::Solve(double time) {
  return solveUntil(ompl::base::timedPlannerTerminationCondition(time));
}

bool WheelchairPlanner::SolveSeeded(unsigned seed, unsigned steps, double seconds) {
  std::static_pointer_cast<SeededKpiece>(m_search)->Seed(seed);
  dRandSetSeed(seed);
  m_stoppedAtTimeBound = false;
  auto taken = std::make_shared<unsigned>(0);
  const std::clock_t start = std::clock();
  bool* stoppedAtTime = &m_stoppedAtTimeBound;
  const bool solved = solveUntil(ompl::base::PlannerTerminationCondition([=] {
    if (++*taken > steps) return true;
    if (double(std::clock() - start) / CLOCKS_PER_SEC > seconds) *stoppedAtTime = true;
    return *stoppedAtTime;
  }));
  controlSeed() = 0;
  m_searchSteps = std::min(*taken, steps);
  m_searchSeconds = double(std::clock() - start) / CLOCKS_PER_SEC;
  return solved;
}

bool WheelchairPlanner::solveUntil(const ompl::base::PlannerTerminationCondition& until) {
  m_status = S_Computing;
  clearSolution();
  // The search steps the shared world: keep everything else still, and put the chair back.
  WheelchairScopedState before(m_stateSpace.get());
  before.Get()->ReadFrom(m_chair);
  m_environment->SaveOutsideBodies();
  const ompl::base::PlannerStatus result = m_setup->GetSetup()->solve(until);
  const bool exact = result == ompl::base::PlannerStatus::EXACT_SOLUTION;
  const bool solved = exact || result == ompl::base::PlannerStatus::APPROXIMATE_SOLUTION;
  if (solved) {
    auto path = std::dynamic_pointer_cast<ompl::control::PathControl>(
        m_setup->GetSetup()->getProblemDefinition()->getSolutionPath());
    if (!path) KestrumObject::SimLogError("0673");
    ompl::geometric::PathGeometric geometric = path->asGeometric();
    const std::vector<double>& durations = path->getControlDurations();
    double time = 0;
    for (ompl::base::State* state : geometric.getStates()) {
      ompl::base::State* copy = m_stateSpace->allocState();
      m_stateSpace->copyState(copy, state);
      if (!m_solution.empty() && m_solution.size() - 1 < durations.size())
        time += durations[m_solution.size() - 1];
      m_solution.push_back(static_cast<WheelchairState*>(copy));
      m_solutionTimes.push_back(time);
    }
  }
  m_environment->RestoreOutsideBodies();
  before.Get()->WriteTo(m_chair);
  m_status = solved ? (exact ? S_Solved : S_Solved | S_Approximate) : S_NotSolved;
  return solved;
}

void WheelchairPlanner::clearSolution() {
  for (WheelchairState* state : m_solution) m_stateSpace->freeState(state);
  m_solution.clear();
  m_solutionTimes.clear();
  m_currentFrame = 0;
  m_playing = false;
}

void WheelchairPlanner::PlaySolutionStart() {
  m_playing = m_status == S_Ready && !m_solution.empty();
  if (m_playing) m_currentFrame = 0;
}

void WheelchairPlanner::PlaySolutionNextFrame() {
  if (!m_playing) return;
  m_solution[m_currentFrame]->WriteTo(m_chair);
  ++m_currentFrame;
  if (m_currentFrame >= m_solution.size()) m_playing = false;
}

void WheelchairPlanner::PlaySolutionUntil(double time) {
  while (m_playing && m_solutionTimes[m_currentFrame] <= time - m_playStart + 1e-9)
    PlaySolutionNextFrame();
}

void WheelchairPlanner::PlaySolutionStop() {
  m_playing = false;
  m_currentFrame = 0;
  if (!m_solution.empty()) m_solution.front()->WriteTo(m_chair);
}

WheelchairState* WheelchairPlanner::GetCurrentSolutionState() const {
  return m_currentFrame < m_solution.size() ? m_solution[m_currentFrame] : nullptr;
}

void WheelchairPlanner::SetVisibleCollisionGraph(const bool& visible) {
  setMask(m_graphGroup.get(), visible);
}
void WheelchairPlanner::SetVisiblePath(const bool& visible) { setMask(m_pathGroup.get(), visible); }
void WheelchairPlanner::SetVisibleGraphPath(const bool& visible) {
  setMask(m_pathElementGroup.get(), visible);
}
void WheelchairPlanner::SetVisibleSpaceOccupancy(const bool& visible) {
  setMask(m_setup->GetStatePropagator()->GetGraphics(), visible);
}

double WheelchairPlanner::GetControlBoundMin(const unsigned& i) const {
  return m_environment->GetControlBoundMin(i);
}
double WheelchairPlanner::GetControlBoundMax(const unsigned& i) const {
  return m_environment->GetControlBoundMax(i);
}
double WheelchairPlanner::GetVolumeBoundMin(const unsigned& i) const {
  return m_stateSpace->GetVolumeBoundMin(i);
}
double WheelchairPlanner::GetVolumeBoundMax(const unsigned& i) const {
  return m_stateSpace->GetVolumeBoundMax(i);
}

void WheelchairPlanner::SetControlBounds(const double* min, const double* max) {
  m_environment->SetControlBounds(min, max);
  m_controlSpace->UpdateControlBounds();
}

std::string WheelchairPlanner::ConvertStatusToString(const unsigned& status) {
  if (status == S_Ready) return "Ready to compute solution";
  if (status == S_Computing) return "Computing solution...";
  if (status & S_Solved)
    return (status & S_Approximate) ? "Approximate solution found!" : "Solution found!";
  if (status & S_NotSolved) return "Solution not found!";
  std::string text = "The planner has detected the following errors:";
  if (status & S_NoPath) text += "\n* No valid path has been found.";
  if (status & S_StartOutOfBounds) text += "\n* Initial wheelchair position is out of bounds.";
  if (status & S_StartCollides)
    text += "\n* Initial wheelchair state collides with the environment.";
  if (status & S_StartTooCloseToWall)
    text += "\n* Initial wheelchair position is too close to a wall.";
  if (status & S_UndefinedError) text += "\n* Undefined error.";
  return text;
}
