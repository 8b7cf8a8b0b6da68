#include "Body/BoneJoint.h"

#include <algorithm>
#include <cmath>

#include <ode/ode.h>
#include <opencv2/core/matx.hpp>

#include "Body/Bone.h"
#include "Body/BoneHuman.h"
#include "Body/BoneTracker.h"
#include "Body/Cal3DBoneInfo.h"
#include "Body/DataDof.h"
#include "Body/DataJoint.h"
#include "Foundation/NodeMask.h"
#include "Foundation/OSGShapeCreator.h"
#include "Foundation/SimMath.h"
#include "Foundation/SimOsgText.h"

namespace {

const char* const kJointNames[BoneJoint::NumJoints] = {"Pelvis_joint",
                                                       "LowerTorso_joint",
                                                       "LowerMiddleTorso_joint",
                                                       "MiddleTorso_joint",
                                                       "MiddleUpperTorso_joint",
                                                       "UpperTorso_joint",
                                                       "Neck_joint",
                                                       "Head_joint",
                                                       "LeftShoulder_joint",
                                                       "LeftElbow_joint",
                                                       "LeftWrist_joint",
                                                       "LeftThumbA_joint",
                                                       "LeftThumbB_joint",
                                                       "LeftThumbC_joint",
                                                       "LeftIndexA_joint",
                                                       "LeftIndexB_joint",
                                                       "LeftIndexC_joint",
                                                       "LeftMiddleA_joint",
                                                       "LeftMiddleB_joint",
                                                       "LeftMiddleC_joint",
                                                       "LeftRingA_joint",
                                                       "LeftRingB_joint",
                                                       "LeftRingC_joint",
                                                       "LeftPinkyA_joint",
                                                       "LeftPinkyB_joint",
                                                       "LeftPinkyC_joint",
                                                       "LeftUpperLeg_joint",
                                                       "LeftKnee_joint",
                                                       "LeftAnkle_joint",
                                                       "LeftToe_joint",
                                                       "RightShoulder_joint",
                                                       "RightElbow_joint",
                                                       "RightWrist_joint",
                                                       "RightThumbA_joint",
                                                       "RightThumbB_joint",
                                                       "RightThumbC_joint",
                                                       "RightIndexA_joint",
                                                       "RightIndexB_joint",
                                                       "RightIndexC_joint",
                                                       "RightMiddleA_joint",
                                                       "RightMiddleB_joint",
                                                       "RightMiddleC_joint",
                                                       "RightRingA_joint",
                                                       "RightRingB_joint",
                                                       "RightRingC_joint",
                                                       "RightPinkyA_joint",
                                                       "RightPinkyB_joint",
                                                       "RightPinkyC_joint",
                                                       "RightUpperLeg_joint",
                                                       "RightKnee_joint",
                                                       "RightAnkle_joint",
                                                       "RightToe_joint"};

// The rigid-body stops lie this far (one degree) beyond the range of motion.
const double kStopMargin = 0.017453292519943;
// A ball joint keeps its angles when its middle angle is this close to +-pi/2 ...
const double kGimbalTolerance = 0.0001;
// ... or when both Euler solutions are at least this far (30 degrees) from its angles.
const double kEulerJumpLimit = 0.5235987755982988;
const double kGravity = 9.80665;

// ODE parameter numbers of axis 1, 2, 3 of a joint (dParamX, dParamX2, dParamX3).
int onAxis(int parameter, unsigned axis) {
  return parameter + static_cast<int>(axis) * dParamGroup;
}

// No bounce, fudge factor 0.1 and no stops on each of the joint's first `axes` axes.
void openAxes(dJointID joint, void (*setParam)(dJointID, int, dReal), unsigned axes) {
  for (unsigned axis = 0; axis < axes; ++axis) {
    setParam(joint, onAxis(dParamBounce, axis), 0.0);
    setParam(joint, onAxis(dParamFudgeFactor, axis), 0.1);
    setParam(joint, onAxis(dParamHiStop, axis), dInfinity);
    setParam(joint, onAxis(dParamLoStop, axis), -dInfinity);
  }
}

osg::Quat bodyQuat(dBodyID body) {
  const dReal* q = dBodyGetQuaternion(body);
  return osg::Quat(q[1], q[2], q[3], q[0]);
}

osg::Vec3d toVec(const double* v) { return osg::Vec3d(v[0], v[1], v[2]); }

}  // namespace

