#include "Scene/SceneModel.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include <ode/ode.h>
#include <osg/MatrixTransform>
#include <osg/Matrixd>

#include "Foundation/NodeMask.h"
#include "Foundation/OSGShapeCreator.h"
#include "Foundation/OrientedBoundingBox.h"
#include "Foundation/SimMath.h"
#include "Scene/MoveableObject.h"
#include "Scene/ObjectDof.h"
#include "Scene/ObjectDofChain.h"
#include "Scene/ObjectGeometry.h"
#include "Scene/ObjectPoiSet.h"
#include "Scene/SceneModelRule.h"
#include "Scene/StaticObject.h"

namespace {

// A top-level simple space that never destroys what it holds, with its user data.
dSpaceID createSpace(KestrumNode* owner, const char* text) {
  dSpaceID space = dSimpleSpaceCreate(nullptr);
  dSpaceSetCleanup(space, 0);
  dGeomSetData(reinterpret_cast<dGeomID>(space), new ODEGeomUserData(owner, text));
  return space;
}

void destroySpace(dSpaceID space) {
  dGeomID geom = reinterpret_cast<dGeomID>(space);
  delete static_cast<ODEGeomUserData*>(dGeomGetData(geom));
  dGeomSetData(geom, nullptr);
  dSpaceDestroy(space);
}

osg::ref_ptr<osg::Group> namedGroup(const char* name) {
  osg::ref_ptr<osg::Group> group = new osg::Group;
  group->setName(name);
  return group;
}

// The serial of the last scene made in this process.
std::atomic<std::uint64_t> lastSceneSerial{0};

void writeOptional(double* out, double x, double y, double z) {
  if (!out) return;
  out[0] = x;
  out[1] = y;
  out[2] = z;
}

}  // namespace

SceneModel::SceneModel(const std::string& name)
    : KestrumNode(CT_SceneModel),
      m_info(nullptr),
      m_name(name),
      m_odeSpaceMoveable(nullptr),
      m_odeSpaceStatic(nullptr),
      m_terrainGeometry(nullptr),
      m_serial(++lastSceneSerial) {
  m_odeSpaceStatic = createSpace(this, "SceneModel_StaticSpace");
  m_odeSpaceMoveable = createSpace(this, "SceneModel_MoveableSpace");

  double pos[3] = {0, 0, 0};
  double rot[4] = {0, 1, 0, 0};
  double size[3] = {10, 10, 0.001};
  m_terrainGeometry = new ObjectGeometry();
  m_terrainGeometry->Create(ObjectGeometry::ST_Plane, pos, rot, size, nullptr,
                            osg::Vec4d(1, 1, 1, 0.3));
  m_terrainGeometry->SetIsFloor(true);
  m_terrainGeometry->Update(osg::Matrixd::identity());
  m_terrainGeometry->GetOsgGraphics()->setNodeMask(NM_StaticGraphics);
  m_terrainGeometry->GetOsgCollision()->setNodeMask(NM_StaticCollision);

  m_osgRoot = namedGroup("SceneModel_sceneModelRoot");
  m_osgGraphics = namedGroup("SceneModel_graphics");
  m_osgCollision = namedGroup("SceneModel_collision");
  m_osgPoi = namedGroup("SceneModel_poi");
  m_osgDofChains = namedGroup("SceneModel_dofChains");
  m_osgGestureCameras = namedGroup("SceneModel_GestureRecognitionCameras");

  osg::ref_ptr<osg::MatrixTransform> axes = OSGShapeCreator::CreateAxis(50, 0.03);
  axes->setNodeMask(NM_SceneAxes);

  m_osgRoot->addChild(m_osgGraphics.get());
  m_osgRoot->addChild(m_osgCollision.get());
  m_osgRoot->addChild(m_osgPoi.get());
  m_osgRoot->addChild(m_osgDofChains.get());
  m_osgRoot->addChild(m_osgGestureCameras.get());
  m_osgRoot->addChild(m_terrainGeometry->GetOsgCollision());
  m_osgRoot->addChild(m_terrainGeometry->GetOsgGraphics());
  m_osgRoot->addChild(axes.get());
}

