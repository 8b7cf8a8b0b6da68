#pragma once
// A tree of collision-free poses of the human for one inverse-kinematics chain, grown from a root
// pose by random expansion, to which given poses are connected. Collision tests apply a pose to
// the chain and ask the chain; they leave the chain in the last tested pose. Every node is drawn
// while the tree grows, and a host's render callback is called after each addition when the view
// camera shows the collision-avoidance drawings.
//
// Ownership: the tree owns its nodes and its two working poses; the scene and the chain are not
// owned. Trees are neither copied nor moved.
//
// Messages: fatal "0215" (null scene or chain), "0216" (a second root), "0217" (a colliding
// root), "0369" (no node to connect to), and the nodes' "0211"; warning "0213" when an expansion
// finds no connectable pose within its attempt limit.
#include <string>
#include <vector>

#include <osg/Group>
#include <osg/Vec4d>
#include <osg/ref_ptr>

#include "CopyPolicy.h"
#include "Motion/Planning/RapidlyExploringTreeNode.h"

class BoneIKChain;
class DataConfiguration;
class SceneModel;

class RapidlyExploringTree {
 public:
  enum GenerateMethod {
    GM_Random = 0,        // a random pose
    GM_NearRandomNode,    // a random pose near a random node
    GM_NearSolitaryNode,  // a random pose near the most isolated node
  };
  // Poses tried by one expansion before it gives up with the warning "0213".
  static const unsigned kMaxExpansionAttempts = 2000;

  RapidlyExploringTree(SceneModel* scene, BoneIKChain* chain, const osg::Vec4d& colour);
  // Owns its nodes and working poses: a copy would delete them twice.
  VANTOR_NO_COPY_NO_MOVE(RapidlyExploringTree);
  ~RapidlyExploringTree();

  // Adds a copy of the pose as the root.
  void InsertRoot(DataConfiguration* pose);
  // True when a new node was added; false for an unknown method or when the attempts ran out.
  bool Expand_GenerateNew(int method);
  // The working pose takes the pose; then testAndAdd of it.
  bool Expand_UseExisting(DataConfiguration* pose);
  // Connects the pose to its nearest node (metric 1) when the straight move is free: the branch
  // runs through intermediate poses (one per three travel samples) to a copy of the pose.
  bool testAndAdd(DataConfiguration* pose);

  RapidlyExploringTreeNode* GetRoot() const { return m_root; }
  RapidlyExploringTreeNode* GetLastAdded() const {
    return m_nodes.empty() ? nullptr : m_nodes.back();
  }
  unsigned GetNumNodes() const { return static_cast<unsigned>(m_nodes.size()); }
  RapidlyExploringTreeNode* GetNode(unsigned i) const { return m_nodes[i]; }
  osg::Group* GetOsgGraphics() const { return m_drawing.get(); }
  DataConfiguration* GetWorkingPose() const { return m_working; }
  // Removes the node drawings from the tree's drawing; the nodes stay.
  void Reset();

 private:
  bool collides(DataConfiguration* pose);
  // The new node (it takes the pose) under the parent.
  RapidlyExploringTreeNode* addToTree(DataConfiguration* pose, RapidlyExploringTreeNode* parent);
  RapidlyExploringTreeNode* getNearestNode(DataConfiguration* pose, int metric, double* distance);
  RapidlyExploringTreeNode* getSolitaryNode();
  bool canTravelFromTo(DataConfiguration* a, DataConfiguration* b, int n);
  // The working pose takes the chain's (free) pose and is offered to testAndAdd.
  bool offerWorkingPose();

  SceneModel* m_scene;
  BoneIKChain* m_chain;
  osg::ref_ptr<osg::Group> m_drawing;
  osg::Vec4d m_colour;
  RapidlyExploringTreeNode* m_root = nullptr;
  std::vector<RapidlyExploringTreeNode*> m_nodes;
  DataConfiguration* m_working = nullptr;
  DataConfiguration* m_interpolation = nullptr;
};
