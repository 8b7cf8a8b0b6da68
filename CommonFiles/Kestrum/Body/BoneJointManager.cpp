/*
 * Registers the joints in a table by id, in a list by order of adding and in the current pose, and
 * answers questions by walking them. AddJoint fills all three together; the later methods mostly
 * walk the table and skip its empty slots. Strength takes two steps: ParseStrengthValues only
 * stores values and defaults, and nothing reaches the joints until UpdateStrengthValues turns
 * their ratios into torque factors. The chain methods build joint lists of the kind the Jacobian
 * methods take. AlignLimbJoints rewrites the rest positions and anchors that GetJointRelPosInit
 * reads, so offsets fetched before it are out of date afterwards.
 */
#include "Body/BoneJointManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <iterator>
#include <sstream>

#include <opencv2/core/mat.hpp>
#include <osg/Group>
#include <osg/Matrixd>

#include "Body/Bone.h"
#include "Body/BoneManager.h"
#include "Body/DataConfiguration.h"
#include "Body/DataDof.h"
#include "Body/DataJoint.h"
#include "Foundation/KestrumObject.h"
#include "Foundation/OSGShapeCreator.h"
#include "Foundation/SimMath.h"
#include "Foundation/SimXml.h"
#include "Foundation/ViewContext.h"

namespace {

// Where each strength value sits below the user model's "motor" element.
const char* const kStrengthPatterns[BoneJoint::NumStrengthValues] = {
    "upperLimb?leftRight=left/pullForce?maxValue",
    "upperLimb?leftRight=left/pushForce?maxValue",
    "upperLimb?leftRight=left/inForce?maxValue",
    "upperLimb?leftRight=left/outForce?maxValue",
    "lowerLimb?leftRight=left/hip/flexionTorque?maxValue",
    "lowerLimb?leftRight=left/hip/extensionTorque?maxValue",
    "lowerLimb?leftRight=left/knee/flexionForce?maxValue",
    "lowerLimb?leftRight=left/knee/extensionForce?maxValue",
    "upperLimb?leftRight=right/pullForce?maxValue",
    "upperLimb?leftRight=right/pushForce?maxValue",
    "upperLimb?leftRight=right/inForce?maxValue",
    "upperLimb?leftRight=right/outForce?maxValue",
    "lowerLimb?leftRight=right/hip/flexionTorque?maxValue",
    "lowerLimb?leftRight=right/hip/extensionTorque?maxValue",
    "lowerLimb?leftRight=right/knee/flexionForce?maxValue",
    "lowerLimb?leftRight=right/knee/extensionForce?maxValue"};

// Torque factor of the arm and trunk joints and of the hip and knee joints at default strength.
const double kArmTrunkFactor = 5.0;
const double kLegFactor = 3.5;

// The four limbs: upper, middle and lower joint.
const BoneJoint::JID kLimbs[4][3] = {
    {BoneJoint::LeftShoulder_joint, BoneJoint::LeftElbow_joint, BoneJoint::LeftWrist_joint},
    {BoneJoint::RightShoulder_joint, BoneJoint::RightElbow_joint, BoneJoint::RightWrist_joint},
    {BoneJoint::LeftUpperLeg_joint, BoneJoint::LeftKnee_joint, BoneJoint::LeftAnkle_joint},
    {BoneJoint::RightUpperLeg_joint, BoneJoint::RightKnee_joint, BoneJoint::RightAnkle_joint}};

osg::Vec3d toVec(const double* v) { return osg::Vec3d(v[0], v[1], v[2]); }

// Places a bone from a matrix as the new rest pose: position and rotation, then the rotation
// becomes the bone's local matrix.
void placeAtRest(Bone* bone, const osg::Matrixd& m) {
  const osg::Vec3d p = m.getTrans();
  bone->SetPosAbs(p.x(), p.y(), p.z());
  // The two Init calls take no argument and fix what the setter before them has just stored, so
  // each must stay behind its own setter.
  bone->SetPosAbsInit();
  const osg::Quat q = m.getRotate();
  // osg::Quat stores its parts as x, y, z, w, while this setter takes w first.
  bone->SetRotAbs_quat(q.w(), q.x(), q.y(), q.z());
  bone->SetRotAbsInit();
  bone->Update();
}

}  // namespace

