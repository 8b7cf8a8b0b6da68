/*
 * Builds a roadmap of poses and answers path queries on it. Create fills the working pose with
 * random angles until the chain is in the wanted state, then hands a copy to AddNonCollidingNode,
 * which links it to the nodes it can reach. FindPath_BinaryHeap first fits both end poses to the
 * roadmap through ConvertToValid, then runs A* between their nearest nodes. Collision tests share
 * one chain, and interpolation also overwrites the working pose, so a pose needed later must be
 * copied before the next test. Search values live in the nodes, so searches cannot overlap.
 */
#include "Motion/Planning/ConfigurationGraph.h"

#include <fstream>
#include <iomanip>
#include <iostream>
#include <limits>

#include "Body/DataConfiguration.h"
#include "Body/DataJoint.h"
#include "Foundation/KestrumObject.h"
#include "Motion/IK/BoneIKChain.h"
#include "Motion/Planning/PlanningHeap.h"

namespace {

DataConfiguration::DifferenceMetric roadmapMetric(int metric) {
  return static_cast<DataConfiguration::DifferenceMetric>(metric);
}

}  // namespace

ConfigurationGraph::ConfigurationGraph(const std::string& name, BoneIKChain* chain,
                                       SceneModel* scene)
    : m_name(name),
      m_chain(chain),
      m_scene(scene),
      m_working(new DataConfiguration(chain->GetConfiguration())),
      m_drawing(new osg::MatrixTransform()) {}

// Each node deletes its own pose; the drawing is released by its ref_ptr.
ConfigurationGraph::~ConfigurationGraph() {
  for (ConfigurationGraphElement* e : m_nodes) delete e;
  delete m_working;
}

bool ConfigurationGraph::collides(DataConfiguration* pose) {
  m_chain->ApplyConfiguration(pose);
  return m_chain->IsColliding();
}

// An amplitude above 0 passes a bounded change to each joint, otherwise the joints are randomised
// without one. Attempts continue from the previous working pose, and effector joints are left
// alone. On success both the working pose and the chain hold the accepted pose.
bool ConfigurationGraph::sample(bool wantColliding, double amplitude) {
  for (unsigned attempt = 0; attempt < kMaxSamplingAttempts; ++attempt) {
    for (DataJoint* joint : *m_working->GetJointDataVectorPtr()) {
      if (joint->GetIKJointType() == DataJoint::IKEffector) continue;
      if (amplitude > 0.0)
        joint->RandomizeAngles(amplitude);
      else
        joint->RandomizeAngles();
    }
    m_working->UpdateLocalTransforms();
    m_working->UpdateGlobalTransforms();
    if (collides(m_working) == wantColliding) return true;
  }
  KestrumObject::SimLogWarning("0212: configuration graph \"" + m_name +
                               "\" found no pose to sample within its attempt limit");
  return false;
}

unsigned long ConfigurationGraph::Create(unsigned long count, int strategy, double maxDifference) {
  std::cout << "Constructing Free-Configuration Graph...\n";
  for (unsigned long i = 1; i <= count; ++i) {
    std::cout << i << "/" << count << "\n";
    // Giving up in round i returns the rounds completed before it: a failure in round 8 returns 7.
    if (strategy == CS_Free) {
      if (!sample(false, -1.0)) return i - 1;
    } else if (strategy == CS_NearObstacle) {
      // The second call starts from the colliding pose that the first one left in m_working, so
      // its small changes lead to a free pose near the obstacle.
      if (!sample(true, -1.0) || !sample(false, 0.05)) return i - 1;
    }
    // The copy has to be made before the node is added, because the edge tests there move the
    // chain on.
    AddNonCollidingNode(new DataConfiguration(m_chain->GetConfiguration()), maxDifference);
  }
  return count;
}

void ConfigurationGraph::AddNonCollidingNode(DataConfiguration* pose, double maxDifference) {
  // The index equals the position in m_nodes, since nodes are only appended; SaveToFile refers to
  // neighbours by it.
  ConfigurationGraphElement* node = new ConfigurationGraphElement(pose, false, m_nodes.size());
  for (ConfigurationGraphElement* e : m_nodes) {
    if (e->IsColliding()) continue;
    const double d = e->GetIKData()->GetDifferenceFrom(pose, DataConfiguration::DiffPosAbsEffector);
    // Longer edges get more test poses: a difference of 0.73 gives int(7.8) = 7, and one below
    // 0.05 gives none, so the edge is accepted untested.
    if (d > maxDifference || !CanTravelFromTo(e->GetIKData(), pose, int(d * 10 + 0.5))) continue;
    // Both directions share one cost array, filled once for the four metrics, so an edge costs the
    // same either way.
    ConfigurationGraphElement::EdgeCosts costs = std::make_shared<std::array<double, 4>>();
    for (int metric = 0; metric < 4; ++metric)
      (*costs)[ConfigurationGraphElement::CostSlot(metric)] =
          e->GetIKData()->GetDifferenceFrom(pose, roadmapMetric(metric));
    e->AddNeighbour(node, costs);
    node->AddNeighbour(e, costs);
  }
  // Appended after the loop, so the node is never compared with itself.
  m_nodes.push_back(node);
  m_drawing->addChild(node->GetOsgRepresentation());
  node->SetVisible(true);
}

