#pragma once
// The simulation's entry point to collision-free motion. It makes voxel collision graphs of the
// scene for walking and the wheelchair planner, keeps named collision graphs and named pose
// roadmaps, repairs a colliding pose, computes pose paths through a roadmap or random trees,
// shortens pose paths and splits a motion's duration over a path's segments. The chain a pose
// belongs to is found by the pose's creator name through the human model's IK manager. Progress
// goes to standard output. Random sampling uses the library's generator (SimRandom); SetRandomSeed
// makes every later computation restart it (and the chain's solver) from one seed, so a plan
// repeats.
//
// Ownership: the simulation root owns the manager and sets and clears its scene and human (not
// owned). The manager owns the listed collision graphs and roadmaps, its two random trees and its
// two working poses; graphs made by the factories belong to the caller. Poses returned in deques
// belong to the caller; the optimisers delete and replace the poses of the deque they are given.
// The drawing group (node mask 0x10000) holds the trees' and roadmaps' drawings.
//
// Fatal messages: "0200", "0219", "0221" to "0228", "0271" (through the roadmap), "0368", and
// those of the graphs and trees. Warnings: "0212", "0213" (roadmap and tree sampling limits),
// "0214" (the one-tree search reached its node limit).
#include <deque>
#include <string>
#include <vector>

#include <osg/MatrixTransform>
#include <osg/ref_ptr>

#include "Body/DataConfiguration.h"
#include "CopyPolicy.h"

class BoneIKChain;
class CollisionGraph;
class ConfigurationGraph;
class HumanModel;
class ObjectGeometry;
class RapidlyExploringTree;
class RapidlyExploringTreeNode;
class SceneModel;

class CollisionAvoidanceManager {
 public:
  CollisionAvoidanceManager();
  // Owns its graphs, roadmaps, trees and poses: a copy would delete them twice.
  VANTOR_NO_COPY_NO_MOVE(CollisionAvoidanceManager);
  ~CollisionAvoidanceManager();

  void SetSceneModel(SceneModel* scene) { m_scene = scene; }
  void SetHumanModel(HumanModel* human) { m_human = human; }
  SceneModel* GetSceneModel() const { return m_scene; }
  HumanModel* GetHumanModel() const { return m_human; }
  osg::MatrixTransform* GetOsgGraphics() const { return m_drawing.get(); }
  RapidlyExploringTree* GetRapidlyExploringTreeA() const { return m_treeA; }
  RapidlyExploringTree* GetRapidlyExploringTreeB() const { return m_treeB; }
  // Every later computation starts the random generators from this seed.
  void SetRandomSeed(unsigned seed);

  // A 26-neighbour graph over the scene's box (widened by the corners given), of the static
  // objects' geometries and the terrain; owned by the caller.
  CollisionGraph* CreateCollisionGraph(const std::string& name, double density, bool floorOnly,
                                       const double* min, const double* max);
  // The floor-only graph CreateCollisionGraph makes, for the scene as it stands: a copy of the one
  // built before in this process for the same scene (by its serial), density and box, while every
  // static geometry and the terrain are the same ones in the same places and sizes; otherwise
  // built, and a copy kept (a few graphs at most) for the next caller. The walkers of one scene
  // share it so. Owned by the caller.
  CollisionGraph* CreateFloorGraph(const std::string& name, double density, const double* min,
                                   const double* max);
  // A one-layer 16-neighbour graph of the static objects' non-floor geometries; the caller owns it.
  CollisionGraph* CreateCollisionGraph2D(const std::string& name, double density, const double* min,
                                         const double* max);
  // Takes and lists the graph ("0219" for a listed name).
  void AddCollisionGraph(CollisionGraph* graph);
  CollisionGraph* GetCollisionGraph(const std::string& name) const;
  // Null for an index out of range.
  CollisionGraph* GetCollisionGraph(unsigned index) const;

  void CreateConfigurationGraph(const std::string& name, const std::string& chainName,
                                unsigned long count, bool save, const std::string& fileName);
  // Reads a roadmap file's name and chain; reading the body is not supported ("0271").
  void LoadConfigurationGraph(const std::string& fileName);
  ConfigurationGraph* GetConfigurationGraph(const std::string& name) const;
  ConfigurationGraph* GetConfigurationGraph(unsigned index) const;

  // True when the pose is or was made collision-free near the chain's targets.
  bool MakeCollisionFreeData(DataConfiguration* pose, unsigned rounds, double amplitude,
                             double limit, double timeLimit);
  std::deque<DataConfiguration*> ComputePath_ConfigurationGraph(const std::string& name,
                                                                DataConfiguration* start,
                                                                DataConfiguration* goal);
  std::deque<DataConfiguration*> ComputePath_RapidlyExploringTree_1(DataConfiguration* start,
                                                                    DataConfiguration* goal);
  std::deque<DataConfiguration*> ComputePath_RapidlyExploringTree_2(DataConfiguration* start,
                                                                    DataConfiguration* goal);
  void OptimizePath_UsingConfigurationGraph(std::deque<DataConfiguration*>& path);
  void OptimizePath_UsingExtrapolation(std::deque<DataConfiguration*>& path);
  // The share of each segment in the path's summed differences (one per segment, adding up to
  // 1); total receives that sum. A path of one pose is "0368".
  std::vector<double> GetPathTimeDistribution(const std::deque<DataConfiguration*>& path,
                                              DataConfiguration::DifferenceMetric metric,
                                              double* total);
  // Removes every drawing from the drawing group.
  void Reset();

 private:
  BoneIKChain* chainNamed(const std::string& name) const;
  void seedRandom(BoneIKChain* chain) const;
  // Every geometry of the static objects (non-floor ones only when asked), in scene order.
  void gatherStaticGeometries(std::vector<ObjectGeometry*>& list, bool nonFloorOnly) const;
  // The box, voxel counts and geometry list of a 26-neighbour graph (CreateCollisionGraph).
  void graphLayout(double density, const double* min, const double* max, double* lo, double* hi,
                   unsigned* n, std::vector<ObjectGeometry*>& list) const;
  // Both trees replaced by new ones rooted at the poses (treeB only when goal is given).
  void plantTrees(BoneIKChain* chain, DataConfiguration* start, DataConfiguration* goal);
  // The chain of both poses ("0226", "0227").
  BoneIKChain* pathChain(DataConfiguration* start, DataConfiguration* goal) const;
  // The poses from the node up to the root, root first, copied onto the end of the path.
  void appendBranch(std::deque<DataConfiguration*>& path, RapidlyExploringTreeNode* node,
                    bool rootFirst) const;
  void optimizeThroughRoadmap(std::deque<DataConfiguration*>& path, const char* title,
                              double maxDifference, bool extrapolate);

  SceneModel* m_scene = nullptr;
  HumanModel* m_human = nullptr;
  osg::ref_ptr<osg::MatrixTransform> m_drawing;
  std::vector<CollisionGraph*> m_collisionGraphs;
  std::vector<ConfigurationGraph*> m_configurationGraphs;
  RapidlyExploringTree* m_treeA = nullptr;
  RapidlyExploringTree* m_treeB = nullptr;
  DataConfiguration* m_base = nullptr;
  DataConfiguration* m_trial = nullptr;
  bool m_seeded = false;
  unsigned m_seed = 0;
};
