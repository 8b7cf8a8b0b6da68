// Pose paths of the collision-avoidance manager: through a roadmap, through one or two random
// trees, and their shortening.
#include <chrono>
#include <iostream>

#include "Foundation/KestrumObject.h"
#include "Motion/IK/BoneIKChain.h"
#include "Motion/Planning/CollisionAvoidanceManager.h"
#include "Motion/Planning/ConfigurationGraph.h"
#include "Motion/Planning/RapidlyExploringTree.h"

namespace {

std::deque<DataConfiguration*> copiesOf(const std::deque<DataConfiguration*>& poses) {
  std::deque<DataConfiguration*> copies;
  for (DataConfiguration* p : poses) copies.push_back(new DataConfiguration(p));
  return copies;
}

unsigned treeNodeLimit() {
  return static_cast<unsigned>(KestrumObject::GetParam(KestrumObject::SP_RRTNodeLimit));
}

}  // namespace

std::deque<DataConfiguration*> CollisionAvoidanceManager::ComputePath_ConfigurationGraph(
    const std::string& name, DataConfiguration* start, DataConfiguration* goal) {
  ConfigurationGraph* graph = GetConfigurationGraph(name);
  if (!graph) KestrumObject::SimLogError("0227");
  return copiesOf(graph->FindPath_BinaryHeap(start, goal, false, false, 1));
}

BoneIKChain* CollisionAvoidanceManager::pathChain(DataConfiguration* start,
                                                  DataConfiguration* goal) const {
  if (start->GetCreatorName() != goal->GetCreatorName()) KestrumObject::SimLogError("0226");
  BoneIKChain* chain = chainNamed(start->GetCreatorName());
  if (!chain) KestrumObject::SimLogError("0227");
  return chain;
}

void CollisionAvoidanceManager::plantTrees(BoneIKChain* chain, DataConfiguration* start,
                                           DataConfiguration* goal) {
  delete m_treeA;
  delete m_treeB;
  m_treeA = m_treeB = nullptr;
  m_treeA = new RapidlyExploringTree(m_scene, chain, osg::Vec4d(1, 1, 0, 1));
  m_treeA->InsertRoot(start);
  m_drawing->addChild(m_treeA->GetOsgGraphics());
  if (!goal) return;
  m_treeB = new RapidlyExploringTree(m_scene, chain, osg::Vec4d(1, 0, 0, 1));
  m_treeB->InsertRoot(goal);
  m_drawing->addChild(m_treeB->GetOsgGraphics());
}

void CollisionAvoidanceManager::appendBranch(std::deque<DataConfiguration*>& path,
                                             RapidlyExploringTreeNode* node, bool rootFirst) const {
  std::deque<DataConfiguration*> branch;
  for (; node; node = node->GetParent()) {
    if (rootFirst)
      branch.push_front(new DataConfiguration(node->GetData()));
    else
      branch.push_back(new DataConfiguration(node->GetData()));
  }
  path.insert(path.end(), branch.begin(), branch.end());
}

std::deque<DataConfiguration*> CollisionAvoidanceManager::ComputePath_RapidlyExploringTree_1(
    DataConfiguration* start, DataConfiguration* goal) {
  Reset();
  BoneIKChain* chain = pathChain(start, goal);
  seedRandom(chain);
  plantTrees(chain, start, nullptr);
  std::deque<DataConfiguration*> path;
  // Each round grows the tree by five expansions; the node limit ends a search that cannot
  // connect the goal.
  for (unsigned round = 1;; ++round) {
    for (int grown = 0, tries = 0; grown < 5 && tries < 50; ++tries)
      if (m_treeA->Expand_GenerateNew(RapidlyExploringTree::GM_Random)) ++grown;
    m_treeA->GetWorkingPose()->SetAllFrom(goal);
    if (m_treeA->testAndAdd(m_treeA->GetWorkingPose())) break;
    if (m_treeA->GetNumNodes() > treeNodeLimit() || round >= treeNodeLimit()) {
      KestrumObject::SimLogWarning("0214: one-tree path search of chain \"" + chain->GetName() +
                                   "\" reached the node limit without connecting the goal");
      return path;
    }
  }
  std::cout << "Rapid Exploring Tree nodes: " << m_treeA->GetNumNodes() << "\n";
  appendBranch(path, m_treeA->GetLastAdded(), true);
  return path;
}