// With n = 4 the fractions are 0.2, 0.4, 0.6 and 0.8. The ends are not tested, so the caller must
// know that they are free; n of 0 or less returns true. Neither pose may be the working pose,
// which is overwritten here.
bool ConfigurationGraph::CanTravelFromTo(DataConfiguration* a, DataConfiguration* b, int n) {
  for (int i = 1; i <= n; ++i) {
    m_working->SetRelativeRotationFromInterpolation(a, b, double(i) / (n + 1));
    if (collides(m_working)) return false;
  }
  return true;
}

// Of equal differences the first node wins. Null means that there are no nodes or none is closer
// than 100000.
ConfigurationGraphElement* ConfigurationGraph::GetNearestConfiguration(DataConfiguration* pose,
                                                                       int metric) {
  ConfigurationGraphElement* nearest = nullptr;
  double best = 100000.0;
  for (ConfigurationGraphElement* e : m_nodes) {
    const double d = e->GetIKData()->GetDifferenceFrom(pose, roadmapMetric(metric));
    if (d < best) {
      best = d;
      nearest = e;
    }
  }
  return nearest;
}

std::vector<ConfigurationGraphElement*> ConfigurationGraph::GetNearestConfigurations(
    DataConfiguration* pose, int metric, unsigned long k) {
  k = std::min<unsigned long>(k, m_nodes.size());
  std::vector<ConfigurationGraphElement*> list;
  if (m_nodes.empty() || k == 0) return list;
  for (ConfigurationGraphElement* e : m_nodes) {
    const double d = e->GetIKData()->GetDifferenceFrom(pose, roadmapMetric(metric));
    // Insertion into a list kept sorted by the cost to keep, which is therefore set before the
    // node goes in. For k = 2 and differences 5, 3, 4 the list goes 5, then 3 5, then 3 4 after 5
    // is dropped. The next call overwrites these costs.
    auto at = list.begin();
    while (at != list.end() && (*at)->GetCostToKeep() < d) ++at;
    if (at == list.end() && list.size() >= k) continue;
    e->SetCostToKeep(d);
    list.insert(at, e);
    if (list.size() > k) list.pop_back();
  }
  return list;
}

unsigned ConfigurationGraph::ConvertToValid(DataConfiguration* pose, bool refine, bool add,
                                            bool /*unused*/, int metric) {
  ConfigurationGraphElement* nearest = GetNearestConfiguration(pose, metric);
  if (!nearest) return 0;
  unsigned result = 0;
  if (collides(pose) || !CanTravelFromTo(pose, nearest->GetIKData(), 10)) {
    // Must be measured before the next line overwrites the pose, after which the difference would
    // be lost.
    double d = nearest->GetIKData()->GetDifferenceFrom(pose, roadmapMetric(metric));
    pose->SetAllFrom(nearest->GetIKData());
    result = 1;
    if (refine && d > 0.0001) {
      // Up to 10 nodes for each of the metrics 1, 2 and 0, each node listed once, so at most 30
      // starting poses.
      std::vector<ConfigurationGraphElement*> candidates = GetNearestConfigurations(pose, 1, 10);
      for (int m : {2, 0})
        for (ConfigurationGraphElement* e : GetNearestConfigurations(pose, m, 10)) {
          bool listed = false;
          for (ConfigurationGraphElement* c : candidates) listed = listed || c == e;
          if (!listed) candidates.push_back(e);
        }
      DataConfiguration tmp(m_chain->GetConfiguration());
      for (ConfigurationGraphElement* c : candidates) {
        m_chain->ApplyConfiguration(c->GetIKData());
        for (int run = 0; run < 20; ++run) {
          // Saved ahead of each IK step, so when a step collides, tmp still holds the pose before
          // it.
          tmp.SetAllFrom(m_chain->GetConfiguration());
          m_chain->ComputeIK(5, false);
          if (m_chain->IsColliding()) break;
        }
        const double d2 = pose->GetDifferenceFrom(&tmp, roadmapMetric(metric));
        if (d2 < d) {
          d = d2;
          pose->SetAllFrom(&tmp);
          result = 2;
        }
      }
    }
  }
  // A pose within 0.001 of its nearest node is not added, which avoids near duplicates. The edge
  // range follows the spacing: a difference of 0.3 gives 0.6. Result 1 adds nothing, as the pose
  // then equals an existing node. Nodes get copies, so the caller keeps its pose.
  if (add && result == 0) {
    ConfigurationGraphElement* near0 = GetNearestConfiguration(pose, 0);
    const double d3 = pose->GetDifferenceFrom(near0->GetIKData(), DataConfiguration::DiffPosAbs);
    if (d3 > 0.001) AddNonCollidingNode(new DataConfiguration(pose), 2 * d3);
  } else if (add && result == 2) {
    AddNonCollidingNode(new DataConfiguration(pose), 0.1);
  }
  return result;
}

