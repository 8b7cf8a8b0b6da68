#include "Scene/MoveableObject.h"

#include <algorithm>

#include <ode/ode.h>
#include <osg/Matrixd>

#include "Foundation/NodeMask.h"
#include "Foundation/SimMath.h"
#include "Scene/ObjectDofChain.h"
#include "Scene/ObjectGeometry.h"
#include "Scene/ObjectPoiSet.h"

MoveableObject::MoveableObject(const std::string& name, const double& mass)
    : StaticObject(name),
      m_odeBody(nullptr),
      m_mass(mass),
      m_currentDofChain(nullptr),
      m_initialDofChain(nullptr) {
  dMassSetZero(&m_massDistribution);
  m_colour[0] = 0;
  m_colour[1] = 1;
  m_odeBody = dBodyCreate(KestrumObject::m_odeWorldGlobal);
  m_osgGraphics->setNodeMask(NM_MoveableGraphics);
  m_osgCollision->setNodeMask(NM_MoveableCollision);
  SetNodeClassType(CT_MoveableObject);
  m_osgDofChains = new osg::Group;
  m_osgDofChains->setName("DofChainsOfMoveable:" + name);
}

MoveableObject::~MoveableObject() {
  m_vDofChains.clear();
  // Destroying the body detaches the geometries still attached to it.
  if (m_odeBody) dBodyDestroy(m_odeBody);
  m_odeBody = nullptr;
  m_osgDofChains = nullptr;
}

MoveableObject* MoveableObject::GetFromVectorByName(std::vector<MoveableObject*>& objects,
                                                    const std::string& name) {
  for (MoveableObject* object : objects)
    if (object->GetName() == name) return object;
  return nullptr;
}

void MoveableObject::SetLinearVelocity(const double* v) {
  dBodySetLinearVel(m_odeBody, v[0], v[1], v[2]);
}

void MoveableObject::SetAngularVelocity(const double* v) {
  dBodySetAngularVel(m_odeBody, v[0], v[1], v[2]);
}

const double* MoveableObject::GetLinearVelocity() { return dBodyGetLinearVel(m_odeBody); }

const double* MoveableObject::GetAngularVelocity() { return dBodyGetAngularVel(m_odeBody); }

void MoveableObject::AddGeometry(ObjectGeometry* geometry) {
  addGeometry(geometry);
  AssignBodyToGeoms();
}

void MoveableObject::RemoveGeometry(ObjectGeometry* geometry, bool quiet) {
  removeGeometry(geometry, quiet);
  AssignBodyToGeoms();
}

void MoveableObject::AssignBodyToGeoms() {
  dMassSetZero(&m_massDistribution);
  for (ObjectGeometry* geometry : m_vGeometries) {
    dMass m;
    geometry->SetOdeBodyToGeom(m_odeBody, m);
    // A shape without volume (a zero size, a plane) carries no mass; the rigid-body library
    // refuses to move or turn a zero mass.
    if (geometry->GetMassDistributionFactor() > 0.0001 && m.mass > 0.0) {
      // The shape's mass comes centred at its own origin in its own axes; place it in the
      // object's frame before adding it.
      const double* rot = geometry->GetRotRel();
      const double* pos = geometry->GetPosRel();
      dMatrix3 r;
      dRFromAxisAndAngle(r, rot[1], rot[2], rot[3], rot[0]);
      dMassRotate(&m, r);
      dMassTranslate(&m, pos[0], pos[1], pos[2]);
      dMassAdd(&m_massDistribution, &m);
    }
  }
  // Scaled only to a positive total: the rigid-body library reports a zero mass as an error, and
  // a body without mass-carrying shapes or total keeps the mass it has.
  if (m_mass > 0.0 && m_massDistribution.mass > 0.0) {
    dMassAdjust(&m_massDistribution, m_mass);
    dMass centred = m_massDistribution;
    dMassTranslate(&centred, -centred.c[0], -centred.c[1], -centred.c[2]);
    dBodySetMass(m_odeBody, &centred);
  }
}

void MoveableObject::CopyTransformationToOdeBody() {
  dBodySetLinearVel(m_odeBody, 0, 0, 0);
  dBodySetAngularVel(m_odeBody, 0, 0, 0);
  dBodySetPosition(m_odeBody, m_posAbs[0], m_posAbs[1], m_posAbs[2]);
  dQuaternion q;
  SimMath::ConvertAxisAngleToQuaternion(m_rotAbs[0], m_rotAbs[1], m_rotAbs[2], m_rotAbs[3], q[0],
                                        q[1], q[2], q[3]);
  dBodySetQuaternion(m_odeBody, q);
}