std::string BoneJoint::ConvertJIDToStr(const JID& id) {
  if (id < 0 || id >= NumJoints) return "";
  return kJointNames[id];
}

BoneJoint::JID BoneJoint::ConvertStrToJID(const std::string& text) {
  for (int i = 0; i < NumJoints; ++i)
    if (text == kJointNames[i]) return static_cast<JID>(i);
  return InvalidJoint;
}

BoneJoint::BoneJoint(const char* name, Bone* parent, Bone* child, const Type& type,
                     Cal3DBoneInfo* info, dJointGroupID group)
    : KestrumNode(CT_BoneJoint),
      m_name(name ? name : ""),
      m_id(ConvertStrToJID(m_name)),
      m_type(type),
      m_calBoneInfo(info),
      m_numDof(0),
      m_odeJoint(nullptr),
      m_odeJointAMotor(nullptr),
      m_odeFeedback(),
      m_boneParent(parent),
      m_boneChild(child),
      m_data(nullptr),
      m_tracker(nullptr),
      m_posAnchorInit{0.0, 0.0, 0.0},
      m_axisAbs(nullptr),
      m_angVelocityRel{0.0, 0.0, 0.0},
      m_anchor1{0.0, 0.0, 0.0},
      m_anchor2{0.0, 0.0, 0.0},
      m_pos{0.0, 0.0, 0.0} {
  if (m_id == InvalidJoint) SimLogError("0532: invalid bone joint name");
  if (!info) SimLogError("0550");
  if (info->m_jointId != m_id) SimLogError("0551");
  if (!parent || !child) SimLogError("0504: Bone joint must be attached to valid bones.");
  // The linking below checks these too, but only after the joint's parts exist: checked first,
  // a fatal message that throws leaves nothing allocated. Same order as the linking: the parent
  // bone refuses a second child joint of this name before the child bone a second parent joint.
  if (parent->GetChild(m_name)) SimLogError("0238");
  if (child->GetParent()) SimLogError("0237");
  m_tracker = new BoneTracker(this);

  m_numDof = static_cast<unsigned>(type) + 1;
  m_data = new DataJoint();
  m_data->SetJID(static_cast<unsigned>(m_id));
  m_data->SetName(m_name);
  m_data->SetHumanModelIgnore(false);
  m_axisAbs = new double*[m_numDof];
  for (unsigned i = 0; i < m_numDof; ++i) {
    m_data->AddSlot(new DataDof());
    m_axisAbs[i] = new double[3]{0.0, 0.0, 0.0};
  }

  m_osgGraphics = new osg::Group;
  m_osgTorqueArrow = OSGShapeCreator::CreateOSGArrow("jointTorque", osg::Vec3d(0, 0, 0), 0.01, 0.3,
                                                     osg::Vec4d(0, 1, 0, 0.5));
  m_osgTorqueArrow->setName("jointTorque");
  m_osgTorqueArrow->setNodeMask(NM_JointTorqueArrow);
  m_osgGraphics->addChild(m_osgTorqueArrow.get());

  dBodyID body1 = child->GetOdeBody();
  dBodyID body2 = parent->GetOdeBody();
  dVector3 anchor;
  switch (m_type) {
    case Hinge:
      m_odeJoint = dJointCreateHinge(m_odeWorldGlobal, group);
      dJointAttach(m_odeJoint, body1, body2);
      openAxes(m_odeJoint, &dJointSetHingeParam, 1);
      dJointSetFeedback(m_odeJoint, &m_odeFeedback);
      dJointGetHingeAnchor(m_odeJoint, anchor);
      break;
    case Universal:
      m_odeJoint = dJointCreateUniversal(m_odeWorldGlobal, group);
      dJointAttach(m_odeJoint, body1, body2);
      // The joint starts with its first axis along x and its second along y. Turn them to DoF 0
      // (second axis) about x and DoF 1 (first axis) about y, by way of z so that the two axes
      // are never parallel (the joint's frames cannot be formed from parallel axes).
      dJointSetUniversalAxis1(m_odeJoint, 0, 0, 1);
      dJointSetUniversalAxis2(m_odeJoint, 1, 0, 0);
      dJointSetUniversalAxis1(m_odeJoint, 0, 1, 0);
      openAxes(m_odeJoint, &dJointSetUniversalParam, 2);
      dJointSetFeedback(m_odeJoint, &m_odeFeedback);
      dJointGetUniversalAnchor(m_odeJoint, anchor);
      break;
    default:
      m_odeJoint = dJointCreateBall(m_odeWorldGlobal, group);
      dJointAttach(m_odeJoint, body1, body2);
      m_odeJointAMotor = dJointCreateAMotor(m_odeWorldGlobal, group);
      dJointAttach(m_odeJointAMotor, body1, body2);
      dJointSetAMotorMode(m_odeJointAMotor, dAMotorUser);
      dJointSetAMotorNumAxes(m_odeJointAMotor, 3);
      dJointSetAMotorAxis(m_odeJointAMotor, 0, 2, 1, 0, 0);
      dJointSetAMotorAxis(m_odeJointAMotor, 1, 2, 0, 1, 0);
      dJointSetAMotorAxis(m_odeJointAMotor, 2, 2, 0, 0, 1);
      openAxes(m_odeJointAMotor, &dJointSetAMotorParam, 3);
      dJointSetFeedback(m_odeJointAMotor, &m_odeFeedback);
      dJointGetBallAnchor(m_odeJoint, anchor);
      break;
  }
  SimMath::Copy3DPoint(anchor, m_posAnchorInit);

  parent->AddChild(this);
  child->SetParent(this);
}