std::deque<DataConfiguration*> ConfigurationGraph::FindPath_BinaryHeap(DataConfiguration* start,
                                                                       DataConfiguration* goal,
                                                                       bool skipRefinement,
                                                                       bool add, int metric) {
  ResetElementsTmpValues();
  std::deque<DataConfiguration*> path;
  // May change the caller's start and goal poses in place and, with add set, append nodes. The
  // nearest nodes are therefore looked up afterwards.
  ConvertToValid(start, !skipRefinement, add, false, metric);
  ConvertToValid(goal, !skipRefinement, add, false, metric);
  ConfigurationGraphElement* s = GetNearestConfiguration(start, metric);
  ConfigurationGraphElement* g = GetNearestConfiguration(goal, metric);
  if (!s || !g) return path;

  // Selects which of the four stored edge costs the search adds up.
  const unsigned slot = ConfigurationGraphElement::CostSlot(metric);
  PlanningHeap<ConfigurationGraphElement, double> heap(std::numeric_limits<double>::max());
  s->SetIsInListA(true);
  heap.Add(s);
  while (!g->IsInListB()) {
    if (heap.IsEmpty()) return path;
    ConfigurationGraphElement* current = heap.GetFirst();
    current->SetIsInListB(true);
    heap.RemoveFirst();
    current->SetIsInListA(false);
    for (unsigned long i = 0; i < current->GetNumNeighbour(); ++i) {
      ConfigurationGraphElement* n = current->GetNeighbour(i);
      if (n->IsColliding() || n->IsInListB()) continue;
      const double cost = current->GetCostFromStart() + current->GetNeighbourCost(i, slot);
      if (!n->IsInListA()) {
        n->SetCurrentParent(current);
        n->SetCostFromStart(cost);
        n->SetCostToEnd(
            n->GetIKData()->GetDifferenceFrom(g->GetIKData(), DataConfiguration::DiffPosAbs));
        n->SetIsInListA(true);
        heap.Add(n);
      } else if (cost < n->GetCostFromStart()) {
        n->SetCostFromStart(cost);
        n->SetCurrentParent(current);
        heap.MoveUp(n->GetHeapIndex());
      }
    }
  }
  // The start never receives a parent, so the walk ends there. The poses still belong to the nodes
  // and must not be deleted by the caller.
  for (ConfigurationGraphElement* e = g; e; e = e->GetCurrentParent())
    path.push_front(e->GetIKData());
  return path;
}

void ConfigurationGraph::ResetElementsTmpValues() {
  for (ConfigurationGraphElement* e : m_nodes) {
    e->ResetTmp();
    e->SetVisible(false);
  }
}

void ConfigurationGraph::SaveToFile(const std::string& fileName) {
  std::ofstream out(fileName, std::ios::out | std::ios::trunc);
  // 17 significant digits are enough for a double to be read back exactly.
  out << std::setprecision(17);
  out << "NAME:\t" << m_name << "\n";
  out << "IKSET:\t" << m_chain->GetName() << "\n";
  out << "NODES:\t" << m_nodes.size() << "\n";
  for (ConfigurationGraphElement* e : m_nodes) out << e->ToString() << "\n";
  // Each edge is written twice, once from either end. Its costs appear in slot order, so metric 2
  // comes before metric 1.
  for (ConfigurationGraphElement* e : m_nodes) {
    out << e->GetIndex() << "\t" << e->GetNumNeighbour() << "\n";
    for (unsigned long i = 0; i < e->GetNumNeighbour(); ++i) {
      out << e->GetNeighbour(i)->GetIndex() << "\t";
      for (unsigned slot = 0; slot < 4; ++slot) out << e->GetNeighbourCost(i, slot) << "\t";
      out << "\n";
    }
  }
}

void ConfigurationGraph::LoadFromFile(const std::string& /*fileName*/) {
  KestrumObject::SimLogError("0271");
}