SceneModel::~SceneModel() {
  // Still here when the scene is deleted on its own, not through the node tree: the terrain goes
  // with it, before the space that holds its shape.
  if (m_terrainGeometry) KestrumNode::DeleteDetachedTree(m_terrainGeometry);
  m_terrainGeometry = nullptr;
  m_osgLoadedGraphics = nullptr;
  destroySpace(m_odeSpaceStatic);
  destroySpace(m_odeSpaceMoveable);
  m_odeSpaceStatic = nullptr;
  m_odeSpaceMoveable = nullptr;
  Clear();
  m_osgRoot = nullptr;
  m_osgGraphics = nullptr;
  m_osgCollision = nullptr;
  m_osgPoi = nullptr;
  m_osgDofChains = nullptr;
  m_osgGestureCameras = nullptr;
}

void SceneModel::Clear() {
  m_vStaticObjects.clear();
  m_vMoveableObjects.clear();
  m_vRules.clear();
  for (osg::Group* group :
       {m_osgGraphics.get(), m_osgCollision.get(), m_osgPoi.get(), m_osgGestureCameras.get()})
    group->removeChildren(0, group->getNumChildren());
}

// ---------------------------------------------------------------------------------------------
// Objects

void SceneModel::AddStaticObject(StaticObject* object) {
  m_vStaticObjects.push_back(object);
  m_osgGraphics->addChild(object->GetOsgGraphics());
  m_osgCollision->addChild(object->GetOsgCollision());
  m_osgPoi->addChild(object->GetOsgPoi());
  m_osgGestureCameras->addChild(object->GetOsgGestureCameras());
}

void SceneModel::AddMoveableObject(MoveableObject* object) {
  if (GetMoveableObject(object->GetName())) SimLogError("0456");
  m_vMoveableObjects.push_back(object);
  m_osgGraphics->addChild(object->GetOsgGraphics());
  m_osgCollision->addChild(object->GetOsgCollision());
  m_osgPoi->addChild(object->GetOsgPoi());
  m_osgGestureCameras->addChild(object->GetOsgGestureCameras());
  m_osgDofChains->addChild(object->GetOsgGraphicsDofChains());
}

void SceneModel::detachDrawings(StaticObject* object) {
  m_osgGraphics->removeChild(object->GetOsgGraphics());
  m_osgCollision->removeChild(object->GetOsgCollision());
  m_osgPoi->removeChild(object->GetOsgPoi());
  m_osgGestureCameras->removeChild(object->GetOsgGestureCameras());
}

void SceneModel::RemoveStaticObject(StaticObject* object, bool quiet) {
  if (!object || object->GetNodeClassType() != CT_StaticObject) SimLogError("0459");
  auto it = std::find(m_vStaticObjects.begin(), m_vStaticObjects.end(), object);
  if (it == m_vStaticObjects.end()) {
    if (!quiet) SimLogError("0458");
    return;
  }
  removeAllDofChainsHavingEndObject(object);
  detachDrawings(object);
  m_vStaticObjects.erase(it);
}

void SceneModel::RemoveMoveableObject(MoveableObject* object, bool quiet) {
  if (!object || object->GetNodeClassType() != CT_MoveableObject) SimLogError("0460");
  auto it = std::find(m_vMoveableObjects.begin(), m_vMoveableObjects.end(), object);
  if (it == m_vMoveableObjects.end()) {
    if (!quiet) SimLogError("0457");
    return;
  }
  removeAllDofChainsHavingEndObject(object);
  detachDrawings(object);
  m_osgDofChains->removeChild(object->GetOsgGraphicsDofChains());
  m_vMoveableObjects.erase(it);
}

StaticObject* SceneModel::GetStaticObject(const std::string& name) {
  if (StaticObject* object = StaticObject::GetFromVectorByName(m_vStaticObjects, name))
    return object;
  SimLogError("0681: There is not a static object with the name: \"" + name + "\" in the scene.");
}

MoveableObject* SceneModel::GetMoveableObject(const std::string& name) {
  return MoveableObject::GetFromVectorByName(m_vMoveableObjects, name);
}

std::vector<StaticObject*> SceneModel::GetObjectsWithInterfaces() {
  std::vector<StaticObject*> objects;
  for (StaticObject* object : m_vStaticObjects)
    if (object->GetNumInterfaces() > 0) objects.push_back(object);
  for (MoveableObject* object : m_vMoveableObjects)
    if (object->GetNumInterfaces() > 0) objects.push_back(object);
  return objects;
}

