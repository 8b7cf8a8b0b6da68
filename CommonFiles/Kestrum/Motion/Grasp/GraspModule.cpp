#include "Motion/Grasp/GraspModule.h"

#include <cmath>
#include <iostream>

#include "Body/Bone.h"
#include "Body/BoneGeometry.h"
#include "Body/BoneJoint.h"
#include "Body/BoneJointManager.h"
#include "Body/BoneManager.h"
#include "Body/BonePoi.h"
#include "Body/DataConfiguration.h"
#include "Body/DataDof.h"
#include "Body/DataJoint.h"
#include "Body/DataKinematic.h"
#include "Body/DataKinematicSequence.h"
#include "Foundation/KestrumObject.h"
#include "Foundation/SimXml.h"
#include "Human/Model/HumanModel.h"
#include "Human/Model/MotionManager.h"
#include "Motion/IK/BoneIKChain.h"
#include "Motion/IK/BoneIKChainNode.h"
#include "Scene/StaticObject.h"

const std::string GraspModule::s_vStrHandName[GraspModule::NumHands] = {"LeftHand", "RightHand"};
const std::string GraspModule::s_vStrFingerName[GraspModule::NumFingers] = {
    "Thumb", "Index", "Middle", "Ring", "Pinky"};
const std::string
    GraspModule::s_vStrFingerChainName[GraspModule::NumHands][GraspModule::NumFingers] = {
        {"IK_GRASP_LEFT_THUMB", "IK_GRASP_LEFT_INDEX", "IK_GRASP_LEFT_MIDDLE", "IK_GRASP_LEFT_RING",
         "IK_GRASP_LEFT_PINKY"},
        {"IK_GRASP_RIGHT_THUMB", "IK_GRASP_RIGHT_INDEX", "IK_GRASP_RIGHT_MIDDLE",
         "IK_GRASP_RIGHT_RING", "IK_GRASP_RIGHT_PINKY"}};

namespace {

const char* const kGraspSidePrefix[GraspModule::NumHands] = {"Left", "Right"};
// Fingertip points by hand and finger (thumb to pinky).
const BonePoi::Id kGraspFingertip[GraspModule::NumHands][GraspModule::NumFingers] = {
    {BonePoi::LeftThumbFingertip, BonePoi::LeftIndexFingertip, BonePoi::LeftMiddleFingertip,
     BonePoi::LeftRingFingertip, BonePoi::LeftPinkyFingertip},
    {BonePoi::RightThumbFingertip, BonePoi::RightIndexFingertip, BonePoi::RightMiddleFingertip,
     BonePoi::RightRingFingertip, BonePoi::RightPinkyFingertip}};
const BonePoi::Id kGraspPalm[GraspModule::NumHands] = {BonePoi::LeftPalm, BonePoi::RightPalm};
const unsigned kGraspSweepSteps = 20;

dGeomID graspGeomOf(Bone* bone) {
  return bone && bone->GetGeometry() ? bone->GetGeometry()->GetOdeGeom() : nullptr;
}

// Deletes a chain that never joined the node tree together with its nodes.
void deleteGraspChain(BoneIKChain* chain) {
  if (!chain) return;
  std::vector<BoneIKChainNode*> nodes;
  for (unsigned i = 0; i < chain->GetNumNodes(); ++i) nodes.push_back(chain->GetNode(i));
  delete chain;
  for (BoneIKChainNode* node : nodes) delete node;
}

struct GraspObjectCollision {
  GraspModule* module;
  dContactGeom* buffer;
  int flags;
  bool touched;
  std::vector<CollisionContactPoint*>* contacts;
};

void graspObjectNearCallback(void* data, dGeomID a, dGeomID b) {
  GraspObjectCollision* c = static_cast<GraspObjectCollision*>(data);
  if (!c->contacts && c->touched) return;
  const int n = dCollide(a, b, c->flags, c->buffer, sizeof(dContactGeom));
  if (n <= 0) return;
  c->touched = true;
  if (!c->contacts) return;
  for (int i = 0; i < n; ++i) {
    CollisionContactPoint* point = new CollisionContactPoint();
    for (int k = 0; k < 3; ++k) {
      point->m_pos[k] = c->buffer[i].pos[k];
      point->m_normal[k] = c->buffer[i].normal[k];
    }
    point->m_geom1 = c->buffer[i].g1;
    point->m_geom2 = c->buffer[i].g2;
    c->contacts->push_back(point);
  }
}

}  // namespace