std::deque<DataConfiguration*> CollisionAvoidanceManager::ComputePath_RapidlyExploringTree_2(
    DataConfiguration* start, DataConfiguration* goal) {
  Reset();
  std::cout << "Computing path...\n";
  BoneIKChain* chain = pathChain(start, goal);
  seedRandom(chain);
  std::deque<DataConfiguration*> path;
  chain->ApplyConfiguration(start);
  if (chain->IsColliding()) {
    std::cout << "path start is colliding\n";
    return path;
  }
  chain->ApplyConfiguration(goal);
  if (chain->IsColliding()) {
    std::cout << "path end is colliding\n";
    return path;
  }
  plantTrees(chain, start, goal);

  std::cout << "\tGenerating Nodes... -";
  static const char spinner[4] = {'-', '\\', '|', '/'};
  // Every round adds nodes unless an expansion gave up after its attempt limit, so the node
  // limit also bounds the number of rounds.
  for (unsigned round = 1;; ++round) {
    std::cout << "\b" << spinner[round % 4];
    if (m_treeA->GetNumNodes() + m_treeB->GetNumNodes() > treeNodeLimit() ||
        round > treeNodeLimit()) {
      std::cout << "failed!\n";
      return path;
    }
    const bool aGrows = m_treeA->GetNumNodes() <= m_treeB->GetNumNodes();
    RapidlyExploringTree* grown = aGrows ? m_treeA : m_treeB;
    RapidlyExploringTree* other = aGrows ? m_treeB : m_treeA;
    if (!grown->Expand_GenerateNew(RapidlyExploringTree::GM_NearSolitaryNode)) continue;
    other->GetWorkingPose()->SetAllFrom(grown->GetLastAdded()->GetData());
    if (other->testAndAdd(other->GetWorkingPose())) break;
  }
  std::cout << "\bDone! Nodes=" << m_treeA->GetNumNodes() + m_treeB->GetNumNodes() << "\n";
  appendBranch(path, m_treeA->GetLastAdded(), true);
  appendBranch(path, m_treeB->GetLastAdded()->GetParent(), false);
  return path;
}

void CollisionAvoidanceManager::optimizeThroughRoadmap(std::deque<DataConfiguration*>& path,
                                                       const char* title, double maxDifference,
                                                       bool extrapolate) {
  std::cout << title;
  const auto start = std::chrono::steady_clock::now();
  if (path.empty()) return;
  BoneIKChain* chain = chainNamed(path.front()->GetCreatorName());
  if (!chain) KestrumObject::SimLogError("0200");
  ConfigurationGraph roadmap("tmpGraph", chain, m_scene);
  for (DataConfiguration* pose : path)
    roadmap.AddNonCollidingNode(new DataConfiguration(pose), maxDifference);
  if (extrapolate)
    for (std::size_t i = 1; i < path.size(); ++i) {
      const int n = static_cast<int>(
          path[i]->GetDifferenceFrom(path[i - 1], DataConfiguration::DiffPosAbsEffector) * 5);
      for (int j = 1; j <= n; ++j) {
        DataConfiguration* between = new DataConfiguration(chain->GetConfiguration());
        between->SetRelativeRotationFromInterpolation(path[i], path[i - 1], double(j) / (n + 1));
        roadmap.AddNonCollidingNode(between, maxDifference);
      }
    }
  std::deque<DataConfiguration*> found = copiesOf(
      roadmap.FindPath_BinaryHeap(path.front(), path.back(), true, false, extrapolate ? 1 : 0));
  for (DataConfiguration* pose : path) delete pose;
  path = found;
  std::cout << "Done! ["
            << std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count()
            << "sec, num->" << path.size() << "]\n";
}

void CollisionAvoidanceManager::OptimizePath_UsingConfigurationGraph(
    std::deque<DataConfiguration*>& path) {
  optimizeThroughRoadmap(path, "Optimizing path - rejecting nodes... ", 2.0, false);
}

void CollisionAvoidanceManager::OptimizePath_UsingExtrapolation(
    std::deque<DataConfiguration*>& path) {
  optimizeThroughRoadmap(path, "Optimizing path - extrapolation method... ", 50.0, true);
}