void MoveableObject::Update() {
  SimMath::Copy3DPoint(dBodyGetPosition(m_odeBody), m_posAbs);
  const dReal* q = dBodyGetQuaternion(m_odeBody);
  SimMath::ConvertQuaternionToAxisAngle(q[0], q[1], q[2], q[3], m_rotAbs[0], m_rotAbs[1],
                                        m_rotAbs[2], m_rotAbs[3]);
  osg::Matrixd m = osg::Matrixd::translate(m_posAbs[0], m_posAbs[1], m_posAbs[2]);
  m.preMultRotate(osg::Quat(q[1], q[2], q[3], q[0]));

  for (ObjectPoiSet* set : m_vPoiSets) set->Update(m);
  for (ObjectGeometry* geometry : m_vGeometries) geometry->Update(m);
  for (ObjectDofChain* chain : m_vDofChains) chain->Update();
  // Gesture cameras ride along with the object as they do on a static object.
  updateGestureCameras(m);
  moveLabel(m);
}

void MoveableObject::ResetTransformation() {
  if (m_posAbsInit) SetPosition(m_posAbsInit[0], m_posAbsInit[1], m_posAbsInit[2]);
  if (m_rotAbsInit) SetRotation(m_rotAbsInit[0], m_rotAbsInit[1], m_rotAbsInit[2], m_rotAbsInit[3]);
  if (m_odeBody) {
    dBodySetLinearVel(m_odeBody, 0, 0, 0);
    dBodySetAngularVel(m_odeBody, 0, 0, 0);
    dBodySetForce(m_odeBody, 0, 0, 0);
    dBodySetTorque(m_odeBody, 0, 0, 0);
  }
}

// ---------------------------------------------------------------------------------------------
// Dof chains

void MoveableObject::AddDofChain(ObjectDofChain* chain) {
  if (chain->GetChainStart() != this) SimLogError("0451");
  if (GetDofChain(chain->GetName())) SimLogError("0452");
  m_vDofChains.push_back(chain);
  m_osgDofChains->addChild(chain->GetOsgGraphics());
}

void MoveableObject::RemoveDofChain(ObjectDofChain* chain, bool quiet) {
  auto it = std::find(m_vDofChains.begin(), m_vDofChains.end(), chain);
  if (it == m_vDofChains.end()) {
    if (!quiet) SimLogError("0462");
    return;
  }
  m_vDofChains.erase(it);
  if (m_currentDofChain == chain) m_currentDofChain = nullptr;
  if (m_initialDofChain == chain) m_initialDofChain = nullptr;
}

void MoveableObject::RemoveDofChainsHavingEndObject(StaticObject* object) {
  const std::vector<ObjectDofChain*> chains = m_vDofChains;
  for (ObjectDofChain* chain : chains) {
    if (chain->GetChainEnd() != object) continue;
    RemoveDofChain(chain, false);
    if (chain->IsFlaggedRemoved()) continue;
    // Its joints would otherwise keep this object tied to an object that left the scene.
    m_osgDofChains->removeChild(chain->GetOsgGraphics());
    chain->SetNodeParent(nullptr);
    KestrumNode::DeleteDetachedTree(chain);
  }
}

ObjectDofChain* MoveableObject::GetDofChain(std::string name) {
  const int idx = GetDofChainIdx(name);
  return idx < 0 ? nullptr : m_vDofChains[idx];
}

int MoveableObject::GetDofChainIdx(std::string name) {
  for (std::size_t i = 0; i < m_vDofChains.size(); ++i)
    if (m_vDofChains[i]->GetName() == name) return static_cast<int>(i);
  return -1;
}

// ---------------------------------------------------------------------------------------------
// Node tree

void MoveableObject::connectPersonal() {
  // Geometries, poi sets and gesture cameras as for a static object, then the dof chains. The
  // cameras are children here too: the node tree is what deletes them, and a camera on a door or
  // a drawer must move with it (Update) and leave it when removed (informRemovalOf).
  StaticObject::connectPersonal();
  for (ObjectDofChain* chain : m_vDofChains) chain->SetNodeParent(this);
}

void MoveableObject::validatePersonal(std::stringstream& errors, std::stringstream& warnings) {
  if (m_vGeometries.empty())
    errors << GetNodeClassTypeStr() << " \"" << GetNodeName() << "\" has any assigned geometry!\n";
}

void MoveableObject::informRemovalOf(KestrumNode*& node) {
  if (!node) return;
  if (ObjectGeometry* geometry = node->AsObjectGeometry()) {
    // An object that goes with its geometries keeps its body as it is until it is deleted.
    if (IsFlaggedRemoved()) return;
    removeGeometry(geometry, true);
    AssignBodyToGeoms();
  } else if (ObjectPoiSet* set = node->AsObjectPoiSet()) {
    RemovePoiSet(set, true);
  } else if (ObjectDofChain* chain = node->AsObjectDofChain()) {
    RemoveDofChain(chain, true);
  } else if (GestureRecognition::VirtualCamera* camera =
                 node->AsGestureRecognitionVirtualCamera()) {
    RemoveGestureCamera(camera, true);
  }
}