BoneJoint::~BoneJoint() {
  releaseParts();
  if (!m_dataHeldByPose) delete m_data;
}

void BoneJoint::releaseParts() {
  if (m_odeJoint) dJointDestroy(m_odeJoint);
  if (m_odeJointAMotor) dJointDestroy(m_odeJointAMotor);
  m_odeJoint = nullptr;
  m_odeJointAMotor = nullptr;
  delete m_tracker;
  m_tracker = nullptr;
  if (m_axisAbs) {
    for (unsigned i = 0; i < m_numDof; ++i) delete[] m_axisAbs[i];
    delete[] m_axisAbs;
    m_axisAbs = nullptr;
  }
}

void BoneJoint::connectPersonal() {
  SetNodeName(m_name);
  KestrumNode* holder = m_boneChild->GetNodeParent();
  if (holder && holder->GetNodeClassType() == CT_BoneGroup)
    holder->SetNodeParent(this);
  else
    m_boneChild->SetNodeParent(this);
}

void BoneJoint::validatePersonal(std::stringstream&, std::stringstream&) {}

void BoneJoint::informRemovalOf(KestrumNode*&) {}

// ---- Set-up ----------------------------------------------------------------------------------

void BoneJoint::SetPosAnchorInit(const double* p) {
  if (!p) SimLogError("0505: null pointer for joint anchor position.");
  SimMath::Copy3DPoint(p, m_posAnchorInit);
  switch (m_type) {
    case Hinge:
      dJointSetHingeAnchor(m_odeJoint, p[0], p[1], p[2]);
      break;
    case Universal:
      dJointSetUniversalAnchor(m_odeJoint, p[0], p[1], p[2]);
      break;
    default:
      dJointSetBallAnchor(m_odeJoint, p[0], p[1], p[2]);
      break;
  }
  double rel[3];
  SimMath::GetDiff3D(m_boneChild->GetPosAbsInit(), p, rel);
  m_boneChild->SetPosRelFromParentJoint(rel);

  if (m_osgSphereOfLimits.valid()) m_osgGraphics->removeChild(m_osgSphereOfLimits.get());
  const double radius = std::min({0.06, SimMath::GetDistance3D(m_boneParent->GetPosAbs(), p),
                                  SimMath::GetDistance3D(m_boneChild->GetPosAbs(), p)});
  m_osgSphereOfLimits = OSGShapeCreator::CreateOSGSphere("jointSphereOfLimits", osg::Vec3d(0, 0, 0),
                                                         radius, osg::Vec4d(1, 1, 1, 0.5));
  m_osgSphereOfLimits->setNodeMask(NM_JointSphereOfLimits);
  m_osgGraphics->addChild(m_osgSphereOfLimits.get());
}