GraspModule::GraspModule() : m_osgGraphics(new osg::Group()), m_contacts() {
  m_osgGraphics->setName("GraspModule_graphics");
  m_osgGraphics->setNodeMask(0x200000);
}

GraspModule::~GraspModule() {
  m_osgGraphics->removeChildren(0, m_osgGraphics->getNumChildren());
  for (auto& hand : m_fingerChains)
    for (BoneIKChain*& chain : hand) {
      deleteGraspChain(chain);
      chain = nullptr;
    }
}

// ---- Model ------------------------------------------------------------------------------------

void GraspModule::Init() {
  for (int h = 0; h < NumHands; ++h)
    for (int f = 0; f < NumFingers; ++f) {
      getFingerJoints(Hand(h), Finger(f));
      getFingerGeoms(Hand(h), Finger(f));
    }
  for (int h = 0; h < NumHands; ++h)
    m_palmGeom[h] = graspGeomOf(m_human->GetBoneManager()->GetBone(s_vStrHandName[h]));
  for (int h = 0; h < NumHands; ++h)
    for (int f = 0; f < NumFingers; ++f) {
      getFingerCollisionPairs(Hand(h), Finger(f));
      createFingerIKChain(Hand(h), Finger(f));
    }
}

void GraspModule::getFingerJoints(const Hand& hand, const Finger& finger) {
  std::vector<BoneJoint*>& joints = m_vFingerJoints[hand][finger];
  joints.clear();
  BoneJoint* joint = m_human->GetJointManager()->GetJoint(std::string(kGraspSidePrefix[hand]) +
                                                          s_vStrFingerName[finger] + "A_joint");
  while (joint) {
    joints.push_back(joint);
    Bone* child = joint->GetBoneChild();
    joint = child && child->GetNumChildren() > 0 ? child->GetChild(0u) : nullptr;
  }
}

void GraspModule::getFingerGeoms(const Hand& hand, const Finger& finger) {
  std::vector<dGeomID>& geoms = m_vFingerGeoms[hand][finger];
  geoms.clear();
  const std::vector<BoneJoint*>& joints = m_vFingerJoints[hand][finger];
  for (unsigned i = finger == Thumb ? 1 : 0; i < joints.size(); ++i)
    geoms.push_back(graspGeomOf(joints[i]->GetBoneChild()));
}

void GraspModule::getFingerCollisionPairs(const Hand& hand, const Finger& finger) {
  std::vector<dGeomID>& first = m_vFingerPairsFirst[hand][finger];
  std::vector<dGeomID>& second = m_vFingerPairsSecond[hand][finger];
  first.clear();
  second.clear();
  const std::vector<BoneJoint*>& joints = m_vFingerJoints[hand][finger];
  if (joints.empty()) return;
  std::vector<dGeomID> segments;
  for (BoneJoint* joint : joints) segments.push_back(graspGeomOf(joint->GetBoneParent()));
  segments.push_back(graspGeomOf(joints.back()->GetBoneChild()));
  for (unsigned i = 0; i < segments.size(); ++i)
    for (unsigned j = i + 2; j < segments.size(); ++j) {
      first.push_back(segments[i]);
      second.push_back(segments[j]);
      std::cout << i << " - " << j << "\n";
    }
}

BonePoi* GraspModule::findPoi(const int& id) const {
  return m_human->GetPoi(static_cast<BonePoi::Id>(id));
}

