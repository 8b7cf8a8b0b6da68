#pragma once
// Plans how to drive the wheelchair from where it stands to a goal disc on the floor. A coarse
// floor path found by A* on a voxel collision graph of the scene (its floor cells marked where
// the chair's box would touch a wall at any of 45 headings) serves as a corridor; a control-based
// search over the chair's full rigid-body state, whose controls are the two rear-wheel push
// forces applied by stepping the simulation world, finds the motion. The solution, a list of
// chair states, is played back frame by frame.
//
// Planning never leaves a trace outside the chair: the bodies of the scene are kept still while
// the search steps the world and put back afterwards, and the chair returns to its start state.
//
// Ownership: the chair and the scene are not owned. The planner owns the environment, the setup,
// the collision graph, the floor path and the solution's states; the spaces and the goal are
// shared with the planning library.
//
// Fatal messages: "0635" (no chair), "0657" (no scene), "0719" (no setup when preparing), "0673"
// (a solution that is not a control path). Warnings: "0494", "0496", "0497".
#include <memory>
#include <string>
#include <vector>

#include <osg/Group>
#include <osg/ref_ptr>

#include "CopyPolicy.h"

namespace ompl {
namespace base {
class Planner;
class PlannerTerminationCondition;
}  // namespace base
}  // namespace ompl

class CollisionGraph;
class SceneModel;
class SimPath;
class WheelchairControlSpace;
class WheelchairEnvironment;
class WheelchairGoal;
class WheelchairModel;
class WheelchairSimpleSetup;
class WheelchairState;
class WheelchairStateSpace;

class WheelchairPlanner {
 public:
  enum Status : unsigned {
    S_Ready = 0,
    S_Computing = 1,
    S_NoPath = 0x2,
    S_StartFarFromPath = 0x4,
    S_StartOutOfBounds = 0x8,
    S_StartCollides = 0x10,
    S_StartMisaligned = 0x20,
    S_StartTooCloseToWall = 0x40,
    S_UndefinedError = 0x80,
    S_Solved = 0x100,
    S_NotSolved = 0x200,
    S_Approximate = 0x400
  };

  WheelchairPlanner(WheelchairModel* chair, SceneModel* scene);
  // Owns the environment, set-up, graph, path and solution states: a copy would delete them twice.
  VANTOR_NO_COPY_NO_MOVE(WheelchairPlanner);
  ~WheelchairPlanner();

  // A new collision graph of that many elements per metre (the old one deleted).
  void CreateCollisionGraph(const double& density);
  // The floor path from the chair to the goal (the old one deleted); none on failure.
  void UpdatePath();
  // Finds the floor path, turns the chair onto it, checks the start and sets up the search.
  // False with the reasons in the status bits.
  bool PrepareForSolving(double unused = 0);
  // Searches for at most `time` seconds. True when a solution, exact or approximate, was found;
  // an approximate one sets the status bit S_Approximate besides S_Solved.
  bool Solve(double time);
  // A search that repeats: the search's generators (its tree's, its control sampler's and ODE's,
  // which its world steps reorder constraints with) start from the seed, and it ends after at
  // most `steps` expansions of its tree, or once it has used `seconds` of the process's CPU time
  // (a bound only for a search that would otherwise run on: where it ends there depends on the
  // machine, which WasStoppedAtTimeBound tells). Otherwise as Solve.
  bool SolveSeeded(unsigned seed, unsigned steps, double seconds);
  bool WasStoppedAtTimeBound() const { return m_stoppedAtTimeBound; }
  // The expansions and the CPU seconds the last seeded search took.
  unsigned GetSearchSteps() const { return m_searchSteps; }
  double GetSearchSeconds() const { return m_searchSeconds; }
  // Whether the last solution reaches the goal region.
  bool IsSolutionApproximate() const { return (m_status & S_Approximate) != 0; }
  // Seeds the planning library's random generators. Only generators made afterwards follow the
  // seed, and a planner makes its own when it is made: call it before the process's first
  // wheelchair is loaded.
  static void SetRandomSeed(unsigned seed);