// A zero axis (or one too short to normalise) has no direction: the rigid-body library aborts the
// process on it.
void BoneJoint::refuseAxisWithoutDirection(unsigned idx, const double* axis) const {
  if (SimMath::GetLength(axis) > 0.5) return;
  SimLogError("0892: the axis of dof " + std::to_string(idx) + " of the joint \"" + m_name +
              "\" has no direction.");
}

void BoneJoint::SetAxis(const unsigned& idx, double* axis) {
  if (!axis) SimLogError("0506: null pointer for joint axis.");
  SimMath::MakeUnitVector(axis);
  switch (m_type) {
    case Hinge:
      if (idx != 0) SimLogError("0507: invalid axis idx for DoF1 joint type.");
      refuseAxisWithoutDirection(idx, axis);
      break;
    case Universal:
      if (idx > 1) SimLogError("0508: invalid axis idx for DoF2 joint.");
      refuseAxisWithoutDirection(idx, axis);
      break;
    default: {
      double unit[3] = {0.0, 0.0, 0.0};
      if (idx < 3) unit[idx] = 1.0;
      if (idx >= 3 || SimMath::GetDistance3D(axis, unit) > 0.001)
        SimLogError("0540: invalid 3-dof joint axis");
      break;
    }
  }
  m_data->GetDof(idx)->SetAxis(axis);
  m_data->GetDof(idx)->updateAxisType();

  if (m_osgAxis.valid()) m_osgGraphics->removeChild(m_osgAxis.get());
  m_osgAxis =
      OSGShapeCreator::CreateOSGSphere("", osg::Vec3d(0, 0, 0), 0.01, osg::Vec4d(1, 0.5, 0, 1));
  m_osgAxis->setNodeMask(NM_JointAxis);
  m_osgGraphics->addChild(m_osgAxis.get());

  if (m_type == Hinge)
    dJointSetHingeAxis(m_odeJoint, axis[0], axis[1], axis[2]);
  else if (m_type == Universal && idx == 0)
    dJointSetUniversalAxis2(m_odeJoint, axis[0], axis[1], axis[2]);
  else if (m_type == Universal)
    dJointSetUniversalAxis1(m_odeJoint, axis[0], axis[1], axis[2]);
}

void BoneJoint::SetAxisNames(const unsigned& idx, const char* positiveName,
                             const char* negativeName) {
  m_data->GetDof(idx)->SetAxisNames(positiveName ? positiveName : "",
                                    negativeName ? negativeName : "");
}

void BoneJoint::setStop(const unsigned& idx, int parameter, double value) {
  switch (m_type) {
    case Hinge:
      if (idx != 0) SimLogError("0512: invalid angle idx for DoF1 joint type.");
      dJointSetHingeParam(m_odeJoint, parameter, value);
      break;
    case Universal:
      if (idx > 1) SimLogError("0513: invalid angle idx for DoF2 joint type.");
      // DoF 0 is the joint's second axis.
      dJointSetUniversalParam(m_odeJoint, onAxis(parameter, idx == 0 ? 1 : 0), value);
      break;
    default:
      // The motor's stops stay open.
      break;
  }
}