void GraspModule::createFingerIKChain(const Hand& hand, const Finger& finger) {
  deleteGraspChain(m_fingerChains[hand][finger]);
  m_fingerChains[hand][finger] = nullptr;
  BonePoi* tip = findPoi(kGraspFingertip[hand][finger]);
  if (!tip) KestrumObject::SimLogError("0414");
  const std::vector<BoneJoint*>& joints = m_vFingerJoints[hand][finger];
  if (joints.empty()) return;
  BoneIKChain* chain = new BoneIKChain(s_vStrFingerChainName[hand][finger],
                                       m_human->GetBoneManager(), m_human->GetJointManager());
  chain->AddNode(BoneIKChainNode::CNT_Root, joints.front()->GetName(), nullptr, nullptr);
  for (unsigned i = 1; i < joints.size(); ++i)
    chain->AddNode(BoneIKChainNode::CNT_Joint, joints[i]->GetName(), nullptr, nullptr);
  Bone* bone = tip->GetParent();
  std::string parent = bone->GetParent()->GetName();
  const double* rel = bone->GetPosRelFromParentJoint();
  const double* point = tip->GetPoint();
  double offset[3] = {rel[0] + point[0], rel[1] + point[1], rel[2] + point[2]};
  chain->AddNode(BoneIKChainNode::CNT_EffectorPosition,
                 BonePoi::ConvertIdToString(kGraspFingertip[hand][finger]), &parent, offset);
  chain->Construct();
  for (unsigned n = 0; n < chain->GetNumNodes(); ++n) {
    BoneIKChainNode* node = chain->GetNode(n);
    for (unsigned s = 0; s < node->GetNumSubNodes(); ++s) node->SetRandomWhenLimit(s, false);
  }
  m_fingerChains[hand][finger] = chain;
}

void GraspModule::SetIkChain(const Hand& hand, const OrientationType& type, BoneIKChain* chain) {
  if (!chain) KestrumObject::SimLogError("0412");
  if (type == Loose && chain->GetNumEffectors() != 2) KestrumObject::SimLogError("0413");
  if (type == Strict && chain->GetNumEffectors() != 3) KestrumObject::SimLogError("0414");
  if (type == Loose || type == Strict) m_handChains[hand][type] = chain;
}

BoneIKChain* GraspModule::GetHandIKChain(const Hand& hand, const OrientationType& type) const {
  return type == Loose || type == Strict ? m_handChains[hand][type] : nullptr;
}

BoneIKChain* GraspModule::GetFingerIKChain(const Hand& hand, const Finger& finger) const {
  return m_fingerChains[hand][finger];
}

void GraspModule::SetNewIKLimits(const std::string& joint, const std::string& axisName,
                                 const double& limit) {
  for (auto& hand : m_fingerChains)
    for (BoneIKChain* chain : hand)
      if (chain) chain->SetNewLimitToMove(joint, axisName, limit);
}

// ---- Posing the human -------------------------------------------------------------------------

DataConfiguration* GraspModule::currentPose() const {
  return m_human->GetJointManager()->GetDataConfiguration();
}

void GraspModule::applyToSkeleton(DataConfiguration* pose) {
  // The bones are placed by the joints' rotations: bring them in step with the angles first.
  if (pose) pose->UpdateLocalTransforms();
  m_human->GetBoneManager()->GetBoneRoot()->ApplyConfigurationRecursive(pose, nullptr);
}

void GraspModule::applyBelowJoint(DataConfiguration* pose, BoneJoint* joint) {
  BoneJointManager* joints = m_human->GetJointManager();
  for (unsigned i = 0; i < pose->GetNumJoints(); ++i) {
    DataJoint* given = pose->GetJointData(i);
    if (given->GetHumanModelIgnore()) continue;
    BoneJoint* own = joints->GetJoint(given->GetName());
    if (!own || !joint->IsAncestorOf(own)) continue;
    own->GetData()->SetAnglesFrom(given);
    own->GetData()->FixOutOfLimits();
    own->GetData()->UpdateLocalTransform();
  }
  // The bones and their collision geometries follow the joints' new angles.
  applyToSkeleton(nullptr);
}

// ---- Collision tests --------------------------------------------------------------------------

bool GraspModule::collide(dGeomID a, dGeomID b) {
  if (!a || !b) return false;
  return dCollide(a, b, m_testFlags, m_contacts, sizeof(dContactGeom)) > 0;
}

