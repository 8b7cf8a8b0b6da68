#include "Motion/Planning/CollisionAvoidanceManager.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>

#include <ode/ode.h>

#include "Foundation/SimRandom.h"
#include "Foundation/SimReadFiles.h"
#include "Human/Model/HumanModel.h"
#include "Motion/IK/BoneIKChain.h"
#include "Motion/IK/BoneIKManager.h"
#include "Motion/IK/IKJacobian.h"
#include "Motion/Planning/CollisionGraph.h"
#include "Motion/Planning/ConfigurationGraph.h"
#include "Motion/Planning/RapidlyExploringTree.h"
#include "Scene/ObjectGeometry.h"
#include "Scene/SceneModel.h"
#include "Scene/StaticObject.h"

namespace {

// The floor graphs built in this process, under everything their build read; bounded: emptied
// when it holds kMaxFloorGraphs graphs.
using FloorGraphs = std::map<std::vector<std::uint64_t>, std::unique_ptr<CollisionGraph>>;
const std::size_t kMaxFloorGraphs = 8;

FloorGraphs& floorGraphs() {
  static FloorGraphs graphs;
  return graphs;
}

std::mutex& floorGraphLock() {
  static std::mutex lock;
  return lock;
}

unsigned cellsAlong(double lo, double hi, double density) {
  return static_cast<unsigned>((hi - lo) * density + 0.5);
}

double secondsSince(std::clock_t start) {
  return static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
}

}  // namespace

CollisionAvoidanceManager::CollisionAvoidanceManager() : m_drawing(new osg::MatrixTransform()) {
  m_drawing->setNodeMask(0x10000u);
}

CollisionAvoidanceManager::~CollisionAvoidanceManager() {
  for (CollisionGraph* g : m_collisionGraphs) delete g;
  for (ConfigurationGraph* g : m_configurationGraphs) delete g;
  delete m_treeA;
  delete m_treeB;
  delete m_base;
  delete m_trial;
  Reset();
}

void CollisionAvoidanceManager::SetRandomSeed(unsigned seed) {
  m_seeded = true;
  m_seed = seed;
}

void CollisionAvoidanceManager::seedRandom(BoneIKChain* chain) const {
  if (!m_seeded) return;
  SimRandom::Seed(m_seed);
  if (chain && chain->GetJacobian()) chain->GetJacobian()->SetRandomSeed(m_seed);
}

void CollisionAvoidanceManager::Reset() {
  m_drawing->removeChildren(0, m_drawing->getNumChildren());
}

BoneIKChain* CollisionAvoidanceManager::chainNamed(const std::string& name) const {
  if (!m_human || !m_human->GetIKManager()) return nullptr;
  return m_human->GetIKManager()->GetChain(name);
}

void CollisionAvoidanceManager::gatherStaticGeometries(std::vector<ObjectGeometry*>& list,
                                                       bool nonFloorOnly) const {
  if (!m_scene) return;
  for (unsigned i = 0; i < m_scene->GetNumStaticObjects(); ++i) {
    StaticObject* object = m_scene->GetStaticObject(i);
    for (unsigned j = 0; j < object->GetNumGeometries(); ++j)
      if (!nonFloorOnly || !object->GetGeometry(j)->IsFloor())
        list.push_back(object->GetGeometry(j));
  }
}

void CollisionAvoidanceManager::graphLayout(double density, const double* min, const double* max,
                                            double* lo, double* hi, unsigned* n,
                                            std::vector<ObjectGeometry*>& list) const {
  for (int a = 0; a < 3; ++a) {
    lo[a] = min ? min[a] : 0.0;
    hi[a] = max ? max[a] : 0.0;
  }
  double sceneMin[3], sceneMax[3];
  if (m_scene && m_scene->ComputeSceneAABB(nullptr, nullptr, sceneMin, sceneMax))
    for (int a = 0; a < 3; ++a) {
      lo[a] = std::min(lo[a], sceneMin[a]);
      hi[a] = std::max(hi[a], sceneMax[a]);
    }
  lo[2] -= 0.01;
  hi[2] += 2.0;
  for (int a = 0; a < 3; ++a) n[a] = cellsAlong(lo[a], hi[a], density);
  gatherStaticGeometries(list, false);
  if (m_scene && m_scene->GetTerrainGeometry()) list.push_back(m_scene->GetTerrainGeometry());
}

CollisionGraph* CollisionAvoidanceManager::CreateCollisionGraph(const std::string& name,
                                                                double density, bool floorOnly,
                                                                const double* min,
                                                                const double* max) {
  double lo[3], hi[3];
  unsigned n[3];
  std::vector<ObjectGeometry*> list;
  graphLayout(density, min, max, lo, hi, n, list);
  CollisionGraph* graph = new CollisionGraph(name, CollisionGraph::NT_26);
  graph->Create(n[0], n[1], n[2], lo, hi, list, floorOnly);
  return graph;
}