BoneJointManager::BoneJointManager(HumanModel* human, const BoneManager* bones)
    : m_humanModel(human),
      m_boneManager(bones),
      m_joints{},
      m_dataConfiguration(new DataConfiguration()),
      m_dataConfigurationAtStart(nullptr) {
  m_dataConfiguration->SetCreatorName("BoneJointManager");
  // The copy made in SetDataConfigurationAtStart clears the same flag, so the base transform
  // counts in both poses.
  m_dataConfiguration->SetIgnoreGlobalTransform(false);
  // -1.0 marks a strength that has not been read. Because value and default start out equal,
  // UpdateStrengthValues gets the ratio -1 / -1 = 1 for it, which is default strength, without a
  // special case.
  for (int i = 0; i < BoneJoint::NumStrengthValues; ++i) {
    m_strengthValues[i] = -1.0;
    m_strengthValuesDefault[i] = -1.0;
  }
}

BoneJointManager::~BoneJointManager() {
  for (BoneJoint*& joint : m_joints) joint = nullptr;
  // The joints' pose data goes with the current pose, so a joint that outlives the manager must
  // not use its data after this.
  delete m_dataConfiguration;
  delete m_dataConfigurationAtStart;
  m_jointsActive.clear();
}

void BoneJointManager::AddJoint(BoneJoint* joint) {
  // The test is by name, whereas the slot below is chosen by id; the name is also what ties a
  // joint to its entry in a pose.
  if (GetJoint(joint->GetName())) KestrumObject::SimLogError("0520: duplicate joint found!");
  // Fatal "0264" when the pose already holds a joint of that name: checked before the joint is
  // listed, so a refused joint stays the caller's, with its pose joint.
  m_dataConfiguration->AddJointData(joint->GetData());
  // Said only once the pose has accepted the data: from here on the pose is the one to delete it,
  // and the joint must not.
  joint->SetDataHeldByPose();
  m_joints[joint->GetID()] = joint;
  m_jointsActive.push_back(joint);
}

BoneJoint* BoneJointManager::GetJoint(const std::string& name) const {
  for (BoneJoint* joint : m_joints)
    if (joint && joint->GetName() == name) return joint;
  return nullptr;
}

BoneJoint* BoneJointManager::GetJoint(const BoneJoint::JID& id) const {
  // Both ends are tested because an id may come from a cast integer; anything outside the table
  // gives null, the same answer as an empty slot.
  if (id < 0 || id >= BoneJoint::NumJoints) return nullptr;
  return m_joints[id];
}

void BoneJointManager::SetDataConfigurationAtStart(DataConfiguration* pose) {
  delete m_dataConfigurationAtStart;
  // Cleared at once, so that the return for a null pose leaves no pointer to the deleted one.
  m_dataConfigurationAtStart = nullptr;
  if (!pose) return;
  m_dataConfigurationAtStart = new DataConfiguration(pose);
  m_dataConfigurationAtStart->SetIgnoreGlobalTransform(false);
}

void BoneJointManager::GetJointRelPosInit(BoneJoint* joint, double* out) const {
  Bone* parent = joint->GetBoneParent();
  // GetParent() of a bone is the joint above it and is null for the root bone, which has no
  // anchor; its own rest position takes the anchor's place.
  const double* from =
      parent->GetParent() ? parent->GetParent()->GetPosAnchorInit() : parent->GetPosAbsInit();
  SimMath::GetDiff3D(joint->GetPosAnchorInit(), from, out);
}

bool BoneJointManager::IsConfigurationApplicable(DataConfiguration* pose,
                                                 std::string* report) const {
  bool applicable = true;
  for (unsigned j = 0; j < pose->GetNumJoints(); ++j) {
    DataJoint* given = pose->GetJointData(j);
    BoneJoint* joint = GetJoint(given->GetName());
    // A pose may name joints this skeleton lacks; they are passed over and do not make the pose
    // inapplicable.
    if (!joint) continue;
    for (unsigned i = 0; i < joint->GetNumDof(); ++i) {
      const DataDof* dof = given->GetDof(i);
      // The count comes from the human's joint but the DoF from the pose, so an index the pose's
      // joint does not fill is skipped.
      if (!dof) continue;
      // The limits are inclusive: an angle exactly on its minimum or maximum passes.
      if (dof->GetAngle() < dof->GetAngleMin() || dof->GetAngle() > *dof->GetAngleMax()) {
        applicable = false;
        // There is no early return, so the report covers the whole pose. A line is added per
        // offending DoF, so a joint with two of them is named twice.
        if (report) *report += given->GetName() + " is out of limits.\n";
      }
    }
  }
  return applicable;
}