bool GraspModule::collideWithObject(dGeomID geom, std::vector<CollisionContactPoint*>* contacts) {
  if (!geom || !m_objectToGrasp || !m_objectToGrasp->GetObjectSpace()) return false;
  GraspObjectCollision c{this, m_contacts, contacts ? m_contactLimit : m_testFlags, false,
                         contacts};
  // Each of the object's geometries in turn: a space-wide test would skip the pairs whose
  // collision categories keep the hand and the object apart in the rigid-body pass, as the
  // simulation sets them for a moveable.
  const dSpaceID space = m_objectToGrasp->GetObjectSpace();
  for (int i = 0, n = dSpaceGetNumGeoms(space); i < n; ++i)
    graspObjectNearCallback(&c, geom, dSpaceGetGeom(space, i));
  return c.touched;
}

bool GraspModule::isFingerSelfColliding(const Hand& hand, const Finger& finger) {
  const std::vector<dGeomID>& first = m_vFingerPairsFirst[hand][finger];
  const std::vector<dGeomID>& second = m_vFingerPairsSecond[hand][finger];
  for (unsigned i = 0; i < first.size(); ++i)
    if (collide(first[i], second[i])) return true;
  return false;
}

bool GraspModule::areFingersColliding(const Hand& hand, const Finger& a, const Finger& b) {
  for (dGeomID ga : m_vFingerGeoms[hand][a])
    for (dGeomID gb : m_vFingerGeoms[hand][b])
      if (collide(ga, gb)) return true;
  return false;
}

bool GraspModule::isFingerCollidingWithOtherFingers(const Hand& hand, const Finger& finger) {
  if (finger != Thumb) return areFingersColliding(hand, finger, Thumb);
  for (int f = Index; f < NumFingers; ++f)
    if (areFingersColliding(hand, Thumb, Finger(f))) return true;
  return false;
}

bool GraspModule::isFingerCollidingWithObject(const Hand& hand, const Finger& finger,
                                              std::vector<CollisionContactPoint*>* contacts) {
  if (!m_objectToGrasp) return false;
  bool touched = false;
  for (dGeomID geom : m_vFingerGeoms[hand][finger]) {
    if (collideWithObject(geom, contacts)) {
      touched = true;
      if (!contacts) return true;
    }
  }
  return touched;
}

bool GraspModule::isHandCollidingWithObject(const Hand& hand,
                                            std::vector<CollisionContactPoint*>* contacts) {
  if (!m_objectToGrasp) return false;
  if (collideWithObject(m_palmGeom[hand], contacts)) return true;
  for (int f = Index; f < NumFingers; ++f)
    if (isFingerCollidingWithObject(hand, Finger(f), nullptr)) return true;
  return false;
}

// ---- Finger and hand poses --------------------------------------------------------------------

DataConfiguration* GraspModule::createFingerCollisionFreeConfiguration(
    const Hand& hand, const Finger& finger, DataConfiguration* start, DataConfiguration* target,
    std::vector<CollisionContactPoint*>* contacts, const unsigned& steps) {
  DataConfiguration* work = new DataConfiguration(start);
  DataConfiguration* best = new DataConfiguration(start);
  const std::vector<BoneJoint*>& joints = m_vFingerJoints[hand][finger];
  unsigned fingerJoint = 0;
  for (unsigned i = 0; i < work->GetNumJoints() && fingerJoint < joints.size(); ++i) {
    DataJoint* moving = work->GetJointData(i);
    if (moving->GetIKJointType() == DataJoint::IKEffector) continue;
    BoneJoint* joint = joints[fingerJoint++];
    DataJoint* from = start->GetJointData(i);
    DataJoint* to = target->GetJointData(i);
    applyBelowJoint(best, joints.front());
    for (unsigned s = 0; s <= steps; ++s) {
      const double t = static_cast<double>(s) / steps;
      for (unsigned d = 0; d < moving->GetNumSlots(); ++d) {
        DataDof* dof = moving->GetDof(d);
        if (dof && from->GetDof(d) && to->GetDof(d))
          dof->SetAngle((1.0 - t) * from->GetDof(d)->GetAngle() + t * to->GetDof(d)->GetAngle());
      }
      applyBelowJoint(work, joint);
      if (isFingerSelfColliding(hand, finger) || isFingerCollidingWithOtherFingers(hand, finger) ||
          isFingerCollidingWithObject(hand, finger, contacts)) {
        moving->SetAnglesFrom(best->GetJointData(i));
        break;
      }
      best->GetJointData(i)->SetAnglesFrom(moving);
    }
  }
  applyBelowJoint(start, joints.front());
  delete work;
  best->UpdateLocalTransforms();
  return best;
}

