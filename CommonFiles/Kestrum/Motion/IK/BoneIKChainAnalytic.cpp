#include "Motion/IK/BoneIKChainAnalytic.h"

#include <cmath>
#include <iostream>

#include <osg/Quat>
#include <osg/Vec3d>

#include "Body/Bone.h"
#include "Body/BoneJoint.h"
#include "Body/BoneJointManager.h"
#include "Body/BonePoi.h"
#include "Body/DataConfiguration.h"
#include "Body/DataDof.h"
#include "Body/DataJoint.h"
#include "Motion/IK/IKAnalytic7.h"
#include "Motion/IK/LimbRotations.h"
#include "Motion/SimulationHuman.h"
#include "Scene/ObjectPoi.h"
#include "Scene/ObjectPoiSet.h"

namespace lrot = limbrotations;

const std::string BoneIKChainAnalytic::m_vID2Str[NumIDs] = {"IKAN_LeftArm", "IKAN_LeftLeg",
                                                            "IKAN_RightArm", "IKAN_RightLeg"};

namespace {

// The limbs by ID: their three joints and the body point of the end effector.
const struct Limb {
  BoneJoint::JID base, middle, end;
  BonePoi::Id effector;
} kLimbs[BoneIKChainAnalytic::NumIDs] = {
    {BoneJoint::LeftShoulder_joint, BoneJoint::LeftElbow_joint, BoneJoint::LeftWrist_joint,
     BonePoi::LeftPalm},
    {BoneJoint::LeftUpperLeg_joint, BoneJoint::LeftKnee_joint, BoneJoint::LeftAnkle_joint,
     BonePoi::LeftFootCenter},
    {BoneJoint::RightShoulder_joint, BoneJoint::RightElbow_joint, BoneJoint::RightWrist_joint,
     BonePoi::RightPalm},
    {BoneJoint::RightUpperLeg_joint, BoneJoint::RightKnee_joint, BoneJoint::RightAnkle_joint,
     BonePoi::RightFootCenter},
};

osg::Vec3d PointAt(const double* p) { return osg::Vec3d(p[0], p[1], p[2]); }

// The limit of the joint in the named direction (radians; "0535" when the joint has none).
double Limit(BoneJoint* joint, const char* name) {
  DataDof* dof = joint->GetData()->GetDofByAxisName(name);
  if (!dof) KestrumObject::SimLogError("0535");
  return dof->GetAngleLimit(name);
}

// The joints of the human model under the simulation root; null without one.
BoneJointManager* simulationJoints() {
  HumanModel* human = GetSimulationHumanModel();
  return human ? human->GetJointManager() : nullptr;
}

}  // namespace

BoneIKChainAnalytic::BoneIKChainAnalytic(const ID& id)
    : BoneIKChainAnalytic(id, simulationJoints()) {}

BoneIKChainAnalytic::BoneIKChainAnalytic(const ID& id, BoneJointManager* joints)
    : KestrumNode(CT_BoneIKChainAnalytic), m_id(id) {
  if (!joints) SimLogError("0566");
  if (id < 0 || id >= NumIDs) return;
  const Limb& limb = kLimbs[id];
  for (BoneJoint::JID jid : {limb.base, limb.middle, limb.end}) {
    BoneJoint* joint = joints->GetJoint(jid);
    if (!joint) SimLogError("0533: Null joint ptr found for analytic ik chain");
    m_joints.push_back(joint);
  }
  if (m_joints[0]->GetNumDof() != 3 || m_joints[1]->GetNumDof() != 2 ||
      m_joints[2]->GetNumDof() != 2)
    SimLogError("0534: invalid joint DoF number for analytic ik chain");

  // A limit missing from a joint ("0535") may end the construction after the parts below are
  // made: they are freed when the fatal message returns.
  try {
    m_solution = new DataConfiguration();
    m_solution->SetName(m_vID2Str[id]);
    m_solution->SetCreatorName("BoneIKChainAnalytic");
    m_ikAn = new IKAnalytic7(m_vID2Str[id].c_str());
    for (BoneJoint* joint : m_joints) {
      DataJoint* data = new DataJoint(joint->GetData());
      data->SetHumanModelIgnore(false);
      data->SetUseEuler(false);
      if (joint == m_joints[2]) data->RemoveChildNamesAll();
      m_solution->AddJointData(data);
    }

    const osg::Vec3d base = PointAt(m_joints[0]->GetPosAnchorInit());
    const osg::Vec3d middle = PointAt(m_joints[1]->GetPosAnchorInit());
    const osg::Vec3d end = PointAt(m_joints[2]->GetPosAnchorInit());
    m_ikAn->SetLinkDistances(base.z() - middle.z(), middle.z() - end.z());
    const double sideways = std::hypot(base.x() - middle.x(), base.y() - middle.y()) +
                            std::hypot(middle.x() - end.x(), middle.y() - end.y());
    if (sideways > 0.001) SimLogWarning("0567");

    // The frames first, so that the first base frame already holds the base correction.
    setFrames();
    if (id == IKAN_LeftLeg || id == IKAN_RightLeg) setLegLimits();
    Reset();
  } catch (...) {
    delete m_ikAn;
    delete m_solution;
    throw;
  }
}

