/*
 * Grows a tree of poses from one root, joining a new pose to its nearest node when the sampled
 * move between them is free. InsertRoot has to come first, since both expansions need a node to
 * connect to. They fill m_working and hand it to testAndAdd, which samples the move through
 * m_interpolation and hangs copies into the tree with addToTree. Each collision test applies a
 * pose to the shared chain, so the chain ends in whichever pose was tested last.
 */
#include "Motion/Planning/RapidlyExploringTree.h"

#include <cstdlib>

#include <osg/Camera>

#include "Body/DataConfiguration.h"
#include "Camera/Camera.h"
#include "Foundation/KestrumObject.h"
#include "Foundation/SimRandom.h"
#include "Foundation/ViewContext.h"
#include "Motion/IK/BoneIKChain.h"

namespace {

// The view camera shows the collision-avoidance drawings and a host asked to redraw.
bool treeRenderRequested() {
  platform::Camera* camera = ViewContext::Current().GetCamera();
  if (!camera || !camera->GetOSGCamera()) return false;
  if (!(camera->GetOSGCamera()->getCullMask() & 0x10000u)) return false;
  return KestrumObject::m_renderCallback && KestrumObject::m_renderCallbackData;
}

}  // namespace

RapidlyExploringTree::RapidlyExploringTree(SceneModel* scene, BoneIKChain* chain,
                                           const osg::Vec4d& colour)
    : m_scene(scene), m_chain(chain), m_drawing(new osg::Group()), m_colour(colour) {
  if (!scene || !chain) KestrumObject::SimLogError("0215");
  m_drawing->setName("RapidExploringTree");
  // Two scratch poses are needed because canTravelFromTo overwrites m_interpolation while
  // m_working is still one end of the move.
  m_working = new DataConfiguration(chain->GetConfiguration());
  m_interpolation = new DataConfiguration(chain->GetConfiguration());
}

RapidlyExploringTree::~RapidlyExploringTree() {
  for (RapidlyExploringTreeNode* n : m_nodes) delete n;
  delete m_working;
  delete m_interpolation;
}

void RapidlyExploringTree::Reset() { m_drawing->removeChildren(0, m_drawing->getNumChildren()); }

bool RapidlyExploringTree::collides(DataConfiguration* pose) {
  m_chain->ApplyConfiguration(pose);
  return m_chain->IsColliding();
}

void RapidlyExploringTree::InsertRoot(DataConfiguration* pose) {
  if (m_root) KestrumObject::SimLogError("0216");
  if (collides(pose)) KestrumObject::SimLogError("0217");
  m_root = new RapidlyExploringTreeNode(new DataConfiguration(pose), m_colour);
  m_nodes.push_back(m_root);
  m_drawing->addChild(m_root->GetOsgRepresentation());
  m_root->SetVisible(true);
}

RapidlyExploringTreeNode* RapidlyExploringTree::addToTree(DataConfiguration* pose,
                                                          RapidlyExploringTreeNode* parent) {
  RapidlyExploringTreeNode* node = new RapidlyExploringTreeNode(pose, m_colour);
  // The new node joins m_nodes only after this loop, as a comparison with itself would set its
  // distance to 0. Updating both sides of each pair keeps the stored distances current without
  // recomputing them all.
  for (RapidlyExploringTreeNode* n : m_nodes) {
    const double d = n->GetData()->GetDifferenceFrom(pose, DataConfiguration::DiffPosAbs);
    if (d < n->GetDistFromNearest()) n->SetDistFromNearest(d);
    if (d < node->GetDistFromNearest()) node->SetDistFromNearest(d);
  }
  parent->AddChild(node, -1.0);
  m_nodes.push_back(node);
  m_drawing->addChild(node->GetOsgRepresentation());
  if (treeRenderRequested()) KestrumObject::m_renderCallback(KestrumObject::m_renderCallbackData);
  node->SetVisible(true);
  return node;
}

RapidlyExploringTreeNode* RapidlyExploringTree::getNearestNode(DataConfiguration* pose, int metric,
                                                               double* distance) {
  RapidlyExploringTreeNode* nearest = nullptr;
  // Nodes at a difference of 10000 or more are not found, so the result can be null even for a
  // filled tree. On a tie the node added earlier wins.
  double best = 10000.0;
  for (RapidlyExploringTreeNode* n : m_nodes) {
    const double d = n->GetData()->GetDifferenceFrom(
        pose, static_cast<DataConfiguration::DifferenceMetric>(metric));
    if (d < best) {
      best = d;
      nearest = n;
    }
  }
  if (distance) *distance = best;
  return nearest;
}