void SceneModel::removeAllDofChainsHavingEndObject(StaticObject* object) {
  for (MoveableObject* moveable : m_vMoveableObjects)
    moveable->RemoveDofChainsHavingEndObject(object);
}

// ---------------------------------------------------------------------------------------------
// Rules

void SceneModel::AddRule(SceneModelRule* rule) {
  if (GetRule(rule->GetName()))
    SimLogError("0483: duplicate scene rule name \"" + rule->GetName() + "\" detected!");
  m_vRules.push_back(rule);
}

void SceneModel::RemoveRule(SceneModelRule* rule, bool quiet) {
  auto it = std::find(m_vRules.begin(), m_vRules.end(), rule);
  if (it == m_vRules.end()) {
    if (!quiet) SimLogError("0461");
    return;
  }
  m_vRules.erase(it);
}

SceneModelRule* SceneModel::GetRule(const std::string& name) {
  for (SceneModelRule* rule : m_vRules)
    if (rule->GetName() == name) return rule;
  return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Dof chains, poi sets and gesture cameras

unsigned SceneModel::GetNumDofChains() {
  unsigned n = 0;
  for (MoveableObject* object : m_vMoveableObjects) n += object->GetNumDofChains();
  return n;
}

ObjectDofChain* SceneModel::GetDofChain(const unsigned& i) {
  unsigned index = i;
  for (MoveableObject* object : m_vMoveableObjects) {
    if (index < object->GetNumDofChains()) return object->GetDofChain(index);
    index -= object->GetNumDofChains();
  }
  return nullptr;
}

ObjectDofChain* SceneModel::GetDofChain(const std::string& name) {
  for (MoveableObject* object : m_vMoveableObjects)
    if (ObjectDofChain* chain = object->GetDofChain(name)) return chain;
  return nullptr;
}

std::vector<ObjectDofChain*> SceneModel::GetDofChainList() {
  std::vector<ObjectDofChain*> chains;
  for (MoveableObject* object : m_vMoveableObjects)
    for (unsigned i = 0; i < object->GetNumDofChains(); ++i)
      chains.push_back(object->GetDofChain(i));
  return chains;
}

void SceneModel::SetObjectCurrentChain(MoveableObject* object, ObjectDofChain* chain) {
  if (chain)
    chain->SetEnable(true);
  else if (object && object->GetCurrentDofChain())
    object->GetCurrentDofChain()->SetEnable(false);
}

void SceneModel::ShowDofChainsOfObject(MoveableObject* object) {
  for (ObjectDofChain* chain : GetDofChainList())
    chain->GetOsgGraphics()->setNodeMask(object && chain->GetChainStart() == object ? NM_DofChain
                                                                                    : 0u);
}

ObjectPoiSet* SceneModel::GetPoiSet(const std::string& name) {
  for (MoveableObject* object : m_vMoveableObjects)
    if (ObjectPoiSet* set = object->GetPoiSet(name)) return set;
  for (StaticObject* object : m_vStaticObjects)
    if (ObjectPoiSet* set = object->GetPoiSet(name)) return set;
  return nullptr;
}

std::vector<ObjectPoiSet*> SceneModel::GetPoiSetList() {
  std::vector<ObjectPoiSet*> sets;
  for (StaticObject* object : m_vStaticObjects)
    for (unsigned i = 0; i < object->GetNumPoiSets(); ++i) sets.push_back(object->GetPoiSet(i));
  for (MoveableObject* object : m_vMoveableObjects)
    for (unsigned i = 0; i < object->GetNumPoiSets(); ++i) sets.push_back(object->GetPoiSet(i));
  return sets;
}

unsigned SceneModel::GetNumGestureCameras() {
  unsigned n = 0;
  for (StaticObject* object : m_vStaticObjects) n += object->GetNumGestureCameras();
  for (MoveableObject* object : m_vMoveableObjects) n += object->GetNumGestureCameras();
  return n;
}

GestureRecognition::VirtualCamera* SceneModel::GetGestureCamera(const unsigned& i) {
  unsigned index = i;
  std::vector<StaticObject*> objects(m_vStaticObjects);
  objects.insert(objects.end(), m_vMoveableObjects.begin(), m_vMoveableObjects.end());
  for (StaticObject* object : objects) {
    if (index < object->GetNumGestureCameras()) return object->GetGestureCamera(index);
    index -= object->GetNumGestureCameras();
  }
  return nullptr;
}

GestureRecognition::VirtualCamera* SceneModel::GetGestureCamera(const std::string& name) {
  for (StaticObject* object : m_vStaticObjects)
    if (GestureRecognition::VirtualCamera* camera = object->GetGestureCamera(name)) return camera;
  for (MoveableObject* object : m_vMoveableObjects)
    if (GestureRecognition::VirtualCamera* camera = object->GetGestureCamera(name)) return camera;
  return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Queries

double SceneModel::terrainHeight() {
  return m_terrainGeometry ? m_terrainGeometry->GetPosRel()[2] : 0.0;
}

bool SceneModel::GetFloorHeightAt(const double& x, const double& y, const double& z, double& height,
                                  double* normal) {
  height = terrainHeight();
  writeOptional(normal, 0, 0, 1);
  const double origin[3] = {x, y, z};
  const double down[3] = {0, 0, -1};
  for (StaticObject* object : m_vStaticObjects) {
    double point[3], pointNormal[3];
    if (!object->CastRayOnObject(origin, down, true, point, pointNormal)) continue;
    if (point[2] > height) {
      height = point[2];
      if (normal) SimMath::Copy3DPoint(pointNormal, normal);
    }
  }
  return true;
}

bool SceneModel::ComputeSceneAABB(double* centre, double* size, double* min, double* max) {
  if (!m_osgCollision.valid()) return false;
  OrientedBoundingBox box;
  box.ComputeAABB(m_osgCollision.get());
  double c[3], s[3];
  SimMath::Copy3DPoint(box.GetPosPtr(), c);
  SimMath::Copy3DPoint(box.GetSizePtr(), s);

  const double t = terrainHeight();
  const double top = c[2] + s[2] / 2.0;
  c[2] = (t + top) / 2.0;
  s[2] = top - t;

  writeOptional(centre, c[0], c[1], c[2]);
  writeOptional(size, s[0], s[1], s[2]);
  writeOptional(min, c[0] - s[0] / 2.0, c[1] - s[1] / 2.0, c[2] - s[2] / 2.0);
  writeOptional(max, c[0] + s[0] / 2.0, c[1] + s[1] / 2.0, c[2] + s[2] / 2.0);
  return true;
}

bool SceneModel::ComputeFloorAABB(double* centre, double* size, double* min, double* max) {
  double sceneMin[3], sceneMax[3];
  if (!ComputeSceneAABB(nullptr, nullptr, sceneMin, sceneMax)) return false;

  double zLow = 0.0, zHigh = 0.0;
  for (StaticObject* object : m_vStaticObjects) {
    for (unsigned i = 0; i < object->GetNumGeometries(); ++i) {
      ObjectGeometry* geometry = object->GetGeometry(i);
      if (!geometry->IsFloor() || !geometry->GetOdeGeom()) continue;
      dReal aabb[6];
      dGeomGetAABB(geometry->GetOdeGeom(), aabb);
      zLow = std::min(zLow, static_cast<double>(aabb[4]));
      zHigh = std::max(zHigh, static_cast<double>(aabb[5]));
    }
  }

  writeOptional(centre, (sceneMin[0] + sceneMax[0]) / 2.0, (sceneMin[1] + sceneMax[1]) / 2.0,
                (zLow + zHigh) / 2.0);
  writeOptional(size, std::fabs(sceneMax[0] - sceneMin[0]), std::fabs(sceneMax[1] - sceneMin[1]),
                std::fabs(zHigh - zLow));
  writeOptional(min, sceneMin[0], sceneMin[1], zLow);
  writeOptional(max, sceneMax[0], sceneMax[1], zHigh);
  return true;
}

std::map<dBodyID, KestrumNode*> SceneModel::GetOdeBodyList() {
  std::map<dBodyID, KestrumNode*> bodies;
  for (MoveableObject* object : m_vMoveableObjects) bodies.emplace(object->GetOdeBody(), object);
  for (MoveableObject* object : m_vMoveableObjects)
    for (unsigned c = 0; c < object->GetNumDofChains(); ++c) {
      ObjectDofChain* chain = object->GetDofChain(c);
      if (chain->GetNumDof() == 0) continue;
      ObjectDof* first = chain->GetDof(0);
      if (first->GetOdeBodyPrev()) bodies.emplace(first->GetOdeBodyPrev(), first);
      for (unsigned d = 0; d < chain->GetNumDof(); ++d) {
        ObjectDof* dof = chain->GetDof(d);
        if (dof->GetOdeBodyNext()) bodies.emplace(dof->GetOdeBodyNext(), dof);
      }
    }
  return bodies;
}

std::map<dGeomID, KestrumNode*> SceneModel::GetOdeGeomList() {
  std::map<dGeomID, KestrumNode*> geoms;
  std::vector<StaticObject*> objects(m_vMoveableObjects.begin(), m_vMoveableObjects.end());
  objects.insert(objects.end(), m_vStaticObjects.begin(), m_vStaticObjects.end());
  for (StaticObject* object : objects)
    for (unsigned i = 0; i < object->GetNumGeometries(); ++i) {
      ObjectGeometry* geometry = object->GetGeometry(i);
      if (geometry->GetOdeGeom()) geoms.emplace(geometry->GetOdeGeom(), geometry);
    }
  return geoms;
}

// ---------------------------------------------------------------------------------------------
// Per step

void SceneModel::Update() {
  for (MoveableObject* object : m_vMoveableObjects) object->Update();
  for (StaticObject* object : m_vStaticObjects) object->Update();
  for (SceneModelRule* rule : m_vRules)
    if (rule->AreAllConditionsVerified()) rule->ApplyResults();
}

void SceneModel::Reset() {
  for (MoveableObject* object : m_vMoveableObjects) {
    for (unsigned c = 0; c < object->GetNumDofChains(); ++c) object->GetDofChain(c)->Reset();
    if (object->GetInitialDofChain())
      object->GetInitialDofChain()->SetEnable(true);
    else if (object->GetCurrentDofChain())
      object->GetCurrentDofChain()->SetEnable(false);
    object->ResetTransformation();
    object->CopyTransformationToOdeBody();
  }
  for (SceneModelRule* rule : m_vRules) rule->Reset();
}

osg::ref_ptr<osg::Group> SceneModel::CreateOsgNodeForSimEditor() {
  osg::ref_ptr<osg::Group> group = namedGroup("SceneGraphics");
  for (StaticObject* object : m_vStaticObjects)
    group->addChild(object->CreateOsgNodeForSimEditor().get());
  for (MoveableObject* object : m_vMoveableObjects)
    group->addChild(object->CreateOsgNodeForSimEditor().get());
  return group;
}

// ---------------------------------------------------------------------------------------------
// Node tree

void SceneModel::connectPersonal() {
  SetNodeName(m_name);
  for (StaticObject* object : m_vStaticObjects) object->SetNodeParent(this);
  for (MoveableObject* object : m_vMoveableObjects) object->SetNodeParent(this);
  for (SceneModelRule* rule : m_vRules) rule->SetNodeParent(this);
  if (m_terrainGeometry) m_terrainGeometry->SetNodeParent(this);
}

void SceneModel::informRemovalOf(KestrumNode*& node) {
  if (!node) return;
  if (node == m_terrainGeometry) m_terrainGeometry = nullptr;
  if (MoveableObject* moveable = node->AsMoveableObject())
    RemoveMoveableObject(moveable, true);
  else if (StaticObject* object = node->AsStaticObject())
    RemoveStaticObject(object, true);
  else if (SceneModelRule* rule = node->AsSceneModelRule())
    RemoveRule(rule, true);
}

void SceneModel::connectOdeGeometryPersonal() {
  if (m_terrainGeometry) setOdeParentSpace(m_odeSpaceStatic, m_terrainGeometry->GetOdeGeom());
  for (StaticObject* object : m_vStaticObjects)
    setOdeParentSpace(m_odeSpaceStatic, reinterpret_cast<dGeomID>(object->GetObjectSpace()));
  for (MoveableObject* object : m_vMoveableObjects)
    setOdeParentSpace(m_odeSpaceMoveable, reinterpret_cast<dGeomID>(object->GetObjectSpace()));
}