DataConfiguration* GraspModule::closeOrOpenLongFinger(
    const Hand& hand, const Finger& finger, bool close,
    std::vector<CollisionContactPoint*>* contacts) {
  const std::string axis = close ? "Flexion" : "HyperExtension";
  DataConfiguration* target = new DataConfiguration();
  for (BoneJoint* joint : m_vFingerJoints[hand][finger]) {
    DataJoint* copy = new DataJoint(joint->GetData());
    if (DataDof* dof = copy->GetDofByAxisName(axis)) {
      const bool positive = SimXml::ConvertToLowercase(dof->GetAxisNamePositive()) ==
                            SimXml::ConvertToLowercase(axis);
      dof->SetAngle(positive ? *dof->GetAngleMax() : dof->GetAngleMin());
    }
    target->AddJointData(copy);
  }
  DataConfiguration* start = new DataConfiguration(target);
  start->SetCommonAnglesFrom(currentPose());
  DataConfiguration* result = createFingerCollisionFreeConfiguration(hand, finger, start, target,
                                                                     contacts, kGraspSweepSteps);
  delete start;
  delete target;
  return result;
}

DataConfiguration* GraspModule::closeOrOpenThumb(const Hand& hand, bool close,
                                                 std::vector<CollisionContactPoint*>* contacts) {
  BoneIKChain* chain = m_fingerChains[hand][Thumb];
  double point[3];
  if (close) {
    double index[3], middle[3];
    findPoi(kGraspFingertip[hand][Index])->GetPosAbs(index);
    findPoi(kGraspFingertip[hand][Middle])->GetPosAbs(middle);
    for (int k = 0; k < 3; ++k) point[k] = 0.5 * (index[k] + middle[k]);
  } else {
    BonePoi* palm = findPoi(kGraspPalm[hand]);
    double lookAt[3];
    palm->GetPosAbs(point);
    palm->GetLookAtAbs(lookAt);
    const double length =
        std::sqrt(lookAt[0] * lookAt[0] + lookAt[1] * lookAt[1] + lookAt[2] * lookAt[2]);
    for (int k = 0; k < 3; ++k) point[k] += length > 0 ? lookAt[k] / length : 0.0;
  }
  // The chain goes on from the angles of its last solve.
  chain->SetTarget(0u, point);
  if (!close) {
    chain->ComputeIK(1000, false);
    return new DataConfiguration(chain->GetConfiguration());
  }
  chain->ComputeIK(1000, 0.001, false);
  DataConfiguration* target = new DataConfiguration(chain->GetConfiguration());
  DataConfiguration* start = new DataConfiguration(chain->GetConfiguration());
  start->SetCommonAnglesFrom(currentPose());
  DataConfiguration* result = createFingerCollisionFreeConfiguration(hand, Thumb, start, target,
                                                                     contacts, kGraspSweepSteps);
  delete start;
  delete target;
  return result;
}

DataConfiguration* GraspModule::CreateOpenedClosedFingerConfiguration(
    const Hand& hand, const Finger& finger, bool close,
    std::vector<CollisionContactPoint*>* contacts) {
  if (finger == Thumb) return closeOrOpenThumb(hand, close, contacts);
  return closeOrOpenLongFinger(hand, finger, close, contacts);
}

DataConfiguration* GraspModule::createHandConfiguration(const Hand& hand) {
  DataConfiguration* pose = new DataConfiguration();
  for (int f = 0; f < NumFingers; ++f)
    for (BoneJoint* joint : m_vFingerJoints[hand][f])
      pose->AddJointData(new DataJoint(joint->GetData()));
  return pose;
}