BoneIKChainAnalytic::~BoneIKChainAnalytic() {
  delete m_ikAn;
  delete m_solution;
  m_joints.clear();
}

void BoneIKChainAnalytic::connectPersonal() { SetNodeName(m_vID2Str[m_id]); }

void BoneIKChainAnalytic::validatePersonal(std::stringstream&, std::stringstream&) {}

void BoneIKChainAnalytic::informRemovalOf(KestrumNode*&) {}

void BoneIKChainAnalytic::getEffectorPointAbs(double* out) const {
  Bone* bone = m_joints[2]->GetBoneChild();
  for (unsigned i = 0; i < bone->GetNumPois(); ++i)
    if (bone->GetPoi(i)->GetId() == kLimbs[m_id].effector) return bone->GetPoi(i)->GetPosAbs(out);
  const double* anchor = m_joints[2]->GetPosAnchorInit();
  for (int k = 0; k < 3; ++k) out[k] = anchor[k];
}

void BoneIKChainAnalytic::setFrames() {
  const osg::Quat armBase = lrot::Product(lrot::Ry(-lrot::kPi / 2), lrot::Rz(-lrot::kPi / 2));
  const osg::Quat armEnd = lrot::Product(lrot::Rx(lrot::kPi / 2), lrot::Rz(lrot::kPi));
  const osg::Quat legEnd = lrot::Product(lrot::Ry(lrot::kPi), lrot::Rz(lrot::kPi));
  double p[3];
  getEffectorPointAbs(p);
  const osg::Vec3d d = PointAt(p) - PointAt(m_joints[2]->GetPosAnchorInit());
  switch (m_id) {
    case IKAN_LeftArm: {
      m_baseCorrection = osg::Matrixd::scale(1, 1, -1) * osg::Matrixd::rotate(armBase);
      m_ikAn->SetInverseZ(true);
      // The palm from the wrist: the hand's offset from the wrist plus the palm in the hand (both
      // in the hand's rest frame, which is the world's); the mirrored solver frame takes it with
      // x and y exchanged.
      Bone* hand = m_joints[2]->GetBoneChild();
      osg::Vec3d v = PointAt(hand->GetPosRelFromParentJoint());
      for (unsigned i = 0; i < hand->GetNumPois(); ++i)
        if (hand->GetPoi(i)->GetId() == BonePoi::LeftPalm)
          v += PointAt(hand->GetPoi(i)->GetPoint());
      m_ikAn->SetEndTransform(osg::Matrixd::rotate(armEnd) *
                              osg::Matrixd::translate(v.y(), v.x(), -v.z()));
      break;
    }
    case IKAN_RightArm:
      m_baseCorrection = osg::Matrixd::rotate(armBase);
      m_ikAn->SetEndTransform(osg::Matrixd::rotate(armEnd) *
                              osg::Matrixd::translate(-d.y(), -d.x(), -d.z()));
      break;
    case IKAN_LeftLeg:
      m_baseCorrection = osg::Matrixd::scale(-1, 1, 1) * osg::Matrixd::rotate(lrot::Ry(lrot::kPi));
      m_ikAn->SetInverseZ(true);
      m_ikAn->SetEndTransform(osg::Matrixd::rotate(legEnd) *
                              osg::Matrixd::translate(d.x(), -d.y(), -d.z()));
      break;
    case IKAN_RightLeg:
      m_baseCorrection = osg::Matrixd::rotate(lrot::Ry(lrot::kPi));
      // The foot centre, taken as the left leg takes it.
      m_ikAn->SetEndTransform(osg::Matrixd::rotate(legEnd) *
                              osg::Matrixd::translate(d.x(), -d.y(), -d.z()));
      break;
    default:
      break;
  }
}