RapidlyExploringTreeNode* RapidlyExploringTree::getSolitaryNode() {
  // The root is the fallback when every stored distance is 0.
  RapidlyExploringTreeNode* solitary = m_root;
  double best = 0.0;
  for (RapidlyExploringTreeNode* n : m_nodes)
    if (n->GetDistFromNearest() > best) {
      best = n->GetDistFromNearest();
      solitary = n;
    }
  return solitary;
}

bool RapidlyExploringTree::canTravelFromTo(DataConfiguration* a, DataConfiguration* b, int n) {
  // Samples lie strictly between the ends, which are not tested here: n = 4 gives the fractions
  // 0.2, 0.4, 0.6 and 0.8. With n = 0 the move counts as free.
  for (int i = 1; i <= n; ++i) {
    m_interpolation->SetRelativeRotationFromInterpolation(a, b, double(i) / (n + 1));
    if (collides(m_interpolation)) return false;
  }
  return true;
}

// The pose must not be m_interpolation, which the travel test overwrites. It is copied on success,
// so the caller keeps its own object.
bool RapidlyExploringTree::testAndAdd(DataConfiguration* pose) {
  RapidlyExploringTreeNode* nearest = getNearestNode(pose, 1, nullptr);
  if (!nearest) KestrumObject::SimLogError("0369");
  const double d =
      pose->GetDifferenceFrom(nearest->GetData(), DataConfiguration::DiffPosAbsEffector);
  // One sample per 0.01 of effector difference, rounded: d = 0.12 gives n = 12 and then c = 4
  // intermediate nodes. Below 0.005, n is 0 and the pose hangs directly under the nearest node.
  const int n = int(d * 100 + 0.5);
  if (!canTravelFromTo(pose, nearest->GetData(), n)) return false;
  const int c = n / 3;
  RapidlyExploringTreeNode* parent = nearest;
  for (int i = 1; i <= c; ++i) {
    DataConfiguration* step = new DataConfiguration(m_interpolation);
    step->SetRelativeRotationFromInterpolation(nearest->GetData(), pose, double(i) / (c + 1));
    parent = addToTree(step, parent);
  }
  addToTree(new DataConfiguration(pose), parent);
  return true;
}

bool RapidlyExploringTree::offerWorkingPose() {
  // Has to run before testAndAdd, whose travel test moves the chain on to interpolated poses.
  m_working->SetAllFrom(m_chain->GetConfiguration());
  return testAndAdd(m_working);
}

bool RapidlyExploringTree::Expand_GenerateNew(int method) {
  if (method < GM_Random || method > GM_NearSolitaryNode) return false;
  if (m_nodes.empty()) KestrumObject::SimLogError("0369");
  RapidlyExploringTreeNode* solitary = method == GM_NearSolitaryNode ? getSolitaryNode() : nullptr;
  double amplitude = 0.3;
  for (unsigned attempt = 0; attempt < kMaxExpansionAttempts; ++attempt) {
    if (method == GM_Random) {
      m_working->RandomizeAngles(-1.0);
    } else if (method == GM_NearRandomNode) {
      m_working->SetAllFrom(m_nodes[SimRandom::Draw() % m_nodes.size()]->GetData());
      m_working->RandomizeAngles(0.3);
    } else {
      m_working->SetAnglesFrom(solitary->GetData());
      m_working->RandomizeAngles(amplitude);
    }
    m_chain->ApplyConfiguration(m_working);
    if (m_chain->IsColliding()) {
      // Collisions narrow the spread from 0.3 to 0.2 and then to 0.1, where it stays; a free pose
      // that cannot be connected leaves it unchanged.
      if (method == GM_NearSolitaryNode) amplitude = amplitude - 0.1 <= 0.1 ? 0.1 : amplitude - 0.1;
      continue;
    }
    if (offerWorkingPose()) return true;
  }
  KestrumObject::SimLogWarning("0213: random tree of chain \"" + m_chain->GetName() +
                               "\" found no pose to connect within its attempt limit");
  return false;
}

bool RapidlyExploringTree::Expand_UseExisting(DataConfiguration* pose) {
  m_working->SetAllFrom(pose);
  return testAndAdd(m_working);
}