DataConfiguration* GraspModule::CreateOpenedClosedHandConfiguration(
    const Hand& hand, bool close, std::vector<CollisionContactPoint*>* contacts) {
  DataConfiguration* handPose = createHandConfiguration(hand);
  DataConfiguration* result = new DataConfiguration(handPose);
  static const Finger kClosing[] = {Index, Middle, Ring, Pinky, Thumb};
  static const Finger kOpening[] = {Thumb, Index, Middle, Ring, Pinky};
  for (const Finger& finger : close ? kClosing : kOpening) {
    if (m_vFingerJoints[hand][finger].empty()) continue;
    DataConfiguration* fingerPose =
        CreateOpenedClosedFingerConfiguration(hand, finger, close, contacts);
    applyBelowJoint(fingerPose, m_vFingerJoints[hand][finger].front());
    delete fingerPose;
  }
  result->SetCommonAnglesFrom(currentPose());
  result->UpdateLocalTransforms();
  for (int f = 0; f < NumFingers; ++f) {
    if (m_vFingerJoints[hand][f].empty()) continue;
    applyBelowJoint(handPose, m_vFingerJoints[hand][f].front()->GetBoneParent()->GetParent());
    break;
  }
  delete handPose;
  return result;
}

DataJoint* GraspModule::getProximalInterphalangealJointData(const Hand& hand, const Finger& finger,
                                                            DataConfiguration* pose) const {
  const std::vector<BoneJoint*>& joints = m_vFingerJoints[hand][finger];
  return joints.size() > 1 ? pose->GetJointData(joints[1]->GetName()) : nullptr;
}

DataJoint* GraspModule::getDistalInterphalangealJointData(const Hand& hand, const Finger& finger,
                                                          DataConfiguration* pose) const {
  const std::vector<BoneJoint*>& joints = m_vFingerJoints[hand][finger];
  return joints.size() > 2 ? pose->GetJointData(joints[2]->GetName()) : nullptr;
}

void GraspModule::queueMotion(DataConfiguration* pose) {
  DataKinematic* target = new DataKinematic(pose, KestrumObject::GetGlobalTime() + 0.01, 0.5);
  target->SetPreferredVelocityType(DataKinematic::VelocityConstant);
  delete pose;
  m_human->GetMotionManager()->AddKinematicSequence(
      new DataKinematicSequence("grasp_module", target, 0.0, 0.0));
}

void GraspModule::OpenCloseHand(const Hand& hand, bool close) {
  queueMotion(CreateOpenedClosedHandConfiguration(hand, close, nullptr));
}

bool GraspModule::HoldsObject(const Hand& hand,
                              const std::vector<CollisionContactPoint*>& contacts) const {
  bool thumb = false, opposed = false;
  for (const CollisionContactPoint* contact : contacts) {
    Hand touching = NoHand;
    Finger finger = NoFinger;
    unsigned segment = 0;
    getFingerFromContactPoint(contact, touching, finger, segment);
    if (finger == NoFinger) touching = getPalmFromContactPoint(contact);
    if (touching != hand) continue;
    if (finger == Thumb)
      thumb = true;
    else
      opposed = true;
  }
  return thumb && opposed;
}

bool GraspModule::CloseHandOnObject(const Hand& hand, StaticObject* object) {
  SetObjectToGrasp(object);
  std::vector<CollisionContactPoint*> contacts;
  DataConfiguration* closed = CreateOpenedClosedHandConfiguration(hand, true, &contacts);
  // The palm does not move as the fingers close: it touches the object where it stands.
  collideWithObject(m_palmGeom[hand], &contacts);
  const bool holds = HoldsObject(hand, contacts);
  for (CollisionContactPoint* contact : contacts) delete contact;
  SetObjectToGrasp(nullptr);
  if (!holds) {
    delete closed;
    return false;
  }
  queueMotion(closed);
  return true;
}

void GraspModule::OpenCloseFinger(const Hand& hand, const Finger& finger, bool close) {
  queueMotion(CreateOpenedClosedFingerConfiguration(hand, finger, close, nullptr));
}