void BoneJoint::SetAngleMin(const unsigned& idx, double angle) {
  if (std::fabs(angle) > SimMath::PI)
    SimLogError("0530: RoM angles outside of region -PI...PI are not supported");
  setStop(idx, dParamLoStop, std::max(angle - kStopMargin, -SimMath::PI));
  if (DataDof* dof = m_data->GetDof(idx)) dof->SetAngleMin(angle);
}

void BoneJoint::SetAngleMax(const unsigned& idx, double angle) {
  if (std::fabs(angle) > SimMath::PI)
    SimLogError("0530: RoM angles outside of region -PI...PI are not supported");
  setStop(idx, dParamHiStop, std::min(angle + kStopMargin, SimMath::PI));
  if (DataDof* dof = m_data->GetDof(idx)) dof->SetAngleMax(angle);
}

void BoneJoint::SetAngleLimit(const std::string& axisName, double value) {
  unsigned idx = 0;
  bool negative = false;
  if (!m_data->GetDofIdxByAxisName(axisName, idx, negative)) return;
  if (negative)
    SetAngleMin(idx, -value);
  else
    SetAngleMax(idx, value);
}

void BoneJoint::SetAngleComfort(const unsigned& idx, double angle) {
  DataDof* dof = m_data->GetDof(idx);
  const double max = *dof->GetAngleMax();
  const double min = dof->GetAngleMin();
  dof->SetAngleComfort(angle > max ? max : (angle < min ? min : angle));
}

void BoneJoint::SetAgilityFactor(const unsigned& idx, double factor) {
  m_data->GetDof(idx)->SetAgilityFactor(factor);
}

void BoneJoint::SetTorqueMin(double value) {
  m_data->SetTorqueMin(value);
  setOdeTorqueMaxFromData();
}

void BoneJoint::SetTorqueBase(double value) {
  m_data->SetTorqueBase(value);
  setOdeTorqueMaxFromData();
}

void BoneJoint::SetTorqueFactor(double value) {
  m_data->SetTorqueFactor(value);
  setOdeTorqueMaxFromData();
}

void BoneJoint::setOdeTorqueMaxFromData() {
  const double fmax = m_data->GetTorqueMax();
  switch (m_type) {
    case Hinge:
      dJointSetHingeParam(m_odeJoint, dParamFMax, fmax);
      break;
    case Universal:
      dJointSetUniversalParam(m_odeJoint, dParamFMax, fmax);
      dJointSetUniversalParam(m_odeJoint, dParamFMax2, fmax);
      break;
    default:
      for (unsigned axis = 0; axis < 3; ++axis)
        dJointSetAMotorParam(m_odeJointAMotor, onAxis(dParamFMax, axis), fmax);
      break;
  }
}

// ---- Motion ----------------------------------------------------------------------------------

void BoneJoint::getAxisComponents(double a, double b, double c, double* out) const {
  const double w[3] = {a, b, c};
  dVector3 axis;
  if (m_type == Hinge) {
    dJointGetHingeAxis(m_odeJoint, axis);
    out[0] = SimMath::GetDotProduct(w, axis);
  } else {
    dJointGetUniversalAxis2(m_odeJoint, axis);
    out[0] = SimMath::GetDotProduct(w, axis);
    dJointGetUniversalAxis1(m_odeJoint, axis);
    out[1] = SimMath::GetDotProduct(w, axis);
  }
}

void BoneJoint::SetTargetVelocity(double a, double b, double c) {
  if (m_type == Ball) {
    SetTargetVelocity_Euler(a, b, c);
    return;
  }
  double v[2] = {0.0, 0.0};
  getAxisComponents(a, b, c, v);
  SetTargetVelocity_Euler(v[0], v[1], 0.0);
}