CollisionGraph* CollisionAvoidanceManager::CreateFloorGraph(const std::string& name, double density,
                                                            const double* min, const double* max) {
  double lo[3], hi[3];
  unsigned n[3];
  std::vector<ObjectGeometry*> list;
  graphLayout(density, min, max, lo, hi, n, list);
  // Everything the build reads: the scene, the grid, and each geometry as the collision tests
  // see it (which one, its shape, whether it is a floor, its place, turn and extent).
  std::vector<std::uint64_t> key = {m_scene ? m_scene->GetSerial() : 0, n[0], n[1], n[2]};
  const auto addBits = [&key](const double* values, int count) {
    for (int i = 0; i < count; ++i) {
      std::uint64_t bits;
      std::memcpy(&bits, &values[i], sizeof bits);
      key.push_back(bits);
    }
  };
  addBits(lo, 3);
  addBits(hi, 3);
  for (ObjectGeometry* g : list) {
    dGeomID geom = g->GetOdeGeom();
    key.push_back(reinterpret_cast<std::uintptr_t>(g));
    key.push_back(reinterpret_cast<std::uintptr_t>(geom));
    key.push_back(static_cast<std::uint64_t>(g->GetShapeType()));
    key.push_back(g->IsFloor() ? 1 : 0);
    if (!geom) continue;
    key.push_back(static_cast<std::uint64_t>(dGeomGetClass(geom)));
    dReal aabb[6];
    dGeomGetAABB(geom, aabb);
    addBits(aabb, 6);
    // Planes are not placeable: their AABB is infinite and their parameters say where they are.
    if (dGeomGetClass(geom) == dPlaneClass) {
      dVector4 plane;
      dGeomPlaneGetParams(geom, plane);
      addBits(plane, 4);
      continue;
    }
    addBits(dGeomGetPosition(geom), 3);
    addBits(dGeomGetRotation(geom), 12);
  }
  const std::lock_guard<std::mutex> hold(floorGraphLock());
  FloorGraphs& kept = floorGraphs();
  const auto found = kept.find(key);
  if (found != kept.end()) {
    KestrumObject::SimLog("Copying the collision graph [" + std::to_string(n[0]) + "x" +
                          std::to_string(n[1]) + "x" + std::to_string(n[2]) +
                          "] built before for this scene\n");
    return found->second->CopyAs(name);
  }
  CollisionGraph* graph = new CollisionGraph(name, CollisionGraph::NT_26);
  graph->Create(n[0], n[1], n[2], lo, hi, list, true);
  if (kept.size() >= kMaxFloorGraphs) kept.clear();
  kept[key].reset(graph->CopyAs(name));
  return graph;
}

CollisionGraph* CollisionAvoidanceManager::CreateCollisionGraph2D(const std::string& name,
                                                                  double density, const double* min,
                                                                  const double* max) {
  CollisionGraph* graph = new CollisionGraph(name, CollisionGraph::NT_16);
  double lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
  if (min && max) {
    std::copy(min, min + 3, lo);
    std::copy(max, max + 3, hi);
  } else if (m_scene) {
    m_scene->ComputeSceneAABB(nullptr, nullptr, lo, hi);
  }
  std::vector<ObjectGeometry*> list;
  gatherStaticGeometries(list, true);
  graph->Create(cellsAlong(lo[0], hi[0], density), cellsAlong(lo[1], hi[1], density), 1, lo, hi,
                list, false);
  return graph;
}

void CollisionAvoidanceManager::AddCollisionGraph(CollisionGraph* graph) {
  if (GetCollisionGraph(graph->GetName())) KestrumObject::SimLogError("0219");
  m_collisionGraphs.push_back(graph);
}

CollisionGraph* CollisionAvoidanceManager::GetCollisionGraph(const std::string& name) const {
  for (CollisionGraph* g : m_collisionGraphs)
    if (g->GetName() == name) return g;
  return nullptr;
}

CollisionGraph* CollisionAvoidanceManager::GetCollisionGraph(unsigned index) const {
  return index < m_collisionGraphs.size() ? m_collisionGraphs[index] : nullptr;
}

void CollisionAvoidanceManager::CreateConfigurationGraph(const std::string& name,
                                                         const std::string& chainName,
                                                         unsigned long count, bool save,
                                                         const std::string& fileName) {
  if (GetConfigurationGraph(name)) KestrumObject::SimLogError("0221");
  BoneIKChain* chain = chainNamed(chainName);
  if (!chain) KestrumObject::SimLogError("0222");
  seedRandom(chain);
  ConfigurationGraph* graph = new ConfigurationGraph(name, chain, m_scene);
  std::cout << "Creating configuration Graph: " << name << "\n";
  graph->Create(static_cast<unsigned long>(count * 0.8), ConfigurationGraph::CS_NearObstacle, 0.1);
  graph->Create(static_cast<unsigned long>(count * (1.0 - 0.8)), ConfigurationGraph::CS_Free, 0.2);
  m_configurationGraphs.push_back(graph);
  m_drawing->addChild(graph->GetOsgRepresentation());
  if (!save) return;
  if (fileName.empty()) KestrumObject::SimLogError("0223");
  graph->SaveToFile(fileName);
}