void BoneJointManager::MakeValid(DataConfiguration* pose) {
  for (unsigned j = 0; j < pose->GetNumJoints(); ++j) {
    BoneJoint* joint = GetJoint(pose->GetJointData(j)->GetName());
    if (!joint) continue;
    for (unsigned i = 0; i < joint->GetNumDof(); ++i)
      if (DataDof* dof = joint->GetData()->GetDof(i)) dof->FixOutOfLimits();
  }
}

void BoneJointManager::PassTreeInfoToLocalData() {
  // All child names are removed in a pass of their own before any joint passes on its tree data,
  // so the second loop starts from empty lists and a repeated call does not pile up names.
  for (BoneJoint* joint : m_jointsActive) joint->GetData()->RemoveChildNamesAll();
  const Bone* root = m_boneManager ? m_boneManager->GetBoneRoot() : nullptr;
  const double origin[3] = {0.0, 0.0, 0.0};
  const double* rootInit = root ? root->GetPosAbsInit() : origin;
  for (BoneJoint* joint : m_joints)
    if (joint) joint->PassTreeInfoToLocalData(rootInit);
}

// ---- Chains and Jacobians ---------------------------------------------------------------------

void BoneJointManager::appendChainToRoot(BoneJoint* joint, std::vector<BoneJoint*>& chain,
                                         unsigned* dofCount, BoneJoint* stop) const {
  // Steps from a joint to its parent bone and on to the joint above that bone, which is null at
  // the root. If the joints run wrist, elbow, shoulder, a walk from the wrist with the shoulder as
  // stop appends those three, both ends included. A null joint appends nothing of its own.
  for (BoneJoint* j = joint; j; j = j->GetBoneParent()->GetParent()) {
    chain.push_back(j);
    if (dofCount) *dofCount += j->GetNumDof();
    if (j == stop) return;
  }
  // The root was passed without meeting the stop: its own chain joins.
  if (stop) appendChainToRoot(stop, chain, dofCount, nullptr);
}

void BoneJointManager::GetJointChainToRoot(BoneJoint* joint, std::vector<BoneJoint*>& chain,
                                           unsigned* dofCount) const {
  appendChainToRoot(joint, chain, dofCount, nullptr);
}

void BoneJointManager::GetJointChain(BoneJoint* from, BoneJoint* to, std::vector<BoneJoint*>& chain,
                                     unsigned* dofCount) const {
  appendChainToRoot(from, chain, dofCount, to);
}

void BoneJointManager::StopAllMovement() {
  for (BoneJoint* joint : m_joints)
    if (joint) joint->StopMoving();
}

namespace {

// Checks that the Jacobian can take three values per DoF and returns its first element.
double* jacobianData(cv::Mat& jacobian, const std::vector<BoneJoint*>& joints) {
  size_t dofs = 0;
  for (BoneJoint* joint : joints) dofs += joint->GetNumDof();
  // Checked before anything is written, because the callers fill the matrix through a bare
  // pointer. Joints with 3 and 1 DoFs need at least 12 elements. A failed check throws
  // cv::Exception.
  CV_Assert(jacobian.type() == CV_64FC1 && jacobian.isContinuous() && jacobian.total() >= 3 * dofs);
  return jacobian.ptr<double>();
}

}  // namespace