void BoneJoint::SetTargetVelocity_Euler(double a, double b, double c) {
  switch (m_type) {
    case Hinge:
      dJointSetHingeParam(m_odeJoint, dParamVel, a);
      break;
    case Universal:
      dJointSetUniversalParam(m_odeJoint, dParamVel2, a);
      dJointSetUniversalParam(m_odeJoint, dParamVel, b);
      break;
    default:
      dJointSetAMotorParam(m_odeJointAMotor, dParamVel, a);
      dJointSetAMotorParam(m_odeJointAMotor, dParamVel2, b);
      dJointSetAMotorParam(m_odeJointAMotor, dParamVel3, c);
      break;
  }
}

void BoneJoint::AddTorque(double a, double b, double c) {
  if (m_type == Ball) {
    dJointAddAMotorTorques(m_odeJointAMotor, a, b, c);
    return;
  }
  double t[2] = {0.0, 0.0};
  getAxisComponents(a, b, c, t);
  if (m_type == Hinge)
    dJointAddHingeTorque(m_odeJoint, t[0]);
  else
    dJointAddUniversalTorques(m_odeJoint, t[1], t[0]);
}

void BoneJoint::StopMoving() {
  SetTargetVelocity(0.0, 0.0, 0.0);
  dBodyID body = m_boneChild->GetOdeBody();
  dBodySetLinearVel(body, 0.0, 0.0, 0.0);
  dBodySetAngularVel(body, 0.0, 0.0, 0.0);
  dBodySetForce(body, 0.0, 0.0, 0.0);
  dBodySetTorque(body, 0.0, 0.0, 0.0);
}

void BoneJoint::Enable() {
  if (dJointIsEnabled(m_odeJoint)) return;
  dJointEnable(m_odeJoint);
  if (m_odeJointAMotor) dJointEnable(m_odeJointAMotor);
  for (Bone* bone : {m_boneChild, m_boneParent}) {
    dBodySetLinearVel(bone->GetOdeBody(), 0.0, 0.0, 0.0);
    dBodySetAngularVel(bone->GetOdeBody(), 0.0, 0.0, 0.0);
  }
  updatePosRotAttributes();
}

void BoneJoint::Disable() {
  if (!dJointIsEnabled(m_odeJoint)) return;
  dJointDisable(m_odeJoint);
  if (m_odeJointAMotor) dJointDisable(m_odeJointAMotor);
}

// ---- Per frame -------------------------------------------------------------------------------