void CollisionAvoidanceManager::LoadConfigurationGraph(const std::string& fileName) {
  SimReadFiles::Note(fileName);
  std::ifstream in(fileName);
  char key[1024] = "", name[1024] = "", chainKey[1024] = "", chainName[1024] = "";
  in.getline(key, sizeof key, '\t');
  in.getline(name, sizeof name);
  in.getline(chainKey, sizeof chainKey, '\t');
  in.getline(chainName, sizeof chainName);
  in.close();
  if (GetConfigurationGraph(name)) KestrumObject::SimLogError("0224");
  BoneIKChain* chain = chainNamed(chainName);
  if (!chain) KestrumObject::SimLogError("0225");
  ConfigurationGraph graph(name, chain, m_scene);
  graph.LoadFromFile(fileName);
}

ConfigurationGraph* CollisionAvoidanceManager::GetConfigurationGraph(
    const std::string& name) const {
  for (ConfigurationGraph* g : m_configurationGraphs)
    if (g->GetName() == name) return g;
  return nullptr;
}

ConfigurationGraph* CollisionAvoidanceManager::GetConfigurationGraph(unsigned index) const {
  return index < m_configurationGraphs.size() ? m_configurationGraphs[index] : nullptr;
}

bool CollisionAvoidanceManager::MakeCollisionFreeData(DataConfiguration* pose, unsigned rounds,
                                                      double amplitude, double limit,
                                                      double timeLimit) {
  std::cout << "Making collision free data... ";
  const std::clock_t start = std::clock();
  BoneIKChain* chain = chainNamed(pose->GetCreatorName());
  if (!chain) KestrumObject::SimLogError("0228");
  seedRandom(chain);
  chain->ApplyConfiguration(pose);
  if (!chain->IsColliding()) {
    std::cout << "Done! [d=0.0]\n";
    return true;
  }
  double bestAccepted = 10000.0, bestFree = 10000.0;
  bool found = false;
  delete m_base;
  delete m_trial;
  m_base = new DataConfiguration(chain->GetConfiguration());
  m_trial = new DataConfiguration(m_base);
  if (rounds == 0) {
    std::cout << "Failed!\n";
    return false;
  }
  // Fewer than ten rounds still report and re-solve every round.
  const unsigned step = std::max(1u, rounds / 10);
  for (unsigned i = 0; i < rounds; ++i) {
    if (i > 0 && i % step == 0) {
      std::cout << "\b\b\b" << 100 * i / rounds << "%";
      limit = chain->ComputeIK(5000, 0.0001, false);
      m_base->SetAllFrom(chain->GetConfiguration());
    }
    m_trial->SetAnglesFrom(m_base);
    m_trial->RandomizeAngles(amplitude);
    chain->ApplyConfiguration(m_trial);
    for (int k = 0; k < 5000; ++k) {
      if (chain->IsColliding()) break;
      const double d = chain->GetAvgDistFromTargets();
      if (d < limit) {
        if (d < bestAccepted) {
          bestAccepted = d;
          pose->SetAllFrom(chain->GetConfiguration());
        }
        found = true;
        break;
      }
      if (!found && d < bestFree) {
        bestFree = d;
        pose->SetAllFrom(chain->GetConfiguration());
      }
      chain->ComputeIK(1, false);
    }
    if (found && secondsSince(start) > timeLimit) break;
  }
  if (found)
    std::cout << "Done! [d=" << bestAccepted << "]\n";
  else
    std::cout << "Failed!\n";
  return found;
}

std::vector<double> CollisionAvoidanceManager::GetPathTimeDistribution(
    const std::deque<DataConfiguration*>& path, DataConfiguration::DifferenceMetric metric,
    double* total) {
  if (path.size() == 1) KestrumObject::SimLogError("0368");
  std::vector<double> fractions;
  double sum = 0.0;
  for (std::size_t k = 1; k < path.size(); ++k) {
    fractions.push_back(path[k]->GetDifferenceFrom(path[k - 1], metric));
    sum += fractions.back();
  }
  // Shares of the summed length, so the motion lasts the time it is given; over the end-to-end
  // difference a detour would last longer and a path back to its start would divide by zero. A
  // path that does not move splits the time evenly.
  for (double& f : fractions) f = sum > 0.0 ? f / sum : 1.0 / fractions.size();
  if (total) *total = sum;
  return fractions;
}
