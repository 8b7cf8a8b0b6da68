#pragma once
// A roadmap of collision-free poses of the human for one inverse-kinematics chain: nodes are poses
// in which the chain does not collide, edges join poses whose straight interpolation stays free.
// The roadmap grows by random sampling, turns an arbitrary pose into a valid one near it, finds
// pose paths by A* over its own binary heap and writes itself to a text file. Collision tests
// apply a pose to the chain and ask the chain; they leave the chain in the last tested pose.
//
// Ownership: the roadmap owns its nodes (with their poses) and its working pose; the chain and
// the scene are not owned. Roadmaps are neither copied nor moved.
//
// Messages: fatal "0271" (LoadFromFile: reading roadmaps back is not supported); warning "0212"
// when sampling finds no pose of the required kind within its attempt limit.
#include <deque>
#include <string>
#include <vector>

#include <osg/MatrixTransform>
#include <osg/ref_ptr>

#include "CopyPolicy.h"
#include "Motion/Planning/ConfigurationGraphElement.h"

class BoneIKChain;
class DataConfiguration;
class SceneModel;

class ConfigurationGraph {
 public:
  enum CreationStrategy {
    CS_Free = 0,          // collision-free random poses
    CS_NearObstacle = 1,  // a small random walk out of a colliding random pose
  };
  // Attempts of one sampling loop before it gives up with the warning "0212".
  static const unsigned kMaxSamplingAttempts = 20000;

  ConfigurationGraph(const std::string& name, BoneIKChain* chain, SceneModel* scene);
  // Owns its nodes and working pose: a copy would delete them twice.
  VANTOR_NO_COPY_NO_MOVE(ConfigurationGraph);
  ~ConfigurationGraph();

  // Adds up to count sampled nodes (any other strategy adds copies of the chain's current pose);
  // returns the number added, fewer when a sampling loop gave up.
  unsigned long Create(unsigned long count, int strategy, double maxDifference);
  // Adds a node for the pose (the roadmap takes it) and edges to every free node within the
  // maximum metric-1 difference that can be reached without collision.
  void AddNonCollidingNode(DataConfiguration* pose, double maxDifference);
  // True when none of the n interpolated poses strictly between a and b collides.
  bool CanTravelFromTo(DataConfiguration* a, DataConfiguration* b, int n);
  ConfigurationGraphElement* GetNearestConfiguration(DataConfiguration* pose, int metric);
  // Up to k nodes, nearest first (of equal differences the later node first).
  std::vector<ConfigurationGraphElement*> GetNearestConfigurations(DataConfiguration* pose,
                                                                   int metric, unsigned long k);
  // 0: the pose is free and reaches its nearest node; 1: it took the nearest node's pose; 2: it
  // took a refined pose. On an empty roadmap the pose stays and the result is 0.
  unsigned ConvertToValid(DataConfiguration* pose, bool refine, bool add, bool unused, int metric);
  // The roadmap's own poses from the node nearest the start to the node nearest the goal; empty
  // when there is no path or no node.
  std::deque<DataConfiguration*> FindPath_BinaryHeap(DataConfiguration* start,
                                                     DataConfiguration* goal, bool skipRefinement,
                                                     bool add, int metric);
  void ResetElementsTmpValues();
  void SaveToFile(const std::string& fileName);
  [[noreturn]] void LoadFromFile(const std::string& fileName);

  std::string GetName() const { return m_name; }
  BoneIKChain* GetChain() const { return m_chain; }
  unsigned long GetNumElements() const { return m_nodes.size(); }
  ConfigurationGraphElement* GetElement(unsigned long i) const { return m_nodes[i]; }
  osg::MatrixTransform* GetOsgRepresentation() const { return m_drawing.get(); }

 private:
  // Applies the pose to the chain and asks it.
  bool collides(DataConfiguration* pose);
  // Samples the working pose until the chain is free (or colliding); false when it gave up.
  bool sample(bool wantColliding, double amplitude);

  std::string m_name;
  BoneIKChain* m_chain;
  SceneModel* m_scene;
  std::vector<ConfigurationGraphElement*> m_nodes;
  DataConfiguration* m_working;
  osg::ref_ptr<osg::MatrixTransform> m_drawing;
};