void BoneJointManager::ComputeJacobian_Positional(const double* effector,
                                                  const std::vector<BoneJoint*>& joints,
                                                  cv::Mat& jacobian) const {
  double* out = jacobianData(jacobian, joints);
  for (BoneJoint* joint : joints) {
    double lever[3];
    // The lever runs from the joint to the effector and is shared by all DoFs of the joint, since
    // they turn about the same point.
    SimMath::GetDiff3D(effector, joint->GetPosAbs(), lever);
    // The output pointer moves on by three per DoF and is not reset between joints, so the order
    // of the joints fixes the order of the triples. An axis (0, 0, 1) with lever (1, 0, 0) gives
    // (0, 1, 0), the velocity of the effector per unit of angular speed.
    for (unsigned i = 0; i < joint->GetNumDof(); ++i, out += 3)
      SimMath::GetCrossProduct(joint->GetAxisAbs(i), lever, out);
  }
}

void BoneJointManager::ComputeJacobian_Rotational(const std::vector<BoneJoint*>& joints,
                                                  cv::Mat& jacobian) const {
  double* out = jacobianData(jacobian, joints);
  for (BoneJoint* joint : joints)
    for (unsigned i = 0; i < joint->GetNumDof(); ++i, out += 3)
      SimMath::Copy3DPoint(joint->GetAxisAbs(i), out);
}

// ---- Rest pose -------------------------------------------------------------------------------

void BoneJointManager::AlignLimbJoints() {
  const osg::Vec3d down(0.0, 0.0, -1.0);
  for (const auto& limb : kLimbs) {
    BoneJoint* jointA = m_joints[limb[0]];
    BoneJoint* jointB = m_joints[limb[1]];
    BoneJoint* jointC = m_joints[limb[2]];
    // A limb is aligned only as a whole; with one of its three joints missing it keeps its rest
    // pose.
    if (!jointA || !jointB || !jointC) continue;
    // These are copies taken before anything moves. All later steps work from the old positions a,
    // b and c, although the anchors are overwritten at the end.
    const osg::Vec3d a = toVec(jointA->GetPosAnchorInit());
    const osg::Vec3d b = toVec(jointB->GetPosAnchorInit());
    const osg::Vec3d c = toVec(jointC->GetPosAnchorInit());
    const osg::Vec3d u1 = b - a;
    const osg::Vec3d u2 = c - b;
    // Measures how far each segment strays sideways from the vertical. A limb that is already
    // vertical is left untouched, so a second call does not shift it again.
    if (std::hypot(u1.x(), u1.y()) <= 0.0001 && std::hypot(u2.x(), u2.y()) <= 0.0001) continue;

    // Each segment gets its own rotation onto the downward direction, so a bend at the middle
    // joint disappears while both lengths stay. With a = (0, 0, 1.4), b = (0.3, 0, 1.4) and c =
    // (0.55, 0, 1.4), b2 becomes (0, 0, 1.1) and c2 (0, 0, 0.85).
    const osg::Matrixd r1 = osg::Matrixd::rotate(u1, down);
    const osg::Matrixd r2 = osg::Matrixd::rotate(u2, down);
    const osg::Vec3d b2 = a + down * u1.length();
    const osg::Vec3d c2 = b2 + down * u2.length();

    // Markers for the new middle joint (red) and end joint (green), drawn only when the view has a
    // group for temporary shapes; the alignment does not depend on them.
    if (osg::Group* tmp = ViewContext::Current().GetOsgTmp()) {
      tmp->addChild(OSGShapeCreator::CreateOSGSphere("", b2, 0.01, osg::Vec4d(1, 0, 0, 1)).get());
      tmp->addChild(OSGShapeCreator::CreateOSGSphere("", c2, 0.01, osg::Vec4d(0, 1, 0, 1)).get());
    }

    // The hand or foot moves along as a whole.
    const osg::Vec3d delta = c2 - c;
    // Collects the end joint and every joint below it, such as those of the fingers, with an
    // explicit stack. The list serves twice: for the bones here and for the anchors further down.
    std::vector<BoneJoint*> carried;
    std::vector<BoneJoint*> stack{jointC};
    while (!stack.empty()) {
      BoneJoint* joint = stack.back();
      stack.pop_back();
      carried.push_back(joint);
      Bone* bone = joint->GetBoneChild();
      // Children are pushed last to first so that they are popped in their own order. The test
      // comes before the decrement, so the unsigned counter ends properly at zero children too.
      for (unsigned i = bone->GetNumChildren(); i-- > 0;) stack.push_back(bone->GetChild(i));
    }
    for (BoneJoint* joint : carried) {
      Bone* bone = joint->GetBoneChild();
      // These bones are only shifted and keep their rotation. The shift starts from the current
      // position, while the two limb bones below start from their rest position, so the method
      // expects the body to stand in its rest pose.
      const osg::Vec3d p = toVec(bone->GetPosAbs()) + delta;
      bone->SetPosAbs(p.x(), p.y(), p.z());
      bone->SetPosAbsInit();
      bone->Update();
    }

    Bone* lower = jointB->GetBoneChild();
    // OSG multiplies row vectors, so the product reads left to right: offset from the old joint,
    // turned, then set at the new joint. In the example above, a lower bone resting at (0.4, 0,
    // 1.4) has offset (0.1, 0, 0), which turns to (0, 0, -0.1) and lands at (0, 0, 1.0).
    placeAtRest(lower, osg::Matrixd::translate(toVec(lower->GetPosAbsInit()) - b) * r2 *
                           osg::Matrixd::translate(b2));
    Bone* upper = jointA->GetBoneChild();
    placeAtRest(upper, osg::Matrixd::translate(toVec(upper->GetPosAbsInit()) - a) * r1 *
                           osg::Matrixd::translate(a));

    // The anchors follow the bones: the upper joint stays where it was, the middle one goes to b2,
    // and the end joint with all below it moves by delta.
    jointA->SetPosAnchorInit(a.ptr());
    jointB->SetPosAnchorInit(b2.ptr());
    for (BoneJoint* joint : carried) {
      const osg::Vec3d anchor = toVec(joint->GetPosAnchorInit()) + delta;
      joint->SetPosAnchorInit(anchor.ptr());
    }
    std::cout << "Alignement deviation of joint " << jointC->GetName() << ": " << delta.length()
              << "\n";
  }
}