void BoneIKChainAnalytic::setLegLimits() {
  BoneJoint* hip = m_joints[0];
  BoneJoint* knee = m_joints[1];
  BoneJoint* ankle = m_joints[2];
  const struct {
    double min, max;
  } limits[7] = {
      {-Limit(hip, "extension"), Limit(hip, "flexion")},
      {-Limit(hip, "adduction"), Limit(hip, "abduction")},
      {lrot::kPi / 2 - Limit(hip, "internalrotation"),
       Limit(hip, "externalrotation") + lrot::kPi / 2},
      {-Limit(knee, "hyperextension"), Limit(knee, "flexion")},
      {lrot::kPi / 2 - Limit(knee, "internalrotation"),
       Limit(knee, "externalrotation") + lrot::kPi / 2},
      {-Limit(ankle, "extension"), Limit(ankle, "plantarflexion")},
      {-Limit(ankle, "inversion"), Limit(ankle, "eversion")},
  };
  for (unsigned i = 0; i < 7; ++i) {
    m_ikAn->SetMin(i, limits[i].min);
    m_ikAn->SetMax(i, limits[i].max);
  }
}

void BoneIKChainAnalytic::Reset() {
  if (m_id < 0 || m_id >= NumIDs) return;
  const double* p = m_joints[0]->GetData()->GetPosAbs();
  const osg::Quat parent = m_joints[0]->GetBoneParent()->GetQuatAbs();
  std::cout << p[0] << ", " << p[1] << ", " << p[2] << "\n";
  m_ikAn->SetBaseTransform(m_baseCorrection * osg::Matrixd::rotate(parent) *
                           osg::Matrixd::translate(p[0], p[1], p[2]));
  m_ikAn->SetSwivelAngle(0);
}

void BoneIKChainAnalytic::SetTarget(const double* position, const double* rotation) {
  m_ikAn->SetTargetPosition(position);
  m_ikAn->SetTargetRotation(rotation[0], rotation[1], rotation[2], rotation[3]);
}

void BoneIKChainAnalytic::SetTarget(ObjectPoiSet* set) {
  if (!set || set->GetNumPois() != 3) SimLogError("0604");
  // Only the first point's position is used; the target rotation stays as it was.
  m_ikAn->SetTargetPosition(set->GetPoi(0u)->GetPosAbsPtr());
  if (m_id == IKAN_LeftArm)
    SimLogError(
        "/WATCH OUT: the function GetQuaternionFromTwoPairsOfVectors does not work correctly - "
        "will be revised!");
}

unsigned BoneIKChainAnalytic::Compute() {
  if (m_id < 0 || m_id >= NumIDs) return 0;
  const unsigned code = m_ikAn->Compute();
  const double* a = m_ikAn->GetAngleInternalPtr();
  osg::Quat q[3];
  switch (m_id) {
    case IKAN_LeftArm:
      q[0] = lrot::Product(lrot::Ry(-lrot::kPi / 2), lrot::Swing(-a[1], a[0]), lrot::Rz(a[2]));
      q[1] = lrot::Product(lrot::Rx(-a[3]), lrot::Rz(a[4]));
      q[2] = lrot::Swing(-a[6], a[5]);
      break;
    case IKAN_RightArm:
      q[0] = lrot::Product(lrot::Ry(lrot::kPi / 2), lrot::Swing(-a[1], -a[0]), lrot::Rz(-a[2]));
      q[1] = lrot::Product(lrot::Rx(-a[3]), lrot::Rz(-a[4]));
      q[2] = lrot::Swing(-a[6], -a[5]);
      break;
    case IKAN_LeftLeg:
      q[0] = lrot::Product(lrot::Swing(-a[0], -a[1]), lrot::Rz(a[2] - lrot::kPi / 2));
      q[1] = lrot::Product(lrot::Rx(a[3]), lrot::Rz(a[4] - lrot::kPi / 2));
      q[2] = lrot::Swing(a[5], a[6]);
      break;
    default:  // IKAN_RightLeg
      q[0] = lrot::Product(lrot::Swing(-a[0], a[1]), lrot::Rz(lrot::kPi / 2 - a[2]));
      q[1] = lrot::Product(lrot::Rx(a[3]), lrot::Rz(lrot::kPi / 2 - a[4]));
      q[2] = lrot::Swing(a[5], -a[6]);
      break;
  }
  for (unsigned i = 0; i < 3; ++i) m_solution->GetJointData(i)->SetQuatRel(q[i]);
  return code;
}