void BoneJoint::updatePosRotAttributes() {
  const osg::Quat rel =
      bodyQuat(m_boneChild->GetOdeBody()) * bodyQuat(m_boneParent->GetOdeBody()).inverse();
  m_data->SetQuatRel(rel);
  m_data->SetUseEuler(true);

  const dReal* w1 = dBodyGetAngularVel(m_boneChild->GetOdeBody());
  const dReal* w2 = dBodyGetAngularVel(m_boneParent->GetOdeBody());
  SimMath::GetDiff3D(w1, w2, m_angVelocityRel);

  dVector3 a1, a2, axis;
  switch (m_type) {
    case Hinge:
      dJointGetHingeAnchor(m_odeJoint, a1);
      dJointGetHingeAnchor2(m_odeJoint, a2);
      break;
    case Universal:
      dJointGetUniversalAnchor(m_odeJoint, a1);
      dJointGetUniversalAnchor2(m_odeJoint, a2);
      break;
    default:
      dJointGetBallAnchor(m_odeJoint, a1);
      dJointGetBallAnchor2(m_odeJoint, a2);
      break;
  }
  SimMath::Copy3DPoint(a1, m_anchor1);
  SimMath::Copy3DPoint(a2, m_anchor2);
  SimMath::GetMeanVec3(m_anchor1, m_anchor2, m_pos);
  m_data->SetPosAbs(toVec(m_pos));

  if (m_type == Hinge) {
    m_data->GetDof(0u)->SetAngle(dJointGetHingeAngle(m_odeJoint));
    dJointGetHingeAxis(m_odeJoint, axis);
    SimMath::Copy3DPoint(axis, m_axisAbs[0]);
    m_data->UpdateLocalTransform();
    return;
  }
  if (m_type == Universal) {
    m_data->GetDof(1u)->SetAngle(dJointGetUniversalAngle1(m_odeJoint));
    m_data->GetDof(0u)->SetAngle(dJointGetUniversalAngle2(m_odeJoint));
    dJointGetUniversalAxis2(m_odeJoint, axis);
    SimMath::Copy3DPoint(axis, m_axisAbs[0]);
    dJointGetUniversalAxis1(m_odeJoint, axis);
    SimMath::Copy3DPoint(axis, m_axisAbs[1]);
    m_data->UpdateLocalTransform();
    return;
  }

  // Ball joint: the Euler angles of the relative rotation, of the two solutions the one nearer
  // to the angles held, so that the angles run on through the near-singular poses.
  double current[3];
  for (unsigned i = 0; i < 3; ++i) current[i] = m_data->GetDof(i)->GetAngle();
  if (std::fabs(std::fabs(current[1]) - SimMath::PI / 2.0) <= kGimbalTolerance) {
    m_data->SetUseEuler(false);
  } else {
    double e1[3], e2[3];
    SimMath::ConvertQuaternionToEuler(rel, e1[0], e1[1], e1[2]);
    SimMath::ConvertEulerToAnotherEuler(e1[0], e1[1], e1[2], e2[0], e2[1], e2[2]);
    double d1 = 0.0, d2 = 0.0;
    for (unsigned i = 0; i < 3; ++i) {
      d1 += SimMath::GetDistance_Angle(current[i], e1[i]);
      d2 += SimMath::GetDistance_Angle(current[i], e2[i]);
    }
    if (d1 >= kEulerJumpLimit && d2 >= kEulerJumpLimit) {
      m_data->SetUseEuler(false);
    } else {
      const double* chosen = d1 < d2 ? e1 : e2;
      for (unsigned i = 0; i < 3; ++i) {
        dJointSetAMotorAngle(m_odeJointAMotor, static_cast<int>(i), chosen[i]);
        m_data->GetDof(i)->SetAngle(dJointGetAMotorAngle(m_odeJointAMotor, static_cast<int>(i)));
      }
    }
  }
  m_data->UpdateLocalTransform();
  for (unsigned i = 0; i < 3; ++i) {
    dJointGetAMotorAxis(m_odeJointAMotor, static_cast<int>(i), axis);
    SimMath::Copy3DPoint(axis, m_axisAbs[i]);
  }
}

void BoneJoint::Update() {
  updatePosRotAttributes();

  const BoneHuman* human = BoneHuman::GetCurrent();
  if (m_simulationLevel == 2 && human && human->IsEnabled())
    Enable();
  else
    Disable();

  const osg::Matrixd m = osg::Matrixd::translate(toVec(m_data->GetPosAbs()));
  if (m_osgAxis.valid()) m_osgAxis->setMatrix(m);

  if (m_osgSphereOfLimits.valid()) {
    const double p = m_data->CheckAngleState_Percentage();
    if (p < 0.8) {
      m_osgSphereOfLimits->setNodeMask(0);
    } else {
      const double b = (p - 0.8) * 10.0;
      m_osgSphereOfLimits->setNodeMask(NM_JointSphereOfLimits);
      m_osgSphereOfLimits->setMatrix(m);
      OSGShapeCreator::ChangeColor(m_osgSphereOfLimits.get(),
                                   osg::Vec4d(1.0, 1.0 - b, 0.0, 0.5 * b));
    }
  }

  if (m_simulationLevel == 2) {
    m_osgTorqueArrow->setNodeMask(NM_JointTorqueArrow);
    double t[3];
    ComputeOdeTorqueToChildBone(t);
    SimMath::MultiplyByScalar(t, -1.0);
    const double length = SimMath::GetLength(t);
    if (length > 0.1) {
      m_osgTorqueArrow->setMatrix(osg::Matrixd::scale(1, 1, std::min(0.1 * length, 1.0)) *
                                  osg::Matrixd::rotate(osg::Vec3d(0, 0, 1), toVec(t)) * m);
    } else {
      m_osgTorqueArrow->setNodeMask(0);
    }
  } else {
    m_osgTorqueArrow->setNodeMask(0);
  }

  if (m_osgLabel) m_osgLabel->GetMatrixTransform()->setMatrix(m);
  m_tracker->Update();
}