// ---- Reports and strength --------------------------------------------------------------------

std::string BoneJointManager::GetRoMReport() const {
  std::ostringstream out;
  out << "JOINT_DOF\tMIN_ANGLE\tMAX_ANGLE\tAXIS\n";
  for (BoneJoint* joint : m_joints) {
    if (!joint) continue;
    for (unsigned i = 0; i < joint->GetNumDof(); ++i) {
      const DataDof* dof = joint->GetData()->GetDof(i);
      const double* axis = dof->GetAxisPtr();
      // Angles are held in radians and written in degrees. The row name is the joint name with the
      // DoF index, for example "_0" for the first.
      out << joint->GetName() << "_" << i << "\t" << SimMath::ToDeg(dof->GetAngleMin()) << "\t"
          << SimMath::ToDeg(*dof->GetAngleMax()) << "\t" << axis[0] << "," << axis[1] << ","
          << axis[2] << "\n";
    }
  }
  return out.str();
}

std::string BoneJointManager::GetTorqueReport() const {
  std::ostringstream out;
  out << "JOINT\tTORQUE_MIN\tTORQUE_FACTOR\tTORQUE_BASE\tTORQUE_TOTAL\n";
  // Walks the ids rather than the joints, so the table has a row for each id in every skeleton; a
  // missing joint is shown by -1.0 in all four columns.
  for (int id = 0; id < BoneJoint::NumJoints; ++id) {
    out << BoneJoint::ConvertJIDToStr(static_cast<BoneJoint::JID>(id)) << "\t";
    if (BoneJoint* joint = m_joints[id]) {
      const DataJoint* data = joint->GetData();
      out << data->GetTorqueMin() << "\t" << data->GetTorqueFactor() << "\t"
          << data->GetTorqueBase() << "\t" << data->GetTorqueMax() << "\n";
    } else {
      out << "-1.0\t-1.0\t-1.0\t-1.0\n";
    }
  }
  return out.str();
}