  void PlaySolutionStart();
  void PlaySolutionNextFrame();
  void PlaySolutionStop();
  // Ends the playback where it is: the chair stays at the frame last shown.
  void PlaySolutionHalt() { m_playing = false; }
  // Timed playback: PlaySolutionStart at the given (simulated) time, then each PlaySolutionUntil
  // shows every frame whose time (GetSolutionTime from that start) has come, the last of them
  // last.
  void PlaySolutionStartAt(double time) {
    PlaySolutionStart();
    m_playStart = time;
  }
  void PlaySolutionUntil(double time);
  // The time (s) at which the motion reaches the solution's state i: the sum of the durations of
  // the controls before it.
  double GetSolutionTime(unsigned i) const { return m_solutionTimes[i]; }
  // The state at the current frame; null when there is none (no solution, or played to the end).
  WheelchairState* GetCurrentSolutionState() const;
  unsigned GetNumSolutionStates() const { return static_cast<unsigned>(m_solution.size()); }
  WheelchairState* GetSolutionState(unsigned i) const { return m_solution[i]; }
  unsigned GetCurrentFrame() const { return m_currentFrame; }
  bool IsPlayingSolution() const { return m_playing; }

  void SetVisibleCollisionGraph(const bool& visible);
  void SetVisiblePath(const bool& visible);
  void SetVisibleGraphPath(const bool& visible);
  void SetVisibleSpaceOccupancy(const bool& visible);

  double GetControlBoundMin(const unsigned& i) const;
  double GetControlBoundMax(const unsigned& i) const;
  double GetVolumeBoundMin(const unsigned& i) const;
  double GetVolumeBoundMax(const unsigned& i) const;
  // Sets both control bounds and hands them to the control space ("0713" for an empty range).
  void SetControlBounds(const double* min, const double* max);

  static std::string ConvertStatusToString(const unsigned& status);
  const unsigned& GetStatus() const { return m_status; }
  void ResetStatus() { m_status = S_Ready; }

  WheelchairModel* GetWheelchairModel() const { return m_chair; }
  double GetCollisionGraphDensity() const { return m_collisionGraphDensity; }
  CollisionGraph* GetCollisionGraph() const { return m_collisionGraph.get(); }
  SimPath* GetPath() const { return m_path.get(); }
  double GetPathCost() const { return m_pathCost; }
  double GetPathLength() const { return m_pathLength; }
  WheelchairEnvironment* GetEnvironment() const { return m_environment.get(); }
  WheelchairStateSpace* GetStateSpace() const { return m_stateSpace.get(); }
  WheelchairSimpleSetup* GetOmplSetup() const { return m_setup.get(); }
  WheelchairGoal* GetGoal() const { return m_goal.get(); }
  osg::Group* GetOsgGraphics() const { return m_graphics.get(); }
  osg::Group* GetCollisionGraphGroup() const { return m_graphGroup.get(); }
  osg::Group* GetPathGroup() const { return m_pathGroup.get(); }
  osg::Group* GetPathElementGroup() const { return m_pathElementGroup.get(); }

 private:
  void clearSolution();
  bool solveUntil(const ompl::base::PlannerTerminationCondition& until);

  unsigned m_status = S_Ready;
  WheelchairModel* m_chair;
  SceneModel* m_scene;
  double m_collisionGraphDensity = 5.0;
  std::unique_ptr<CollisionGraph> m_collisionGraph;
  std::unique_ptr<SimPath> m_path;
  double m_pathCost = 0;
  double m_pathLength = 0;
  std::unique_ptr<WheelchairEnvironment> m_environment;
  std::shared_ptr<WheelchairStateSpace> m_stateSpace;
  std::shared_ptr<WheelchairControlSpace> m_controlSpace;
  std::unique_ptr<WheelchairSimpleSetup> m_setup;
  std::shared_ptr<WheelchairGoal> m_goal;
  std::shared_ptr<ompl::base::Planner> m_search;
  bool m_stoppedAtTimeBound = false;
  unsigned m_searchSteps = 0;
  double m_searchSeconds = 0;
  std::vector<WheelchairState*> m_solution;
  std::vector<double> m_solutionTimes;
  double m_playStart = 0;
  unsigned m_currentFrame = 0;
  bool m_playing = false;
  osg::ref_ptr<osg::Group> m_graphics;
  osg::ref_ptr<osg::Group> m_graphGroup;
  osg::ref_ptr<osg::Group> m_pathGroup;
  osg::ref_ptr<osg::Group> m_pathElementGroup;
};