void BoneJoint::UpdateEulerManually(const unsigned& idx, const double& angle) {
  m_data->GetDof(idx)->SetAngle(angle);
  if (m_type == Ball) dJointSetAMotorAngle(m_odeJointAMotor, static_cast<int>(idx), angle);
}

void BoneJoint::PassTreeInfoToLocalData(const double* rootInitPos) {
  const osg::Vec3d anchor = toVec(m_posAnchorInit);
  if (BoneJoint* above = m_boneParent->GetParent()) {
    m_data->SetParentName(above->GetName());
    above->GetData()->AddChildName(m_name);
    m_data->SetPosRel(anchor - toVec(above->GetPosAnchorInit()));
  } else {
    m_data->SetParentName("");
    m_data->SetPosRel(anchor - toVec(rootInitPos));
  }
  m_data->SetPosRelToRoot(anchor - toVec(rootInitPos));
}

bool BoneJoint::IsAncestorOf(BoneJoint* other) const {
  for (BoneJoint* joint = other; joint; joint = joint->GetBoneParent()->GetParent())
    if (joint == this) return true;
  return false;
}

const double* BoneJoint::GetPosAbs() const { return m_data->GetPosAbs(); }

const double& BoneJoint::GetAngle(const unsigned& idx) const {
  return m_data->GetDof(idx)->GetAngle();
}

const osg::Quat& BoneJoint::GetQuatRel() const { return m_data->GetQuatRel(); }

// ---- Reports ---------------------------------------------------------------------------------

void BoneJoint::ComputeOdeTorqueToChildBone(double* out) const {
  double lever[3], moment[3];
  SimMath::GetDiff3D(GetPosAbs(), m_boneChild->GetPosAbs(), lever);
  SimMath::GetCrossProduct(m_odeFeedback.f1, lever, moment);
  SimMath::GetAdd3D(m_odeFeedback.t1, moment, out);
}

void BoneJoint::ComputeOdeEnergyKineticOfChildBone(const double* torque, double& out) const {
  out = std::fabs(SimMath::GetDotProduct(torque, m_boneChild->GetVelocityAngPtr())) *
        m_params[SP_TimeStep];
}

void BoneJoint::ComputeOdeEnergyWastedStaticOfChildBone(const double* torque, double& out) const {
  dMass mass = *m_boneChild->GetOdeMass();
  dMatrix3 r;
  dRfromQ(r, m_boneChild->GetQuatAbsWXYZ());
  dMassRotate(&mass, r);
  // ODE keeps 3x3 matrices in rows of four.
  const cv::Matx33d inertia(mass.I[0], mass.I[1], mass.I[2], mass.I[4], mass.I[5], mass.I[6],
                            mass.I[8], mass.I[9], mass.I[10]);
  const cv::Vec3d t(torque[0], torque[1], torque[2]);
  const cv::Vec3d alpha = inertia.inv() * t;
  const double dt = m_params[SP_TimeStep];
  out = dt * dt * t.dot(alpha);
}

void BoneJoint::ComputeOdeEnergyPotentialOfChildBone(double& out) const {
  out = (m_boneChild->GetPosAbs()[2] - m_boneChild->GetPosAbsPrev()[2]) * m_boneChild->GetMass() *
        kGravity;
}

void BoneJoint::ComputeRoMComfortFactor(double& out) const {
  double nearest = 0.0, range = 0.0;
  for (unsigned i = 0; i < m_numDof; ++i) {
    const DataDof* dof = m_data->GetDof(i);
    const double angle = dof->GetAngle();
    const double min = dof->GetAngleMin();
    const double max = *dof->GetAngleMax();
    nearest += std::min(std::fabs(angle - min), std::fabs(max - angle));
    range += max - min;
  }
  out = 2.0 * nearest / range;
}