void BoneJointManager::ParseStrengthValues(xercesc::DOMElement* motor) {
  if (!motor) KestrumObject::SimLogError("0602");
  // One index serves the path, the value, the default and the ratios in UpdateStrengthValues, so
  // the order of kStrengthPatterns must agree with the indices used there and with
  // BoneJoint::StrengthValue.
  for (int i = 0; i < BoneJoint::NumStrengthValues; ++i) {
    const std::string text = SimXml::GetValueFromPattern(motor, kStrengthPatterns[i]);
    // Only a value above 0 is taken: a number that is not finite leaves the strength as it was,
    // and its warning says so.
    if (SimXml::IsNotFiniteNumber(text)) {
      SimXml::WarnNotFiniteNumber(
          SimXml::PlaceOf(motor, kStrengthPatterns[i]), text,
          m_strengthValues[i] > 0.0
              ? "it reads as 0, so the strength keeps the value " +
                    SimXml::NumberText(m_strengthValues[i]) + " it had"
              : std::string("it reads as 0, so the joints keep the humanoid's strength for it"));
      continue;
    }
    const double value = SimXml::ParseDoubleOf(motor, kStrengthPatterns[i], text);
    // Zero, negative and tiny values change nothing. This also keeps a default from becoming 0, by
    // which UpdateStrengthValues would divide.
    if (value > 0.00001) {
      m_strengthValues[i] = value;
      // The default is set once and then kept, so later models are measured against the first: 200
      // followed by 300 leaves the default at 200 and gives the ratio 1.5.
      if (m_strengthValuesDefault[i] == -1.0) m_strengthValuesDefault[i] = value;
    }
  }
}

// The id indexes the table directly, without the range test of GetJoint, so it must be a real
// joint id; the calls below pass enumerators.
void BoneJointManager::setTorqueFactor(const BoneJoint::JID& id, double factor) {
  // A skeleton without the joint has nothing to set.
  if (BoneJoint* joint = m_joints[id]) joint->SetTorqueFactor(factor);
}

void BoneJointManager::UpdateStrengthValues() {
  double r[BoneJoint::NumStrengthValues];
  for (int i = 0; i < BoneJoint::NumStrengthValues; ++i)
    r[i] = m_strengthValues[i] / m_strengthValuesDefault[i];
  // The four arm ratios are averaged per side, and the trunk takes the mean of both sides. If only
  // the left pull force doubles, left is (2 + 1 + 1 + 1) / 4 = 1.25 and trunk 1.125, which gives
  // factors of 6.25 for the left arm, 5.0 for the right and 5.625 for the trunk.
  const double left = (r[0] + r[1] + r[2] + r[3]) / 4.0;
  const double right = (r[8] + r[9] + r[10] + r[11]) / 4.0;
  const double trunk = (left + right) / 2.0;

  for (BoneJoint::JID id :
       {BoneJoint::LeftShoulder_joint, BoneJoint::LeftElbow_joint, BoneJoint::LeftWrist_joint})
    setTorqueFactor(id, kArmTrunkFactor * left);
  for (BoneJoint::JID id :
       {BoneJoint::RightShoulder_joint, BoneJoint::RightElbow_joint, BoneJoint::RightWrist_joint})
    setTorqueFactor(id, kArmTrunkFactor * right);
  for (BoneJoint::JID id :
       {BoneJoint::Head_joint, BoneJoint::Neck_joint, BoneJoint::UpperTorso_joint,
        BoneJoint::MiddleTorso_joint, BoneJoint::LowerTorso_joint, BoneJoint::Pelvis_joint})
    setTorqueFactor(id, kArmTrunkFactor * trunk);
  // A hip averages its flexion and extension ratios: 2 and 1 give 3.5 * 3 / 2 = 5.25. Joints not
  // named in this method, such as the ankles, keep the factor they have.
  setTorqueFactor(BoneJoint::LeftUpperLeg_joint, kLegFactor * (r[4] + r[5]) / 2.0);
  setTorqueFactor(BoneJoint::RightUpperLeg_joint, kLegFactor * (r[12] + r[13]) / 2.0);
  setTorqueFactor(BoneJoint::LeftKnee_joint, kLegFactor * r[6]);
  setTorqueFactor(BoneJoint::RightKnee_joint, kLegFactor * r[14]);
}

void BoneJointManager::Update() {
  for (BoneJoint* joint : m_joints)
    if (joint) joint->Update();
  // The pose shares its data with the joints, so its transforms are computed after all joints have
  // updated, and the local ones before the global ones.
  m_dataConfiguration->UpdateLocalTransforms();
  m_dataConfiguration->UpdateGlobalTransforms();
}
